// The host shell tandrel as a user runs it: a separate process on a demo
// installation, with the job module HSTT01C (a batch job of the program
// QVXB27 that submits to the application server and runs the real
// transfer library directly).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"
#include "platform/data/ADODB.h"
#include "platform/data/DbEngine.h"
#include "platform/os/DynLib.h"
#include "platform/os/FileUtils.h"
#include "suite/db/SuiteDatabase.h"
#include "suite/demo/DemoInstallation.h"
#include "tests/host/HostProcess.h"
#include "tests/platform/TestSupport.h"
#include "tests/qt/XvfbServer.h"

namespace fs = std::filesystem;

namespace hosttest {
namespace {

// As the masked document field takes them: the type (4) and the number
// (11, blanks after it) without the "-".
const char* const OpenDocument = "240120240001   ";
const char* const SecondOpenDocument = "240120240002   ";

std::string BinFolder() { return ExtractFilePath(ProgramFileName()); }

std::string ReadText(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// A job of the queue as the suite database holds it.
struct TQueuedJob {
  std::string Number;
  int RunMode = -1;
  std::string RunTime;
  std::string Direct;
};

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Demo_ = MakeDemoInstallation({Folder_.Path(), "", BinFolder()});
    fs::copy_file(BinFolder() + "fixtures/HSTT01C.so", Folder_ / "C_PKG/HSTT01C.so");
  }

  TProcessResult Host(std::vector<std::string> Args, TEnvChanges Env = {}) {
    Args.insert(Args.begin(), "run");
    Env.emplace("TANDREL_REGISTRY", Demo_.RegistryFile);
    Env.emplace("TANDREL_USER", "DS");
    Env.emplace("TANDREL_COMPANY", "DEMO");
    Env.emplace("DISPLAY", std::nullopt);
    Env.emplace("WAYLAND_DISPLAY", std::nullopt);
    Env.emplace("QT_QPA_PLATFORM", std::nullopt);
    return RunProgram(BuildProgram("tandrel"), Args, Env);
  }

  std::vector<TQueuedJob> Jobs() {
    TADOConnection Db(nullptr);
    Db.SetConnectionString(Demo_.ConnectionString);
    std::vector<TQueuedJob> Result;
    for (const auto& Row : RunSql(Db, "SELECT JQ001, JQ008, JQ009, JQ015 FROM ADMJQ ORDER BY JQ001").Rows)
      Result.push_back({VarToStr(Row[0]), static_cast<int>(VarToInt64(Row[1])), VarToStr(Row[2]), VarToStr(Row[3])});
    return Result;
  }

  // "Y" once the demo company's document was transferred.
  std::string Transferred(const std::string& Number) {
    TADOConnection Db(nullptr);
    Db.SetConnectionString(Demo_.ConnectionString);
    return VarToStr(
        RunSql(Db, "SELECT TI013 FROM DEMO..COPTI WHERE TI001 = '2401' AND TI002 = :N", {{"N", Number}}).Rows.at(0).at(0));
  }

  static std::string JobNumberIn(const std::string& Out) {
    const size_t At = Out.find("Job number: ");
    return At == std::string::npos ? "" : Trim(Out.substr(At + 12, Out.find('\n', At) - At - 12));
  }

  testsupport::TTempFolder Folder_;
  TDemoReport Demo_;
};

// Each run mode submits through the job's own buttons: the queue (run mode
// 0), a set time (2, the time the host filled in), and direct processing,
// which registers a direct job and transfers the document at once.
TEST_F(HostTest, RunsTheJobInEachModeAndPrintsItsNumber) {
  const std::string Tomorrow = FormatDateTime("yyyy-mm-dd", Now() + 1) + " 08:05";
  struct TCase {
    const char* Mode;
    const char* Document;
    std::vector<std::string> Args;
    int RunMode;
    std::string RunTimeStart;  // how the stored run time begins ("" any)
    const char* Direct;
  };
  // The queued job may be run at once by the installation's local runner:
  // it gets a document of its own.
  const TCase Cases[] = {
      {"queue", SecondOpenDocument, {"--queue"}, 0, "", "N"},
      {"at", OpenDocument, {"--at", Tomorrow}, 2, FormatDateTime("yyyymmdd", Now() + 1) + "0805", "N"},
      {"direct", OpenDocument, {"--direct"}, 0, "", "Y"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Mode);
    std::vector<std::string> Args{"HSTT01C", "--set", std::string("me01=") + C.Document};
    Args.insert(Args.end(), C.Args.begin(), C.Args.end());
    const TProcessResult R = Host(Args);
    ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
    EXPECT_NE(R.Out.find("Result: succeeded"), std::string::npos) << R.Out;
    const std::string Number = JobNumberIn(R.Out);
    ASSERT_EQ(Number.size(), 14u) << R.Out;
    const std::vector<TQueuedJob> Queue = Jobs();
    ASSERT_FALSE(Queue.empty());
    const TQueuedJob& Job = Queue.back();
    EXPECT_EQ(Job.Number, Number);
    EXPECT_EQ(Job.RunMode, C.RunMode);
    EXPECT_EQ(Job.Direct, C.Direct);
    if (!C.RunTimeStart.empty()) {
      EXPECT_EQ(Job.RunTime.substr(0, C.RunTimeStart.size()), C.RunTimeStart);
    }
  }
  EXPECT_EQ(Jobs().size(), 3u);
  EXPECT_EQ(Transferred("20240001"), "Y");
}

TEST_F(HostTest, ASecondDirectRunReportsTheDocumentAsTransferredAndWritesNothing) {
  const std::vector<std::string> Args{"HSTT01C", "--set", std::string("me01=") + OpenDocument, "--direct"};
  ASSERT_EQ(Host(Args).ExitCode, 0);
  ASSERT_EQ(Jobs().size(), 1u);
  const TProcessResult Again = Host(Args);
  EXPECT_EQ(Again.ExitCode, 2);
  EXPECT_NE(Again.Err.find("销退单不存在, 或已作废、已抛转!"), std::string::npos) << Again.Err;
  EXPECT_EQ(Jobs().size(), 1u);
}

// Every refusal names the problem, exits with 2 and leaves the queue and
// the documents as they were.
TEST_F(HostTest, RefusesBadInputBeforeAnythingIsWritten) {
  const std::string Set = std::string("me01=") + SecondOpenDocument;
  const std::string Yesterday = FormatDateTime("yyyy-mm-dd", Now() - 1) + " 08:00";
  struct TCase {
    const char* What;
    std::vector<std::string> Args;
    TEnvChanges Env;
    const char* Message;
  };
  const TCase Cases[] = {
      {"unknown module", {"NOSUCH9C", "--set", Set, "--queue"}, {}, "The job module NOSUCH9C is not installed"},
      {"a path that does not exist", {"../lib/Tarnick", "--set", Set, "--queue"}, {}, "does not exist"},
      {"a name that is no plain name", {"QVX B27C", "--set", Set, "--queue"}, {}, "is no module name"},
      {"no GetController", {Folder_ / "lib/Tarnick.so", "--set", Set, "--queue"}, {}, "has no GetController export"},
      {"unknown condition", {"HSTT01C", "--set", "me99=1", "--queue"}, {}, "has no condition named 'me99'"},
      {"a document the job refuses", {"HSTT01C", "--set", "me01=240199999999   ", "--direct"}, {},
       "The job refused the value '240199999999   ' for me01: 销退单不存在"},
      {"a void document", {"HSTT01C", "--set", "me01=240220240001   ", "--queue"}, {}, "refused the value"},
      {"a value the form does not take", {"HSTT01C", "--set", "me01=2401-20240002", "--direct"}, {},
       "The job refused the value '2401-20240002' for me01: the form did not take it"},
      {"a time in the past", {"HSTT01C", "--set", Set, "--at", Yesterday}, {}, "has passed"},
      {"no time at all", {"HSTT01C", "--set", Set, "--at", "soon"}, {}, "'soon' is no time"},
      {"a day that does not exist", {"HSTT01C", "--set", Set, "--at", "2099-02-30 08:00"}, {}, "no time of a real day"},
      {"--set without a name", {"HSTT01C", "--set", "=1", "--queue"}, {}, "write NAME=VALUE"},
      {"no run mode", {"HSTT01C", "--set", Set}, {}, "Say how the job runs"},
      {"a run without conditions", {"HSTT01C", "--queue"}, {}, "give them with --set"},
      {"unknown user", {"HSTT01C", "--set", Set, "--queue", "--user", "NOBODY"}, {}, "'NOBODY' is not a user"},
      {"no installation", {"HSTT01C", "--set", Set, "--queue"}, {{"TANDREL_REGISTRY", Folder_ / "none.reg"}},
       "No installation"},
      {"no display for the window", {"HSTT01C", "--window"}, {}, "Cannot show the job's window: No display"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    const TProcessResult R = Host(C.Args, C.Env);
    EXPECT_EQ(R.ExitCode, 2) << R.Out << R.Err;
    EXPECT_NE(R.Err.find(C.Message), std::string::npos) << R.Err;
    EXPECT_EQ(R.Out.find("Job number"), std::string::npos) << R.Out;
  }
  EXPECT_TRUE(Jobs().empty());
  EXPECT_EQ(Transferred("20240002"), "N");
}

TEST_F(HostTest, TheChosenLanguageReachesTheJobsMessages) {
  struct TCase {
    const char* Language;
    const char* Text;
  };
  const TCase Cases[] = {
      {"eng", "The sales return does not exist, is void or was transferred already!"},
      {"cht", "銷退單不存在, 或已作廢、已拋轉!"},
      {"chs", "销退单不存在, 或已作废、已抛转!"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Language);
    const TProcessResult R = Host({"HSTT01C", "--lang", C.Language, "--set", "me01=240199999999   ", "--queue"});
    EXPECT_EQ(R.ExitCode, 2);
    EXPECT_NE(R.Err.find(C.Text), std::string::npos) << R.Err;
  }
  const TProcessResult Unknown = Host({"HSTT01C", "--lang", "fra", "--set", "me01=1", "--queue"});
  EXPECT_NE(Unknown.ExitCode, 0);
  EXPECT_NE(Unknown.Err.find("--lang"), std::string::npos) << Unknown.Err;
}

TEST_F(HostTest, HelpTellsTheRunModesAndTheLanguages) {
  const TProcessResult Top = RunProgram(BuildProgram("tandrel"), {"--help"});
  EXPECT_EQ(Top.ExitCode, 0);
  EXPECT_NE(Top.Out.find("run"), std::string::npos) << Top.Out;
  const TProcessResult Run = RunProgram(BuildProgram("tandrel"), {"run", "--help"});
  EXPECT_EQ(Run.ExitCode, 0);
  for (const char* Word : {"--set", "--direct", "--queue", "--at", "--window", "--lang", "chs,cht,eng", "Exit status"})
    EXPECT_NE(Run.Out.find(Word), std::string::npos) << Word;
}

// Against the daemon: the client's address is not 127.0.0.1, so the job
// form talks to tandrel-appserver over its socket, the daemon queues the
// job and its runner transfers the document; with the daemon gone a run
// cannot open the job.
// The job module itself, as the installation has it, queued on a daemon
// that runs it.
TEST_F(HostTest, QueuesTheJobOnARunningDaemon) {
  ASSERT_TRUE(fs::exists(Folder_ / "C_PKG/QVXB27C.so")) << "the demo installation has no job module";
  TBackgroundProgram Daemon(BuildProgram("tandrel-appserver"),
                            {"--registry", Demo_.RegistryFile, "--address", "127.0.0.2", "--port", "0"},
                            "listening 127.0.0.2:");
  const std::string Port = Daemon.Output().substr(Daemon.Output().find("listening 127.0.0.2:") + 20);
  const std::string ClientIni = Folder_ / "TandrelC.ini";
  std::string Text = ReadText(ClientIni);
  Text = StringReplaceAll(Text, "ComputerName=127.0.0.1", "ComputerName=127.0.0.2");
  Text = StringReplaceAll(Text, "ServerPort=211", "ServerPort=" + Trim(Port.substr(0, Port.find('\n'))));
  testsupport::WriteFile(ClientIni, Text);

  const std::vector<std::string> Args{"QVXB27C", "--set", std::string("me01=") + OpenDocument, "--queue"};
  const TProcessResult R = Host(Args);
  ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
  const std::string Number = JobNumberIn(R.Out);
  ASSERT_EQ(Jobs().size(), 1u);
  EXPECT_EQ(Jobs()[0].Number, Number);
  // The daemon's runner takes the job and transfers the document.
  const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (Transferred("20240001") != "Y" && std::chrono::steady_clock::now() < Until)
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(Transferred("20240001"), "Y");

  Daemon.Stop();
  const TProcessResult Without = Host({"QVXB27C", "--set", std::string("me01=") + SecondOpenDocument, "--queue"});
  EXPECT_EQ(Without.ExitCode, 1) << Without.Out << Without.Err;
  EXPECT_NE(Without.Err.find("Message (error): "), std::string::npos) << Without.Err;
  EXPECT_EQ(Jobs().size(), 1u);
}

// Under a private X server: the job's real window, its picture written,
// then closed by the host.
TEST_F(HostTest, ShowsTheJobsWindowAndWritesItsPicture) {
  TXvfbServer Xvfb;
  if (!Xvfb.Running()) GTEST_SKIP() << Xvfb.Error();
  const std::string Picture = Folder_ / "job.png";
  const TProcessResult R = Host({"HSTT01C", "--window", "--set", std::string("me01=") + OpenDocument,
                                 "--screenshot", Picture},
                                {{"DISPLAY", Xvfb.Display()}});
  ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
  std::ifstream In(Picture, std::ios::binary);
  char Signature[4] = {};
  In.read(Signature, 4);
  EXPECT_EQ(std::string(Signature + 1, 3), "PNG");
  EXPECT_TRUE(Jobs().empty());
}

}  // namespace
}  // namespace hosttest
