// Job runners in daemons: two on one PostgreSQL run every job once, one
// killed mid-run loses nothing; the administrator's `jobs` commands.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "platform/core/Automation.h"
#include "platform/os/DynLib.h"
#include "platform/net/SocketConnection.h"
#include "platform/os/FileUtils.h"
#include "suite/appserver/AppServer.h"
#include "tests/platform/TestSupport.h"
#include "tests/suite/appserver/Daemon.h"
#include "tests/suite/appserver/JobRecords.h"
#include "tests/suite/appserver/SuiteDatabase.h"

using namespace appservertest;

namespace {

// Settings text handed to each TDaemon: runner on, two workers, a short time limit and lease
// margin, a 50 ms poll, and the fixture library's folder under the test binary.
std::string RunnerSettings() {
  return "JobRunner=Y\r\nJobWorkers=2\r\nJobTimeLimit=3\r\nJobLeaseMargin=1\r\nJobPollInterval=50\r\n"
         "[WorkDLLPath]\r\nFixtures=" + ExtractFilePath(ProgramFileName()) + "fixtures/appserver/\r\n";
}

// How often each job number starts a line of the file.
std::map<std::string, int> JobsLogged(const std::string& File) {
  std::map<std::string, int> Count;
  std::ifstream In(File);
  // The key is the text before the first '|', e.g. "123|x" counts under "123". A line with no '|'
  // counts under its whole text, since find gives npos and substr then takes the rest.
  for (std::string Line; std::getline(In, Line);) ++Count[Line.substr(0, Line.find('|'))];
  return Count;
}

// Each case gets a fresh PostgreSQL database and an in-process server on it. Jobs are submitted
// through that server and picked up by separately started daemons.
class RunnerDaemonTest : public testing::Test {
 protected:
  void SetUp() override {
    // Without a PostgreSQL server the case is skipped before any server is made.
    if (!Db.SkipReason().empty()) GTEST_SKIP() << Db.SkipReason();
    TAppServerConfig Config;
    Config.ConnectionString = Db.ConnectionString();
    Server = CreateAutoObject<TAppServer>(Config);
  }

  // Queues Count jobs of the fixture library, each with First as its argument, and returns their
  // numbers in submission order.
  std::vector<std::string> Submit(int Count, const char* First) {
    std::vector<std::string> Jobs;
    for (int I = 0; I < Count; ++I) Jobs.push_back(VarToStr(VarCall(Server, "Request", {TestLibraryJob(First)})));
    return Jobs;
  }

  // Waits until no job waits or runs; false after Seconds.
  bool AllEnded(int Seconds) {
    // Polls every 200 ms. Only Q and R count as not ended, so any other status, such as F, E or C,
    // counts as ended.
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
    while (std::chrono::steady_clock::now() < Deadline) {
      if (Db.Column("SELECT COUNT(*) FROM ADMJQ WHERE JQ012 IN ('Q', 'R')")[0] == "0") return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
  }

  // Constructed before SetUp runs, so SkipReason is already known when SetUp checks it.
  TSuiteDatabase Db{TEngine::PostgreSQL};
  Variant Server;
  testsupport::TTempFolder Files;
};

TEST_F(RunnerDaemonTest, TwoRunnersRunAThousandJobsExactlyOnceEach) {
  // The fixture job logs its starts into this file, which JobsLogged then counts per job number.
  testsupport::TScopedEnv Log("TANDREL_TEST_JOB_LOG", Files / "jobs.log");
  // All 1000 jobs are queued before either daemon starts, so both runners compete for the same
  // full queue.
  const std::vector<std::string> Jobs = Submit(1000, "OK");
  TDaemon A(Db.ConnectionString(), TestServerKey, RunnerSettings());
  TDaemon B(Db.ConnectionString(), TestServerKey, RunnerSettings());
  ASSERT_TRUE(AllEnded(300));
  const std::map<std::string, int> Logged = JobsLogged(Files / "jobs.log");
  EXPECT_EQ(Logged.size(), Jobs.size());
  // A job missing from the log counts as 0, so a lost job and a doubled one both fail with its
  // number.
  for (const std::string& Job : Jobs) EXPECT_EQ(Logged.count(Job) ? Logged.at(Job) : 0, 1) << Job;
  EXPECT_EQ(Db.Column("SELECT COUNT(*) FROM ADMJR WHERE JR004 = 'F'")[0], "1000");
  EXPECT_EQ(Db.Column("SELECT COUNT(*) FROM ADMJR")[0], "1000");
  // Every one of the 1000 queue rows must be F with JQ018 = 1, matching exactly 1000 runs in
  // ADMJR.
  EXPECT_EQ(Db.Column("SELECT COUNT(*) FROM ADMJQ WHERE JQ012 = 'F' AND JQ018 = 1")[0], "1000");
  // Both took their share.
  const auto Where = Db.Column("SELECT DISTINCT SUBSTR(JR008, 1, POSITION('/' IN JR008)) FROM ADMJR");
  EXPECT_EQ(Where.size(), 2u);
}

TEST_F(RunnerDaemonTest, ARunnerKilledMidRunLosesNoJobAndRunsNoneTwiceUnrecorded) {
  testsupport::TScopedEnv Log("TANDREL_TEST_JOB_LOG", Files / "jobs.log");
  // Jobs that sleep keep runs in progress long enough for the victim to be caught mid-run.
  const std::vector<std::string> Jobs = Submit(40, "SLEEP:150");
  TDaemon Survivor(Db.ConnectionString(), TestServerKey, RunnerSettings());
  auto Victim = std::make_unique<TDaemon>(Db.ConnectionString(), TestServerKey, RunnerSettings());
  // Counts running jobs whose JQ019 contains ":<victim pid>/", i.e. runs the victim holds at this
  // moment.
  const std::string VictimRuns =
      "SELECT COUNT(*) FROM ADMJQ WHERE JQ012 = 'R' AND JQ019 LIKE '%:" + std::to_string(Victim->Pid()) + "/%'";
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Polls every 20 ms for up to 60 s until the victim holds a running job, so the kill lands
  // mid-run.
  while (Db.Column(VictimRuns)[0] == "0" && std::chrono::steady_clock::now() < Deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_NE(Db.Column(VictimRuns)[0], "0") << "the victim never ran a job";
  // A process killed by a signal reports 128 plus the signal number, 137 for SIGKILL (9).
  EXPECT_EQ(Victim->Stop(SIGKILL), 128 + SIGKILL);
  // The survivor alone must bring every job, including those the victim left in R, out of Q and R
  // within 120 s.
  ASSERT_TRUE(AllEnded(120));

  const std::map<std::string, int> Logged = JobsLogged(Files / "jobs.log");
  int Interrupted = 0;
  for (const std::string& Job : Jobs) {
    // Runs ordered by JR002: every earlier run must be 'I' and the last 'F'. For example, ["I",
    // "F"] is a job the victim was killed in and the survivor finished.
    const auto Runs = Db.Column("SELECT JR004 FROM ADMJR WHERE JR001 = '" + Job + "' ORDER BY JR002");
    ASSERT_FALSE(Runs.empty()) << Job << " was lost";
    EXPECT_EQ(Runs.back(), "F") << Job;
    for (size_t I = 0; I + 1 < Runs.size(); ++I) EXPECT_EQ(Runs[I], "I") << Job;
    // Each run before the last is an interruption. The victim held a running job when killed, so
    // the total must reach at least 1.
    Interrupted += static_cast<int>(Runs.size()) - 1;
    // Every start of the job is a recorded run.
    EXPECT_LE(Logged.count(Job) ? Logged.at(Job) : 0, static_cast<int>(Runs.size())) << Job;
    EXPECT_GE(Logged.count(Job) ? Logged.at(Job) : 0, 1) << Job;
  }
  EXPECT_GE(Interrupted, 1);
}

// A job queued through the daemon runs at once, not at the runner's next look.
TEST_F(RunnerDaemonTest, AJobQueuedThroughTheDaemonWakesItsRunner) {
  // With a 60000 ms poll, only a wake-up from the queued request can end the job within the 20 s
  // allowed below.
  TDaemon Daemon(Db.ConnectionString(), TestServerKey,
                 "JobRunner=Y\r\nJobPollInterval=60000\r\n[WorkDLLPath]\r\nFixtures=" +
                     ExtractFilePath(ProgramFileName()) + "fixtures/appserver/\r\n");
  // Talks to the daemon over its port, so the request goes through the daemon rather than the
  // in-process server.
  TSocketConnection Connection(nullptr);
  Connection.SetAddress("127.0.0.1");
  Connection.SetPort(Daemon.Port());
  Connection.SetServerName(AppServerClassName);
  Connection.SetServerKey(TestServerKey);
  Connection.Open();
  // The runner's first look happened when it started; the next is a minute away.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Request on the connection's server object queues the job through the daemon.
  const std::string Job = VarToStr(VarCall(Connection.AppServer(), "Request", {TestLibraryJob("OK")}));
  ASSERT_TRUE(AllEnded(20)) << "the job waited for the next look";
  EXPECT_EQ(Db.Column("SELECT JQ012 FROM ADMJQ WHERE JQ001 = '" + Job + "'")[0], "F");
}

// --- the administrator's commands --------------------------------------------------

TEST_F(RunnerDaemonTest, TheJobsCommandsShowAndChangeTheQueue) {
  const std::string Queued = Submit(1, "OK")[0];
  const std::string Failed = Submit(1, "OK")[0];
  // Setting status E and a message straight in the table gives the commands a failed job without
  // running anything.
  Db.Execute("UPDATE ADMJQ SET JQ012 = 'E', JQ021 = 'the relay was down' WHERE JQ001 = '" + Failed + "'");
  testsupport::TTempFolder Install;
  testsupport::WriteFile(Install / "registry.reg",
                         "[HKEY_LOCAL_MACHINE\\Software\\ORV\\Tandrel]\r\n\"ServerPath\"=\"" + Install.Path() + "\"\r\n");
  testsupport::WriteFile(Install / "TandrelS.ini", "[Application Server]\r\nConnectionString=" + Db.ConnectionString() + "\r\n");
  auto Run = [&](std::vector<std::string> Args, std::string& Output) {
    Args.insert(Args.begin(), {"--registry", Install / "registry.reg", "jobs"});
    return RunDaemonToEnd(Args, Output);
  };
  struct TCase {
    std::vector<std::string> Args;
    int Code;
    std::vector<std::string> Shown;
  };
  // The cases depend on their order. Cancel and rerun are first refused on the wrong job, then
  // succeed, and the last list sees the cancelled job. An unknown subcommand exits with 106.
  const TCase Cases[] = {
      {{"list"}, 0, {"JOB", Queued + "     QVXT01   DS       queued", Failed + "     QVXT01   DS       failed", "the relay was down"}},
      {{"list", "--status", "E"}, 0, {Failed}},
      {{"show", Failed}, 0, {"Job " + Failed, "status     failed", "messages   the relay was down", "Runs"}},
      {{"show", "20000101000001"}, 1, {"There is no job 20000101000001"}},
      {{"cancel", Failed}, 1, {"only a queued job can be cancelled"}},
      {{"rerun", Queued}, 1, {"only a failed queued job can run again"}},
      {{"cancel", Queued}, 0, {"Job " + Queued + " cancelled"}},
      {{"rerun", Failed}, 0, {"Job " + Failed + " queued to run again"}},
      {{"list", "--status", "C"}, 0, {Queued + "     QVXT01   DS       cancelled"}},
      {{"frobnicate"}, 106, {"A subcommand is required"}},
  };
  for (const TCase& C : Cases) {
    std::string Output;
    // Labels each failure with the subcommand and its first argument, e.g. "show <job number>".
    SCOPED_TRACE(C.Args[0] + (C.Args.size() > 1 ? " " + C.Args[1] : ""));
    EXPECT_EQ(Run(C.Args, Output), C.Code) << Output;
    // Each expected text need only appear somewhere in the output.
    for (const std::string& Text : C.Shown) EXPECT_NE(Output.find(Text), std::string::npos) << Text << " not in:\n" << Output;
  }
  EXPECT_EQ(Db.Column("SELECT JQ012 FROM ADMJQ WHERE JQ001 = '" + Failed + "'")[0], "Q");
  // Exactly one row carries that number, so the rerun queued the same job rather than adding
  // another.
  EXPECT_EQ(Db.Column("SELECT COUNT(*) FROM ADMJQ WHERE JQ001 = '" + Failed + "' AND JQ012 = 'Q'")[0], "1");
  // The failed-only list no longer holds it.
  std::string Output;
  EXPECT_EQ(Run({"list", "--status", "E"}, Output), 0);
  EXPECT_EQ(Output.find(Failed), std::string::npos) << Output;
}

}  // namespace
