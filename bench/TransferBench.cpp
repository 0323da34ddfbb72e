// Sales returns transferred through the three-company demo flow on SQLite,
// next to a plain loop of the same statements through the sqlite3 C API in
// the same run.
//
//   job:   TransferSalesReturn per document: the checks, the flow, the
//          counters, two purchase returns and two sales returns with two
//          lines each, four log rows and the source marked, in one
//          transaction over the suite database and three company databases.
//   plain: per document, one transaction over the same attached files with
//          prepared statements: the source's lines read, four counters
//          advanced, the same four headers, eight lines and four log rows
//          inserted, the source marked.
//
// Both use SQLite's default durability (rollback journal, synchronous FULL).
// Printed after the run: documents per second of each and the ratio.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>

#include "platform/core/SysUtils.h"
#include "platform/data/ADODB.h"
#include "platform/data/DbEngine.h"
#include "suite/db/SuiteDatabase.h"
#include "suite/demo/TransferDemoData.h"
#include "suite/jobserver/SalesReturnTransfer.h"
#include "tests/platform/TestSupport.h"

namespace {

// The number of document copies made by Installation, and also the fixed iteration count of both
// benchmarks, so each iteration transfers a different copy.
const int Documents = 200;
// Documents per second of each benchmark, keyed "job" and "plain". Record fills it and main reads
// it after all runs.
std::map<std::string, double> Rates;

std::string DocumentNumber(int I) { return "3" + std::string(7 - std::to_string(I).size(), '0') + std::to_string(I); }

// A demo installation with Documents copies of the first demo document.
std::unique_ptr<TADOConnection> Installation(const testsupport::TTempFolder& Folder) {
  auto Db = OpenSuiteDatabase("Provider=SQLite;Data Source=" + Folder / "suite.db", TOpenMode::Create);
  AddCompanyDatabase(*Db, "DEMO", "Demo", "DEMO");
  FillTransferDemoData(*Db, "DEMO", "DEMO");
  // All copies are inserted in one transaction.
  Db->BeginTrans();
  for (int I = 0; I < Documents; ++I) {
    const TSqlParams Key = {{"N", DocumentNumber(I)}};
    RunSql(*Db,
           "INSERT INTO DEMO..COPTI (TI001, TI002, TI003, TI004, TI005, TI006, TI007, TI008, TI009, TI010, TI011, "
           "TI012, TI013, TI014, TI015, TI016, TI017, TI018, TI019, TI020, TI021, CREATOR, CREATE_DATE, FLAG) SELECT "
           "TI001, :N, TI003, TI004, TI005, TI006, TI007, TI008, TI009, TI010, TI011, TI012, TI013, TI014, TI015, TI016, "
           "TI017, TI018, TI019, TI020, TI021, CREATOR, CREATE_DATE, FLAG FROM DEMO..COPTI WHERE TI002 = '20249011'",
           Key);
    RunSql(*Db,
           "INSERT INTO DEMO..COPTJ SELECT TJ001, :N, TJ003, TJ004, TJ005, TJ006, TJ007, TJ008, TJ009, TJ010, TJ011, "
           "TJ012, TJ013, TJ014, TJ015 FROM DEMO..COPTJ WHERE TJ002 = '20249011'",
           Key);
  }
  Db->CommitTrans();
  return Db;
}

// The rate is iterations divided by the wall seconds from before the first iteration to after the
// last: 200 documents in 4 s gives 50. SetItemsProcessed also makes the library print its own
// items per second.
void Record(benchmark::State& State, const std::string& Name, std::chrono::steady_clock::duration Spent) {
  State.SetItemsProcessed(State.iterations());
  Rates[Name] = static_cast<double>(State.iterations()) / std::chrono::duration<double>(Spent).count();
}

void Job(benchmark::State& State) {
  testsupport::TTempFolder Folder;
  auto Db = Installation(Folder);
  int I = 0;
  // Start is taken after Installation, so building the databases is not counted.
  const auto Start = std::chrono::steady_clock::now();
  for (auto _ : State) {
    TransferSalesReturn(*Db, {"JOB" + IntToStr(I), "DEMO", "DS", "DEMO", "2401", DocumentNumber(I), "20261213",
                              "20261213080000000"});
    ++I;
  }
  Record(State, "job", std::chrono::steady_clock::now() - Start);
}

// The plain loop's statements, prepared once.
class TPlainTransfer {
 public:
  // Opens suite.db and attaches the three company files as DEMO, DIST and HQ, so one transaction
  // can write all four files. Folder must end with a path separator, because the file names are
  // appended directly. Every statement is prepared once here.
  explicit TPlainTransfer(const std::string& Folder) {
    if (sqlite3_open((Folder + "suite.db").c_str(), &Db_) != SQLITE_OK) Fail();
    for (const char* Code : {"demo", "dist", "hq"})
      Exec("ATTACH DATABASE '" + Folder + Code + ".db' AS " + UpperCase(Code));
    Lines_ = Prepare("SELECT TJ003, TJ004, TJ005, TJ007, TJ009 FROM DEMO.COPTJ WHERE TJ001 = '2401' AND TJ002 = ?1 "
                     "ORDER BY TJ003");
    // Advances a counter stored as text by one and returns the new value, so reading and advancing
    // it take a single step.
    Counter_ = Prepare("UPDATE ADMCN SET CN004 = CAST(CAST(CN004 AS INTEGER) + 1 AS VARCHAR(500)) WHERE CN001 = ?1 AND "
                       "CN002 = ?2 RETURNING CN004");
    // DEMO and DIST, the buyers in the two steps of Transfer, write purchase returns; DIST and HQ,
    // the sellers, write sales returns.
    for (const char* Code : {"DEMO", "DIST"})
      Purchase_[Code] = {Prepare(std::string("INSERT INTO ") + Code +
                                 ".PURTI (TI001, TI002, TI003, TI004, TI009, TI013, TI014, TI015, TI016) VALUES "
                                 "('3501', ?1, '20261213', ?2, ?3, 'DEMO', '2401', ?4, ?5)"),
                         Prepare(std::string("INSERT INTO ") + Code +
                                 ".PURTJ (TJ001, TJ002, TJ003, TJ004, TJ005, TJ007, TJ009, TJ010, TJ012) VALUES "
                                 "('3501', ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?2)")};
    for (const char* Code : {"DIST", "HQ"})
      Sales_[Code] = {Prepare(std::string("INSERT INTO ") + Code +
                              ".COPTI (TI001, TI002, TI003, TI004, TI009, TI013, TI016, TI018, TI019, TI020, TI021) "
                              "VALUES ('2401', ?1, '20261213', ?2, ?3, 'Y', ?5, 'DEMO', '2401', ?4, 'Y')"),
                      Prepare(std::string("INSERT INTO ") + Code +
                              ".COPTJ (TJ001, TJ002, TJ003, TJ004, TJ005, TJ007, TJ009, TJ010, TJ015) VALUES "
                              "('2401', ?1, ?2, ?3, ?4, ?5, ?6, ?7, 'Y')")};
    Log_ = Prepare("INSERT INTO ADMTL (TL001, TL002, TL004, TL005, TL006, TL008, TL009, TL010, TL011, TL012) VALUES "
                   "(?1, ?2, 'DEMO', '2401', ?3, ?4, ?5, ?6, ?7, ?8)");
    MarkHeader_ = Prepare("UPDATE DEMO.COPTI SET TI013 = 'Y', TI016 = ?2 WHERE TI001 = '2401' AND TI002 = ?1");
    MarkLines_ = Prepare("UPDATE DEMO.COPTJ SET TJ015 = 'Y' WHERE TJ001 = '2401' AND TJ002 = ?1");
    // Six counter rows, two names for each of three companies, start at '0'. OR IGNORE skips any
    // insert that conflicts with a row already there.
    for (const char* Name : {"PURTI3501", "COPTI2401"})
      for (const char* Company : {"DEMO", "DIST", "HQ"})
        Exec(std::string("INSERT OR IGNORE INTO ADMCN (CN001, CN002, CN003, CN004, CN005) VALUES ('") + Name + "', '" +
             Company + "', 'N', '0', 11)");
  }
  // Prepare recorded every statement in Statements_, so all of them are finalized before the
  // handle is closed.
  ~TPlainTransfer() {
    for (sqlite3_stmt* Stmt : Statements_) sqlite3_finalize(Stmt);
    sqlite3_close(Db_);
  }

  void Transfer(const std::string& Number, const std::string& Job) {
    // BEGIN IMMEDIATE takes the write lock at the start rather than at the first write.
    Exec("BEGIN IMMEDIATE");
    struct TLine {
      std::string Line, Item, Name;
      double Quantity, Price;
    };
    std::vector<TLine> Lines;
    Bind(Lines_, {Number});
    while (sqlite3_step(Lines_) == SQLITE_ROW)
      Lines.push_back({Column(Lines_, 0), Column(Lines_, 1), Column(Lines_, 2), sqlite3_column_double(Lines_, 3),
                       sqlite3_column_double(Lines_, 4)});
    // The reset lets Lines_ be bound again for the next document.
    sqlite3_reset(Lines_);
    // Numbers the log rows across the four documents of one transfer, from 1 to 4.
    int Sequence = 0;
    const std::pair<const char*, const char*> Steps[] = {{"DEMO", "DIST"}, {"DIST", "HQ"}};
    for (const auto& [Buyer, Seller] : Steps) {
      // Each step lowers every price by 10 percent before writing both documents: a source price
      // of 100 is written as 90 in the first step and 81 in the second.
      for (TLine& Line : Lines) Line.Price = Line.Price * 0.9;
      // In each step the buyer writes a purchase return naming the seller, and the seller writes a
      // sales return naming the buyer: DEMO with DIST first, then DIST with HQ.
      WriteDocument(Purchase_[Buyer], "PURTI3501", Buyer, Seller, Number, Job, Lines, Sequence);
      WriteDocument(Sales_[Seller], "COPTI2401", Seller, Buyer, Number, Job, Lines, Sequence);
    }
    Bind(MarkHeader_, {Number, Job});
    Step(MarkHeader_);
    Bind(MarkLines_, {Number});
    Step(MarkLines_);
    Exec("COMMIT");
  }

 private:
  struct TDocument {
    sqlite3_stmt* Header;
    sqlite3_stmt* Line;
  };

  // Advances the counter for Counter and Owner, pads the new number, inserts each line while
  // summing the amounts, then inserts the header with the total and one log row. The lines come
  // before the header because the header needs the sum.
  template <typename TLines>
  void WriteDocument(const TDocument& Doc, const char* Counter, const char* Owner, const char* Partner,
                     const std::string& Source, const std::string& Job, const TLines& Lines, int& Sequence) {
    Bind(Counter_, {Counter, Owner});
    if (sqlite3_step(Counter_) != SQLITE_ROW) Fail();
    std::string Number = Column(Counter_, 0);
    sqlite3_reset(Counter_);
    // Left-pads the counter value with zeros to 11 characters, so "7" becomes "00000000007".
    Number.insert(0, 11 - Number.size(), '0');
    double Amount = 0;
    for (const auto& Line : Lines) {
      const double LineAmount = Line.Quantity * Line.Price;
      Amount += LineAmount;
      // Bind fills parameters 1 to 4 with text and the typed binds below set 5 to 7; the purchase
      // line statement uses ?2 twice, so the line number goes to both TJ003 and TJ012.
      Bind(Doc.Line, {Number, Line.Line, Line.Item, Line.Name});
      sqlite3_bind_double(Doc.Line, 5, Line.Quantity);
      sqlite3_bind_double(Doc.Line, 6, Line.Price);
      sqlite3_bind_double(Doc.Line, 7, LineAmount);
      Step(Doc.Line);
    }
    Bind(Doc.Header, {Number, Partner});
    sqlite3_bind_double(Doc.Header, 3, Amount);
    sqlite3_bind_text(Doc.Header, 4, Source.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(Doc.Header, 5, Job.c_str(), -1, SQLITE_TRANSIENT);
    Step(Doc.Header);
    Bind(Log_, {Job});
    // Sequence is 1 and 2 for the first step's documents, and 3 and 4 for the second step's.
    sqlite3_bind_int(Log_, 2, ++Sequence);
    sqlite3_bind_text(Log_, 3, Source.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(Log_, 4, Owner, -1, SQLITE_TRANSIENT);
    // The first letter of Counter picks the table: "PURTI3501" gives PURTI. Counter + 5 skips
    // those five letters and leaves "3501" or "2401".
    sqlite3_bind_text(Log_, 5, Counter[0] == 'P' ? "PURTI" : "COPTI", -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(Log_, 6, Counter + 5, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(Log_, 7, Number.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(Log_, 8, Amount);
    Step(Log_);
  }

  sqlite3_stmt* Prepare(const std::string& Sql) {
    sqlite3_stmt* Stmt = nullptr;
    if (sqlite3_prepare_v2(Db_, Sql.c_str(), -1, &Stmt, nullptr) != SQLITE_OK) Fail();
    Statements_.push_back(Stmt);
    return Stmt;
  }
  // Binds the texts to parameters 1, 2, and so on, in order. Parameters after the list keep
  // whatever was bound to them before, so callers set those with the typed binds.
  void Bind(sqlite3_stmt* Stmt, std::initializer_list<std::string> Texts) {
    int I = 0;
    for (const std::string& Text : Texts) sqlite3_bind_text(Stmt, ++I, Text.c_str(), -1, SQLITE_TRANSIENT);
  }
  // For statements that return no row: any result other than DONE throws, and the reset lets the
  // statement run again.
  void Step(sqlite3_stmt* Stmt) {
    if (sqlite3_step(Stmt) != SQLITE_DONE) Fail();
    sqlite3_reset(Stmt);
  }
  static std::string Column(sqlite3_stmt* Stmt, int C) {
    const auto* Text = sqlite3_column_text(Stmt, C);
    // A NULL column becomes an empty string, because building a std::string from a null pointer is
    // undefined.
    return Text != nullptr ? reinterpret_cast<const char*>(Text) : "";
  }
  void Exec(const std::string& Sql) {
    if (sqlite3_exec(Db_, Sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) Fail();
  }
  // Throws with the connection's latest error message; Plain catches it and skips the benchmark.
  [[noreturn]] void Fail() { throw std::runtime_error(sqlite3_errmsg(Db_)); }

  sqlite3* Db_ = nullptr;
  std::vector<sqlite3_stmt*> Statements_;
  sqlite3_stmt* Lines_ = nullptr;
  sqlite3_stmt* Counter_ = nullptr;
  sqlite3_stmt* Log_ = nullptr;
  sqlite3_stmt* MarkHeader_ = nullptr;
  sqlite3_stmt* MarkLines_ = nullptr;
  // Keyed by schema name: the buyer for purchase returns here, the seller for sales returns in
  // Sales_.
  std::map<std::string, TDocument> Purchase_;
  std::map<std::string, TDocument> Sales_;
};

void Plain(benchmark::State& State) {
  testsupport::TTempFolder Folder;
  // Builds the same files as Job in this benchmark's own folder and drops the returned connection
  // at once, keeping only the files for the plain loop.
  Installation(Folder).reset();
  // Failures to open, prepare or step are turned into a skipped benchmark instead of ending the
  // program.
  try {
    TPlainTransfer Transfer(Folder.Path());
    int I = 0;
    const auto Start = std::chrono::steady_clock::now();
    for (auto _ : State) {
      Transfer.Transfer(DocumentNumber(I), "JOB" + IntToStr(I));
      ++I;
    }
    Record(State, "plain", std::chrono::steady_clock::now() - Start);
  } catch (const std::exception& E) {
    State.SkipWithError(E.what());
  }
}

}  // namespace

// Iterations(Documents) fixes 200 iterations, one per copied document, so both benchmarks transfer
// the same documents in their own folders.
BENCHMARK(Job)->Name("Transfer/sqlite/3companies/job")->Iterations(Documents)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Plain)->Name("Transfer/sqlite/3companies/plain")->Iterations(Documents)->Unit(benchmark::kMillisecond)->UseRealTime();

// A main of its own, so the ratio can be printed after all benchmarks. It is printed only when
// both recorded a rate, so a filter that selects one of them, or a Plain run that is skipped,
// prints nothing.
int main(int Argc, char** Argv) {
  benchmark::Initialize(&Argc, Argv);
  benchmark::RunSpecifiedBenchmarks();
  if (Rates.count("job") != 0 && Rates.count("plain") != 0)
    std::printf("\nSales-return transfer, three-company flow, SQLite: job %.1f documents/s, plain C API %.1f "
                "documents/s, ratio job/plain %.2f\n",
                Rates["job"], Rates["plain"], Rates["job"] / Rates["plain"]);
  benchmark::Shutdown();
  return 0;
}
