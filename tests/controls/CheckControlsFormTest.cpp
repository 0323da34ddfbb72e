// A form resource made of the framework's check boxes and radio controls,
// read back through the published properties by name.

#include <gtest/gtest.h>

#include <algorithm>

#include "controls/BitCheckBox.h"
#include "controls/OvRadio.h"
#include "platform/components/FormReader.h"
#include "platform/rtti/Publish.h"
#include "platform/rtti/TypInfo.h"
#include "platform/ui/Keys.h"
#include "tests/platform/ControlHost.h"
#include "tests/platform/DragLog.h"

namespace {

// Form whose control fields and handlers are filled by the names published below. The handlers
// only append to Log, so Log shows which events fired and in what order.
class TCheckControlsForm : public TForm {
  TANDREL_CLASS(TCheckControlsForm, TForm)
  using TForm::TForm;

  TBitCheckBox* chkNotify = nullptr;
  TOvRadioButton* rdoQueue = nullptr;
  TOvRadioButton* rdoRealTime = nullptr;
  TOvRadioGroup* rgCycle = nullptr;
  std::vector<std::string> Log;

  // Logs the sender's component name; the cast assumes every sender is a component.
  void Clicked(TObject* Sender) { Log.push_back(static_cast<TComponent*>(Sender)->Name()); }
  // Logs "context", the sender's name and the mouse position; the handled flag is left untouched.
  void ContextAsked(TObject* Sender, TPoint MousePos, bool&) {
    Log.push_back("context " + static_cast<TComponent*>(Sender)->Name() + " " + std::to_string(MousePos.X) + "," +
                  std::to_string(MousePos.Y));
  }
};

// Two check boxes whose resource lets one be dragged onto the other.
class TCheckDragForm : public TForm {
  TANDREL_CLASS(TCheckDragForm, TForm)
  using TForm::TForm;

  TBitCheckBox* chkSource = nullptr;
  TBitCheckBox* chkTarget = nullptr;
  // Drags gathers one line per drag event; the four handlers below only forward to it.
  TDragLog Drags;

  void SourceStartDrag(TObject* Sender, TDragObject*& Object) { Drags.StartDrag(Sender, Object); }
  void SourceEndDrag(TObject* Sender, TObject* Target, int X, int Y) { Drags.EndDrag(Sender, Target, X, Y); }
  void TargetDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept) {
    Drags.DragOver(Sender, Source, X, Y, State, Accept);
  }
  void TargetDragDrop(TObject* Sender, TObject* Source, int X, int Y) { Drags.DragDrop(Sender, Source, X, Y); }
};

}  // namespace

// Publishes the four control fields and both handlers under the names the form resource uses, so
// reading the resource can set the fields and bind events by name.
TANDREL_PUBLISH(TCheckControlsForm) {
  Info.Field("chkNotify", &TCheckControlsForm::chkNotify);
  Info.Field("rdoQueue", &TCheckControlsForm::rdoQueue);
  Info.Field("rdoRealTime", &TCheckControlsForm::rdoRealTime);
  Info.Field("rgCycle", &TCheckControlsForm::rgCycle);
  Info.Method<&TCheckControlsForm::Clicked>("Clicked");
  Info.Method<&TCheckControlsForm::ContextAsked>("ContextAsked");
}

// These names are the values of OnStartDrag, OnEndDrag, OnDragOver and OnDragDrop in the resource
// text read by CheckDragTest.
TANDREL_PUBLISH(TCheckDragForm) {
  Info.Field("chkSource", &TCheckDragForm::chkSource);
  Info.Field("chkTarget", &TCheckDragForm::chkTarget);
  Info.Method<&TCheckDragForm::SourceStartDrag>("SourceStartDrag");
  Info.Method<&TCheckDragForm::SourceEndDrag>("SourceEndDrag");
  Info.Method<&TCheckDragForm::TargetDragOver>("TargetDragOver");
  Info.Method<&TCheckDragForm::TargetDragDrop>("TargetDragDrop");
}

namespace {

class CheckControlsFormTest : public ::testing::Test {
 protected:
  // Resets the headless driver before each test; the Form member was already created when the
  // fixture was constructed.
  void SetUp() override { THeadlessDriver::Reset(); }
  // Frees the form, then lets the application process the messages still queued.
  void TearDown() override {
    Form->Free();
    Application().ProcessMessages();
  }

  // Finds the component by its name and reads the property at Path as text.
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
  // An empty Log shows that setting Checked, State and ItemIndex while loading called no Clicked
  // handler.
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
                  TCase{"rdoQueue", "OnDblClick", "TNotifyEvent"},
                  TCase{"rdoQueue", "OnContextPopup", "TContextPopupEvent"}, TCase{"rgCycle", "Items", "TStrings"},
                  TCase{"rgCycle", "ItemIndex", "Integer"}})
    EXPECT_TRUE(PropIsType(Form->FindComponent(C.Component), C.Property, C.Type)) << C.Component << "." << C.Property;
}

TEST_F(CheckControlsFormTest, TheUserWorksTheLoadedControls) {
  Form->Show();
  // One click turns the grayed box checked; the Alt+N accelerator from the caption's &N then
  // unchecks it.
  THeadlessDriver::Click(Form->chkNotify);
  EXPECT_EQ(Form->chkNotify->State(), cbChecked);
  THeadlessDriver::Click(Form->rdoRealTime);
  EXPECT_FALSE(Form->rdoQueue->Checked());
  THeadlessDriver::Click(Form->rgCycle->Buttons(0));
  EXPECT_EQ(Form->rgCycle->ItemIndex(), 0);
  THeadlessDriver::PressKey('N', {ssAlt});
  EXPECT_EQ(Form->chkNotify->State(), cbUnchecked);
  // A right mouse-up reports its own position, 7,3; the context-menu key below reports -1,-1
  // instead.
  THeadlessDriver::MouseUp(Form->rdoQueue, mbRight, 7, 3);
  Form->rdoQueue->SetFocus();
  THeadlessDriver::PressKey(VK_APPS);
  // The rgCycle entry comes from the group's click with the group as sender, not from the radio
  // button that was clicked.
  EXPECT_EQ(Form->Log, (std::vector<std::string>{"chkNotify", "rdoRealTime", "rgCycle", "context rdoQueue 7,3",
                                                 "context rdoQueue -1,-1"}));
}

// With DragMode dmAutomatic, a mouse-down on the source followed by a mouse-up on the target runs
// a whole drag through the handlers bound by the resource.
TEST(CheckDragTest, AResourceMakesACheckBoxADragSourceAndATarget) {
  THeadlessDriver::Reset();
  auto* Form = CreateForm<TCheckDragForm>(nullptr);
  ReadComponentText(Form,
                    "object frmCheckDrag: TCheckDragForm\n"
                    "  Width = 300\n  Height = 200\n"
                    "  object chkSource: TBitCheckBox\n"
                    "    Left = 8\n    Top = 8\n    Caption = 'source'\n"
                    "    DragCursor = crHandPoint\n    DragMode = dmAutomatic\n"
                    "    OnStartDrag = SourceStartDrag\n    OnEndDrag = SourceEndDrag\n"
                    "  end\n"
                    "  object chkTarget: TBitCheckBox\n"
                    "    Left = 8\n    Top = 40\n    Caption = 'target'\n"
                    "    OnDragOver = TargetDragOver\n    OnDragDrop = TargetDragDrop\n"
                    "  end\n"
                    "end\n",
                    "checkdrag");
  EXPECT_EQ(GetPropText(Form->chkSource, "DragCursor"), "crHandPoint");
  EXPECT_EQ(GetPropText(Form->chkSource, "DragMode"), "dmAutomatic");
  Form->Show();
  THeadlessDriver::MouseDown(Form->chkSource, mbLeft, 5, 5);
  THeadlessDriver::MouseUp(Form->chkTarget, mbLeft, 2, 3);
  const std::vector<std::string>& Log = Form->Drags.Log;
  // Only presence is checked, so drag-over lines or other entries in the log do not affect the
  // result; 2,3 is the mouse-up point on the target.
  for (const char* Line : {"start chkSource", "drop chkTarget chkSource 2,3", "end chkSource chkTarget 2,3"})
    EXPECT_NE(std::find(Log.begin(), Log.end(), Line), Log.end()) << Line;
  // The form was made by hand here, so it is freed and the messages are processed the same way the
  // fixture's TearDown does it.
  Form->Free();
  Application().ProcessMessages();
}

}  // namespace
