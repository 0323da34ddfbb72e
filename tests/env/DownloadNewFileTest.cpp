// Bringing a library file up to date: the manager's version answer, the
// upgrader switch, and the download and unpacking through the download
// library against the suite's file service on loopback.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "env/OVDownLoadNewFileU.h"
#include "platform/core/DateUtils.h"
#include "platform/os/FileUtils.h"
#include "platform/ui/Forms.h"
#include "platform/ui/HeadlessWidgetSet.h"
#include "suite/fileservice/FileService.h"
#include "tests/env/EnvTestSupport.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::IsEmpty;
using envtest::ReadCrLfLines;
using testsupport::TScopedEnv;
using testsupport::TTempFolder;
using testsupport::WriteFile;

// Binary mode, so the content is compared byte for byte.
std::string ReadFile(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary);
  std::stringstream Text;
  Text << In.rdbuf();
  return Text.str();
}

TEST(VersionAnswer, GivesTheServersVersionAndFolder) {
  struct Case {
    const char* Answer;
    const char* Modify;
    const char* Path;
  } Cases[] = {
      {"<Modify>2024-03-05 10:00</Modify><Path>D:\\Srv\\Lib\\X.dll</Path>", "2024-03-05 10:00", "D:\\Srv\\Lib\\"},
      {"Modify = 'abc' Path = 'E:\\A\\B.dll'", "abc", "E:\\A\\"},
      {"<Modify>2024-03-05 10:00<Path>/srv/lib/QVXB27S.so</Path>", "", "/srv/lib/"},
      {"<Modify> 1 </Modify>", " 1 ", ""},
      {"<modify>x</modify><Path>X.so</Path>", "", ""},
      {"", "", ""},
  };
  for (const Case& C : Cases) {
    const TVersionAnswer Version = ParseVersionAnswer(C.Answer);
    EXPECT_EQ(Version.Modify, C.Modify) << C.Answer;
    EXPECT_EQ(Version.Path, C.Path) << C.Answer;
  }
}

TEST(VersionAnswer, FoldersAreTrimmedAndEndWithADelimiter) {
  // Surrounding spaces are trimmed and a '/' is added when no delimiter ends the text; blank input
  // gives empty text.
  EXPECT_EQ(NormalizeFolder("  /srv/lib "), "/srv/lib/");
  EXPECT_EQ(NormalizeFolder("D:\\Srv\\Lib\\"), "D:\\Srv\\Lib\\");
  EXPECT_EQ(NormalizeFolder("   "), "");
}

class NewFileDownload : public ::testing::Test {
 protected:
  // Clears recorded dialogs and queued answers so earlier tests do not leak into this one.
  void SetUp() override { THeadlessDriver::Reset(); }

  // The upgrader's key with GoAhead and the file service's address.
  void Upgrader(const std::string& GoAhead, const std::string& Address = "") {
    // TANDREL_REGISTRY points the code under test at this file.
    WriteFile(Registry, "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Zept\\Lorimand]\r\n\"GoAhead\"=\"" + GoAhead +
                            "\"\r\n\"FileServer\"=\"" + Address + "\"\r\n");
  }
  // An address where nothing listens any more.
  std::string ClosedAddress() {
    TFileService Service(Served.Path());
    // Port 0 lets the service pick a free port; once stopped, that address has no listener.
    const int Port = Service.Start("127.0.0.1", 0);
    Service.Stop();
    return "http://127.0.0.1:" + std::to_string(Port);
  }
  static std::vector<std::string> LogLines() {
    // One log per day next to the program; a missing file reads as no lines.
    const std::string File = ExtractFilePath(ProgramFileName()) + "Log/Alert_OVDownLoadNewFileU_" +
                             FormatDateTime("yyyymmdd", Date()) + ".log";
    return FileExists(File) ? ReadCrLfLines(File) : std::vector<std::string>();
  }

  TTempFolder Scratch;
  TTempFolder Served;
  TTempFolder Work;
  std::string Registry = Scratch / "registry.reg";
  TScopedEnv RegistryEnv{"TANDREL_REGISTRY", Registry};
  // The downloaded zip lands in Scratch, where one test looks for it.
  TScopedEnv TempEnv{"TMPDIR", Scratch.Path()};
  std::string LocalFile = Work / "QVXB27S.so";
  std::string Message;
};

TEST_F(NewFileDownload, TheUpgraderSwitchTurnsDownloadsOnlyOn) {
  struct Case {
    const char* GoAhead;
    bool Enabled;
  } Cases[] = {{"1", true}, {" 1 ", true}, {"0", false}, {"yes", false}, {"", false}};
  for (const Case& C : Cases) {
    Upgrader(C.GoAhead);
    EXPECT_EQ(IsUpgraderEnabled(), C.Enabled) << C.GoAhead;
  }
  // Switched off, the local file is used as it is, even when it is missing.
  Upgrader("0", ClosedAddress());
  EXPECT_TRUE(DownloadNewFile("2030-01-01 00:00:00", "/srv/lib/", LocalFile, false, Message));

  // A file without the upgrader key reads as switched off: the call succeeds and logs the error.
  WriteFile(Registry, "REGEDIT4\r\n");
  EXPECT_TRUE(DownloadNewFile("2030-01-01 00:00:00", "/srv/lib/", LocalFile, false, Message));
  EXPECT_THAT(LogLines(), Contains(EndsWith("] Read Upgrader Registry Error: No UPGRADER_REGISTRY_PATH")));
}

TEST_F(NewFileDownload, AnOldCopyIsReplacedByTheServersFile) {
  WriteFile(Served / "QVXB27S.so", "new library");
  TFileService Service(Served.Path());
  const int Port = Service.Start("127.0.0.1", 0);
  ASSERT_GT(Port, 0);
  Upgrader("1", "http://127.0.0.1:" + std::to_string(Port));
  WriteFile(LocalFile, "old library");
  // An old modification time makes the server's Modify newer than the local copy.
  const utimbuf Old{1700000000, 1700000000};
  ASSERT_EQ(utime(LocalFile.c_str(), &Old), 0);

  const std::string Answer = "<Modify>2024-03-05 10:00:00</Modify><Path>/srv/lib/QVXB27S.so</Path>";
  ASSERT_TRUE(UpdateFileFromList(Answer, LocalFile, Message, false)) << Message;
  EXPECT_EQ(ReadFile(LocalFile), "new library");
  // The zip stays in the temporary folder under the local file's name.
  EXPECT_TRUE(FileExists(Scratch / "QVXB27S.so.zip"));
  // Now current: nothing is fetched (the service is gone).
  Service.Stop();
  // The first download left the local file current, so no fetch is tried; a fetch would fail now
  // that the service is stopped.
  EXPECT_TRUE(UpdateFileFromList(Answer, LocalFile, Message, false)) << Message;
  EXPECT_THAT(THeadlessDriver::Dialogs(), IsEmpty());
}

TEST_F(NewFileDownload, ANetworkFileIsNeverUpdated) {
  Upgrader("1", ClosedAddress());
  // UNC paths with either separator are refused before any download.
  for (const std::string Network : {"\\\\srv\\share\\x.so", "//srv/share/x.so"}) {
    EXPECT_FALSE(DownloadNewFile("2030-01-01 00:00:00", "/srv/lib/", Network, true, Message));
    EXPECT_EQ(Message, "Net File can't update![" + Network + "]");
  }
  EXPECT_THAT(LogLines(), Contains(EndsWith("] Net File can't update![//srv/share/x.so]")));
}

TEST_F(NewFileDownload, AFailedDownloadIsOfferedForRetryWhenAsked) {
  Upgrader("1", ClosedAddress());
  const std::string Failed = "DownLoad new file[" + LocalFile + "] failed. ";

  // With the fourth argument false, a failure only sets Message and shows no dialog.
  EXPECT_FALSE(DownloadNewFile("2030-01-01 00:00:00", "/srv/lib/", LocalFile, false, Message));
  EXPECT_THAT(Message, ::testing::StartsWith(Failed));
  EXPECT_THAT(THeadlessDriver::Dialogs(), IsEmpty());

  // Retry makes a second attempt, which fails and asks again; Abort then ends it, giving two
  // dialogs.
  THeadlessDriver::QueueAnswer(mrRetry);
  THeadlessDriver::QueueAnswer(mrAbort);
  EXPECT_FALSE(DownloadNewFile("2030-01-01 00:00:00", "/srv/lib/", LocalFile, true, Message));
  EXPECT_THAT(Message, ::testing::StartsWith(Failed));
  ASSERT_EQ(THeadlessDriver::Dialogs().size(), 2u);
  for (const TRecordedDialog& Dialog : THeadlessDriver::Dialogs()) {
    EXPECT_EQ(Dialog.Text, Message);
    EXPECT_EQ(Dialog.Type, mtError);
    EXPECT_THAT(Dialog.ButtonNames, ElementsAre("Abort", "Retry"));
  }
  // Neither attempt created the local file.
  EXPECT_FALSE(FileExists(LocalFile));
}

TEST_F(NewFileDownload, AnUnpackingFailureIsReported) {
  WriteFile(Served / "QVXB27S.so", "new library");
  TFileService Service(Served.Path());
  Upgrader("1", "http://127.0.0.1:" + std::to_string(Service.Start("127.0.0.1", 0)));
  // The file's folder does not exist, so the download succeeds but unpacking into it fails.
  const std::string Missing = Work / "gone/QVXB27S.so";
  EXPECT_FALSE(DownloadNewFile("2030-01-01 00:00:00", "/srv/lib/", Missing, false, Message));
  EXPECT_THAT(Message, ::testing::StartsWith("Unzip new file[" + Missing + "] failed. "));
  EXPECT_THAT(Message, ::testing::HasSubstr("does not exist"));
}

}  // namespace
