// The recipients dialog with the suite's own parts: the manager's lookup
// window and validator on a suite database for the suite's users, and the
// portal service on the same database, reached through the web-service
// library, for the portal's users.

#include <gtest/gtest.h>

#include "framework/OvNotify.h"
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
#include "tests/suite/ManagerFixture.h"

namespace {

constexpr const char* Gb = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";

class TNotifyInstallation : public frameworktest::TBaseGeneFixture {
 public:
  void TestBody() override {}
  void Start() { SetUp(); }
  void Stop() { TearDown(); }
};

class NotifySuiteTest : public TManagerTest {
 protected:
  void SetUp() override {
    TManagerTest::SetUp();
    if (IsSkipped()) return;
    Installation.Start();
    Cond.reset(dynamic_cast<TfrmQvxCond*>(TfrmQvxCond::StaticClassInfo().Create(nullptr)));
    Cond->ModuleFileName = "/opt/tandrel/C_PKG/QVXB27C.so";
    Cond->Manager = Manager("DS");
    ASSERT_TRUE(Cond->Initialize(VarArrayOf({Variant("DS"), Variant("DEMO"), Variant("DEMO"), Variant(0), Variant()})));
    Cond->Show();
  }
  void TearDown() override {
    THeadlessDriver::SetModalHandler(nullptr);
    Portal.reset();
    Cond.reset();
    Installation.Stop();
    TManagerTest::TearDown();
  }

  TNotifyInstallation Installation;
  frameworktest::TFormPtr<TfrmQvxCond> Cond;
  std::unique_ptr<TPortalService> Portal;
};

TEST_P(NotifySuiteTest, SuiteUsersArePickedAndCheckedByTheManager) {
  std::vector<std::string> Offered;
  bool Refused = false;
  THeadlessDriver::SetModalHandler([&](TCustomForm& Form) {
    if (auto* Lookup = dynamic_cast<TfrmSuiteLookup*>(&Form)) {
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
    Refused = D.ModalResult() == mrNone;
    D.grReceive->SetCells(0, 2, "");
    THeadlessDriver::Click(D.BitBtn1);
  });
  const std::string Sent = PickRecipients(Cond.get(), "", "N", "");
  EXPECT_EQ(Offered, (std::vector<std::string>{"DS", "EN", "TW"})) << "active users only";
  EXPECT_TRUE(Refused);
  ASSERT_FALSE(THeadlessDriver::Dialogs().empty());
  EXPECT_NE(THeadlessDriver::Dialogs().back().Text.find("OLD"), std::string::npos);
  EXPECT_EQ(Sent, std::string(Gb) + "<Root><R1 ID=\"TW\" Name=\"臺灣\" Type=\"1\" Msg=\"YNN\"/></Root>");
}

TEST_P(NotifySuiteTest, PortalUsersComeFromThePortalOnTheSuiteDatabase) {
  Db_->Execute("INSERT INTO ORVPU (PU001, PU002, PU003) VALUES ('DEMO', 'P0002', '李主管'), ('DEMO', 'P0001', '张经理')");
  TPortalServiceConfig Config;
  Config.ConnectionString = ConnectionString_;
  Portal = std::make_unique<TPortalService>(Config);
  Portal->Start();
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
      PickRecipients(Cond.get(), "", "Y", "http://127.0.0.1:" + std::to_string(Portal->Port()) + "/portal");
  EXPECT_EQ(Offered, (std::vector<std::string>{"P0001 张经理", "P0002 李主管"}));
  EXPECT_EQ(Sent, std::string(Gb) + "<Root><R1 ID=\"P0001\" Name=\"张经理\" Type=\"5\" Msg=\"YNN\"/></Root>");
  EXPECT_TRUE(THeadlessDriver::Dialogs().empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, NotifySuiteTest, testing::Values(TEngine::SQLite), EngineName);

}  // namespace
