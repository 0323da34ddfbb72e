/*
 * Exercises TOvRadioButton and TOvRadioGroup on a headless host form. Each test builds controls
 * with the fixture's Add, drives clicks, keys and paints through THeadlessDriver, then checks
 * state and the order of events in TEventLog. Add wires every control it makes to the shared log's
 * Clicked handler. Group buttons are not made by Add and have no name, so their entries use
 * captions. PaintedCaption empties the canvas's text record before each repaint, so every call
 * sees the text of exactly one paint. Two local subclasses give a button a class of its own and
 * forbid changes to a group.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "controls/OvRadio.h"
#include "platform/core/Classes.h"
#include "platform/graphics/Canvas.h"
#include "platform/rtti/Publish.h"
#include "platform/ui/Keys.h"
#include "tests/platform/ControlHost.h"

namespace {

using Strings = std::vector<std::string>;

// A group whose choice the user may not change.
class TReadOnlyRadioGroup : public TOvRadioGroup {
  TANDREL_CLASS(TReadOnlyRadioGroup, TOvRadioGroup)
  using TOvRadioGroup::TOvRadioGroup;
  // Returning false is all that makes this group read-only. The test below expects clicks and
  // Space to leave ItemIndex and the checks alone, while key events still arrive.
  bool CanModify() const override { return false; }
};

// A framework radio button of a class of its own.
class TOvOtherRadioButton : public TOvRadioButton {
  TANDREL_CLASS(TOvOtherRadioButton, TOvRadioButton)
  using TOvRadioButton::TOvRadioButton;
};

// The names (or captions, for the unnamed group buttons) of what raised events.
struct TEventLog {
  Strings Log;
  // Sender is cast to TControl unchecked, so these handlers may only be attached to controls; an
  // empty name falls back to the caption.
  static std::string NameOf(TObject* Sender) {
    auto* C = static_cast<TControl*>(Sender);
    return C->Name().empty() ? C->Caption() : C->Name();
  }
  void Clicked(TObject* Sender) { Log.push_back("click " + NameOf(Sender)); }
  void DoubleClicked(TObject* Sender) { Log.push_back("dblclick " + NameOf(Sender)); }
  // The key is logged as its numeric code, so Space shows as 32.
  void KeyPressed(TObject* Sender, char32_t& Key) {
    Log.push_back("press " + NameOf(Sender) + " " + std::to_string(static_cast<int>(Key)));
  }
  void KeyWentDown(TObject* Sender, Word& Key, TShiftState /*Shift*/) {
    Log.push_back("down " + NameOf(Sender) + " " + std::to_string(Key));
  }
  // Raised from a group's OnClick to show that the failure ends in one dialog whose text is the
  // message with a full stop added, and that later clicks still work.
  void Throw(TObject* /*Sender*/) { throw std::runtime_error("作业已在执行"); }
};

class OvRadioTest : public ::testing::Test {
 protected:
  template <class T>
  T* Add(const std::string& Name, TWinControl* Parent) {
    // The host form owns each control and frees it. Hooking OnClick here means every control a
    // test adds logs its clicks, groups included.
    auto* C = new T(Host.Form);
    C->SetName(Name);
    C->SetParent(Parent);
    C->OnClick = TNotifyEvent::Of<&TEventLog::Clicked>(&Events);
    return C;
  }

  TOvRadioGroup* AddGroup(const Strings& Items) {
    // Every group made here is named rdoCycle, which is the name the expected logs use for group
    // clicks.
    auto* Group = Add<TOvRadioGroup>("rdoCycle", Host.Form);
    for (const std::string& Item : Items) Group->Items()->Add(Item);
    return Group;
  }

  // The caption as one fresh paint draws it.
  TTextRecord PaintedCaption(TOvRadioButton* Button) {
    // Clearing first leaves only this paint's texts in the record. One caption means exactly one
    // entry, and an empty record returns a default TTextRecord instead of calling back() on
    // nothing.
    Button->Canvas()->ClearTextDrawn();
    Button->Repaint();
    const auto& Texts = Button->Canvas()->TextDrawn();
    EXPECT_EQ(Texts.size(), 1u);
    return Texts.empty() ? TTextRecord{} : Texts.back();
  }

  TControlHost Host;
  TEventLog Events;
};

}  // namespace

TANDREL_PUBLISH(TOvOtherRadioButton) {}
TANDREL_PUBLISH(TReadOnlyRadioGroup) {}

namespace {

// --- radio buttons -----------------------------------------------------------------------

TEST_F(OvRadioTest, CheckingUnchecksOnlyFrameworkButtonsOfTheSameParent) {
  auto* Page = Add<TPanel>("tsOption", Host.Form);
  auto* Other = Add<TPanel>("tsCycle", Host.Form);
  auto* rdoQueue = Add<TOvRadioButton>("rdoQueue", Page);
  auto* rdoRealTime = Add<TOvRadioButton>("rdoRealTime", Page);
  auto* rdoDerived = Add<TOvOtherRadioButton>("rdoDerived", Page);
  auto* rdoPlain = Add<TRadioButton>("rdoPlain", Page);
  auto* rdoElsewhere = Add<TOvRadioButton>("rdoElsewhere", Other);
  // Three buttons start checked: a framework button on the same panel, a plain TRadioButton there,
  // and a framework button on the other panel.
  for (TRadioButton* R : std::initializer_list<TRadioButton*>{rdoQueue, rdoPlain, rdoElsewhere}) R->SetChecked(true);
  // Setting the checks may already have logged entries, so the log is emptied and only the
  // driver's clicks are compared.
  Events.Log.clear();

  // The subclass still counts as a framework button. Checking it unchecks rdoQueue, while the
  // plain button and the one under another parent stay checked.
  THeadlessDriver::Click(rdoDerived);
  EXPECT_TRUE(rdoDerived->Checked());
  EXPECT_FALSE(rdoQueue->Checked());
  EXPECT_TRUE(rdoPlain->Checked());
  EXPECT_TRUE(rdoElsewhere->Checked());

  THeadlessDriver::Click(rdoRealTime);
  EXPECT_FALSE(rdoDerived->Checked());
  EXPECT_TRUE(rdoPlain->Checked());
  // A plain radio button leaves the framework's alone.
  rdoPlain->SetChecked(false);
  // rdoPlain is unchecked first so that this click really checks it. rdoRealTime staying checked
  // shows that a plain button does not uncheck the framework's buttons.
  THeadlessDriver::Click(rdoPlain);
  EXPECT_TRUE(rdoRealTime->Checked());
  EXPECT_EQ(Events.Log, (Strings{"click rdoDerived", "click rdoRealTime", "click rdoPlain"}));
}

TEST_F(OvRadioTest, ATabStopWhileCheckedAndDoubleClicksReachOnDblClick) {
  auto* rdoDay = Add<TOvRadioButton>("rdoDay", Host.Form);
  rdoDay->OnDblClick = TNotifyEvent::Of<&TEventLog::DoubleClicked>(&Events);
  // The default size of 113 x 17 is what the pixel positions in the painting tests are counted
  // from.
  EXPECT_EQ(rdoDay->Width(), 113);
  EXPECT_EQ(rdoDay->Height(), 17);
  EXPECT_FALSE(rdoDay->TabStop());
  // One double click logs a single click and then the double click. The button becomes a tab stop
  // only once it is checked.
  THeadlessDriver::DoubleClick(rdoDay);
  EXPECT_TRUE(rdoDay->Checked());
  EXPECT_TRUE(rdoDay->TabStop());
  EXPECT_EQ(Events.Log, (Strings{"click rdoDay", "dblclick rdoDay"}));
}

TEST_F(OvRadioTest, TheAcceleratorFocusesAndChecksTheButton) {
  auto* rdoWeek = Add<TOvRadioButton>("rdoWeek", Host.Form);
  rdoWeek->SetCaption("每周(&W)");
  // The &W in the caption makes Alt+W its accelerator.
  THeadlessDriver::PressKey('W', {ssAlt});
  EXPECT_TRUE(rdoWeek->Focused());
  EXPECT_TRUE(rdoWeek->Checked());
}

TEST_F(OvRadioTest, TheCaptionStartsAfterTheCircleByTheFontSize) {
  auto* rdoMonth = Add<TOvRadioButton>("rdoMonth", Host.Form);
  rdoMonth->SetCaption("每月");
  rdoMonth->SetColor(clYellow);
  struct TCase {
    int Size;
    int Offset;
  };
  // Each pair of rows gives the first and last size of one step. Sizes 9 to 15 all put the caption
  // at 19 and 16 moves it to 20, while the steps widen into jumps of 8 at 61 and of 5 at 81.
  const TCase Cases[] = {{1, 17},  {8, 17},  {9, 19},  {15, 19}, {16, 20}, {17, 20}, {18, 21}, {23, 21},
                         {24, 23}, {29, 23}, {30, 25}, {35, 25}, {36, 27}, {41, 27}, {42, 29}, {43, 29},
                         {44, 31}, {60, 31}, {61, 39}, {80, 39}, {81, 44}, {100, 44}};
  for (const TCase& Case : Cases) {
    rdoMonth->Font()->SetSize(Case.Size);
    // Each size gets a fresh paint, so each offset comes from that size alone.
    EXPECT_EQ(PaintedCaption(rdoMonth).Rect.Left, Case.Offset) << Case.Size << " points";
  }
  // The caption's ground is filled in the colour from 4 pixels before it.
  rdoMonth->Font()->SetSize(9);
  // The canvas is painted white first, so any yellow afterwards comes from the caption's paint.
  rdoMonth->Canvas()->Brush()->SetColor(clWhite);
  rdoMonth->Canvas()->FillRect({0, 0, rdoMonth->Width(), rdoMonth->Height()});
  PaintedCaption(rdoMonth);
  // At 9 points the caption starts at 19, so its ground starts at 19 - 4 = 15. It runs to the
  // bottom right pixel (112, 16) of the 113 x 17 button, and 14 lies outside it.
  EXPECT_EQ(rdoMonth->Canvas()->Pixel(15, 0), clYellow);
  EXPECT_EQ(rdoMonth->Canvas()->Pixel(112, 16), clYellow);
  EXPECT_NE(rdoMonth->Canvas()->Pixel(14, 8), clYellow);
}

TEST_F(OvRadioTest, TheCaptionKeepsItsFontColourWhenDisabledAndIsCentred) {
  auto* rdoTime = Add<TOvRadioButton>("rdoTime", Host.Form);
  rdoTime->SetCaption("定时处理");
  rdoTime->Font()->SetColor(clMaroon);
  rdoTime->SetEnabled(false);
  TTextRecord Text = PaintedCaption(rdoTime);
  EXPECT_EQ(Text.Color, clMaroon);
  EXPECT_EQ(Text.Text, "定时处理");
  // The caption is 11 high and centred in 17 pixels, so it spans 3 to 14; its 44 width is four
  // characters of 11.
  EXPECT_EQ(Text.Rect, Rect(17, 3, 17 + 44, 14));
}

// The circle is at the right then, and the caption's painting leaves it alone.
// Alignment and Ctl3D are the native window's settings: it is made again.
TEST_F(OvRadioTest, ACaptionLeftOfTheCircleIsPaintedFromTheLeftEdgeInANewWindow) {
  auto* rdoDay = Add<TOvRadioButton>("rdoDay", Host.Form);
  rdoDay->SetCaption("每日");
  rdoDay->SetColor(clYellow);
  // Each setting below must yield a new handle, which shows that the native window was made again.
  HWND Before = rdoDay->Handle();
  rdoDay->SetAlignment(taLeftJustify);
  HWND Realigned = rdoDay->Handle();
  EXPECT_NE(Realigned, Before);
  rdoDay->SetCtl3D(false);
  EXPECT_NE(rdoDay->Handle(), Realigned);
  rdoDay->Canvas()->Brush()->SetColor(clWhite);
  rdoDay->Canvas()->FillRect({0, 0, rdoDay->Width(), rdoDay->Height()});
  // With the circle on the right, the caption starts at the left edge.
  EXPECT_EQ(PaintedCaption(rdoDay).Rect.Left, 0);
  // The yellow ground reaches x = 113 - 17 + 3 = 99 and stops there, so x = 100 keeps the white.
  EXPECT_EQ(rdoDay->Canvas()->Pixel(113 - 17 + 3, 8), clYellow);
  EXPECT_NE(rdoDay->Canvas()->Pixel(113 - 17 + 4, 8), clYellow);
}

// --- radio groups ----------------------------------------------------------------------------

TEST_F(OvRadioTest, FiveItemsInTwoColumnsMakeThreeRows) {
  auto* Group = AddGroup({"每日", "每周", "每月", "每时", "每分"});
  Group->SetColumns(2);
  ASSERT_EQ(Group->ButtonCount(), 5);
  // 185 x 105, font 11 high: buttons (185 - 10) / 2 = 87 wide and 89 / 3 = 29
  // high; the rows start at 11 + 1 + (89 mod 3) / 2 = 13.
  const TRect Expected[] = {Bounds(8, 13, 87, 29), Bounds(8, 42, 87, 29), Bounds(8, 71, 87, 29),
                            Bounds(95, 13, 87, 29), Bounds(95, 42, 87, 29)};
  for (int I = 0; I < 5; ++I) {
    // Buttons fill one column before the next: items 0 to 2 stand at x 8, and items 3 and 4 at x
    // 95.
    EXPECT_EQ(Group->Buttons(I)->BoundsRect(), Expected[I]) << I;
    EXPECT_TRUE(Group->Buttons(I)->Visible());
    EXPECT_EQ(Group->Buttons(I)->Caption(), Group->Items()->Strings(I));
    EXPECT_EQ(Group->Buttons(I)->Parent(), Group);
  }
  // Resizing and another font lay them out again.
  Group->SetBounds(0, 0, 210, 125);
  // The same formula at 210 x 125 gives (210 - 10) / 2 = 100 wide and 109 / 3 = 36 high with
  // remainder 1. So the rows start at 11 + 1 + 0 = 12, and the second column at 8 + 100 = 108.
  EXPECT_EQ(Group->Buttons(3)->BoundsRect(), Bounds(108, 12, 100, 36));
  Group->Font()->SetHeight(-20);
  EXPECT_EQ(Group->Buttons(3)->Top(), 21);
}

TEST_F(OvRadioTest, ColumnsAreLimitedToOneToSixteen) {
  auto* Group = AddGroup({"a", "b"});
  // Any value below 1 is kept as 1 and any above 16 as 16; values in that range are kept as given.
  const std::pair<int, int> Cases[] = {{0, 1}, {-2, 1}, {3, 3}, {16, 16}, {40, 16}};
  for (auto [Given, Kept] : Cases) {
    Group->SetColumns(Given);
    EXPECT_EQ(Group->Columns(), Kept) << Given;
  }
}

TEST_F(OvRadioTest, AnItemIndexBeyondTheItemsIsLimited) {
  auto* Group = AddGroup({"放入工作队列", "直接处理", "定时处理"});
  EXPECT_EQ(Group->ItemIndex(), -1);
  // 10 is cut to the last index, 2, and -5 to -1, which leaves no button checked.
  const std::pair<int, int> Cases[] = {{10, 2}, {1, 1}, {-5, -1}, {0, 0}};
  for (auto [Given, Kept] : Cases) {
    Group->SetItemIndex(Given);
    EXPECT_EQ(Group->ItemIndex(), Kept) << Given;
    // Exactly the button at the kept index is checked, and none is checked for -1.
    for (int I = 0; I < 3; ++I) EXPECT_EQ(Group->Buttons(I)->Checked(), I == Kept) << Given << " button " << I;
  }
  // Each change checked a button and ran the group's click.
  EXPECT_EQ(Events.Log, (Strings{"click rdoCycle", "click rdoCycle", "click rdoCycle"}));
}

TEST_F(OvRadioTest, ClickingAButtonChoosesItsItemAndRunsTheGroupsClick) {
  auto* Group = AddGroup({"每日", "每周", "每月"});
  Group->SetItemIndex(0);
  Events.Log.clear();
  THeadlessDriver::Click(Group->Buttons(2));
  EXPECT_EQ(Group->ItemIndex(), 2);
  EXPECT_FALSE(Group->Buttons(0)->Checked());
  // Clicking the chosen button again changes nothing and runs no click, so the log holds one
  // entry.
  THeadlessDriver::Click(Group->Buttons(2));
  EXPECT_EQ(Events.Log, (Strings{"click rdoCycle"}));
}

TEST_F(OvRadioTest, ChangingTheItemsCutsTheIndexAndRebuildsTheButtonsQuietly) {
  auto* Group = AddGroup({"每日", "每周", "每月", "每时"});
  Group->SetItemIndex(3);
  Events.Log.clear();
  // Deleting the chosen last item cuts ItemIndex to the new last item and checks its button
  // without running the click.
  Group->Items()->Delete(3);
  EXPECT_EQ(Group->ItemIndex(), 2);
  ASSERT_EQ(Group->ButtonCount(), 3);
  EXPECT_TRUE(Group->Buttons(2)->Checked());
  Group->Items()->SetStrings(0, "每天");
  EXPECT_EQ(Group->Buttons(0)->Caption(), "每天");
  // Clearing leaves no index, no buttons and no child controls at all.
  Group->Items()->Clear();
  EXPECT_EQ(Group->ItemIndex(), -1);
  EXPECT_EQ(Group->ButtonCount(), 0);
  EXPECT_EQ(Group->ControlCount(), 0);
  EXPECT_TRUE(Events.Log.empty());
}

TEST_F(OvRadioTest, EnablingTheGroupEnablesEveryButton) {
  auto* Group = AddGroup({"每日", "每周"});
  Group->SetEnabled(false);
  // A button made while the group is disabled starts disabled too.
  Group->Items()->Add("每月");
  for (int I = 0; I < 3; ++I) EXPECT_FALSE(Group->Buttons(I)->Enabled()) << I;
  Group->SetEnabled(true);
  for (int I = 0; I < 3; ++I) EXPECT_TRUE(Group->Buttons(I)->Enabled()) << I;
}

TEST_F(OvRadioTest, KeysOnAButtonReachTheGroupAndSpaceChecksIt) {
  auto* Group = AddGroup({"每日", "每周"});
  Group->SetItemIndex(0);
  Group->OnKeyPress = TKeyPressEvent::Of<&TEventLog::KeyPressed>(&Events);
  Group->OnKeyDown = TKeyEvent::Of<&TEventLog::KeyWentDown>(&Events);
  // Keys go to the focused button but reach the group's handlers with the group as sender. They
  // arrive in the order key down, key press, then the click that comes from checking.
  Group->Buttons(1)->SetFocus();
  Events.Log.clear();
  THeadlessDriver::PressKey(VK_SPACE);
  EXPECT_EQ(Group->ItemIndex(), 1);
  EXPECT_EQ(Events.Log, (Strings{"down rdoCycle 32", "press rdoCycle 32", "click rdoCycle"}));
}

TEST_F(OvRadioTest, AGroupThatMayNotBeModifiedIgnoresClicksAndSpace) {
  auto* Group = Add<TReadOnlyRadioGroup>("rdoLocked", Host.Form);
  Group->Items()->Add("每日");
  Group->Items()->Add("每周");
  Group->SetItemIndex(0);
  Group->OnKeyPress = TKeyPressEvent::Of<&TEventLog::KeyPressed>(&Events);
  Events.Log.clear();
  // Neither the click nor Space may change the choice of this group.
  THeadlessDriver::Click(Group->Buttons(1));
  Group->Buttons(1)->SetFocus();
  THeadlessDriver::PressKey(VK_SPACE);
  EXPECT_EQ(Group->ItemIndex(), 0);
  EXPECT_FALSE(Group->Buttons(1)->Checked());
  // The group still hears the key.
  EXPECT_EQ(Events.Log, (Strings{"press rdoLocked 32"}));
}

TEST_F(OvRadioTest, AFailingGroupClickIsReportedAndTheButtonStillWorks) {
  auto* Group = AddGroup({"每日", "每周"});
  Group->OnClick = TNotifyEvent::Of<&TEventLog::Throw>(&Events);
  THeadlessDriver::Click(Group->Buttons(1));
  // The exception is caught and shown as one dialog instead of escaping the click.
  ASSERT_EQ(THeadlessDriver::Dialogs().size(), 1u);
  EXPECT_EQ(THeadlessDriver::Dialogs()[0].Text, "作业已在执行.");
  Group->OnClick = TNotifyEvent::Of<&TEventLog::Clicked>(&Events);
  // The failed click has not broken the buttons: the next click chooses item 0 and logs as usual.
  THeadlessDriver::Click(Group->Buttons(0));
  EXPECT_EQ(Group->ItemIndex(), 0);
  EXPECT_EQ(Events.Log, (Strings{"click rdoCycle"}));
}

// A group whose click drops the chosen item frees the very button that was
// clicked; the button must not touch itself afterwards.
struct TItemDropper {
  TOvRadioGroup* Group = nullptr;
  void DropChosen(TObject*) {
    // Deletes only when the chosen item is the last one. Deleting runs no click, so one click
    // drops at most one item.
    if (Group->ItemIndex() == Group->Items()->Count() - 1) Group->Items()->Delete(Group->ItemIndex());
  }
};

TEST_F(OvRadioTest, AGroupClickMayDropTheItemOfTheClickedButton) {
  auto* Group = AddGroup({"每日", "每周", "每月"});
  TItemDropper Dropper{Group};
  Group->OnClick = TNotifyEvent::Of<&TItemDropper::DropChosen>(&Dropper);
  // Choosing the last of three drops it: two buttons remain, ItemIndex is cut to 1 and that button
  // is checked.
  THeadlessDriver::Click(Group->Buttons(2));
  EXPECT_EQ(Group->ButtonCount(), 2);
  EXPECT_EQ(Group->ItemIndex(), 1);
  EXPECT_TRUE(Group->Buttons(1)->Checked());
  // The buttons left still answer.
  Group->OnClick = TNotifyEvent::Of<&TEventLog::Clicked>(&Events);
  THeadlessDriver::Click(Group->Buttons(0));
  EXPECT_EQ(Group->ItemIndex(), 0);
  EXPECT_EQ(Events.Log, (Strings{"click rdoCycle"}));
}

}  // namespace
