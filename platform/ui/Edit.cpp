/*
 * Implements single-line and multi-line text entry over a TTextBuffer that holds the characters,
 * caret and selection. Key handling splits in two: KeyDown takes cursor keys and Delete, and
 * KeyPress takes typed characters and Backspace. Both route edits through the virtual TypeChar,
 * DeleteChars and CaretTarget, so subclasses can reshape them. Each text change copies the
 * buffer's text into the control's text and raises Change. User edits pass through UserEdited,
 * which sets Modified, while program text passes through AssignText, which clears it. The memo
 * adds TMemoStrings, a line view that re-splits the whole text on each access and writes it back
 * with CR LF breaks.
 */
#include "platform/ui/Edit.h"

#include <algorithm>
#include <vector>

#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Keys.h"
#include "platform/ui/PublishEdit.h"

TANDREL_PUBLISH(TCustomEdit) {}

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
  SetBounds(0, 0, 121, 21);
  SetTabStop(true);
  SetColor(clWindow);
}

void TCustomEdit::SetText(const std::string& Value) { AssignText(Value); }

void TCustomEdit::AssignText(const std::string& Value) {
  // Modified is cleared even when the new text equals the old one and the method returns early
  // below.
  Modified_ = false;
  if (Value == Text()) return;
  // Buffer and control text are both updated before Change, so a handler reading either sees the
  // new value.
  Buffer_.SetText(Value);
  TControl::SetText(Value);
  Change();
}

void TCustomEdit::UserEdited() {
  Modified_ = true;
  // The buffer already holds the edit; only the control's text is copied from it.
  TControl::SetText(Buffer_.Text());
  Change();
}

void TCustomEdit::SetSelText(const std::string& Value) {
  // Unlike typing, this ignores ReadOnly and MaxLength and leaves Modified as it is.
  Buffer_.ReplaceSelection(DecodeChars(Value));
  TControl::SetText(Buffer_.Text());
  Change();
}

void TCustomEdit::DoEnter() {
  // The selection is made before the base enter handling runs.
  if (AutoSelect_) SelectAll();
  TWinControl::DoEnter();
}

// These are the keys KeyDown acts on. Enter and Tab are left to the form unless the memo claims
// them.
bool TCustomEdit::WantsKey(Word Key, TShiftState /*Shift*/) const {
  switch (Key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_DELETE:
      return true;
    default:
      return false;
  }
}

int TCustomEdit::CaretTarget(Word Key, TShiftState Shift) const {
  return Buffer_.KeyTarget(Key, Shift.Contains(ssShift));
}

void TCustomEdit::KeyDown(Word& Key, TShiftState Shift) {
  // The base handling may zero Key, which ends the handling here.
  TWinControl::KeyDown(Key, Shift);
  switch (Key) {
    case 0:
      return;
    case VK_DELETE:
      DeleteChars(true);
      return;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
      // With Shift the buffer extends the selection to the target instead of only moving the
      // caret.
      Buffer_.MoveCaret(CaretTarget(Key, Shift), Shift.Contains(ssShift));
      return;
    default:
      return;
  }
}

void TCustomEdit::KeyPress(char32_t& Key) {
  // A Key zeroed by the base handling is below space and types nothing. Other control characters
  // and DEL are dropped as well.
  TWinControl::KeyPress(Key);
  if (Key == CharBackspace)
    DeleteChars(false);
  else if (Key >= U' ' && Key != 0x7F)
    TypeChar(Key);
}

void TCustomEdit::TypeChar(char32_t Key) {
  // UserEdited runs only when the buffer reports an edit was made. MaxLength is passed on for it
  // to apply.
  if (CanEdit() && Buffer_.Type(Key, MaxLength_)) UserEdited();
}

void TCustomEdit::DeleteChars(bool Forward) {
  if (CanEdit() && Buffer_.Delete(Forward)) UserEdited();
}

TANDREL_PUBLISH(TEdit) {
  PublishEditProperties(Info);
  Info.Property("Text", &TEdit::Text, &TEdit::SetText, "TCaption");
}

TEdit::TEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

// --- memo ---------------------------------------------------------------------

namespace {

std::vector<std::string> SplitLines(const std::string& Text) {
  std::vector<std::string> Lines;
  ForEachLine(Text, [&Lines](const std::string& Line) { Lines.push_back(Line); });
  return Lines;
}

// The memo's lines as a string list: every change rewrites the memo's text,
// each line followed by CR LF.
class TMemoStrings : public TStrings {
 public:
  explicit TMemoStrings(TCustomMemo& Memo) : Memo_(Memo) {}

  // Insert accepts Index equal to the count, which appends; the other accessors need an existing
  // line.
  void Insert(int Index, const std::string& S) override {
    std::vector<std::string> Lines = SplitLines(Memo_.Text());
    if (Index < 0 || Index > static_cast<int>(Lines.size())) ListIndexError(Index);
    Lines.insert(Lines.begin() + Index, S);
    Store(Lines);
  }
  void Delete(int Index) override {
    std::vector<std::string> Lines = SplitLines(Memo_.Text());
    CheckIndex(Lines, Index);
    Lines.erase(Lines.begin() + Index);
    Store(Lines);
  }
  // Clear and Store go through SetText, so a change made through Lines clears Modified and raises
  // Change once.
  void Clear() override { Memo_.SetText(""); }

 protected:
  std::string Get(int Index) const override {
    std::vector<std::string> Lines = SplitLines(Memo_.Text());
    CheckIndex(Lines, Index);
    return Lines[static_cast<size_t>(Index)];
  }
  int GetCount() const override { return static_cast<int>(SplitLines(Memo_.Text()).size()); }
  void Put(int Index, const std::string& S) override {
    std::vector<std::string> Lines = SplitLines(Memo_.Text());
    CheckIndex(Lines, Index);
    Lines[static_cast<size_t>(Index)] = S;
    Store(Lines);
  }

 private:
  static void CheckIndex(const std::vector<std::string>& Lines, int Index) {
    if (Index < 0 || Index >= static_cast<int>(Lines.size())) ListIndexError(Index);
  }
  void Store(const std::vector<std::string>& Lines) {
    std::string Text;
    // Each line gets its own CR LF, so lines {"a","b"} store the text "a\r\nb\r\n".
    for (const std::string& Line : Lines) Text += Line + "\r\n";
    Memo_.SetText(Text);
  }

  TCustomMemo& Memo_;
};

// A lone CR or a lone LF counts as a break, as well as the CR LF pair.
bool IsLineBreak(char32_t C) { return C == U'\r' || C == U'\n'; }

}  // namespace

TANDREL_PUBLISH(TCustomMemo) {}

TCustomMemo::TCustomMemo(TComponent* AOwner)
    : TCustomEdit(AOwner), Lines_(std::make_unique<TMemoStrings>(*this)) {
  SetBounds(0, 0, 185, 89);
  // Entering a memo leaves the caret where it was, with no select-all.
  SetAutoSelect(false);
}

TCustomMemo::~TCustomMemo() = default;

// Only the strings are copied; Value itself is not kept.
void TCustomMemo::SetLines(TStrings* Value) { Lines_->Assign(Value); }

bool TCustomMemo::WantsKey(Word Key, TShiftState Shift) const {
  // Ctrl+Enter and Ctrl+Tab go to the form even when the memo wants the plain key.
  if (Key == VK_RETURN) return WantReturns_ && !Shift.Contains(ssCtrl);
  if (Key == VK_TAB) return WantTabs_ && !Shift.Contains(ssCtrl);
  return TCustomEdit::WantsKey(Key, Shift);
}

void TCustomMemo::KeyPress(char32_t& Key) {
  // Enter and Tab are below space, so TCustomEdit::KeyPress would drop them. They are handled
  // here, and Enter becomes the two characters CR LF.
  if (Key == CharEnter || Key == CharTab) {
    TWinControl::KeyPress(Key);
    bool Wanted = Key == CharEnter ? WantReturns_ : WantTabs_;
    if (Key == 0 || !Wanted || !CanEdit()) return;
    Buffer().ReplaceSelection(Key == CharEnter ? U"\r\n" : U"\t");
    UserEdited();
    return;
  }
  TCustomEdit::KeyPress(Key);
}

// Where each line begins; a final line break opens an empty last line.
std::vector<int> TCustomMemo::LineStarts() const {
  const std::u32string& Chars = Buffer().Chars();
  std::vector<int> Starts{0};
  for (size_t I = 0; I < Chars.size(); ++I) {
    // A CR followed by LF is skipped as one break. For "ab\r\ncd\n" the starts are {0,4,7}, and
    // the last line is empty and begins at 7.
    if (Chars[I] == U'\r' && I + 1 < Chars.size() && Chars[I + 1] == U'\n') ++I;
    if (IsLineBreak(Chars[I])) Starts.push_back(static_cast<int>(I) + 1);
  }
  return Starts;
}

int TCustomMemo::LineStart(int Line) const {
  std::vector<int> Starts = LineStarts();
  // Out-of-range lines clamp: a negative line gives the first line, one past the end gives the
  // last.
  return Starts[static_cast<size_t>(std::clamp(Line, 0, static_cast<int>(Starts.size()) - 1))];
}

int TCustomMemo::LineLength(int Line) const {
  const std::u32string& Chars = Buffer().Chars();
  int Start = LineStart(Line), End = Start;
  while (End < static_cast<int>(Chars.size()) && !IsLineBreak(Chars[static_cast<size_t>(End)])) ++End;
  return End - Start;
}

TPoint TCustomMemo::CaretPos() const {
  std::vector<int> Starts = LineStarts();
  int Caret = Buffer().Caret();
  int Line = static_cast<int>(std::upper_bound(Starts.begin(), Starts.end(), Caret) - Starts.begin()) - 1;
  return {Caret - Starts[static_cast<size_t>(Line)], Line};
}

void TCustomMemo::SetCaretPos(TPoint Value) {
  // The column is clamped to the line's length, so the caret cannot land in the break or the next
  // line.
  Buffer().Select(LineStart(Value.Y) + std::clamp(Value.X, 0, LineLength(Value.Y)), 0);
}

bool TCustomMemo::InsideLineBreak(int Position) const {
  const std::u32string& Chars = Buffer().Chars();
  return Position > 0 && Position < static_cast<int>(Chars.size()) &&
         Chars[static_cast<size_t>(Position) - 1] == U'\r' && Chars[static_cast<size_t>(Position)] == U'\n';
}

void TCustomMemo::DeleteChars(bool Forward) {
  if (CanEdit() && Buffer().SelLength() == 0) {
    int Caret = Buffer().Caret();
    // When nothing is selected and the step would cross a CR LF pair, the whole pair is selected
    // for the base delete. For example, caret 4 with Backspace selects from 2, length 2.
    if (InsideLineBreak(Forward ? Caret + 1 : Caret - 1)) Buffer().Select(Forward ? Caret : Caret - 2, 2);
  }
  TCustomEdit::DeleteChars(Forward);
}

int TCustomMemo::CaretTarget(Word Key, TShiftState Shift) const {
  TPoint Caret = CaretPos();
  // The column is clamped to the target line. Moving up from column 5 onto a line of length 2
  // lands at column 2.
  auto At = [this](int Line, int Column) { return LineStart(Line) + std::clamp(Column, 0, LineLength(Line)); };
  switch (Key) {
    // Up on the first line and Down on the last keep the caret where it is.
    case VK_UP: return Caret.Y == 0 ? Buffer().Caret() : At(Caret.Y - 1, Caret.X);
    case VK_DOWN:
      return Caret.Y + 1 < static_cast<int>(LineStarts().size()) ? At(Caret.Y + 1, Caret.X) : Buffer().Caret();
    // Ctrl+Home and Ctrl+End go to the start and end of the whole text.
    case VK_HOME: return Shift.Contains(ssCtrl) ? 0 : LineStart(Caret.Y);
    case VK_END: return Shift.Contains(ssCtrl) ? Buffer().Length() : LineStart(Caret.Y) + LineLength(Caret.Y);
    case VK_LEFT:
    case VK_RIGHT: {
      int Target = TCustomEdit::CaretTarget(Key, Shift);
      // A target between CR and LF is pushed one further in the direction of travel, so the pair
      // is crossed in one step.
      return InsideLineBreak(Target) ? Target + (Key == VK_RIGHT ? 1 : -1) : Target;
    }
    default: return TCustomEdit::CaretTarget(Key, Shift);
  }
}

TANDREL_PUBLISH(TMemo) {
  PublishEditProperties(Info);
  Info.Property("Lines", &TMemo::Lines, &TMemo::SetLines);
  Info.Property("WantReturns", &TMemo::WantReturns, &TMemo::SetWantReturns);
  Info.Property("WantTabs", &TMemo::WantTabs, &TMemo::SetWantTabs);
  Info.Property("WordWrap", &TMemo::WordWrap, &TMemo::SetWordWrap);
}

TMemo::TMemo(TComponent* AOwner) : TCustomMemo(AOwner) {}
