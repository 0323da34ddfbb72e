/*
 * Transfers a confirmed sales-return document back along its trade flow, writing a purchase return
 * and a sales return for each pair of neighbouring companies. Everything that can be refused
 * without writing comes first: the request, the flow, and the presence and attachment of each
 * company database. One write transaction then locks the source row and reads it again with its
 * lines. It voids what earlier transfers made when this is a retransfer, writes the steps from the
 * returning company back to the first, and marks the source transferred. A failure rolls back and
 * is raised again with the document named in front.
 */
#include "suite/jobserver/SalesReturnTransfer.h"

#include <cmath>
#include <filesystem>

#include "platform/core/SysUtils.h"
#include "platform/data/ADODB.h"
#include "platform/data/DbEngine.h"
#include "suite/db/SchemaUpgrade.h"
#include "suite/db/SuiteDatabase.h"

namespace {

// A flow has a handful of companies; anything longer is a broken definition.
const size_t MaxFlowSteps = 20;
// Numbers a counter may skip because a document already holds them.
const int MaxTakenNumbers = 1000;
const int DocumentNumberWidth = 11;

// One company of a trade flow, taken in FM002 order. Rate scales the line prices in the step where
// this company is the buyer.
struct TFlowStep {
  std::string Company;
  std::string DatabaseCode;
  std::string SalesReturnType;
  std::string PurchaseReturnType;
  double Rate = 1;
};

// One source line as read from COPTJ. WriteStep rewrites Price in place at each step.
struct TLine {
  std::string Line, Item, Name, Standard, Unit, Warehouse;
  std::string OrderType, OrderNumber, OrderLine;
  double Quantity = 0;
  double Price = 0;
};

struct TSource {
  std::string Flow, Currency, Remark;
  double ExchangeRate = 1;
  double Amount = 0;
  double Tax = 0;
  std::string Void, Transferred, State, Confirmed;
};

// Rounds half away from zero at the given number of decimals: Round(12.3456, 2) scales to 1234.56,
// rounds to 1235 and gives 12.35.
double Round(double Value, int Decimals) {
  const double Scale = std::pow(10.0, Decimals);
  return std::round(Value * Scale) / Scale;
}

// Null reads as empty and trailing blanks are cut, so padded flag and code columns compare equal
// to 'Y' or to a trimmed key.
std::string Text(const Variant& V) { return TrimRight(VarToStrDef(V, "")); }
double Number(const Variant& V) { return VarIsNull(V) ? 0 : VarToDouble(V); }

std::string Document(const TTransferRequest& R) { return R.DocumentType + "-" + R.DocumentNumber; }

std::string Of(const std::string& Flow) { return Flow.empty() ? "" : " of trade flow " + Flow; }

// Every company database must be there before the transfer starts: SQLite
// would make an empty file for a missing one, and attaching cannot happen
// inside a transaction.
void RequireCompanyDatabase(TADOConnection& Db, const std::string& Code, const std::string& Flow) {
  try {
    // The code is later pasted into SQL as a database prefix, so it is checked before any query
    // uses it.
    CheckDatabaseCode(Code);
  } catch (const Exception& E) {
    throw ETransferError("cannot be transferred: " + E.Message());
  }
  if (RunSql(Db, "SELECT 1 FROM ORVCB WHERE UPPER(CB001) = UPPER(:D)", {{"D", Code}}).Rows.empty())
    throw ETransferError("cannot be transferred: the database " + Code + Of(Flow) + " is not registered");
  bool Present;
  if (Db.Dialect() == TSqlDialect::SQLite) {
    const std::string File = CompanyDatabaseFile(Db.ConnectionString(), Code);
    Present = File.empty() || std::filesystem::exists(File);
  } else {
    // On other dialects a company database is a schema named by the lower-cased code that holds
    // the table copti.
    Present = !RunSql(Db, "SELECT 1 FROM information_schema.tables WHERE table_schema = :S AND table_name = 'copti'",
                      {{"S", LowerCase(Code)}})
                   .Rows.empty();
  }
  if (!Present) throw ETransferError("cannot be transferred: the company database " + Code + Of(Flow) + " is missing");
  // The query returns no rows but must resolve the COPTI table, so a company database without it
  // fails here, before the transaction starts.
  RunSql(Db, "SELECT COUNT(*) FROM " + Code + "..COPTI WHERE 1 = 0");  // attaches it on SQLite
}

// Refuses an empty flow name, a flow with no header, one whose FL003 is not 'Y', and one with no
// steps.
std::vector<TFlowStep> ReadFlow(TADOConnection& Db, const std::string& Flow) {
  if (Flow.empty()) throw ETransferError("has no trade flow");
  const TDbResult Header = RunSql(Db, "SELECT FL003 FROM ADMFL WHERE FL001 = :F", {{"F", Flow}});
  if (Header.Rows.empty()) throw ETransferError("names the trade flow " + Flow + ", which is not defined");
  if (Text(Header.Rows[0][0]) != "Y") throw ETransferError("names the trade flow " + Flow + ", which is not in use");
  std::vector<TFlowStep> Steps;
  for (const auto& Row : RunSql(Db,
                                "SELECT FM003, FM004, FM005, FM006, FM007 FROM ADMFM WHERE FM001 = :F ORDER BY FM002",
                                {{"F", Flow}})
                             .Rows) {
    Steps.push_back({Text(Row[0]), Text(Row[1]), Text(Row[2]), Text(Row[3]), Number(Row[4])});
    // The cap is checked while rows are being read, so a runaway definition stops at the 21st
    // step.
    if (Steps.size() > MaxFlowSteps) throw ETransferError("cannot be transferred: trade flow " + Flow + " has too many companies");
  }
  if (Steps.empty()) throw ETransferError("names the trade flow " + Flow + ", which has no companies");
  return Steps;
}

TSource ReadSource(TADOConnection& Db, const TTransferRequest& R) {
  // Both key columns are compared after RTRIM, so stored trailing blanks do not stop a match. Only
  // the first matching row is read.
  const TDbResult Found = RunSql(Db,
                                 "SELECT TI006, TI007, TI008, TI009, TI010, TI011, TI012, TI013, TI017, TI021 FROM " +
                                     R.DatabaseCode + "..COPTI WHERE RTRIM(TI001) = :T AND RTRIM(TI002) = :N",
                                 {{"T", R.DocumentType}, {"N", R.DocumentNumber}});
  if (Found.Rows.empty()) throw ETransferError("does not exist in database " + R.DatabaseCode);
  const auto& Row = Found.Rows[0];
  TSource Source;
  Source.Flow = Text(Row[0]);
  Source.Currency = Text(Row[1]);
  Source.ExchangeRate = Number(Row[2]);
  Source.Amount = Number(Row[3]);
  Source.Tax = Number(Row[4]);
  Source.Remark = Text(Row[5]);
  Source.Void = Text(Row[6]);
  Source.Transferred = Text(Row[7]);
  Source.State = Text(Row[8]);
  Source.Confirmed = Text(Row[9]);
  return Source;
}

// The transfer states "订单变更" (C) and "抛转失败重抛" (R) ask for a new transfer.
bool AsksForRetransfer(const TSource& Source) { return Source.State == "C" || Source.State == "R"; }

// The checks run in this order: void, then unconfirmed, then transferred without a state that asks
// for another transfer.
void CheckSource(const TSource& Source) {
  if (Source.Void == "Y") throw ETransferError("is void");
  if (Source.Confirmed != "Y") throw ETransferError("is not confirmed");
  if (Source.Transferred == "Y" && !AsksForRetransfer(Source)) throw ETransferError("is already transferred");
}

std::vector<TLine> ReadLines(TADOConnection& Db, const TTransferRequest& R) {
  std::vector<TLine> Lines;
  for (const auto& Row : RunSql(Db,
                                "SELECT TJ003, TJ004, TJ005, TJ006, TJ007, TJ008, TJ009, TJ011, TJ012, TJ013, TJ014 "
                                "FROM " + R.DatabaseCode +
                                    "..COPTJ WHERE RTRIM(TJ001) = :T AND RTRIM(TJ002) = :N ORDER BY TJ003",
                                {{"T", R.DocumentType}, {"N", R.DocumentNumber}})
                             .Rows) {
    TLine Line{Text(Row[0]), Text(Row[1]), Text(Row[2]), Text(Row[3]), Text(Row[5]), Text(Row[7]),
               Text(Row[8]), Text(Row[9]), Text(Row[10]), Number(Row[4]), Number(Row[6])};
    // The test is written as a negation, so a quantity that is not a number is refused along with
    // zero and negative ones.
    if (!(Line.Quantity > 0))
      throw ETransferError("line " + Line.Line + " has the quantity " + VarToStr(Row[4]) + "; quantities must be positive");
    Lines.push_back(std::move(Line));
  }
  if (Lines.empty()) throw ETransferError("has no lines");
  return Lines;
}

std::string CompanyName(TADOConnection& Db, const std::string& Company) {
  const TDbResult Found = RunSql(Db, "SELECT CA002 FROM ORVCA WHERE CA001 = :C", {{"C", Company}});
  return Found.Rows.empty() ? "" : Text(Found.Rows[0][0]);
}

// The next free number of the company's counter for this kind of document
// ("PURTI3501"), made on first use; the update's row lock orders concurrent
// transfers. Numbers already held by a document are passed over.
std::string NextNumber(TADOConnection& Db, const std::string& Company, const std::string& DatabaseCode,
                       const std::string& Table, const std::string& Type) {
  const std::string Name = UpperCase(Table + Type);
  const TSqlParams Key = {{"N", Name}, {"C", Company}};
  // A new counter starts at '0' with width 11, so the first number it gives is '00000000001'.
  if (RunSql(Db, "SELECT 1 FROM ADMCN WHERE CN001 = :N AND CN002 = :C", Key).Rows.empty())
    RunSql(Db, "INSERT INTO ADMCN (CN001, CN002, CN003, CN004, CN005) VALUES (:N, :C, 'N', '0', 11)", Key);
  for (int Try = 0; Try < MaxTakenNumbers; ++Try) {
    // The counter moves on before each read, so a number skipped because it is already taken stays
    // used up.
    RunSql(Db, "UPDATE ADMCN SET CN004 = CAST(CAST(CN004 AS INTEGER) + 1 AS VARCHAR(500)) WHERE CN001 = :N AND CN002 = :C",
           Key);
    const auto Row = RunSql(Db, "SELECT CN004, CN005 FROM ADMCN WHERE CN001 = :N AND CN002 = :C", Key).Rows.at(0);
    std::string Value = Text(Row[0]);
    // The width is CN005 capped at 11. With CN005 at 6 and CN004 reading '42' after the increment,
    // the number is '000042'.
    const int Width = std::min(DocumentNumberWidth, static_cast<int>(VarToInt64(Row[1])));
    if (static_cast<int>(Value.size()) < Width) Value.insert(0, Width - Value.size(), '0');
    // A value longer than eleven digits would not fit a document number, so the counter is
    // refused.
    if (static_cast<int>(Value.size()) > DocumentNumberWidth)
      throw ETransferError("cannot be transferred: the counter " + Name + " of company " + Company + " has run out of numbers");
    // The check for a taken number looks in the owner's own database and table, for the same type
    // and number.
    if (RunSql(Db, "SELECT 1 FROM " + DatabaseCode + ".." + Table + " WHERE TI001 = :T AND TI002 = :V",
               {{"T", Type}, {"V", Value}})
            .Rows.empty())
      return Value;
  }
  throw ETransferError("cannot be transferred: the counter " + Name + " of company " + Company + " gives only numbers already in use");
}

// Writes one transfer: the documents of every step and their log rows.
class TTransferWriter {
 public:
  // The writer keeps references to the connection, the request and the source, so all three must
  // outlive it; TransferSalesReturn keeps them in its own scope.
  TTransferWriter(TADOConnection& Db, const TTransferRequest& Request, const TSource& Source)
      : Db_(Db), R_(Request), Source_(Source) {}

  // Voids what the document's earlier transfers made.
  void VoidEarlierDocuments() {
    const TSqlParams SourceKey = {{"D", R_.DatabaseCode}, {"T", R_.DocumentType}, {"N", R_.DocumentNumber}};
    // Reads this source's log rows that are not yet voided. Each row names the database (TL008),
    // table (TL009), type and number of a document made earlier.
    for (const auto& Row : RunSql(Db_,
                                  "SELECT TL008, TL009, TL010, TL011 FROM ADMTL WHERE UPPER(TL004) = UPPER(:D) AND "
                                  "TL005 = :T AND TL006 = :N AND TL014 = 'N'",
                                  SourceKey)
                               .Rows) {
      const std::string Table = Text(Row[1]);
      // Only the two document tables this file writes are voided; a row naming any other table is
      // passed over.
      if (Table != "PURTI" && Table != "COPTI") continue;
      const std::string Code = Text(Row[0]);
      CheckDatabaseCode(Code);
      RunSql(Db_, "UPDATE " + Code + ".." + Table + " SET TI012 = 'Y' WHERE TI001 = :T AND TI002 = :N",
             {{"T", Text(Row[2])}, {"N", Text(Row[3])}});
    }
    // Every log row of the source is then marked voided, including rows that were passed over, so
    // a later retransfer does not void them again.
    RunSql(Db_, "UPDATE ADMTL SET TL014 = 'Y' WHERE UPPER(TL004) = UPPER(:D) AND TL005 = :T AND TL006 = :N", SourceKey);
  }

  // The step where Buyer returns the goods to Seller; Lines carry Buyer's
  // selling prices and come back with the prices between the two.
  void WriteStep(const TFlowStep& Buyer, const TFlowStep& Seller, std::vector<TLine>& Lines) {
    // Prices are scaled by the buyer's rate and kept in Lines for the next step back. A price of
    // 100 with a buyer rate of 0.9 becomes 90 here, and with the next buyer's rate of 0.95 it
    // becomes 85.5.
    for (TLine& Line : Lines) Line.Price = Round(Line.Price * Buyer.Rate, 6);
    // The buyer's purchase return goes into the buyer's database with the seller as partner, and
    // the seller's sales return names the buyer.
    WriteDocument("PURTI", Buyer, Buyer.PurchaseReturnType, Seller.Company, Lines);
    WriteDocument("COPTI", Seller, Seller.SalesReturnType, Buyer.Company, Lines);
  }

  void MarkSourceTransferred() {
    const TSqlParams Key = {{"T", R_.DocumentType}, {"N", R_.DocumentNumber}};
    // Besides the transferred flag, the job's time and number are stamped. TI017 becomes 'N', so
    // the state no longer asks for a retransfer, and CheckSource refuses the document until that
    // state changes again.
    RunSql(Db_,
           "UPDATE " + R_.DatabaseCode +
               "..COPTI SET TI013 = 'Y', TI015 = :TIME, TI016 = :JOB, TI017 = 'N' WHERE RTRIM(TI001) = :T AND "
               "RTRIM(TI002) = :N",
           {{"TIME", R_.Time}, {"JOB", R_.JobNumber}, Key[0], Key[1]});
    RunSql(Db_, "UPDATE " + R_.DatabaseCode + "..COPTJ SET TJ015 = 'Y' WHERE RTRIM(TJ001) = :T AND RTRIM(TJ002) = :N",
           Key);
  }

  const std::vector<TMadeDocument>& Made() const { return Made_; }

 private:
  void WriteDocument(const std::string& Table, const TFlowStep& Owner, const std::string& Type,
                     const std::string& Partner, const std::vector<TLine>& Lines) {
    // A flow step without the needed document type stops the whole transfer before any number is
    // drawn.
    if (Type.empty())
      throw ETransferError("cannot be transferred: trade flow " + Source_.Flow + " gives company " + Owner.Company +
                           " no document type for " + (Table == "PURTI" ? "purchase returns" : "sales returns"));
    const std::string Number = NextNumber(Db_, Owner.Company, Owner.DatabaseCode, Table, Type);
    double Amount = 0;
    for (const TLine& Line : Lines) {
      // Each line amount is rounded to cents before it is summed, and the sum is rounded again to
      // clear floating error.
      const double LineAmount = Round(Line.Quantity * Line.Price, 2);
      Amount += LineAmount;
      WriteLine(Table, Owner.DatabaseCode, Type, Number, Line, LineAmount);
    }
    Amount = Round(Amount, 2);
    // Tax follows the source's tax ratio: with a source amount of 1000 and tax of 50, a document
    // of 900 gets tax 45. A zero source amount gives no tax.
    const double Tax = Source_.Amount != 0 ? Round(Amount * Source_.Tax / Source_.Amount, 2) : 0;
    const TSqlParams Header = {{"T", Type},
                               {"N", Number},
                               {"DATE", R_.DocumentDate},
                               {"PARTNER", Partner},
                               {"PNAME", CompanyName(Db_, Partner)},
                               {"FLOW", Source_.Flow},
                               {"CUR", Source_.Currency},
                               {"RATE", Source_.ExchangeRate},
                               {"AMOUNT", Amount},
                               {"TAX", Tax},
                               {"REMARK", Source_.Remark},
                               {"SDB", R_.DatabaseCode},
                               {"ST", R_.DocumentType},
                               {"SN", R_.DocumentNumber},
                               {"JOB", R_.JobNumber},
                               {"TIME", R_.Time},
                               {"USER", R_.User}};
    if (Table == "PURTI") {
      RunSql(Db_,
             "INSERT INTO " + Owner.DatabaseCode +
                 "..PURTI (TI001, TI002, TI003, TI004, TI005, TI006, TI007, TI008, TI009, TI010, TI011, TI012, TI013, "
                 "TI014, TI015, TI016, CREATOR, CREATE_DATE) VALUES (:T, :N, :DATE, :PARTNER, :PNAME, :FLOW, :CUR, "
                 ":RATE, :AMOUNT, :TAX, :REMARK, 'N', :SDB, :ST, :SN, :JOB, :USER, :TIME)",
             Header);
    } else {
      // Read back through ReadSource, a sales return made here is not void (TI012 'N'), already
      // transferred (TI013 'Y'), in state 'N' (TI017) and confirmed (TI021 'Y').
      RunSql(Db_,
             "INSERT INTO " + Owner.DatabaseCode +
                 "..COPTI (TI001, TI002, TI003, TI004, TI005, TI006, TI007, TI008, TI009, TI010, TI011, TI012, TI013, "
                 "TI014, TI015, TI016, TI017, TI018, TI019, TI020, TI021, CREATOR, CREATE_DATE) VALUES (:T, :N, :DATE, "
                 ":PARTNER, :PNAME, :FLOW, :CUR, :RATE, :AMOUNT, :TAX, :REMARK, 'N', 'Y', 'U', :TIME, :JOB, 'N', :SDB, "
                 ":ST, :SN, 'Y', :USER, :TIME)",
             Header);
    }
    Made_.push_back({Owner.Company, Owner.DatabaseCode, Table, Type, Number, Amount});
    // The log row records both the source and the document made, with TL014 'N'; that is what
    // VoidEarlierDocuments looks for in a later retransfer.
    RunSql(Db_,
           "INSERT INTO ADMTL (TL001, TL002, TL003, TL004, TL005, TL006, TL007, TL008, TL009, TL010, TL011, TL012, "
           "TL013, TL014) VALUES (:JOB, :SEQ, :COMPANY, :SDB, :ST, :SN, :OWNER, :ODB, :TABLE, :T, :N, :AMOUNT, :TIME, "
           "'N')",
           {{"JOB", R_.JobNumber},
            {"SEQ", NextLogSequence()},
            {"COMPANY", R_.Company},
            {"SDB", R_.DatabaseCode},
            {"ST", R_.DocumentType},
            {"SN", R_.DocumentNumber},
            {"OWNER", Owner.Company},
            {"ODB", Owner.DatabaseCode},
            {"TABLE", Table},
            {"T", Type},
            {"N", Number},
            {"AMOUNT", Amount},
            {"TIME", R_.Time}});
  }

  // PURTJ gets the line number in both TJ003 and TJ012. COPTJ adds the order reference and sets
  // TJ015 to 'Y'.
  void WriteLine(const std::string& Table, const std::string& DatabaseCode, const std::string& Type,
                 const std::string& Number, const TLine& Line, double Amount) {
    TSqlParams Values = {{"T", Type},          {"N", Number},       {"L", Line.Line},    {"ITEM", Line.Item},
                         {"NAME", Line.Name},  {"SPEC", Line.Standard},     {"Q", Line.Quantity},
                         {"UNIT", Line.Unit},  {"P", Line.Price},   {"A", Amount},       {"WH", Line.Warehouse}};
    if (Table == "PURTI") {
      RunSql(Db_,
             "INSERT INTO " + DatabaseCode +
                 "..PURTJ (TJ001, TJ002, TJ003, TJ004, TJ005, TJ006, TJ007, TJ008, TJ009, TJ010, TJ011, TJ012) "
                 "VALUES (:T, :N, :L, :ITEM, :NAME, :SPEC, :Q, :UNIT, :P, :A, :WH, :L)",
             Values);
    } else {
      Values.insert(Values.end(), {{"OT", Line.OrderType}, {"ON", Line.OrderNumber}, {"OL", Line.OrderLine}});
      RunSql(Db_,
             "INSERT INTO " + DatabaseCode +
                 "..COPTJ (TJ001, TJ002, TJ003, TJ004, TJ005, TJ006, TJ007, TJ008, TJ009, TJ010, TJ011, TJ012, TJ013, "
                 "TJ014, TJ015) VALUES (:T, :N, :L, :ITEM, :NAME, :SPEC, :Q, :UNIT, :P, :A, :WH, :OT, :ON, :OL, 'Y')",
             Values);
    }
  }

  // The first call reads the job's highest TL002 once, and later calls count on in memory. With
  // rows up to 4 already logged, this writer gives 5, 6 and so on; a job with no rows starts at 1.
  int NextLogSequence() {
    if (LogSequence_ == 0) {
      const TDbResult Found = RunSql(Db_, "SELECT MAX(TL002) FROM ADMTL WHERE TL001 = :JOB", {{"JOB", R_.JobNumber}});
      LogSequence_ = Found.Rows.empty() || VarIsNull(Found.Rows[0][0]) ? 0 : VarToInteger(Found.Rows[0][0]);
    }
    return ++LogSequence_;
  }

  TADOConnection& Db_;
  const TTransferRequest& R_;
  const TSource& Source_;
  std::vector<TMadeDocument> Made_;
  int LogSequence_ = 0;
};

// The transaction of a transfer, rolled back unless committed. On SQLite it
// takes the write lock of every attached database at its start, waiting for
// another writer to finish: a lock taken later, after reading, would fail at
// once instead of waiting.
class TWriteTransaction {
 public:
  explicit TWriteTransaction(TADOConnection& Db) : Db_(Db), Sqlite_(Db.Dialect() == TSqlDialect::SQLite) {
    if (Sqlite_)
      Db_.Execute("BEGIN IMMEDIATE");
    else
      Db_.BeginTrans();
  }
  ~TWriteTransaction() {
    if (Done_) return;
    try {
      if (Sqlite_)
        Db_.Execute("ROLLBACK");
      else
        Db_.RollbackTrans();
    } catch (const Exception&) {
      // A lost connection has rolled back by itself.
    }
  }
  TWriteTransaction(const TWriteTransaction&) = delete;
  TWriteTransaction& operator=(const TWriteTransaction&) = delete;

  // Done_ is set only after the commit call returns, so a commit that throws still leaves the
  // rollback to the destructor.
  void Commit() {
    if (Sqlite_)
      Db_.Execute("COMMIT");
    else
      Db_.CommitTrans();
    Done_ = true;
  }

 private:
  TADOConnection& Db_;
  bool Sqlite_;
  bool Done_ = false;
};

// The flow's steps from the first company to the returning one.
std::vector<TFlowStep> ChainTo(const std::vector<TFlowStep>& Steps, const TTransferRequest& R, const std::string& Flow) {
  // The chain is the flow up to and including the first step in the request's database, matched
  // without regard to case. With steps A, B, C and the source in C, it is A, B, C, which gives two
  // written steps.
  for (size_t I = 0; I < Steps.size(); ++I) {
    if (!SameText(Steps[I].DatabaseCode, R.DatabaseCode)) continue;
    if (I == 0) throw ETransferError("belongs to the first company of trade flow " + Flow + "; there is no one to return to");
    return std::vector<TFlowStep>(Steps.begin(), Steps.begin() + static_cast<long>(I) + 1);
  }
  throw ETransferError("belongs to database " + R.DatabaseCode + ", which trade flow " + Flow + " does not pass");
}

void CheckRequest(TADOConnection& Db, const TTransferRequest& R) {
  // The limits of 4 and 11 match how the job server splits the form's run-together value. The
  // database must also belong to the requesting company in ORVCB.
  if (R.DocumentType.empty() || R.DocumentNumber.empty() || R.DocumentType.size() > 4 || R.DocumentNumber.size() > 11)
    throw ETransferError("is no sales-return document number (a type of up to 4 characters and a number of up to 11)");
  try {
    CheckDatabaseCode(R.DatabaseCode);
  } catch (const Exception& E) {
    throw ETransferError(E.Message());
  }
  if (RunSql(Db, "SELECT 1 FROM ORVCB WHERE UPPER(CB001) = UPPER(:D) AND CB002 = :C",
             {{"D", R.DatabaseCode}, {"C", R.Company}})
          .Rows.empty())
    throw ETransferError("belongs to database " + R.DatabaseCode + ", which company " + R.Company + " does not have");
}

}  // namespace

std::vector<TMadeDocument> TransferSalesReturn(TADOConnection& Db, const TTransferRequest& Request) {
  try {
    CheckRequest(Db, Request);
    RequireCompanyDatabase(Db, Request.DatabaseCode, "");
    // The flow is read outside the transaction so that every database it names can be attached
    // first.
    const std::string Flow = ReadSource(Db, Request).Flow;
    const std::vector<TFlowStep> Chain = ChainTo(ReadFlow(Db, Flow), Request, Flow);
    for (const TFlowStep& Step : Chain) RequireCompanyDatabase(Db, Step.DatabaseCode, Flow);

    TWriteTransaction Transaction(Db);
    {
      // Taking the source's row lock first makes a second transfer of the
      // same document wait here and then find it transferred.
      RunSql(Db, "UPDATE " + Request.DatabaseCode + "..COPTI SET FLAG = FLAG WHERE RTRIM(TI001) = :T AND RTRIM(TI002) = :N",
             {{"T", Request.DocumentType}, {"N", Request.DocumentNumber}});
      // The source is read again under the lock, so the checks below see whatever state a transfer
      // that held the lock first left behind.
      const TSource Source = ReadSource(Db, Request);
      // The chain was built from the first reading; a different flow now would make it wrong.
      if (Source.Flow != Flow) throw ETransferError("changed its trade flow while the transfer started");
      CheckSource(Source);
      std::vector<TLine> Lines = ReadLines(Db, Request);
      TTransferWriter Writer(Db, Request, Source);
      if (Source.Transferred == "Y") Writer.VoidEarlierDocuments();
      // ChainTo never returns fewer than two steps, so this unsigned countdown runs at least once.
      // Each step pairs a company with the one before it, starting from the returning company.
      for (size_t I = Chain.size() - 1; I > 0; --I) Writer.WriteStep(Chain[I], Chain[I - 1], Lines);
      Writer.MarkSourceTransferred();
      Transaction.Commit();
      return Writer.Made();
    }
  } catch (const ETransferError& E) {
    throw ETransferError("The sales-return document " + Document(Request) + " " + E.Message());
  } catch (const Exception& E) {
    throw ETransferError("The sales-return document " + Document(Request) + " was not transferred: " + E.Message());
  }
}
