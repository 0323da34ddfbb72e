/*
 * Exercises popup menus and their items with the headless widget set. The tests cover radio groups
 * among siblings, AutoCheck and OnClick on a click, finding items by caption, freeing and
 * parenting rules, and popups opened from code, by a right click or by the menu keys. The fixture
 * owns every menu and item through one TComponent, which TearDown deletes, and wires each item's
 * OnClick to a shared click log, so the order of events compares as a list of names. The driver
 * records each popup's menu and screen point, and the context-menu tests read those records.
 */
#include <gtest/gtest.h>

#include "platform/ui/HeadlessWidgetSet.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menus.h"
#include "tests/platform/ButtonsSampleForm.h"
#include "tests/platform/UiTestForms.h"

namespace {

using Strings = std::vector<std::string>;

class MenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    THeadlessDriver::Reset();
    Owner = new TComponent(nullptr);
    Menu = new TPopupMenu(Owner);
  }
  // Deleting Owner frees the menu and every item created through Add that a test has not already
  // freed.
  void TearDown() override { delete Owner; }

  // Adds an item under Parent, or at the menu's top level when Parent is null. Its name and
  // caption are both Name, and its clicks go to the shared log.
  TMenuItem* Add(const std::string& Name, TMenuItem* Parent = nullptr) {
    auto* Item = new TMenuItem(Owner);
    Item->SetName(Name);
    Item->SetCaption(Name);
    Item->OnClick = TNotifyEvent::Of<&TClickLog::Clicked>(&Clicks);
    (Parent != nullptr ? Parent : Menu->Items())->Add(Item);
    return Item;
  }

  // Reads the checked states in the order given, so a whole group compares in one expectation.
  std::vector<bool> Checks(std::initializer_list<TMenuItem*> Items) const {
    std::vector<bool> Result;
    for (TMenuItem* I : Items) Result.push_back(I->Checked());
    return Result;
  }

  TComponent* Owner = nullptr;
  TPopupMenu* Menu = nullptr;
  TClickLog Clicks;
};

}  // namespace

TEST_F(MenusTest, CheckingARadioItemUnchecksItsGroupAmongItsSiblings) {
  TMenuItem* N7 = Add("N7");
  TMenuItem* N8 = Add("N8");
  TMenuItem* Plain = Add("Plain");
  TMenuItem* OtherGroup = Add("OtherGroup");
  TMenuItem* Sub = Add("Sub", N8);
  // Sub is a radio item too, but it sits under N8, so it is not a sibling of the top-level items.
  for (TMenuItem* I : {N7, N8, OtherGroup, Sub}) I->SetRadioItem(true);
  OtherGroup->SetGroupIndex(2);
  for (TMenuItem* I : {N7, Plain, OtherGroup, Sub}) I->SetChecked(true);
  // Checking N8 unchecks N7, its one radio sibling in the same group. Plain is not a radio item,
  // OtherGroup is in group 2 and Sub has other siblings, so all three keep their checks.
  N8->SetChecked(true);
  EXPECT_EQ(Checks({N7, N8, Plain, OtherGroup, Sub}), (std::vector<bool>{false, true, true, true, true}));
  // An item that becomes a radio item of a group with a checked one settles it.
  N7->SetChecked(true);
  EXPECT_FALSE(N8->Checked());
}

TEST_F(MenusTest, ClickingRunsAutoCheckThenOnClickButNothingWhenDisabled) {
  TMenuItem* Toggle = Add("Toggle");
  TMenuItem* Radio = Add("Radio");
  TMenuItem* Off = Add("Off");
  Toggle->SetAutoCheck(true);
  Radio->SetAutoCheck(true);
  Radio->SetRadioItem(true);
  Off->SetEnabled(false);
  // AutoCheck checks Toggle. A second click leaves the radio item checked. The disabled item
  // neither checks nor reaches the log.
  Toggle->Click();
  Radio->Click();
  Radio->Click();
  Off->Click();
  EXPECT_TRUE(Toggle->Checked());
  EXPECT_TRUE(Radio->Checked());
  EXPECT_EQ(Clicks.Log, (Strings{"Toggle", "Radio", "Radio"}));
}

TEST_F(MenusTest, ItemsAreFoundByCaptionWithoutTheirAccelerator) {
  TMenuItem* Open = Add("N2");
  Open->SetCaption("开启(&O)");
  // Find matches the caption with its '&' marker removed, while '&&' in StripHotkey stands for a
  // single '&'.
  EXPECT_EQ(Menu->Items()->Find("开启(O)"), Open);
  EXPECT_EQ(Menu->Items()->Find("删除"), nullptr);
  EXPECT_EQ(StripHotkey("Save && &Exit"), "Save & Exit");
}

TEST_F(MenusTest, AnItemLeavesItsParentWhenFreedAndFreesItsSubItems) {
  TMenuItem* View = Add("View");
  Add("Icons", View);
  Add("List", View);
  Add("Open");
  // Freeing View removes it from the menu's items and frees its two sub-items, which also leave
  // the owner's component list.
  View->Free();
  EXPECT_EQ(Menu->Items()->Count(), 1);
  EXPECT_EQ(Owner->FindComponent("Icons"), nullptr);
  EXPECT_EQ(Owner->ComponentCount(), 2);  // the menu and Open
}

TEST_F(MenusTest, AnItemHasOneParentAndCannotHoldItself) {
  TMenuItem* View = Add("View");
  TMenuItem* Icons = Add("Icons", View);
  // Icons already has View as its parent, so adding it to the top level throws instead of moving
  // it.
  EXPECT_THROW(Menu->Items()->Add(Icons), EMenuError);
  View->Remove(Icons);
  EXPECT_THROW(Icons->Add(Icons), EMenuError);
  // View holds no items after the Remove, so index 5 is out of range.
  EXPECT_THROW(View->Items(5), EMenuError);
  View->Add(Icons);
  // Adding the top-level items, which hold View, under Icons would make a cycle; the throw leaves
  // Icons empty.
  EXPECT_THROW(Icons->Add(Menu->Items()), EMenuError);
  EXPECT_EQ(Icons->Count(), 0);
}

TEST_F(MenusTest, PopupRunsOnPopupAndTheWidgetSetRecordsTheMenuAndPoint) {
  TMenuItem* Exit = Add("miOKExit");
  Menu->OnPopup = TNotifyEvent::Of<&TClickLog::Clicked>(&Clicks);
  Menu->SetName("pmOKExit");
  // OnPopup runs and is logged under the menu's name, and the driver records the menu and point.
  // PopupPoint keeps the point, which is why "pmOKExit" precedes the click in the log.
  Menu->Popup(120, 340);
  ASSERT_EQ(THeadlessDriver::Popups().size(), 1u);
  const TRecordedPopup& Shown = THeadlessDriver::Popups()[0];
  EXPECT_EQ(Shown.Menu, Menu);
  EXPECT_EQ(Shown.X, 120);
  EXPECT_EQ(Shown.Y, 340);
  EXPECT_EQ(Menu->PopupPoint(), (TPoint{120, 340}));
  // The user chooses an item of the menu shown.
  Shown.Menu->Items()->Items(0)->Click();
  EXPECT_EQ(Exit->GetParentMenu(), Menu);
  EXPECT_EQ(Clicks.Log, (Strings{"pmOKExit", "miOKExit"}));
}

TEST(ContextMenuTest, ARightClickPopsUpTheControlsMenuWhereTheMouseIs) {
  THeadlessDriver::Reset();
  auto* Form = CreateForm<TForm>(nullptr);
  Form->SetBounds(100, 50, 300, 200);
  auto* Panel = new TUiTestPanel(Form);
  Panel->SetParent(Form);
  Panel->SetBounds(10, 20, 100, 50);
  auto* Menu = new TPopupMenu(Form);
  Panel->SetPopupMenu(Menu);
  THeadlessDriver::MouseDown(Panel, mbRight, 5, 6);
  THeadlessDriver::MouseUp(Panel, mbRight, 5, 6);
  ASSERT_EQ(THeadlessDriver::Popups().size(), 1u);
  // The recorded point is the mouse position converted to screen coordinates, so the form's and
  // panel's offsets are added in.
  TPoint Expected = Panel->ClientToScreen({5, 6});
  EXPECT_EQ((TPoint{THeadlessDriver::Popups()[0].X, THeadlessDriver::Popups()[0].Y}), Expected);
  // PopupComponent names the control the popup was raised for.
  EXPECT_EQ(Menu->PopupComponent(), Panel);
  // With AutoPopup off, a right click opens nothing and the record count stays at one.
  Menu->SetAutoPopup(false);
  THeadlessDriver::MouseUp(Panel, mbRight, 5, 6);
  EXPECT_EQ(THeadlessDriver::Popups().size(), 1u);
  Form->Free();
}

// What OnContextPopup was told; Handle is its answer.
struct TContextLog {
  Strings Log;
  bool Handle = false;
  // Logs the sender's name and the point it was given, such as 'edNote 5,6' or 'edNote -1,-1' for
  // a key, then answers with Handle.
  void Asked(TObject* Sender, TPoint MousePos, bool& Handled) {
    Log.push_back(static_cast<TComponent*>(Sender)->Name() + " " + std::to_string(MousePos.X) + "," +
                  std::to_string(MousePos.Y));
    Handled = Handle;
  }
};

TEST(ContextMenuTest, OnContextPopupHearsTheRightClickAndTheMenuKeysFirst) {
  THeadlessDriver::Reset();
  auto* Form = CreateForm<TForm>(nullptr);
  Form->SetBounds(100, 50, 300, 200);
  auto* Edit = new TUiTestEdit(Form);
  Edit->SetName("edNote");
  Edit->SetParent(Form);
  Edit->SetBounds(10, 20, 100, 21);
  auto* Menu = new TPopupMenu(Form);
  Edit->SetPopupMenu(Menu);
  TContextLog Context;
  Edit->OnContextPopup = TContextPopupEvent::Of<&TContextLog::Asked>(&Context);
  // The form is shown and the edit focused so the menu keys are sent to the edit.
  Form->Show();
  Edit->SetFocus();

  THeadlessDriver::MouseDown(Edit, mbRight, 5, 6);
  THeadlessDriver::MouseUp(Edit, mbRight, 5, 6);
  // The keyboard names no point; the menu opens at the control's corner.
  THeadlessDriver::PressKey(VK_APPS);
  THeadlessDriver::PressKey(VK_F10, {ssShift});
  THeadlessDriver::PressKey(VK_F10);  // F10 alone asks for no menu
  EXPECT_EQ(Context.Log, (Strings{"edNote 5,6", "edNote -1,-1", "edNote -1,-1"}));
  std::vector<TPoint> Shown;
  for (const TRecordedPopup& Popup : THeadlessDriver::Popups()) Shown.push_back({Popup.X, Popup.Y});
  const TPoint Corner = Edit->ClientToScreen({0, 0});
  EXPECT_EQ(Shown, (std::vector<TPoint>{Edit->ClientToScreen({5, 6}), Corner, Corner}));
  // Typed stays empty, so none of the three keys also reached the edit as input.
  EXPECT_TRUE(Edit->Typed.empty());

  // A handled request keeps the menu closed; without a menu the event still runs.
  Context.Handle = true;
  THeadlessDriver::MouseUp(Edit, mbRight, 1, 2);
  THeadlessDriver::PressKey(VK_APPS);
  Context.Handle = false;
  Edit->SetPopupMenu(nullptr);
  THeadlessDriver::MouseUp(Edit, mbRight, 3, 4);
  // Still three popups: the handled right click, the handled Apps key and the right click on the
  // edit without a menu opened none, yet all three were logged.
  EXPECT_EQ(THeadlessDriver::Popups().size(), 3u);
  EXPECT_EQ(Context.Log, (Strings{"edNote 5,6", "edNote -1,-1", "edNote -1,-1", "edNote 1,2", "edNote -1,-1",
                                  "edNote 3,4"}));
  Form->Free();
}
