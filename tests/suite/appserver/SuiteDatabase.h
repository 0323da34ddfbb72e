#pragma once

// A fresh suite database for one test, on SQLite (a file in a temporary
// folder) or on the tests' own PostgreSQL server (a database of its own),
// with the users, programs and rights the tests use:
//
//   users     DS (active), OFF (inactive), ADM (administrator)
//   programs  QVXB27, QVXT01 (the test job library's program)
//   rights    DS on QVXB27: "Y,Y,Y,NNNNNNYN,Y,Y", limits "DOC" [2401, 2402]
//             DS on every program: "Y,N,N,YYYYYYNN,N,N"

#include <string>
#include <vector>

#include "tests/platform/TestSupport.h"

namespace appservertest {

enum class TEngine { SQLite, PostgreSQL };

inline const char* EngineName(TEngine Engine) { return Engine == TEngine::SQLite ? "SQLite" : "PostgreSQL"; }

class TSuiteDatabase {
 public:
  // Skipped (SkipReason not empty) when PostgreSQL cannot run here.
  explicit TSuiteDatabase(TEngine Engine);

  const std::string& ConnectionString() const { return ConnectionString_; }
  const std::string& SkipReason() const { return SkipReason_; }
  const std::string& Folder() const { return Folder_.Path(); }

  // Runs statements on a session of its own.
  void Execute(const std::string& Sql) const;
  // The first column of every row of a query, as text.
  std::vector<std::string> Column(const std::string& Sql) const;

 private:
  testsupport::TTempFolder Folder_;
  std::string ConnectionString_;
  std::string SkipReason_;
};

}  // namespace appservertest
