/*
 * Draws panels and group boxes with 3-D frames. Frame3D paints one-pixel rectangles stepping
 * inward and shrinks the caller's rectangle as it goes, so frames nest by repeated calls. A panel
 * stacks an optional single border, an outer bevel, a BorderWidth gap and an inner bevel.
 * FrameWidth sums that stack, and ClientRect insets by it, so child controls sit inside the frame.
 * A group box draws an etched frame whose top line runs through the middle of its caption, and its
 * client area starts below the caption.
 */
#include "platform/ui/Panels.h"

#include <algorithm>

#include "platform/graphics/Canvas.h"
#include "platform/ui/Keys.h"
#include "platform/ui/PublishControls.h"

TANDREL_ENUM_NAMES(TPanelBevel, "bvNone", "bvLowered", "bvRaised", "bvSpace")

void Frame3D(TCanvas* Canvas, TRect& R, TColor TopColor, TColor BottomColor, int Width) {
  for (int I = 0; I < Width && !R.IsEmpty(); ++I) {
    Canvas->Pen()->SetColor(TopColor);
    Canvas->MoveTo(R.Left, R.Bottom - 1);
    Canvas->LineTo(R.Left, R.Top);
    Canvas->LineTo(R.Right - 1, R.Top);
    Canvas->Pen()->SetColor(BottomColor);
    Canvas->LineTo(R.Right - 1, R.Bottom - 1);
    // The line ends at R.Left - 1 because LineTo leaves out its end point, so the bottom-left
    // pixel still gets drawn.
    Canvas->LineTo(R.Left - 1, R.Bottom - 1);
    R = {R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
  }
}

namespace {

// Raised bevels are lit from the top left; lowered ones the other way.
void DrawBevel(TCanvas* Canvas, TRect& R, TPanelBevel Bevel, int Width) {
  switch (Bevel) {
    case bvNone: return;
    case bvRaised: Frame3D(Canvas, R, clBtnHighlight, clBtnShadow, Width); return;
    case bvLowered: Frame3D(Canvas, R, clBtnShadow, clBtnHighlight, Width); return;
    // With the brush colour on both sides, bvSpace takes up the bevel's width without a visible
    // edge.
    case bvSpace: Frame3D(Canvas, R, Canvas->Brush()->Color(), Canvas->Brush()->Color(), Width); return;
  }
}

// A positive By moves every side inward: {0,0,100,50} by 3 gives {3,3,97,47}.
TRect Inflate(TRect R, int By) { return {R.Left + By, R.Top + By, R.Right - By, R.Bottom - By}; }

}  // namespace

// --- panel ----------------------------------------------------------------------------

TANDREL_PUBLISH(TPanel) {
  PublishWinControlProperties(Info);
  Info.Property("Alignment", &TPanel::Alignment, &TPanel::SetAlignment);
  Info.Property("BevelInner", &TPanel::BevelInner, &TPanel::SetBevelInner);
  Info.Property("BevelOuter", &TPanel::BevelOuter, &TPanel::SetBevelOuter);
  Info.Property("BevelWidth", &TPanel::BevelWidth, &TPanel::SetBevelWidth, "TBevelWidth");
  Info.Property("BorderStyle", &TPanel::BorderStyle, &TPanel::SetBorderStyle, "TBorderStyle");
  Info.Property("BorderWidth", &TPanel::BorderWidth, &TPanel::SetBorderWidth, "TBorderWidth");
  Info.Property("Caption", &TPanel::Caption, &TPanel::SetCaption, "TCaption");
}

TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 185, 41);
  SetColor(clBtnFace);
  SetParentColor(true);
}

// A frame field changes ClientRect, so children are realigned as well as repainted; an unchanged
// value does neither.
template <class V>
void TPanel::UpdateFrame(V& Field, V Value) {
  if (Value == Field) return;
  Field = Value;
  Realign();
  Invalidate();
}

void TPanel::SetBevelInner(TPanelBevel Value) { UpdateFrame(BevelInner_, Value); }
void TPanel::SetBevelOuter(TPanelBevel Value) { UpdateFrame(BevelOuter_, Value); }
// The bevel width is kept at one or more and the border width at zero or more.
void TPanel::SetBevelWidth(int Value) { UpdateFrame(BevelWidth_, std::max(Value, 1)); }
void TPanel::SetBorderWidth(int Value) { UpdateFrame(BorderWidth_, std::max(Value, 0)); }

void TPanel::SetBorderStyle(TFormBorderStyle Value) {
  // Any other style throws before a field is touched.
  if (Value != bsNone && Value != bsSingle)
    throw EInvalidControlOperation("A panel's border style is bsNone or bsSingle");
  UpdateFrame(BorderStyle_, Value);
}

// Alignment only moves the caption, so no realign is needed.
void TPanel::SetAlignment(TAlignment Value) {
  if (Value == Alignment_) return;
  Alignment_ = Value;
  Invalidate();
}

// Example: BorderWidth 2, bsSingle, a raised outer bevel, no inner bevel and BevelWidth 1 give 2 +
// 1 + 1 = 4, the inset ClientRect applies to each side.
int TPanel::FrameWidth() const {
  int Width = BorderWidth_ + (BorderStyle_ == bsSingle ? 1 : 0);
  if (BevelOuter_ != bvNone) Width += BevelWidth_;
  if (BevelInner_ != bvNone) Width += BevelWidth_;
  return Width;
}

TRect TPanel::ClientRect() const { return Inflate(TCustomControl::ClientRect(), FrameWidth()); }

void TPanel::Paint() {
  TCanvas* C = Canvas();
  // Painting starts from the full client area and not the frame-reduced ClientRect of this class.
  TRect R = TCustomControl::ClientRect();
  C->Brush()->SetStyle(bsSolid);
  C->FillRect(R);
  if (BorderStyle_ == bsSingle) Frame3D(C, R, clWindowFrame, clWindowFrame, 1);
  DrawBevel(C, R, BevelOuter_, BevelWidth_);
  // The gap is taken after the outer bevel, in the same order FrameWidth counts.
  R = Inflate(R, BorderWidth_);
  DrawBevel(C, R, BevelInner_, BevelWidth_);
  // The table is indexed by Alignment_, so its order follows TAlignment's first three values.
  static constexpr unsigned Layouts[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  // A clear brush keeps the caption from painting its background over the bevels.
  C->Brush()->SetStyle(bsClear);
  C->DrawText(Caption(), R, Layouts[Alignment_] | DT_VCENTER | DT_SINGLELINE);
}

// --- group box ------------------------------------------------------------------------

TANDREL_PUBLISH(TGroupBox) {
  PublishWinControlProperties(Info);
  Info.Property("Caption", &TGroupBox::Caption, &TGroupBox::SetCaption, "TCaption");
}

TGroupBox::TGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 185, 105);
  SetColor(clBtnFace);
  SetParentColor(true);
}

int TGroupBox::CaptionHeight() const {
  // The caption height is the height of "0" in the control's font.
  return TextRenderer().TextExtent(*Font(), "0").cy;
}

TRect TGroupBox::ClientRect() const {
  // The client area sits inside the two-pixel etched frame and below the caption.
  TRect R = Inflate(TCustomControl::ClientRect(), 2);
  R.Top += CaptionHeight();
  return R;
}

void TGroupBox::FontChanged() {
  TCustomControl::FontChanged();
  Realign();
}

void TGroupBox::Paint() {
  TCanvas* C = Canvas();
  int H = CaptionHeight();
  // The frame's top starts at half the caption height, so its line runs through the caption.
  TRect Frame = {0, H / 2, Width(), Height()};
  C->Brush()->SetStyle(bsSolid);
  C->FillRect(TCustomControl::ClientRect());
  // The two one-pixel frames with swapped colours, the second one pixel further in, give the
  // etched look.
  Frame3D(C, Frame, clBtnShadow, clBtnHighlight, 1);
  Frame3D(C, Frame, clBtnHighlight, clBtnShadow, 1);
  if (Caption().empty()) return;
  // The rectangle starts with no width at x = 8; DT_CALCRECT only widens it to the caption's size
  // without drawing.
  TRect Text = {8, 0, 8, H};
  C->DrawText(Caption(), Text, DT_CALCRECT | DT_SINGLELINE);
  // The caption interrupts the frame's top line.
  C->FillRect({Text.Left - 2, Text.Top, Text.Right + 2, Text.Bottom});
  C->DrawText(Caption(), Text, DT_LEFT | DT_SINGLELINE);
}

bool TGroupBox::DialogChar(char32_t Key) {
  // The caption's accelerator key passes focus on through SelectNext and is reported as handled.
  if (IsAccel(Key, Caption()) && Enabled() && Showing()) {
    SelectNext(nullptr, true, true);
    return true;
  }
  return TCustomControl::DialogChar(Key);
}
