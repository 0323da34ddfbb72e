/*
 * Tests the log writers of KestruneU, LibStrs and OVDownLoadNewFileU: alert logs, download alerts,
 * the Kestrune log and error reports, along with the folders they choose. Each test writes a
 * scratch registry file that TANDREL_REGISTRY points at, naming Install as ClientPath, naming
 * another value or leaving the key out. The home folder is read again on each call, so later
 * Register calls change the result within the same test. Writers append CR LF lines under Log in
 * the chosen folder, and the tests read them back with ReadCrLfLines and WithoutStamp.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "env/KestruneU.h"
#include "env/LibStrs.h"
#include "env/OVDownLoadNewFileU.h"
#include "platform/core/DateUtils.h"
#include "platform/core/Exceptions.h"
#include "platform/os/DynLib.h"
#include "platform/os/FileUtils.h"
#include "platform/os/SystemInfo.h"
#include "tests/env/EnvTestSupport.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::MatchesRegex;
using envtest::ReadBytes;
using envtest::ReadCrLfLines;
using envtest::RegistryText;
using envtest::RegString;
using envtest::WithoutStamp;
using testsupport::TScopedEnv;
using testsupport::TTempFolder;
using testsupport::WriteFile;

namespace {

class LogFiles : public ::testing::Test {
 protected:
  // With WithKey false, the registry file is written without the installation key, which triggers
  // the fallback folders.
  void Register(const std::vector<std::string>& Values, bool WithKey = true) {
    WriteFile(RegistryFile, RegistryText(Values, WithKey));
  }
  void RegisterClientPath() { Register({RegString("ClientPath", Install.Path())}); }
  // Produces today's date in Layout, which is how the writers build file names per period.
  static std::string Today(const char* Layout = "yyyymmdd") { return FormatDateTime(Layout, Date()); }
  std::string LogFile(const std::string& Base, const std::string& Name) const {
    return Base + "Log/" + Name;
  }
  std::string KestruneLog() const { return LogFile(Install.Path(), "Alert_Kestrune_" + Today() + ".log"); }

  TTempFolder Scratch;
  // Members are initialized in declaration order, so Scratch must come before RegistryFile, and
  // RegistryFile before RegistryEnv.
  std::string RegistryFile = Scratch / "registry.reg";
  TScopedEnv RegistryEnv{"TANDREL_REGISTRY", RegistryFile};
  TTempFolder Install;
};

// The stamp reads [year/month/day hour:minute:second:millisecond]. A message holding CR LF becomes
// two lines with only the first one stamped, successive calls append, and the file ends in CR LF.
TEST_F(LogFiles, AlertLinesAreStampedAppendedAndEndInCrLf) {
  RegisterClientPath();
  EXPECT_TRUE(WriteAlertLog("libstrs", "LINE[2735] first", "D"));
  EXPECT_TRUE(WriteAlertLog("libstrs", "second\r\ncontinued", "D"));
  const std::string File = LogFile(Install.Path(), "Alert_libstrs_" + Today() + ".log");
  const std::vector<std::string> Lines = ReadCrLfLines(File);
  ASSERT_EQ(Lines.size(), 3u);
  EXPECT_THAT(Lines[0], MatchesRegex("\\[[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}:[0-9]{3}\\] "
                                     "LINE\\[2735\\] first"));
  EXPECT_EQ(WithoutStamp(Lines[1]), "second");
  EXPECT_EQ(Lines[2], "continued");
  EXPECT_EQ(ReadBytes(File).substr(ReadBytes(File).size() - 2), "\r\n");
}

// D, d and an unknown period such as W all give a daily file, M gives yyyymm and Y gives yyyy. A
// name that already has an extension gets no ".log", as "x.txt" shows.
TEST_F(LogFiles, PeriodAndNameMakeTheFileName) {
  RegisterClientPath();
  struct Case { const char* Name; const char* Period; std::string FileName; };
  const Case Cases[] = {
      {"day", "D", "Alert_day_" + Today() + ".log"},
      {"lower", "d", "Alert_lower_" + Today() + ".log"},
      {"other", "W", "Alert_other_" + Today() + ".log"},
      {"month", "M", "Alert_month_" + Today("yyyymm") + ".log"},
      {"year", "Y", "Alert_year_" + Today("yyyy") + ".log"},
      {"x.txt", "D", "Alert_x.txt_" + Today()},
  };
  for (const Case& C : Cases) {
    EXPECT_TRUE(WriteAlertLog(C.Name, "text", C.Period)) << C.Name;
    EXPECT_TRUE(FileExists(LogFile(Install.Path(), C.FileName))) << C.FileName;
  }
}

// An empty ClientPath falls through to ServerPath. A missing key, or a value that is not text,
// falls back to the program folder. The process id keeps the log name apart from other runs, and
// the file is deleted afterwards.
TEST_F(LogFiles, BaseFolderFallsBackFromClientToServerToProgramFolder) {
  const std::string ProgramFolder = ExtractFilePath(ProgramFileName());
  Register({RegString("ClientPath", ""), RegString("ServerPath", Install.Path())});
  EXPECT_EQ(GetTandrelHome(), Install.Path());
  Register({}, false);
  EXPECT_EQ(GetTandrelHome(), ProgramFolder);
  // A value that cannot be read as text falls back like a missing key.
  Register({"\"ClientPath\"=hex:01,02"});
  EXPECT_EQ(GetTandrelHome(), ProgramFolder);

  const std::string Name = "envtest" + std::to_string(GetCurrentProcessId());
  ASSERT_TRUE(WriteAlertLog(Name, "text", "D"));
  const std::string File = LogFile(ProgramFolder, "Alert_" + Name + "_" + Today() + ".log");
  EXPECT_TRUE(FileExists(File));
  DeleteFile(File);
}

// Even with ClientPath set, the line lands under the program folder.
TEST_F(LogFiles, DownloadAlertsGoToTheProgramFolderWhateverTheRegistrySays) {
  RegisterClientPath();
  const std::string Name = "envtestdl" + std::to_string(GetCurrentProcessId());
  ASSERT_TRUE(WriteDownloadAlertLog(Name, "Read Upgrader Registry Error", "D"));
  const std::string File =
      LogFile(ExtractFilePath(ProgramFileName()), "Alert_" + Name + "_" + Today() + ".log");
  EXPECT_THAT(ReadCrLfLines(File), ElementsAre(::testing::EndsWith("] Read Upgrader Registry Error")));
  DeleteFile(File);
}

// Each writer returns false without throwing; WriteErrorReport returns nothing and is only
// required not to throw. A name holding "../" is rejected and no file appears above the log
// folder. AppendLogLine needs a non-empty file name.
TEST_F(LogFiles, WritersGiveFalseInsteadOfRaising) {
  // The base folder is a file, so no Log folder can be made under it.
  WriteFile(Install / "plain", "");
  Register({RegString("ClientPath", Install / "plain")});
  EXPECT_FALSE(WriteAlertLog("libstrs", "text", "D"));
  EXPECT_FALSE(WriteKestruneLog("text"));
  WriteErrorReport(nullptr, "where", "message");

  // A log name cannot lead out of the log folder.
  RegisterClientPath();
  EXPECT_FALSE(WriteAlertLog("../escaped", "text", "D"));
  EXPECT_FALSE(FileExists(Install / ("escaped_" + Today() + ".log")));
  EXPECT_TRUE(AppendLogLine(Install.Path(), "plain.log", "ok"));
  EXPECT_FALSE(AppendLogLine(Install.Path(), "", "no name"));
}

// The Kestrune stamp uses the short date format ("ddddd") and seconds without milliseconds.
TEST_F(LogFiles, KestruneLogUsesTheShortDateAndLongTime) {
  RegisterClientPath();
  EXPECT_EQ(GetKestruneHome(), Install.Path());
  EXPECT_TRUE(WriteKestruneLog("one"));
  EXPECT_TRUE(WriteKestruneLog("two"));
  const std::vector<std::string> Lines = ReadCrLfLines(KestruneLog());
  ASSERT_EQ(Lines.size(), 2u);
  EXPECT_THAT(Lines[0], MatchesRegex("\\[" + Today("ddddd") + " [0-9]{2}:[0-9]{2}:[0-9]{2}\\] one"));
  EXPECT_EQ(WithoutStamp(Lines[1]), "two");
}

// With no key, the home folder is tandrel-<euid> inside TMPDIR, created with owner-only rights.
// When the registry value is not text, the expected folder is under "/tmp" itself rather than
// TMPDIR.
TEST_F(LogFiles, KestruneHomeFallsBackToTheUsersOwnFolderInTheTemporaryFolder) {
  TScopedEnv Temp("TMPDIR", Install.Path());
  Register({}, false);
  const std::string Own = Install / ("tandrel-" + std::to_string(::geteuid()) + "/");
  EXPECT_EQ(GetKestruneHome(), Own);
  struct stat Info {};
  ASSERT_EQ(::stat(Own.c_str(), &Info), 0);
  EXPECT_EQ(Info.st_mode & 0777, 0700u) << "owner-only";
  EXPECT_TRUE(WriteKestruneLog("no key"));
  EXPECT_THAT(ReadCrLfLines(LogFile(Own, "Alert_Kestrune_" + Today() + ".log")),
              ElementsAre(::testing::EndsWith("] no key")));
  Register({"\"ClientPath\"=hex:01,02"});
  EXPECT_EQ(GetKestruneHome(), "/tmp/tandrel-" + std::to_string(::geteuid()) + "/");
}

// A link standing in for the user's folder leaves the home empty and stops all logging. A link at
// the log file makes that write fail, leaves Victim unchanged and resets the folder's rights from
// 0755 to 0700. A fifo also fails, and a plain file works again.
TEST_F(LogFiles, LinksPlantedInTheTemporaryFolderAreNeverFollowed) {
  TScopedEnv Temp("TMPDIR", Install.Path());
  Register({}, false);
  const std::string Victim = Scratch / "victim.txt";
  WriteFile(Victim, "precious\n");
  const std::string Own = Install / ("tandrel-" + std::to_string(::geteuid()));
  // A link where the user's folder would be: no log at all.
  ASSERT_EQ(::symlink(Scratch.Path().c_str(), Own.c_str()), 0);
  EXPECT_EQ(GetKestruneHome(), "");
  EXPECT_FALSE(WriteKestruneLog("through the folder link"));
  ::unlink(Own.c_str());
  // A link where the log file would be: that line is skipped.
  ASSERT_TRUE(ForceDirectories(Own + "/Log"));
  ::chmod(Own.c_str(), 0755);
  const std::string Log = Own + "/Log/Alert_Kestrune_" + Today() + ".log";
  ASSERT_EQ(::symlink(Victim.c_str(), Log.c_str()), 0);
  EXPECT_FALSE(WriteKestruneLog("through the file link"));
  EXPECT_EQ(ReadBytes(Victim), "precious\n");
  struct stat Info {};
  ASSERT_EQ(::stat(Own.c_str(), &Info), 0);
  EXPECT_EQ(Info.st_mode & 0777, 0700u) << "rights put back";
  // A fifo cannot hold a writer either.
  ::unlink(Log.c_str());
  ASSERT_EQ(::mkfifo(Log.c_str(), 0600), 0);
  EXPECT_FALSE(WriteKestruneLog("into a fifo"));
  ::unlink(Log.c_str());
  EXPECT_TRUE(WriteKestruneLog("a plain file"));
}

// Each case deletes the Kestrune log first, so only that report's lines are read. A non-blank
// Where goes into the header as given, and the programmer line appears only when its text is
// non-empty. An EDBEngineError lists each error with a two-digit number, or falls back to the
// general form when it holds none. An EOSError is labelled EWin32Error, and "%" in a message is
// written literally.
TEST_F(LogFiles, ErrorReportsDescribeEachKindOfException) {
  RegisterClientPath();
  // The plain header is two runs of 34 dashes, and a Where text sits between the two runs.
  const std::string H(34, '-');
  const std::string Header = H + H;
  struct Case {
    const char* Title;
    std::shared_ptr<std::exception> E;
    const char* Where;
    const char* Programmer;
    std::vector<std::string> Lines;
  };
  const Case Cases[] = {
      {"nothing", nullptr, "", "", {Header}},
      {"blank where", nullptr, "  ", "msg", {Header, "Programer Message: msg"}},
      {"where", nullptr, " DecodeSQLSa", " p ", {H + " on  DecodeSQLSa " + H, "Programer Message:  p "}},
      {"general", std::make_shared<EConvertError>("bad"), "", "",
       {Header, "讯息信息:", "Exception is EConvertError", "Message 01: bad", "ErrorMessage Count: 1"}},
      {"engine", std::make_shared<EDBEngineError>(std::vector<TDBError>{{10, "a"}, {20, "b"}, {30, "c"}}),
       "", "",
       {Header, "讯息信息:", "EDBEngineError Error 01: Code: 10, Message: a",
        "EDBEngineError Error 02: Code: 20, Message: b", "EDBEngineError Error 03: Code: 30, Message: c",
        "ErrorMessage Count: 3"}},
      {"engine without errors", std::make_shared<EDBEngineError>("lost?", std::vector<TDBError>{}), "", "",
       {Header, "讯息信息:", "Exception is EDBEngineError", "Message 01: lost?", "ErrorMessage Count: 1"}},
      {"system", std::make_shared<EWin32Error>("denied", 5), "", "",
       {Header, "讯息信息:", "EWin32Error Error 01: Code: 5, Message: denied", "ErrorMessage Count: 1"}},
      {"os", std::make_shared<EOSError>("gone", 2), "", "",
       {Header, "讯息信息:", "EWin32Error Error 01: Code: 2, Message: gone", "ErrorMessage Count: 1"}},
      {"in/out", std::make_shared<EInOutError>("disk full", 28), "", "",
       {Header, "讯息信息:", "EInOutError Error 01: Code: 28, Message: disk full", "ErrorMessage Count: 1"}},
      {"standard", std::make_shared<std::runtime_error>("100% %s %d"), "", "",
       {Header, "讯息信息:", "Exception is std::runtime_error", "Message 01: 100% %s %d",
        "ErrorMessage Count: 1"}},
  };
  for (const Case& C : Cases) {
    DeleteFile(KestruneLog());
    WriteErrorReport(C.E.get(), C.Where, C.Programmer);
    std::vector<std::string> Lines;
    for (const std::string& Line : ReadCrLfLines(KestruneLog())) Lines.push_back(WithoutStamp(Line));
    EXPECT_THAT(Lines, ElementsAreArray(C.Lines)) << C.Title;
  }
}

}  // namespace
