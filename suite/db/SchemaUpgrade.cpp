/*
 * Reads and raises the schema version kept in a SCHEMA_VERSION table, either in the suite database
 * or in a company database reached through a "DB.." prefix. UpgradeSchema gets the current version
 * from SchemaVersion, runs every later step's statements in one transaction, then writes the
 * latest version number. SQLite and the other engines differ only in how the version table is
 * found.
 */
#include "suite/db/SchemaUpgrade.h"

#include <algorithm>

#include "platform/core/SysUtils.h"
#include "platform/data/ADODB.h"
#include "platform/data/DbEngine.h"

namespace {

const size_t MaxDatabaseCodeLength = 20;

// "DB.." for a company database, nothing for the suite database.
std::string TablePrefix(const std::string& Database) { return Database.empty() ? "" : Database + ".."; }

std::string Where(const std::string& Database) {
  return Database.empty() ? "the suite database" : "the company database " + Database;
}

// Splits at every ';', trimming and dropping empty pieces, so "A; ;B;" gives {"A", "B"}; step text
// therefore cannot hold a ';' inside a literal.
std::vector<std::string> SplitStatements(const std::string& Text) {
  std::vector<std::string> Statements;
  size_t Start = 0;
  while (Start < Text.size()) {
    size_t End = Text.find(';', Start);
    if (End == std::string::npos) End = Text.size();
    const std::string Statement = Trim(Text.substr(Start, End - Start));
    if (!Statement.empty()) Statements.push_back(Statement);
    Start = End + 1;
  }
  return Statements;
}

TDbResult Select(TADOConnection& Db, const std::string& Sql,
                 const std::vector<std::pair<std::string, Variant>>& Values) {
  TParameters Params;
  Params.ParseSQL(Sql);
  for (const auto& [Name, Value] : Values) Params.ParamByName(Name).SetValue(Value);
  TDbResult Result;
  Db.Run(Sql, &Params, Result);
  return Result;
}

// Counts tables named schema_version. On SQLite it looks in the database's own sqlite_master.
// Elsewhere it looks in information_schema under the lowercased code, or under the connection's
// current schema for the suite database.
bool HasVersionTable(TADOConnection& Db, const std::string& Database) {
  TDbResult Result;
  if (Db.Dialect() == TSqlDialect::SQLite) {
    // Naming the company database attaches it (SQLite cannot attach inside a transaction).
    Result = Select(Db,
                    "SELECT COUNT(*) FROM " + TablePrefix(Database) +
                        "sqlite_master WHERE type = 'table' AND UPPER(name) = 'SCHEMA_VERSION'",
                    {});
  } else {
    Result = Select(Db,
                    "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = "
                    "COALESCE(:SCHEMA, current_schema()) AND table_name = 'schema_version'",
                    {{"SCHEMA", Database.empty() ? Null() : Variant(LowerCase(Database))}});
  }
  // COUNT(*) without grouping yields exactly one row, which the at(0) calls rely on.
  return VarToInt64(Result.Rows.at(0).at(0)) > 0;
}

}  // namespace

void CheckDatabaseCode(const std::string& Code) {
  const bool Valid =
      !Code.empty() && Code.size() <= MaxDatabaseCodeLength && std::all_of(Code.begin(), Code.end(), [](char C) {
        return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '_';
      });
  if (!Valid) throw ESchemaError("The database code '" + Code + "' is not valid (letters, digits and _, at most 20)");
}

// The code is checked before it is pasted into SQL text, since TablePrefix does not quote it.
int SchemaVersion(TADOConnection& Db, const std::string& Database) {
  if (!Database.empty()) CheckDatabaseCode(Database);
  if (!HasVersionTable(Db, Database)) return 0;
  const TDbResult Result = Select(Db, "SELECT MAX(VERSION) FROM " + TablePrefix(Database) + "SCHEMA_VERSION", {});
  if (Result.Rows.empty() || VarIsNull(Result.Rows[0][0]))
    throw ESchemaError(Where(Database) + " has an empty version table");
  return static_cast<int>(VarToInt64(Result.Rows[0][0]));
}

int UpgradeSchema(TADOConnection& Db, const TSchemaHistory& History) {
  // On PostgreSQL the company schema is made first, so the version check and the steps' prefixed
  // names have a schema to look in.
  if (!History.Database.empty() && Db.Dialect() == TSqlDialect::PostgreSQL)
    Db.Execute("CREATE SCHEMA IF NOT EXISTS \"" + LowerCase(History.Database) + "\"");
  const int Found = SchemaVersion(Db, History.Database);
  const int Latest = History.LatestVersion();
  if (Found > Latest)
    throw ESchemaError(Where(History.Database) + " has schema version " + IntToStr(Found) +
                       "; this program knows versions up to " + IntToStr(Latest));
  if (Found == Latest) return Found;
  const std::string Prefix = TablePrefix(History.Database);
  Db.BeginTrans();
  try {
    for (const TSchemaStep& Step : History.Steps) {
      // Steps at or below the found version are skipped, and from an empty database (0) every step
      // runs. For example, found 3 and latest 5 runs steps 4 and 5.
      if (Step.Version <= Found) continue;
      for (const std::string& Statement : SplitStatements(StringReplaceAll(Step.Statements, "$$", Prefix)))
        Db.Execute(Statement);
    }
    // A version table made by the steps has no row yet, so the first upgrade inserts one and later
    // upgrades update it.
    if (Found == 0)
      Db.Execute("INSERT INTO " + Prefix + "SCHEMA_VERSION (VERSION) VALUES (" + IntToStr(Latest) + ")");
    else
      Db.Execute("UPDATE " + Prefix + "SCHEMA_VERSION SET VERSION = " + IntToStr(Latest));
    Db.CommitTrans();
  } catch (const Exception& E) {
    try {
      Db.RollbackTrans();
    } catch (const Exception&) {
      // The failure below says what went wrong; a lost connection rolls back by itself.
    }
    throw ESchemaError("Cannot bring " + Where(History.Database) + " from schema version " + IntToStr(Found) + " to " +
                       IntToStr(Latest) + ": " + E.Message());
  }
  return Found;
}
