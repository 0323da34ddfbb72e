// A form resource made of the framework's check boxes and radio controls,
// read back through the published properties by name.

#include <gtest/gtest.h>

#include "controls/BitCheckBox.h"
#include "controls/OvRadio.h"
#include "platform/rtti/Publish.h"
#include "platform/rtti/TypInfo.h"
#include "platform/ui/Keys.h"
#include "tests/platform/ControlHost.h"

namespace {

class TCheckControlsForm : public TForm {
  TANDREL_CLASS(TCheckControlsForm, TForm)
  using TForm::TForm;

  TBitCheckBox* chkNotify = nullptr;
  TOvRadioButton* rdoQueue = nullptr;
  TOvRadioButton* rdoRealTime = nullptr;
  TOvRadioGroup* rgCycle = nullptr;
  std::vector<std::string> Log;

  void Clicked(TObject* Sender) { Log.push_back(static_cast<TComponent*>(Sender)->Name()); }
};

}  // namespace

TANDREL_PUBLISH(TCheckControlsForm) {
  Info.Field("chkNotify", &TCheckControlsForm::chkNotify);
  Info.Field("rdoQueue", &TCheckControlsForm::rdoQueue);
  Info.Field("rdoRealTime", &TCheckControlsForm::rdoRealTime);
  Info.Field("rgCycle", &TCheckControlsForm::rgCycle);
  Info.Method<&TCheckControlsForm::Clicked>("Clicked");
}

namespace {

class CheckControlsFormTest : public ::testing::Test {
 protected:
  void SetUp() override { THeadlessDriver::Reset(); }
  void TearDown() override {
    Form->Free();
    Application().ProcessMessages();
  }

  std::string Prop(const std::string& Component, const std::string& Path) const {
    return GetPropText(Form->FindComponent(Component), Path);
  }

  TCheckControlsForm* Form = CreateForm<TCheckControlsForm>(nullptr);
};

TEST_F(CheckControlsFormTest, EveryControlLoadsWithoutRunningItsClick) {
  struct TCase {
    const char* Component;
    const char* Property;
    const char* Value;
  };
  for (TCase C : {TCase{"chkNotify", "Caption", "完成后通知(&N)"}, TCase{"chkNotify", "Alignment", "taLeftJustify"},
                  TCase{"chkNotify", "State", "cbGrayed"}, TCase{"chkNotify", "Checked", "False"},
                  TCase{"chkNotify", "Ctl3D", "False"}, TCase{"chkNotify", "ParentCtl3D", "False"},
                  TCase{"chkNotify", "Width", "120"}, TCase{"chkNotify", "CheckedNumGlyphs", "1"},
                  TCase{"rdoQueue", "Checked", "True"}, TCase{"rdoRealTime", "Checked", "False"},
                  TCase{"rdoQueue", "Ctl3D", "True"}, TCase{"rgCycle", "Columns", "2"},
                  TCase{"rgCycle", "ItemIndex", "2"}})
    EXPECT_EQ(Prop(C.Component, C.Property), C.Value) << C.Component << "." << C.Property;
  ASSERT_EQ(Form->rgCycle->ButtonCount(), 3);
  EXPECT_TRUE(Form->rgCycle->Buttons(2)->Checked());
  EXPECT_EQ(Form->rgCycle->Buttons(2)->BoundsRect(), Bounds(95, 12, 87, 44));
  EXPECT_TRUE(Form->Log.empty());
}

TEST_F(CheckControlsFormTest, PublishedTypeNamesAreTheClassicOnes) {
  struct TCase {
    const char* Component;
    const char* Property;
    const char* Type;
  };
  for (TCase C : {TCase{"chkNotify", "Alignment", "TLeftRight"}, TCase{"chkNotify", "State", "TCheckBoxState"},
                  TCase{"chkNotify", "CheckedGlyph", "TBitmap"}, TCase{"chkNotify", "Caption", "TCaption"},
                  TCase{"chkNotify", "OnClick", "TNotifyEvent"}, TCase{"rdoQueue", "Alignment", "TLeftRight"},
                  TCase{"rdoQueue", "OnDblClick", "TNotifyEvent"}, TCase{"rgCycle", "Items", "TStrings"},
                  TCase{"rgCycle", "ItemIndex", "Integer"}})
    EXPECT_TRUE(PropIsType(Form->FindComponent(C.Component), C.Property, C.Type)) << C.Component << "." << C.Property;
}

TEST_F(CheckControlsFormTest, TheUserWorksTheLoadedControls) {
  Form->Show();
  THeadlessDriver::Click(Form->chkNotify);
  EXPECT_EQ(Form->chkNotify->State(), cbChecked);
  THeadlessDriver::Click(Form->rdoRealTime);
  EXPECT_FALSE(Form->rdoQueue->Checked());
  THeadlessDriver::Click(Form->rgCycle->Buttons(0));
  EXPECT_EQ(Form->rgCycle->ItemIndex(), 0);
  THeadlessDriver::PressKey('N', {ssAlt});
  EXPECT_EQ(Form->chkNotify->State(), cbUnchecked);
  EXPECT_EQ(Form->Log, (std::vector<std::string>{"chkNotify", "rdoRealTime", "rgCycle"}));
}

}  // namespace
