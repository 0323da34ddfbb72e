// Submitting a job from the run-options form to the suite's own application
// server on a suite database: the local object created by class name, then
// the same server behind a loopback socket connection. The queued job keeps
// the record the form built.

#include <gtest/gtest.h>

#include <string>

#include "controls/BitCheckBox.h"
#include "controls/ExtPageControl.h"
#include "controls/OvRadio.h"
#include "controls/OvSpinEdit.h"
#include "controls/SelectPanel.h"
#include "framework/BaseOpt.h"
#include "platform/core/DateUtils.h"
#include "platform/net/SocketDispatcher.h"
#include "platform/os/DynLib.h"
#include "platform/os/FileUtils.h"
#include "platform/rtti/TypInfo.h"
#include "platform/ui/Application.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/HeadlessWidgetSet.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PageControl.h"
#include "suite/appserver/AppServer.h"
#include "suite/appserver/AppStore.h"
#include "suite/appserver/JobRecord.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "tests/framework/QvxOptForm.h"
#include "tests/suite/ManagerFixture.h"

namespace {

// The framework tests' installation beside the suite database.
class TOptInstallation : public frameworktest::TFrameworkConfiguration {
 public:
  // The fixture base needs a test body before it can be held as a plain member. Start and Stop
  // reach its protected SetUp and TearDown.
  void TestBody() override {}
  void Start() { SetUp(); }
  void Stop() { TearDown(); }
  // The suite's application server library registered for the class name.
  void UseLocalServer(const std::string& ConnectionString) {
    WriteRegistry(SuiteServerRegistry(TfrmBaseOpt::AppServerObject));
    WriteServerIni("[Application Server]\r\nConnectionString=" + ConnectionString + "\r\n");
    UseServer("127.0.0.1", 211);
  }
  void UseServer(const std::string& Names, int Port) {
    WriteClientIni("[Server Information]\r\nComputerName=" + Names + "\r\nServerPort=" + std::to_string(Port) +
                   "\r\n");
  }
};

class RunOptionsSuiteTest : public TManagerTest {
 protected:
  void SetUp() override {
    TManagerTest::SetUp();
    // A skipped engine leaves the installation unstarted; the test body checks IsSkipped as well.
    if (IsSkipped()) return;
    Installation.Start();
  }
  void TearDown() override {
    // Handles messages the form still has posted before the installation goes away.
    Application().ProcessMessages();
    Installation.Stop();
    TManagerTest::TearDown();
  }

  TOptInstallation Installation;
};

TEST_P(RunOptionsSuiteTest, ATimedJobIsQueuedWithTheRecordTheFormBuilt) {
  if (IsSkipped()) return;
  Installation.UseLocalServer(ConnectionString_);
  // The timed run typed below, 2099/12/09 at 08:05:00, is the value the stored record must carry.
  const TDateTime RunAt = EncodeDate(2099, 12, 9) + EncodeTime(8, 5, 0, 0);
  std::string Previous;
  for (const bool Local : {true, false}) {
    SCOPED_TRACE(Local ? "local object" : "socket connection");
    // A new dispatcher for each pass: it is never opened in the local pass, and it is destroyed
    // when its pass ends.
    TSocketDispatcher Dispatcher;
    if (!Local) {
      TAppServerConfig Config;
      Config.ConnectionString = ConnectionString_;
      Dispatcher.SetOnLog([](const std::string&) {});
      Dispatcher.RegisterServer(TfrmBaseOpt::AppServerObject, [Config] { return CreateAutoObject<TAppServer>(Config); });
      // Port 0 lets the system pick a free port, which Port() reads back for the client file.
      Dispatcher.Open("127.0.0.1", 0);
      Installation.UseServer("localhost", Dispatcher.Port());
    }
    bool Destroyed = false;
    frameworktest::TFormPtr<TfrmQvxOpt> Form(dynamic_cast<TfrmQvxOpt*>(TfrmQvxOpt::StaticClassInfo().Create(nullptr)));
    Form->DestroyedFlag = &Destroyed;
    Form->ModuleFileName = "/opt/tandrel/C_PKG/QVXB27C.so";
    Form->Manager = Manager("DS");
    // Host parameters in the order user, company, database, host window, extra: user DS, company
    // and database DEMO.
    ASSERT_TRUE(Form->Initialize(VarArrayOf({Variant("DS"), Variant("DEMO"), Variant("DEMO"), Variant(0), Variant()})));
    ASSERT_EQ(Form->LocalServer, Local);
    Form->Show();
    // Clears what was recorded while opening, so only what submitting raises counts.
    THeadlessDriver::Reset();

    Form->meDate->SetText("2024/02/05");
    Form->spCust->ListBox->AddRow({"C001"});
    // Turns to the run-options page before choosing the timed run, as a user would.
    Form->pgOption->SetActivePage(Form->tsOption2);
    THeadlessDriver::Click(Form->rdoExceptTime);
    Form->edDate->SetText("2099/12/09");
    Form->edHour->SetText("08");
    Form->edMin->SetText("05");
    THeadlessDriver::Click(Form->chkNotify);
    Form->NotifyRecipients = "DS";
    THeadlessDriver::Click(Form->btnOk);

    // On failure, the pending messages show why.
    ASSERT_EQ(Form->ResultCode, 1) << Form->PendingMessages;
    const std::string JobNumber = Form->ResultValue.AsString();
    // Each submission gets a 14-character job number, and the two passes must not share one.
    EXPECT_EQ(JobNumber.size(), 14u);
    EXPECT_NE(JobNumber, Previous);
    Previous = JobNumber;
    Application().ProcessMessages();
    // The form closes itself after OK by default and is freed once its posted messages run. The
    // pointer then lets go of it without freeing it a second time.
    ASSERT_TRUE(Destroyed) << "the form closes after submitting";
    (void)Form.release();

    // Reads the queued job directly from the suite database rather than through the form.
    TAppStore Store(ConnectionString_);
    const TStoredJob Job = Store.Job(JobNumber);
    EXPECT_EQ(Job.ProgramID, "QVXB27");
    EXPECT_EQ(Job.UserCode, "DS");
    EXPECT_FALSE(Job.Direct);
    const TJobRecord Record = ReadJobRecord(Job.Record);
    // Three conditions: meDate and spCust from the job form, plus the framework's print date.
    EXPECT_EQ(Record.ConditionCount, 3);
    // Kind R with mode 2 is what the form sends for a timed run that is not periodic.
    EXPECT_EQ(Record.JobKind, "R");
    EXPECT_EQ(Record.RunMode, 2);
    EXPECT_NEAR(Record.RunTime, RunAt, 1e-8);
    EXPECT_EQ(Record.Recipients, "DS");
    EXPECT_FALSE(Record.Periodic);
  }
}

// Only the SQLite engine is run, and EngineName names each instance.
INSTANTIATE_TEST_SUITE_P(Engines, RunOptionsSuiteTest, testing::Values(TEngine::SQLite), EngineName);

}  // namespace
