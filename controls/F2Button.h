#pragma once

#include <cstdint>

#include "controls/GSpeedButton.h"

class TWinControl;

// A lookup button bound to an input control: it sits square beside the
// control, Gap pixels to its right, and a click asks the control's form for
// the F2 lookup of that control (WM_F2LOOKUP). Two F2 buttons of one parent
// cannot serve the same control.
class TF2Button : public TGSpeedButton {
  TANDREL_CLASS(TF2Button, TGSpeedButton)

  explicit TF2Button(TComponent* AOwner);

  bool AutoAlign() const { return AutoAlign_; }
  // Also setting the same value places the button again.
  void SetAutoAlign(bool Value);
  // Cleared when that control is freed; nil releases the binding.
  TWinControl* F2Control() const { return F2Control_; }
  void SetF2Control(TWinControl* Value);
  uint8_t Gap() const { return Gap_; }
  void SetGap(uint8_t Value);

  // Beside F2Control, when AutoAlign is on and there is one.
  void Place();
  // OnClick, then the lookup of F2Control when it is enabled and takes the focus.
  void Click() override;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;

 private:
  // The other F2 button of the same parent that serves Control, nil when none.
  TF2Button* ServedBy(const TWinControl* Control) const;

  bool AutoAlign_ = true;
  TWinControl* F2Control_ = nullptr;
  uint8_t Gap_ = 2;
};
