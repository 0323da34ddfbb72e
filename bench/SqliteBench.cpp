// The data layer on SQLite beside sqlite3 used directly, in the same
// database file: inserts in one transaction, and a select walked by field.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "platform/data/ADODB.h"
#include "platform/data/Fields.h"
#include "tests/platform/TestSupport.h"

namespace {

constexpr int Rows = 10000;

void Exec(sqlite3* Db, const char* Sql) {
  // Turns any failed statement into an exception that carries SQLite's message.
  if (sqlite3_exec(Db, Sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(Db));
}

// One database file with the table T, emptied or filled as a benchmark needs.
class TBenchDatabase {
 public:
  // Opens or creates bench.db at File() and creates the table T; throws if the file cannot be
  // opened.
  TBenchDatabase() {
    if (sqlite3_open(File().c_str(), &Db_) != SQLITE_OK) throw std::runtime_error("cannot open the database");
    Exec(Db_, "CREATE TABLE T (ID INTEGER, NAME VARCHAR(40), AMOUNT DOUBLE)");
  }
  // The destructor body closes the handle before the member Folder_ is destroyed, because members
  // are destroyed after the body runs.
  ~TBenchDatabase() { sqlite3_close(Db_); }
  std::string File() const { return Folder_ / "bench.db"; }
  sqlite3* Db() const { return Db_; }
  void Empty() { Exec(Db_, "DELETE FROM T"); }
  void Fill() {
    Empty();
    Exec(Db_, "BEGIN");
    sqlite3_stmt* Stmt = nullptr;
    sqlite3_prepare_v2(Db_, "INSERT INTO T VALUES (?1, ?2, ?3)", -1, &Stmt, nullptr);
    for (int I = 0; I < Rows; ++I) {
      const std::string Name = "name " + std::to_string(I);
      sqlite3_bind_int(Stmt, 1, I);
      // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because Name is destroyed at
      // the end of each pass.
      sqlite3_bind_text(Stmt, 2, Name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(Stmt, 3, I * 1.5);
      sqlite3_step(Stmt);
      sqlite3_reset(Stmt);
    }
    sqlite3_finalize(Stmt);
    Exec(Db_, "COMMIT");
  }

 private:
  testsupport::TTempFolder Folder_;
  sqlite3* Db_ = nullptr;
};

// Times Rows inserts through the query layer. The statement text is set once, outside the loop,
// and the parameters are set by name for every row; emptying T is paused so only the inserts are
// measured.
void InsertsThroughQuery(benchmark::State& State) {
  TBenchDatabase Database;
  TADOConnection Connection(nullptr);
  Connection.SetConnectionString("Provider=SQLite;Data Source=" + Database.File());
  Connection.Open();
  TADOQuery Query(nullptr);
  Query.SetConnection(&Connection);
  Query.SQL()->SetText("INSERT INTO T (ID, NAME, AMOUNT) VALUES (:ID, :NAME, :AMOUNT)");
  for (auto _ : State) {
    State.PauseTiming();
    Database.Empty();
    State.ResumeTiming();
    // All Rows inserts share one transaction, as BEGIN and COMMIT do in InsertsPreparedOnce.
    Connection.BeginTrans();
    for (int I = 0; I < Rows; ++I) {
      Query.ParamByName("ID").SetAsInteger(I);
      Query.ParamByName("NAME").SetAsString("name " + std::to_string(I));
      Query.ParamByName("AMOUNT").SetAsFloat(I * 1.5);
      Query.ExecSQL();
    }
    Connection.CommitTrans();
  }
}
BENCHMARK(InsertsThroughQuery)->Unit(benchmark::kMillisecond);

// The direct counterpart of the query-layer inserts: a second handle to the same file, with one
// prepare per timed batch rather than per row.
void InsertsPreparedOnce(benchmark::State& State) {
  TBenchDatabase Database;
  sqlite3* Db = nullptr;
  sqlite3_open(Database.File().c_str(), &Db);
  for (auto _ : State) {
    State.PauseTiming();
    Database.Empty();
    State.ResumeTiming();
    Exec(Db, "BEGIN");
    sqlite3_stmt* Stmt = nullptr;
    sqlite3_prepare_v2(Db, "INSERT INTO T (ID, NAME, AMOUNT) VALUES (?1, ?2, ?3)", -1, &Stmt, nullptr);
    for (int I = 0; I < Rows; ++I) {
      const std::string Name = "name " + std::to_string(I);
      sqlite3_bind_int(Stmt, 1, I);
      sqlite3_bind_text(Stmt, 2, Name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(Stmt, 3, I * 1.5);
      // A failed step marks the run with an error; the loop continues.
      if (sqlite3_step(Stmt) != SQLITE_DONE) State.SkipWithError(sqlite3_errmsg(Db));
      sqlite3_reset(Stmt);
    }
    sqlite3_finalize(Stmt);
    Exec(Db, "COMMIT");
  }
  sqlite3_close(Db);
}
BENCHMARK(InsertsPreparedOnce)->Unit(benchmark::kMillisecond);

// Each iteration opens the query, walks every row looking up each field by name, and closes it.
// Summing into Sum and Length, which go to DoNotOptimize, keeps every value read.
void SelectWalkByFieldName(benchmark::State& State) {
  TBenchDatabase Database;
  Database.Fill();
  TADOConnection Connection(nullptr);
  Connection.SetConnectionString("Provider=SQLite;Data Source=" + Database.File());
  TADOQuery Query(nullptr);
  Query.SetConnection(&Connection);
  Query.SQL()->SetText("SELECT ID, NAME, AMOUNT FROM T");
  for (auto _ : State) {
    Query.Open();
    double Sum = 0;
    size_t Length = 0;
    for (Query.First(); !Query.Eof(); Query.Next()) {
      Sum += Query.FieldByName("ID")->AsInteger() + Query.FieldByName("AMOUNT")->AsFloat();
      Length += Query.FieldByName("NAME")->AsString().size();
    }
    Query.Close();
    benchmark::DoNotOptimize(Sum);
    benchmark::DoNotOptimize(Length);
  }
}
BENCHMARK(SelectWalkByFieldName)->Unit(benchmark::kMillisecond);

void SelectStepAndCopy(benchmark::State& State) {
  TBenchDatabase Database;
  Database.Fill();
  struct TRow {
    int Id;
    std::string Name;
    double Amount;
  };
  sqlite3* Db = nullptr;
  sqlite3_open(Database.File().c_str(), &Db);
  for (auto _ : State) {
    std::vector<TRow> Copy;
    sqlite3_stmt* Stmt = nullptr;
    sqlite3_prepare_v2(Db, "SELECT ID, NAME, AMOUNT FROM T", -1, &Stmt, nullptr);
    // The pointer from sqlite3_column_text is valid only until the next step, so the text is
    // copied into the row's std::string.
    while (sqlite3_step(Stmt) == SQLITE_ROW)
      Copy.push_back({sqlite3_column_int(Stmt, 0), reinterpret_cast<const char*>(sqlite3_column_text(Stmt, 1)),
                      sqlite3_column_double(Stmt, 2)});
    sqlite3_finalize(Stmt);
    double Sum = 0;
    size_t Length = 0;
    for (const TRow& Row : Copy) {
      Sum += Row.Id + Row.Amount;
      Length += Row.Name.size();
    }
    benchmark::DoNotOptimize(Sum);
    benchmark::DoNotOptimize(Length);
  }
  sqlite3_close(Db);
}
BENCHMARK(SelectStepAndCopy)->Unit(benchmark::kMillisecond);

}  // namespace
