/*
 * Loads TButtonsSampleForm from its resource under the headless driver and checks what the
 * resource set up and how the controls respond. The fixture resets the driver, then creates and
 * shows a fresh form before each test and frees it afterwards. Tests read properties back as text
 * by component and property name, inspect menu nesting and layout, and drive the mouse and keys
 * through THeadlessDriver. They then compare Form->Log, which records the form's handlers as they
 * run, with the expected sequence.
 */
#include <gtest/gtest.h>

#include "platform/rtti/TypInfo.h"
#include "platform/ui/HeadlessWidgetSet.h"
#include "platform/ui/Keys.h"
#include "tests/platform/ButtonsSampleForm.h"

namespace {

using Strings = std::vector<std::string>;

class ButtonsSampleFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes before the form exists. The tests below count popups from the first one, so
    // nothing from an earlier test may remain.
    THeadlessDriver::Reset();
    Form = CreateForm<TButtonsSampleForm>(nullptr);
    Form->Show();
  }
  void TearDown() override { Form->Free(); }

  std::string Text(const std::string& Component, const std::string& Property) const {
    // Looks the component up by name on the form and reads the named property as text through
    // GetPropText.
    return GetPropText(Form->FindComponent(Component), Property);
  }

  TButtonsSampleForm* Form = nullptr;
};

}  // namespace

TEST_F(ButtonsSampleFormTest, TheResourceLoadsAndItsTextsReadBackByName) {
  // Each kind of value has its own text form: enumerations read as their identifiers, an empty set
  // as "[]", references to other components as their names, and events as the handler's method
  // name. The panel caption's single space is kept.
  const std::vector<std::array<std::string, 3>> Expected = {
      {"btnInsert", "Caption", "保存(&S)"},
      {"btnInsert", "Hint", "保存"},
      {"btnInsert", "ImageIndex", "1"},
      {"ToolButton1", "Style", "tbsDropDown"},
      {"ToolButton1", "DropdownMenu", "mnList"},
      {"ToolBar1", "Images", "ImageList1"},
      {"ToolBar1", "EdgeBorders", "[]"},
      {"pnlCondition", "BevelOuter", "bvLowered"},
      {"pnlCondition", "Caption", " "},
      {"btnPeriod", "Caption", "周期性"},
      {"btnPeriod", "GroupIndex", "1"},
      {"btnPeriod", "AllowAllUp", "True"},
      {"btnOk", "Caption", "确定"},
      {"btnCancel", "Caption", "取消"},
      {"btnCancel", "Kind", "bkCancel"},
      {"btnCancel", "Cancel", "True"},
      {"btnCancel", "ModalResult", "2"},
      {"grpOptions", "Caption", "通知方式"},
      {"chkNotify", "Checked", "True"},
      {"chkNotify", "State", "cbChecked"},
      {"rdoQueue", "Checked", "True"},
      {"miOKExit", "Caption", "处理后直接退出作业(&C)"},
      {"N7", "RadioItem", "True"},
      {"N7", "OnClick", "ViewClick"},
      {"Splitter1", "Align", "alLeft"},
      {"btnHelp", "Caption", "说明(&H)"},
      {"btnHelp", "Hint", "作业说明"},
      {"miFile", "Caption", "文件(&F)"},
      {"miExit", "Caption", "退出(&X)"},
      {"miExit", "Hint", "关闭作业"},
      {"miExit", "OnClick", "Clicked"},
  };
  for (const auto& [Component, Property, Value] : Expected)
    EXPECT_EQ(Text(Component, Property), Value) << Component << "." << Property;
  // These properties are checked by their declared type name rather than by value.
  EXPECT_TRUE(PropIsType(Form->btnOk, "Glyph", "TBitmap"));
  EXPECT_TRUE(PropIsType(Form->btnPeriod, "NumGlyphs", "TNumGlyphs"));
  EXPECT_TRUE(PropIsType(Form->chkNotify, "Alignment", "TLeftRight"));
  // Setting states from the resource ran no handler.
  EXPECT_TRUE(Form->Log.empty());
}

TEST_F(ButtonsSampleFormTest, MenuItemsNestInTheirMenusNotAmongTheControls) {
  ASSERT_EQ(Form->mnList->Items()->Count(), 3);
  EXPECT_EQ(GetObjectProp(Form->mnList, "Items"), Form->mnList->Items());
  // N7 is the first item of mnList. N11, the one child of N9, reports mnList as its menu even
  // though it sits a level below.
  EXPECT_EQ(Form->mnList->Items()->Items(0), Form->N7);
  ASSERT_EQ(Form->N9->Count(), 1);
  EXPECT_EQ(Form->N9->Items(0)->Name(), "N11");
  EXPECT_EQ(Form->N9->Items(0)->GetParentMenu(), Form->mnList);
  EXPECT_EQ(Form->pmOKExit->Items()->Count(), 2);
  // The cast relies on mmMain being a menu, and the ASSERT stops the test if the name is not
  // found.
  auto* MainMenu = static_cast<TMenu*>(Form->FindComponent("mmMain"));
  ASSERT_NE(MainMenu, nullptr);
  ASSERT_EQ(MainMenu->Items()->Count(), 1);
  ASSERT_EQ(MainMenu->Items()->Items(0)->Count(), 1);
  EXPECT_EQ(MainMenu->Items()->Items(0)->Items(0)->GetParentMenu(), MainMenu);
  EXPECT_TRUE(Form->N7->Checked());
  // The form's menu bar is the main menu the resource names, until it goes.
  EXPECT_EQ(GetObjectProp(Form, "Menu"), MainMenu);
  // Freeing the main menu must also clear the form's reference to it.
  MainMenu->Free();
  EXPECT_EQ(Form->Menu(), nullptr);
}

TEST_F(ButtonsSampleFormTest, TheToolBarLaysOutItsButtonsAndTheSplitterSitsBesideThePanel) {
  // The buttons sit side by side, 25 apart. The drop-down button is wider by DropDownWidth, to
  // hold its arrow.
  EXPECT_EQ(Form->btnInsert->BoundsRect(), Bounds(0, 0, 25, 24));
  EXPECT_EQ(Form->btnOpen->BoundsRect(), Bounds(25, 0, 25, 24));
  EXPECT_EQ(Form->ToolButton1->BoundsRect(), Bounds(50, 0, 25 + TToolButton::DropDownWidth, 24));
  EXPECT_EQ(Form->Splitter1->FindControl(), Form->pnlCondition);
  EXPECT_EQ(Form->Splitter1->Left(), 151);
}

TEST_F(ButtonsSampleFormTest, TheDropDownChoosesAViewAndTheBodyClicksTheButton) {
  TToolButton* Button = Form->ToolButton1;
  // Three in from the right edge falls on the arrow. The press there opens the drop-down menu
  // instead of clicking the button, so the log gets no click from it.
  int ArrowX = Button->Width() - 3;
  THeadlessDriver::MouseDown(Button, mbLeft, ArrowX, 5);
  THeadlessDriver::MouseUp(Button, mbLeft, ArrowX, 5);
  ASSERT_EQ(THeadlessDriver::Popups().size(), 1u);
  // The second item of the popped-up menu is N8. Checking it unchecks N7, so the two act as one
  // radio group.
  THeadlessDriver::Popups().back().Menu->Items()->Items(1)->Click();
  EXPECT_TRUE(Form->N8->Checked());
  EXPECT_FALSE(Form->N7->Checked());
  // A click on the body of the button runs its click handler, so the log shows the view choice
  // first and then the click.
  THeadlessDriver::Click(Button);
  EXPECT_EQ(Form->Log, (Strings{"view N8", "click ToolButton1"}));
}

TEST_F(ButtonsSampleFormTest, TheNarrowButtonPopsTheOkMenuUpUnderOk) {
  THeadlessDriver::Click(Form->btnSpd);
  ASSERT_EQ(THeadlessDriver::Popups().size(), 1u);
  const TRecordedPopup& Shown = THeadlessDriver::Popups().back();
  EXPECT_EQ(Shown.Menu, Form->pmOKExit);
  // The menu must pop up at btnOk's bottom-left corner, in screen coordinates.
  TPoint Corner = Form->btnOk->ClientToScreen({0, Form->btnOk->Height()});
  EXPECT_EQ((TPoint{Shown.X, Shown.Y}), Corner);
  // The item is found by its caption and clicked, and only its handler runs.
  Shown.Menu->Items()->Find("处理后并不退出作业(B)")->Click();
  EXPECT_EQ(Form->Log, (Strings{"click miOKNoExit"}));
}

TEST_F(ButtonsSampleFormTest, ThePeriodButtonTogglesAndEscReachesTheCancelButton) {
  THeadlessDriver::Click(Form->btnPeriod);
  EXPECT_TRUE(Form->btnPeriod->Down());
  THeadlessDriver::Click(Form->btnPeriod);
  EXPECT_FALSE(Form->btnPeriod->Down());
  // Esc reaches btnCancel, whose Cancel is True, and its click leaves mrCancel as the form's
  // ModalResult.
  THeadlessDriver::PressKey(VK_ESCAPE);
  EXPECT_EQ(Form->ModalResult(), mrCancel);
  EXPECT_EQ(Form->Log, (Strings{"click btnPeriod", "click btnPeriod", "click btnCancel"}));
}

TEST_F(ButtonsSampleFormTest, ARadioButtonClickedOnTheFormUnchecksItsSibling) {
  // The resource checked rdoQueue. Clicking its sibling unchecks it and logs only the clicked
  // button.
  THeadlessDriver::Click(Form->rdoRealTime);
  EXPECT_FALSE(Form->rdoQueue->Checked());
  EXPECT_EQ(Form->Log, (Strings{"click rdoRealTime"}));
}
