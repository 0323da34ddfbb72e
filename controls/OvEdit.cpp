#include "controls/OvEdit.h"

#include <functional>
#include <utility>

#include "controls/F2Lookup.h"
#include "controls/GSpeedButton.h"
#include "platform/rtti/Publish.h"
#include "platform/ui/Label.h"
#include "platform/ui/PublishEdit.h"
#include "suite/libs/tarnick/Tarnick.h"

TANDREL_ENUM_NAMES(TLabelPosition, "lpAbove", "lpBelow", "lpLeft", "lpRight")

namespace {

// The caption label, which tells its edit when its size follows a new text
// or font, so that it keeps its place beside the edit.
class TEditLabel : public TLabel {
 public:
  TEditLabel(TComponent* AOwner, std::function<void()> Resized) : TLabel(AOwner), Resized_(std::move(Resized)) {}

 protected:
  void AdjustBounds() override {
    TLabel::AdjustBounds();
    if (Resized_) Resized_();
  }

 private:
  std::function<void()> Resized_;
};

}  // namespace

// --- the caption label ----------------------------------------------------------------

template <class Base>
TLabelledEdit<Base>::TLabelledEdit(TComponent* AOwner) : Base(AOwner) {
  EditLabel_ = new TEditLabel(this, [this] { PlaceLabel(); });
  EditLabel_->SetName("EditLabel");
  EditLabel_->SetCaption("");
  EditLabel_->SetFocusControl(this);
  EditLabel_->FreeNotification(this);
}

template <class Base>
const std::string& TLabelledEdit<Base>::Caption() const {
  static const std::string None;
  return EditLabel_ != nullptr ? EditLabel_->Caption() : None;
}

template <class Base>
void TLabelledEdit<Base>::SetCaption(const std::string& Value) {
  if (EditLabel_ == nullptr) return;
  EditLabel_->SetCaption(Value);
  PlaceLabel();
}

template <class Base>
void TLabelledEdit<Base>::SetLabelPosition(TLabelPosition Value) {
  LabelPosition_ = Value;
  PlaceLabel();
}

template <class Base>
void TLabelledEdit<Base>::SetLabelSpacing(int Value) {
  if (Value < 0) return;
  LabelSpacing_ = Value;
  PlaceLabel();
}

template <class Base>
void TLabelledEdit<Base>::PlaceLabel() {
  if (EditLabel_ == nullptr) return;
  const int L = this->Left(), T = this->Top(), W = this->Width(), H = this->Height();
  const int LabelW = EditLabel_->Width(), LabelH = EditLabel_->Height();
  TPoint At;
  switch (LabelPosition_) {
    case lpAbove:
      At = {L, T - LabelH - LabelSpacing_};
      break;
    case lpBelow:
      At = {L, T + H + LabelSpacing_};
      break;
    case lpLeft:
      At = {L - LabelW - LabelSpacing_, T + (H - LabelH) / 2};
      break;
    case lpRight:
      At = {L + W + LabelSpacing_, T + (H - LabelH) / 2};
      break;
  }
  EditLabel_->SetBounds(At.X, At.Y, LabelW, LabelH);
}

template <class Base>
void TLabelledEdit<Base>::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  Base::SetBounds(ALeft, ATop, AWidth, AHeight);
  PlaceLabel();
}

template <class Base>
void TLabelledEdit<Base>::SetParent(TWinControl* AParent) {
  Base::SetParent(AParent);
  if (EditLabel_ == nullptr) return;
  EditLabel_->SetParent(AParent);
  PlaceLabel();
}

template <class Base>
void TLabelledEdit<Base>::SetEnabled(bool Value) {
  Base::SetEnabled(Value);
  if (EditLabel_ != nullptr) EditLabel_->SetEnabled(Value);
}

template <class Base>
void TLabelledEdit<Base>::VisibleChanged() {
  Base::VisibleChanged();
  if (EditLabel_ != nullptr) EditLabel_->SetVisible(this->Visible());
}

template <class Base>
void TLabelledEdit<Base>::Notification(TComponent* AComponent, TOperation Operation) {
  Base::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == EditLabel_) EditLabel_ = nullptr;
}

template class TLabelledEdit<TEdit>;
template class TLabelledEdit<TDBEdit>;

namespace {

template <class T>
void PublishLabelProperties(TClassBuilder<T>& Info) {
  Info.Property("Caption", &T::Caption, &T::SetCaption, "TCaption");
  Info.Property("LabelPosition", &T::LabelPosition, &T::SetLabelPosition);
  Info.Property("LabelSpacing", &T::LabelSpacing, &T::SetLabelSpacing);
}

}  // namespace

TANDREL_PUBLISH(TOvEdit) { PublishLabelProperties(Info); }

TOvEdit::TOvEdit(TComponent* AOwner) : TLabelledEdit<TEdit>(AOwner) {}

TANDREL_PUBLISH(TOvDBEdit) { PublishLabelProperties(Info); }

TOvDBEdit::TOvDBEdit(TComponent* AOwner) : TLabelledEdit<TDBEdit>(AOwner) {}

// --- the edit with its lookup button --------------------------------------------------------

TANDREL_PUBLISH(TOvBtnDBEdit) {
  Info.Property("ButtonSpacing", &TOvBtnDBEdit::ButtonSpacing, &TOvBtnDBEdit::SetButtonSpacing);
  Info.Property("GlyphIndex", &TOvBtnDBEdit::GlyphIndex, &TOvBtnDBEdit::SetGlyphIndex);
  Info.Property("ButtonHint", &TOvBtnDBEdit::ButtonHint, &TOvBtnDBEdit::SetButtonHint);
  Info.Property("OnDialog", &TOvBtnDBEdit::OnDialog);
}

TOvBtnDBEdit::TOvBtnDBEdit(TComponent* AOwner) : TOvDBEdit(AOwner) {
  F2Button_ = new TGSpeedButton(this);
  F2Button_->SetName("F2Button");
  F2Button_->SetFlat(true);
  F2Button_->SetGlyphIndex(BmpLookup);
  F2Button_->OnClick = TNotifyEvent::Of<&TOvBtnDBEdit::ButtonClick>(this);
  F2Button_->FreeNotification(this);
  GlyphIndex_ = F2Button_->GlyphIndex();
  PlaceButton();
}

void TOvBtnDBEdit::SetButtonSpacing(int Value) {
  ButtonSpacing_ = Value;
  PlaceButton();
}

void TOvBtnDBEdit::SetGlyphIndex(int Value) {
  GlyphIndex_ = Value;
  if (F2Button_ != nullptr) F2Button_->SetGlyphIndex(Value);
}

std::string TOvBtnDBEdit::ButtonHint() const { return F2Button_ != nullptr ? F2Button_->Hint() : std::string(); }

void TOvBtnDBEdit::SetButtonHint(const std::string& Value) {
  if (F2Button_ != nullptr) F2Button_->SetHint(Value);
}

void TOvBtnDBEdit::PlaceButton() {
  if (F2Button_ == nullptr) return;
  F2Button_->SetBounds(Left() + Width() + ButtonSpacing_, Top(), Height(), Height());
}

void TOvBtnDBEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TOvDBEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
  PlaceButton();
}

void TOvBtnDBEdit::SetParent(TWinControl* AParent) {
  TOvDBEdit::SetParent(AParent);
  if (F2Button_ == nullptr) return;
  F2Button_->SetParent(AParent);
  PlaceButton();
}

void TOvBtnDBEdit::SetEnabled(bool Value) {
  TOvDBEdit::SetEnabled(Value);
  if (F2Button_ != nullptr) F2Button_->SetEnabled(Value);
}

void TOvBtnDBEdit::VisibleChanged() {
  TOvDBEdit::VisibleChanged();
  if (F2Button_ != nullptr) F2Button_->SetVisible(Visible());
}

void TOvBtnDBEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TOvDBEdit::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == F2Button_) F2Button_ = nullptr;
}

void TOvBtnDBEdit::ButtonClick(TObject* /*Sender*/) {
  if (OnDialog.Assigned()) {
    OnDialog(this);
    return;
  }
  if (CanFocus()) SetFocus();
  if (Focused()) SendF2Lookup(this);
}
