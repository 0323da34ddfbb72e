#pragma once

#include <string>

#include "suite/db/SchemaUpgrade.h"

// The suite's schema: the suite database (users, companies, messages,
// settings, counters, programs, rights, condition sets, portal users, jobs,
// alerts) and the company databases (documents, workflow definitions,
// integration settings). SCHEMA.md in this folder lists every table and
// column.

const TSchemaHistory& SuiteSchemaHistory();
// The company schema for the database with this code ("$$" of its steps).
TSchemaHistory CompanySchemaHistory(const std::string& DatabaseCode);

// Bring the suite database, or one company database, to the schema this
// program knows; see UpgradeSchema.
int CreateOrUpgradeSuiteSchema(TADOConnection& Db);
int CreateOrUpgradeCompanySchema(TADOConnection& Db, const std::string& DatabaseCode);
