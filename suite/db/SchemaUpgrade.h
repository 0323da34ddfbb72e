#pragma once

#include <string>
#include <vector>

#include "platform/core/Exceptions.h"

class TADOConnection;

// A database whose schema this program cannot bring to its version: newer
// than it knows, without a version, or a step that failed (rolled back).
TANDREL_EXCEPTION(ESchemaError, EDatabaseError);

// The statements that bring a schema from Version - 1 to Version, separated
// by ";". In a company database's steps "$$" stands for the database ("DB..").
struct TSchemaStep {
  int Version;
  const char* Statements;
};

// A schema's history and where it lives: the suite database itself (empty
// Database) or one company database, named by its database code.
struct TSchemaHistory {
  std::string Database;
  std::vector<TSchemaStep> Steps;  // versions 1, 2, ... in order
  int LatestVersion() const { return Steps.empty() ? 0 : Steps.back().Version; }
};

// The version a database carries; 0 when it has no version table yet (an
// empty database). Raises ESchemaError when the version table is empty.
int SchemaVersion(TADOConnection& Db, const std::string& Database);

// Brings the schema to History's latest version in one transaction and
// returns the version found before. A newer version, or any failing
// statement, raises ESchemaError and leaves the database as it was.
int UpgradeSchema(TADOConnection& Db, const TSchemaHistory& History);

// A database code names a file and a schema: letters, digits and "_" only,
// at most 20 characters. Raises ESchemaError otherwise.
void CheckDatabaseCode(const std::string& Code);
