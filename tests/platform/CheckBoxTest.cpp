/*
 * Tests TCheckBox and TRadioButton on a bare form under the headless driver. Add creates each
 * control with the form as owner, names it, places it on the given parent and points its OnClick
 * at Log, a TClickLog that records the name of each clicked component. Tests drive clicks and keys
 * through THeadlessDriver and check states, focus and the recorded names. The radio tests show
 * that buttons form a group only with siblings on the same parent and of the same class.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/rtti/Publish.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/HeadlessWidgetSet.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Panels.h"
#include "tests/platform/ButtonsSampleForm.h"

namespace {

using Strings = std::vector<std::string>;

// A radio button of its own class, as the framework derives them.
class TOtherRadioButton : public TRadioButton {
  // As a class of its own, it stays out of the TRadioButton group on the same panel, as the
  // sibling test below shows.
  TANDREL_CLASS(TOtherRadioButton, TRadioButton)
  using TRadioButton::TRadioButton;
};

class CheckBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    THeadlessDriver::Reset();
    Form = CreateForm<TForm>(nullptr);
    Form->Show();
  }
  void TearDown() override { Form->Free(); }

  template <class T>
  T* Add(const std::string& Name, TWinControl* Parent) {
    // Form is the owner, and the tests themselves never delete these controls.
    T* C = new T(Form);
    C->SetName(Name);
    C->SetParent(Parent);
    // Each run of OnClick appends the control's name to Log.Log.
    C->OnClick = TNotifyEvent::Of<&TClickLog::Clicked>(&Log);
    return C;
  }

  TForm* Form = nullptr;
  TClickLog Log;
};

}  // namespace

TANDREL_PUBLISH(TOtherRadioButton) {}

TEST_F(CheckBoxTest, ClicksCycleTheStatesAndEveryChangeRunsOnClick) {
  struct TCase {
    bool AllowGrayed;
    std::vector<TCheckBoxState> Expected;
  };
  // Without AllowGrayed, clicks toggle between checked and unchecked. With it, they cycle from
  // unchecked to grayed, checked and unchecked again.
  const TCase Cases[] = {
      {false, {cbChecked, cbUnchecked, cbChecked}},
      {true, {cbGrayed, cbChecked, cbUnchecked}},
  };
  for (const TCase& Case : Cases) {
    auto* Box = Add<TCheckBox>(Case.AllowGrayed ? "chkGrayed" : "chkPlain", Form);
    Box->SetAllowGrayed(Case.AllowGrayed);
    std::vector<TCheckBoxState> Seen;
    for (int I = 0; I < 3; ++I) {
      THeadlessDriver::Click(Box);
      Seen.push_back(Box->State());
    }
    EXPECT_EQ(Seen, Case.Expected) << "AllowGrayed " << Case.AllowGrayed;
    // There is one OnClick per click. The log is then cleared so the second case counts only its
    // own three.
    EXPECT_EQ(Log.Log.size(), 3u);
    Log.Log.clear();
  }
}

TEST_F(CheckBoxTest, CodeSetsTheStateWithAClickButClickAloneChangesNothing) {
  auto* Box = Add<TCheckBox>("chkNotify", Form);
  // Only the first call changes the state, so only it runs OnClick. The second call sets the same
  // state and runs nothing.
  Box->SetChecked(true);
  Box->SetChecked(true);
  EXPECT_EQ(Log.Log, (Strings{"chkNotify"}));
  // Calling Click directly leaves the state as it was.
  Box->Click();
  EXPECT_TRUE(Box->Checked());
  // Grayed is a third state and does not count as checked.
  Box->SetState(cbGrayed);
  EXPECT_FALSE(Box->Checked());
}

TEST_F(CheckBoxTest, SpaceAndTheAcceleratorToggleTheBox) {
  auto* Box = Add<TCheckBox>("chkLog", Form);
  // The & marks L as the accelerator, so Alt+L toggles the box just as space did.
  Box->SetCaption("生成&Log文档");
  Box->SetFocus();
  THeadlessDriver::PressKey(VK_SPACE);
  EXPECT_TRUE(Box->Checked());
  THeadlessDriver::PressKey('L', {ssAlt});
  EXPECT_FALSE(Box->Checked());
}

TEST_F(CheckBoxTest, AReleaseOutsideTheBoxDoesNotToggleIt) {
  auto* Box = Add<TCheckBox>("chkNotify", Form);
  THeadlessDriver::MouseDown(Box, mbLeft, 5, 5);
  // The release is 5 past the right edge, outside the box, so no click happens and the state
  // stays.
  THeadlessDriver::MouseUp(Box, mbLeft, Box->Width() + 5, 5);
  EXPECT_FALSE(Box->Checked());
  EXPECT_TRUE(Log.Log.empty());
}

TEST_F(CheckBoxTest, DisabledBoxesIgnoreTheMouse) {
  auto* Box = Add<TCheckBox>("chkNotify", Form);
  Box->SetEnabled(false);
  THeadlessDriver::Click(Box);
  EXPECT_FALSE(Box->Checked());
}

TEST_F(CheckBoxTest, ARadioButtonUnchecksOnlyItsSiblingsOfTheSameClass) {
  auto* Page = new TPanel(Form);
  Page->SetParent(Form);
  auto* Other = new TPanel(Form);
  Other->SetParent(Form);
  auto* rdoQueue = Add<TRadioButton>("rdoQueue", Page);
  auto* rdoRealTime = Add<TRadioButton>("rdoRealTime", Page);
  auto* rdoOwn = Add<TOtherRadioButton>("rdoOwn", Page);
  auto* rdoElsewhere = Add<TRadioButton>("rdoElsewhere", Other);
  // The three sit in different groups: one shares the panel but is another class, and one is on
  // the other panel. So all three stay checked. Setting them ran OnClick, so the log is cleared.
  for (TRadioButton* R : std::initializer_list<TRadioButton*>{rdoQueue, rdoOwn, rdoElsewhere}) R->SetChecked(true);
  Log.Log.clear();

  THeadlessDriver::Click(rdoRealTime);
  EXPECT_TRUE(rdoRealTime->Checked());
  EXPECT_FALSE(rdoQueue->Checked());
  EXPECT_TRUE(rdoOwn->Checked());
  EXPECT_TRUE(rdoElsewhere->Checked());
  // Clicking the checked one again changes nothing and runs no click.
  THeadlessDriver::Click(rdoRealTime);
  EXPECT_EQ(Log.Log, (Strings{"rdoRealTime"}));
}

TEST_F(CheckBoxTest, ARadioButtonIsATabStopWhileChecked) {
  auto* A = Add<TRadioButton>("rdoA", Form);
  auto* B = Add<TRadioButton>("rdoB", Form);
  // No button is checked yet, so neither is a tab stop. The tab stop then follows the check from A
  // to B.
  EXPECT_FALSE(A->TabStop());
  A->SetChecked(true);
  EXPECT_TRUE(A->TabStop());
  B->SetChecked(true);
  EXPECT_FALSE(A->TabStop());
  EXPECT_TRUE(B->TabStop());
}

// The arrow keys move among the radio buttons and choose the one they reach,
// running its click; Tab comes back to the checked one; code only focuses.
TEST_F(CheckBoxTest, TheArrowKeysChooseTheRadioButtonTheyReach) {
  auto* rdoRealTime = Add<TRadioButton>("rdoRealTime", Form);
  auto* rdoQueue = Add<TRadioButton>("rdoQueue", Form);
  auto* rdoExceptTime = Add<TRadioButton>("rdoExceptTime", Form);
  auto* edDate = Add<TEdit>("edDate", Form);
  rdoQueue->SetChecked(true);
  Log.Log.clear();
  rdoQueue->SetFocus();
  // Down moves from rdoQueue to the next button, rdoExceptTime. It focuses and checks that button
  // and unchecks rdoQueue.
  THeadlessDriver::PressKey(VK_DOWN);
  EXPECT_TRUE(rdoExceptTime->Focused());
  EXPECT_TRUE(rdoExceptTime->Checked());
  EXPECT_FALSE(rdoQueue->Checked());
  // Two presses of Up go back through rdoQueue to rdoRealTime, each running the click of the
  // button it reaches.
  THeadlessDriver::PressKey(VK_UP);
  THeadlessDriver::PressKey(VK_UP);
  EXPECT_TRUE(rdoRealTime->Checked());
  EXPECT_EQ(Log.Log, (Strings{"rdoExceptTime", "rdoQueue", "rdoRealTime"}));
  edDate->SetFocus();
  // Shift+Tab from the edit enters the group at the checked button, rdoRealTime.
  THeadlessDriver::PressKey(VK_TAB, {ssShift});
  EXPECT_TRUE(rdoRealTime->Focused());
  // Focusing from code moves only the focus, so rdoQueue stays unchecked.
  rdoQueue->SetFocus();
  EXPECT_FALSE(rdoQueue->Checked());
}

TEST_F(CheckBoxTest, AlignmentIsLeftOrRight) {
  auto* Box = Add<TCheckBox>("chkNotify", Form);
  EXPECT_EQ(Box->Alignment(), taRightJustify);
  Box->SetAlignment(taLeftJustify);
  EXPECT_EQ(Box->Alignment(), taLeftJustify);
  // Only left and right are accepted, and centred alignment throws.
  EXPECT_THROW(Box->SetAlignment(taCenter), EInvalidControlOperation);
}
