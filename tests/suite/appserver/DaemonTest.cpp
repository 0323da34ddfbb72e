/*
 * Runs tandrel-appserver end to end through TDaemon and checks its observable behaviour. The tests
 * cover help and argument errors, startup refusal, key checks before any call is served, remote
 * calls and data sets over the socket, and shutdown on SIGTERM and SIGKILL. Other tests cover lock
 * handling and unreachable databases, and job numbering under load when two daemons share one
 * PostgreSQL database. Each test creates its own TSuiteDatabase; tests whose engine is unavailable
 * skip through SkipReason. Job submissions are judged by the answer's length: 14 characters is a
 * job number, and anything else, such as "ERROR", is a failure explained by ErrorDescript.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "platform/core/Automation.h"
#include "platform/core/Exceptions.h"
#include "platform/data/ADODB.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "platform/net/SocketConnection.h"
#include "platform/os/FileUtils.h"
#include "suite/appserver/AppServer.h"
#include "tests/env/EnvTestSupport.h"
#include "tests/suite/appserver/Daemon.h"
#include "tests/suite/appserver/JobRecords.h"
#include "tests/suite/appserver/SuiteDatabase.h"

using namespace appservertest;

namespace {

// Open sends the key during connect; as the key test shows, a wrong key makes Open throw
// ESocketError before any call.
std::unique_ptr<TSocketConnection> Connect(int Port, const std::string& Key = TestServerKey) {
  auto Connection = std::make_unique<TSocketConnection>(nullptr);
  Connection->SetAddress("127.0.0.1");
  Connection->SetPort(Port);
  Connection->SetServerName(AppServerClassName);
  Connection->SetServerKey(Key);
  Connection->Open();
  return Connection;
}

TEST(DaemonTest, HelpNamesTheSettings) {
  std::string Output;
  EXPECT_EQ(RunDaemonToEnd({"--help"}, Output), 0);
  for (const char* Word : {"--port", "--address", "--connection-string", "ServerKey", "TandrelS.ini", "SIGTERM"}) {
    EXPECT_NE(Output.find(Word), std::string::npos) << Word;
  }
  // Port 70000 is outside the TCP port range, so the daemon must exit with a non-zero code.
  EXPECT_NE(RunDaemonToEnd({"--port", "70000"}, Output), 0);
}

TEST(DaemonTest, RefusesToStartWithoutAServerKey) {
  TSuiteDatabase Db(TEngine::SQLite);
  // With an empty key, the daemon never prints its listening line, so TDaemon's Start throws.
  EXPECT_THROW(TDaemon(Db.ConnectionString(), ""), std::runtime_error);
}

class DaemonEngineTest : public testing::TestWithParam<TEngine> {
 protected:
  void SetUp() override {
    if (!Db.SkipReason().empty()) GTEST_SKIP() << Db.SkipReason();
  }
  TSuiteDatabase Db{GetParam()};
};

// Each engine becomes its own test instance, named by EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, DaemonEngineTest, testing::Values(TEngine::SQLite, TEngine::PostgreSQL),
                         [](const auto& Info) { return EngineName(Info.param); });

TEST_P(DaemonEngineTest, ServesTheCallsOverTheSocketAndStopsOnSigterm) {
  TDaemon Daemon(Db.ConnectionString());
  {
    auto Connection = Connect(Daemon.Port());
    const Variant Server = Connection->AppServer();
    EXPECT_EQ(VarToInteger(VarCall(Server, "SQLType")),
              GetParam() == TEngine::SQLite ? SqlTypeSQLite : SqlTypePostgreSQL);
    EXPECT_EQ(VarToStr(VarCall(Server, "InsertConTable",
                               {VarArrayOf({VarOleStr("月初"), "DS", "20261209", "QVXB27", "edDoc.text;", "A\r\n", false})})),
              "");
    VarCall(Server, "LoadTable", {VarArrayOf({"DS", "QVXB27"})});
    TClientDataSet Sets(nullptr);
    Sets.SetRemoteServer(Connection.get());
    Sets.SetProviderName("pvdConSave");
    Sets.Open();
    ASSERT_EQ(Sets.RecordCount(), 1);
    EXPECT_EQ(Sets.FieldByName("NCONDITION")->AsString(), "月初");

    const std::string Job = VarToStr(VarCall(Server, "Request", {JobRecord()}));
    // The ErrorDescript call sits in the failure message, so it runs only when the size check
    // fails.
    EXPECT_EQ(Job.size(), 14u) << VarToStr(VarCall(Server, "ErrorDescript"));
    // A bad call leaves the connection serving.
    EXPECT_EQ(VarToStr(VarCall(Server, "Request", {"garbage"})), "ERROR");
    EXPECT_NE(VarToStr(VarCall(Server, "ErrorDescript")).find("Bad job record"), std::string::npos);
    Variant Power = VarCall(Server, "GetPower", {VarArrayOf({"DEMO", "DS", "QVXB27", ""})});
    EXPECT_EQ(VarToStr(VarArrayGet(Power, {1})), "Y,Y,Y,NNNNNNYN,Y,Y");
  }
  // A clean SIGTERM shutdown must give exit code 0. The connection scope above has already closed.
  EXPECT_EQ(Daemon.Stop(SIGTERM), 0);
  // The log file name carries today's date, so this check assumes the day has not changed during
  // the test.
  const std::string Log = envtest::ReadBytes(Daemon.LogFolder() + "AppServer_" + FormatDateTime("yyyymmdd", Now()) + ".log");
  EXPECT_NE(Log.find("Listening on 127.0.0.1:"), std::string::npos) << Log;
  EXPECT_NE(Log.find("Stopped"), std::string::npos) << Log;
}

TEST_P(DaemonEngineTest, ClientsWithoutTheKeyAreRefusedBeforeAnyCall) {
  TDaemon Daemon(Db.ConnectionString());
  // The last key differs from TestServerKey by one missing character, so near matches are also
  // refused.
  for (const char* Key : {"", "wrong key", "s3cret-key-of-the-test"}) {
    try {
      Connect(Daemon.Port(), Key);
      ADD_FAILURE() << "a client with key '" << Key << "' was served";
    } catch (const ESocketError& E) {
      EXPECT_NE(E.Message().find("key"), std::string::npos) << E.Message();
    }
  }
  // No refused client may have stored a job.
  EXPECT_EQ(Db.Column("SELECT COUNT(*) FROM ADMJQ")[0], "0");
  // The right key still gets in.
  auto Connection = Connect(Daemon.Port());
  EXPECT_EQ(VarToStr(VarCall(Connection->AppServer(), "Request", {JobRecord()})).size(), 14u);
}

// A client call blocks on an exclusive SQLite lock, and SIGTERM arrives while it waits. The two
// 500 ms sleeps order the steps: first the call is waiting, then the signal is sent, and then the
// lock is released. The answer must still come back and be the only stored job.
TEST(DaemonTest, SigtermLetsACallInFlightFinish) {
  TSuiteDatabase Db(TEngine::SQLite);
  TDaemon Daemon(Db.ConnectionString());
  auto Connection = Connect(Daemon.Port());
  const Variant Server = Connection->AppServer();
  EXPECT_EQ(VarToInteger(VarCall(Server, "SQLType")), SqlTypeSQLite);  // the session is open

  // The database is locked, so the submission waits inside the daemon.
  TADOConnection Locker(nullptr);
  Locker.SetLoginPrompt(false);
  Locker.SetConnectionString(Db.ConnectionString());
  Locker.Execute("BEGIN EXCLUSIVE");
  std::string Answer;
  std::thread Client([&] { Answer = VarToStr(VarCall(Server, "Request", {JobRecord()})); });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  std::thread Stopper([&] { EXPECT_EQ(Daemon.Stop(SIGTERM), 0); });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Locker.Execute("COMMIT");
  Client.join();
  Stopper.join();
  EXPECT_EQ(Answer.size(), 14u) << Answer;
  EXPECT_EQ(Db.Column("SELECT JQ001 FROM ADMJQ"), std::vector<std::string>{Answer});
}

TEST(DaemonTest, ALockedDatabaseFailsTheCallWithThatReasonAndLosesNothing) {
  TSuiteDatabase Db(TEngine::SQLite);
  TDaemon Daemon(Db.ConnectionString(), TestServerKey, "LockTimeout=1\r\n");
  auto Connection = Connect(Daemon.Port());
  const Variant Server = Connection->AppServer();
  const std::string First = VarToStr(VarCall(Server, "Request", {JobRecord()}));
  {
    TADOConnection Locker(nullptr);
    Locker.SetLoginPrompt(false);
    Locker.SetConnectionString(Db.ConnectionString());
    Locker.Execute("BEGIN EXCLUSIVE");
    EXPECT_EQ(VarToStr(VarCall(Server, "Request", {JobRecord()})), "ERROR");
    EXPECT_NE(VarToStr(VarCall(Server, "ErrorDescript")).find("locked"), std::string::npos)
        << VarToStr(VarCall(Server, "ErrorDescript"));
    Locker.Execute("ROLLBACK");
  }
  const std::string Next = VarToStr(VarCall(Server, "Request", {JobRecord()}));
  // The failed call must not use up a number, so the next one follows First directly.
  EXPECT_EQ(std::stoll(Next), std::stoll(First) + 1);
  EXPECT_EQ(Db.Column("SELECT JQ001 FROM ADMJQ ORDER BY JQ001"), (std::vector<std::string>{First, Next}));
}

TEST(DaemonTest, ADatabaseThatIsDownFailsTheCallWithThatReason) {
  // Nothing listens on this port: the daemon refuses to start, saying why.
  std::string Output;
  testsupport::TTempFolder Install;
  testsupport::WriteFile(Install / "registry.reg", "[HKEY_LOCAL_MACHINE\\Software\\ORV\\Tandrel]\r\n\"ServerPath\"=\"" +
                                                       Install.Path() + "\"\r\n");
  testsupport::WriteFile(Install / "TandrelS.ini",
                         "[Application Server]\r\nPort=0\r\nServerKey=k\r\nConnectionString=Provider=PostgreSQL;"
                         "Host=127.0.0.1;Port=1;Database=suite;User ID=x;Connect Timeout=2\r\n");
  // The daemon must exit with code 1 and print the reason, rather than listen.
  EXPECT_EQ(RunDaemonToEnd({"--registry", Install / "registry.reg"}, Output), 1);
  EXPECT_NE(Output.find("the database cannot be used"), std::string::npos) << Output;
}

// --- several daemons on one PostgreSQL database -----------------------------------

class TwoDaemonsTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!Db.SkipReason().empty()) GTEST_SKIP() << Db.SkipReason();
  }
  TSuiteDatabase Db{TEngine::PostgreSQL};
};

// Sixteen threads, split between the two daemons by even and odd index, share 10000 submissions.
// The atomic Next hands out each index exactly once. Every number must be 14 characters long,
// unique, stored, and part of one gap-free range.
TEST_F(TwoDaemonsTest, SixteenClientsGetUniqueJobNumbersAndNoneIsLost) {
  TDaemon A(Db.ConnectionString());
  TDaemon B(Db.ConnectionString());
  constexpr int Clients = 16;
  constexpr int Submissions = 10000;
  std::atomic<int> Next{0};
  std::mutex Mutex;
  std::set<std::string> Numbers;
  std::vector<std::string> Failures;
  std::vector<std::thread> Threads;
  for (int C = 0; C < Clients; ++C) {
    Threads.emplace_back([&, C] {
      try {
        auto Connection = Connect(C % 2 == 0 ? A.Port() : B.Port());
        const Variant Server = Connection->AppServer();
        // Each thread claims indices until Next passes Submissions, so all threads together make
        // exactly Submissions calls.
        for (int I = Next++; I < Submissions; I = Next++) {
          const std::string Number = VarToStr(VarCall(Server, "Request", {JobRecord(std::to_string(I).c_str())}));
          std::lock_guard<std::mutex> Guard(Mutex);
          if (Number.size() != 14) Failures.push_back(VarToStr(VarCall(Server, "ErrorDescript")));
          else if (!Numbers.insert(Number).second) Failures.push_back("duplicate " + Number);
        }
      } catch (const std::exception& E) {
        std::lock_guard<std::mutex> Guard(Mutex);
        Failures.push_back(E.what());
      }
    });
  }
  for (std::thread& T : Threads) T.join();
  // Failures[0] is evaluated only when the assertion fails, that is, when the vector is not empty.
  ASSERT_TRUE(Failures.empty()) << Failures.size() << " failures, first: " << Failures[0];
  EXPECT_EQ(Numbers.size(), static_cast<size_t>(Submissions));
  EXPECT_EQ(Db.Column("SELECT COUNT(DISTINCT JQ001) FROM ADMJQ")[0], std::to_string(Submissions));
  // Numbers run without gaps: no answered number was given twice or lost.
  EXPECT_EQ(std::stoll(*Numbers.rbegin()) - std::stoll(*Numbers.begin()) + 1, Submissions);
}

TEST_F(TwoDaemonsTest, ADaemonKilledMidWayLosesNoAnsweredSubmission) {
  TDaemon Survivor(Db.ConnectionString());
  // The daemon is held by pointer so it can be killed mid-test; its destructor then does nothing,
  // because Stop cleared its pid.
  auto Victim = std::make_unique<TDaemon>(Db.ConnectionString());
  std::mutex Mutex;
  std::vector<std::string> Answered;
  std::atomic<bool> Stop{false};
  std::vector<std::thread> Threads;
  for (int C = 0; C < 4; ++C) {
    Threads.emplace_back([&] {
      try {
        auto Connection = Connect(Victim->Port());
        const Variant Server = Connection->AppServer();
        // Threads stop on the flag or when the killed daemon breaks the connection. Either way,
        // Answered keeps only numbers that were returned.
        while (!Stop) {
          const std::string Number = VarToStr(VarCall(Server, "Request", {JobRecord()}));
          std::lock_guard<std::mutex> Guard(Mutex);
          if (Number.size() == 14) Answered.push_back(Number);
        }
      } catch (const std::exception&) {
        // The daemon is gone; what it answered before must be stored.
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  // A killed process reports 128 plus the signal number.
  EXPECT_EQ(Victim->Stop(SIGKILL), 128 + SIGKILL);
  Stop = true;
  for (std::thread& T : Threads) T.join();
  ASSERT_FALSE(Answered.empty());
  const auto Stored = Db.Column("SELECT JQ001 FROM ADMJQ");
  const std::set<std::string> StoredSet(Stored.begin(), Stored.end());
  for (const std::string& Number : Answered) EXPECT_TRUE(StoredSet.count(Number)) << Number << " was lost";
  // The other daemon goes on numbering after them.
  auto Connection = Connect(Survivor.Port());
  const std::string Next = VarToStr(VarCall(Connection->AppServer(), "Request", {JobRecord()}));
  EXPECT_EQ(StoredSet.count(Next), 0u);
  // The comparison is between strings; with numbers of equal length, that ordering matches numeric
  // order.
  EXPECT_GT(Next, *StoredSet.rbegin());
}

}  // namespace
