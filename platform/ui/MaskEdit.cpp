/*
 * A masked edit control that keeps its text laid out by an edit mask. Each method builds a fresh
 * TEditMaskFormat from EditMask_, and an empty mask makes most methods fall back to the plain edit
 * behaviour. Text and SetText convert between plain text and the edit text with literals. Typing,
 * pasting and deleting all work on a char32_t copy of the buffer, blank the selected input
 * positions first, then hand the result to ApplyEdit. DoEnter saves the edit text that Esc
 * restores, and DoExit validates a modified value before focus may leave.
 */
#include "platform/ui/MaskEdit.h"

#include "platform/ui/Application.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MaskUtils.h"
#include "platform/ui/PublishEdit.h"

TANDREL_PUBLISH(TCustomMaskEdit) {}

TCustomMaskEdit::TCustomMaskEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

void TCustomMaskEdit::SetEditMask(const std::string& Value) {
  // An unchanged mask returns here, so the shown text is not laid out again.
  if (Value == EditMask_) return;
  TEditMaskFormat Old(EditMask_), New(Value);
  std::u32string Shown = DecodeChars(EditText());
  // Only the characters typed under the old mask carry over, without its literals; with no old
  // mask the whole shown text counts as input.
  std::u32string Kept = Old.Empty() ? Shown : Old.InputChars(Shown);
  EditMask_ = Value;
  AssignText(EncodeChars(New.Empty() ? Kept : New.Fit(New.LayOut(Kept))));
}

void TCustomMaskEdit::SetEditText(const std::string& Value) {
  TEditMaskFormat Format(EditMask_);
  AssignText(Format.Empty() ? Value : EncodeChars(Format.Fit(DecodeChars(Value))));
}

std::string TCustomMaskEdit::Text() const {
  TEditMaskFormat Format(EditMask_);
  // TextOf drops the mask's literals from the edit text, and SetText's EditTextOf puts them back.
  return Format.Empty() ? EditText() : EncodeChars(Format.TextOf(DecodeChars(EditText())));
}

void TCustomMaskEdit::SetText(const std::string& Value) {
  TEditMaskFormat Format(EditMask_);
  AssignText(Format.Empty() ? Value : EncodeChars(Format.EditTextOf(DecodeChars(Value))));
}

void TCustomMaskEdit::ValidateEdit() {
  int Position = 0;
  // On failure Validate reports the first bad position through Position.
  if (TEditMaskFormat(EditMask_).Validate(Buffer().Chars(), Position)) return;
  // The caret goes to the bad position before the throw, so DoExit's refocus leaves the user at
  // the spot to correct.
  Buffer().Select(Position, 0);
  throw EDBEditError("Invalid input value.  Use escape key to abandon changes");
}

// Returns a copy of the buffer in which every non-literal position in the selection holds the
// mask's blank character. Literals and positions past the mask's length stay as they are;
// selecting 2..4 blanks 2, 3 and 4 unless one is a literal.
std::u32string TCustomMaskEdit::BlankSelection() const {
  TEditMaskFormat Format(EditMask_);
  std::u32string Chars = Buffer().Chars();
  int End = Buffer().SelStart() + Buffer().SelLength();
  for (int P = Buffer().SelStart(); P < End && P < Format.Length(); ++P)
    if (!Format.IsLiteral(P)) Chars[static_cast<size_t>(P)] = Format.Blank();
  return Chars;
}

void TCustomMaskEdit::ApplyEdit(const std::u32string& Chars, int Caret) {
  // The comparison is made before writing, so UserEdited fires only on a real change while the
  // caret still moves.
  bool Changed = Chars != Buffer().Chars();
  Buffer().SetChars(Chars);
  Buffer().Select(Caret, 0);
  if (Changed) UserEdited();
}

void TCustomMaskEdit::TypeChar(char32_t Key) {
  TEditMaskFormat Format(EditMask_);
  if (Format.Empty()) return TCustomEdit::TypeChar(Key);
  if (!CanEdit()) return;
  std::u32string Chars = BlankSelection();
  int Position = Buffer().SelStart();
  // Typing the literal that sits under the caret steps past it, and still blanks any selection.
  if (Position < Format.Length() && Format.IsLiteral(Position) && Format.Slot(Position).Code == Key)
    return ApplyEdit(Chars, Position + 1);
  // The caret skips a literal by itself; typing it after all changes nothing.
  if (Buffer().SelLength() == 0 && Position > 0 && Format.IsLiteral(Position - 1) &&
      Format.Slot(Position - 1).Code == Key)
    return;
  // The search is from Position on; a result at or past Length means no input slot is left and the
  // key is dropped.
  Position = Format.NextInput(Position);
  if (Position >= Format.Length()) return;
  if (char32_t Char = Key; Format.Accept(Position, Char)) {
    Chars[static_cast<size_t>(Position)] = Char;
    // After storing, the caret jumps over any literals to the next input slot.
    return ApplyEdit(Chars, Format.NextInput(Position + 1));
  }
  // A separator typed early leaves the rest of its field blank.
  if (int Literal = Format.NextLiteralIs(Position, Key); Literal >= 0) ApplyEdit(Chars, Literal + 1);
}

// Each character goes into the next input slot. A rejected character is skipped without using up a
// slot, and characters beyond the last slot are dropped.
void TCustomMaskEdit::SetSelText(const std::string& Value) {
  TEditMaskFormat Format(EditMask_);
  if (Format.Empty()) return TCustomEdit::SetSelText(Value);
  std::u32string Chars = BlankSelection();
  int Position = Buffer().SelStart();
  for (char32_t Char : DecodeChars(Value)) {
    Position = Format.NextInput(Position);
    if (Position >= Format.Length()) break;
    if (Format.Accept(Position, Char)) Chars[static_cast<size_t>(Position++)] = Char;
  }
  ApplyEdit(Chars, Format.NextInput(Position));
}

void TCustomMaskEdit::DeleteChars(bool Forward) {
  TEditMaskFormat Format(EditMask_);
  if (Format.Empty()) return TCustomEdit::DeleteChars(Forward);
  if (!CanEdit()) return;
  // A selection is blanked, and the caret lands at its start.
  if (Buffer().SelLength() > 0) return ApplyEdit(BlankSelection(), Buffer().SelStart());
  std::u32string Chars = Buffer().Chars();
  // Forward deletion blanks the input slot at or after the caret and leaves the caret in place;
  // backward deletion blanks the one before it and moves the caret there.
  int Position = Forward ? Format.NextInput(Buffer().Caret()) : Format.PreviousInput(Buffer().Caret());
  if (Position < 0 || Position >= Format.Length()) return;
  Chars[static_cast<size_t>(Position)] = Format.Blank();
  ApplyEdit(Chars, Forward ? Buffer().Caret() : Position);
}

// Esc gives back the text the control had when it was entered.
void TCustomMaskEdit::KeyDown(Word& Key, TShiftState Shift) {
  // Only TWinControl's handling runs first; if it zeroes Key, the restore is skipped.
  if (Key == VK_ESCAPE && IsMasked() && Modified()) {
    TWinControl::KeyDown(Key, Shift);
    if (Key == 0) return;
    AssignText(EnteredText_);
    // Zeroing Key keeps TCustomEdit from handling the Esc as well.
    Key = 0;
    return;
  }
  TCustomEdit::KeyDown(Key, Shift);
}

void TCustomMaskEdit::DoEnter() {
  // The saved value is edit text with literals, so Esc can restore it through AssignText
  // unchanged.
  EnteredText_ = EditText();
  TCustomEdit::DoEnter();
}

void TCustomMaskEdit::DoExit() {
  if (IsMasked() && Modified()) {
    try {
      ValidateEdit();
    } catch (const EDBEditError& E) {
      // Disabled or hidden meanwhile, it cannot keep the focus.
      if (CanFocus()) SetFocus();
      // Returning here skips TCustomEdit::DoExit for an invalid value.
      Application().HandleException(E);
      return;
    }
  }
  TCustomEdit::DoExit();
}

TANDREL_PUBLISH(TMaskEdit) {
  PublishEditProperties(Info);
  Info.Property("EditMask", &TMaskEdit::EditMask, &TMaskEdit::SetEditMask, "TEditMask");
  Info.Property("Text", &TMaskEdit::Text, &TMaskEdit::SetText, "TMaskedText");
}

TMaskEdit::TMaskEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {}
