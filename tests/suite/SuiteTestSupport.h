#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "platform/data/ADODB.h"
#include "platform/data/DbEngine.h"
#include "tests/data/PostgresServer.h"
#include "tests/platform/TestSupport.h"

// The suite's tests run on both engines: SQLite files in a temporary folder,
// and a database of its own on the test PostgreSQL server.
enum class TEngine { SQLite, PostgreSQL };

inline std::string EngineName(const testing::TestParamInfo<TEngine>& Info) {
  return Info.param == TEngine::SQLite ? "SQLite" : "PostgreSQL";
}
inline void PrintTo(TEngine Engine, std::ostream* Out) {
  *Out << (Engine == TEngine::SQLite ? "SQLite" : "PostgreSQL");
}

// A connection string for an empty database: "suite.db" in Folder, or the
// PostgreSQL database "suitetest" made anew. Empty (with the reason in
// SkipReason) when PostgreSQL cannot run here.
inline std::string FreshDatabase(TEngine Engine, const testsupport::TTempFolder& Folder, std::string& SkipReason) {
  if (Engine == TEngine::SQLite) return "Provider=SQLite;Data Source=" + Folder / "suite.db";
  TPostgresServer& Server = TPostgresServer::Shared();
  if (!Server.Running()) {
    SkipReason = "PostgreSQL tests skipped: " + Server.SkipReason();
    return "";
  }
  TADOConnection Admin(nullptr);
  Admin.SetConnectionString(Server.ConnectionString());
  Admin.Execute("DROP DATABASE IF EXISTS suitetest");
  Admin.Execute("CREATE DATABASE suitetest");
  return Server.ConnectionString() + ";Database=suitetest";
}

// A fixture with one open connection to a fresh database of the engine.
class TSuiteDatabaseTest : public testing::TestWithParam<TEngine> {
 protected:
  void SetUp() override {
    std::string SkipReason;
    ConnectionString_ = FreshDatabase(GetParam(), Folder_, SkipReason);
    if (ConnectionString_.empty()) GTEST_SKIP() << SkipReason;
    Db_ = std::make_unique<TADOConnection>(nullptr);
    Db_->SetLoginPrompt(false);
    Db_->SetConnectionString(ConnectionString_);
    Db_->SetConnected(true);
  }

  // The first column of every row, as texts joined by ",".
  std::string Column(const std::string& Sql) {
    TDbResult Result;
    Db_->Run(Sql, nullptr, Result);
    std::string Text;
    for (const auto& Row : Result.Rows) Text += (Text.empty() ? "" : ",") + VarToStr(Row.at(0));
    return Text;
  }

  testsupport::TTempFolder Folder_;
  std::string ConnectionString_;
  std::unique_ptr<TADOConnection> Db_;
};
