// Databases made before the transfer tables existed take them on when
// opened, keeping their documents.
#include <gtest/gtest.h>

#include "suite/db/SuiteDatabase.h"
#include "suite/db/SuiteSchema.h"
#include "tests/suite/SuiteTestSupport.h"

namespace {

using TransferSchemaTest = TSuiteDatabaseTest;

TEST_P(TransferSchemaTest, AnOlderDatabaseGainsTheTransferTablesAndKeepsItsDocuments) {
  const TSchemaHistory Suite = SuiteSchemaHistory();
  const TSchemaHistory Company = CompanySchemaHistory("DEMO");
  // Applies only the first step of each history, which makes the database look like one made
  // before the transfer tables existed.
  UpgradeSchema(*Db_, TSchemaHistory{"", {Suite.Steps.front()}});
  UpgradeSchema(*Db_, TSchemaHistory{"DEMO", {Company.Steps.front()}});
  // A transferred document written in the old layout, which the upgrade must keep.
  Db_->Execute("INSERT INTO DEMO..COPTI (TI001, TI002, TI013) VALUES ('2401', '20240001', 'Y')");

  // Both upgrades must return 1 on this database.
  EXPECT_EQ(CreateOrUpgradeSuiteSchema(*Db_), 1);
  EXPECT_EQ(CreateOrUpgradeCompanySchema(*Db_, "DEMO"), 1);
  // The upgraded row keeps TI013 Y and gets N for TI017 and TI021, with TI018 empty.
  EXPECT_EQ(Column("SELECT TI013 || TI017 || TI021 || '[' || TI018 || ']' FROM DEMO..COPTI"), "YNN[]");
  // The new tables exist and start empty.
  for (const char* Table : {"ADMFL", "ADMFM", "ADMTL", "DEMO..PURTI", "DEMO..PURTJ"})
    EXPECT_EQ(Column(std::string("SELECT COUNT(*) FROM ") + Table), "0") << Table;
}

INSTANTIATE_TEST_SUITE_P(Engines, TransferSchemaTest, testing::Values(TEngine::SQLite, TEngine::PostgreSQL),
                         EngineName);

}  // namespace
