#include <gtest/gtest.h>

#include "platform/core/Automation.h"
#include "platform/os/ComObj.h"
#include "platform/os/DynLib.h"
#include "platform/os/FileUtils.h"
#include "suite/appserver/AppServer.h"
#include "tests/suite/appserver/JobRecords.h"
#include "tests/suite/appserver/SuiteDatabase.h"

using namespace appservertest;

namespace {

// A host whose server address is 127.0.0.1 creates the server by class name;
// it works in the host's process on the installation's database.
TEST(LocalObjectTest, IsCreatedByClassNameAndWorksOnTheInstallationsDatabase) {
  TSuiteDatabase Db(TEngine::SQLite);
  testsupport::TTempFolder Install;
  const std::string Library = ExtractFilePath(ProgramFileName()) + "ZedediRezevizS.so";
  testsupport::WriteFile(Install / "registry.reg",
                         "[HKEY_LOCAL_MACHINE\\Software\\ORV\\Tandrel]\r\n\"ServerPath\"=\"" + Install.Path() +
                             "\"\r\n[HKEY_CLASSES_ROOT\\ZedediRezevizS.dmZedediRezeviz]\r\n\"Library\"=\"" + Library +
                             "\"\r\n");
  testsupport::WriteFile(Install / "TandrelS.ini",
                         "[Application Server]\r\nConnectionString=" + Db.ConnectionString() + "\r\n");
  testsupport::TScopedEnv Registry("TANDREL_REGISTRY", Install / "registry.reg");

  const Variant Server = CreateOleObject(AppServerClassName);
  EXPECT_EQ(VarToInteger(VarCall(Server, "SQLType")), SqlTypeSQLite);
  const std::string Job = VarToStr(VarCall(Server, "Request", {JobRecord()}));
  EXPECT_EQ(Db.Column("SELECT JQ001 FROM ADMJQ"), std::vector<std::string>{Job});
}

// Without a configured connection string the local object uses the suite
// database of the installation.
TEST(LocalObjectTest, DefaultsToTheInstallationsSuiteDatabase) {
  testsupport::TTempFolder Install;
  testsupport::WriteFile(Install / "registry.reg",
                         "[HKEY_LOCAL_MACHINE\\Software\\ORV\\Tandrel]\r\n\"ServerPath\"=\"" + Install.Path() + "\"\r\n");
  testsupport::WriteFile(Install / "TandrelS.ini", "[Application Server]\r\n");
  testsupport::TScopedEnv Registry("TANDREL_REGISTRY", Install / "registry.reg");
  const TAppServerConfig Config = ReadAppServerConfig();
  EXPECT_EQ(Config.ConnectionString, "Provider=SQLite;Data Source=" + Install.Path() + DefaultSuiteDatabase);
  EXPECT_EQ(Config.Address, "127.0.0.1");
  EXPECT_EQ(Config.Port, 211);
  EXPECT_EQ(Config.LogFolder, Install.Path() + "Log/");
  EXPECT_EQ(Config.WorkLibraryFolders, std::vector<std::string>{Install.Path() + "S_PKG/"});
}

}  // namespace
