// The daemon tandrel-portal as a script runs it: it tells the port it took,
// serves, and stops cleanly on SIGTERM.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "platform/data/ADODB.h"
#include "platform/data/DbEngine.h"
#include "platform/os/DynLib.h"
#include "platform/os/FileUtils.h"
#include "platform/xml/XMLDoc.h"
#include "suite/db/SuiteDatabase.h"
#include "suite/portal/PortalRequest.h"
#include "tests/platform/TestSupport.h"

// Handed to posix_spawn so the daemon inherits this test's environment.
extern char** environ;

namespace {

// Runs tandrel-portal as a child process whose standard output and error both arrive on one pipe
// that this object reads; it owns the child's pid and the pipe's read end.
class TPortalProcess {
 public:
  explicit TPortalProcess(std::vector<std::string> Args) {
    // The daemon is taken from the folder of the running test program and becomes argv[0].
    Args.insert(Args.begin(), ExtractFilePath(ProgramFileName()) + "tandrel-portal");
    int Pipe[2];
    if (pipe(Pipe) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    // Both output streams go to the write end, so ReadUntil sees log lines and errors in the order
    // they were written.
    posix_spawn_file_actions_adddup2(&Actions, Pipe[1], 1);
    posix_spawn_file_actions_adddup2(&Actions, Pipe[1], 2);
    posix_spawn_file_actions_addclose(&Actions, Pipe[0]);
    std::vector<char*> Argv;
    for (std::string& Arg : Args) Argv.push_back(Arg.data());
    Argv.push_back(nullptr);
    const int Rc = posix_spawn(&Pid_, Argv[0], &Actions, nullptr, Argv.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    // The parent's copy of the write end must be closed so that read returns 0 once the child
    // exits; otherwise ReadUntil would wait out its full 30 s.
    close(Pipe[1]);
    if (Rc != 0) throw std::runtime_error("cannot start " + Args[0]);
    Output_ = Pipe[0];
  }
  ~TPortalProcess() {
    // A child still running when the test ends is killed and reaped; Stop sets Pid_ to -1 so this
    // happens only once.
    if (Pid_ > 0) Stop(SIGKILL);
    close(Output_);
  }

  // What it wrote until a line holds Marker, it ended, or 30 s passed.
  std::string ReadUntil(const std::string& Marker) {
    const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < End) {
      const size_t At = Text_.find(Marker);
      // The loop ends only when a newline follows the marker, so the whole marker line, such as
      // the port digits after "listening", is in the text.
      if (At != std::string::npos && Text_.find('\n', At) != std::string::npos) break;
      pollfd P{Output_, POLLIN, 0};
      // Polling for 100 ms at a time lets the deadline be checked again even when the child writes
      // nothing.
      if (poll(&P, 1, 100) <= 0) continue;
      char Buffer[512];
      const ssize_t N = read(Output_, Buffer, sizeof Buffer);
      // 0 is end of file, meaning the child closed its output or ended; a read error also ends the
      // wait.
      if (N <= 0) break;
      Text_.append(Buffer, static_cast<size_t>(N));
    }
    // Text_ keeps everything read by earlier calls, so the result holds all output so far, not
    // just the new part.
    return Text_;
  }

  // Sends Signal (none: waits for the end) and returns the exit status.
  int Stop(int Signal) {
    if (Signal != 0) kill(Pid_, Signal);
    int Status = 0;
    waitpid(Pid_, &Status, 0);
    Pid_ = -1;
    // A signal death is reported as 128 plus the signal number, the way shells do; SIGKILL (9)
    // gives 137.
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
  }

 private:
  pid_t Pid_ = -1;
  int Output_ = -1;
  std::string Text_;
};

using TDorvaneFx = int (*)(const char*, const char*, const char*, const char*);

TEST(PortalDaemonTest, ServesOnThePortItTellsAndStopsOnSigterm) {
  testsupport::TTempFolder Folder;
  const std::string ConnectionString = "Provider=SQLite;Data Source=" + Folder / "suite.db";
  {
    auto Db = OpenSuiteDatabase(ConnectionString, TOpenMode::Create);
    AddCompanyDatabase(*Db, "DEMO", "Demo", "DEMO");
    RunSql(*Db, "INSERT INTO ORVMA (MA001, MA006) VALUES ('DS', 'Y')");
    RunSql(*Db, "INSERT INTO ORVPU (PU001, PU002, PU003) VALUES ('DEMO', 'P001', '王小明')");
  }
  // Port 0 lets the daemon pick a free port, which it reports on its "listening" line.
  TPortalProcess Portal({"--connection", ConnectionString, "--port", "0", "--log-folder", Folder / "Log"});
  std::smatch Match;
  const std::string Started = Portal.ReadUntil("listening");
  // Group 1 captures the reported port; the later calls and the log check reuse it.
  ASSERT_TRUE(std::regex_search(Started, Match, std::regex("listening 127\\.0\\.0\\.1:(\\d+)"))) << Started;

  // The web-service library is loaded by name, as the module loads it, and its entry point is
  // called directly.
  const auto Fx = GetProc<TDorvaneFx>(LoadLibrary("Dorvane"), "DorvaneFx");
  ASSERT_NE(Fx, nullptr) << LastLibraryError();
  const std::string Request =
      "<Request><Access><Authentication user=\"DS\" password=\"\"/><Organization name=\"DEMO\"/></Access>"
      "<RequestContent/></Request>";
  const std::string AnswerFile = Folder / "answer.tmp";
  EXPECT_EQ(Fx(("http://127.0.0.1:" + Match[1].str() + "/").c_str(), PortalGetAllUser, Request.c_str(),
               AnswerFile.c_str()), 0);
  auto Answer = CoDOMDocument::Create();
  ASSERT_TRUE(Answer->Load(AnswerFile));
  EXPECT_EQ(Answer->SelectSingleNode("//Record/Field[@name='Name']")->GetAttribute("value"), "王小明");

  // SIGTERM must lead to a normal exit with code 0, not to a death by the signal.
  EXPECT_EQ(Portal.Stop(SIGTERM), 0);
  std::string Log;
  // The log file names are not fixed, so every file in the log folder is read and joined.
  for (const auto& Entry : std::filesystem::directory_iterator(Folder / "Log")) {
    std::ifstream In(Entry.path());
    Log += std::string(std::istreambuf_iterator<char>(In), {});
  }
  EXPECT_NE(Log.find("Listening on 127.0.0.1:" + Match[1].str()), std::string::npos) << Log;
  EXPECT_NE(Log.find("] Stopped"), std::string::npos) << Log;
}

TEST(PortalDaemonTest, ADatabaseThatIsNotThereIsAnErrorAtStart) {
  testsupport::TTempFolder Folder;
  TPortalProcess Portal({"--connection", "Provider=SQLite;Data Source=" + Folder / "missing.db", "--port", "0"});
  // The daemon must end by itself with code 1; Stop(0) sends no signal and only waits.
  EXPECT_EQ(Portal.Stop(0), 1);
  EXPECT_NE(Portal.ReadUntil("missing.db").find("missing.db"), std::string::npos);
}

}  // namespace
