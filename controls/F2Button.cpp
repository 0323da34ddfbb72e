#include "controls/F2Button.h"

#include "controls/F2Lookup.h"
#include "platform/core/ClassCast.h"
#include "platform/rtti/Publish.h"
#include "platform/ui/Dialogs.h"
#include "suite/libs/tarnick/Tarnick.h"

TANDREL_PUBLISH(TF2Button) {
  Info.Property("AutoAlign", &TF2Button::AutoAlign, &TF2Button::SetAutoAlign);
  Info.Property("F2Control", &TF2Button::F2Control, &TF2Button::SetF2Control);
  Info.Property("Gap", &TF2Button::Gap, &TF2Button::SetGap);
}

TF2Button::TF2Button(TComponent* AOwner) : TGSpeedButton(AOwner) {
  SetFlat(true);
  SetGlyphIndex(BmpLookup);
}

void TF2Button::SetAutoAlign(bool Value) {
  AutoAlign_ = Value;
  Place();
}

TF2Button* TF2Button::ServedBy(const TWinControl* Control) const {
  if (Control == nullptr || Parent() == nullptr) return nullptr;
  for (int I = 0; I < Parent()->ControlCount(); ++I) {
    // Speed buttons first (a walk up the class infos): a cast down to a
    // module class is dear, and a form's panels hold many controls.
    TControl* Sibling = Parent()->Controls(I);
    if (ClassCast<TSpeedButton>(Sibling) == nullptr) continue;
    auto* Other = dynamic_cast<TF2Button*>(Sibling);
    if (Other != nullptr && Other != this && Other->F2Control_ == Control) return Other;
  }
  return nullptr;
}

void TF2Button::SetF2Control(TWinControl* Value) {
  if (Value != F2Control_ && ServedBy(Value) != nullptr) {
    MessageDlg("不能同时有两个 F2Button 指到同一个 Edit.", mtError, {mbOK});
    return;
  }
  if (Value != F2Control_) {
    if (F2Control_ != nullptr) F2Control_->RemoveFreeNotification(this);
    F2Control_ = Value;
    if (Value != nullptr) Value->FreeNotification(this);
  }
  Place();
}

void TF2Button::SetGap(uint8_t Value) {
  if (Value == Gap_) return;
  Gap_ = Value;
  Place();
}

void TF2Button::Place() {
  if (!AutoAlign_ || F2Control_ == nullptr) return;
  const TWinControl& C = *F2Control_;
  SetBounds(C.Left() + C.Width() + Gap_, C.Top(), C.Height(), C.Height());
}

void TF2Button::Click() {
  TGSpeedButton::Click();
  TWinControl* Target = F2Control_;
  if (Target == nullptr || !Target->Enabled()) return;
  if (Target->CanFocus()) Target->SetFocus();
  // The focus may have been refused (a check on leaving the old control).
  if (F2Control_ == Target && Target->Focused()) SendF2Lookup(Target);
}

void TF2Button::Notification(TComponent* AComponent, TOperation Operation) {
  TGSpeedButton::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == F2Control_) F2Control_ = nullptr;
}

// The control's bounds may come later in the resource than the binding.
void TF2Button::Loaded() {
  TGSpeedButton::Loaded();
  Place();
}
