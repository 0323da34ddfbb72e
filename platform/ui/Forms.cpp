/*
 * Implements the top-level form: a windowed control that registers with Screen while it lives,
 * places itself on screen the first time it shows, and tracks which child holds focus. Showing
 * runs through VisibleChanged, which asks for the handle, runs DoShow and activates the form
 * before focusing ActiveControl or the first control found. ShowModal repeats the widget set's
 * modal loop until CloseModal agrees. Close and WM_CLOSE follow the CloseQuery then DoClose path,
 * and freeing is deferred by posting CM_RELEASE. SetFocusedControl sends exit messages up from the
 * old control and enter messages down to the new one, and a counter lets a nested focus change cut
 * an older one short.
 */
#include "platform/ui/Forms.h"

#include "platform/components/FormReader.h"
#include "platform/rtti/Publish.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PublishControls.h"
#include "platform/ui/WidgetSet.h"

TANDREL_ENUM_NAMES(TWindowState, "wsNormal", "wsMinimized", "wsMaximized")
TANDREL_ENUM_NAMES(TBorderIcon, "biSystemMenu", "biMinimize", "biMaximize", "biHelp")
TANDREL_ENUM_NAMES(TFormBorderStyle, "bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow",
                   "bsSizeToolWin")
TANDREL_ENUM_NAMES(TPosition, "poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly",
                   "poScreenCenter", "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter")

namespace {

const char* const CannotFocus = "Cannot focus a disabled or invisible window";

}  // namespace

TANDREL_PUBLISH(TCustomForm) {
  PublishVisualProperties(Info);
  PublishDockSiteProperties(Info);
  Info.Property("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl);
  Info.Property("BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons, "TBorderIcons");
  Info.Property("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle);
  Info.Property("Caption", &TCustomForm::Caption, &TCustomForm::SetCaption, "TCaption");
  Info.Property("ClientHeight", &TCustomForm::ClientHeight, &TCustomForm::SetClientHeight);
  Info.Property("ClientWidth", &TCustomForm::ClientWidth, &TCustomForm::SetClientWidth);
  Info.Property("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview);
  Info.Property("Menu", &TCustomForm::Menu, &TCustomForm::SetMenu);
  Info.Property("Position", &TCustomForm::Position, &TCustomForm::SetPosition);
  Info.Property("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState);
  PublishMember(Info, "OnActivate", &TCustomForm::OnActivate);
  PublishMember(Info, "OnClose", &TCustomForm::OnClose);
  PublishMember(Info, "OnCloseQuery", &TCustomForm::OnCloseQuery);
  PublishMember(Info, "OnCreate", &TCustomForm::OnCreate);
  PublishMember(Info, "OnDestroy", &TCustomForm::OnDestroy);
  PublishMember(Info, "OnHide", &TCustomForm::OnHide);
  PublishMember(Info, "OnKeyDown", &TCustomForm::OnKeyDown);
  PublishMember(Info, "OnKeyPress", &TCustomForm::OnKeyPress);
  PublishMember(Info, "OnKeyUp", &TCustomForm::OnKeyUp);
  PublishMember(Info, "OnResize", &TCustomForm::OnResize);
  PublishMember(Info, "OnShow", &TCustomForm::OnShow);
  // Stored by the form designer; kept so such resources read.
  Info.Property("OldCreateOrder", &TCustomForm::OldCreateOrder);
  Info.Property("PixelsPerInch", &TCustomForm::PixelsPerInch);
  Info.Property("Scaled", &TCustomForm::Scaled);
  Info.Property("TextHeight", &TCustomForm::TextHeight);
}

TANDREL_PUBLISH(TForm) {}

// Forms start hidden and join Screen's list until the destructor removes them.
TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
  SetInitialVisible(false);
  SetColor(clBtnFace);
  SetParentFont(false);
  SetBounds(0, 0, 320, 240);
  Screen().AddForm(this);
}

TCustomForm::~TCustomForm() {
  Destroying();
  Screen().RemoveForm(this);
  Application().FormDestroyed(this);
}

void TCustomForm::AfterConstruction() {
  // Resources are read before OnCreate, so the handler sees the streamed properties and children.
  ReadComponentResources(this);
  OnCreate(this);
}

void TCustomForm::BeforeDestruction() {
  // The flag limits OnDestroy to a single run even if BeforeDestruction is called again.
  if (DestroyRun_) return;
  DestroyRun_ = true;
  OnDestroy(this);
}

void TCustomForm::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // A form is a window of its own unless it was given a parent window.
  if (Parent() == nullptr) Params.WndParent = ParentWindow();
}

void TCustomForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // WM_CLOSE goes through Close, so the close query and close action apply. CM_RELEASE frees the
    // form only when the posted message arrives, after the handler that asked for Release has
    // returned.
    case WM_CLOSE: Close(); return;
    case CM_RELEASE: Free(); return;
    default: TWinControl::Dispatch(Message);
  }
}

// --- showing and closing ----------------------------------------------------------

void TCustomForm::Show() {
  SetVisible(true);
  BringToFront();
}

void TCustomForm::VisibleChanged() {
  // Visibility changes made while the form is loading from a resource are ignored.
  if (ComponentState().Contains(csLoading)) return;
  if (!Visible()) {
    DoHide();
    Screen().FormHidden(this);
    return;
  }
  Handle();
  // Placement happens only on the first show, so later shows keep where the user moved the form.
  if (!Placed_) PlaceOnScreen();
  DoShow();
  // DoShow may have hidden the form again; in that case there is no activation and no focus.
  if (!Visible()) return;
  TWinControl* Target = ActiveControl_;
  // If ActiveControl is unset or cannot take focus, the first control FindNextControl finds from
  // the start is used.
  if (Target == nullptr || !Target->CanFocus()) Target = FindNextControl(nullptr, true, true, false);
  Activate();
  if (Target != nullptr) SetFocusedControl(Target);
}

void TCustomForm::PlaceOnScreen() {
  Placed_ = true;
  const TCustomForm* Center = nullptr;
  if (Position_ == poMainFormCenter) Center = Application().MainForm();
  if (Position_ == poOwnerFormCenter) Center = dynamic_cast<const TCustomForm*>(Owner());
  // A form cannot center on itself, for example the main form with poMainFormCenter. It then falls
  // back to the screen.
  if (Center == this) Center = nullptr;
  // Over a 400-wide form at left 100, a 200-wide form gets left 100 + (400 - 200) / 2 = 200.
  if (Center != nullptr)
    SetBounds(Center->Left() + (Center->Width() - Width()) / 2, Center->Top() + (Center->Height() - Height()) / 2,
              Width(), Height());
  else if (Position_ == poScreenCenter || Position_ == poDesktopCenter || Position_ == poMainFormCenter ||
           Position_ == poOwnerFormCenter)
    SetBounds((Screen().Width() - Width()) / 2, (Screen().Height() - Height()) / 2, Width(), Height());
}

void TCustomForm::Activate() {
  // Activating an already active form raises no second OnActivate.
  if (Screen().ActiveForm() == this) return;
  Screen().SetActiveForm(this);
  OnActivate(this);
}

void TCustomForm::BringToFront() {
  Changed(ccForeground);
  if (Visible()) Activate();
}

TModalResult TCustomForm::ShowModal() {
  // ShowModal refuses a form that is already visible or already modal.
  if (Visible() || Modal_) throw EInvalidOperation("Cannot make a visible window modal");
  Modal_ = true;
  ModalResult_ = mrNone;
  try {
    Show();
    do {
      // Each pass runs the widget set's loop until it returns. The do-while then asks CloseModal
      // whether the form may close.
      WidgetSet().RunModal(this);
      // Nobody answered: the user closed the window.
      if (ModalResult_ == mrNone) ModalResult_ = mrCancel;
    } while (!CloseModal());
  } catch (...) {
    // On an exception the modal flag is cleared and the form hidden before rethrowing.
    Modal_ = false;
    Hide();
    throw;
  }
  Modal_ = false;
  Hide();
  return ModalResult_;
}

// False when the form refuses to close; the modal loop goes on.
bool TCustomForm::CloseModal() {
  // Resetting ModalResult to mrNone after a refusal makes the next pass of the modal loop wait for
  // a fresh answer.
  if (!CloseQuery()) {
    ModalResult_ = mrNone;
    return false;
  }
  TCloseAction Action = caHide;
  DoClose(Action);
  if (Action == caNone) {
    ModalResult_ = mrNone;
    return false;
  }
  // For the modal form, caHide and caMinimize simply end the loop; ShowModal hides the form
  // afterwards.
  if (Action == caFree) Release();
  return true;
}

bool TCustomForm::CloseQuery() {
  bool CanClose = true;
  OnCloseQuery(this, CanClose);
  return CanClose;
}

void TCustomForm::Close() {
  if (Modal_) {
    // On a modal form, Close only sets the result. ShowModal's loop then runs CloseModal, with its
    // queries.
    ModalResult_ = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction Action = caHide;
  DoClose(Action);
  switch (Action) {
    case caNone: return;
    case caMinimize: SetWindowState(wsMinimized); return;
    case caFree: Release(); break;
    case caHide: Hide(); break;
  }
  // Hiding or freeing the main form ends the application. caNone and caMinimize returned earlier
  // and never reach this.
  if (Application().MainForm() == this) Application().Terminate();
}

void TCustomForm::Release() { PostMessage(Handle(), CM_RELEASE, 0, 0); }

void TCustomForm::BoundsChanged() {
  TWinControl::BoundsChanged();
  // No resize during loading, when bounds are still being streamed in.
  if (!ComponentState().Contains(csLoading)) Resize();
}

void TCustomForm::SetWindowState(TWindowState Value) {
  if (Value == WindowState_) return;
  WindowState_ = Value;
  Changed(ccWindowState);
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
  BorderIcons_ = Value;
  Changed(ccBorder);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  BorderStyle_ = Value;
  Changed(ccBorder);
}

void TCustomForm::SetPosition(TPosition Value) {
  Position_ = Value;
  Changed(ccBorder);
}

void TCustomForm::SetMenu(TMainMenu* Value) {
  if (Value == Menu_) return;
  // The form registers for free notification, so Notification clears Menu when the menu is freed.
  if (Menu_ != nullptr) Menu_->RemoveFreeNotification(this);
  Menu_ = Value;
  if (Value != nullptr) Value->FreeNotification(this);
  Changed(ccMenu);
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == Menu_) SetMenu(nullptr);
}

// --- focus --------------------------------------------------------------------------

void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (Control == ActiveControl_) return;
  // The control must lie inside this form and must not be the form itself.
  if (Control != nullptr && (!ContainsControl(Control) || Control == this))
    throw EInvalidControlOperation(CannotFocus);
  // Read from a resource, or not shown yet: focused when the form shows.
  if (Control == nullptr || ComponentState().Contains(csLoading) || !Visible()) {
    // While loading no CanFocus check is made. Otherwise a hidden form still rejects a control
    // that cannot take focus.
    if (Control != nullptr && !ComponentState().Contains(csLoading) && !Control->CanFocus())
      throw EInvalidControlOperation(CannotFocus);
    ActiveControl_ = Control;
    return;
  }
  FocusControl(Control);
}

void TCustomForm::FocusControl(TWinControl* Control) {
  if (Control != this && !Control->CanFocus()) throw EInvalidControlOperation(CannotFocus);
  if (!Visible()) {
    // Naming the form itself records no active control.
    ActiveControl_ = Control == this ? nullptr : Control;
    return;
  }
  SetFocusedControl(Control);
}

void TCustomForm::SetFocusedControl(TWinControl* Control) {
  // Each call takes a fresh number. If a handler of the focus, exit or enter messages starts
  // another focus change, the numbers differ and this older change stops, leaving the newer one's
  // result.
  unsigned Move = ++FocusMoves_;
  Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control));
  if (Move != FocusMoves_) return;
  ActiveControl_ = Control == this ? nullptr : Control;
  Activate();
  WidgetSet().FocusChanged(Control);
  // With no focus recorded, the walk starts from the form.
  if (FocusedControl_ == nullptr) FocusedControl_ = this;
  // Exit handlers from the old control up to the common parent ...
  while (!FocusedControl_->ContainsControl(Control)) {
    TWinControl* Leaving = FocusedControl_;
    Leaving->Perform(CM_EXIT);
    if (Move != FocusMoves_) return;
    FocusedControl_ = Leaving->Parent() != nullptr ? Leaving->Parent() : this;
  }
  // ... then enter handlers from the top down.
  while (FocusedControl_ != Control) {
    TWinControl* Entering = Control;
    while (Entering->Parent() != FocusedControl_) Entering = Entering->Parent();
    FocusedControl_ = Entering;
    Entering->Perform(CM_ENTER);
    if (Move != FocusMoves_) return;
  }
}

void TCustomForm::DefocusControl(TWinControl* Control) {
  // This only acts when Control holds the active control; focus then goes back to the form.
  if (ActiveControl_ == nullptr || !Control->ContainsControl(ActiveControl_)) return;
  if (Visible())
    SetFocusedControl(this);
  else
    ActiveControl_ = nullptr;
}

void TCustomForm::ControlRemoved(TControl* Control) {
  auto* Windowed = dynamic_cast<TWinControl*>(Control);
  if (Windowed == nullptr) return;
  // A removed child that held focus is dropped without exit messages, and the focus record falls
  // back to the form.
  if (ActiveControl_ != nullptr && Windowed->ContainsControl(ActiveControl_)) ActiveControl_ = nullptr;
  if (FocusedControl_ != nullptr && Windowed->ContainsControl(FocusedControl_)) FocusedControl_ = this;
}

// --- keys ----------------------------------------------------------------------------

bool TCustomForm::DialogKey(Word Key, TShiftState Shift) {
  if (Shift.Contains(ssAlt)) return TWinControl::DialogKey(Key, Shift);
  switch (Key) {
    case VK_TAB:
      // Ctrl+Tab is not taken here and goes to the base handling.
      if (Shift.Contains(ssCtrl)) break;
      SelectNext(ActiveControl_, !Shift.Contains(ssShift), true);
      return true;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      if (ActiveControl_ == nullptr) break;
      // Arrow keys move among the active control's siblings, and the key is consumed even when
      // none is found. FocusingByArrowKey_ is true only while SetFocus runs and is reset even if
      // it throws.
      if (TWinControl* Next = ActiveControl_->Parent()->FindNextControl(
              ActiveControl_, Key == VK_RIGHT || Key == VK_DOWN, false, true)) {
        FocusingByArrowKey_ = true;
        try {
          Next->SetFocus();
        } catch (...) {
          FocusingByArrowKey_ = false;
          throw;
        }
        FocusingByArrowKey_ = false;
      }
      return true;
    default:
      break;
  }
  return TWinControl::DialogKey(Key, Shift);
}
