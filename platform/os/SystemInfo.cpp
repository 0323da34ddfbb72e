/*
 * Answers questions about the host, the user and the process from POSIX calls and the environment.
 * Each function stands alone, and on failure returns an empty string or a fixed text instead of
 * raising.
 */
#include "platform/os/SystemInfo.h"

#include <langinfo.h>
#include <locale.h>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/core/SysUtils.h"
#include "platform/os/FileUtils.h"

std::string GetTempDirectory() {
  const char* Dir = std::getenv("TMPDIR");
  return IncludeTrailingPathDelimiter((Dir != nullptr && *Dir != '\0') ? Dir : "/tmp");
}

std::string GetComputerName() {
  char Buffer[HOST_NAME_MAX + 1] = {};
  // One byte is held back so the buffer stays NUL-terminated even when the name is truncated.
  if (gethostname(Buffer, sizeof Buffer - 1) != 0) return std::string();
  std::string Name(Buffer);
  // Without a dot, find gives npos and the whole name is kept.
  Name = Name.substr(0, Name.find('.'));
  if (Name.size() > 15) Name.resize(15);
  return UpperCase(Name);
}

std::string GetUserName() {
  long Size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it has no hint, and 16384 bytes are used then.
  std::vector<char> Buffer(static_cast<size_t>(Size > 0 ? Size : 16384));
  passwd Entry{};
  passwd* Found = nullptr;
  if (getpwuid_r(geteuid(), &Entry, Buffer.data(), Buffer.size(), &Found) == 0 && Found != nullptr &&
      Found->pw_name != nullptr && *Found->pw_name != '\0')
    return Found->pw_name;
  // Used only when there is no passwd entry for the user or its name is empty.
  for (const char* Var : {"USER", "LOGNAME"}) {
    const char* V = std::getenv(Var);
    if (V != nullptr && *V != '\0') return V;
  }
  return std::string();
}

std::string GetOSVersionText() {
  utsname U{};
  // The fixed text is returned when uname fails.
  if (uname(&U) != 0) return "Linux";
  return std::string(U.sysname) + " " + U.release + " " + U.machine;
}

uint32_t GetCurrentProcessId() { return static_cast<uint32_t>(getpid()); }

std::string GetLocaleDateSeparator() {
  locale_t Locale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
  if (Locale == static_cast<locale_t>(nullptr)) return std::string();
  // Copied before freelocale, since the text belongs to the locale.
  const std::string Layout = nl_langinfo_l(D_FMT, Locale);
  freelocale(Locale);
  // The text between the first two conversions ("%m" "/" "%d").
  const size_t First = Layout.find('%');
  if (First == std::string::npos) return std::string();
  // For "%m/%d/%y", First is 0 and Start moves past "m" to 2; Next is 3, giving "/". An E or O
  // modifier, as in "%Ey", is skipped as well.
  size_t Start = First + 1;
  if (Start < Layout.size() && (Layout[Start] == 'E' || Layout[Start] == 'O')) ++Start;
  ++Start;
  const size_t Next = Layout.find('%', Start);
  if (Start >= Layout.size() || Next == std::string::npos) return std::string();
  return Layout.substr(Start, Next - Start);
}
