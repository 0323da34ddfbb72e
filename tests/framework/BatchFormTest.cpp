// The batch form against the suite: background processing through the
// inherited OK, direct processing through btnQuery (in-process with a local
// application server, with ExecSvrDLL on a server behind a socket
// connection), the completion alerts read back from the database, and the
// failures a user meets, after which the form serves again.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "controls/BitCheckBox.h"
#include "framework/BaseBatchCF.h"
#include "platform/data/OvADO.h"
#include "platform/net/SocketConnection.h"
#include "platform/net/SocketDispatcher.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Edit.h"
#include "platform/ui/HeadlessWidgetSet.h"
#include "platform/ui/Messages.h"
#include "tests/framework/DirectRunSupport.h"
#include "tests/framework/QvxBatchForm.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Runs the batch form against a real database per engine. TDirectRunTest supplies Db_, the client
// configuration Client and the Manager per user.
class BatchFormTest : public frameworktest::TDirectRunTest {
 protected:
  // Stops when the base setup skipped the engine. Otherwise it adds the QVXT27 alert sent to DS
  // with title 完成, and the E000013 text that the refused-job case reads.
  void SetUp() override {
    TDirectRunTest::SetUp();
    if (IsSkipped()) return;
    Db_->Execute(
        "INSERT INTO DEMO..TMCMC (MC001, MC002, MC005) VALUES ('WF', '01', 'QVXT27');"
        "INSERT INTO DEMO..TMCMD (MD001, MD002, MD003, MD004, MD007) VALUES ('WF', '01', '1', '6', "
        "'<MD007><Receiver><R>DS</R></Receiver><Title Value=\"完成\"/></MD007>||单据 [**********] 已抛转||x');"
        "INSERT INTO ADMMG (MG001, MG002, MG003, MG004) VALUES ('E', '000013', '936', '作业提交失败: %s')");
  }
  void TearDown() override {
    Form.reset();
    if (Dispatcher) Dispatcher->Close();
    TDirectRunTest::TearDown();
  }

  // Passes all five host parameters, user DS with company and database DEMO and no host window, so
  // no parameter error is raised.
  TfrmQvxBatch* Open() {
    Form.reset(dynamic_cast<TfrmQvxBatch*>(TfrmQvxBatch::StaticClassInfo().Create(nullptr)));
    Destroyed = false;
    Form->DestroyedFlag = &Destroyed;
    Form->ModuleFileName = "/opt/tandrel/C_PKG/QVXT27C.so";
    Form->Manager = Manager("DS");
    EXPECT_TRUE(Form->Initialize(VarArrayOf({Variant("DS"), Variant("DEMO"), Variant("DEMO"), Variant(0), Variant()})));
    Form->Show();
    return Form.get();
  }
  // The suite's server behind a loopback socket: jobs run on it.
  void UseRemoteServer() {
    TAppServerConfig Config;
    Config.ConnectionString = ConnectionString_;
    Config.WorkLibraryFolders = {frameworktest::TestJobLibraryFolder()};
    Dispatcher = std::make_unique<TSocketDispatcher>();
    Dispatcher->SetOnLog([](const std::string&) {});
    Dispatcher->RegisterServer(AppServerClassName, [Config] { return CreateAutoObject<TAppServer>(Config); });
    // Port 0 lets the system pick one; the client configuration then names localhost with that
    // port, so the next Open connects remotely.
    Dispatcher->Open("127.0.0.1", 0);
    Client.UseServer("localhost", Dispatcher->Port());
  }
  // A user's click; without a local server the button is off, and only the
  // host's command clicks it.
  void RunDirect(const std::string& Document) {
    // Clears recorded dialogs so LastDialog reflects this run only.
    THeadlessDriver::Reset();
    Form->edDoc->SetText(Document);
    if (Form->LocalServer)
      THeadlessDriver::Click(Form->btnQuery);
    else
      Form->btnQuery->Click();
  }
  void ProcessMessages() {
    Application().ProcessMessages();
    if (Destroyed) (void)Form.release();
  }
  // The expected strings show Rows joining a row's columns with a bar.
  std::vector<std::string> Alerts() { return Rows("SELECT TC006, TC008 FROM ADMTC ORDER BY TC001"); }
  std::string LastDialog() const {
    const auto& Dialogs = THeadlessDriver::Dialogs();
    return Dialogs.empty() ? "<none>" : Dialogs.back().Text;
  }
  // Removes the RESULTCONNECTSTRING row; an empty argument leaves none, while a blank one stores a
  // blank string.
  void SetResultDatabase(const std::string& ConnectionString) {
    Db_->Execute("DELETE FROM ADMCN WHERE CN001 = 'RESULTCONNECTSTRING'");
    if (!ConnectionString.empty())
      Db_->Execute("INSERT INTO ADMCN (CN001, CN002, CN003, CN004) VALUES ('RESULTCONNECTSTRING', 'DEMO', 'T', '" +
                   ConnectionString + "')");
  }

  frameworktest::TFormPtr<TfrmQvxBatch> Form;
  bool Destroyed = false;
  std::unique_ptr<TSocketDispatcher> Dispatcher;
};

// A job ID is 14 characters. The run ends with status F, one alert and an information dialog, and
// leaves the button enabled.
TEST_P(BatchFormTest, DirectProcessingRunsInProcessWritesTheAlertsAndStaysOpen) {
  Open();
  ASSERT_TRUE(Form->LocalServer);
  ASSERT_TRUE(Form->btnQuery->Enabled());
  EXPECT_EQ(Form->ConditionCount, 3);
  Form->chkLog->SetChecked(true);
  RunDirect("ok");
  const std::string Job = VarToStr(Form->ResultValue);
  ASSERT_EQ(Job.size(), 14u) << LastDialog();
  EXPECT_EQ(Form->ResultCode, 1);
  EXPECT_EQ(JobStatus(Job), "F");
  EXPECT_EQ(LastDialog(), "处理完毕! ");
  EXPECT_EQ(THeadlessDriver::Dialogs().back().Type, mtInformation);
  EXPECT_EQ(Alerts(), std::vector<std::string>{"完成|单据  已抛转"});
  EXPECT_TRUE(Form->btnQuery->Enabled());
  ProcessMessages();
  ASSERT_FALSE(Destroyed) << "direct processing leaves the form open";

  // The job library got the conditions: the document, the log switch, the print date.
  const Variant Values = Client.LastParams().GetElement(3);
  EXPECT_EQ(VarToStr(Values.GetElement(1)), "ok");
  EXPECT_EQ(VarToStr(Values.GetElement(2)), "Y");
  EXPECT_EQ(Form->JobParams.GetElement(1).GetElement(2),
            VarArrayOf({Variant(Form->chkLog->Caption()), Variant("chkLog")}));
  EXPECT_EQ(VarToStr(Form->JobParams.GetElement(1).GetElement(3).GetElement(1)), "edPrintDate");

  // A second run keeps the open result database: the counter's new string is not asked.
  SetResultDatabase("Provider=Nope");
  RunDirect("ok");
  EXPECT_EQ(Alerts().size(), 2u) << LastDialog();
  EXPECT_NE(VarToStr(Form->ResultValue), Job);
}

// An empty Status means no job row is expected and ResultCode stays 0; otherwise exactly one new
// ADMJQ row carries that status.
TEST_P(BatchFormTest, FailuresAreToldAndTheFormServesAgain) {
  struct Case {
    const char* Name;
    bool Remote;
    const char* Document;
    std::function<void()> Arrange;
    TMsgDlgType DialogType;
    const char* Told;
    const char* Status;  // of the job; "" when none was registered
    size_t Alerts;
  } Cases[] = {
      // The in-process run tells its failure in the pending texts; the run
      // goes on to its alerts and completion message.
      {"the job library fails here", false, "raise", [] {}, mtInformation,
       "处理完毕! document 42 is locked; rolled back; ", "E", 1},
      {"the job library fails on the server", true, "raise", [] {}, mtError, "有问题! 原因: \r", "E", 0},
      {"the result database is down", false, "ok",
       [this] { SetResultDatabase("Provider=PostgreSQL;Host=127.0.0.1;Port=1;Database=x;Connect Timeout=2"); },
       mtError, "", "E", 0},
      {"the result database is not configured", false, "ok", [this] { SetResultDatabase(" "); }, mtError,
       "ResultConnectString is empty", "E", 0},
      {"the server refuses the job", false, "ok", [this] { Db_->Execute("DELETE FROM ADMMB WHERE MB001 = 'QVXT27'"); },
       mtError, "作业提交失败: ", "", 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Db_->Execute("DELETE FROM ADMTC");
    SetResultDatabase("");
    if (C.Remote) UseRemoteServer();
    Open();
    // Arrange runs after Open, so it changes what the already initialized form meets at run time.
    C.Arrange();
    const size_t JobsBefore = Rows("SELECT JQ001 FROM ADMJQ").size();
    RunDirect(C.Document);
    ASSERT_FALSE(THeadlessDriver::Dialogs().empty());
    EXPECT_EQ(THeadlessDriver::Dialogs().back().Type, C.DialogType);
    EXPECT_THAT(LastDialog(), HasSubstr(C.Told));
    EXPECT_EQ(Alerts().size(), C.Alerts);
    EXPECT_TRUE(Form->btnQuery->Enabled()) << "enabled again after every run";
    const auto Jobs = Rows("SELECT JQ001 FROM ADMJQ");
    if (*C.Status == '\0') {
      EXPECT_EQ(Jobs.size(), JobsBefore);
      EXPECT_EQ(Form->ResultCode, 0);
    } else {
      ASSERT_EQ(Jobs.size(), JobsBefore + 1);
      EXPECT_EQ(JobStatus(VarToStr(Form->ResultValue)), C.Status);
    }
    // Mended, the same form runs the job.
    Db_->Execute("DELETE FROM ADMMB WHERE MB001 = 'QVXT27'");
    Db_->Execute(
        "INSERT INTO ADMMB (MB001, MB002, MB003, MB004, MB005, MB006) VALUES "
        "('QVXT27', 'Test transfer', 'QVX', 'B', 'Y', 'Y')");
    SetResultDatabase("");
    RunDirect("ok");
    EXPECT_EQ(LastDialog(), "处理完毕! ");
    EXPECT_EQ(Alerts().size(), C.Alerts + 1);
    EXPECT_EQ(JobStatus(VarToStr(Form->ResultValue)), "F");
    Form.reset();
    if (Dispatcher) Dispatcher->Close();
    Dispatcher.reset();
    Client.UseServer("127.0.0.1", 211);
  }
}

// The in-process run lets messages through: a close that arrives then
// waits until the run, its alerts and its report are done.
TEST_P(BatchFormTest, AClosePostedDuringTheRunWaitsForItsEnd) {
  Open();
  // The close is queued before the click; the run finishes its alerts and report, and the form
  // closes only when ProcessMessages runs afterwards.
  PostMessage(Form->Handle(), WM_CLOSE, 0, 0);
  RunDirect("ok");
  EXPECT_EQ(LastDialog(), "处理完毕! ");
  EXPECT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(JobStatus(VarToStr(Form->ResultValue)), "F");
  ProcessMessages();
  EXPECT_TRUE(Destroyed);
}

TEST_P(BatchFormTest, AHostCommandOfMode5RunsOnTheServerAndCloses) {
  UseRemoteServer();
  Open();
  ASSERT_FALSE(Form->LocalServer);
  EXPECT_FALSE(Form->btnQuery->Enabled());
  THeadlessDriver::Reset();
  // Command 5 carries false and control-value pairs, here edDoc set to ok. The job runs on the
  // remote server, the form closes, and the job row reads F and Y.
  Form->ExecuteHostCommand(
      VarArrayOf({Variant(5), VarArrayOf({Variant(false), VarArrayOf({Variant("edDoc"), Variant("ok")})})}));
  ProcessMessages();
  EXPECT_TRUE(Destroyed);
  const auto Jobs = Rows("SELECT JQ012, JQ015 FROM ADMJQ");
  EXPECT_EQ(Jobs, std::vector<std::string>{"F|Y"});
  EXPECT_EQ(Alerts(), std::vector<std::string>{"完成|单据  已抛转"});
  EXPECT_TRUE(VarIsEmpty(Client.LastParams())) << "the job ran on the server, not here";
}

// Clicking OK queues the job: after the 14-character ID the row reads Q and N, no alert is written
// and the form closes.
TEST_P(BatchFormTest, BackgroundProcessingQueuesTheJobAndCloses) {
  Open();
  EXPECT_EQ(Form->btnOk->Caption(), "后台处理");
  Form->edDoc->SetText("ok");
  THeadlessDriver::Click(Form->btnOk);
  const auto Jobs = Rows("SELECT JQ001, JQ012, JQ015 FROM ADMJQ");
  ASSERT_EQ(Jobs.size(), 1u) << LastDialog();
  EXPECT_EQ(Jobs[0].substr(14), "|Q|N");
  ProcessMessages();
  EXPECT_TRUE(Destroyed);
  EXPECT_TRUE(Alerts().empty());
}

// MB006 N in the program's registration disables direct runs; btnPeriod toggles a periodic job,
// which disables them until clicked again.
TEST_P(BatchFormTest, DirectProcessingIsOfferedOnlyWhereItCanRun) {
  Db_->Execute("UPDATE ADMMB SET MB006 = 'N' WHERE MB001 = 'QVXT27'");
  Open();
  EXPECT_FALSE(Form->btnQuery->Enabled()) << "the program's registration forbids it";
  Form.reset();
  Db_->Execute("UPDATE ADMMB SET MB006 = 'Y' WHERE MB001 = 'QVXT27'");
  Open();
  ASSERT_TRUE(Form->btnQuery->Enabled());
  THeadlessDriver::Click(Form->btnPeriod);
  EXPECT_FALSE(Form->btnQuery->Enabled()) << "a periodic job is queued";
  THeadlessDriver::Click(Form->btnPeriod);
  EXPECT_TRUE(Form->btnQuery->Enabled());
}

// Every test runs once on SQLite and once on PostgreSQL, named by EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, BatchFormTest, testing::Values(TEngine::SQLite, TEngine::PostgreSQL), EngineName);

}  // namespace
