/*
 * Turns Qt key codes into the model's virtual keys, and Qt's modifier and button flags into its
 * shift state. Letters, digits and function keys map by arithmetic; the table covers the other
 * named keys, and any other key maps to 0.
 */
#include "platform/widgetsets/qt/KeyMap.h"

#include "platform/ui/Keys.h"

namespace {

struct TKeyPair {
  int QtKey;
  Word Key;
};

// Tab and Backtab both give VK_TAB, and the main and keypad Enter keys both give VK_RETURN.
constexpr TKeyPair Keys[] = {
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB},        {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},  {Qt::Key_Enter, VK_RETURN},   {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},      {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},    {Qt::Key_PageUp, VK_PRIOR},   {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},        {Qt::Key_Home, VK_HOME},      {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},          {Qt::Key_Right, VK_RIGHT},    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Insert, VK_INSERT},  {Qt::Key_Delete, VK_DELETE},
};

}  // namespace

Word ToVirtualKey(int QtKey) {
  // Letters and digits are their upper-case characters in both.
  if ((QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z) || (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9))
    return static_cast<Word>(QtKey);
  // Both key ranges run in order, so F5 gives VK_F1 + 4.
  if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F24) return static_cast<Word>(VK_F1 + (QtKey - Qt::Key_F1));
  for (const TKeyPair& Pair : Keys)
    if (Pair.QtKey == QtKey) return Pair.Key;
  // Keys not listed get 0, which keyPressEvent reads as having no key down.
  return 0;
}

// Key events pass no buttons, so the mouse bits stay clear for them.
TShiftState ToShiftState(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons) {
  TShiftState Shift;
  if (Modifiers & Qt::ShiftModifier) Shift.Include(ssShift);
  if (Modifiers & Qt::ControlModifier) Shift.Include(ssCtrl);
  if (Modifiers & Qt::AltModifier) Shift.Include(ssAlt);
  if (Buttons & Qt::LeftButton) Shift.Include(ssLeft);
  if (Buttons & Qt::RightButton) Shift.Include(ssRight);
  if (Buttons & Qt::MiddleButton) Shift.Include(ssMiddle);
  return Shift;
}
