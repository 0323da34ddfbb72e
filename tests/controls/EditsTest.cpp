/*
 * Checks the labelled edits and the lookup-button edits on a shown headless form, using typed
 * suites so each rule runs once per class. A labelled edit owns a label that follows the edit's
 * position, parent, enabled state and visibility. The label is placed from LabelPosition and
 * LabelSpacing, and the expected numbers come from the 14 x 13 caption set in SetUp. A lookup host
 * owns a flat picture button beside it, whose click either asks the form for a lookup or, when
 * OnDialog is set, calls that handler instead. The spin edit cases type keys through the driver
 * and read back its text and its change events.
 */
#include <gtest/gtest.h>

#include "controls/GSpeedButton.h"
#include "controls/OvBtnDBCombo.h"
#include "controls/OvEdit.h"
#include "controls/OvSpinEdit.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panels.h"
#include "suite/libs/tarnick/Tarnick.h"
#include "tests/controls/LookupForm.h"

namespace {

using Strings = std::vector<std::string>;

// The rules every labelled edit shares, on each of the three classes.
template <class T>
class LabelledEditTest : public ::testing::Test {
 protected:
  // Every type gets the same bounds and font, so the expected rectangles below hold for each
  // class.
  void SetUp() override {
    Edit->SetBounds(100, 30, 120, 21);
    Edit->EditLabel()->Font()->SetHeight(-13);
    Edit->SetCaption("ab");  // 14 x 13
  }

  TShownForm<> Host;
  T* Edit = Host.Form->template Add<T>();
};

using LabelledEdits = ::testing::Types<TOvEdit, TOvDBEdit, TOvBtnDBEdit>;
TYPED_TEST_SUITE(LabelledEditTest, LabelledEdits);

TYPED_TEST(LabelledEditTest, OwnsAnEmptyLabelNamedEditLabelThatFocusesIt) {
  // A fresh edit is used so that SetUp's caption and bounds do not affect the defaults checked
  // here.
  auto* Fresh = this->Host.Form->template Add<TypeParam>();
  TLabel* Label = Fresh->EditLabel();
  ASSERT_NE(Label, nullptr);
  EXPECT_EQ(Label->Name(), "EditLabel");
  EXPECT_EQ(Label->Owner(), Fresh);
  EXPECT_EQ(Label->Caption(), "");
  EXPECT_EQ(Label->FocusControl(), Fresh);
  EXPECT_EQ(Fresh->LabelPosition(), lpLeft);
  EXPECT_EQ(Fresh->LabelSpacing(), 4);
  // The edit keeps its own text apart from the label's.
  Fresh->SetText("123");
  Fresh->SetCaption("单号");
  EXPECT_EQ(Fresh->Text(), "123");
  EXPECT_EQ(Label->Caption(), "单号");
}

TYPED_TEST(LabelledEditTest, TheLabelSitsByPositionAndSpacing) {
  struct TCase {
    TLabelPosition Position;
    int Spacing;
    TPoint Expected;
  };
  // Left: 100 - 14 - 4 = 82; right: 100 + 120 + 4 = 224; above: 30 - 13 - 4 = 13; below: 30 + 21 +
  // 4 = 55, or 51 with spacing 0.
  const TCase Cases[] = {
      {lpLeft, 4, {82, 34}},     // 30 + (21 - 13) div 2
      {lpRight, 4, {224, 34}},
      {lpAbove, 4, {100, 13}},
      {lpBelow, 4, {100, 55}},
      {lpBelow, 0, {100, 51}},
      {lpBelow, -3, {100, 51}},  // a negative spacing is ignored
  };
  TLabel* Label = this->Edit->EditLabel();
  for (const TCase& Case : Cases) {
    this->Edit->SetLabelSpacing(Case.Spacing);
    this->Edit->SetLabelPosition(Case.Position);
    EXPECT_EQ(Label->BoundsRect(), Bounds(Case.Expected.X, Case.Expected.Y, 14, 13))
        << Case.Position << " " << Case.Spacing;
  }
  // The refused -3 leaves the spacing at the 0 set just before it.
  EXPECT_EQ(this->Edit->LabelSpacing(), 0);
}

TYPED_TEST(LabelledEditTest, TheLabelFollowsTheEditsBoundsCaptionParentStateAndVisibility) {
  TLabel* Label = this->Edit->EditLabel();
  EXPECT_EQ(Label->Parent(), this->Host.Form);
  this->Edit->SetBounds(50, 10, 80, 25);
  // Left: 50 - 14 - 4 = 32; top: 10 + (25 - 13) div 2 = 16.
  EXPECT_EQ(Label->BoundsRect(), Bounds(32, 16, 14, 13));
  this->Edit->SetLeft(60);
  EXPECT_EQ(Label->Left(), 42);
  this->Edit->SetCaption("abcd");
  // Four characters make the label 28 wide: 60 - 28 - 4 = 28.
  EXPECT_EQ(Label->BoundsRect(), Bounds(28, 16, 28, 13));
  // A label resized by its font keeps its place beside the edit.
  Label->Font()->SetHeight(-20);
  // Now 40 x 20: left 60 - 40 - 4 = 16, top 10 + (25 - 20) div 2 = 12.
  EXPECT_EQ(Label->BoundsRect(), Bounds(16, 12, 40, 20));

  auto* Panel = this->Host.Form->template Add<TPanel>();
  this->Edit->SetParent(Panel);
  EXPECT_EQ(Label->Parent(), Panel);
  this->Edit->SetEnabled(false);
  EXPECT_FALSE(Label->Enabled());
  this->Edit->SetVisible(false);
  EXPECT_FALSE(Label->Visible());
  this->Edit->SetVisible(true);
  this->Edit->SetEnabled(true);
  EXPECT_TRUE(Label->Visible());
  EXPECT_TRUE(Label->Enabled());
}

TYPED_TEST(LabelledEditTest, ForgetsALabelThatWasFreed) {
  this->Edit->EditLabel()->Free();
  EXPECT_EQ(this->Edit->EditLabel(), nullptr);
  // These setters run with no label attached, and Caption then reads as empty.
  this->Edit->SetCaption("x");
  this->Edit->SetBounds(0, 0, 10, 10);
  this->Edit->SetVisible(false);
  EXPECT_EQ(this->Edit->Caption(), "");
}

TYPED_TEST(LabelledEditTest, TheLabelsAcceleratorFocusesTheEdit) {
  auto* Other = this->Host.Form->template Add<TEdit>();
  this->Edit->SetCaption("&Code");
  Other->SetFocus();
  // Alt+C matches the & in the caption and moves the focus from Other to the edit.
  THeadlessDriver::PressKey('C', {ssAlt});
  EXPECT_TRUE(this->Edit->Focused());
}

// The lookup edit and the lookup combo carry their button alike.
template <class T>
class BtnDBEditTest : public ::testing::Test {
 public:
  // Puts the edit's right edge at 237, so the button starts at 237 + 2 = 239.
  void SetUp() override { Edit->SetBounds(105, 25, 132, 21); }

  TShownForm<> Host;
  TEdit* Other = Host.Form->Add<TEdit>();
  T* Edit = Host.Form->template Add<T>();
  int Dialogs = 0;
  // Counts OnDialog calls and checks that each one comes from the edit.
  void Dialog(TObject* Sender) {
    EXPECT_EQ(Sender, Edit);
    ++Dialogs;
  }
};

using LookupButtonHosts = ::testing::Types<TOvBtnDBEdit, TOvBtnDBCombo>;
TYPED_TEST_SUITE(BtnDBEditTest, LookupButtonHosts);

TYPED_TEST(BtnDBEditTest, OwnsAFlatLookupButtonSquareAtItsRight) {
  TGSpeedButton* Button = this->Edit->F2Button();
  ASSERT_NE(Button, nullptr);
  EXPECT_EQ(Button->Name(), "F2Button");
  EXPECT_EQ(Button->Owner(), this->Edit);
  EXPECT_TRUE(Button->Flat());
  EXPECT_EQ(Button->GlyphIndex(), BmpLookup);
  EXPECT_EQ(this->Edit->GlyphIndex(), BmpLookup);
  EXPECT_EQ(this->Edit->ButtonSpacing(), 2);
  EXPECT_EQ(Button->BoundsRect(), Bounds(239, 25, 21, 21));

  // Spacing 6 gives 237 + 6 = 243; after the next SetBounds the right edge is 110, so the left is
  // 116, and the button grows to the new height of 24.
  this->Edit->SetButtonSpacing(6);
  EXPECT_EQ(Button->BoundsRect(), Bounds(243, 25, 21, 21));
  this->Edit->SetBounds(10, 40, 100, 24);
  EXPECT_EQ(Button->BoundsRect(), Bounds(116, 40, 24, 24));

  this->Edit->SetGlyphIndex(BmpDate);
  EXPECT_EQ(Button->GlyphIndex(), BmpDate);
  this->Edit->SetButtonHint("[F2]单号信息查询");
  EXPECT_EQ(Button->Hint(), "[F2]单号信息查询");
  EXPECT_EQ(this->Edit->ButtonHint(), "[F2]单号信息查询");

  auto* Panel = this->Host.Form->template Add<TPanel>();
  this->Edit->SetParent(Panel);
  this->Edit->SetEnabled(false);
  this->Edit->SetVisible(false);
  EXPECT_EQ(Button->Parent(), Panel);
  EXPECT_FALSE(Button->Enabled());
  EXPECT_FALSE(Button->Visible());

  // Once the button is freed, the later setters have no button to update, and ButtonHint reads as
  // empty.
  Button->Free();
  EXPECT_EQ(this->Edit->F2Button(), nullptr);
  this->Edit->SetBounds(0, 0, 50, 20);
  this->Edit->SetGlyphIndex(BmpLookup);
  EXPECT_EQ(this->Edit->ButtonHint(), "");
}

TYPED_TEST(BtnDBEditTest, AClickOnTheButtonAsksTheFormForTheEditsLookup) {
  this->Other->SetFocus();
  THeadlessDriver::Click(this->Edit->F2Button());
  EXPECT_TRUE(this->Edit->Focused());
  EXPECT_EQ(this->Host.Form->Lookups, (std::vector<TLookupRequest>{{this->Edit, 0}}));
}

TYPED_TEST(BtnDBEditTest, AnOnDialogHandlerTakesTheClickInstead) {
  this->Edit->OnDialog = TNotifyEvent::Of<&BtnDBEditTest<TypeParam>::Dialog>(this);
  this->Other->SetFocus();
  THeadlessDriver::Click(this->Edit->F2Button());
  EXPECT_EQ(this->Dialogs, 1);
  // The handler replaces the lookup path entirely: the focus stays on Other.
  EXPECT_TRUE(this->Other->Focused());
  EXPECT_TRUE(this->Host.Form->Lookups.empty());
}

class OvSpinEditTest : public ::testing::Test {
 protected:
  // Emptying the text here also fires OnChange, so Changes is cleared after it.
  void SetUp() override {
    Spin->OnChange = TNotifyEvent::Of<&OvSpinEditTest::Changed>(this);
    Spin->SetFocus();
    Spin->SelectAll();
    THeadlessDriver::PressKey(VK_DELETE);
    Changes.clear();
  }
  void Changed(TObject*) { Changes.push_back(Spin->Text()); }

  TShownForm<> Host;
  TOvSpinEdit* Spin = Host.Form->Add<TOvSpinEdit>();
  Strings Changes;
};

TEST_F(OvSpinEditTest, TakesASignOnlyAsTheFirstCharacter) {
  struct TCase {
    const char* Keys;
    const char* Text;
  };
  // A sign is kept only at the first position: "12+" drops the "+", "-+" keeps just the "-", and
  // "1-2" drops the "-".
  const TCase Cases[] = {
      {"12+", "12"}, {"-", "-"}, {"-5", "-5"}, {"+5-", "+5"}, {"-+", "-"}, {"1-2", "12"},
  };
  for (const TCase& Case : Cases) {
    Spin->SelectAll();
    THeadlessDriver::PressKey(VK_DELETE);
    THeadlessDriver::TypeText(Case.Keys);
    EXPECT_EQ(Spin->Text(), Case.Text) << Case.Keys;
  }
}

TEST_F(OvSpinEditTest, ASignTypedBetweenDigitsCostsNoDigit) {
  THeadlessDriver::TypeText("12");
  THeadlessDriver::PressKey(VK_LEFT);
  THeadlessDriver::TypeText("+");
  EXPECT_EQ(Spin->Text(), "12");
  // The caret stays where the sign would have gone.
  THeadlessDriver::TypeText("3");
  EXPECT_EQ(Spin->Text(), "132");
}

TEST_F(OvSpinEditTest, ReportsChangesOnlyForTextBeyondBlanks) {
  THeadlessDriver::TypeText("12+");
  THeadlessDriver::PressKey(VK_BACK);
  THeadlessDriver::PressKey(VK_BACK);
  // The refused "+" after "12" still reports "12"; the backspaces report "1" and then nothing for
  // the empty text.
  EXPECT_EQ(Changes, (Strings{"1", "12", "12", "1"}));
  Spin->SetText(" ");
  Spin->SetText("-7");
  // A blank text is not reported, but "-7" is.
  EXPECT_EQ(Changes, (Strings{"1", "12", "12", "1", "-7"}));
}

}  // namespace
