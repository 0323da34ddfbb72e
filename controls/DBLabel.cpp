/*
 * Keeps a label beside the control named as its FocusControl and, for data-aware controls, takes
 * the caption from the field's display label. Every setter stores its value and calls Refresh.
 * Refresh runs UpdateCaption before Place, so placement uses the label's size after the caption
 * has changed. Loaded repeats Refresh once the resource is read. SetFocusControl first scans the
 * parent's other TDBLabels and refuses a control one of them already has.
 */
#include "controls/DBLabel.h"

#include <algorithm>

#include "platform/data/DBCtrls.h"
#include "platform/data/Fields.h"
#include "platform/rtti/Publish.h"
#include "platform/ui/Dialogs.h"

TANDREL_ENUM_NAMES(TPos, "psTop", "psLeft", "psRight", "psBottom")

TANDREL_PUBLISH(TDBLabel) {
  Info.Property("AutoAlign", &TDBLabel::AutoAlign, &TDBLabel::SetAutoAlign);
  Info.Property("AutoCaption", &TDBLabel::AutoCaption, &TDBLabel::SetAutoCaption);
  Info.Property("FocusControl", &TDBLabel::FocusControl, &TDBLabel::SetFocusControl);
  Info.Property("Gap", &TDBLabel::Gap, &TDBLabel::SetGap);
  Info.Property("Pos", &TDBLabel::Pos, &TDBLabel::SetPos);
}

// This fixed default caption stays until AutoCaption finds a field label to replace it.
TDBLabel::TDBLabel(TComponent* AOwner) : TLabel(AOwner) { SetCaption("挂靠标签"); }

void TDBLabel::SetAutoAlign(bool Value) {
  AutoAlign_ = Value;
  Refresh();
}

void TDBLabel::SetAutoCaption(bool Value) {
  AutoCaption_ = Value;
  Refresh();
}

void TDBLabel::SetGap(uint8_t Value) {
  Gap_ = Value;
  Refresh();
}

void TDBLabel::SetPos(TPos Value) {
  Pos_ = Value;
  Refresh();
}

void TDBLabel::SetFocusControl(TWinControl* Value) {
  // Only a new, non-nil control is checked, and only when the label has a parent; clearing the
  // control or setting the current one again always goes through.
  if (Value != nullptr && Value != FocusControl() && Parent() != nullptr)
    for (int I = 0; I < Parent()->ControlCount(); ++I)
      if (auto* Other = dynamic_cast<TDBLabel*>(Parent()->Controls(I));
          Other != nullptr && Other != this && Other->FocusControl() == Value) {
        MessageDlg("不能同时有两个 DBLabel 指到同一个 Control.", mtError, {mbOK});
        // On refusal the old FocusControl stays and no Refresh runs.
        return;
      }
  TLabel::SetFocusControl(Value);
  Refresh();
}

void TDBLabel::Refresh() {
  UpdateCaption();
  Place();
}

// The display label of the control's field, when the control has one.
void TDBLabel::UpdateCaption() {
  if (!AutoCaption_ || FocusControl() == nullptr) return;
  try {
    // A control without a field leaves the caption as it is.
    if (const TField* Field = FindDataControlField(FocusControl())) SetCaption(Field->DisplayLabel());
  } catch (const std::exception&) {
    // No field to take a caption from: the caption stays.
  }
}

void TDBLabel::Place() {
  TWinControl* Control = FocusControl();
  if (!AutoAlign_ || Control == nullptr) return;
  const TControl& C = *Control;
  int L = C.Left(), T = C.Top();
  switch (Pos_) {
    case psTop:
      // For a control at top 100, a label 13 high and Gap 4, T = 100 - 13 - 4 = 83.
      T = C.Top() - Height() - Gap_;
      break;
    case psBottom:
      T = C.Top() + C.Height() + Gap_;
      break;
    case psLeft:
    case psRight:
      // Equal heights align the tops; otherwise the label is centred: a control at top 100, 21
      // high, and a 13-pixel label give 100 + 10 - 6 = 104.
      T = C.Height() == Height() ? C.Top() : C.Top() + C.Height() / 2 - Height() / 2;
      L = Pos_ == psLeft ? C.Left() - Width() - Gap_ : C.Left() + C.Width() + Gap_;
      L = std::max(L, 0);
      break;
  }
  // T is kept at 0 or above for every position, L only for the side positions.
  SetBounds(L, std::max(T, 0), Width(), Height());
}

// The control's data source may be bound after the label in the resource.
void TDBLabel::Loaded() {
  TLabel::Loaded();
  Refresh();
}
