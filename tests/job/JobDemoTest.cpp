// The job from end to end on a demo installation, as a host runs it: the
// module installed in C_PKG/ is loaded, the suite's manager is created by
// class name and signed in, the user picks a demo sales return, leaves it
// (the check finds it) and runs the job directly; the document is
// transferred along its trade flow by the job's server library.

#include <gmock/gmock.h>

#include "platform/data/ADODB.h"
#include "platform/data/DbEngine.h"
#include "platform/os/ComObj.h"
#include "suite/db/SuiteDatabase.h"
#include "suite/demo/DemoInstallation.h"
#include "tests/job/JobTestHost.h"

namespace {

class JobDemoTest : public testing::Test {
 protected:
  using TGetController = TDLLBaseController* (*)();

  void SetUp() override {
    THeadlessDriver::Reset();
    Report = MakeDemoInstallation({Folder.Path(), "", ExtractFilePath(ProgramFileName())});
    Registry = std::make_unique<testsupport::TScopedEnv>("TANDREL_REGISTRY", Report.RegistryFile);
    std::string Error;
    HMODULE Module = LoadLibrary(Folder / "C_PKG/QVXB27C.so", &Error);
    ASSERT_NE(Module, nullptr) << Error;
    GetController = GetProc<TGetController>(Module, "GetController");
    ASSERT_NE(GetController, nullptr);
  }
  void TearDown() override {
    Controller.reset();
    Application().ProcessMessages();
  }

  TDLLBaseController* OpenAs(const std::string& User) {
    Variant Manager = CreateOleObject("Tandrel.Manager");
    VarPut(Manager, "UserCode", Variant(User));
    Controller.reset(GetController());
    Controller->Manager = Manager;
    EXPECT_EQ(Controller->OpenJob(VarArrayOf({Variant(User), Variant("DEMO"), Variant("DEMO"), Variant(0), Variant()})),
              0);
    Controller->SetFormVisible(1);
    THeadlessDriver::Reset();
    return Controller.get();
  }
  TCustomForm* Form() const { return dynamic_cast<TCustomForm*>(FindControl(Controller->GetFormHandle())); }
  TMaskEdit* me01() const { return dynamic_cast<TMaskEdit*>(Form()->FindComponent("me01")); }

  std::string Demo(const std::string& Sql) {
    TADOConnection Db(nullptr);
    Db.SetConnectionString(Report.ConnectionString);
    const TDbResult Result = RunSql(Db, Sql);
    return Result.Rows.empty() ? std::string("(none)") : VarToStr(Result.Rows.at(0).at(0));
  }

  std::vector<std::string> DialogTexts() const {
    std::vector<std::string> Texts;
    for (const TRecordedDialog& D : THeadlessDriver::Dialogs()) Texts.push_back(D.Text);
    return Texts;
  }

  testsupport::TTempFolder Folder;
  testsupport::TScopedEnv CodePage{"TANDREL_SYSTEM_CODEPAGE", "936"};
  TDemoReport Report;
  std::unique_ptr<testsupport::TScopedEnv> Registry;
  TGetController GetController = nullptr;
  std::unique_ptr<TDLLBaseController> Controller;
};

}  // namespace

TEST_F(JobDemoTest, ADemoSalesReturnIsTransferredByADirectRun) {
  ASSERT_EQ(Demo("SELECT TI013 FROM DEMO..COPTI WHERE TI001 = '2401' AND TI002 = '20249011'"), "N");
  TDLLBaseController* C = OpenAs("DS");
  me01()->SetFocus();
  THeadlessDriver::TypeText("240120249011");
  THeadlessDriver::PressKey(VK_TAB);
  ASSERT_THAT(DialogTexts(), testing::IsEmpty()) << "the document exists";

  auto* RunNow = dynamic_cast<TControl*>(Form()->FindComponent("btnQuery"));
  ASSERT_NE(RunNow, nullptr);
  ASSERT_TRUE(RunNow->Enabled()) << "the demo's server is local and allows direct runs";
  THeadlessDriver::Click(RunNow);
  Application().ProcessMessages();
  EXPECT_EQ(Demo("SELECT TI013 FROM DEMO..COPTI WHERE TI001 = '2401' AND TI002 = '20249011'"), "Y")
      << testing::PrintToString(DialogTexts());
  EXPECT_FALSE(C->IsClosed()) << "a direct run leaves the form open";
  const std::string JobNumber = Demo("SELECT TI016 FROM DEMO..COPTI WHERE TI001 = '2401' AND TI002 = '20249011'");
  EXPECT_EQ(Demo("SELECT JQ002 || '|' || JQ015 FROM ADMJQ WHERE JQ001 = '" + JobNumber + "'"), "QVXB27|Y");

  // Transferred now, the same document is refused by the check.
  THeadlessDriver::Reset();
  me01()->SetFocus();
  THeadlessDriver::PressKey(VK_TAB);
  EXPECT_EQ(DialogTexts().size(), 1u);
  EXPECT_EQ(Form()->ActiveControl(), me01());
}
