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
#include "suite/manager/LookupDialog.h"
#include "tests/framework/BaseGeneTestSupport.h"
#include "tests/framework/QvxCondForm.h"
#include "tests/suite/ManagerFixture.h"

namespace {

// The framework tests' installation (registry, client configuration, the
// local application server), set up beside the suite database.
class TFormInstallation : public frameworktest::TBaseGeneFixture {
 public:
  void TestBody() override {}
  void Start() { SetUp(); }
  void Stop() { TearDown(); }
};

class ConditionFormSuiteTest : public TManagerTest {
 protected:
  void SetUp() override {
    TManagerTest::SetUp();
    if (IsSkipped()) return;
    Installation.Start();
  }
  void TearDown() override {
    THeadlessDriver::SetModalHandler(nullptr);
    Cond.reset();
    Installation.Stop();
    TManagerTest::TearDown();
  }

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
  EXPECT_EQ(Cond->DateStyle(), 1);
  EXPECT_EQ(Cond->DateSeparator(), "/");
}

TEST_P(ConditionFormSuiteTest, F2OnThePrintDatePicksADayInTheCalendar) {
  OpenCond();
  Cond->pgOption->SetActivePage(Cond->tsOption2);
  Cond->edPrintDate->SetFocus();
  THeadlessDriver::TypeText("20240229");
  std::string Month;
  THeadlessDriver::SetModalHandler([&](TCustomForm& Form) {
    auto& Calendar = dynamic_cast<TfrmSuiteCalendar&>(Form);
    Month = Calendar.lblMonth->Caption();
    Calendar.SelectDay(15);
    Calendar.SetModalResult(mrOk);
  });
  THeadlessDriver::PressKey(VK_F2);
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
  EXPECT_TRUE(Cond->LookupValue(Variant("COPTI"), Variant("01"), "E", 4, Value,
                                VarArrayOf({Variant("2401"), Variant("20240002")})));
  EXPECT_EQ(Value.AsString(), "客户二");
  EXPECT_FALSE(Cond->LookupValue(Variant("COPTI"), Variant("01"), "E", 4, Value,
                                 VarArrayOf({Variant("2401"), Variant("29999999")})));
  EXPECT_TRUE(VarIsEmpty(Value));
  EXPECT_EQ(Cond->PendingMessages.rfind("E;000001;", 0), 0u) << Cond->PendingMessages;
}

INSTANTIATE_TEST_SUITE_P(Engines, ConditionFormSuiteTest, testing::Values(TEngine::SQLite), EngineName);

}  // namespace
