/*
 * Resizes a neighbouring aligned control by dragging the splitter. MouseDown finds the touching
 * sibling with FindControl and records the mouse position along the axis, the start size and the
 * largest allowed size. MouseMove applies sizes live only for rsUpdate, and MouseUp applies the
 * final size for any style but rsNone, firing OnMoved only if the size really changed. SizeFor
 * turns a mouse position into a size with caps and snapping. ApplySize lets OnCanResize change or
 * refuse that size, clamps it, resizes the neighbour and realigns the parent. Control_ is watched
 * through free notification, so freeing the neighbour mid-drag clears it.
 */
#include "platform/ui/Splitter.h"

#include <algorithm>

#include "platform/graphics/Canvas.h"
#include "platform/ui/Panels.h"
#include "platform/ui/PublishControls.h"

TANDREL_ENUM_NAMES(TResizeStyle, "rsNone", "rsLine", "rsUpdate", "rsPattern")

TANDREL_PUBLISH(TSplitter) {
  PublishVisualProperties(Info);
  Info.Property("AutoSnap", &TSplitter::AutoSnap, &TSplitter::SetAutoSnap);
  Info.Property("Beveled", &TSplitter::Beveled, &TSplitter::SetBeveled);
  Info.Property("MinSize", &TSplitter::MinSize, &TSplitter::SetMinSize, "NaturalNumber");
  Info.Property("ResizeStyle", &TSplitter::ResizeStyle, &TSplitter::SetResizeStyle);
  Info.Property("OnCanResize", &TSplitter::OnCanResize);
  Info.Property("OnMoved", &TSplitter::OnMoved);
}

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
  // By default it is a three-pixel bar on the left with the horizontal-split cursor.
  SetBounds(0, 0, 3, 100);
  SetAlign(alLeft);
  SetCursor(crHSplit);
  SetColor(clBtnFace);
  SetParentColor(true);
}

// A splitter read as top or bottom aligned drags up and down.
void TSplitter::Loaded() {
  TGraphicControl::Loaded();
  // Only the default cursor is swapped, so a cursor set by the user is kept.
  if (Horizontal() && Cursor() == crHSplit) SetCursor(crVSplit);
}

void TSplitter::SetBeveled(bool Value) {
  if (Value == Beveled_) return;
  Beveled_ = Value;
  Invalidate();
}

// The neighbour's edge that faces the splitter touches it.
TControl* TSplitter::FindControl() const {
  // Without a parent, or when aligned alNone or alClient, no neighbour can be resized.
  if (Parent() == nullptr || Align() == alNone || Align() == alClient) return nullptr;
  for (int I = 0; I < Parent()->ControlCount(); ++I) {
    TControl* C = Parent()->Controls(I);
    if (C == this || !C->Visible() || C->Align() != Align()) continue;
    bool Touches = false;
    switch (Align()) {
      // For example, a splitter at Left 120 touches a left-aligned control with Left 0 and Width
      // 120.
      case alLeft: Touches = C->Left() + C->Width() == Left(); break;
      case alRight: Touches = C->Left() == Left() + Width(); break;
      case alTop: Touches = C->Top() + C->Height() == Top(); break;
      case alBottom: Touches = C->Top() == Top() + Height(); break;
      default: break;
    }
    // The first touching control in the parent's order wins.
    if (Touches) return C;
  }
  return nullptr;
}

// Whatever the parent's aligned controls on this axis leave over, less
// MinSize for the room beyond the splitter.
int TSplitter::MaxSize() const {
  // Parent is not checked here; MaxSize runs only from MouseDown after FindControl found a
  // neighbour, which needs a parent.
  TRect Client = Parent()->ClientRect();
  int Room = Horizontal() ? Client.Height() : Client.Width();
  for (int I = 0; I < Parent()->ControlCount(); ++I) {
    TControl* C = Parent()->Controls(I);
    if (!C->Visible() || C == Control_) continue;
    bool SameAxis = Horizontal() ? C->Align() == alTop || C->Align() == alBottom
                                 : C->Align() == alLeft || C->Align() == alRight;
    // The splitter itself is counted too. With a client width of 400, this splitter at 3, another
    // left panel at 100 and MinSize 30, the result is 400 - 3 - 100 - 30 = 267.
    if (SameAxis) Room -= SizeOf(C);
  }
  return std::max(Room - MinSize_, 0);
}

int TSplitter::SizeFor(int Pos) const {
  int Delta = Pos - DownPos_;
  // For right and bottom neighbours, moving the mouse toward the neighbour's far side shrinks it,
  // so the sign flips.
  if (Align() == alRight || Align() == alBottom) Delta = -Delta;
  int Size = std::min(StartSize_ + Delta, MaxSize_);
  // Example: StartSize 100, DownPos 103 and Pos 150 give 147. With MinSize 30, a size of 10 (under
  // 15) snaps to 0 when AutoSnap is on, and 20 becomes 30. The MaxSize_ cap is applied first, so
  // the MinSize floor wins if they conflict.
  if (Size < MinSize_) Size = AutoSnap_ && Size < MinSize_ / 2 ? 0 : MinSize_;
  return Size;
}

void TSplitter::ApplySize(int NewSize) {
  if (Control_ == nullptr || NewSize == SizeOf(Control_)) return;
  bool Accept = true;
  OnCanResize(this, NewSize, Accept);
  // The handler may refuse, change NewSize or free the neighbour, so Control_ is checked again.
  if (!Accept || Control_ == nullptr) return;
  // Clamping after the handler keeps its changed value within 0..MaxSize_.
  NewSize = std::clamp(NewSize, 0, MaxSize_);
  // Keep the far edge where it is for right and bottom neighbours; the
  // parent's layout then puts the splitter next to it again.
  switch (Align()) {
    case alLeft: Control_->SetWidth(NewSize); break;
    case alTop: Control_->SetHeight(NewSize); break;
    case alRight: Control_->SetBounds(Control_->Left() + Control_->Width() - NewSize, Control_->Top(), NewSize, Control_->Height()); break;
    case alBottom: Control_->SetBounds(Control_->Left(), Control_->Top() + Control_->Height() - NewSize, Control_->Width(), NewSize); break;
    default: break;
  }
  // Realigning puts the splitter back next to the resized neighbour.
  if (Parent() != nullptr) Parent()->Realign();
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // Without a touching neighbour no drag starts.
  SetDragged(FindControl());
  if (Control_ == nullptr) return;
  DownPos_ = ParentPos(X, Y);
  StartSize_ = SizeOf(Control_);
  // MaxSize_ is never below the start size, so a click alone does not shrink a neighbour that is
  // already larger.
  MaxSize_ = std::max(MaxSize(), StartSize_);
}

void TSplitter::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (Control_ != nullptr && ResizeStyle_ == rsUpdate) ApplySize(SizeFor(ParentPos(X, Y)));
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && Control_ != nullptr) {
    // The size is compared before and after the final apply, so OnMoved fires only on a real
    // change.
    int Before = SizeOf(Control_);
    if (ResizeStyle_ != rsNone) ApplySize(SizeFor(ParentPos(X, Y)));
    bool Moved = Control_ != nullptr && SizeOf(Control_) != Before;
    // The drag ends before OnMoved runs.
    SetDragged(nullptr);
    if (Moved) OnMoved(this);
  }
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

// Only the current neighbour stays registered for free notification.
void TSplitter::SetDragged(TControl* Value) {
  if (Value == Control_) return;
  if (Control_ != nullptr) Control_->RemoveFreeNotification(this);
  Control_ = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TSplitter::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == Control_) Control_ = nullptr;
}

void TSplitter::Paint() {
  TCanvas* C = Canvas();
  TRect R = ClientRect();
  C->Brush()->SetStyle(bsSolid);
  C->FillRect(R);
  if (Beveled_) Frame3D(C, R, clBtnHighlight, clBtnShadow, 1);
}
