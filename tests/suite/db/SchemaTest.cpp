// The suite's versioned schema on SQLite and PostgreSQL: creation from
// nothing, upgrades in one transaction, and the databases it refuses.

#include <gtest/gtest.h>

#include "suite/db/SuiteDatabase.h"
#include "suite/db/SuiteSchema.h"
#include "tests/suite/SuiteTestSupport.h"

namespace {

// Each case runs on the engine given as the parameter. Db_ and Column come from
// TSuiteDatabaseTest.
class SchemaTest : public TSuiteDatabaseTest {};

TEST_P(SchemaTest, CreatesEveryTableOfAnEmptyDatabaseOnceAndCarriesItsVersion) {
  // An empty database reads as version 0. CreateOrUpgradeSuiteSchema returns the version it found,
  // so it gives 0 here and the latest version on the second run.
  EXPECT_EQ(SchemaVersion(*Db_, ""), 0);
  EXPECT_EQ(CreateOrUpgradeSuiteSchema(*Db_), 0);
  EXPECT_EQ(SchemaVersion(*Db_, ""), SuiteSchemaHistory().LatestVersion());
  // A second run finds the current version and changes nothing.
  Db_->Execute("INSERT INTO ORVMA (MA001, MA002) VALUES ('DS', 'Demo')");
  EXPECT_EQ(CreateOrUpgradeSuiteSchema(*Db_), SuiteSchemaHistory().LatestVersion());
  EXPECT_EQ(Column("SELECT MA002 FROM ORVMA"), "Demo");
  // The version table keeps a single row, not one per run.
  EXPECT_EQ(Column("SELECT COUNT(*) FROM SCHEMA_VERSION"), "1");

  // Every table the suite's parts read and write is there, with its defaults.
  for (const char* Table : {"ORVCA", "ORVCB", "ORVMB", "ADMMG", "ADMSY", "ADMCN", "ADMMB", "ADMMF", "GENES", "ADMPH",
                            "ORVPU", "ADMJN", "ADMJQ", "ADMJR", "ADMTC", "ADMTD"})
    EXPECT_EQ(Column(std::string("SELECT COUNT(*) FROM ") + Table), "0") << Table;
  // Only JQ001 and JQ002 are given, so "Q00" shows the defaults of JQ012, JQ008 and JQ018 joined.
  Db_->Execute("INSERT INTO ADMJQ (JQ001, JQ002) VALUES ('20261213000001', 'QVXB27')");
  EXPECT_EQ(Column("SELECT JQ012 || JQ008 || JQ018 FROM ADMJQ"), "Q00");
}

TEST_P(SchemaTest, CompanyDatabasesHaveTheirOwnTablesAndVersion) {
  CreateOrUpgradeSuiteSchema(*Db_);
  // Each company code gets its own tables, reached as CODE..TABLE, and its own version. Both first
  // runs find version 0.
  EXPECT_EQ(CreateOrUpgradeCompanySchema(*Db_, "DEMO"), 0);
  EXPECT_EQ(CreateOrUpgradeCompanySchema(*Db_, "OTHER"), 0);
  EXPECT_EQ(SchemaVersion(*Db_, "DEMO"), CompanySchemaHistory("DEMO").LatestVersion());
  Db_->Execute("INSERT INTO DEMO..COPTI (TI001, TI002) VALUES ('2401', '20240001')");
  Db_->Execute("INSERT INTO DEMO..COPTJ (TJ001, TJ002, TJ003, TJ007) VALUES ('2401', '20240001', '0001', 5)");
  // The defaults of three columns of the inserted row, joined.
  EXPECT_EQ(Column("SELECT TI012 || TI013 || TI014 FROM DEMO..COPTI"), "NNU");
  EXPECT_EQ(Column("SELECT COUNT(*) FROM OTHER..COPTI"), "0");
  for (const char* Table : {"ORVINTMA", "TMCMC", "TMCMD"})
    EXPECT_EQ(Column(std::string("SELECT COUNT(*) FROM DEMO..") + Table), "0") << Table;
  EXPECT_EQ(CreateOrUpgradeCompanySchema(*Db_, "DEMO"), CompanySchemaHistory("DEMO").LatestVersion());
}

// A history of two versions, for the upgrade paths.
TSchemaHistory TwoVersions(const char* Second) {
  // Step 1 creates the version table and T1; step 2 runs the given text.
  return TSchemaHistory{
      "", {{1, "CREATE TABLE SCHEMA_VERSION (VERSION INTEGER NOT NULL); CREATE TABLE T1 (A INTEGER)"}, {2, Second}}};
}

TEST_P(SchemaTest, UpgradesAnOlderDatabaseKeepingItsRows) {
  // Installs only step 1, so the database stands at version 1 with T1.
  UpgradeSchema(*Db_, TSchemaHistory{"", {TwoVersions("").Steps[0]}});
  Db_->Execute("INSERT INTO T1 (A) VALUES (7)");
  // Returns 1, the version found, and step 2 copies the row holding 7 into T2.
  EXPECT_EQ(UpgradeSchema(*Db_, TwoVersions("CREATE TABLE T2 (B INTEGER); INSERT INTO T2 (B) SELECT A FROM T1")), 1);
  EXPECT_EQ(SchemaVersion(*Db_, ""), 2);
  EXPECT_EQ(Column("SELECT B FROM T2"), "7");
}

TEST_P(SchemaTest, AFailingStepLeavesTheDatabaseAsItWas) {
  UpgradeSchema(*Db_, TSchemaHistory{"", {TwoVersions("").Steps[0]}});
  const TSchemaHistory Broken = TwoVersions("CREATE TABLE T2 (B INTEGER); INSERT INTO T2 (B) SELECT NOSUCH FROM T1");
  // NOSUCH is no column of T1, so step 2 fails after T2 was already created.
  EXPECT_THROW(UpgradeSchema(*Db_, Broken), ESchemaError);
  EXPECT_EQ(SchemaVersion(*Db_, ""), 1);
  // T1 is still there and empty, and the version has not moved.
  EXPECT_EQ(Column("SELECT COUNT(*) FROM T1"), "0");
  // T2 was rolled back with the step, so the mended step can run.
  EXPECT_EQ(UpgradeSchema(*Db_, TwoVersions("CREATE TABLE T2 (B INTEGER)")), 1);
}

TEST_P(SchemaTest, RefusesADatabaseNewerThanItKnows) {
  UpgradeSchema(*Db_, TwoVersions("CREATE TABLE T2 (B INTEGER)"));
  try {
    // A history ending at version 1 meets a database at version 2. The error must name version 2,
    // and the version stays unchanged.
    UpgradeSchema(*Db_, TSchemaHistory{"", {TwoVersions("").Steps[0]}});
    FAIL() << "a newer database was accepted";
  } catch (const ESchemaError& E) {
    EXPECT_NE(std::string(E.Message()).find("version 2"), std::string::npos) << E.Message();
  }
  EXPECT_EQ(SchemaVersion(*Db_, ""), 2);
}

TEST_P(SchemaTest, ACompanyDatabaseIsRegisteredOnceWhateverTheCase) {
  CreateOrUpgradeSuiteSchema(*Db_);
  AddCompanyDatabase(*Db_, "DEMO", "Demo", "DEMO");
  // Adding the same entry twice is accepted. A call whose last argument differs only in case is
  // refused.
  AddCompanyDatabase(*Db_, "DEMO", "Demo", "DEMO");
  EXPECT_THROW(AddCompanyDatabase(*Db_, "DEMO", "Demo", "Demo"), ESchemaError);
  // Each table holds just the one DEMO row.
  EXPECT_EQ(Column("SELECT CB001 FROM ORVCB"), "DEMO");
  EXPECT_EQ(Column("SELECT CA001 FROM ORVCA"), "DEMO");
}

TEST_P(SchemaTest, RefusesDatabaseCodesThatAreNoPlainNames) {
  // The empty code, a separator, a space, "..", a quote and 21 letters are all refused. "Demo_2"
  // passes, so mixed case, digits and underscore are allowed.
  for (const char* Code : {"", "DEMO;DROP TABLE ORVMA", "de mo", "DEMO..X", "A'B", "ABCDEFGHIJKLMNOPQRSTU"})
    EXPECT_THROW(CreateOrUpgradeCompanySchema(*Db_, Code), ESchemaError) << Code;
  EXPECT_NO_THROW(CheckDatabaseCode("Demo_2"));
}

// Every case runs once per engine, named "SQLite" or "PostgreSQL" by EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, SchemaTest, testing::Values(TEngine::SQLite, TEngine::PostgreSQL), EngineName);

}  // namespace
