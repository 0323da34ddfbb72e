/*
 * Paints a check box entirely by itself from three bitmaps, one per TCheckBoxState. Each bitmap
 * holds one frame, or two frames side by side where the second is used while the box is disabled.
 * State changes come from Click (mouse or space key, which runs OnClick) or from DialogChar (the
 * accelerator, which does not), and both go through Toggle and SetState. Every visible change ends
 * in Invalidate, so Paint redraws from State_, Glyphs_ and NumGlyphs_. Paint fills the background,
 * lets PaintCaption lay out the text using the current frame width, then draws the glyph frame on
 * the other side.
 */
#include "controls/BitCheckBox.h"

#include <algorithm>

#include "controls/CheckGlyphs.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/Keys.h"
#include "platform/ui/PublishControls.h"

namespace {

// Indexed by the state value, so this order has to follow the order of TCheckBoxState's values;
// these names are the ones LoadCheckGlyph accepts, and any other name makes it throw.
const char* const GlyphNames[] = {"UNCHECKED", "CHECKED", "GRAYED"};

// Frame Index of Picture (frames side by side, FrameWidth wide) at X, Y;
// pixels of the picture's transparent colour are left out.
void DrawFrame(TCanvas* Canvas, int X, int Y, const TBitmap& Picture, int Index, int FrameWidth) {
  // Paint passes a width of 0 when the glyph is empty, since Width / Frames is then 0, so both
  // cases draw nothing.
  if (FrameWidth <= 0 || Picture.Empty()) return;
  // The frame is copied into a bitmap of its own so the transparent draw covers only that frame:
  // with FrameWidth 13 and Index 1, source columns 13 to 25 become columns 0 to 12.
  TBitmap Frame(FrameWidth, Picture.Height());
  int Left = Index * FrameWidth;
  for (int Py = 0; Py < Picture.Height(); ++Py)
    for (int Px = 0; Px < FrameWidth; ++Px) Frame.SetPixel(Px, Py, Picture.Pixel(Left + Px, Py));
  // The colour and the transparent flag are set after the pixels are in, so the canvas leaves out
  // pixels of that colour and the background filled by Paint shows through.
  Frame.SetTransparentColor(Picture.TransparentColor());
  Frame.SetTransparent(true);
  Canvas->Draw(X, Y, &Frame);
}

}  // namespace

TANDREL_PUBLISH(TBitCheckBox) {
  Info.Property("Alignment", &TBitCheckBox::Alignment, &TBitCheckBox::SetAlignment, "TLeftRight");
  Info.Property("AllowGrayed", &TBitCheckBox::AllowGrayed, &TBitCheckBox::SetAllowGrayed);
  Info.Property("Caption", &TBitCheckBox::Caption, &TBitCheckBox::SetCaption, "TCaption");
  Info.Property("Checked", &TBitCheckBox::Checked, &TBitCheckBox::SetChecked);
  Info.Property("State", &TBitCheckBox::State, &TBitCheckBox::SetState);
  Info.Property("CheckedGlyph", &TBitCheckBox::CheckedGlyph, &TBitCheckBox::SetCheckedGlyph);
  Info.Property("UncheckedGlyph", &TBitCheckBox::UncheckedGlyph, &TBitCheckBox::SetUncheckedGlyph);
  Info.Property("GrayedGlyph", &TBitCheckBox::GrayedGlyph, &TBitCheckBox::SetGrayedGlyph);
  Info.Property("CheckedNumGlyphs", &TBitCheckBox::CheckedNumGlyphs, &TBitCheckBox::SetCheckedNumGlyphs);
  Info.Property("UncheckedNumGlyphs", &TBitCheckBox::UncheckedNumGlyphs, &TBitCheckBox::SetUncheckedNumGlyphs);
  Info.Property("GrayedNumGlyphs", &TBitCheckBox::GrayedNumGlyphs, &TBitCheckBox::SetGrayedNumGlyphs);
  Info.Property("Color", &TBitCheckBox::Color, &TBitCheckBox::SetColor, "TColor");
  Info.Property("Ctl3D", &TBitCheckBox::Ctl3D, &TBitCheckBox::SetCtl3D);
  Info.Property("DragCursor", &TBitCheckBox::DragCursor, &TBitCheckBox::SetDragCursor, "TCursor");
  Info.Property("DragMode", &TBitCheckBox::DragMode, &TBitCheckBox::SetDragMode);
  Info.Property("Enabled", &TBitCheckBox::Enabled, &TBitCheckBox::SetEnabled);
  Info.Property("Font", &TBitCheckBox::Font, &TBitCheckBox::SetFont);
  Info.Property("ParentColor", &TBitCheckBox::ParentColor, &TBitCheckBox::SetParentColor);
  Info.Property("ParentCtl3D", &TBitCheckBox::ParentCtl3D, &TBitCheckBox::SetParentCtl3D);
  Info.Property("ParentFont", &TBitCheckBox::ParentFont, &TBitCheckBox::SetParentFont);
  Info.Property("ParentShowHint", &TBitCheckBox::ParentShowHint, &TBitCheckBox::SetParentShowHint);
  Info.Property("PopupMenu", &TBitCheckBox::PopupMenu, &TBitCheckBox::SetPopupMenu);
  Info.Property("ShowHint", &TBitCheckBox::ShowHint, &TBitCheckBox::SetShowHint);
  Info.Property("TabOrder", &TBitCheckBox::TabOrder, &TBitCheckBox::SetTabOrder);
  Info.Property("TabStop", &TBitCheckBox::TabStop, &TBitCheckBox::SetTabStop);
  Info.Property("Visible", &TBitCheckBox::Visible, &TBitCheckBox::SetVisible);
  PublishMember(Info, "OnClick", &TBitCheckBox::OnClick);
  PublishMember(Info, "OnDragDrop", &TBitCheckBox::OnDragDrop);
  PublishMember(Info, "OnDragOver", &TBitCheckBox::OnDragOver);
  PublishMember(Info, "OnEndDrag", &TBitCheckBox::OnEndDrag);
  PublishMember(Info, "OnEnter", &TBitCheckBox::OnEnter);
  PublishMember(Info, "OnExit", &TBitCheckBox::OnExit);
  PublishMember(Info, "OnKeyDown", &TBitCheckBox::OnKeyDown);
  PublishMember(Info, "OnKeyPress", &TBitCheckBox::OnKeyPress);
  PublishMember(Info, "OnKeyUp", &TBitCheckBox::OnKeyUp);
  PublishMember(Info, "OnMouseDown", &TBitCheckBox::OnMouseDown);
  PublishMember(Info, "OnMouseMove", &TBitCheckBox::OnMouseMove);
  PublishMember(Info, "OnMouseUp", &TBitCheckBox::OnMouseUp);
  PublishMember(Info, "OnStartDrag", &TBitCheckBox::OnStartDrag);
}

TBitCheckBox::TBitCheckBox(TComponent* AOwner) : TCustomControl(AOwner) {
  // With a 17-pixel client height, a built-in picture 14 rows high is centred at Y = (17 - 14) / 2
  // = 1.
  SetBounds(0, 0, 97, 17);
  SetTabStop(true);
  // Each state's bitmap exists before its built-in picture loads. OnChange is hooked last, so the
  // loading here calls no GlyphChanged, while later edits made through CheckedGlyph() and the
  // other getters repaint the box.
  for (TCheckBoxState Which : {cbUnchecked, cbChecked, cbGrayed}) {
    Glyphs_[Which] = std::make_unique<TBitmap>();
    LoadBuiltInGlyph(Which);
    Glyphs_[Which]->OnChange = TNotifyEvent::Of<&TBitCheckBox::GlyphChanged>(this);
  }
}

TBitCheckBox::~TBitCheckBox() = default;

void TBitCheckBox::SetAlignment(TAlignment Value) {
  // The exception comes before anything is stored, because Paint and PaintCaption handle only
  // taRightJustify and the other side.
  if (Value == taCenter) throw EInvalidControlOperation("The caption of a check box is on its left or right");
  if (Value == Alignment_) return;
  Alignment_ = Value;
  Invalidate();
}

void TBitCheckBox::SetState(TCheckBoxState Value) {
  if (Value == State_) return;
  State_ = Value;
  Invalidate();
}

void TBitCheckBox::LoadBuiltInGlyph(TCheckBoxState Which) {
  LoadCheckGlyph(Glyphs_[Which].get(), GlyphNames[Which]);
  NumGlyphs_[Which] = 1;
}

void TBitCheckBox::SetGlyph(TCheckBoxState Which, TBitmap* Value) {
  TBitmap& Glyph = *Glyphs_[Which];
  if (Value == nullptr) {
    // The built-in pictures have one frame, whatever the replaced one had.
    LoadBuiltInGlyph(Which);
  } else {
    Glyph.Assign(Value);
    // The frame count is taken only when the width is a whole multiple of the height. A 38x19
    // picture gives 2, and 57x19 gives 3, which is clamped to 2. A 40x19 picture keeps the old
    // count.
    if (Glyph.Height() > 0 && Glyph.Width() % Glyph.Height() == 0)
      NumGlyphs_[Which] = std::clamp(Glyph.Width() / Glyph.Height(), 1, 2);
  }
  // The repaint here also covers a changed NumGlyphs_, which the bitmap's own OnChange does not
  // report.
  Invalidate();
}

void TBitCheckBox::SetNumGlyphs(TCheckBoxState Which, int Value) {
  // Clamping comes before the comparison, so setting 5 when the count is already 2 returns without
  // a repaint.
  Value = std::clamp(Value, 1, 2);
  if (Value == NumGlyphs_[Which]) return;
  NumGlyphs_[Which] = Value;
  Invalidate();
}

// OnChange of all three bitmaps lands here.
void TBitCheckBox::GlyphChanged(TObject* /*Sender*/) { Invalidate(); }

void TBitCheckBox::Toggle() {
  switch (State_) {
    // With AllowGrayed the cycle is unchecked, grayed, checked, unchecked. Without it, grayed is
    // reached only through SetState.
    case cbUnchecked: SetState(AllowGrayed_ ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
  }
}

void TBitCheckBox::Click() {
  // Toggle runs before the inherited Click, so OnClick handlers already see the new State.
  Toggle();
  TCustomControl::Click();
  // A hidden box, or one that cannot take the focus, does not ask for it.
  if (Showing() && CanFocus()) SetFocus();
}

void TBitCheckBox::KeyPress(char32_t& Key) {
  // The inherited handler runs first, so OnKeyPress can change or clear Key. Only a space still
  // left afterwards clicks, and it is cleared so nothing else handles it.
  TCustomControl::KeyPress(Key);
  if (Key == U' ') {
    Key = 0;
    Click();
  }
}

// The accelerator only toggles: no OnClick, as the classic box has it.
bool TBitCheckBox::DialogChar(char32_t Key) {
  // Anything but this caption's accelerator, or a box that is disabled or cannot take the focus,
  // goes to the inherited handling.
  if (!IsAccel(Key, Caption()) || !Enabled() || !CanFocus()) return TCustomControl::DialogChar(Key);
  SetFocus();
  // The box toggles only when the focus really arrived, yet the key counts as handled either way.
  if (Focused()) Toggle();
  return true;
}

void TBitCheckBox::WndProc(TMessage& Message) {
  if (Message.Msg == WM_LBUTTONDBLCLK) Message.Msg = WM_LBUTTONDOWN;
  TCustomControl::WndProc(Message);
}

void TBitCheckBox::SetText(const std::string& Value) {
  // Setting the same text again costs no repaint; SetEnabled below does the same.
  if (Value == Text()) return;
  TCustomControl::SetText(Value);
  Invalidate();
}

void TBitCheckBox::SetEnabled(bool Value) {
  if (Value == Enabled()) return;
  TCustomControl::SetEnabled(Value);
  Invalidate();
}

// Entering and leaving repaint because PaintCaption draws the focus rectangle only while Focused.
void TBitCheckBox::DoEnter() {
  Invalidate();
  TCustomControl::DoEnter();
}

void TBitCheckBox::DoExit() {
  Invalidate();
  TCustomControl::DoExit();
}

// The canvas takes the font when painting: its picture, sized to the box, is
// made only then.
void TBitCheckBox::FontChanged() {
  TCustomControl::FontChanged();
  Invalidate();
}

void TBitCheckBox::Ctl3DChanged() {
  TCustomControl::Ctl3DChanged();
  Realign();
}

void TBitCheckBox::Paint() {
  TCanvas* C = Canvas();
  // The canvas font is set on every paint because PaintCaption measures the text with it.
  C->SetFont(Font());
  TRect Client = ClientRect();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color());
  // The whole client is filled first, so the transparent glyph pixels and the bsClear caption draw
  // over the control's colour.
  C->FillRect(Client);

  const TBitmap& Glyph = *Glyphs_[State_];
  int Frames = NumGlyphs_[State_];
  // A 26-pixel-wide picture with 2 frames gives 13. PaintCaption needs this width before the glyph
  // is drawn, to leave room on the left.
  int FrameWidth = Glyph.Width() / Frames;
  PaintCaption(C, FrameWidth);

  // With taRightJustify the glyph is at x 0; otherwise it sits flush right, for example at 97 - 19
  // = 78 for a 19-pixel built-in picture in a 97-pixel client.
  int X = Alignment_ == taRightJustify ? 0 : Client.Width() - FrameWidth;
  // A picture taller than the client gives a negative Y and is cut at both edges.
  int Y = (Client.Height() - Glyph.Height()) / 2;
  // One-frame pictures draw frame 0 whatever the enabled state.
  int Frame = !Enabled() && Frames >= 2 ? 1 : 0;
  DrawFrame(C, X, Y, Glyph, Frame, FrameWidth);
}

void TBitCheckBox::PaintCaption(TCanvas* C, int FrameWidth) {
  TRect Client = ClientRect();
  const std::string& Text = Caption();
  int TextHeight = C->TextHeight(Text);
  TRect R;
  // The caption starts 4 pixels right of the glyph frame, or at x 1 when the glyph is on the
  // right.
  R.Left = Alignment_ == taRightJustify ? FrameWidth + 4 : 1;
  R.Right = R.Left + C->TextWidth(Text);
  // One ampersand's width is taken off the measured width, whatever the number of ampersands, as
  // DrawText does not print the prefix character.
  if (Text.find('&') != std::string::npos) R.Right -= C->TextWidth("&");
  // For a 13-pixel text in a 17-pixel client, Top = (17 - 13) / 2 - 2 = 0 and Bottom = 0 + 13 + 3
  // = 16.
  R.Top = (Client.Height() - TextHeight) / 2 - 2;
  R.Bottom = R.Top + TextHeight + 3;
  // Clipping keeps a long caption or a tall font inside the control, and the focus rectangle below
  // uses the clipped bounds.
  R = IntersectRect(R, Client);

  constexpr unsigned Layout = DT_LEFT | DT_SINGLELINE | DT_VCENTER;
  // bsClear keeps DrawText from painting a background over the fill; solid is put back afterwards
  // for later fills.
  C->Brush()->SetStyle(bsClear);
  if (Enabled()) {
    C->Font()->SetColor(Font()->Color());
    C->DrawText(Text, R, Layout);
  } else {
    if (Ctl3D()) {
      // With Ctl3D, the disabled caption gets a highlight copy one pixel down and right, drawn
      // under the gray text.
      TRect Shadow = {R.Left + 1, R.Top + 1, R.Right + 1, R.Bottom + 1};
      C->Font()->SetColor(clBtnHighlight);
      C->DrawText(Text, Shadow, Layout);
    }
    C->Font()->SetColor(clGrayText);
    C->DrawText(Text, R, Layout);
  }
  C->Brush()->SetStyle(bsSolid);

  if (Focused()) {
    // The focus rectangle grows one pixel each way, except past the left and top edges or below
    // the control's height.
    if (R.Left > 0) --R.Left;
    if (R.Top > 0) --R.Top;
    ++R.Right;
    if (R.Bottom < Height()) ++R.Bottom;
    C->FocusRect(R);
  }
}
