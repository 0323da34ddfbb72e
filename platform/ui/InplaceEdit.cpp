/*
 * Implements the in-place text editor on top of a TTextBuffer that holds the text, caret and
 * selection, keeping the control's own text equal to the buffer's. Text set by code and text
 * edited by the user both end in Change. Key handling moves the caret or deletes, and consumes
 * only the keys it used.
 */
#include "platform/ui/InplaceEdit.h"

#include "platform/rtti/Publish.h"
#include "platform/ui/Keys.h"

TANDREL_PUBLISH(TInplaceTextEdit) {}

TInplaceTextEdit::TInplaceTextEdit(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(false);
  SetInitialVisible(false);
}

void TInplaceTextEdit::SetText(const std::string& Value) {
  // Compared before the write so that Change fires only for a real difference; the caret moves to
  // the end either way.
  bool Different = Value != Text();
  TWinControl::SetText(Value);
  Buffer_.SetText(Value);
  Buffer_.Select(Buffer_.Length(), 0);
  if (Different) Change();
}

void TInplaceTextEdit::Edited() {
  TWinControl::SetText(Buffer_.Text());
  Change();
}

bool TInplaceTextEdit::WantsKey(Word Key, TShiftState /*Shift*/) const {
  return Key == VK_LEFT || Key == VK_RIGHT || Key == VK_HOME || Key == VK_END;
}

void TInplaceTextEdit::KeyDown(Word& Key, TShiftState Shift) {
  TWinControl::KeyDown(Key, Shift);
  bool Extend = Shift.Contains(ssShift);
  switch (Key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END: Buffer_.MoveCaret(Buffer_.KeyTarget(Key, Extend), Extend); break;
    case VK_DELETE:
      if (Buffer_.Delete(true)) Edited();
      break;
    default: return;
  }
  // Cleared only for the keys handled above, a Delete that deleted nothing included, so the owner
  // does not see them.
  Key = 0;
}

void TInplaceTextEdit::TypeChar(char32_t Key) {
  if (Key == CharBackspace) {
    if (Buffer_.Delete(false)) Edited();
  } else if (Key >= U' ' && Key != 0x7F && Buffer_.Type(Key, MaxLength_)) {
    Edited();
  }
}

void TInplaceTextEdit::KeyPress(char32_t& Key) {
  TWinControl::KeyPress(Key);
  // Same character test as TypeChar, so Key is cleared for exactly the characters TypeChar acts
  // on, even when the buffer refuses them.
  if (Key == CharBackspace || (Key >= U' ' && Key != 0x7F)) {
    TypeChar(Key);
    Key = 0;
  }
}
