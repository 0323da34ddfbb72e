#include "controls/OvSpinEdit.h"

#include "platform/core/SysUtils.h"
#include "platform/rtti/Publish.h"

TANDREL_PUBLISH(TOvSpinEdit) {}

TOvSpinEdit::TOvSpinEdit(TComponent* AOwner) : TSpinEdit(AOwner) {}

void TOvSpinEdit::Change() {
  // Signs after the first character are dropped where they stand, so a sign
  // typed between digits costs no digit.
  const std::u32string& Chars = Buffer().Chars();
  std::u32string Kept;
  int Caret = Buffer().Caret();
  for (size_t I = 0; I < Chars.size(); ++I) {
    if (I > 0 && (Chars[I] == U'+' || Chars[I] == U'-')) {
      if (static_cast<int>(I) < Buffer().Caret()) --Caret;
      continue;
    }
    Kept.push_back(Chars[I]);
  }
  if (Kept.size() != Chars.size()) {
    Buffer().SetChars(Kept);
    Buffer().Select(Caret, 0);
    TControl::SetText(Buffer().Text());
  }
  if (!Trim(Text()).empty()) TSpinEdit::Change();
}
