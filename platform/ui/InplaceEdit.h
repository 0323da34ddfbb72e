#pragma once

#include <string>

#include "platform/ui/Controls.h"
#include "platform/ui/TextBuffer.h"

// A one-line text editor that a control lays over a part of itself (a list
// view's caption, a grid's cell): caret and selection in characters, typing,
// Backspace and Delete, caret keys, edited as in any edit. The keys it does
// not use go on as usual, so its owner can take them in KeyDown overrides.
class TInplaceTextEdit : public TWinControl {
  TANDREL_CLASS(TInplaceTextEdit, TWinControl)

  explicit TInplaceTextEdit(TComponent* AOwner);

  // Setting the text puts the caret at its end.
  void SetText(const std::string& Value) override;
  int SelStart() const { return Buffer_.SelStart(); }
  void SetSelStart(int Value) { Buffer_.Select(Value, 0); }
  int SelLength() const { return Buffer_.SelLength(); }
  void SetSelLength(int Value) { Buffer_.Select(Buffer_.SelStart(), Value); }
  // The caret ends at the end of the text.
  void SelectAll() { Buffer_.Select(0, Buffer_.Length()); }
  std::string SelText() const { return EncodeChars(Buffer_.SelChars()); }
  // Types Key as the user would, without the key events (Backspace deletes).
  void TypeChar(char32_t Key);
  int MaxLength() const { return MaxLength_; }
  void SetMaxLength(int Value) { MaxLength_ = Value; }

  TNotifyEvent OnChange;

 protected:
  bool WantsChars() const override { return true; }
  bool WantsKey(Word Key, TShiftState Shift) const override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  // After every change of the text, by the user or by code.
  virtual void Change() { OnChange(this); }
  // The caret is at the start or the end of the text, with nothing or the
  // whole text selected, as when the text was just given: the arrow keys
  // may go on from there.
  bool CaretAtStart() const { return Buffer_.Caret() == 0 && NoneOrAllSelected(); }
  bool CaretAtEnd() const { return Buffer_.Caret() == Buffer_.Length() && NoneOrAllSelected(); }

 private:
  bool NoneOrAllSelected() const { return Buffer_.SelLength() == 0 || Buffer_.SelLength() == Buffer_.Length(); }
  // Shows what the buffer holds after the user's edit.
  void Edited();

  TTextBuffer Buffer_;
  int MaxLength_ = 0;
};
