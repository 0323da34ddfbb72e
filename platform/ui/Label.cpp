/*
 * Implements a label drawn on its parent rather than as a window. ShownLines turns the caption
 * into lines, removing & marks when ShowAccelChar is on and word-wrapping to the label's width
 * when WordWrap is on. AdjustBounds and Paint both use ShownLines, so the measured size and the
 * drawn text agree. Setters relayout or repaint only when the value really changed. The
 * FocusControl link is guarded by free notification, and an accelerator key gives that control the
 * focus.
 */
#include "platform/ui/Label.h"

#include <algorithm>
#include <vector>

#include "platform/core/SysUtils.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/TextBuffer.h"
#include "platform/ui/Keys.h"
#include "platform/ui/PublishControls.h"

TANDREL_ENUM_NAMES(TTextLayout, "tlTop", "tlCenter", "tlBottom")

TANDREL_PUBLISH(TCustomLabel) {}

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 65, 13); }

void TCustomLabel::SetText(const std::string& Value) {
  if (Value == Text()) return;
  TGraphicControl::SetText(Value);
  AdjustBounds();
  Invalidate();
}

namespace {

template <class V>
bool Update(V& Field, V Value) {
  // Tells the caller whether anything changed, so setters skip relayout and repaint for an
  // unchanged value.
  if (Field == Value) return false;
  Field = Value;
  return true;
}

}  // namespace

void TCustomLabel::SetAlignment(TAlignment Value) {
  if (Update(Alignment_, Value)) Invalidate();
}

void TCustomLabel::SetAutoSize(bool Value) {
  if (Update(AutoSize_, Value)) AdjustBounds();
}

void TCustomLabel::SetFocusControl(TWinControl* Value) {
  if (Value == FocusControl_) return;
  // Moves the free notification from the old control to the new one, so Notification can clear the
  // link if the linked control is freed.
  if (FocusControl_ != nullptr) FocusControl_->RemoveFreeNotification(this);
  FocusControl_ = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TCustomLabel::SetLayout(TTextLayout Value) {
  if (Update(Layout_, Value)) Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool Value) {
  if (!Update(ShowAccelChar_, Value)) return;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetTransparent(bool Value) {
  if (Update(Transparent_, Value)) Invalidate();
}

void TCustomLabel::SetWordWrap(bool Value) {
  if (!Update(WordWrap_, Value)) return;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FocusControl_) FocusControl_ = nullptr;
}

void TCustomLabel::FontChanged() {
  TGraphicControl::FontChanged();
  AdjustBounds();
}

void TCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustBounds();
}

namespace {

// "&&" shows one "&"; a single "&" marks the accelerator and is not shown.
std::string WithoutAccelMark(const std::string& Text) {
  if (Text.find('&') == std::string::npos) return Text;
  std::string Shown;
  Shown.reserve(Text.size());
  for (size_t I = 0; I < Text.size(); ++I) {
    // A trailing single & has nothing to mark and is kept. For example, "&Save && Exit" shows as
    // "Save & Exit".
    if (Text[I] == '&' && I + 1 < Text.size()) ++I;
    Shown += Text[I];
  }
  return Shown;
}

bool IsBlank(char32_t C) { return C == U' '; }

// One paragraph cut where the next word would pass Width; between two
// characters beyond ASCII (Chinese text has no blanks) a line may end
// anywhere, and a word wider than Width is cut where it must.
void WrapParagraph(const TCanvas& Canvas, std::u32string Rest, int Width, std::vector<std::string>& Lines) {
  do {
    size_t Fit = 0, Break = 0;
    // Fit grows one character at a time while the prefix still measures within Width. Break
    // remembers the last place a line may end: after a blank, or between two characters where
    // either is beyond ASCII.
    while (Fit < Rest.size() && Canvas.TextWidth(EncodeChars(Rest.substr(0, Fit + 1))) <= Width) {
      ++Fit;
      if (IsBlank(Rest[Fit - 1]) || (Fit < Rest.size() && (Rest[Fit - 1] >= 0x80 || Rest[Fit] >= 0x80))) Break = Fit;
    }
    // If the whole rest fits, it is taken; otherwise the cut is at the last break, else at Fit,
    // else at one character, so a non-empty rest always shrinks. For example, "ab cd" with room
    // for four characters gives Fit 4 and Break 3: the line is "ab" and "cd" goes on. An empty
    // paragraph still yields one empty line.
    size_t Cut = Fit == Rest.size() ? Fit : Break > 0 ? Break : std::max<size_t>(Fit, 1);
    std::u32string Line = Rest.substr(0, Cut);
    while (!Line.empty() && IsBlank(Line.back())) Line.pop_back();
    Lines.push_back(EncodeChars(Line));
    Rest.erase(0, Cut);
    while (!Rest.empty() && IsBlank(Rest.front())) Rest.erase(0, 1);
  } while (!Rest.empty());
}

}  // namespace

std::vector<std::string> TCustomLabel::ShownLines(const TCanvas& Canvas) const {
  std::string Shown = ShowAccelChar_ ? WithoutAccelMark(Text()) : Text();
  // Without WordWrap the whole caption is a single line.
  if (!WordWrap_) return {Shown};
  std::vector<std::string> Lines;
  ForEachLine(Shown, [&](const std::string& Paragraph) { WrapParagraph(Canvas, DecodeChars(Paragraph), Width(), Lines); });
  // Ensures at least one line, so AdjustBounds can read Lines.front() and an empty caption keeps a
  // line's height.
  if (Lines.empty()) Lines.emplace_back();
  return Lines;
}

// A right-justified label keeps its right edge; a wrapping one its width.
// An empty caption still takes a line's height.
void TCustomLabel::AdjustBounds() {
  // While loading, sizing waits; Loaded calls this again.
  if (!AutoSize_ || ComponentState().Contains(csLoading)) return;
  // Measured on a canvas of no surface: the label's own picture, sized to
  // it, is made only when it is painted.
  TCanvas Measure;
  Measure.SetFont(Font());
  std::vector<std::string> Lines = ShownLines(Measure);
  int NewWidth = Width();
  // A wrapping label keeps its width and changes only its height.
  if (!WordWrap_) NewWidth = Measure.TextWidth(Lines.front());
  // For example, a right-justified label at Left 100 and Width 65 whose text now measures 40 moves
  // to Left 125, keeping its right edge at 165.
  int NewLeft = Alignment_ == taRightJustify ? Left() + Width() - NewWidth : Left();
  // The height is the line count times the height measured for "Wg", the same line height Paint
  // uses.
  SetBounds(NewLeft, Top(), NewWidth, static_cast<int>(Lines.size()) * Measure.TextHeight("Wg"));
}

void TCustomLabel::Paint() {
  TCanvas* Canvas = this->Canvas();
  TRect R = ClientRect();
  if (!Transparent_) Canvas->FillRect(R);
  std::vector<std::string> Lines = ShownLines(*Canvas);
  int LineHeight = Canvas->TextHeight("Wg");
  // Free is negative when the lines overflow, so tlCenter and tlBottom then start above the top
  // edge.
  int Free = R.Height() - static_cast<int>(Lines.size()) * LineHeight;
  int Y = Layout_ == tlBottom ? Free : Layout_ == tlCenter ? Free / 2 : 0;
  // DT_NOPREFIX because & marks are either already removed or meant to show as typed. Each line is
  // drawn on its own, hence DT_SINGLELINE.
  unsigned Flags = DT_SINGLELINE | DT_NOPREFIX;
  Flags |= Alignment_ == taRightJustify ? DT_RIGHT : Alignment_ == taCenter ? DT_CENTER : DT_LEFT;
  for (const std::string& Line : Lines) {
    TRect LineRect{R.Left, Y, R.Right, Y + LineHeight};
    Canvas->DrawText(Line, LineRect, Flags);
    Y += LineHeight;
  }
}

bool TCustomLabel::DialogChar(char32_t Key) {
  // The key is matched against the raw caption with its & marks. The key is taken only when the
  // linked control can take the focus; otherwise the method returns false.
  if (!Enabled() || !ShowAccelChar_ || FocusControl_ == nullptr || !IsAccel(Key, Text()) || !FocusControl_->CanFocus())
    return false;
  FocusControl_->SetFocus();
  return true;
}

TANDREL_PUBLISH(TLabel) {
  PublishVisualProperties(Info);
  Info.Property("Alignment", &TLabel::Alignment, &TLabel::SetAlignment);
  Info.Property("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize);
  Info.Property("Caption", &TLabel::Caption, &TLabel::SetCaption, "TCaption");
  Info.Property("FocusControl", &TLabel::FocusControl, &TLabel::SetFocusControl);
  Info.Property("Layout", &TLabel::Layout, &TLabel::SetLayout);
  Info.Property("ShowAccelChar", &TLabel::ShowAccelChar, &TLabel::SetShowAccelChar);
  Info.Property("Transparent", &TLabel::Transparent, &TLabel::SetTransparent);
  Info.Property("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap);
}

TLabel::TLabel(TComponent* AOwner) : TCustomLabel(AOwner) {}
