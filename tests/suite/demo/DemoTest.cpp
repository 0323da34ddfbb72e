// The demo installation: made from nothing, made again without harm, read
// by the installation's own readers, and serving the manager by class name.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "env/TandrelINI.h"
#include "platform/core/Automation.h"
#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"
#include "platform/os/ComObj.h"
#include "platform/os/DynLib.h"
#include "platform/os/FileUtils.h"
#include "platform/os/IniFiles.h"
#include "platform/ui/HeadlessWidgetSet.h"
#include "suite/demo/DemoData.h"
#include "suite/demo/DemoInstallation.h"
#include "tests/suite/SuiteTestSupport.h"

namespace {

// Runs once per engine. Each test gets a temporary folder of its own, and the installation goes
// into its demo subfolder.
class DemoTest : public testing::TestWithParam<TEngine> {
 protected:
  void SetUp() override {
    std::string SkipReason;
    // Only PostgreSQL asks for a fresh server database. An empty connection string means none
    // could be had, and the test is skipped with the reason given. On SQLite the connection string
    // stays empty.
    if (GetParam() == TEngine::PostgreSQL) {
      Options_.ConnectionString = FreshDatabase(TEngine::PostgreSQL, Folder_, SkipReason);
      if (Options_.ConnectionString.empty()) GTEST_SKIP() << SkipReason;
    }
    Options_.Folder = Folder_ / "demo";
    // The installation takes its libraries from the folder that holds the running test program.
    Options_.LibraryFolder = ExtractFilePath(ProgramFileName());
  }

  // Rows of every table the demo fills, as "TABLE=count;".
  std::string Counts(const std::string& ConnectionString) {
    TADOConnection Db(nullptr);
    Db.SetConnectionString(ConnectionString);
    std::string Text;
    // The DEMO.. names are tables of the company database DEMO; the other names are suite tables.
    // The order is fixed, so two results can be compared as strings.
    for (const char* Table : {"ORVMA", "ORVCA", "ORVCB", "ORVMB", "ADMMG", "ADMSY", "ADMMB", "ADMMF", "ORVPU", "ADMPH",
                              "DEMO..ORVINTMA", "DEMO..TMCMC", "DEMO..TMCMD", "DEMO..COPTI", "DEMO..COPTJ"}) {
      TDbResult Result;
      Db.Run(std::string("SELECT COUNT(*) FROM ") + Table, nullptr, Result);
      // Each table adds an entry ending in ';', for example "DEMO..COPTI=10;". The test below
      // searches for whole entries, so "ADMMG=30;" can never match inside "ADMMG=300;". Rows.at(0)
      // throws if the count query returned no row.
      Text += std::string(Table) + "=" + VarToStr(Result.Rows.at(0).at(0)) + ";";
    }
    return Text;
  }

  testsupport::TTempFolder Folder_;
  TDemoOptions Options_;
};

TEST_P(DemoTest, IsMadeFromNothingAndAgainWithoutHarm) {
  const TDemoReport First = MakeDemoInstallation(Options_);
  const std::string Made = Counts(First.ConnectionString);
  // Three message rows per suite message: with 100 messages the text must contain "ADMMG=300;".
  EXPECT_NE(Made.find("ADMMG=" + std::to_string(3 * SuiteMessages().size()) + ";"), std::string::npos) << Made;
  EXPECT_NE(Made.find("DEMO..COPTI=10;"), std::string::npos) << Made;
  const std::string Key = TIniFile(Options_.Folder + "/TandrelS.ini").ReadString("Application Server", "ServerKey", "");
  // The first run must have written a server key of 64 characters.
  EXPECT_EQ(Key.size(), 64u);
  {
    // Someone works with the installation between the two runs.
    TADOConnection Db(nullptr);
    Db.SetConnectionString(First.ConnectionString);
    // The rename and the extra COPTI row show whether the second run keeps what users changed or
    // restores its own data.
    Db.Execute("UPDATE ORVMA SET MA002 = 'Renamed' WHERE MA001 = 'DS'");
    Db.Execute("INSERT INTO DEMO..COPTI (TI001, TI002) VALUES ('2403', '20240009')");
  }
  // Runs on the same folder. The same connection string and the same server key show that the
  // installation was reused, not replaced.
  const TDemoReport Second = MakeDemoInstallation(Options_);
  EXPECT_EQ(Second.ConnectionString, First.ConnectionString);
  EXPECT_EQ(TIniFile(Options_.Folder + "/TandrelS.ini").ReadString("Application Server", "ServerKey", ""), Key);
  TADOConnection Db(nullptr);
  Db.SetConnectionString(Second.ConnectionString);
  TDbResult Name;
  Db.Run("SELECT MA002 FROM ORVMA WHERE MA001 = 'DS'", nullptr, Name);
  EXPECT_EQ(VarToStr(Name.Rows.at(0).at(0)), "Renamed");
  // Counts match the first run except the one inserted row, 10 becoming 11. So the second run
  // neither added nor removed demo rows.
  EXPECT_EQ(Counts(Second.ConnectionString), StringReplaceAll(Made, "DEMO..COPTI=10;", "DEMO..COPTI=11;"));
}

TEST_P(DemoTest, TheInstallationsReadersFindItAndTheManagerIsCreatedByClassName) {
  const TDemoReport Report = MakeDemoInstallation(Options_);
  // The readers report paths with a trailing separator, so Root carries one too.
  const std::string Root = std::filesystem::absolute(Options_.Folder).string() + "/";
  // The readers and the manager find the installation through the registry file named in
  // TANDREL_REGISTRY. The variable is set only while Registry is in scope.
  testsupport::TScopedEnv Registry("TANDREL_REGISTRY", Report.RegistryFile);
  {
    // Both readers must load without an error code and see the paths and settings the installer
    // wrote.
    TTandrelIniS Server;
    EXPECT_EQ(Server.ErrorCode, "");
    EXPECT_EQ(Server.ServerPath, Root);
    EXPECT_EQ(Server.WorkDLLPaths->Strings(0), Root + "S_PKG/");
    TTandrelIniC Client;
    EXPECT_EQ(Client.ErrorCode, "");
    EXPECT_EQ(Client.ServerList.GetElement(0, 0).AsString(), "127.0.0.1");
    EXPECT_EQ(Client.UICodePage, "936");
  }
  for (const char* Folder : {"Log", "C_PKG", "S_PKG", "MultiLanguage/CHS", "MultiLanguage/CHT", "MultiLanguage/ENG"})
    EXPECT_TRUE(std::filesystem::is_directory(Root + Folder)) << Folder;
  EXPECT_TRUE(std::filesystem::exists(Root + "lib/TandrelManager.so"));
  // The language files are the built ones, not texts of the demo's own.
  for (const char* File : {"CHS/TfrmBaseGene.Lng", "CHT/TfrmQvxb27.Lng", "ENG/TfrmQvxb27.Lng"})
    EXPECT_TRUE(std::filesystem::exists(Root + "MultiLanguage/" + File)) << File;

  // The manager is created by its class name alone. User TW gets the message text in traditional
  // Chinese.
  const Variant Manager = CreateOleObject("Tandrel.Manager");
  VarPut(Manager, "UserCode", Variant("TW"));
  EXPECT_EQ(VarCall(Manager, "GetMessage", {"E", "100431"}).AsString(), "銷退單不存在, 或已作廢、已拋轉!");
  // A user code the installation does not know makes the property write throw.
  EXPECT_THROW(VarPut(Manager, "UserCode", Variant("NOBODY")), Exception);
  VarPut(Manager, "UserCode", Variant("DS"));
  const Variant Info = VarCall(VarCall(Manager, "Com_Counter"), "GetSysInfo", {"DEMO"});
  EXPECT_EQ(Info.GetElement(1, 0).AsString(), "销售管理系统");  // ORV002 sorts first
  const Variant Validator = VarCall(Manager, "Com_Validator");
  Variant Table("COPTI"), Kind("04"), Database("DEMO"), Result;
  // The document number is padded with blanks and must still be found.
  Variant Open = VarArrayOf({Variant("2401"), Variant("20240001   "), Variant("N"), Variant("N"), Variant("U")});
  EXPECT_TRUE(
      VarCall(Validator, "CheckValue", {VarRef(Table), VarRef(Kind), VarRef(Database), VarRef(Open), VarRef(Result)})
          .AsBoolean());
  // On success, element 4 of Result holds the customer's name.
  EXPECT_EQ(Result.GetElement(4).AsString(), "华东贸易公司");
  // A number that is not in the demo data makes CheckValue return false.
  Variant Missing = VarArrayOf({Variant("2401"), Variant("20249999"), Variant("N"), Variant("N"), Variant("U")});
  EXPECT_FALSE(
      VarCall(Validator, "CheckValue", {VarRef(Table), VarRef(Kind), VarRef(Database), VarRef(Missing), VarRef(Result)})
          .AsBoolean());
  // The application server's local object works on the same installation.
  const Variant Server = CreateOleObject("ZedediRezevizS.dmZedediRezeviz");
  // GetPower for company DEMO, user DS and program QVXB27 must return the full set of rights in
  // element 1.
  const Variant Rights =
      VarCall(Server, "GetPower", {VarArrayOf({Variant("DEMO"), Variant("DS"), Variant("QVXB27"), Variant("")})});
  EXPECT_EQ(Rights.GetElement(1).AsString(), "Y,Y,Y,YYYYYYYY,Y,Y");

  // Clears the recorded shell requests so that at(0) is the request made by CallHelp.
  THeadlessDriver::Reset();
  VarCall(Manager, "CallHelp", {VarArrayOf({Variant("QVX"), Variant("13270000")})});
  // The help file path is built from the installation root, the system code and the help number.
  EXPECT_EQ(THeadlessDriver::ShellRequests().at(0).FileName, Root + "Help/QVX/13270000.html");

  // Without its database the manager cannot be made; the log says why.
  if (GetParam() == TEngine::SQLite) {
    // SQLite only: moving the database file away makes the next manager creation fail.
    std::filesystem::rename(Root + "Data/suite.db", Root + "Data/moved.db");
    EXPECT_THROW(CreateOleObject("Tandrel.Manager"), Exception);
    std::string Logged;
    for (const auto& Entry : std::filesystem::directory_iterator(Root + "Log"))
      if (Entry.path().filename().string().rfind("Alert_Manager_", 0) == 0) Logged = Entry.path().string();
    ASSERT_FALSE(Logged.empty());
    std::ifstream In(Logged);
    const std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    // The alert log must name the file that could not be opened.
    EXPECT_NE(Text.find("suite.db"), std::string::npos) << Text;
  }
}

TEST(DemoFolderTest, AFolderNameWithSeparatorsStillNamesItsDatabase) {
  testsupport::TTempFolder Folder;
  TDemoOptions Options;
  // The folder name holds an apostrophe, a semicolon and a space, which have meaning in SQL text
  // and in connection strings.
  Options.Folder = Folder / "it's; a demo";
  const TDemoReport Report = MakeDemoInstallation(Options);
  EXPECT_TRUE(std::filesystem::exists(Options.Folder + "/Data/suite.db"));
  EXPECT_TRUE(std::filesystem::exists(Options.Folder + "/Data/demo.db"));
  TADOConnection Db(nullptr);
  Db.SetConnectionString(Report.ConnectionString);
  TDbResult Result;
  Db.Run("SELECT COUNT(*) FROM DEMO..COPTI", nullptr, Result);
  // Both databases exist and the connection string still reaches them: the demo's 10 COPTI rows
  // are there.
  EXPECT_EQ(VarToStr(Result.Rows.at(0).at(0)), "10");
}

TEST(DemoFolderTest, NeedsAFolderItCanWrite) {
  // Default options name no folder, and the installation throws Exception.
  EXPECT_THROW(MakeDemoInstallation(TDemoOptions{}), Exception);
  testsupport::TTempFolder Folder;
  testsupport::WriteFile(Folder / "file", "x");
  TDemoOptions Options;
  // A plain file stands at the folder's path. Any exception type is accepted here.
  Options.Folder = Folder / "file";  // a file where the folder should be
  EXPECT_ANY_THROW(MakeDemoInstallation(Options));
}

// EngineName gives each instance its engine's name in the test names.
INSTANTIATE_TEST_SUITE_P(Engines, DemoTest, testing::Values(TEngine::SQLite, TEngine::PostgreSQL), EngineName);

}  // namespace
