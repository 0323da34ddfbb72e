// The condition form against the suite's real manager on a demo
// installation: settings, messages and document checks come from the suite
// database instead of the doubles.

#include <gtest/gtest.h>

#include "platform/ui/Keys.h"
#include "suite/demo/DemoData.h"
#include "suite/demo/DemoInstallation.h"
#include "suite/manager/SuiteManager.h"
#include "tests/framework/BaseGeneTestSupport.h"

namespace frameworktest {
namespace {

class SuiteManagerTest : public TBaseGeneFixture {
 protected:
  void SetUp() override {
    TBaseGeneFixture::SetUp();
    TDemoOptions Demo;
    Demo.Folder = Scratch / "demo";
    Options_.ConnectionString = MakeDemoInstallation(Demo).ConnectionString;
    Options_.UserCode = "DS";
  }

  // The form opened by the demo user for the demo company, as a host does.
  TfrmQvxTest* OpenDemoForm() {
    NewForm();
    Form->Manager = CreateSuiteManager(Options_);
    EXPECT_TRUE(Form->Initialize(
        VarArrayOf({Variant("DS"), Variant(DemoCompany), Variant(DemoDatabase), Variant(0), Variant("extra")})));
    Form->Show();
    return Form.get();
  }

  TManagerOptions Options_;
};

TEST_F(SuiteManagerTest, TheFormTakesTheCompanysSettingsAndTheSuitesMessages) {
  OpenDemoForm();
  EXPECT_EQ(Form->SystemName, "销售管理系统");
  EXPECT_NE(Form->Caption().find("[销售管理系统]"), std::string::npos) << Form->Caption();
  Form->ShowMessageCodes("E;100431");
  ASSERT_FALSE(DialogTexts().empty());
  EXPECT_EQ(DialogTexts().back(), "销退单不存在, 或已作废、已抛转!");
  Form->ShowMessageCodes("I;000004;20261213000001");
  EXPECT_EQ(DialogTexts().back(), "作业已提交, 作业编号: 20261213000001");
}

// The sales-return check as the job form makes it on leaving the document
// field: the keys padded to 4 and 11, no message of the lookup's own, and
// "E;100431" when the document cannot be transferred.
TEST_F(SuiteManagerTest, TheFormChecksRealDocumentNumbersThroughTheValidator) {
  OpenDemoForm();
  auto Check = [&](const std::string& Type, const std::string& Number) {
    Variant Value;
    const bool Found =
        Form->LookupValue(Variant("COPTI"), Variant("04"), "N", 0, Value,
                          VarArrayOf({Variant(Type), Variant(Number), Variant("N"), Variant("N"), Variant("U")}));
    if (!Found) Form->ShowMessageCodes("E;100431");
    return Found ? Value.AsString() : std::string("not found");
  };
  EXPECT_EQ(Check("2401", "20240001   "), "2401");
  EXPECT_TRUE(DialogTexts().empty());
  for (const char* Number : {"20240003   ", "99999999   "}) {  // transferred already; none such
    EXPECT_EQ(Check("2401", Number), "not found");
    EXPECT_EQ(DialogTexts().back(), "销退单不存在, 或已作废、已抛转!");
  }
  // Each check starts the pending messages afresh.
  EXPECT_EQ(Form->PendingMessages, "E;100431; ");
  EXPECT_EQ(Check("2402", "20240001   "), "not found");  // void

  // The lookup the document field's F2 offers: the documents still to
  // transfer. (The run-options form obtains the lookup window; this plain
  // condition form is given it.)
  Form->LookupWindow = VarCall(Form->Manager, "Com_F2Window");
  THeadlessDriver::SetModalHandler([](TCustomForm&) {
    THeadlessDriver::PressKey(VK_DOWN);
    THeadlessDriver::PressKey(VK_RETURN);
  });
  Variant Picked;
  Form->LookupF2Data("COPTI", "02", Picked, false, "",
                     VarArrayOf({Variant("2401"), Variant(""), Variant("N"), Variant("U")}));
  THeadlessDriver::SetModalHandler(nullptr);
  ASSERT_TRUE(VarIsArray(Picked));
  EXPECT_EQ(Picked.GetElement(0).GetElement(1).AsString(), "20240002");
}

}  // namespace
}  // namespace frameworktest
