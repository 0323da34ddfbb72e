/*
 * Connects one model form and its Qt window in both directions. The Apply methods push the form's
 * bounds, caption, border, state, visibility and menu onto the widget. Qt's move, resize and
 * state-change events flow back through SyncBoundsToModel and changeEvent, and the Applying_ flag
 * stops a change made from one side from being echoed back to it. Input is converted to form
 * coordinates below the menu bar, routed to a control through ControlAt or KeyTarget, and sent as
 * the model's messages inside Deliver, which does nothing once the form is freed. Captured_ keeps
 * the pressed control from press to release, so a drag keeps its target.
 */
#include "platform/widgetsets/qt/FormWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "platform/core/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Forms.h"
#include "platform/ui/InplaceEdit.h"
#include "platform/ui/Menus.h"
#include "platform/widgetsets/qt/FormPainter.h"
#include "platform/widgetsets/qt/KeyMap.h"
#include "platform/widgetsets/qt/MenuPopup.h"
#include "platform/widgetsets/qt/QtCursors.h"
#include "platform/widgetsets/qt/QtText.h"
#include "platform/widgetsets/qt/QtWidgetSet.h"

namespace {

// A disabled control (or one inside a disabled one) gets no mouse input.
bool TakesMouse(const TControl* Control) {
  // Walks up through every parent, so one disabled ancestor is enough to refuse; a null control
  // counts as taking the mouse, so SendMouse checks for null first.
  for (; Control != nullptr; Control = Control->Parent())
    if (!Control->Enabled()) return false;
  return true;
}

// The shift state's bits travel in a message's LPARAM slot.
LPARAM Bits(TShiftState Shift) { return static_cast<LPARAM>(Shift.Bits()); }

// Only these controls switch the input method on, through inputMethodQuery's ImEnabled.
bool TakesText(const TControl* Control) {
  return dynamic_cast<const TCustomEdit*>(Control) != nullptr ||
         dynamic_cast<const TCustomComboBox*>(Control) != nullptr ||
         dynamic_cast<const TInplaceTextEdit*>(Control) != nullptr;
}

}  // namespace

// Once the watched form is freed, Form_ reads null, so every Apply method, Deliver and the paint
// path become no-ops, and the owner drops this window.
TFormWindow::TFormWindow(TQtWidgetSet& Owner, TCustomForm& Form) : Owner_(Owner), Form_(&Form) {
  FormFreed_.Set(&Form);
  FormFreed_.OnFreed([this] {
    Form_ = nullptr;
    hide();
    Owner_.ForgetWindow(this);
  });
  // Opaque painting tells Qt that paintEvent covers every pixel. Mouse tracking sends moves with
  // no button held, for cursors and hints.
  setAttribute(Qt::WA_InputMethodEnabled);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // Bounds come last because the window height includes the menu bar that ApplyMenu may create.
  ApplyBorder();
  ApplyCaption();
  ApplyMenu();
  ApplyBounds();
}

TFormWindow::~TFormWindow() = default;

template <class F>
void TFormWindow::Deliver(F Action) {
  // A freed form gets no more messages. A std::exception from a handler stops at the application's
  // handler instead of unwinding through Qt's event loop.
  if (Form_ == nullptr) return;
  try {
    Action();
  } catch (const std::exception& E) {
    Application().HandleException(E);
  }
}

// --- from the model ---------------------------------------------------------------

void TFormWindow::ApplyBounds() {
  if (Form_ == nullptr) return;
  // For example, Top 100 with a 22-pixel bar gives a window top of 78 and a height of Height+22. A
  // zero width or height is raised to 1 pixel.
  int Bar = MenuHeight();
  // The model's Top is where the client area starts, below the menu bar.
  QRect Wanted(Form_->Left(), Form_->Top() - Bar, std::max(Form_->Width(), 1), std::max(Form_->Height(), 1) + Bar);
  // Top 10 with a 22-pixel bar wants y -12; the window goes to y 0, and the sync below writes Top
  // 22 back to the form.
  bool PushedDown = Wanted.top() < 0 && Bar > 0;
  if (PushedDown) Wanted.moveTop(0);
  // Keeps the move and resize events raised by setGeometry from being written back into the model.
  Applying_ = true;
  if (MenuBar_ != nullptr) MenuBar_->setGeometry(0, 0, Wanted.width(), Bar);
  // Sizeable styles lift any fixed size an earlier style set. Every other style pins the size, so
  // the user cannot resize the window.
  if (Form_->BorderStyle() == bsSizeable || Form_->BorderStyle() == bsSizeToolWin) {
    setMinimumSize(1, 1);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    setFixedSize(Wanted.size());
  }
  setGeometry(Wanted);
  Applying_ = false;
  // A menu bar above the screen's top moves the form down, as a window manager would.
  if (PushedDown) SyncBoundsToModel();
  update();
}

void TFormWindow::ApplyCaption() {
  if (Form_ != nullptr) setWindowTitle(ToQString(Form_->Caption()));
}

void TFormWindow::ApplyBorder() {
  if (Form_ == nullptr) return;
  Qt::WindowFlags Flags = Qt::Window;
  switch (Form_->BorderStyle()) {
    case bsNone: Flags |= Qt::FramelessWindowHint; break;
    // Dialog and tool styles replace the Qt::Window base instead of adding to it.
    case bsDialog: Flags = Qt::Dialog; break;
    case bsToolWindow:
    case bsSizeToolWin: Flags = Qt::Tool; break;
    default: break;
  }
  // CustomizeWindowHint turns off Qt's default decorations, so only the buttons chosen below
  // appear.
  Flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  TBorderIcons Icons = Form_->BorderIcons();
  if (Icons.Contains(biSystemMenu)) Flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (Icons.Contains(biMinimize) && Form_->BorderStyle() != bsDialog) Flags |= Qt::WindowMinimizeButtonHint;
  // Maximize is offered for bsSizeable only, not bsSizeToolWin. Minimize is offered for any style
  // but the dialog.
  if (Icons.Contains(biMaximize) && Form_->BorderStyle() == bsSizeable) Flags |= Qt::WindowMaximizeButtonHint;
  // Equal flags return here, which skips the hide, reshow and re-layout that setWindowFlags
  // brings.
  if (Flags == windowFlags()) return;
  bool WasVisible = isVisible();
  setWindowFlags(Flags);
  ApplyBounds();
  // New flags hide a shown window.
  if (WasVisible) show();
}

void TFormWindow::ApplyWindowState() {
  if (Form_ == nullptr) return;
  // Stops changeEvent from writing this state change back into the model.
  Applying_ = true;
  switch (Form_->WindowState()) {
    // Each case clears only the opposite flag, so other state bits such as the active flag are
    // kept.
    case wsNormal: setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized)); break;
    case wsMinimized: setWindowState((windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized); break;
    case wsMaximized: setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized); break;
  }
  Applying_ = false;
}

void TFormWindow::ApplyVisible() {
  if (Form_ == nullptr) return;
  bool Wanted = Form_->Visible();
  // Show, raise and activate run only on a real change.
  if (Wanted == isVisible()) return;
  if (!Wanted) {
    hide();
    // Modality is reset on hide, so the next show sets it from the form's Modal at that moment.
    setWindowModality(Qt::NonModal);
    return;
  }
  // Modality is fixed when a window shows.
  setWindowModality(Form_->Modal() ? Qt::ApplicationModal : Qt::NonModal);
  // Bounds and state are set before show, so the window appears in place.
  ApplyBounds();
  ApplyWindowState();
  show();
  raise();
  activateWindow();
  // Where the window really is (a menu bar pushed it down, say).
  SyncBoundsToModel();
}

// Each drop-down is filled from the model when it opens, so it shows the
// items' state of that moment.
void TFormWindow::ApplyMenu() {
  TMainMenu* Menu = Form_ != nullptr ? Form_->Menu() : nullptr;
  // Menu_ is watched, so the bar's callbacks see null once the menu is freed.
  Menu_.Set(Menu);
  if (Menu == nullptr) {
    delete MenuBar_;
    MenuBar_ = nullptr;
    return;
  }
  if (MenuBar_ == nullptr) {
    // The bar is created once and then reused; clear() drops the actions of the previous build.
    MenuBar_ = new QMenuBar(this);
    QObject::connect(MenuBar_, &QMenuBar::triggered, this, [this](QAction* Action) { MenuBarTriggered(Action); });
  }
  MenuBar_->clear();
  for (int I = 0; I < Menu->Items()->Count(); ++I) {
    TMenuItem* Top = Menu->Items()->Items(I);
    if (!Top->Visible()) continue;
    // A top item with no children is a direct action. It carries its item's pointer, which
    // MenuBarTriggered resolves.
    if (Top->Count() == 0) {
      QAction* Action = MenuBar_->addAction(ToQString(Top->Caption()));
      Action->setEnabled(Top->Enabled());
      Action->setData(QVariant::fromValue(static_cast<void*>(Top)));
      continue;
    }
    QMenu* Drop = MenuBar_->addMenu(ToQString(Top->Caption()));
    Drop->setEnabled(Top->Enabled());
    // The raw Top pointer is used only while the menu is alive and still holds Top; otherwise the
    // drop-down opens empty.
    QObject::connect(Drop, &QMenu::aboutToShow, Drop, [this, Drop, Top] {
      Drop->clear();
      if (Menu_.Get() != nullptr && ItemOfAction(*Menu_.Get(), Top) != nullptr) AddMenuItems(*Drop, *Top);
    });
  }
  MenuBar_->show();
  // The window height includes the bar's height, so the bounds are applied again.
  ApplyBounds();
}

void TFormWindow::MenuBarTriggered(QAction* Action) {
  if (Menu_.Get() == nullptr) return;
  // Actions inside the drop-downs also arrive here, through the bar's triggered signal. A pointer
  // to an item no longer in the menu is ignored.
  if (TMenuItem* Item = ItemOfAction(*Menu_.Get(), Action->data().value<void*>())) ChooseMenuItem(*Item);
  update();
}

// Uses the bar's size hint, not its current geometry, so the value holds before the bar is laid
// out.
int TFormWindow::MenuHeight() const { return MenuBar_ != nullptr ? MenuBar_->sizeHint().height() : 0; }

// With a 22-pixel bar, window y 30 is form y 8.
QPoint TFormWindow::ToForm(QPoint WindowPoint) const { return WindowPoint - QPoint(0, MenuHeight()); }

// --- painting ---------------------------------------------------------------------

void TFormWindow::paintEvent(QPaintEvent*) {
  QPainter Painter(this);
  if (Form_ == nullptr) {
    Painter.fillRect(rect(), palette().window());
    return;
  }
  TPaintOptions Options;
  // The caret is shown only while this window is active.
  Options.ShowCaret = isActiveWindow();
  Painter.translate(0, MenuHeight());
  Owner_.PaintFormOn(Painter, *Form_, Options);
  // Counts only form paints, not the blank fill shown after the form is freed.
  ++Frames_;
}

// --- mouse ------------------------------------------------------------------------

void TFormWindow::SendMouse(TControl* Target, unsigned Msg, QPoint FormPoint, LPARAM Shift) {
  if (Target == nullptr || !TakesMouse(Target)) return;
  // Form point (50,40) on a control at (30,20) arrives as (20,20) in WPARAM.
  QPoint Local = FormPoint - FormPosition(*Target);
  Target->Perform(Msg, MakeWParam(Local.x(), Local.y()), Shift);
}

void TFormWindow::mousePressEvent(QMouseEvent* Event) {
  QPoint At = ToForm(Event->position().toPoint());
  Deliver([&] {
    TControl* Target = ControlAt(*Form_, At);
    if (!TakesMouse(Target)) return;
    // Captured before focusing, because SetFocus runs model code. If that code frees the target,
    // the watch reads null and the check below stops.
    Captured_.Set(Target);
    // A press on a control that takes the focus gives it the focus first.
    if (auto* Windowed = dynamic_cast<TWinControl*>(Target);
        Windowed != nullptr && Windowed != Form_ && Windowed->TabStop() && Windowed->CanFocus())
      Windowed->SetFocus();
    if (Captured_.Get() == nullptr) return;
    bool Left = Event->button() == Qt::LeftButton;
    // A middle or other button press still captures and focuses, but sends no message.
    if (!Left && Event->button() != Qt::RightButton) return;
    SendMouse(Captured_.Get(), Left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, At,
              Bits(ToShiftState(Event->modifiers())));
  });
  update();
}

void TFormWindow::mouseReleaseEvent(QMouseEvent* Event) {
  QPoint At = ToForm(Event->position().toPoint());
  Deliver([&] {
    // The captured control gets the release even when the pointer has left it. A press that
    // captured nothing falls back to the control under the pointer.
    TControl* Target = Captured_.Get();
    if (Target == nullptr) Target = ControlAt(*Form_, At);
    // The capture ends before the release is sent, so a handler sees no capture in place.
    Captured_.Set(nullptr);
    bool Left = Event->button() == Qt::LeftButton;
    if (!Left && Event->button() != Qt::RightButton) return;
    SendMouse(Target, Left ? WM_LBUTTONUP : WM_RBUTTONUP, At, Bits(ToShiftState(Event->modifiers())));
  });
  update();
}

void TFormWindow::mouseDoubleClickEvent(QMouseEvent* Event) {
  QPoint At = ToForm(Event->position().toPoint());
  // A non-left double click counts as another press.
  if (Event->button() != Qt::LeftButton) return mousePressEvent(Event);
  Deliver([&] {
    TControl* Target = ControlAt(*Form_, At);
    // The following release goes to the same control. SendMouse still filters out disabled
    // targets.
    Captured_.Set(Target);
    SendMouse(Target, WM_LBUTTONDBLCLK, At, Bits(ToShiftState(Event->modifiers())));
  });
  update();
}

void TFormWindow::mouseMoveEvent(QMouseEvent* Event) {
  QPoint At = ToForm(Event->position().toPoint());
  Deliver([&] {
    TControl* Under = ControlAt(*Form_, At);
    // The cursor follows the control under the pointer even during a capture, while the move
    // itself goes to the captured control. The held buttons are added to the shift bits.
    FollowCursor(Under);
    TControl* Target = Captured_.Get() != nullptr ? Captured_.Get() : Under;
    SendMouse(Target, WM_MOUSEMOVE, At, Bits(ToShiftState(Event->modifiers(), Event->buttons())));
  });
}

void TFormWindow::FollowCursor(TControl* Under) {
  TCursor Cursor = crDefault;
  // Takes the first non-default cursor going up the parents; if every one is the default, the
  // result is crDefault.
  for (TControl* C = Under; C != nullptr && Cursor == crDefault; C = C->Parent()) Cursor = C->Cursor();
  setCursor(ToQtCursor(Cursor));
}

// --- keys -------------------------------------------------------------------------

TWinControl* TFormWindow::KeyTarget() const {
  if (Form_ == nullptr) return nullptr;
  // Inside Deliver, Form_ is non-null, so callers there always get a target.
  return Form_->ActiveControl() != nullptr ? Form_->ActiveControl() : Form_;
}

void TFormWindow::keyPressEvent(QKeyEvent* Event) {
  Deliver([&] {
    TWinControl* Target = KeyTarget();
    HWND Handle = Target->Handle();
    Word Key = ToVirtualKey(Event->key());
    LPARAM Shift = Bits(ToShiftState(Event->modifiers()));
    // Qt reports Shift+Tab as Backtab. Shift is forced on so the model sees Tab with Shift.
    if (Event->key() == Qt::Key_Backtab) Shift = Bits(ToShiftState(Event->modifiers() | Qt::ShiftModifier));
    // The characters go where the key went down, unless the key down was consumed.
    if (Key != 0 && SendMessage(Handle, WM_KEYDOWN, Key, Shift) != 0) return;
    std::u32string Chars = Event->text().toStdU32String();
    // Each code point is sent as one WM_CHAR; a key with empty text sends none.
    for (char32_t Char : Chars) SendMessage(Handle, WM_CHAR, Char, Shift);
  });
  update();
}

void TFormWindow::keyReleaseEvent(QKeyEvent* Event) {
  Word Key = ToVirtualKey(Event->key());
  // Keys with no virtual key send no key up, just as they sent no key down.
  if (Key == 0) return;
  Deliver([&] {
    TWinControl* Target = KeyTarget();
    SendMessage(Target->Handle(), WM_KEYUP, Key, Bits(ToShiftState(Event->modifiers())));
  });
  update();
}

// An input method's committed text arrives as typed characters.
void TFormWindow::inputMethodEvent(QInputMethodEvent* Event) {
  std::u32string Chars = Event->commitString().toStdU32String();
  Deliver([&] {
    for (char32_t Char : Chars) {
      // The target is read again for each character, because a character handler may move the
      // focus.
      TWinControl* Target = KeyTarget();
      if (Target == nullptr) return;
      SendMessage(Target->Handle(), WM_CHAR, Char, 0);
    }
  });
  Event->accept();
  update();
}

QVariant TFormWindow::inputMethodQuery(Qt::InputMethodQuery Query) const {
  TWinControl* Target = KeyTarget();
  switch (Query) {
    // False outside text controls, so the input method stays off there.
    case Qt::ImEnabled: return Target != nullptr && TakesText(Target);
    case Qt::ImCursorRectangle:
    case Qt::ImAnchorRectangle:
      if (Target != nullptr)
        return QRect(FormPosition(*Target) + QPoint(0, MenuHeight()), QSize(Target->Width(), Target->Height()));
      return QRect();
    case Qt::ImFont: return Target != nullptr ? QVariant(ToQFont(*Target->Font())) : QVariant();
    default: return QWidget::inputMethodQuery(Query);
  }
}

// --- the window manager ------------------------------------------------------------

// The close box asks the form, as the system menu's Close does: a modal form
// cancels, another runs its close query and close action.
void TFormWindow::closeEvent(QCloseEvent* Event) {
  // Ignored first, so the window stays open and the form decides through WM_CLOSE; a window whose
  // form is gone closes.
  Event->ignore();
  if (Form_ == nullptr) {
    Event->accept();
    return;
  }
  Deliver([&] { SendMessage(Form_->Handle(), WM_CLOSE, 0, 0); });
}

void TFormWindow::SyncBoundsToModel() {
  if (Applying_ || Form_ == nullptr || !isVisible()) return;
  // The window top moves down by the bar: window (10,78,300,222) with a 22-pixel bar is form
  // (10,100,300,200).
  QRect G = geometry().adjusted(0, MenuHeight(), 0, 0);
  // Matching bounds are not written, so the model sees no needless SetBounds.
  if (G == QRect(Form_->Left(), Form_->Top(), Form_->Width(), Form_->Height())) return;
  Applying_ = true;
  Deliver([&] { Form_->SetBounds(G.x(), G.y(), G.width(), G.height()); });
  Applying_ = false;
}

void TFormWindow::moveEvent(QMoveEvent*) { SyncBoundsToModel(); }

void TFormWindow::resizeEvent(QResizeEvent*) { SyncBoundsToModel(); }

void TFormWindow::changeEvent(QEvent* Event) {
  QWidget::changeEvent(Event);
  if (Form_ == nullptr) return;
  if (Event->type() == QEvent::WindowStateChange && !Applying_) {
    // A window that is both minimized and maximized counts as minimized.
    TWindowState State = isMinimized() ? wsMinimized : isMaximized() ? wsMaximized : wsNormal;
    // Keeps a state that the model pushes back from being echoed here again.
    Applying_ = true;
    Deliver([&] { Form_->SetWindowState(State); });
    Applying_ = false;
  } else if (Event->type() == QEvent::ActivationChange && isActiveWindow()) {
    // Activation makes this form the screen's active one; losing activation only repaints, which
    // hides the caret.
    Screen().SetActiveForm(Form_);
    update();
  } else if (Event->type() == QEvent::ActivationChange) {
    update();
  }
}

// --- hints ------------------------------------------------------------------------

void TFormWindow::ShowHint(QPoint FormPoint, QPoint GlobalPoint) {
  // The application's switch turns off every hint.
  if (!Application().ShowHint()) return;
  for (TControl* C = ControlAt(*Form_, FormPoint); C != nullptr; C = C->Parent()) {
    // Controls with no hint pass the search to their parent. The first control with a hint
    // decides, and ShowHint false on it shows nothing.
    if (C->Hint().empty()) continue;
    if (!C->ShowHint()) return;
    // "short|long": the hint window shows the short part.
    std::string Short = C->Hint().substr(0, C->Hint().find('|'));
    if (!Short.empty()) QToolTip::showText(GlobalPoint, ToQString(Short), this);
    return;
  }
  // No hint anywhere up the chain hides any tooltip still shown.
  QToolTip::hideText();
}

bool TFormWindow::event(QEvent* Event) {
  if (Event->type() == QEvent::ToolTip && Form_ != nullptr) {
    auto* Help = static_cast<QHelpEvent*>(Event);
    ShowHint(ToForm(Help->pos()), Help->globalPos());
    return true;
  }
  // Tab belongs to the form's own navigation.
  if (Event->type() == QEvent::KeyPress) {
    auto* Key = static_cast<QKeyEvent*>(Event);
    // Qt would use Tab to move focus between child widgets; here it goes to the model like any
    // other key.
    if (Key->key() == Qt::Key_Tab || Key->key() == Qt::Key_Backtab) {
      keyPressEvent(Key);
      return true;
    }
  }
  return QWidget::event(Event);
}
