/*
 * Serves the counter automation object. Its two registered methods share the session's database
 * connection. GetCounter reads the name and the [company, database] context, then sends SIMPLESQL
 * to the checked read of SimpleSql.h, answers RESULTCONNECTSTRING from ADMCN or the suite
 * database's own connection string, and passes every other name to StoredCounter. StoredCounter
 * returns a fixed ADMCN value or advances a number counter inside a transaction.
 */
#include "suite/manager/SuiteCounter.h"

#include "platform/core/Exceptions.h"
#include "platform/core/SysUtils.h"
#include "platform/data/ADODB.h"
#include "platform/data/DbEngine.h"
#include "suite/db/SchemaUpgrade.h"
#include "suite/db/SuiteDatabase.h"
#include "suite/manager/ManagerSession.h"
#include "suite/manager/SimpleSql.h"

namespace {

// Appended as LIMIT, so a SimpleSQL answer never holds more rows than this.
const int MaxSimpleSqlRows = 1000;

// [company, database] of a counter call.
std::pair<std::string, std::string> Context(const Variant& Value) {
  // Needs at least two elements; elements are read from the array's own low bound, so a zero-based
  // array and a one-based array both work.
  if (!VarIsArray(Value) || VarArrayDimCount(Value) != 1 ||
      VarArrayHighBound(Value, 1) - VarArrayLowBound(Value, 1) < 1)
    throw Exception("GetCounter: the context must be [company code, database code]");
  const int Low = VarArrayLowBound(Value, 1);
  return {Trim(TextArg(Value.GetElement(Low), "GetCounter: the company code")),
          Trim(TextArg(Value.GetElement(Low + 1), "GetCounter: the database code"))};
}

}  // namespace

TSuiteCounter::TSuiteCounter(std::shared_ptr<TManagerSession> Session)
    : TAutoObject("Tandrel.Counter"), Session_(std::move(Session)) {
  RegisterMethod("GetSysInfo", [this](TDispArgs& A) { return GetSysInfo(A); });
  RegisterMethod("GetCounter", [this](TDispArgs& A) { return GetCounter(A); });
}

// Answers a 2 x Count array: row 0 holds the SY002 keys in sort order, row 1 the matching SY003
// values as text.
Variant TSuiteCounter::GetSysInfo(TDispArgs& Args) {
  const std::string Company = Trim(TextArg(Arg(Args, 0), "GetSysInfo: the company code"));
  TADOConnection& Db = Session_->Db();
  if (RunSql(Db, "SELECT 1 FROM ORVCA WHERE CA001 = :C", {{"C", Company}}).Rows.empty())
    throw Exception("GetSysInfo: the company '" + Company + "' is not known");
  const TDbResult Settings =
      RunSql(Db, "SELECT SY002, SY003 FROM ADMSY WHERE SY001 = :C ORDER BY SY002", {{"C", Company}});
  const int Count = static_cast<int>(Settings.Rows.size());
  Variant Info = VarArrayCreate({0, 1, 0, Count - 1});
  for (int I = 0; I < Count; ++I) {
    Info.SetElement(0, I, Settings.Rows[I][0]);
    Info.SetElement(1, I, Variant(VarToStr(Settings.Rows[I][1])));
  }
  return Info;
}

Variant TSuiteCounter::GetCounter(TDispArgs& Args) {
  // Upper-casing lets "simpleSQL" and "SimpleSql" reach the same branch.
  const std::string Name = UpperCase(Trim(TextArg(Arg(Args, 0), "GetCounter: the counter name")));
  const Variant Keys = Arg(Args, 1);
  const auto [Company, Database] = Context(Arg(Args, 2));
  if (Name == "SIMPLESQL") return SimpleSql(Keys, Database);
  if (Name == "RESULTCONNECTSTRING") {
    // Sorting CN002 descending puts the company's own row before the shared '' row, so a company
    // setting overrides the shared one. Only rows with CN003 = 'T' qualify.
    const TDbResult Stored = RunSql(Session_->Db(),
                                    "SELECT CN004 FROM ADMCN WHERE CN001 = :N AND CN002 IN (:C, '') AND CN003 = 'T' "
                                    "ORDER BY CN002 DESC",
                                    {{"N", Name}, {"C", Company}});
    // Without a configured one the alerts go to the suite database itself.
    return Variant(Stored.Rows.empty() ? Session_->Options().ConnectionString : VarToStr(Stored.Rows[0][0]));
  }
  return StoredCounter(Name, Company);
}

Variant TSuiteCounter::SimpleSql(const Variant& Keys, const std::string& DatabaseCode) {
  // Only element Low, the statement, is read; any further elements are ignored.
  if (!VarIsArray(Keys) || VarArrayDimCount(Keys) != 1)
    throw Exception("SimpleSQL: the arguments must be [statement, columns]");
  const int Low = VarArrayLowBound(Keys, 1);
  const TSimpleSelect Select = ParseSimpleSelect(TextArg(Keys.GetElement(Low), "SimpleSQL: the statement"));
  // The database code is resolved only for company tables; other tables need no prefix.
  const std::string Database = Select.Company ? RegisteredDatabase(Session_->Db(), DatabaseCode) : "";
  TSqlParams Params;
  // Names V1, V2 ... in Equals order, matching the placeholders SimpleSelectSql writes.
  for (size_t I = 0; I < Select.Equals.size(); ++I) Params.emplace_back("V" + IntToStr(I + 1), Select.Equals[I].second);
  const TDbResult Result =
      RunSql(Session_->Db(), SimpleSelectSql(Select, Database) + " LIMIT " + IntToStr(MaxSimpleSqlRows), Params);
  // An empty answer is no array: the callers test for a non-empty one.
  if (Result.Rows.empty()) return Variant();
  return RowsToVariant(Result.Rows);
}

Variant TSuiteCounter::StoredCounter(const std::string& Name, const std::string& Company) {
  TADOConnection& Db = Session_->Db();
  const TSqlParams Key = {{"N", Name}, {"C", Company}};
  // The company's row, when it has one, sorts first, as in GetCounter.
  const TDbResult Found = RunSql(
      Db, "SELECT CN002, CN003, CN004, CN005 FROM ADMCN WHERE CN001 = :N AND CN002 IN (:C, '') ORDER BY CN002 DESC",
      Key);
  if (Found.Rows.empty()) throw Exception("GetCounter: the counter '" + Name + "' is not defined");
  // The chosen row's CN002 (the company or '') is kept so that the update and the re-read hit that
  // same row.
  const std::string Owner = VarToStr(Found.Rows[0][0]);
  // Any kind other than "N" is a fixed value, returned without change.
  if (VarToStr(Found.Rows[0][1]) != "N") return Variant(VarToStr(Found.Rows[0][2]));
  // A number counter grows in one transaction; the update's row lock keeps
  // two managers on one PostgreSQL database from taking the same number.
  Db.BeginTrans();
  try {
    RunSql(Db,
           "UPDATE ADMCN SET CN004 = CAST(CAST(CN004 AS INTEGER) + 1 AS VARCHAR(500)) WHERE CN001 = :N AND CN002 = :C",
           {{"N", Name}, {"C", Owner}});
    const TDbResult Now =
        RunSql(Db, "SELECT CN004, CN005 FROM ADMCN WHERE CN001 = :N AND CN002 = :C", {{"N", Name}, {"C", Owner}});
    Db.CommitTrans();
    std::string Value = VarToStr(Now.Rows.at(0)[0]);
    // CN005 is the width: for example CN004 "42" with width 5 gives "00042". A value already as
    // wide as the width, or wider, is returned unpadded.
    const int Width = static_cast<int>(VarToInt64(Now.Rows.at(0)[1]));
    if (static_cast<int>(Value.size()) < Width) Value.insert(0, Width - Value.size(), '0');
    return Variant(Value);
  } catch (...) {
    // A failure after CommitTrans leaves no open transaction, so no rollback runs then.
    if (Db.InTransaction()) Db.RollbackTrans();
    throw;
  }
}
