/*
 * Implements the behaviour shared by every control: bounds, visibility, enabling, colour, font and
 * hint (with their parent-following variants), the parent link and the message path. Each change
 * is reported to the widget set through Changed, except while the control is being destroyed, and
 * changes that affect layout ask the parent to realign. Perform passes a message through WndProc
 * to Dispatch. Dispatch turns mouse messages into MouseDown, MouseMove, MouseUp, Click and the
 * context menu, and hands dialog characters and keys to their virtual handlers. TCustomControl and
 * TGraphicControl paint onto a bitmap sized to the control, set up with its font and colour before
 * Paint runs.
 */
#include "platform/ui/Controls.h"

#include "platform/graphics/Bitmap.h"
#include "platform/core/ClassCast.h"
#include "platform/graphics/Canvas.h"
#include "platform/rtti/Publish.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WidgetSet.h"

TANDREL_ENUM_NAMES(TAlign, "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient")
TANDREL_ENUM_NAMES(TAlignment, "taLeftJustify", "taRightJustify", "taCenter")

TANDREL_PUBLISH(TControl) {
  Info.Property("Left", &TControl::Left, &TControl::SetLeft);
  Info.Property("Top", &TControl::Top, &TControl::SetTop);
  Info.Property("Width", &TControl::Width, &TControl::SetWidth);
  Info.Property("Height", &TControl::Height, &TControl::SetHeight);
  Info.Property("Cursor", &TControl::Cursor, &TControl::SetCursor, "TCursor");
  Info.Property("Hint", &TControl::Hint, &TControl::SetHint);
}

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), Font_(std::make_unique<TFont>()) {
  // Changes to the font come back through FontChange, which is how assigning the font directly
  // turns ParentFont off.
  Font_->OnChange = TNotifyEvent::Of<&TControl::FontChange>(this);
}

TControl::~TControl() {
  DragControlDestroyed(this);
  SetPopupMenu(nullptr);
  // Detaching from the parent last means the parent keeps no pointer to a destroyed child.
  if (Parent_ != nullptr) Parent_->RemoveControl(this);
}

void TControl::Changed(TControlChange Change) {
  // Nothing is reported to the widget set while the control is being destroyed.
  if (!ComponentState().Contains(csDestroying)) WidgetSet().ControlChanged(this, Change);
}

void TControl::SetParent(TWinControl* AParent) {
  if (AParent == Parent_) return;
  if (AParent == this) throw EInvalidControlOperation("A control cannot have itself as its parent");
  if (auto* Self = ClassCast<TWinControl>(this); Self != nullptr && AParent != nullptr &&
                                                     Self->ContainsControl(AParent))
    throw EInvalidControlOperation("A control cannot have one of its children as its parent");
  // The control leaves its old parent before joining the new one, so it belongs to at most one
  // parent at a time.
  if (Parent_ != nullptr) Parent_->RemoveControl(this);
  if (AParent != nullptr) AParent->InsertControl(this);
  Changed(ccParent);
}

void TControl::SetParentComponent(TComponent* AParent) {
  if (auto* Windowed = ClassCast<TWinControl>(AParent)) SetParent(Windowed);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Negative sizes are clamped to zero: SetBounds(0, 0, -5, 10) stores a width of 0 and a height
  // of 10.
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  // The comparison uses the clamped values, so repeating that call on a control already at 0, 0,
  // 0, 10 does nothing.
  if (ALeft == Left_ && ATop == Top_ && AWidth == Width_ && AHeight == Height_) return;
  bool Resized = AWidth != Width_ || AHeight != Height_;
  Left_ = ALeft;
  Top_ = ATop;
  Width_ = AWidth;
  Height_ = AHeight;
  Changed(ccBounds);
  // BoundsChanged runs only when the size changes. A pure move still reports ccBounds, and an
  // aligned control still asks its parent to realign.
  if (Resized) BoundsChanged();
  RequestParentAlign();
}

TPoint TControl::ClientOrigin() const {
  // A top-level control's origin is its own Left and Top. A child adds its offset to its parent's
  // origin: Left 10 inside a parent whose origin is (100, 50) gives (110, 50).
  if (Parent_ == nullptr) return {Left_, Top_};
  TPoint P = Parent_->ClientOrigin();
  return {P.X + Left_, P.Y + Top_};
}

TPoint TControl::ClientToScreen(TPoint P) const {
  TPoint O = ClientOrigin();
  return {P.X + O.X, P.Y + O.Y};
}

TPoint TControl::ScreenToClient(TPoint P) const {
  TPoint O = ClientOrigin();
  return {P.X - O.X, P.Y - O.Y};
}

void TControl::RequestParentAlign() {
  if (Parent_ != nullptr && Align_ != alNone) Parent_->Realign();
}

void TControl::SetAlign(TAlign Value) {
  if (Value == Align_) return;
  TAlign Old = Align_;
  Align_ = Value;
  // The parent realigns whenever either the old or the new value is aligned, because a control
  // leaving alignment changes the layout of the others too.
  if (Parent_ != nullptr && (Old != alNone || Value != alNone)) Parent_->Realign();
}

// A control is showing only if every ancestor is visible as well; a visible control inside a
// hidden panel is not showing.
bool TControl::Showing() const { return Visible_ && (Parent_ == nullptr || Parent_->Showing()); }

void TControl::SetVisible(bool Value) {
  if (Value == Visible_) return;
  Visible_ = Value;
  Changed(ccVisible);
  if (!Value) RemoveFocus();
  RequestParentAlign();
  // VisibleChanged runs last, after the state, the focus and the layout have been updated.
  VisibleChanged();
}

void TControl::SetEnabled(bool Value) {
  if (Value == Enabled_) return;
  Enabled_ = Value;
  Changed(ccEnabled);
  if (!Value) RemoveFocus();
}

void TControl::RemoveFocus() {
  auto* Self = ClassCast<TWinControl>(this);
  TCustomForm* Form = ParentForm();
  // Only a windowed control below a form gives up focus. A form hiding itself, a graphic control
  // or a control without a form returns here.
  if (Self == nullptr || Form == nullptr || Form == Self) return;
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  Form->DefocusControl(Self);
}

void TControl::SetColor(TColor Value) {
  // Any explicit SetColor turns ParentColor off, even when the colour is unchanged.
  // ParentColorChanged turns it back on after its own call.
  ParentColor_ = false;
  if (Value == Color_) return;
  Color_ = Value;
  Changed(ccColor);
  // Each child is told, so the children still following this control's colour take the new one.
  if (auto* Self = ClassCast<TWinControl>(this))
    for (int I = 0; I < Self->ControlCount(); ++I) Self->Controls(I)->ParentColorChanged();
}

void TControl::SetParentColor(bool Value) {
  ParentColor_ = Value;
  if (Value) ParentColorChanged();
}

void TControl::ParentColorChanged() {
  if (!ParentColor_ || Parent_ == nullptr) return;
  SetColor(Parent_->Color());
  ParentColor_ = true;
}

void TControl::FontChange(TObject* /*Sender*/) {
  // TakingParentFont_ marks the change as inherited, so ParentFont stays on; any other change to
  // the font clears it.
  if (!TakingParentFont_) ParentFont_ = false;
  FontChanged();
}

void TControl::FontChanged() { Changed(ccFont); }

void TControl::SetParentFont(bool Value) {
  ParentFont_ = Value;
  if (Value) ParentFontChanged();
}

void TControl::ParentFontChanged() {
  // When the font already matches the parent's, no Assign is done, so no change is reported.
  if (!ParentFont_ || Parent_ == nullptr || Font_->SameAs(*Parent_->Font())) return;
  TakingParentFont_ = true;
  Font_->Assign(Parent_->Font());
  TakingParentFont_ = false;
}

void TControl::SetHint(const std::string& Value) {
  if (Value == Hint_) return;
  Hint_ = Value;
  Changed(ccHint);
}

void TControl::SetShowHint(bool Value) {
  // Same rule as SetColor: ParentShowHintChanged turns ParentShowHint back on after calling this.
  ParentShowHint_ = false;
  if (Value == ShowHint_) return;
  ShowHint_ = Value;
  if (auto* Self = ClassCast<TWinControl>(this))
    for (int I = 0; I < Self->ControlCount(); ++I) Self->Controls(I)->ParentShowHintChanged();
}

void TControl::SetParentShowHint(bool Value) {
  ParentShowHint_ = Value;
  if (Value) ParentShowHintChanged();
}

void TControl::ParentShowHintChanged() {
  if (!ParentShowHint_ || Parent_ == nullptr) return;
  SetShowHint(Parent_->ShowHint());
  ParentShowHint_ = true;
}

void TControl::SetText(const std::string& Value) {
  if (Value == Text_) return;
  Text_ = Value;
  Changed(ccText);
}

void TControl::SetCursor(TCursor Value) {
  if (Value == Cursor_) return;
  Cursor_ = Value;
  Changed(ccCursor);
}

void TControl::SetPopupMenu(TComponent* Value) {
  if (Value == PopupMenu_) return;
  if (PopupMenu_ != nullptr) PopupMenu_->RemoveFreeNotification(this);
  PopupMenu_ = Value;
  // The free notification makes Notification clear PopupMenu_ when the menu is destroyed before
  // this control.
  if (Value != nullptr) Value->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == PopupMenu_) PopupMenu_ = nullptr;
}

void TControl::Loaded() {
  TComponent::Loaded();
  // Inherited font, colour and hint state are applied after loading, once both the parent and the
  // stored Parent* flags are known.
  ParentFontChanged();
  ParentColorChanged();
  ParentShowHintChanged();
}

LRESULT TControl::Perform(unsigned Msg, WPARAM WParam, LPARAM LParam) {
  TMessage Message{Msg, WParam, LParam, 0};
  // When DragTakesInput takes the message, WndProc never sees it and the Result stays 0.
  if (!DragTakesInput(this, Message)) WndProc(Message);
  return Message.Result;
}

void TControl::WndProc(TMessage& Message) { Dispatch(Message); }

void TControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEMOVE:
      WMMouse(Message);
      return;
    case WM_PAINT:
      Repaint();
      return;
    case CM_DIALOGCHAR:
      Message.Result = DialogChar(static_cast<char32_t>(Message.WParam)) ? 1 : 0;
      return;
    case CM_DIALOGKEY:
      Message.Result =
          DialogKey(static_cast<Word>(Message.WParam), TShiftState::FromBits(static_cast<uint64_t>(Message.LParam)))
              ? 1
              : 0;
      return;
    default:
      DefaultHandler(Message);
  }
}

void TControl::DefaultHandler(TMessage& /*Message*/) {}

void TControl::WMMouse(TMessage& Message) {
  int X = XOfWParam(Message.WParam), Y = YOfWParam(Message.WParam);
  TShiftState Shift = TShiftState::FromBits(static_cast<uint64_t>(Message.LParam));
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
      // An automatic drag takes the press; it is no click.
      if (DragMode_ == dmAutomatic && !ComponentState().Contains(csDesigning)) {
        BeginDrag(true);
        break;
      }
      MouseCaptured_ = true;
      MouseDown(mbLeft, Shift + TShiftState{ssLeft}, X, Y);
      break;
    case WM_LBUTTONDBLCLK:
      // A double-click message does not set MouseCaptured_, so the release that follows runs no
      // second Click.
      DblClick();
      MouseDown(mbLeft, Shift + TShiftState{ssLeft, ssDouble}, X, Y);
      break;
    case WM_LBUTTONUP: {
      // A press released over the control is a click; a bare release (from a
      // posted message) only ends the capture.
      bool WasPressed = MouseCaptured_;
      MouseCaptured_ = false;
      MouseUp(mbLeft, Shift, X, Y);
      if (WasPressed && ClientRect().Contains({X, Y})) Click();
      break;
    }
    case WM_RBUTTONDOWN:
      MouseDown(mbRight, Shift + TShiftState{ssRight}, X, Y);
      break;
    case WM_RBUTTONUP:
      MouseUp(mbRight, Shift, X, Y);
      // The context menu is offered after MouseUp, on every right release, wherever the pointer
      // is.
      ContextPopup({X, Y});
      break;
    default:
      MouseMove(Shift, X, Y);
  }
}

// A right click, or the context-menu key with Pos (-1, -1): OnContextPopup
// first; unless it handled the request, the control's menu pops up where the
// mouse is, or at the control's top-left corner for the keyboard.
void TControl::ContextPopup(TPoint Pos) {
  if (ComponentState().Contains(csDesigning)) return;
  bool Handled = false;
  OnContextPopup(this, Pos, Handled);
  if (Handled) return;
  auto* Menu = dynamic_cast<TPopupMenu*>(PopupMenu_);
  if (Menu == nullptr || !Menu->AutoPopup()) return;
  Menu->SetPopupComponent(this);
  const bool FromKeyboard = Pos == TPoint{-1, -1};
  TPoint P = ClientToScreen(FromKeyboard ? TPoint{0, 0} : Pos);
  Menu->Popup(P.X, P.Y);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) { OnMouseMove(this, Shift, X, Y); }

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  OnMouseUp(this, Button, Shift, X, Y);
}

bool TControl::DialogChar(char32_t /*Key*/) { return false; }

bool TControl::DialogKey(Word /*Key*/, TShiftState /*Shift*/) { return false; }

void TControl::Click() { OnClick(this); }

void TControl::DblClick() { OnDblClick(this); }

void TControl::Invalidate() { Changed(ccInvalidate); }

void TControl::Repaint() { WidgetSet().Repaint(this); }

TCustomForm* TControl::ParentForm() const {
  const TControl* C = this;
  while (C->Parent_ != nullptr) C = C->Parent_;
  return ClassCast<TCustomForm>(const_cast<TControl*>(C));
}

// --- painted controls -----------------------------------------------------------

namespace {

// The control's picture, sized to the control.
TCanvas* SurfaceCanvas(std::unique_ptr<TBitmap>& Surface, const TControl& Control) {
  if (!Surface) Surface = std::make_unique<TBitmap>();
  // The size is set on every call, so the bitmap follows the control's current size; it is created
  // only on first use.
  Surface->SetSize(Control.Width(), Control.Height());
  return Surface->Canvas();
}

// Each paint starts with the control's font and colour.
TCanvas* PaintCanvas(std::unique_ptr<TBitmap>& Surface, const TControl& Control) {
  TCanvas* Canvas = SurfaceCanvas(Surface, Control);
  Canvas->SetFont(Control.Font());
  Canvas->Brush()->SetColor(Control.Color());
  return Canvas;
}

}  // namespace

TANDREL_PUBLISH(TCustomControl) {}

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {}

TCustomControl::~TCustomControl() = default;

TCanvas* TCustomControl::Canvas() { return SurfaceCanvas(Surface_, *this); }

void TCustomControl::Repaint() {
  PaintCanvas(Surface_, *this);
  Paint();
  // The base Repaint runs after Paint, so the widget set receives the finished picture.
  TWinControl::Repaint();
}

TANDREL_PUBLISH(TGraphicControl) {}

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}

TGraphicControl::~TGraphicControl() = default;

TCanvas* TGraphicControl::Canvas() { return SurfaceCanvas(Surface_, *this); }

void TGraphicControl::Repaint() {
  PaintCanvas(Surface_, *this);
  // Same order as TCustomControl: reset the canvas, paint, then hand the picture over.
  Paint();
  TControl::Repaint();
}
