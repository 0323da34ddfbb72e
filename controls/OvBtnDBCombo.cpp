#include "controls/OvBtnDBCombo.h"

#include "controls/F2Lookup.h"
#include "controls/GSpeedButton.h"
#include "platform/rtti/Publish.h"
#include "suite/libs/tarnick/Tarnick.h"

TANDREL_PUBLISH(TOvBtnDBCombo) {
  Info.Property("ButtonSpacing", &TOvBtnDBCombo::ButtonSpacing, &TOvBtnDBCombo::SetButtonSpacing);
  Info.Property("GlyphIndex", &TOvBtnDBCombo::GlyphIndex, &TOvBtnDBCombo::SetGlyphIndex);
  Info.Property("ButtonHint", &TOvBtnDBCombo::ButtonHint, &TOvBtnDBCombo::SetButtonHint);
  Info.Property("OnDialog", &TOvBtnDBCombo::OnDialog);
}

TOvBtnDBCombo::TOvBtnDBCombo(TComponent* AOwner) : TDBComboBox(AOwner) {
  F2Button_ = new TGSpeedButton(this);
  F2Button_->SetName("F2Button");
  F2Button_->SetFlat(true);
  F2Button_->SetGlyphIndex(BmpLookup);
  F2Button_->OnClick = TNotifyEvent::Of<&TOvBtnDBCombo::ButtonClick>(this);
  F2Button_->FreeNotification(this);
  GlyphIndex_ = F2Button_->GlyphIndex();
  PlaceButton();
}

void TOvBtnDBCombo::SetButtonSpacing(int Value) {
  ButtonSpacing_ = Value;
  PlaceButton();
}

void TOvBtnDBCombo::SetGlyphIndex(int Value) {
  GlyphIndex_ = Value;
  if (F2Button_ != nullptr) F2Button_->SetGlyphIndex(Value);
}

std::string TOvBtnDBCombo::ButtonHint() const { return F2Button_ != nullptr ? F2Button_->Hint() : std::string(); }

void TOvBtnDBCombo::SetButtonHint(const std::string& Value) {
  if (F2Button_ != nullptr) F2Button_->SetHint(Value);
}

void TOvBtnDBCombo::PlaceButton() {
  if (F2Button_ == nullptr) return;
  F2Button_->SetBounds(Left() + Width() + ButtonSpacing_, Top(), Height(), Height());
}

void TOvBtnDBCombo::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TDBComboBox::SetBounds(ALeft, ATop, AWidth, AHeight);
  PlaceButton();
}

void TOvBtnDBCombo::SetParent(TWinControl* AParent) {
  TDBComboBox::SetParent(AParent);
  if (F2Button_ == nullptr) return;
  F2Button_->SetParent(AParent);
  PlaceButton();
}

void TOvBtnDBCombo::SetEnabled(bool Value) {
  TDBComboBox::SetEnabled(Value);
  if (F2Button_ != nullptr) F2Button_->SetEnabled(Value);
}

void TOvBtnDBCombo::VisibleChanged() {
  TDBComboBox::VisibleChanged();
  if (F2Button_ != nullptr) F2Button_->SetVisible(Visible());
}

void TOvBtnDBCombo::Notification(TComponent* AComponent, TOperation Operation) {
  TDBComboBox::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == F2Button_) F2Button_ = nullptr;
}

void TOvBtnDBCombo::ButtonClick(TObject* /*Sender*/) {
  if (OnDialog.Assigned()) {
    OnDialog(this);
    return;
  }
  if (CanFocus()) SetFocus();
  if (Focused()) SendF2Lookup(this);
}
