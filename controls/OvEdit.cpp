/*
 * Adds to an edit class a caption label that keeps itself beside the edit, and builds plain,
 * data-aware and lookup-button edits from it. The label is a private subclass that calls back into
 * its edit whenever its own size is adjusted, so a new text or font moves it as well. Every
 * setter, and every bounds or parent change of the edit, ends in PlaceLabel; enabled and
 * visibility changes are passed on to the label. The label's free notification clears the edit's
 * pointer, and all label work is skipped after that.
 */
#include "controls/OvEdit.h"

#include <functional>
#include <utility>

#include "controls/PublishLookupButton.h"
#include "platform/rtti/Publish.h"
#include "platform/ui/Label.h"
#include "platform/ui/PublishEdit.h"

// The names are listed in the enum's order, so each stored name maps back to its value.
TANDREL_ENUM_NAMES(TLabelPosition, "lpAbove", "lpBelow", "lpLeft", "lpRight")

namespace {

// The caption label, which tells its edit when its size follows a new text
// or font, so that it keeps its place beside the edit.
class TEditLabel : public TLabel {
 public:
  TEditLabel(TComponent* AOwner, std::function<void()> Resized) : TLabel(AOwner), Resized_(std::move(Resized)) {}

 protected:
  // The callback runs after the base has sized the label, so PlaceLabel reads the final width and
  // height.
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
  // The edit owns the label. The callback points back at this edit, and the free notification lets
  // Notification drop the pointer if the label is freed first.
  EditLabel_ = new TEditLabel(this, [this] { PlaceLabel(); });
  EditLabel_->SetName("EditLabel");
  EditLabel_->SetCaption("");
  EditLabel_->SetFocusControl(this);
  EditLabel_->FreeNotification(this);
}

template <class Base>
const std::string& TLabelledEdit<Base>::Caption() const {
  // The function-local static gives the reference something to return once the label is gone.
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
  // For example, an edit at (100, 50), 120 by 24, with a label 40 by 14 and spacing 4: lpLeft puts
  // the label at (56, 55) and lpAbove puts it at (100, 32).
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
  // Only the position changes; the label keeps the size it gave itself.
  EditLabel_->SetBounds(At.X, At.Y, LabelW, LabelH);
}

template <class Base>
void TLabelledEdit<Base>::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The base runs first, so PlaceLabel reads the new bounds.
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
  // Once the label reports its removal, every later label step is skipped.
  if (Operation == opRemove && AComponent == EditLabel_) EditLabel_ = nullptr;
}

// The template members are defined here, so only these two bases get instantiated.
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

TANDREL_PUBLISH(TOvBtnDBEdit) { PublishLookupButtonProperties(Info); }

// The lookup button is added on top of the labelled data-aware edit, so the edit carries both the
// label and the button.
TOvBtnDBEdit::TOvBtnDBEdit(TComponent* AOwner) : TLookupButtonHost<TOvDBEdit>(AOwner) {}
