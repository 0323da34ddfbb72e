/*
 * Builds on the engine-parameterised suite database fixture for the manager's tests. SetUp creates
 * or upgrades the schema, adds the DEMO company database, and then inserts all fixture rows in one
 * multi-statement Execute. Manager creates a suite manager over the same connection string and
 * temporary folder for a chosen user and UI code page. SuiteServerRegistry produces registry text
 * that maps a class name to a library in the test program's folder.
 */
#pragma once

// A small suite database for the manager's tests: one user per language,
// one company with one database, a few messages, settings, counters,
// programs and sales-return documents.

#include <string>

#include "platform/os/DynLib.h"
#include "platform/os/FileUtils.h"
#include "suite/db/SuiteDatabase.h"
#include "suite/db/SuiteSchema.h"
#include "suite/manager/SuiteManager.h"
#include "tests/suite/SuiteTestSupport.h"

// The registry lines that make the suite's application server library,
// built beside the tests, the object created for ClassName.
inline std::string SuiteServerRegistry(const std::string& ClassName) {
  // The text holds a class key and a Library value with the library's full path, with CRLF line
  // ends. Backslashes are escaped once for C++.
  return "[HKEY_CLASSES_ROOT\\" + ClassName + "]\r\n\"Library\"=\"" + ExtractFilePath(ProgramFileName()) +
         "ZedediRezevizS.so\"\r\n";
}

class TManagerTest : public TSuiteDatabaseTest {
 protected:
  void SetUp() override {
    TSuiteDatabaseTest::SetUp();
    // A skipped PostgreSQL run has no connection, so no rows may be inserted.
    if (IsSkipped()) return;
    // The schema and the company database come first, because later inserts address DEMO..COPTI
    // and DEMO..ORVINTMA inside it.
    CreateOrUpgradeSuiteSchema(*Db_);
    AddCompanyDatabase(*Db_, "DEMO", "Demo company", "DEMO");
    // Users carry code pages 936, 950 and 437, plus one user flagged N. Message 100431 exists once
    // per code page, so each language finds its own text.
    Db_->Execute(
        "INSERT INTO ORVMA (MA001, MA002, MA003, MA004, MA005, MA006) VALUES "
        "('DS', '演示', '13800000000', 'ds@example.com', '936', 'Y'), ('TW', '臺灣', '', '', '950', 'Y'), "
        "('EN', 'English', '', '', '437', 'Y'), ('OLD', 'Gone', '', '', '936', 'N');"
        "INSERT INTO ADMMG (MG001, MG002, MG003, MG004) VALUES "
        "('E', '100431', '936', '销退单不存在!'), ('E', '100431', '950', '銷退單不存在!'), "
        "('E', '100431', '437', 'No such sales return!'), ('I', '000004', '936', '作业编号: %s');"
        "INSERT INTO ADMSY (SY001, SY002, SY003) VALUES ('DEMO', 'Sys001', '1'), ('DEMO', 'Sys002', '/'), "
        "('DEMO', 'ORV002', '演示系统');"
        "INSERT INTO ADMMB (MB001, MB002, MB003, MB005, MB006, MB008) VALUES "
        "('QVXB27', '销退单抛转', 'QVX', 'Y', 'Y', 'Sales return transfer'), "
        "('QVXB28', '不可直接处理', 'QVX', 'N', 'N', 'No direct run');"
        "INSERT INTO DEMO..COPTI (TI001, TI002, TI003, TI004, TI005, TI012, TI013, TI014) VALUES "
        "('2401', '20240001', '20240105', 'C001', '客户一', 'N', 'N', 'U'), "
        "('2401', '20240002', '20240106', 'C002', '客户二', 'N', 'Y', 'U'), "
        "('2402', '20240001', '20240107', 'C001', '客户一', 'Y', 'N', 'U');"
        "INSERT INTO DEMO..ORVINTMA (MA001, MA003) VALUES ('StartupPortal', 'Y'), ('Portal WS', 'http://127.0.0.1:1/');"
        "INSERT INTO ADMCN (CN001, CN002, CN003, CN004, CN005) VALUES ('DOCNO', '', 'N', '41', 6)");
  }

  // Each call makes a new manager over the fixture's database and folder. An empty UICodePage is
  // passed on as it is.
  Variant Manager(const std::string& User = "DS", const std::string& UICodePage = "") {
    TManagerOptions Options;
    Options.ConnectionString = ConnectionString_;
    Options.UserCode = User;
    Options.UICodePage = UICodePage;
    Options.InstallPath = Folder_.Path();
    return CreateSuiteManager(Options);
  }
};
