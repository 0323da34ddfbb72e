/*
 * Opens the suite database, registers company databases in ORVCB (with their companies in ORVCA)
 * and upgrades every schema; RunSql is the shared way to run parameterised statements.
 * OpenSuiteDatabase upgrades the suite schema before reading ORVCB, so the table listing company
 * databases exists even in a new database.
 */
#include "suite/db/SuiteDatabase.h"

#include <filesystem>

#include "platform/core/SysUtils.h"
#include "platform/data/ADODB.h"
#include "platform/data/ConnectionString.h"
#include "platform/data/DbEngine.h"
#include "suite/db/SuiteSchema.h"

namespace {

// A connection string without a Provider is taken as SQLite.
bool IsSqlite(const TConnectionString& Settings) {
  const std::string Provider = Settings.Value("Provider");
  return Provider.empty() || SameText(Provider, "SQLite");
}

void RequireFile(const std::string& File, const std::string& What) {
  if (!File.empty() && !std::filesystem::exists(File)) throw ESchemaError(What + " '" + File + "' does not exist");
}

}  // namespace

// The file sits in Company Folder when that is set, else beside the suite file. For example, Data
// Source /srv/Data/suite.db with code Demo gives /srv/Data/demo.db.
std::string CompanyDatabaseFile(const std::string& ConnectionString, const std::string& DatabaseCode) {
  const TConnectionString Settings(ConnectionString);
  const std::string Source = Settings.Value("Data Source");
  if (!IsSqlite(Settings) || Source == ":memory:") return "";
  std::string Folder = Settings.Value("Company Folder");
  if (Folder.empty()) Folder = std::filesystem::path(Source).parent_path().string();
  if (!Folder.empty() && Folder.back() != '/') Folder += '/';
  return Folder + LowerCase(DatabaseCode) + ".db";
}

TDbResult RunSql(TADOConnection& Db, const std::string& Sql, const TSqlParams& Params) {
  TParameters Parameters;
  Parameters.ParseSQL(Sql);
  for (const auto& [Name, Value] : Params) Parameters.ParamByName(Name).SetValue(Value);
  TDbResult Result;
  Db.Run(Sql, &Parameters, Result);
  return Result;
}

std::unique_ptr<TADOConnection> OpenSuiteDatabase(const std::string& ConnectionString, TOpenMode Mode) {
  const TConnectionString Settings(ConnectionString);
  const std::string Source = Settings.Value("Data Source");
  // The file is checked before connecting, so a missing suite database is reported by name; Create
  // mode skips this check.
  if (IsSqlite(Settings) && Mode == TOpenMode::Existing && Source != ":memory:")
    RequireFile(Source, "The suite database");
  auto Db = std::make_unique<TADOConnection>(nullptr);
  Db->SetLoginPrompt(false);
  Db->SetConnectionString(ConnectionString);
  Db->SetConnected(true);
  CreateOrUpgradeSuiteSchema(*Db);
  for (const auto& Row : RunSql(*Db, "SELECT CB001 FROM ORVCB ORDER BY CB001").Rows) {
    const std::string Code = VarToStr(Row.at(0));
    // Each listed company file is checked just before its schema is upgraded, so a missing one
    // stops the loop at that code.
    if (Mode == TOpenMode::Existing) RequireFile(CompanyDatabaseFile(ConnectionString, Code), "The company database");
    CreateOrUpgradeCompanySchema(*Db, Code);
  }
  return Db;
}

// Returns the code as it is registered, so asking for demo finds and returns DEMO.
std::string RegisteredDatabase(TADOConnection& Db, const std::string& Code) {
  CheckDatabaseCode(Code);
  const TDbResult Known = RunSql(Db, "SELECT CB001 FROM ORVCB WHERE UPPER(CB001) = :D", {{"D", UpperCase(Code)}});
  if (Known.Rows.empty()) throw ESchemaError("The database '" + Code + "' is not known");
  return VarToStr(Known.Rows[0][0]);
}

void AddCompanyDatabase(TADOConnection& Db, const std::string& Company, const std::string& CompanyName,
                        const std::string& DatabaseCode) {
  CheckDatabaseCode(DatabaseCode);
  // An existing company keeps its stored name.
  if (RunSql(Db, "SELECT 1 FROM ORVCA WHERE CA001 = :C", {{"C", Company}}).Rows.empty())
    RunSql(Db, "INSERT INTO ORVCA (CA001, CA002) VALUES (:C, :N)", {{"C", Company}, {"N", CompanyName}});
  // Codes that differ only in case would share one file and one schema.
  const TDbResult Known =
      RunSql(Db, "SELECT CB001 FROM ORVCB WHERE UPPER(CB001) = :D", {{"D", UpperCase(DatabaseCode)}});
  // Re-adding a code with the same spelling leaves its row and only upgrades its schema; another
  // spelling of a taken code is refused.
  if (!Known.Rows.empty() && VarToStr(Known.Rows[0][0]) != DatabaseCode)
    throw ESchemaError("The database code '" + DatabaseCode + "' is taken as '" + VarToStr(Known.Rows[0][0]) + "'");
  if (Known.Rows.empty())
    RunSql(Db, "INSERT INTO ORVCB (CB001, CB002) VALUES (:D, :C)", {{"D", DatabaseCode}, {"C", Company}});
  CreateOrUpgradeCompanySchema(Db, DatabaseCode);
}
