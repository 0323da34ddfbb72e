#include "platform/ui/DragDrop.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/rtti/Publish.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Keys.h"

TANDREL_ENUM_NAMES(TDragMode, "dmManual", "dmAutomatic")
TANDREL_ENUM_NAMES(TDragKind, "dkDrag", "dkDock")
TANDREL_ENUM_NAMES(TDragState, "dsDragEnter", "dsDragLeave", "dsDragMove")

TANDREL_PUBLISH(TDragObject) {}
TANDREL_PUBLISH(TDragControlObject) {}
TANDREL_PUBLISH(TDragDockObject) {}

// One drag at a time, as there is one pointer. It begins pending (waiting for
// the pointer to pass the threshold) or started; once started it follows the
// pointer over targets (controls, or dock sites when docking) until it is
// dropped or cancelled. Handlers may end it or free controls at any point,
// so every step checks Ended_ after raising an event.
class TDragOperation {
 public:
  TDragOperation(TControl* Source, int Threshold, TPoint Start)
      : Source_(Source), Docking_(Source->DragKind() == dkDock), Threshold_(Threshold), StartPos_(Start) {}

  void Start();
  void Move(TPoint Pos);
  void Finish(bool Drop);
  void End();
  bool PastThreshold(TPoint Pos) const {
    return std::abs(Pos.X - StartPos_.X) >= Threshold_ || std::abs(Pos.Y - StartPos_.Y) >= Threshold_;
  }
  void Forget(TControl* Control);

  TControl* Source_;
  bool Docking_;
  bool Started_ = false;
  bool Ended_ = false;

 private:
  TControl* FindTarget(TPoint Pos);
  TWinControl* FindDockSite(TPoint Pos);
  void Over(TDragState State);
  bool Drop(TPoint At);
  TObject* SourceArgument() const;
  TDragDockObject* DockObject() const { return static_cast<TDragDockObject*>(Object_); }
  void ShowCursor();

  int Threshold_;
  TPoint StartPos_;
  // Where the pointer holds the source, in its client coordinates.
  TPoint Grab_;
  std::unique_ptr<TDragControlObject> OwnObject_;
  TDragObject* Object_ = nullptr;
  TControl* Target_ = nullptr;
  bool Accepted_ = false;
  TCursor SavedCursor_ = crDefault;
};

namespace {

// The operation running now; callers hold a copy while they raise events, so
// it outlives a handler that ends it.
std::shared_ptr<TDragOperation> Drag;
// The pointer as the last mouse message placed it, in screen coordinates.
TPoint CursorPos;

bool IsMouseMessage(unsigned Msg) {
  switch (Msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      return true;
    default:
      return false;
  }
}

// The showing forms, the active one first, then the most recently created.
std::vector<TCustomForm*> ShowingForms() {
  std::vector<TCustomForm*> Forms;
  TCustomForm* Active = Screen().ActiveForm();
  if (Active != nullptr && Active->Showing()) Forms.push_back(Active);
  for (int I = Screen().FormCount() - 1; I >= 0; --I) {
    TCustomForm* Form = Screen().Forms(I);
    if (Form != Active && Form->Showing()) Forms.push_back(Form);
  }
  return Forms;
}

// The innermost visible, enabled control at P (Parent's client coordinates);
// of overlapping siblings the later one is in front.
TControl* ControlAt(TWinControl* Parent, TPoint P) {
  for (int I = Parent->ControlCount() - 1; I >= 0; --I) {
    TControl* C = Parent->Controls(I);
    if (!C->Visible() || !C->Enabled() || !C->BoundsRect().Contains(P)) continue;
    if (auto* Windowed = dynamic_cast<TWinControl*>(C)) return ControlAt(Windowed, {P.X - C->Left(), P.Y - C->Top()});
    return C;
  }
  return Parent;
}

struct TSiteCandidate {
  TWinControl* Site;
  int Depth;
};

// Every visible, enabled dock site inside Parent, outer ones first.
void CollectDockSites(TWinControl* Parent, int Depth, std::vector<TSiteCandidate>& Out) {
  if (Parent->DockSite()) Out.push_back({Parent, Depth});
  for (int I = 0; I < Parent->ControlCount(); ++I)
    if (auto* Child = dynamic_cast<TWinControl*>(Parent->Controls(I)); Child != nullptr && Child->Visible() &&
                                                                        Child->Enabled())
      CollectDockSites(Child, Depth + 1, Out);
}

}  // namespace

// --- the operation ---------------------------------------------------------------------------

void TDragOperation::Start() {
  Started_ = true;
  // The press now belongs to the drag; its release is no click.
  Source_->MouseCaptured_ = false;
  Grab_ = Source_->ScreenToClient(StartPos_);
  SavedCursor_ = Screen().Cursor();
  if (Docking_) {
    TDragDockObject* Given = nullptr;
    Source_->OnStartDock(Source_, Given);
    if (Ended_) return;
    if (Given == nullptr) OwnObject_ = std::make_unique<TDragDockObject>(Source_);
    Object_ = Given != nullptr ? Given : OwnObject_.get();
  } else {
    TDragObject* Given = nullptr;
    Source_->OnStartDrag(Source_, Given);
    if (Ended_) return;
    if (Given == nullptr) OwnObject_ = std::make_unique<TDragControlObject>(Source_);
    Object_ = Given != nullptr ? Given : OwnObject_.get();
  }
  Object_->DragPos_ = StartPos_;
}

// A drag object for a control stands for the control in the events.
TObject* TDragOperation::SourceArgument() const {
  if (auto* ForControl = dynamic_cast<TDragControlObject*>(Object_)) return ForControl->Control();
  return Object_;
}

TControl* TDragOperation::FindTarget(TPoint Pos) {
  for (TCustomForm* Form : ShowingForms())
    if (Form->Enabled() && Form->BoundsRect().Contains(Pos)) return ControlAt(Form, Form->ScreenToClient(Pos));
  return nullptr;
}

// The innermost dock site whose area holds the pointer and that agrees, in
// the frontmost form that has one. The source and what it holds are no
// place to dock it.
TWinControl* TDragOperation::FindDockSite(TPoint Pos) {
  auto* Windowed = dynamic_cast<TWinControl*>(Source_);
  TWinControl* Found = nullptr;
  for (TCustomForm* Form : ShowingForms()) {
    std::vector<TSiteCandidate> Sites;
    if (Form->Enabled()) CollectDockSites(Form, 0, Sites);
    TWinControl* Best = nullptr;
    int BestDepth = -1;
    for (const TSiteCandidate& C : Sites) {
      if (C.Site == Source_ || (Windowed != nullptr && Windowed->ContainsControl(C.Site))) continue;
      TPoint P = C.Site->ScreenToClient(Pos);
      TRect Influence = Rect(0, 0, C.Site->Width(), C.Site->Height());
      bool CanDock = true;
      C.Site->OnGetSiteInfo(C.Site, Source_, Influence, P, CanDock);
      if (Ended_) return nullptr;
      if (CanDock && Influence.Contains(P) && C.Depth >= BestDepth) {
        Best = C.Site;
        BestDepth = C.Depth;
      }
    }
    if (Found == nullptr) Found = Best;
  }
  return Found;
}

void TDragOperation::Over(TDragState State) {
  TControl* Target = Target_;
  TPoint P = Target->ScreenToClient(Object_->DragPos_);
  Object_->DragTarget_ = Target;
  Object_->DragTargetPos_ = P;
  bool Accept = false;
  if (Docking_) {
    auto* Site = static_cast<TWinControl*>(Target);
    Accept = true;
    Site->OnDockOver(Site, DockObject(), P.X, P.Y, State, Accept);
  } else {
    Accept = Target->OnDragOver.Assigned();
    Target->OnDragOver(Target, SourceArgument(), P.X, P.Y, State, Accept);
  }
  if (Ended_) return;
  Accepted_ = Accept && State != dsDragLeave && Target_ == Target;
}

void TDragOperation::Move(TPoint Pos) {
  Object_->DragPos_ = Pos;
  if (Docking_) {
    TPoint Origin{Pos.X - Grab_.X, Pos.Y - Grab_.Y};
    DockObject()->DockRect_ = Bounds(Origin.X, Origin.Y, Source_->Width(), Source_->Height());
  }
  TControl* Target = Docking_ ? FindDockSite(Pos) : FindTarget(Pos);
  if (Ended_) return;
  if (Target != Target_) {
    if (Target_ != nullptr) {
      Over(dsDragLeave);
      if (Ended_) return;
    }
    Target_ = Target;
    Accepted_ = false;
    Object_->DragTarget_ = nullptr;
    if (Target_ != nullptr) Over(dsDragEnter);
  } else if (Target_ != nullptr) {
    Over(dsDragMove);
  }
  if (!Ended_) ShowCursor();
}

void TDragOperation::ShowCursor() {
  Screen().SetCursor(Target_ != nullptr && Accepted_ ? Source_->DragCursor() : crNoDrop);
}

// Docking moves the source into the site first, so the site's OnDockDrop
// sees it in place; the site it leaves may refuse.
bool TDragOperation::Drop(TPoint At) {
  if (Docking_) {
    auto* Site = static_cast<TWinControl*>(Target_);
    if (!Source_->ManualDock(Site, {At.X - Grab_.X, At.Y - Grab_.Y}) || Ended_ || Target_ != Site) return false;
    Object_->Dropped_ = true;
    Site->OnDockDrop(Site, DockObject(), At.X, At.Y);
  } else {
    Object_->Dropped_ = true;
    Target_->OnDragDrop(Target_, SourceArgument(), At.X, At.Y);
  }
  return true;
}

void TDragOperation::Finish(bool Dropping) {
  if (!Started_) return End();
  TPoint At = Target_ != nullptr ? Target_->ScreenToClient(Object_->DragPos_) : TPoint{};
  bool Accepted = Dropping && Target_ != nullptr && Accepted_ && Drop(At);
  if (Ended_) return;
  if (!Accepted && Target_ != nullptr) {
    Over(dsDragLeave);
    if (Ended_) return;
  }
  TControl* Source = Source_;
  TControl* Target = Accepted ? Target_ : nullptr;
  if (Target == nullptr) At = {};
  End();
  if (Docking_)
    Source->OnEndDock(Source, Target, At.X, At.Y);
  else
    Source->OnEndDrag(Source, Target, At.X, At.Y);
}

void TDragOperation::End() {
  if (Ended_) return;
  Ended_ = true;
  if (Started_) Screen().SetCursor(SavedCursor_);
  if (Drag.get() == this) Drag.reset();
}

void TDragOperation::Forget(TControl* Control) {
  if (Control == Source_) {
    End();
  } else if (Control == Target_) {
    Target_ = nullptr;
    Accepted_ = false;
    if (Object_ != nullptr) Object_->DragTarget_ = nullptr;
  }
}

// --- input -----------------------------------------------------------------------------------------

bool DragTakesInput(TControl* Control, TMessage& Message) {
  bool Mouse = IsMouseMessage(Message.Msg);
  if (Mouse) CursorPos = Control->ClientToScreen({XOfWParam(Message.WParam), YOfWParam(Message.WParam)});
  if (!Drag) return false;
  std::shared_ptr<TDragOperation> Op = Drag;
  if (Message.Msg == WM_KEYDOWN && Message.WParam == VK_ESCAPE) {
    Op->Finish(false);
    Message.Result = 1;
    return true;
  }
  if (!Mouse) return false;
  // Until the pointer passes the threshold, input goes on as usual; a release
  // there is a click and no drag.
  if (!Op->Started_) {
    if (Message.Msg == WM_LBUTTONUP) Op->End();
    if (Message.Msg != WM_MOUSEMOVE || !Op->PastThreshold(CursorPos)) return false;
    Op->Start();
    if (!Op->Ended_) Op->Move(CursorPos);
    return true;
  }
  if (Message.Msg == WM_MOUSEMOVE || Message.Msg == WM_LBUTTONUP) {
    Op->Move(CursorPos);
    if (Message.Msg == WM_LBUTTONUP && !Op->Ended_) Op->Finish(true);
  }
  return true;
}

void DragControlDestroyed(TControl* Control) {
  if (Drag) Drag->Forget(Control);
}

// --- the controls' side ----------------------------------------------------------------------------

void TControl::BeginDrag(bool Immediate, int Threshold) {
  if (Drag) return;
  auto Op = std::make_shared<TDragOperation>(this, Threshold < 0 ? DefaultDragThreshold : Threshold, CursorPos);
  Drag = Op;
  if (!Immediate) return;
  Op->Start();
  if (!Op->Ended_) Op->Move(CursorPos);
}

void TControl::EndDrag(bool Drop) {
  if (Drag && Drag->Source_ == this) std::shared_ptr<TDragOperation>(Drag)->Finish(Drop);
}

bool TControl::Dragging() const { return Drag && Drag->Source_ == this; }

TWinControl* TControl::HostDockSite() const {
  return Parent() != nullptr && Parent()->DockSite() ? Parent() : nullptr;
}

bool TControl::ManualDock(TWinControl* NewDockSite, TPoint Position) {
  if (NewDockSite == nullptr) throw EInvalidControlOperation("A control docks only into a windowed control");
  if (TWinControl* Host = HostDockSite(); Host != nullptr && Host != NewDockSite) {
    bool Allow = true;
    Host->OnUnDock(Host, this, NewDockSite, Allow);
    if (!Allow) return false;
  }
  SetParent(NewDockSite);
  SetBounds(Position.X, Position.Y, Width(), Height());
  return true;
}
