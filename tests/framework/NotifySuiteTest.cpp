// The recipients dialog with the suite's own parts: the manager's lookup
// window and validator on a suite database for the suite's users, and the
// portal service on the same database, reached through the web-service
// library, for the portal's users.

#include <gtest/gtest.h>

#include "controls/BitCheckBox.h"
#include "controls/ExtPageControl.h"
#include "controls/F2Button.h"
#include "framework/OvNotify.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/AlignGrid.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/HeadlessWidgetSet.h"
#include "platform/ui/Keys.h"
#include "platform/os/DynLib.h"
#include "platform/os/FileUtils.h"
#include "suite/manager/LookupDialog.h"
#include "suite/portal/PortalService.h"
#include "tests/framework/BaseGeneTestSupport.h"
#include "tests/framework/QvxCondForm.h"
#include "tests/framework/QvxOptForm.h"
#include "tests/suite/ManagerFixture.h"

namespace {

// The XML declaration that every expected recipients string begins with; results are compared byte
// for byte, so this prefix must match exactly.
constexpr const char* Gb = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";

// The base fixture used as a plain member, so the suite test decides when its installation is set
// up and torn down. TestBody is empty only so the class can be instantiated, and Start and Stop
// expose the protected SetUp and TearDown.
class TNotifyInstallation : public frameworktest::TBaseGeneFixture {
 public:
  void TestBody() override {}
  void Start() { SetUp(); }
  void Stop() { TearDown(); }
  // The suite's application server library registered for the class name,
  // working on the suite database.
  void UseSuiteServer(const std::string& ConnectionString) {
    // The registry entry names the suite's server library for the class that
    // TfrmBaseOpt::AppServerObject names, and the ini file gives that server its connection
    // string, with CRLF line ends.
    WriteRegistry(SuiteServerRegistry(TfrmBaseOpt::AppServerObject));
    WriteServerIni("[Application Server]\r\nConnectionString=" + ConnectionString + "\r\n");
  }
};

class NotifySuiteTest : public TManagerTest {
 protected:
  // The order matters here. The base SetUp runs first, and a skipped engine returns before any
  // installation or form exists. The installation is started before the form is created and
  // initialized for user DS on company DEMO. A failing Initialize ends SetUp through ASSERT_TRUE.
  void SetUp() override {
    TManagerTest::SetUp();
    if (IsSkipped()) return;
    Installation.Start();
    // The form is created through its class info; dynamic_cast yields null if the created object
    // is of another class, and the smart pointer takes ownership.
    Cond.reset(dynamic_cast<TfrmQvxCond*>(TfrmQvxCond::StaticClassInfo().Create(nullptr)));
    Cond->ModuleFileName = "/opt/tandrel/C_PKG/QVXB27C.so";
    Cond->Manager = Manager("DS");
    ASSERT_TRUE(Cond->Initialize(VarArrayOf({Variant("DS"), Variant("DEMO"), Variant("DEMO"), Variant(0), Variant()})));
    Cond->Show();
  }
  // This runs in reverse order of construction. The modal script is removed first so no test
  // lambda runs while forms close, then the portal and the forms go, and the installation and the
  // base go last.
  void TearDown() override {
    THeadlessDriver::SetModalHandler(nullptr);
    Portal.reset();
    Bare.reset();
    Cond.reset();
    Installation.Stop();
    TManagerTest::TearDown();
  }

  TNotifyInstallation Installation;
  frameworktest::TFormPtr<TfrmQvxCond> Cond;
  frameworktest::TFormPtr<TfrmQvxBare> Bare;
  std::unique_ptr<TPortalService> Portal;

  // Two portal users of company DEMO are seeded, P0002 before P0001. The portal test expects P0001
  // first, so the picker's order is not the insertion order. The service runs on the suite's own
  // database.
  void StartPortal() {
    Db_->Execute("INSERT INTO ORVPU (PU001, PU002, PU003) VALUES ('DEMO', 'P0002', '李主管'), ('DEMO', 'P0001', '张经理')");
    TPortalServiceConfig Config;
    Config.ConnectionString = ConnectionString_;
    Portal = std::make_unique<TPortalService>(Config);
    Portal->Start();
  }
  std::string PortalUrl() const { return "http://127.0.0.1:" + std::to_string(Portal->Port()) + "/portal"; }
};

// One modal script plays two forms: the suite lookup, which records its offer and chooses TW, and
// the recipients dialog. In the dialog, F2 on row 1 opens the lookup, a departed user typed in row
// 2 must block OK, and clearing that row lets the second OK close it.
TEST_P(NotifySuiteTest, SuiteUsersArePickedAndCheckedByTheManager) {
  std::vector<std::string> Offered;
  bool Refused = false;
  THeadlessDriver::SetModalHandler([&](TCustomForm& Form) {
    if (auto* Lookup = dynamic_cast<TfrmSuiteLookup*>(&Form)) {
      // Row 0 is the grid's header, so the offered user IDs start at row 1.
      for (int Row = 1; Row < Lookup->grRows->RowCount(); ++Row) Offered.push_back(Lookup->grRows->Cells(0, Row));
      Lookup->Filter("TW");
      Lookup->SetModalResult(mrOk);
      return;
    }
    auto& D = dynamic_cast<TfrmNotify&>(Form);
    D.grReceive->FocusCell(0, 1);
    THeadlessDriver::PressKey(VK_F2);
    // A user who left is refused; the suite's user picked above goes.
    THeadlessDriver::PressKey(VK_DOWN);
    THeadlessDriver::TypeText("OLD");
    THeadlessDriver::Click(D.BitBtn1);
    // A ModalResult still at mrNone after OK means the dialog refused to close.
    Refused = D.ModalResult() == mrNone;
    D.grReceive->SetCells(0, 2, "");
    THeadlessDriver::Click(D.BitBtn1);
  });
  const std::string Sent = PickRecipients(Cond.get(), "", "N", "");
  EXPECT_EQ(Offered, (std::vector<std::string>{"DS", "EN", "TW"})) << "active users only";
  EXPECT_TRUE(Refused);
  ASSERT_FALSE(THeadlessDriver::Dialogs().empty());
  // The refusal message shown to the user must name the rejected ID.
  EXPECT_NE(THeadlessDriver::Dialogs().back().Text.find("OLD"), std::string::npos);
  // A user picked from the suite lookup is written with Type 1; portal users in the next tests get
  // Type 5.
  EXPECT_EQ(Sent, std::string(Gb) + "<Root><R1 ID=\"TW\" Name=\"臺灣\" Type=\"1\" Msg=\"YNN\"/></Root>");
}

// With the portal enabled and its URL given, F2 opens the portal-user picker instead of the suite
// lookup. The picker shows ID and name in columns 0 and 1, and row 1 (P0001) is chosen.
TEST_P(NotifySuiteTest, PortalUsersComeFromThePortalOnTheSuiteDatabase) {
  StartPortal();
  std::vector<std::string> Offered;
  THeadlessDriver::SetModalHandler([&](TCustomForm& Form) {
    if (auto* Picker = dynamic_cast<TfrmPortalUser*>(&Form)) {
      for (int Row = 1; Row < Picker->grUser->RowCount(); ++Row)
        Offered.push_back(Picker->grUser->Cells(0, Row) + " " + Picker->grUser->Cells(1, Row));
      Picker->grUser->FocusCell(0, 1);
      THeadlessDriver::Click(Picker->BitBtn1);
      return;
    }
    auto& D = dynamic_cast<TfrmNotify&>(Form);
    THeadlessDriver::PressKey(VK_F2);
    THeadlessDriver::Click(D.BitBtn1);
  });
  const std::string Sent =
      PickRecipients(Cond.get(), "", "Y", PortalUrl());
  EXPECT_EQ(Offered, (std::vector<std::string>{"P0001 张经理", "P0002 李主管"}));
  EXPECT_EQ(Sent, std::string(Gb) + "<Root><R1 ID=\"P0001\" Name=\"张经理\" Type=\"5\" Msg=\"YNN\"/></Root>");
  // No message dialog may appear on this path.
  EXPECT_TRUE(THeadlessDriver::Dialogs().empty());
}

// The whole way with the suite's parts: the company's settings name the
// portal, the run-options form reads them through the manager's counter, a
// portal user is picked, and the job the suite's application server queues
// carries the recipients.
TEST_P(NotifySuiteTest, TheQueuedJobCarriesThePickedRecipients) {
  // The company's "Portal WS" setting row is pointed at the running portal, and the suite server
  // is registered, before the run-options form is created so that the form finds both.
  StartPortal();
  Db_->Execute("UPDATE DEMO..ORVINTMA SET MA003 = '" + PortalUrl() + "' WHERE MA001 = 'Portal WS'");
  Installation.UseSuiteServer(ConnectionString_);
  Bare.reset(dynamic_cast<TfrmQvxBare*>(TfrmQvxBare::StaticClassInfo().Create(nullptr)));
  Bare->ModuleFileName = "/opt/tandrel/C_PKG/QVXB27C.so";
  Bare->Manager = Manager("DS");
  ASSERT_TRUE(Bare->Initialize(VarArrayOf({Variant("DS"), Variant("DEMO"), Variant("DEMO"), Variant(0), Variant()})));
  Bare->Show();
  Bare->CloseAfterOk = false;
  // chkNotify and btnNotify are clicked while the second options page is active.
  Bare->pgOption->SetActivePage(Bare->tsOption2);
  THeadlessDriver::Click(Bare->chkNotify);
  THeadlessDriver::SetModalHandler([&](TCustomForm& Form) {
    if (auto* Picker = dynamic_cast<TfrmPortalUser*>(&Form)) {
      // Row 2 of the picker is P0002, given the P0001-first order shown in the portal test.
      Picker->grUser->FocusCell(0, 2);
      return THeadlessDriver::Click(Picker->BitBtn1);
    }
    if (auto* D = dynamic_cast<TfrmNotify*>(&Form)) {
      // The dialog's first row already holds DS (written with an empty Name in Expected); Down
      // moves to row 2, where the picked portal user goes.
      THeadlessDriver::PressKey(VK_DOWN);
      THeadlessDriver::PressKey(VK_F2);
      return THeadlessDriver::Click(D->BitBtn1);
    }
    // Any other modal form that comes up on this path is answered with OK.
    Form.SetModalResult(mrOk);
  });
  THeadlessDriver::Click(Bare->btnNotify);
  const std::string Expected = std::string(Gb) +
                               "<Root><R1 ID=\"DS\" Name=\"\" Type=\"5\" Msg=\"YNN\"/>"
                               "<R2 ID=\"P0002\" Name=\"李主管\" Type=\"5\" Msg=\"YNN\"/></Root>";
  EXPECT_EQ(Bare->NotifyRecipients, Expected);
  THeadlessDriver::Click(Bare->btnOk);
  // On failure, the text of the last recorded dialog is printed, because it usually explains why
  // the job was not queued.
  ASSERT_EQ(Bare->ResultCode, 1) << (THeadlessDriver::Dialogs().empty() ? "" : THeadlessDriver::Dialogs().back().Text);
  // The queued job is found by the ID the form returns, and its JQ010 column must hold exactly the
  // recipients string.
  EXPECT_EQ(Column("SELECT JQ010 FROM ADMJQ WHERE JQ001 = '" + Bare->ResultValue.AsString() + "'"), Expected);
}

// Only the SQLite engine is instantiated; EngineName names each instance.
INSTANTIATE_TEST_SUITE_P(Engines, NotifySuiteTest, testing::Values(TEngine::SQLite), EngineName);

}  // namespace
