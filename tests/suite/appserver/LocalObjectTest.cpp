/*
 * Checks the application server object created in the test's own process. Each case writes a
 * registry file and an ini file into a temporary folder, and TANDREL_REGISTRY points at the
 * registry file. CreateOleObject then builds the server by class name. The first case checks that
 * the object reports SQLite and queues a request into ADMJQ. The second turns on LocalJobRunner
 * and follows two jobs through their status letters. The third reads the configuration defaults
 * from an ini holding only an empty section.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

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
  // The registry file names the installation folder and the library for the server's class. The
  // ini beside it names the SQLite database, so whatever the object writes lands where Db can read
  // it.
  testsupport::WriteFile(Install / "registry.reg",
                         "[HKEY_LOCAL_MACHINE\\Software\\ORV\\Tandrel]\r\n\"ServerPath\"=\"" + Install.Path() +
                             "\"\r\n[HKEY_CLASSES_ROOT\\ZedediRezevizS.dmZedediRezeviz]\r\n\"Library\"=\"" + Library +
                             "\"\r\n");
  testsupport::WriteFile(Install / "TandrelS.ini",
                         "[Application Server]\r\nConnectionString=" + Db.ConnectionString() + "\r\n");
  // The variable is set before CreateOleObject below, so the object is created from this registry
  // file.
  testsupport::TScopedEnv Registry("TANDREL_REGISTRY", Install / "registry.reg");

  const Variant Server = CreateOleObject(AppServerClassName);
  EXPECT_EQ(VarToInteger(VarCall(Server, "SQLType")), SqlTypeSQLite);
  // Request returns the new job's number as text. ADMJQ must then hold exactly that one row.
  const std::string Job = VarToStr(VarCall(Server, "Request", {JobRecord()}));
  EXPECT_EQ(Db.Column("SELECT JQ001 FROM ADMJQ"), std::vector<std::string>{Job});
}

// Where no daemon serves the installation, the local object runs the
// queued jobs while it lives; a run still going when the host frees it waits
// in the queue for the next runner.
TEST(LocalObjectTest, RunsTheQueuedJobsWhileItLivesWhenTheInstallationSaysSo) {
  TSuiteDatabase Db(TEngine::SQLite);
  testsupport::TTempFolder Install;
  const std::string Bin = ExtractFilePath(ProgramFileName());
  testsupport::WriteFile(Install / "registry.reg",
                         "[HKEY_LOCAL_MACHINE\\Software\\ORV\\Tandrel]\r\n\"ServerPath\"=\"" + Install.Path() +
                             "\"\r\n[HKEY_CLASSES_ROOT\\ZedediRezevizS.dmZedediRezeviz]\r\n\"Library\"=\"" + Bin +
                             "ZedediRezevizS.so\"\r\n");
  // LocalJobRunner=Y lets this object run jobs itself, and the 50 ms poll keeps the waits below
  // short. The WorkDLLPath entry points at the fixture job library under the test binary.
  testsupport::WriteFile(Install / "TandrelS.ini", "[Application Server]\r\nConnectionString=" + Db.ConnectionString() +
                                                       "\r\nLocalJobRunner=Y\r\nJobPollInterval=50\r\n"
                                                       "[WorkDLLPath]\r\nFixtures=" + Bin + "fixtures/appserver/\r\n");
  testsupport::TScopedEnv Registry("TANDREL_REGISTRY", Install / "registry.reg");
  // Used only in failure messages. It indexes the first row, so the job must exist.
  auto StatusOf = [&](const std::string& Job) { return Db.Column("SELECT JQ012 FROM ADMJQ WHERE JQ001 = '" + Job + "'")[0]; };
  // Polls a COUNT query every 50 ms for up to 30 s and returns whether the count left "0". It
  // checks once more after the deadline, so a late change still counts.
  auto WaitFor = [&](const std::string& Sql) {
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Db.Column(Sql)[0] == "0" && std::chrono::steady_clock::now() < Deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return Db.Column(Sql)[0] != "0";
  };

  Variant Server = CreateOleObject(AppServerClassName);
  const std::string Done = VarToStr(VarCall(Server, "Request", {TestLibraryJob("OK")}));
  // The OK job must reach F before the HANG job is sent, so the two jobs are followed one after
  // the other.
  ASSERT_TRUE(WaitFor("SELECT COUNT(*) FROM ADMJQ WHERE JQ012 = 'F' AND JQ001 = '" + Done + "'")) << StatusOf(Done);
  const std::string Hanging = VarToStr(VarCall(Server, "Request", {TestLibraryJob("HANG")}));
  // Waiting for R makes sure the hanging run has started before the server is released.
  ASSERT_TRUE(WaitFor("SELECT COUNT(*) FROM ADMJQ WHERE JQ012 = 'R' AND JQ001 = '" + Hanging + "'")) << StatusOf(Hanging);
  // Assigning an empty Variant drops the test's reference to the server while the HANG job is
  // still running.
  Server = Variant();
  // The freed server leaves the job queued again (Q) and records one run with JR004 'I' and the
  // message shown.
  EXPECT_EQ(StatusOf(Hanging), "Q");
  EXPECT_EQ(Db.Column("SELECT JR004 || ' ' || JR007 FROM ADMJR WHERE JR001 = '" + Hanging + "'"),
            std::vector<std::string>{"I The run was stopped with its server"});
}

// Without a configured connection string the local object uses the suite
// database of the installation.
TEST(LocalObjectTest, DefaultsToTheInstallationsSuiteDatabase) {
  testsupport::TTempFolder Install;
  testsupport::WriteFile(Install / "registry.reg",
                         "[HKEY_LOCAL_MACHINE\\Software\\ORV\\Tandrel]\r\n\"ServerPath\"=\"" + Install.Path() + "\"\r\n");
  testsupport::WriteFile(Install / "TandrelS.ini", "[Application Server]\r\n");
  testsupport::TScopedEnv Registry("TANDREL_REGISTRY", Install / "registry.reg");
  // With only the empty [Application Server] section, every field comes from defaults. These are a
  // database file under the installation folder, the loopback address, port 211, and Log/ and
  // S_PKG/ under that folder.
  const TAppServerConfig Config = ReadAppServerConfig();
  EXPECT_EQ(Config.ConnectionString, "Provider=SQLite;Data Source=" + Install.Path() + DefaultSuiteDatabase);
  EXPECT_EQ(Config.Address, "127.0.0.1");
  EXPECT_EQ(Config.Port, 211);
  EXPECT_EQ(Config.LogFolder, Install.Path() + "Log/");
  EXPECT_EQ(Config.WorkLibraryFolders, std::vector<std::string>{Install.Path() + "S_PKG/"});
}

}  // namespace
