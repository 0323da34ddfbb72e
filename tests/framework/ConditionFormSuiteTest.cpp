// The condition form against the suite's own manager object on a suite
// database: the program's registered name, the company's date layout, the
// calendar picked with F2, and the validator's look-ups.

#include <gtest/gtest.h>

#include "controls/ExtPageControl.h"
#include "controls/SelectPanel.h"
#include "framework/BaseGene.h"
#include "platform/core/DateUtils.h"
#include "platform/ui/HeadlessWidgetSet.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Label.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PageControl.h"
#include "platform/net/SocketDispatcher.h"
#include "platform/ui/ToolBar.h"
#include "platform/os/DynLib.h"
#include "platform/os/FileUtils.h"
#include "suite/appserver/AppServer.h"
#include "suite/manager/LookupDialog.h"
#include "tests/framework/BaseGeneTestSupport.h"
#include "tests/framework/ConditionSetsSupport.h"
#include "tests/framework/QvxCondForm.h"
#include "tests/framework/QvxSetsForm.h"
#include "tests/suite/ManagerFixture.h"

namespace {

// The framework tests' installation (registry, client configuration, the
// local application server), set up beside the suite database.
class TFormInstallation : public frameworktest::TBaseGeneFixture {
 public:
  // TestBody is left empty because this fixture is used as a plain member object and is never run
  // as a test of its own. Start and Stop make its protected SetUp and TearDown reachable, so the
  // outer fixture decides when the installation exists.
  void TestBody() override {}
  void Start() { SetUp(); }
  void Stop() { TearDown(); }
  // The suite's application server library registered for the class name,
  // working on the suite database.
  void UseSuiteServer(const std::string& ConnectionString) {
    // The registry entry ties TfrmQvxCond::ServerName to the suite's server library, and the ini
    // gives that server its connection string. A form created after this call therefore finds a
    // local server working on the suite database.
    WriteRegistry(SuiteServerRegistry(TfrmQvxCond::ServerName));
    WriteServerIni("[Application Server]\r\nConnectionString=" + ConnectionString + "\r\n");
  }
  using TBaseGeneFixture::UseServer;
};

class ConditionFormSuiteTest : public TManagerTest {
 protected:
  // The installation is started only after the manager test's own SetUp, and not at all when that
  // SetUp has marked the test skipped.
  void SetUp() override {
    TManagerTest::SetUp();
    if (IsSkipped()) return;
    Installation.Start();
  }
  // The modal handler is cleared first, so no later test's dialog reaches a lambda holding this
  // test's locals. The form is destroyed before the installation it used is stopped, and only then
  // does the base fixture tear down.
  void TearDown() override {
    THeadlessDriver::SetModalHandler(nullptr);
    Cond.reset();
    Installation.Stop();
    TManagerTest::TearDown();
  }

  // The form is created through its class info, as the program creates it by class name, and Cond
  // takes ownership, dropping any earlier form. The first item of the parameter array is the user.
  // EXPECT rather than ASSERT lets the calling test go on and report its own checks.
  TfrmQvxCond* OpenCond(const std::string& User = "DS", const std::string& UICodePage = "") {
    Cond.reset(dynamic_cast<TfrmQvxCond*>(TfrmQvxCond::StaticClassInfo().Create(nullptr)));
    Cond->ModuleFileName = "/opt/tandrel/C_PKG/QVXB27C.so";
    Cond->Manager = Manager(User, UICodePage);
    EXPECT_TRUE(Cond->Initialize(VarArrayOf({Variant(User), Variant("DEMO"), Variant("DEMO"), Variant(0), Variant()})));
    Cond->Show();
    return Cond.get();
  }

  TFormInstallation Installation;
  frameworktest::TFormPtr<TfrmQvxCond> Cond;
};

TEST_P(ConditionFormSuiteTest, TheProgramIsKnownByItsRegisteredName) {
  OpenCond();
  EXPECT_EQ(Cond->ProgramName, "销退单抛转");
  EXPECT_TRUE(Cond->WantLog());
  EXPECT_EQ(Cond->Caption(), "销退单抛转[演示系统]");
  // Date style 1 and the "/" separator are read from the suite database's company settings during
  // Initialize.
  EXPECT_EQ(Cond->DateStyle(), 1);
  EXPECT_EQ(Cond->DateSeparator(), "/");
}

TEST_P(ConditionFormSuiteTest, F2OnThePrintDatePicksADayInTheCalendar) {
  OpenCond();
  // The print date's edit sits on the second option page, so that page must be active before the
  // edit can take focus and receive the typed text.
  Cond->pgOption->SetActivePage(Cond->tsOption2);
  Cond->edPrintDate->SetFocus();
  THeadlessDriver::TypeText("20240229");
  std::string Month;
  // The handler runs inside the calendar's modal loop. It records the month label, picks day 15
  // and closes the calendar with mrOk.
  THeadlessDriver::SetModalHandler([&](TCustomForm& Form) {
    auto& Calendar = dynamic_cast<TfrmSuiteCalendar&>(Form);
    Month = Calendar.lblMonth->Caption();
    Calendar.SelectDay(15);
    Calendar.SetModalResult(mrOk);
  });
  THeadlessDriver::PressKey(VK_F2);
  // Even though 20240229 was typed, the calendar opens on today's month, so the expected text is
  // today's year/month followed by "/15".
  EXPECT_EQ(Month, FormatDateTime("yyyy/mm", Date())) << "a laid-out date opens today's month";
  EXPECT_EQ(Cond->edPrintDate->Text(), FormatDateTime("yyyy/mm", Date()) + "/15");
  // Cancelling the calendar leaves the date.
  THeadlessDriver::SetModalHandler([](TCustomForm&) { THeadlessDriver::PressKey(VK_ESCAPE); });
  const std::string Before = Cond->edPrintDate->Text();
  THeadlessDriver::PressKey(VK_F2);
  EXPECT_EQ(Cond->edPrintDate->Text(), Before);
}

TEST_P(ConditionFormSuiteTest, TheValidatorFindsSalesReturnsByTheirKeys) {
  OpenCond();
  Variant Value;
  // A key that exists fills Value with the matching name and returns true.
  EXPECT_TRUE(Cond->LookupValue(Variant("COPTI"), Variant("01"), "E", 4, Value,
                                VarArrayOf({Variant("2401"), Variant("20240002")})));
  EXPECT_EQ(Value.AsString(), "客户二");
  // An unknown key returns false and leaves Value empty. It also queues a message, and the
  // rfind(…, 0) == 0 check confirms that PendingMessages starts with "E;000001;".
  EXPECT_FALSE(Cond->LookupValue(Variant("COPTI"), Variant("01"), "E", 4, Value,
                                 VarArrayOf({Variant("2401"), Variant("29999999")})));
  EXPECT_TRUE(VarIsEmpty(Value));
  EXPECT_EQ(Cond->PendingMessages.rfind("E;000001;", 0), 0u) << Cond->PendingMessages;
}

// Saving, listing, opening, renaming and deleting a set on the suite's own
// application server: the local object created by class name, then the
// same server behind a loopback socket connection.
TEST_P(ConditionFormSuiteTest, ConditionSetsMakeTheRoundTripOnTheSuitesServer) {
  // The installation was never started for a skipped test, so the body must return before it
  // writes registry or ini entries.
  if (IsSkipped()) return;
  Installation.UseSuiteServer(ConnectionString_);
  // The same scenario runs twice. In the first round the form creates the server object in-process
  // by class name; in the second it reaches the same server through the dispatcher's port.
  for (const bool Local : {true, false}) {
    SCOPED_TRACE(Local ? "local object" : "socket connection");
    TSocketDispatcher Dispatcher;
    if (!Local) {
      TAppServerConfig Config;
      Config.ConnectionString = ConnectionString_;
      Dispatcher.SetOnLog([](const std::string&) {});
      // The factory captures its own copy of Config, so each connection builds a TAppServer on the
      // suite database.
      Dispatcher.RegisterServer(TfrmQvxCond::ServerName, [Config] { return CreateAutoObject<TAppServer>(Config); });
      // Port 0 lets the dispatcher choose a free port, which Port() then reports to the
      // installation.
      Dispatcher.Open("127.0.0.1", 0);
      Installation.UseServer("localhost", Dispatcher.Port());
    }
    frameworktest::TFormPtr<TfrmQvxSets> Sets(
        dynamic_cast<TfrmQvxSets*>(TfrmQvxSets::StaticClassInfo().Create(nullptr)));
    Sets->ModuleFileName = "/opt/tandrel/C_PKG/QVXB27C.so";
    Sets->Manager = Manager("DS");
    ASSERT_TRUE(Sets->Initialize(VarArrayOf({Variant("DS"), Variant("DEMO"), Variant("DEMO"), Variant(0), Variant()})));
    // LocalServer shows which path Initialize took, so each round is proven to test the transport
    // it claims.
    ASSERT_EQ(Sets->LocalServer, Local);
    Sets->Show();
    // Dialogs recorded while the form was showing are discarded, so the count at the end covers
    // this round's actions alone.
    THeadlessDriver::Reset();
    // The quotes, apostrophe and semicolon in the names exercise quoting through both transports.
    const std::string Name = Local ? "本地 'a;b'" : "远程 \"c\"";
    frameworktest::Fill(Sets.get());
    ASSERT_TRUE(frameworktest::Save(Sets.get(), Name));
    ASSERT_NE(frameworktest::ItemNamed(Sets.get(), Name), nullptr);
    // Scrambling before opening proves the restored values come from the stored set and not from
    // what was left in the controls.
    frameworktest::Scramble(Sets.get());
    frameworktest::Pick(Sets.get(), Name);
    THeadlessDriver::Click(Sets->btnOpen);
    frameworktest::ExpectFilled(Sets.get(), "2024/02/05", "2024/01/01", "2024/01/31", "2024/03");
    frameworktest::Rename(Sets.get(), Name, "改名");
    // Reloading from the server shows the rename reached the stored set, not just the caption in
    // the list.
    ASSERT_TRUE(Sets->LoadConditionSets());
    EXPECT_EQ(frameworktest::Captions(Sets.get()), std::vector<std::string>{"改名"});
    // The queued mrYes answers the delete confirmation that the click below raises.
    THeadlessDriver::QueueAnswer(mrYes);
    frameworktest::Pick(Sets.get(), "改名");
    THeadlessDriver::Click(Sets->btnDelete);
    EXPECT_TRUE(frameworktest::Captions(Sets.get()).empty());
    EXPECT_EQ(THeadlessDriver::Dialogs().size(), 1u);  // the question alone
    // The form is destroyed inside the round, before that round's dispatcher goes out of scope.
    Sets.reset();
  }
}

// There is a single instantiation, running on SQLite; EngineName gives the parameter its name in
// the test output.
INSTANTIATE_TEST_SUITE_P(Engines, ConditionFormSuiteTest, testing::Values(TEngine::SQLite), EngineName);

}  // namespace
