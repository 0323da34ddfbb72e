/*
 * Checks the platform system-information helpers against the POSIX calls they should agree with:
 * temp directory from TMPDIR, host name, effective user, uname fields, process id and the C-locale
 * date separator. Each test computes its expected value straight from libc and compares it, and
 * TScopedEnv holds an environment variable only for the scope it is declared in.
 */
#include "platform/os/SystemInfo.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <optional>
#include <string>

#include "TestSupport.h"

using testsupport::TScopedEnv;

TEST(SystemInfo, TempDirectoryKeepsItsTrailingDelimiter) {
  const struct {
    std::optional<std::string> TmpDir;
    std::string Expected;
  } Cases[] = {
      {std::nullopt, "/tmp/"}, {"", "/tmp/"}, {"/var/tmp", "/var/tmp/"}, {"/scratch/", "/scratch/"},
  };
  for (const auto& C : Cases) {
    // Declared inside the loop so each case sees only its own TMPDIR; nullopt unsets it, and both
    // unset and empty fall back to "/tmp/".
    TScopedEnv Env("TMPDIR", C.TmpDir);
    EXPECT_EQ(GetTempDirectory(), C.Expected) << C.TmpDir.value_or("(unset)");
  }
}

TEST(SystemInfo, ComputerNameIsTheShortHostNameInUpperCase) {
  char Host[HOST_NAME_MAX + 1] = {};
  // Passing one byte less than the buffer keeps the zero-filled last byte as a terminator even if
  // the name is cut short.
  ASSERT_EQ(gethostname(Host, sizeof Host - 1), 0);
  std::string Expected(Host);
  // Keeps the part before the first dot, then at most 15 characters; e.g. "myhost.local" becomes
  // "myhost", then "MYHOST" after upper-casing.
  Expected = Expected.substr(0, Expected.find('.')).substr(0, 15);
  // The cast to unsigned char keeps toupper defined for bytes above 127.
  for (char& C : Expected) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  const std::string Name = GetComputerName();
  EXPECT_EQ(Name, Expected);
  EXPECT_LE(Name.size(), 15u);
  for (char C : Name) EXPECT_FALSE(std::islower(static_cast<unsigned char>(C))) << Name;
}

TEST(SystemInfo, UserNameIsTheEffectiveUser) {
  const passwd* Entry = getpwuid(geteuid());
  ASSERT_NE(Entry, nullptr);
  EXPECT_EQ(GetUserName(), Entry->pw_name);
}

TEST(SystemInfo, OSVersionTextNamesSystemReleaseAndMachine) {
  utsname U{};
  ASSERT_EQ(uname(&U), 0);
  EXPECT_EQ(GetOSVersionText(), std::string(U.sysname) + " " + U.release + " " + U.machine);
  EXPECT_EQ(GetOSVersionText().find('\n'), std::string::npos);
}

TEST(SystemInfo, ProcessIdIsThisProcess) { EXPECT_EQ(GetCurrentProcessId(), static_cast<uint32_t>(getpid())); }

TEST(SystemInfo, LocaleDateSeparatorComesFromTheShortDateLayout) {
  // LC_ALL takes precedence over LANG and the other LC_ variables, so the result does not depend
  // on the machine's locale.
  testsupport::TScopedEnv All("LC_ALL", std::string("C"));
  EXPECT_EQ(GetLocaleDateSeparator(), "/");  // %m/%d/%y
}
