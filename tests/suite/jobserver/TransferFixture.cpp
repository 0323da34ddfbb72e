/*
 * Builds the transfer fixture on the suite database fixture. SetUp creates the suite schema,
 * registers the company database DEMO and fills it with the demo trade-flow data. Fresh throws all
 * of that away and runs SetUp again. Dump turns every table the transfer touches into text, so a
 * snapshot taken before a transfer can be compared with one taken after. Transfer opens a session
 * of its own for each call, separate from Db_, and turns an ETransferError into its message.
 */
#include "tests/suite/jobserver/TransferFixture.h"

#include <filesystem>

#include "platform/core/SysUtils.h"
#include "suite/db/SuiteDatabase.h"
#include "suite/db/SuiteSchema.h"
#include "suite/demo/TransferDemoData.h"
#include "suite/jobserver/SalesReturnTransfer.h"

void TTransferTest::SetUp() {
  TSuiteDatabaseTest::SetUp();
  if (IsSkipped()) return;
  CreateOrUpgradeSuiteSchema(*Db_);
  AddCompanyDatabase(*Db_, "DEMO", "演示贸易公司", "DEMO");
  FillTransferDemoData(*Db_, "DEMO", "DEMO");
}

void TTransferTest::Fresh() {
  // Releases the connection before any file is deleted. On SQLite the folder is then emptied, so
  // SetUp starts from no files.
  Db_.reset();
  if (GetParam() == TEngine::SQLite)
    for (const auto& Entry : std::filesystem::directory_iterator(Folder_.Path())) std::filesystem::remove(Entry.path());
  SetUp();
}

std::string TTransferTest::Dump() {
  std::string Text;
  auto Table = [&](const std::string& Name) {
    Text += "== " + Name + "\n";
    // Ordering by the first two columns gives a stable row order, so two dumps of the same data
    // compare equal.
    for (const auto& Row : RunSql(*Db_, "SELECT * FROM " + Name + " ORDER BY 1, 2").Rows) {
      // NULL prints as "<null>" so it differs from an empty string.
      for (const Variant& Value : Row) Text += VarToStrDef(Value, "<null>") + "|";
      Text += "\n";
    }
  };
  for (const char* Name : {"ADMCN", "ADMTL", "ADMFL", "ADMFM", "ORVCB"}) Table(Name);
  for (const char* Code : {"DEMO", "HQ", "DIST", "FACT"})
    for (const char* Name : {"COPTI", "COPTJ", "PURTI", "PURTJ"}) Table(std::string(Code) + ".." + Name);
  return Text;
}

std::string TTransferTest::Transfer(const std::string& Number, const std::string& Job) {
  TADOConnection Session(nullptr);
  Session.SetLoginPrompt(false);
  Session.SetConnectionString(ConnectionString_);
  Session.SetConnected(true);
  try {
    // The company, user, database, document type and timestamp are fixed. Only an ETransferError
    // becomes the returned text; other exceptions leave this method.
    TransferSalesReturn(Session, {Job, "DEMO", "DS", "DEMO", "2401", Number, "20261213", "20261213080000000"});
    return "";
  } catch (const ETransferError& E) {
    return E.Message();
  }
}

void TTransferTest::Run(const std::string& Sql) { RunSql(*Db_, Sql); }
