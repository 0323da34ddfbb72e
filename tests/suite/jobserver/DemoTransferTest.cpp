// The demo installation transfers its documents through the library it
// installs, as a direct run on its server does.
#include <gtest/gtest.h>

#include "platform/core/SysUtils.h"
#include "platform/data/ADODB.h"
#include "platform/data/DbEngine.h"
#include "platform/os/DynLib.h"
#include "platform/os/FileUtils.h"
#include "suite/appserver/AppServerConfig.h"
#include "suite/appserver/JobLibrary.h"
#include "suite/db/SuiteDatabase.h"
#include "suite/demo/DemoInstallation.h"
#include "tests/platform/TestSupport.h"

namespace {

TEST(DemoTransferTest, TheInstalledLibraryTransfersADemoDocumentThroughItsFlow) {
  testsupport::TTempFolder Folder;
  // Options in order are folder, connection string and library folder. The empty connection string
  // selects SQLite.
  const TDemoReport Report = MakeDemoInstallation({Folder.Path(), "", ExtractFilePath(ProgramFileName())});
  testsupport::TScopedEnv Registry("TANDREL_REGISTRY", Report.RegistryFile);
  // The application server's configuration is read through the registry file. An empty result
  // means no work library folder holds QVXB27.
  const std::string Library = FindJobLibrary(ReadAppServerConfig().WorkLibraryFolders, "QVXB27");
  ASSERT_NE(Library, "");

  TJobLibraryRun Run;
  Run.JobNumber = "20261213000001";
  Run.ProgramID = "QVXB27";
  Run.CompanyCode = "DEMO";
  Run.UserCode = "DS";
  Run.JobKind = "b";
  Run.DatabaseCode = "DEMO";
  // A one-based array of three values: document type 2401 joined to number 20240001, the log
  // switch Y, and the job date.
  Variant Values = VarArrayCreate({1, 3});
  VarArrayPut(Values, "240120240001", {1});
  VarArrayPut(Values, "Y", {2});
  VarArrayPut(Values, "20261213", {3});
  Run.Values = Values;
  std::string Error;
  ASSERT_TRUE(RunJobLibrary(Library, Run, Error)) << Error;

  TADOConnection Db(nullptr);
  Db.SetConnectionString(Report.ConnectionString);
  // 40 cups at 30 come back to HQ at 24.30.
  EXPECT_EQ(VarToStr(RunSql(Db, "SELECT TI004 || ' ' || TI009 FROM HQ..COPTI").Rows.at(0).at(0)), "DIST 972");
  // The source document in DEMO is marked as transferred.
  EXPECT_EQ(VarToStr(RunSql(Db, "SELECT TI013 FROM DEMO..COPTI WHERE TI002 = '20240001'").Rows.at(0).at(0)), "Y");
}

}  // namespace
