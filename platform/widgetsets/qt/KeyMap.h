#pragma once

#include <Qt>

#include "platform/rtti/Events.h"

// The virtual key of a Qt key; 0 for keys that have none here (they still
// type their characters).
Word ToVirtualKey(int QtKey);
// The key bits of a shift state, plus the mouse buttons held.
TShiftState ToShiftState(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons = Qt::NoButton);
