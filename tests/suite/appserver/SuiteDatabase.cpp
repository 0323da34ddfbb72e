/*
 * Builds a fresh suite database for each TSuiteDatabase. For SQLite it is a file in the object's
 * temporary folder; for PostgreSQL it is a new database on the shared server. The constructor then
 * creates the schema and inserts the seed rows. Execute and Column each open their own connection
 * from the stored connection string, so every call runs in a session of its own.
 */
#include "tests/suite/appserver/SuiteDatabase.h"

#include <atomic>

#include "platform/core/SysUtils.h"
#include "platform/data/ADODB.h"
#include "platform/data/DbEngine.h"
#include "platform/os/SystemInfo.h"
#include "suite/db/SuiteSchema.h"
#include "tests/data/PostgresServer.h"

namespace appservertest {

namespace {

// Numbers the PostgreSQL databases within this process. Combined with the process id it makes each
// name distinct, e.g. appsrv_4711_3.
std::atomic<int> DatabaseCount{0};

const char* const Seed =
    "INSERT INTO ORVMA (MA001, MA002, MA006, MA007) VALUES ('DS', 'Demo', 'Y', 'N');"
    "INSERT INTO ORVMA (MA001, MA002, MA006, MA007) VALUES ('OFF', 'Gone', 'N', 'N');"
    "INSERT INTO ORVMA (MA001, MA002, MA006, MA007) VALUES ('ADM', 'Admin', 'Y', 'Y');"
    "INSERT INTO ADMMB (MB001, MB002, MB004) VALUES ('QVXB27', 'Sales-return transfer', 'B');"
    "INSERT INTO ADMMB (MB001, MB002, MB004) VALUES ('QVXT01', 'Test job', 'B');"
    "INSERT INTO ADMMF (MF001, MF002, MF003, MF006, MF007) VALUES ('DS', 'QVXB27', 'Y,Y,Y,NNNNNNYN,Y,Y', 'DOC',"
    " '2401,2402');"
    "INSERT INTO ADMMF (MF001, MF002, MF003) VALUES ('DS', '*', 'Y,N,N,YYYYYYNN,N,N');";

}  // namespace

TSuiteDatabase::TSuiteDatabase(TEngine Engine) {
  if (Engine == TEngine::SQLite) {
    ConnectionString_ = "Provider=SQLite;Data Source=" + Folder_ / "suite.db";
  } else {
    TPostgresServer& Server = TPostgresServer::Shared();
    if (!Server.Running()) {
      // Returns with no connection string and no schema, so callers must check SkipReason first.
      SkipReason_ = "PostgreSQL tests skipped: " + Server.SkipReason();
      return;
    }
    const std::string Name = "appsrv_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++DatabaseCount);
    TADOConnection Admin(nullptr);
    Admin.SetLoginPrompt(false);
    Admin.SetConnectionString(Server.ConnectionString());
    Admin.Execute("CREATE DATABASE " + Name);
    // Reaches the new database by replacing "Database=postgres" in the shared connection string
    // with its name.
    ConnectionString_ = StringReplaceAll(Server.ConnectionString(), "Database=postgres", "Database=" + Name);
  }
  TADOConnection Db(nullptr);
  Db.SetLoginPrompt(false);
  Db.SetConnectionString(ConnectionString_);
  Db.SetConnected(true);
  // Schema first, then the seed, because the seed inserts into the schema's tables.
  CreateOrUpgradeSuiteSchema(Db);
  Db.Execute(Seed);
}

void TSuiteDatabase::Execute(const std::string& Sql) const {
  TADOConnection Db(nullptr);
  Db.SetLoginPrompt(false);
  Db.SetConnectionString(ConnectionString_);
  Db.Execute(Sql);
}

std::vector<std::string> TSuiteDatabase::Column(const std::string& Sql) const {
  TADOConnection Db(nullptr);
  Db.SetLoginPrompt(false);
  Db.SetConnectionString(ConnectionString_);
  TDbResult Result;
  Db.Run(Sql, nullptr, Result);
  std::vector<std::string> Values;
  // NULL becomes an empty string, so NULL and empty text read alike.
  for (const auto& Row : Result.Rows) Values.push_back(VarIsNull(Row[0]) ? "" : VarToStr(Row[0]));
  return Values;
}

}  // namespace appservertest
