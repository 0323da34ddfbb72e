/*
 * Gives an edit or combo box class a lookup speed button. The host creates the button and keeps it
 * square at its right, ButtonSpacing pixels away. Parent, enabled and visible changes pass on to
 * it. A click runs OnDialog when set; otherwise it focuses the host and sends the F2 lookup to its
 * form. FreeNotification lets Notification clear F2Button_ if the button is freed first, and every
 * later use checks for nil. The explicit instantiations at the end build the template for
 * TOvDBEdit and TDBComboBox.
 */
#include "controls/LookupButton.h"

#include "controls/F2Lookup.h"
#include "controls/GSpeedButton.h"
#include "controls/OvEdit.h"
#include "platform/data/DBComboBox.h"
#include "suite/libs/tarnick/Tarnick.h"

template <class Base>
TLookupButtonHost<Base>::TLookupButtonHost(TComponent* AOwner) : Base(AOwner) {
  F2Button_ = new TGSpeedButton(this);
  F2Button_->SetName("F2Button");
  F2Button_->SetFlat(true);
  F2Button_->SetGlyphIndex(BmpLookup);
  F2Button_->OnClick = TNotifyEvent::Of<&TLookupButtonHost::ButtonClick>(this);
  F2Button_->FreeNotification(this);
  // Mirrors the button's index so the host's property reads what the button holds.
  GlyphIndex_ = F2Button_->GlyphIndex();
  // Placed at once, though the host's bounds may still be defaults; SetBounds and SetParent place
  // it again.
  PlaceButton();
}

template <class Base>
void TLookupButtonHost<Base>::SetButtonSpacing(int Value) {
  ButtonSpacing_ = Value;
  PlaceButton();
}

template <class Base>
void TLookupButtonHost<Base>::SetGlyphIndex(int Value) {
  GlyphIndex_ = Value;
  if (F2Button_ != nullptr) F2Button_->SetGlyphIndex(Value);
}

template <class Base>
std::string TLookupButtonHost<Base>::ButtonHint() const {
  return F2Button_ != nullptr ? F2Button_->Hint() : std::string();
}

template <class Base>
void TLookupButtonHost<Base>::SetButtonHint(const std::string& Value) {
  if (F2Button_ != nullptr) F2Button_->SetHint(Value);
}

template <class Base>
void TLookupButtonHost<Base>::PlaceButton() {
  if (F2Button_ == nullptr) return;
  // A host at left 10, width 120, height 21, with spacing 2, puts the button at left 132, 21 by
  // 21.
  F2Button_->SetBounds(this->Left() + this->Width() + ButtonSpacing_, this->Top(), this->Height(), this->Height());
}

template <class Base>
void TLookupButtonHost<Base>::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  Base::SetBounds(ALeft, ATop, AWidth, AHeight);
  PlaceButton();
}

template <class Base>
void TLookupButtonHost<Base>::SetParent(TWinControl* AParent) {
  Base::SetParent(AParent);
  if (F2Button_ == nullptr) return;
  // The button goes on the host's parent rather than inside the host, so it sits beside it.
  F2Button_->SetParent(AParent);
  PlaceButton();
}

template <class Base>
void TLookupButtonHost<Base>::SetEnabled(bool Value) {
  Base::SetEnabled(Value);
  if (F2Button_ != nullptr) F2Button_->SetEnabled(Value);
}

template <class Base>
void TLookupButtonHost<Base>::VisibleChanged() {
  Base::VisibleChanged();
  if (F2Button_ != nullptr) F2Button_->SetVisible(this->Visible());
}

template <class Base>
void TLookupButtonHost<Base>::Notification(TComponent* AComponent, TOperation Operation) {
  Base::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == F2Button_) F2Button_ = nullptr;
}

template <class Base>
void TLookupButtonHost<Base>::ButtonClick(TObject* /*Sender*/) {
  if (OnDialog.Assigned()) {
    OnDialog(this);
    return;
  }
  if (this->CanFocus()) this->SetFocus();
  // The lookup is sent only when the focus really reached the host.
  if (this->Focused()) SendF2Lookup(this);
}

template class TLookupButtonHost<TOvDBEdit>;
template class TLookupButtonHost<TDBComboBox>;
