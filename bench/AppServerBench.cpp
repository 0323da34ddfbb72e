// Job submissions through the application server, next to the plain loop of
// the same statements through the engine's C API in the same run.
//
//   server: a Request over a socket connection (with the server key's
//           handshake done once per client) to the server object of this
//           process, which checks the record and stores it in one
//           transaction with its job number.
//   plain:  per submission, one transaction: the day's counter row
//           incremented, the job row inserted with the same encoded record.
//
// Both sides use the engine's default durability (SQLite: rollback journal,
// synchronous FULL; PostgreSQL: the bench cluster, which the test helper
// starts with fsync off, for both sides alike). Figures: round-trip p50 and
// p99 with one client, submissions per second with 16 clients, and the
// ratios server / plain, printed after the run.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/Automation.h"
#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"
#include "platform/data/ADODB.h"
#include "platform/net/SocketConnection.h"
#include "platform/net/SocketDispatcher.h"
#include "platform/os/SystemInfo.h"
#include "suite/appserver/AppServer.h"
#include "suite/appserver/JobRecord.h"
#include "suite/db/SuiteSchema.h"
#include "tests/data/PostgresServer.h"
#include "tests/platform/TestSupport.h"
#include "tests/suite/appserver/JobRecords.h"

namespace {

// Must match on both ends: SetUpRig gives it to the dispatcher, and each TServerClient hands it
// over in its handshake.
constexpr const char* Key = "bench-key";
// Latency runs are fixed at 400 submissions, so p99 comes from index 395 of the sorted times.
constexpr int OneClientRuns = 400;
constexpr int ManyClients = 16;
// Each of the 16 threads submits 100 times, so one 16-client run makes 1600 submissions.
constexpr int RunsPerClient = 100;

using TClock = std::chrono::steady_clock;

// --- databases ---------------------------------------------------------------------

const char* const Seed =
    "INSERT INTO ORVMA (MA001, MA002) VALUES ('DS', 'Demo');"
    "INSERT INTO ADMMB (MB001, MB002, MB004) VALUES ('QVXB27', 'Sales-return transfer', 'B')";

// One temporary folder for the whole process, made on the first call; every SQLite file of both
// sides goes into it.
testsupport::TTempFolder& Scratch() {
  static testsupport::TTempFolder Folder;
  return Folder;
}

// A fresh suite database; empty when the engine cannot run here.
std::string FreshDatabase(bool Postgres, const std::string& Name) {
  std::string ConnectionString;
  if (!Postgres) {
    ConnectionString = "Provider=SQLite;Data Source=" + Scratch() / (Name + ".db");
  } else {
    TPostgresServer& Server = TPostgresServer::Shared();
    // An empty result tells SetUpRig to leave this engine out.
    if (!Server.Running()) return "";
    TADOConnection Admin(nullptr);
    Admin.SetLoginPrompt(false);
    Admin.SetConnectionString(Server.ConnectionString());
    // The database is created through an admin connection to the cluster's default database. The
    // new database's connection string is the cluster's string with the database name swapped.
    Admin.Execute("CREATE DATABASE " + Name);
    ConnectionString = StringReplaceAll(Server.ConnectionString(), "Database=postgres", "Database=" + Name);
  }
  TADOConnection Db(nullptr);
  Db.SetLoginPrompt(false);
  Db.SetConnectionString(ConnectionString);
  Db.SetConnected(true);
  // The schema comes first, then the seed rows with the 'DS' and 'QVXB27' keys that both sides'
  // job rows name.
  CreateOrUpgradeSuiteSchema(Db);
  Db.Execute(Seed);
  return ConnectionString;
}

// --- the two ways to submit ----------------------------------------------------------

class TSubmitter {
 public:
  // Each Submit call makes one job submission and reports failure by throwing. Each benchmark
  // thread gets its own instance.
  virtual ~TSubmitter() = default;
  virtual void Submit() = 0;
};

class TServerClient : public TSubmitter {
 public:
  // The constructor connects and does the key handshake once, so Submit times only the request
  // round trip. Server_ is the server object reached over this connection.
  explicit TServerClient(int Port) {
    Connection_.SetAddress("127.0.0.1");
    Connection_.SetPort(Port);
    Connection_.SetServerName(AppServerClassName);
    Connection_.SetServerKey(Key);
    Connection_.Open();
    Server_ = Connection_.AppServer();
  }
  void Submit() override {
    // A reply of any length other than 14 counts as a refusal, and the server's ErrorDescript
    // becomes the message. 14 is also the length of the eight-digit day plus the six-digit count
    // that the plain loops build.
    if (VarToStr(VarCall(Server_, "Request", {Record_})).size() != 14) {
      throw Exception("the server refused: " + VarToStr(VarCall(Server_, "ErrorDescript")));
    }
  }

 private:
  TSocketConnection Connection_{nullptr};
  Variant Server_;
  // The same record is sent every time. EncodedRecord encodes this same record, so both sides
  // store equal content.
  Variant Record_ = appservertest::JobRecord();
};

// 17 characters, from year to second plus milliseconds; the job rows store it as their time stamp.
std::string Stamp() { return FormatDateTime("yyyymmddhhnnsszzz", Now()); }

// Encoded once, on the first call, and kept for the process. That lifetime is why TSqliteLoop can
// bind it with SQLITE_STATIC.
const std::string& EncodedRecord() {
  static const std::string Text = EncodeJobRecord(appservertest::JobRecord());
  return Text;
}

// An upsert: the day's first submission inserts 1 and each later one adds 1. RETURNING yields the
// new count in the same statement on both engines. The %s is the day placeholder.
const char* const CounterSql =
    "INSERT INTO ADMJN (JN001, JN002) VALUES (%s, 1) ON CONFLICT (JN001) DO UPDATE SET JN002 = ADMJN.JN002 + 1 "
    "RETURNING JN002";
// There are five %s slots: the job number for JQ001, the time stamp for JQ009, the encoded record
// for JQ011, and the stamp again for JQ014 and JQ017. All other columns get fixed values.
const char* const JobSql =
    "INSERT INTO ADMJQ (JQ001, JQ002, JQ003, JQ004, JQ005, JQ006, JQ007, JQ008, JQ009, JQ010, JQ011, JQ012, JQ013, "
    "JQ014, JQ015, JQ016, JQ017) VALUES (%s, 'QVXB27', 'C01', 'DS', 'DEMO', 'QVXB27S.Class1', 'B', 0, %s, '', %s, "
    "'Q', '', %s, 'N', '', %s)";

// Fills Format's %s slots with the engine's placeholder spelling. Arguments beyond the slots are
// ignored, and text past 1023 characters would be cut off.
std::string Placeholders(const char* Format, const char* P1, const char* P2 = "", const char* P3 = "",
                         const char* P4 = "", const char* P5 = "") {
  char Buffer[1024];
  std::snprintf(Buffer, sizeof Buffer, Format, P1, P2, P3, P4, P5);
  return Buffer;
}

class TSqliteLoop : public TSubmitter {
 public:
  explicit TSqliteLoop(const std::string& File) {
    sqlite3_open(File.c_str(), &Db_);
    // A connection that meets a lock waits up to 5 seconds before SQLITE_BUSY comes back and
    // Submit's retry takes over.
    sqlite3_busy_timeout(Db_, 5000);
    // The server keeps its database in write-ahead logging; so does the loop.
    sqlite3_exec(Db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    // Prepared once per connection and reused after each reset; ?1 is the day.
    sqlite3_prepare_v2(Db_, Placeholders(CounterSql, "?1").c_str(), -1, &Counter_, nullptr);
    // Numbered parameters let one binding fill several columns: ?1 is the number, ?2 the stamp
    // (three columns), ?3 the record.
    sqlite3_prepare_v2(Db_, Placeholders(JobSql, "?1", "?2", "?3", "?2", "?2").c_str(), -1, &Job_, nullptr);
  }
  ~TSqliteLoop() override {
    sqlite3_finalize(Counter_);
    sqlite3_finalize(Job_);
    sqlite3_close(Db_);
  }
  // A transaction that meets another one's lock is tried again, as the
  // server does.
  void Submit() override {
    for (int Attempt = 1;; ++Attempt) {
      try {
        SubmitOnce();
        return;
      } catch (const Exception&) {
        // Only busy errors are retried. Masking the extended code with 0xFF leaves the primary
        // code, so every SQLITE_BUSY variant matches. After 50 attempts, or on any other error,
        // the exception reaches the benchmark, which skips with its text.
        if (Attempt == 50 || (LastCode_ & 0xFF) != SQLITE_BUSY) throw;
      }
    }
  }

 private:
  void SubmitOnce() {
    const std::string Day = FormatDateTime("yyyymmdd", Now());
    const std::string Time = Stamp();
    Exec("BEGIN");
    // SQLITE_TRANSIENT makes SQLite copy the text, so the binding does not depend on the local
    // strings.
    sqlite3_bind_text(Counter_, 1, Day.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(Counter_) != SQLITE_ROW) Fail();
    // Pads the count to six digits: a count of 42 gives 1000042, which is cut to 000042. The job
    // number is the eight-digit day followed by that, 14 characters in all.
    const std::string Number = Day + std::to_string(1000000 + sqlite3_column_int64(Counter_, 0)).substr(1);
    // Reset only after the count is read, because the column value is valid only until then; the
    // reset also lets the statement run on the next call.
    sqlite3_reset(Counter_);
    sqlite3_bind_text(Job_, 1, Number.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(Job_, 2, Time.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(Job_, 3, EncodedRecord().c_str(), -1, SQLITE_STATIC);
    if (sqlite3_step(Job_) != SQLITE_DONE) Fail();
    sqlite3_reset(Job_);
    // The counter row and the job row commit together; a failure at any earlier step rolls both
    // back in Fail.
    Exec("COMMIT");
  }

  void Exec(const char* Sql) {
    if (sqlite3_exec(Db_, Sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail();
  }
  // The message and code are read before the resets and ROLLBACK, which could replace them. The
  // resets end both statements' runs, so ROLLBACK is not held up and the next attempt can step
  // them again.
  [[noreturn]] void Fail() {
    const std::string Message = sqlite3_errmsg(Db_);
    LastCode_ = sqlite3_extended_errcode(Db_);
    sqlite3_reset(Counter_);
    sqlite3_reset(Job_);
    sqlite3_exec(Db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw Exception("SQLite: " + Message);
  }
  sqlite3* Db_ = nullptr;
  // Set only in Fail; Submit's retry test reads it.
  int LastCode_ = SQLITE_OK;
  sqlite3_stmt* Counter_ = nullptr;
  sqlite3_stmt* Job_ = nullptr;
};

class TPostgresLoop : public TSubmitter {
 public:
  explicit TPostgresLoop(const std::string& Database) {
    const std::string Port = std::to_string(PostgresPort());
    // Connects straight to the plain database, with port and user taken from the bench cluster's
    // ADO string; no password is passed.
    Conn_ = PQconnectdb(("host=127.0.0.1 port=" + Port + " dbname=" + Database + " user=" + User()).c_str());
    if (PQstatus(Conn_) != CONNECTION_OK) throw Exception(std::string("PostgreSQL: ") + PQerrorMessage(Conn_));
  }
  ~TPostgresLoop() override { PQfinish(Conn_); }
  void Submit() override {
    const std::string Day = FormatDateTime("yyyymmdd", Now());
    const std::string Time = Stamp();
    // The same steps as SubmitOnce but with no retry: any failure rolls back in Exec and ends the
    // run.
    Exec("BEGIN", {});
    PGresult* R = Exec(Placeholders(CounterSql, "$1").c_str(), {Day.c_str()}, PGRES_TUPLES_OK);
    // The same six-digit padding as the SQLite loop, applied to the count returned as text.
    const std::string Number = Day + std::to_string(1000000 + std::stoll(PQgetvalue(R, 0, 0))).substr(1);
    PQclear(R);
    Exec(Placeholders(JobSql, "$1", "$2", "$3", "$2", "$2").c_str(), {Number.c_str(), Time.c_str(), EncodedRecord().c_str()});
    Exec("COMMIT", {});
  }
  // From the connection string of the bench cluster.
  static int PostgresPort() {
    const std::string S = TPostgresServer::Shared().ConnectionString();
    // stoi reads the digits after "Port=" and stops at the first non-digit.
    return std::stoi(S.substr(S.find("Port=") + 5));
  }
  static std::string User() {
    const std::string S = TPostgresServer::Shared().ConnectionString();
    // Takes everything after "User ID=" up to the end of the string.
    return S.substr(S.find("User ID=") + 8);
  }

 private:
  // Runs Sql with text parameters and rolls back and throws on an unexpected status. Only a row
  // result is returned, and the caller must PQclear it; command results are cleared here.
  PGresult* Exec(const char* Sql, std::vector<const char*> Params, ExecStatusType Expected = PGRES_COMMAND_OK) {
    PGresult* R = PQexecParams(Conn_, Sql, static_cast<int>(Params.size()), nullptr, Params.data(), nullptr, nullptr, 0);
    if (PQresultStatus(R) != Expected) {
      const std::string Message = PQresultErrorMessage(R);
      PQclear(R);
      PQclear(PQexec(Conn_, "ROLLBACK"));
      throw Exception("PostgreSQL: " + Message);
    }
    if (Expected == PGRES_TUPLES_OK) return R;
    PQclear(R);
    return nullptr;
  }
  PGconn* Conn_ = nullptr;
};

// --- the engines under test ------------------------------------------------------------

struct TEngineRig {
  std::string Name;
  // The dispatcher that accepts TServerClient connections; main closes it after the runs.
  std::unique_ptr<TSocketDispatcher> Server;
  std::string PlainTarget;  // SQLite file or PostgreSQL database name
  bool Postgres = false;
};

// Keyed by tag, "sqlite" or "pg". An engine missing from this map makes its benchmarks skip with
// "engine not available".
std::map<std::string, TEngineRig>& Rigs() {
  static std::map<std::string, TEngineRig> R;
  return R;
}

void SetUpRig(bool Postgres) {
  const std::string Tag = Postgres ? "pg" : "sqlite";
  // The process id in the names keeps runs that share one cluster or scratch folder apart.
  const std::string Suffix = std::to_string(GetCurrentProcessId());
  // The server and plain sides get separate databases, so their counters and job rows never mix.
  const std::string ServerDb = FreshDatabase(Postgres, "bench_server_" + Suffix);
  const std::string PlainDb = FreshDatabase(Postgres, "bench_plain_" + Suffix);
  // If either database could not be made, no rig is stored.
  if (ServerDb.empty() || PlainDb.empty()) return;
  TEngineRig Rig;
  Rig.Name = Postgres ? "PostgreSQL" : "SQLite";
  Rig.Postgres = Postgres;
  // Must name what FreshDatabase made: the PostgreSQL loop connects by database name, the SQLite
  // loop opens the file.
  Rig.PlainTarget = Postgres ? "bench_plain_" + Suffix : Scratch() / ("bench_plain_" + Suffix + ".db");
  TAppServerConfig Config;
  Config.ConnectionString = ServerDb;
  Rig.Server = std::make_unique<TSocketDispatcher>();
  Rig.Server->SetServerKey(Key);
  // The factory captures Config by value, so each server object it makes uses the server
  // database's connection string.
  Rig.Server->RegisterServer(AppServerClassName, [Config] { return CreateAutoObject<TAppServer>(Config); });
  // Port 0 lets the system choose a free port; NewSubmitter reads it back through Port().
  Rig.Server->Open("127.0.0.1", 0);
  Rigs()[Tag] = std::move(Rig);
}

// Called inside each benchmark thread, so every thread submits over its own connection.
std::unique_ptr<TSubmitter> NewSubmitter(const TEngineRig& Rig, bool Plain) {
  if (!Plain) return std::make_unique<TServerClient>(Rig.Server->Port());
  if (Rig.Postgres) return std::make_unique<TPostgresLoop>(Rig.PlainTarget);
  return std::make_unique<TSqliteLoop>(Rig.PlainTarget);
}

// Figures kept for the summary: "<tag>/<side> p50|p99|rate".
std::map<std::string, double> Figures;

// Prints as usual and keeps the figures of every run.
class TSummaryReporter : public benchmark::ConsoleReporter {
 public:
  // Error runs are passed over, so a skipped benchmark leaves no figure and PrintSummary reads 0
  // for it.
  void ReportRuns(const std::vector<Run>& Runs) override {
    for (const Run& R : Runs) {
      if (R.error_occurred) continue;
      const std::string Name = R.run_name.function_name;  // Submit/<tag>/<side>/<clients>
      // Drops "Submit/" and the client count: "Submit/sqlite/server/1client" gives
      // "sqlite/server".
      const std::string Key = Name.substr(7, Name.rfind('/') - 7);
      const auto Counter = [&](const char* C) {
        const auto It = R.counters.find(C);
        return It == R.counters.end() ? 0.0 : static_cast<double>(It->second);
      };
      // "/16clients" does not contain "/1client", so only one-client runs record latencies.
      if (Name.find("/1client") != std::string::npos) {
        Figures[Key + " p50"] = Counter("p50_us");
        Figures[Key + " p99"] = Counter("p99_us");
      } else {
        Figures[Key + " rate"] = Counter("items_per_second");
      }
    }
    // Console output then follows as usual.
    ConsoleReporter::ReportRuns(Runs);
  }
};

// Takes the sorted entry at index P × (size − 1), rounded down: of 400 times, P 0.5 picks index
// 199 and P 0.99 picks index 395. Values is a copy, so sorting leaves the caller's vector as it
// was.
double Percentile(std::vector<double> Values, double P) {
  std::sort(Values.begin(), Values.end());
  return Values[static_cast<size_t>(P * static_cast<double>(Values.size() - 1))];
}

void OneClient(benchmark::State& State, const std::string& Tag, bool Plain) {
  const auto It = Rigs().find(Tag);
  if (It == Rigs().end()) {
    State.SkipWithError("engine not available");
    for (auto _ : State) {
    }
    return;
  }
  std::vector<double> Micros;
  try {
    // The submitter is made before the loop, so connecting and the handshake stay out of the
    // timings.
    auto Submitter = NewSubmitter(It->second, Plain);
    for (auto _ : State) {
      // Each submission is timed on its own for the percentiles, alongside the library's own
      // timing.
      const auto Start = TClock::now();
      Submitter->Submit();
      Micros.push_back(std::chrono::duration<double, std::micro>(TClock::now() - Start).count());
    }
  } catch (const std::exception& E) {
    State.SkipWithError(E.what());
    // Returning here leaves the percentile counters unset, so Percentile never sees a partial or
    // empty list.
    return;
  }
  State.counters["p50_us"] = Percentile(Micros, 0.50);
  State.counters["p99_us"] = Percentile(Micros, 0.99);
}

void ManyClientsRun(benchmark::State& State, const std::string& Tag, bool Plain) {
  const auto It = Rigs().find(Tag);
  if (It == Rigs().end()) {
    State.SkipWithError("engine not available");
    for (auto _ : State) {
    }
    return;
  }
  try {
    // Each of the 16 threads runs this with its own submitter and its own 100 iterations.
    auto Submitter = NewSubmitter(It->second, Plain);
    for (auto _ : State) Submitter->Submit();
  } catch (const std::exception& E) {
    State.SkipWithError(E.what());
    return;
  }
  // Counted per thread; with real time set, the library turns all threads' items into
  // items_per_second over wall time.
  State.SetItemsProcessed(State.iterations());
}

void Register() {
  // Eight benchmarks in all: both engines, both sides, one client and 16 clients.
  for (const char* Tag : {"sqlite", "pg"}) {
    for (const bool Plain : {false, true}) {
      const std::string Side = Plain ? "plain" : "server";
      // TSummaryReporter parses this name shape, "Submit/<tag>/<side>/<clients>".
      benchmark::RegisterBenchmark(("Submit/" + std::string(Tag) + "/" + Side + "/1client").c_str(),
                                   [Tag, Plain](benchmark::State& S) { OneClient(S, Tag, Plain); })
          ->Iterations(OneClientRuns)
          ->Unit(benchmark::kMicrosecond)
          ->UseRealTime();
      benchmark::RegisterBenchmark(("Submit/" + std::string(Tag) + "/" + Side + "/16clients").c_str(),
                                   [Tag, Plain](benchmark::State& S) { ManyClientsRun(S, Tag, Plain); })
          ->Threads(ManyClients)
          ->Iterations(RunsPerClient)
          ->Unit(benchmark::kMicrosecond)
          ->UseRealTime();
    }
  }
}

void PrintSummary() {
  std::printf("\nJob submission: server (socket, checks, one transaction) vs plain C API loop\n");
  std::printf("%-11s %12s %12s %8s   %12s %12s %8s   %14s %14s %7s\n", "engine", "p50 server", "p50 plain", "ratio",
              "p99 server", "p99 plain", "ratio", "16 cl. server/s", "16 cl. plain/s", "ratio");
  for (const auto& [Tag, Engine] : {std::pair{"sqlite", "SQLite"}, std::pair{"pg", "PostgreSQL"}}) {
    const std::string E = Tag;
    // F splits a key such as "server p50" at the space and looks up "<tag>/server p50".
    auto F = [&](const std::string& Key) {
      const std::string Side = Key.substr(0, Key.find(' '));
      const auto It = Figures.find(E + "/" + Side + Key.substr(Key.find(' ')));
      return It == Figures.end() ? 0.0 : It->second;
    };
    // An engine with no server p50 figure gets a single line saying it is not available.
    if (F("server p50") == 0) {
      std::printf("%-11s not available here\n", Engine);
      continue;
    }
    // Each ratio is server over plain: for latencies, above 1 means the server is slower; for
    // rates, above 1 means the server is faster.
    std::printf("%-11s %10.0fus %10.0fus %8.2f   %10.0fus %10.0fus %8.2f   %14.0f %14.0f %7.2f\n", Engine,
                F("server p50"), F("plain p50"), F("server p50") / F("plain p50"), F("server p99"), F("plain p99"),
                F("server p99") / F("plain p99"), F("server rate"), F("plain rate"),
                F("server rate") / F("plain rate"));
  }
}

}  // namespace

int main(int Argc, char** Argv) {
  benchmark::Initialize(&Argc, Argv);
  // Both rigs must exist before Register and the runs, because each benchmark looks its rig up
  // when it starts.
  SetUpRig(false);
  SetUpRig(true);
  Register();
  TSummaryReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  // Runs after all benchmarks and prints from the figures the reporter kept.
  PrintSummary();
  // Only rigs that were set up are in the map, so each has a server to close.
  for (auto& [Tag, Rig] : Rigs()) Rig.Server->Close();
  benchmark::Shutdown();
  return 0;
}
