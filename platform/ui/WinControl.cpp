/*
 * Implements the windowed control: a container that keeps all its children in Controls_ and its
 * windowed children in TabList_, creates its peer through the widgetset on first use of Handle,
 * and passes font and 3-D look changes down to its children. Focus always goes through the parent
 * form. Tab navigation flattens the nested tab lists depth first and walks them in a circle. Keys
 * arrive as messages in Dispatch: with KeyPreview the form sees them first, and whatever the
 * control leaves becomes a dialog key or dialog character that the form sends back down through
 * Broadcast. Alignment lays the aligned children out in a fixed order of kinds, and only once
 * loading has finished.
 */
#include "platform/ui/Controls.h"

#include <algorithm>
#include <iterator>

#include "platform/core/ClassCast.h"
#include "platform/rtti/Publish.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Keys.h"
#include "platform/ui/WidgetSet.h"

TANDREL_PUBLISH(TWinControl) {}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
  Destroying();
  // Leave the parent while still windowed, so the form forgets a focus held here.
  if (Parent() != nullptr) Parent()->RemoveControl(this);
  // Children owned elsewhere only leave; the owner frees them.
  while (!Controls_.empty()) Controls_.back()->SetParent(nullptr);
  // DestroyHandle does nothing when no peer was ever created (Handle_ is 0).
  DestroyHandle();
}

TControl* TWinControl::Controls(int Index) const {
  // Bounds-checked: with three children, Controls(3) throws an EListError that names index 3.
  if (Index < 0 || Index >= ControlCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return Controls_[static_cast<size_t>(Index)];
}

bool TWinControl::ContainsControl(const TControl* Control) const {
  // Walks up the parent chain from Control. It is true when Control is this control itself, and
  // false for nullptr.
  for (; Control != nullptr; Control = Control->Parent())
    if (Control == this) return true;
  return false;
}

// A new child goes to the end of Controls_ and, if it is windowed, to the end of TabList_, so it
// gets the last tab order.
void TWinControl::InsertControl(TControl* Control) {
  // Room for a few at once instead of growing by one, two, four.
  if (Controls_.empty()) Controls_.reserve(4);
  Controls_.push_back(Control);
  // Parent_ is set before the calls below because they read the new parent; ParentCtl3DChanged,
  // for one, does nothing without a parent.
  Control->Parent_ = this;
  auto* Windowed = ClassCast<TWinControl>(Control);
  if (Windowed != nullptr) TabList_.push_back(Windowed);
  Control->ParentFontChanged();
  Control->ParentColorChanged();
  Control->ParentShowHintChanged();
  if (Windowed != nullptr) Windowed->ParentCtl3DChanged();
  Control->RequestParentAlign();
}

void TWinControl::RemoveControl(TControl* Control) {
  // The form is told first, while the child is still in both lists and still has this control as
  // its parent.
  if (TCustomForm* Form = ParentForm(); Form != nullptr) Form->ControlRemoved(Control);
  // Controls leave mostly from the end: a form frees the last made first.
  auto EraseLast = [](auto& List, const TControl* Item) {
    const auto It = std::find(List.rbegin(), List.rend(), Item);
    // std::next(It).base() turns the reverse iterator into the forward iterator of the same
    // element. Only the last occurrence is erased, and nothing happens when the item is absent.
    if (It != List.rend()) List.erase(std::next(It).base());
  };
  EraseLast(Controls_, Control);
  // TabList_ holds only windowed children, so a graphic control is simply not found there.
  EraseLast(TabList_, Control);
  Control->Parent_ = nullptr;
  // Only an aligned child leaves a gap that the others must close.
  if (Control->Align() != alNone) Realign();
}

// The peer is created lazily. CreateParams runs first and may create the parent's handle in turn,
// so peers come into being from the top down. Handle_ is set before CreatePeer, so a widgetset
// that calls Handle() during creation gets the new handle without recursing.
HWND TWinControl::Handle() {
  if (Handle_ == 0) {
    TCreateParams Params;
    CreateParams(Params);
    Handle_ = AllocateWindowHandle(this);
    WidgetSet().CreatePeer(this, Params);
  }
  return Handle_;
}

void TWinControl::CreateParams(TCreateParams& Params) {
  Params.Caption = Text();
  Params.X = Left();
  Params.Y = Top();
  Params.Width = Width();
  Params.Height = Height();
  // Parent()->Handle() creates the parent's peer if it has none yet. Without a parent, the window
  // given to SetParentWindow is used.
  Params.WndParent = Parent() != nullptr ? Parent()->Handle() : ParentWindow_;
}

void TWinControl::DestroyHandle() {
  if (Handle_ == 0) return;
  // The peer goes before the handle is released, so Handle() still answers inside DestroyPeer.
  WidgetSet().DestroyPeer(this);
  ReleaseWindowHandle(Handle_);
  Handle_ = 0;
}

void TWinControl::SetParentWindow(HWND Value) {
  if (Value == ParentWindow_) return;
  ParentWindow_ = Value;
  Changed(ccParent);
}

// --- 3-D look ------------------------------------------------------------------------

void TWinControl::SetCtl3D(bool Value) {
  // Setting Ctl3D directly stops inheriting it, even when the value does not change.
  // ParentCtl3DChanged sets the flag back after calling this.
  ParentCtl3D_ = false;
  if (Value == Ctl3D_) return;
  Ctl3D_ = Value;
  Ctl3DChanged();
  // Only windowed children carry the 3-D look; each one takes the new value only if it still
  // inherits.
  for (TWinControl* C : TabList_) C->ParentCtl3DChanged();
}

void TWinControl::SetParentCtl3D(bool Value) {
  ParentCtl3D_ = Value;
  // Turning inheritance on copies the parent's value at once; turning it off keeps the current
  // value.
  if (Value) ParentCtl3DChanged();
}

void TWinControl::ParentCtl3DChanged() {
  if (!ParentCtl3D_ || Parent() == nullptr) return;
  // SetCtl3D clears ParentCtl3D_, so it is set again on the next line.
  SetCtl3D(Parent()->Ctl3D());
  ParentCtl3D_ = true;
}

// --- tab order ------------------------------------------------------------------------

int TWinControl::TabOrder() const {
  // -1 without a parent; otherwise the position in the parent's tab list.
  if (Parent() == nullptr) return -1;
  const auto& List = Parent()->TabList_;
  return static_cast<int>(std::find(List.begin(), List.end(), this) - List.begin());
}

void TWinControl::SetTabOrder(int Value) {
  // Read from a resource, the numbers are applied once all siblings exist.
  if (ComponentState().Contains(csLoading)) {
    // Applied by FixupTabList from Loaded; a StoredTabOrder_ of -1 means that none is pending.
    StoredTabOrder_ = Value;
    return;
  }
  UpdateTabOrder(Value);
}

void TWinControl::UpdateTabOrder(int Value) {
  if (Parent() == nullptr) return;
  auto& List = Parent()->TabList_;
  int Current = TabOrder();
  // Out-of-range values are clamped: with three siblings, 7 becomes 2 and -5 becomes 0. The insert
  // stays in range after the erase because Value is at most the shortened size.
  Value = std::clamp(Value, 0, static_cast<int>(List.size()) - 1);
  if (Value == Current) return;
  List.erase(List.begin() + Current);
  List.insert(List.begin() + Value, this);
  Changed(ccTabOrder);
}

// Applies the tab orders stored during loading. Controls with a stored number are sorted by it
// (stably, so equal numbers keep their current order) and moved one by one from the lowest number
// up. Example: list A,B,C storing 2,0,1 sorts to B,C,A. B moves to 0 (B,A,C), C moves to 1
// (B,C,A), and A is already at 2.
void TWinControl::FixupTabList() {
  std::vector<TWinControl*> Stored;
  for (TWinControl* C : TabList_)
    if (C->StoredTabOrder_ >= 0) Stored.push_back(C);
  if (Stored.empty()) return;
  auto Before = [](const TWinControl* A, const TWinControl* B) { return A->StoredTabOrder_ < B->StoredTabOrder_; };
  // A container has few controls: sorted in place, in the same stable order,
  // without the merge buffer.
  if (Stored.size() <= 32) {
    // An insertion sort that swaps only on a strict less-than, so it is as stable as
    // std::stable_sort.
    for (size_t I = 1; I < Stored.size(); ++I)
      for (size_t J = I; J > 0 && Before(Stored[J], Stored[J - 1]); --J) std::swap(Stored[J], Stored[J - 1]);
  } else {
    std::stable_sort(Stored.begin(), Stored.end(), Before);
  }
  for (TWinControl* C : Stored) {
    C->UpdateTabOrder(C->StoredTabOrder_);
    C->StoredTabOrder_ = -1;
  }
}

// The Ctl3D inheritance and tab orders deferred while loading are applied here, and then the
// layout runs. Realign returns early as long as csLoading is still in ComponentState.
void TWinControl::Loaded() {
  TControl::Loaded();
  ParentCtl3DChanged();
  FixupTabList();
  Realign();
}

// Depth first, each control followed by its windowed descendants, appended to List without
// clearing it. Children A (holding A1) and B give A, A1, B.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) const {
  for (TWinControl* C : TabList_) {
    List.push_back(C);
    C->GetTabOrderList(List);
  }
}

// Steps through the flattened tab order in a circle from CurControl. It skips CurControl itself,
// controls that cannot take focus and, on request, those without TabStop or those that are not
// direct children. When CurControl is not in the list, Start is chosen so that the first step
// lands on the first entry (forward) or the last (backward). With four entries, going forward from
// index 3 visits 0, 1, 2, 3, and it gives nullptr when none qualifies.
TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) const {
  std::vector<TWinControl*> List;
  GetTabOrderList(List);
  if (List.empty()) return nullptr;
  int Count = static_cast<int>(List.size());
  auto Found = std::find(List.begin(), List.end(), CurControl);
  int Start = Found != List.end() ? static_cast<int>(Found - List.begin()) : (GoForward ? Count - 1 : 0);
  int I = Start;
  do {
    I = GoForward ? (I + 1) % Count : (I + Count - 1) % Count;
    TWinControl* C = List[static_cast<size_t>(I)];
    if (C != CurControl && C->CanFocus() && (!CheckTabStop || C->TabStop()) &&
        (!CheckParent || C->Parent() == this))
      return C;
  } while (I != Start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  // When tabbing (CheckTabStop), the whole nested tab order is searched; otherwise only direct
  // children are candidates.
  if (TWinControl* Next = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop)) Next->SetFocus();
}

// --- focus ---------------------------------------------------------------------------------

bool TWinControl::CanFocus() const {
  // A control can take focus only inside a form, and only when it and every parent below the form
  // are visible and enabled and the form is enabled. The form's own visibility is not checked.
  TCustomForm* Form = ParentForm();
  if (Form == nullptr) return false;
  for (const TControl* C = this; C != Form; C = C->Parent())
    if (!C->Visible() || !C->Enabled()) return false;
  return Form->Enabled();
}

bool TWinControl::Focused() const {
  TCustomForm* Form = ParentForm();
  return Form != nullptr && Form->ActiveControl() == this;
}

void TWinControl::SetFocus() {
  TCustomForm* Form = ParentForm();
  // This raises only when the control lies in no form; any other refusal is up to FocusControl.
  if (Form == nullptr) throw EInvalidControlOperation("Cannot focus a disabled or invisible window");
  Form->FocusControl(this);
}

// --- alignment ---------------------------------------------------------------------------

void TWinControl::EnableAlign() {
  // Each call undoes one DisableAlign, and a call while the count is already 0 is ignored. The
  // layout runs when the count drops back to zero.
  if (AlignDisabled_ > 0 && --AlignDisabled_ == 0) Realign();
}

void TWinControl::Realign() {
  // Aligning_ stops a nested Realign of this control while AlignControls runs. The catch resets
  // the flag when AlignControls throws, so later layouts are not blocked for good.
  if (AlignDisabled_ > 0 || Aligning_ || ComponentState().Contains(csLoading)) return;
  Aligning_ = true;
  TRect Rect = ClientRect();
  try {
    AlignControls(Rect);
  } catch (...) {
    Aligning_ = false;
    throw;
  }
  Aligning_ = false;
}

// Top, bottom, left, right, then client; within one kind, in the order of
// their current places, as the classic layout does.
void TWinControl::AlignControls(TRect& Rect) {
  // Each kind takes its space from what the earlier ones left: Rect shrinks from the top for
  // alTop, and so on, and alClient gets the rest. Example: a 200×100 client area with a top
  // control 20 high and a left control 30 wide gives top (0,0,200,20), left (0,20,30,80) and a
  // client control (30,20,170,80).
  static constexpr TAlign Order[] = {alTop, alBottom, alLeft, alRight, alClient};
  // Most containers align nothing: one look instead of a pass a kind.
  if (std::none_of(Controls_.begin(), Controls_.end(),
                   [](const TControl* C) { return C->Align() != alNone && C->Visible(); }))
    return;
  for (TAlign Kind : Order) {
    std::vector<TControl*> List;
    for (TControl* C : Controls_)
      if (C->Align() == Kind && C->Visible()) List.push_back(C);
    // Bottom and right controls are sorted by their far edge, largest first, so the lowest or
    // rightmost one takes the outermost place.
    std::stable_sort(List.begin(), List.end(), [Kind](TControl* A, TControl* B) {
      switch (Kind) {
        case alTop: return A->Top() < B->Top();
        case alBottom: return A->Top() + A->Height() > B->Top() + B->Height();
        case alLeft: return A->Left() < B->Left();
        case alRight: return A->Left() + A->Width() > B->Left() + B->Width();
        default: return false;
      }
    });
    for (TControl* C : List) {
      // Widths and heights stop at zero when earlier controls used up more than the room there
      // was.
      int W = std::max(Rect.Width(), 0), H = std::max(Rect.Height(), 0);
      switch (Kind) {
        case alTop:
          C->SetBounds(Rect.Left, Rect.Top, W, C->Height());
          Rect.Top += C->Height();
          break;
        case alBottom:
          C->SetBounds(Rect.Left, Rect.Bottom - C->Height(), W, C->Height());
          Rect.Bottom -= C->Height();
          break;
        case alLeft:
          C->SetBounds(Rect.Left, Rect.Top, C->Width(), H);
          Rect.Left += C->Width();
          break;
        case alRight:
          C->SetBounds(Rect.Right - C->Width(), Rect.Top, C->Width(), H);
          Rect.Right -= C->Width();
          break;
        default:
          // Rect does not shrink here, so several client-aligned controls all get the same
          // remaining area.
          C->SetBounds(Rect.Left, Rect.Top, W, H);
      }
    }
  }
}

// A change of this control's own size lays its children out again.
void TWinControl::BoundsChanged() { Realign(); }

void TWinControl::FontChanged() {
  TControl::FontChanged();
  for (TControl* C : Controls_) C->ParentFontChanged();
}

void TWinControl::Broadcast(TMessage& Message) {
  // The loop runs over a copy, so children that leave or join while handling the message do not
  // upset it. It stops at the first child that sets Result.
  std::vector<TControl*> Children = Controls_;
  for (TControl* C : Children) {
    C->WndProc(Message);
    if (Message.Result != 0) return;
  }
}

void TWinControl::Repaint() {
  TControl::Repaint();
  for (TControl* C : Controls_)
    if (C->Visible()) C->Repaint();
}

// --- keys ------------------------------------------------------------------------------------

void TWinControl::Dispatch(TMessage& Message) {
  // Key, enter and exit messages are handled here; every other message goes to TControl.
  switch (Message.Msg) {
    case WM_KEYDOWN: WMKeyDown(Message); return;
    case WM_KEYUP: WMKeyUp(Message); return;
    case WM_CHAR: WMChar(Message); return;
    case CM_ENTER: DoEnter(); return;
    case CM_EXIT: DoExit(); return;
    default: TControl::Dispatch(Message);
  }
}

// With KeyPreview the form sees the key first, and setting Key to 0 there consumes it and skips
// the control's KeyDown. The check against this keeps a form from previewing its own keys. The
// result is true when either handler zeroed Key.
bool TWinControl::DoKeyDown(Word& Key, TShiftState Shift) {
  TCustomForm* Form = ParentForm();
  if (Form != nullptr && Form != this && Form->KeyPreview()) {
    Form->KeyDown(Key, Shift);
    if (Key == 0) return true;
  }
  KeyDown(Key, Shift);
  return Key == 0;
}

// A key the control does not handle itself becomes the form's dialog key
// (Tab, Esc, Enter, arrows); a handled one types no character.
void TWinControl::WMKeyDown(TMessage& Message) {
  Word Key = static_cast<Word>(Message.WParam);
  // The key code travels in WParam and the shift state in LParam, as bits.
  TShiftState Shift = TShiftState::FromBits(static_cast<uint64_t>(Message.LParam));
  if (DoKeyDown(Key, Shift)) {
    Message.Result = 1;
    return;
  }
  // The menu key or Shift+F10 opens the context menu, and the point passed is {-1, -1}.
  if (Key == VK_APPS || (Key == VK_F10 && Shift == TShiftState{ssShift})) {
    ContextPopup({-1, -1});
    Message.Result = 1;
    return;
  }
  TCustomForm* Form = ParentForm();
  // Keys that the control wants (WantsKey) stay with it and leave Result at 0. Other keys get the
  // form's CM_DIALOGKEY answer, which is nonzero when some control claimed them.
  if (Form != nullptr && !WantsKey(Key, Shift))
    Message.Result = Form->Perform(CM_DIALOGKEY, Key, static_cast<LPARAM>(Shift.Bits()));
}

void TWinControl::WMKeyUp(TMessage& Message) {
  Word Key = static_cast<Word>(Message.WParam);
  TShiftState Shift = TShiftState::FromBits(static_cast<uint64_t>(Message.LParam));
  TCustomForm* Form = ParentForm();
  // The same preview as for key down, but no Result is reported.
  if (Form != nullptr && Form != this && Form->KeyPreview()) {
    Form->KeyUp(Key, Shift);
    if (Key == 0) return;
  }
  KeyUp(Key, Shift);
}

bool TWinControl::DoKeyPress(char32_t& Key) {
  TCustomForm* Form = ParentForm();
  if (Form != nullptr && Form != this && Form->KeyPreview()) {
    Form->KeyPress(Key);
    if (Key == 0) return true;
  }
  KeyPress(Key);
  return Key == 0;
}

// Characters a control does not type are accelerators. With Alt held the
// character is the system's (no control types it, no key press runs), as the
// window system sends it apart from typed characters.
void TWinControl::WMChar(TMessage& Message) {
  char32_t Key = static_cast<char32_t>(Message.WParam);
  TShiftState Shift = TShiftState::FromBits(static_cast<uint64_t>(Message.LParam));
  if (!Shift.Contains(ssAlt) && DoKeyPress(Key)) {
    Message.Result = 1;
    return;
  }
  TCustomForm* Form = ParentForm();
  // Characters below a space never become dialog characters. Alt+S, or a plain 's' in a control
  // that does not want characters, goes to the form as CM_DIALOGCHAR.
  if (Form != nullptr && Key >= U' ' && (Shift.Contains(ssAlt) || !WantsChars()))
    Message.Result = Form->Perform(CM_DIALOGCHAR, Key, 0);
}

bool TWinControl::DialogChar(char32_t Key) {
  // Sent to the direct children in order until one sets Result; the result is true when one did.
  TMessage Message{CM_DIALOGCHAR, Key, 0, 0};
  Broadcast(Message);
  return Message.Result != 0;
}

bool TWinControl::DialogKey(Word Key, TShiftState Shift) {
  TMessage Message{CM_DIALOGKEY, Key, static_cast<LPARAM>(Shift.Bits()), 0};
  Broadcast(Message);
  return Message.Result != 0;
}
