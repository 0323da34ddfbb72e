#pragma once

#include <cstdint>

#include "platform/ui/Label.h"

// Where a TDBLabel sits beside its control.
enum TPos { psTop, psLeft, psRight, psBottom };
TANDREL_ENUM(TPos);

// A label attached to a control: placed beside it (AutoAlign, by Pos, Gap
// pixels away) and, for a data-aware control, captioned with its field's
// display label (AutoCaption). Two such labels of one parent cannot point
// to the same control.
class TDBLabel : public TLabel {
  TANDREL_CLASS(TDBLabel, TLabel)

  explicit TDBLabel(TComponent* AOwner);

  bool AutoAlign() const { return AutoAlign_; }
  void SetAutoAlign(bool Value);
  bool AutoCaption() const { return AutoCaption_; }
  void SetAutoCaption(bool Value);
  // Refused with an error box when another label of the parent points to it.
  void SetFocusControl(TWinControl* Value);
  uint8_t Gap() const { return Gap_; }
  void SetGap(uint8_t Value);
  TPos Pos() const { return Pos_; }
  void SetPos(TPos Value);

  // The caption from the field, then the place beside the control.
  void Refresh();

 protected:
  void Loaded() override;

 private:
  void UpdateCaption();
  void Place();

  bool AutoAlign_ = true;
  bool AutoCaption_ = true;
  uint8_t Gap_ = 4;
  TPos Pos_ = psLeft;
};
