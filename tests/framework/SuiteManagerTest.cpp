// The condition form against the suite's real manager on a demo
// installation: settings, messages and document checks come from the suite
// database instead of the doubles.

#include <gtest/gtest.h>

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

TEST_F(SuiteManagerTest, TheFormsValidatorChecksRealDocumentNumbers) {
  OpenDemoForm();
  ASSERT_TRUE(VarIsDispatch(Form->Validator));
  auto Check = [&](const std::string& Type, const std::string& Number) {
    Variant Table("COPTI"), Kind("04"), Database(Form->DatabaseCode), Result;
    Variant Keys = VarArrayOf({Variant(Type), Variant(Number), Variant("N"), Variant("N"), Variant("U")});
    return VarCall(Form->Validator, "CheckValue",
                   {VarRef(Table), VarRef(Kind), VarRef(Database), VarRef(Keys), VarRef(Result)})
        .AsBoolean();
  };
  EXPECT_TRUE(Check("2401", "20240001   "));
  EXPECT_FALSE(Check("2401", "20240003   "));  // transferred already
  EXPECT_FALSE(Check("2401", "99999999   "));
}

}  // namespace
}  // namespace frameworktest
