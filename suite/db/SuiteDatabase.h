#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Variant.h"

class TADOConnection;
struct TDbResult;

// Named parameter values of a statement: {{"USER", "DS"}, ...}.
using TSqlParams = std::vector<std::pair<std::string, Variant>>;

// Opens the suite database of an installation. Existing: the database must
// be there (a missing SQLite file, or a company database file it lists, is
// an ESchemaError naming it); Create: an empty one is made. Either way the
// schema of the suite database and of every company database it lists is
// brought to this program's version (see UpgradeSchema).
enum class TOpenMode { Existing, Create };
std::unique_ptr<TADOConnection> OpenSuiteDatabase(const std::string& ConnectionString, TOpenMode Mode);

// The SQLite file of a company database under ConnectionString; empty for
// other engines and in-memory databases.
std::string CompanyDatabaseFile(const std::string& ConnectionString, const std::string& DatabaseCode);

// Registers a company and one of its databases (both kept when present) and
// creates the database's tables.
void AddCompanyDatabase(TADOConnection& Db, const std::string& Company, const std::string& CompanyName,
                        const std::string& DatabaseCode);

// The registered company database of Code (compared without case), checked
// as a plain name; raises ESchemaError for any other.
std::string RegisteredDatabase(TADOConnection& Db, const std::string& Code);

// Runs Sql with every value bound as a parameter.
TDbResult RunSql(TADOConnection& Db, const std::string& Sql, const TSqlParams& Params = {});
