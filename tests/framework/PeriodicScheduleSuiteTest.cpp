// A periodic job from the run-options form queued on the suite's own
// application server over a loopback socket, on a suite database: the
// stored record keeps the schedule, the moved dates and the rule list.

#include <gtest/gtest.h>

#include <string>

#include "controls/BitCheckBox.h"
#include "controls/OvRadio.h"
#include "controls/OvSpinEdit.h"
#include "controls/SelectPanel.h"
#include "framework/DateRules.h"
#include "platform/net/SocketDispatcher.h"
#include "platform/rtti/TypInfo.h"
#include "platform/ui/Application.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/HeadlessWidgetSet.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MaskEdit.h"
#include "schedule/ScheduleRecord.h"
#include "suite/appserver/AppServer.h"
#include "suite/appserver/AppStore.h"
#include "suite/appserver/JobRecord.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "tests/framework/QvxPeriodForm.h"
#include "tests/suite/ManagerFixture.h"

namespace {

// Queues a periodic job from the run-options form on a real application server reached over a
// loopback socket, then reads the stored job back from the suite database. TPeriodInstallation is
// driven by hand from the fixture. Start and Stop run its setup and teardown. UseServer points the
// client settings at the dispatcher's port, and the test writes that port before it creates the
// form. The test then decodes the stored record, checks the run time, the moved order date and the
// schedule, and compares the raw rule list.
class TPeriodInstallation : public frameworktest::TFrameworkConfiguration {
 public:
  void TestBody() override {}
  void Start() { SetUp(); }
  void Stop() { TearDown(); }
  void UseServer(int Port) {
    // The client settings are replaced by one section naming localhost and the given port, with
    // CRLF line ends.
    WriteClientIni("[Server Information]\r\nComputerName=localhost\r\nServerPort=" + std::to_string(Port) + "\r\n");
  }
};

class PeriodicScheduleSuiteTest : public TManagerTest {
 protected:
  void SetUp() override {
    TManagerTest::SetUp();
    // A skipped engine leaves the installation unstarted; the test body checks IsSkipped again
    // before using it.
    if (IsSkipped()) return;
    Installation.Start();
  }
  void TearDown() override {
    // Posted UI messages run while the installation still exists, before it and the manager
    // fixture are torn down.
    Application().ProcessMessages();
    Installation.Stop();
    TManagerTest::TearDown();
  }
  TPeriodInstallation Installation;
};

TEST_P(PeriodicScheduleSuiteTest, APeriodicJobIsQueuedWithItsScheduleAndRules) {
  if (IsSkipped()) return;
  TAppServerConfig Config;
  Config.ConnectionString = ConnectionString_;
  TSocketDispatcher Dispatcher;
  Dispatcher.SetOnLog([](const std::string&) {});
  // The factory captures Config by value, so each server object it creates uses this test's
  // connection string.
  Dispatcher.RegisterServer(TfrmBaseOpt::AppServerObject, [Config] { return CreateAutoObject<TAppServer>(Config); });
  // Port 0 lets the system pick a free port, which is read back on the next line for the client
  // settings.
  Dispatcher.Open("127.0.0.1", 0);
  Installation.UseServer(Dispatcher.Port());

  frameworktest::TFormPtr<TfrmQvxPeriod> Form(
      dynamic_cast<TfrmQvxPeriod*>(TfrmQvxPeriod::StaticClassInfo().Create(nullptr)));
  Form->ModuleFileName = "/opt/tandrel/C_PKG/QVXB27C.so";
  Form->Manager = Manager("DS");
  ASSERT_TRUE(Form->Initialize(VarArrayOf({Variant("DS"), Variant("DEMO"), Variant("DEMO"), Variant(0), Variant()})));
  Form->Show();
  // Clears what the driver recorded while the form opened, so later checks see only the steps
  // below.
  THeadlessDriver::Reset();
  Form->meDate->SetText("2024/02/05");
  Form->spDate->edBegin->SetText("2024/01/01");
  Form->spDate->edFinal->SetText("2024/01/31");
  Form->meMonth->SetText("2024/01");

  // Every 1 month on the last Friday from 1 March 2030, ten times; the order
  // date is the day before each run.
  THeadlessDriver::Click(Form->btnPeriod);
  // The button stays up when the job's required fields fail their check; the pending messages then
  // say why.
  ASSERT_TRUE(Form->btnPeriod->Down()) << Form->PendingMessages;
  Form->meStartDate->SetFocus();
  Form->meStartDate->SetText("");
  THeadlessDriver::TypeText("2030/03/01");
  THeadlessDriver::Click(Form->rdoEveryMonth);
  THeadlessDriver::Click(Form->rdomonth_2);
  Form->cbo1Month_M2->SetFocus();
  THeadlessDriver::PressKey(VK_END);
  Form->cbo2Month_M2->SetFocus();
  // From the first weekday, five steps down reach index 5, the weekday the stored pattern must
  // hold.
  for (int I = 0; I < 5; ++I) THeadlessDriver::PressKey(VK_DOWN);
  Form->meCycleRang_2->SetFocus();
  Form->meCycleRang_2->SelectAll();
  THeadlessDriver::TypeText("10");
  THeadlessDriver::Click(Form->edChangeDate);
  Form->seDay2->SetFocus();
  Form->seDay2->SelectAll();
  // The order date condition is the one selected here; its change is switched on and the offset of
  // -1 moves it one day before each run.
  THeadlessDriver::TypeText("-1");
  // The form stays open so ResultCode and ResultValue can still be read after the click.
  Form->CloseAfterOk = false;
  THeadlessDriver::Click(Form->btnOk);

  ASSERT_EQ(Form->ResultCode, 1) << Form->PendingMessages;
  TAppStore Store(ConnectionString_);
  // ResultValue carries the key the store uses to find the queued job.
  const TStoredJob Stored = Store.Job(Form->ResultValue.AsString());
  const TJobRecord Record = ReadJobRecord(Stored.Record);
  EXPECT_TRUE(Record.Periodic);
  EXPECT_EQ(Record.RunMode, 2);
  // 1 March 2030 is a Friday, so March's Fridays are the 1st, 8th, 15th, 22nd and 29th and the
  // first run is the 29th; one day earlier gives the order date 20300328.
  EXPECT_EQ(FormatDateTime("yyyymmdd hh:nn", Record.RunTime), "20300329 00:00");
  EXPECT_EQ(Record.Values.GetElement(1).AsString(), "20300328");
  const schedule::ScheduleRecord Schedule = schedule::ScheduleFromVariant(Record.Schedule);
  EXPECT_EQ(Schedule.Pattern.Kind, schedule::CycleKind::Months);
  EXPECT_EQ(Schedule.Pattern.Occurrence, schedule::LastOccurrence);
  EXPECT_EQ(Schedule.Pattern.Weekday, 5);
  EXPECT_EQ(Schedule.Range.Count, 10);
  // The rule list is read from the raw record: element 0 holds the count, then come the rules,
  // each with its position appended.
  const Variant Rules = Stored.Record.GetElement(4);
  EXPECT_EQ(Rules.GetElement(0).AsInteger(), 3);
  // Written with '|' for readability and turned into the real separator by the loop below.
  std::string Rule = "1|meDate|Y|0|0|0|-1|D|1";
  for (char& C : Rule)
    if (C == '|') C = DateRuleSep;
  EXPECT_EQ(Rules.GetElement(1).AsString(), Rule);
}

// Only the SQLite engine is run.
INSTANTIATE_TEST_SUITE_P(Engines, PeriodicScheduleSuiteTest, testing::Values(TEngine::SQLite), EngineName);

}  // namespace
