/*
 * Implements the toggling controls. TButtonControl turns a left press released inside the control,
 * Space, or the caption's accelerator into a call to Toggle, and each subclass decides what
 * toggling means. TCheckBox steps through its states and runs OnClick on every change of state.
 * TRadioButton only ever checks itself when toggled; checking makes it the tab stop and unchecks
 * the sibling radio buttons that SharesGroupWith accepts. Setters go through ClickUnlessLoading,
 * so changes made while loading or destroying run no handler.
 */
#include "platform/ui/CheckBox.h"

#include "platform/ui/Forms.h"
#include "platform/ui/Keys.h"
#include "platform/ui/PublishControls.h"

TANDREL_ENUM_NAMES(TCheckBoxState, "cbUnchecked", "cbChecked", "cbGrayed")

// --- button control ------------------------------------------------------------------

TANDREL_PUBLISH(TButtonControl) {}

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner) { SetTabStop(true); }

void TButtonControl::SetAlignment(TAlignment Value) {
  // The taCenter check comes before the equality test, so taCenter always throws.
  if (Value == taCenter) throw EInvalidControlOperation("The caption of a check box is on its left or right");
  if (Value == Alignment_) return;
  Alignment_ = Value;
  Invalidate();
}

void TButtonControl::ClickUnlessLoading() {
  if (!ComponentState().Contains(csLoading) && !ComponentState().Contains(csDestroying)) Click();
}

// A press released over the control toggles it; the toggle runs the click
// instead of the plain control's click on release.
void TButtonControl::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_LBUTTONDOWN) Pressed_ = true;
  // Every message except the left release takes the normal route. The release is handled entirely
  // here, so the base class never turns it into a Click.
  if (Message.Msg != WM_LBUTTONUP) return TWinControl::Dispatch(Message);
  int X = XOfWParam(Message.WParam), Y = YOfWParam(Message.WParam);
  bool WasPressed = Pressed_;
  Pressed_ = false;
  // MouseUp runs before Toggle, so OnMouseUp still sees the state from before the toggle.
  MouseUp(mbLeft, TShiftState::FromBits(static_cast<uint64_t>(Message.LParam)), X, Y);
  // A release with no press recorded here, or one outside the client rect (dragging off the
  // control and letting go), toggles nothing.
  if (WasPressed && ClientRect().Contains({X, Y})) Toggle();
}

void TButtonControl::KeyPress(char32_t& Key) {
  // The base runs first; if it changes Key to anything other than Space, no toggle follows.
  TWinControl::KeyPress(Key);
  if (Key == U' ') {
    Key = 0;
    Toggle();
  }
}

bool TButtonControl::DialogChar(char32_t Key) {
  if (!IsAccel(Key, Caption()) || !CanFocus()) return false;
  SetFocus();
  // It toggles only if focus really landed here. True is returned either way, so no other control
  // takes the accelerator.
  if (Focused()) Toggle();
  return true;
}

// --- check box -----------------------------------------------------------------------------

TANDREL_PUBLISH(TCheckBox) {
  PublishWinControlProperties(Info);
  Info.Property("Alignment", &TCheckBox::Alignment, &TCheckBox::SetAlignment, "TLeftRight");
  Info.Property("AllowGrayed", &TCheckBox::AllowGrayed, &TCheckBox::SetAllowGrayed);
  Info.Property("Caption", &TCheckBox::Caption, &TCheckBox::SetCaption, "TCaption");
  Info.Property("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked);
  Info.Property("State", &TCheckBox::State, &TCheckBox::SetState);
}

TCheckBox::TCheckBox(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 97, 17); }

void TCheckBox::SetState(TCheckBoxState Value) {
  if (Value == State_) return;
  State_ = Value;
  Invalidate();
  ClickUnlessLoading();
}

void TCheckBox::Toggle() {
  switch (State_) {
    // Without AllowGrayed, a click on an unchecked box goes straight to checked. A box grayed from
    // code goes to checked on its next click.
    case cbUnchecked: SetState(AllowGrayed_ ? cbGrayed : cbChecked); break;
    case cbGrayed: SetState(cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
  }
}

// --- radio button ------------------------------------------------------------------------

TANDREL_PUBLISH(TRadioButton) {
  PublishWinControlProperties(Info);
  Info.Property("Alignment", &TRadioButton::Alignment, &TRadioButton::SetAlignment, "TLeftRight");
  Info.Property("Caption", &TRadioButton::Caption, &TRadioButton::SetCaption, "TCaption");
  Info.Property("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked);
}

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) {
  SetBounds(0, 0, 113, 17);
  SetTabStop(false);
}

void TRadioButton::SetChecked(bool Value) {
  if (Value == Checked_) return;
  Checked_ = Value;
  SetTabStop(Value);
  Invalidate();
  // Unchecking runs no OnClick and touches no siblings. This is also what ends the recursion when
  // UncheckSiblings calls SetChecked(false).
  if (!Value) return;
  UncheckSiblings();
  ClickUnlessLoading();
}

void TRadioButton::DoEnter() {
  TButtonControl::DoEnter();
  TCustomForm* Form = ParentForm();
  if (!Checked_ && Form != nullptr && Form->FocusingByArrowKey()) Toggle();
}

void TRadioButton::UncheckSiblings() {
  if (Parent() == nullptr) return;
  for (int I = 0; I < Parent()->ControlCount(); ++I) {
    TControl* Sibling = Parent()->Controls(I);
    // Only siblings that really are radio buttons get unchecked, even if an override of
    // SharesGroupWith accepts other controls.
    if (Sibling != this && SharesGroupWith(Sibling))
      if (auto* Radio = dynamic_cast<TRadioButton*>(Sibling)) Radio->SetChecked(false);
  }
}

// The match is on the exact class, so a subclass of TRadioButton and a plain TRadioButton under
// one parent form separate groups.
bool TRadioButton::SharesGroupWith(const TControl* Sibling) const { return Sibling->ClassType() == ClassType(); }
