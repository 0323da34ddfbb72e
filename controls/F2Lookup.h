#pragma once

#include "platform/ui/Messages.h"

class TControl;
class TCustomForm;

// The F2 lookup request: sent to the form that owns a control, WParam 0,
// LParam the control; the form answers it as F2 pressed on that control.
constexpr unsigned WM_F2LOOKUP = WM_USER + 10;

// The form among Control's owners, else the form it sits on; nil when none.
TCustomForm* OwnerFormOf(const TControl* Control);
// Sends the request for Control to its owner form at once; false when the
// control has no form.
bool SendF2Lookup(TControl* Control);
// The control a lookup request names.
inline TControl* F2LookupControl(const TMessage& Message) {
  return reinterpret_cast<TControl*>(Message.LParam);
}
