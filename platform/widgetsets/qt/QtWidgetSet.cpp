/*
 * Connects the model's forms to Qt windows. Each parentless form gets one TFormWindow, kept in
 * Windows_ under the form's pointer. Change, focus and repaint notices find that window through
 * the control's top-level ancestor, then either apply the change or ask the window to repaint.
 * Painting_ is set while a form paints, so repaint requests raised by the painting itself schedule
 * nothing more. The event loops check the display before waiting and bound each wait with a timer,
 * text is measured and drawn with Qt fonts, and the screen's cursor is mirrored as Qt's
 * application override cursor.
 */
#include "platform/widgetsets/qt/QtWidgetSet.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <csignal>

#include "platform/graphics/Bitmap.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/widgetsets/qt/ComponentWatch.h"
#include "platform/widgetsets/qt/Display.h"
#include "platform/widgetsets/qt/FormPainter.h"
#include "platform/widgetsets/qt/FormWindow.h"
#include "platform/widgetsets/qt/MenuPopup.h"
#include "platform/widgetsets/qt/QtCursors.h"
#include "platform/widgetsets/qt/QtText.h"
#include "platform/widgetsets/qt/ShellRequests.h"

namespace {

// QApplication keeps references to these for its whole life.
int ArgumentCount = 1;
// The argument vector holds the one program name followed by a null entry, to match ArgumentCount
// of 1.
char ProgramName[] = "tandrel";
char* Arguments[] = {ProgramName, nullptr};

// How often a modal loop looks whether the display is still there: Qt
// itself may sleep on a broken connection for ever.
constexpr int DisplayCheckMs = 250;

// Throwing is what ends a modal loop or an event wait once the display is gone, since Qt would not
// return on its own.
void CheckDisplay() {
  if (DisplayLost()) throw EDisplayError("The display went away; the windows are gone");
}

// Windows_ holds only parentless forms, so any control's window is found by climbing to its
// top-level ancestor. Control must not be null.
const TControl* TopLevel(const TControl* Control) {
  while (Control->Parent() != nullptr) Control = Control->Parent();
  return Control;
}

}  // namespace

// A QApplication the host already made is used as it stands, and OwnApplication_ then stays empty,
// so the destructor leaves that application alive.
TQtWidgetSet::TQtWidgetSet() {
  if (QApplication::instance() == nullptr) {
    std::string Problem = DisplayProblem();
    if (!Problem.empty()) throw EDisplayError(Problem);
    // A display that goes away breaks the connection under a write: the
    // program must see the broken connection and end with its message, not
    // be killed by SIGPIPE. A handler the host set stays.
    struct sigaction Current {};
    // SIGPIPE is ignored only when it still has the default action.
    if (sigaction(SIGPIPE, nullptr, &Current) == 0 && Current.sa_handler == SIG_DFL) std::signal(SIGPIPE, SIG_IGN);
    OwnApplication_ = std::make_unique<QApplication>(ArgumentCount, Arguments);
    // Closing the last form's window must not end Qt's event processing, because the model decides
    // when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);
  }
  InstallFontSubstitutions();
  // The destructor clears this handler only while it still points here.
  Screen().OnCursorChanged = TNotifyEvent::Of<&TQtWidgetSet::ScreenCursorChanged>(this);
}

TQtWidgetSet::~TQtWidgetSet() {
  // Checking Data() keeps a handler that another widgetset installed later.
  if (Screen().OnCursorChanged.Data() == this) Screen().OnCursorChanged = {};
  // At teardown windows are deleted at once, after Detach, rather than through deleteLater as
  // DestroyPeer does.
  for (auto& [Control, Window] : Windows_) {
    Window->Detach();
    delete Window;
  }
  Windows_.clear();
  // The override cursor set by ScreenCursorChanged is taken off, so the host application is not
  // left with the hourglass.
  if (OverrideCursor_) QApplication::restoreOverrideCursor();
}

// --- peers ------------------------------------------------------------------------

void TQtWidgetSet::CreatePeer(TWinControl* Control, const TCreateParams&) {
  // Only parentless forms get windows, and a second call for a form that already has one does
  // nothing.
  auto* Form = dynamic_cast<TCustomForm*>(Control);
  // Controls inside a form are painted by its window, not windows of their own.
  if (Form == nullptr || Form->Parent() != nullptr || Windows_.count(Control) != 0) return;
  auto* Window = new TFormWindow(*this, *Form);
  Windows_[Control] = Window;
  // A form makes its peer when it first shows.
  Window->ApplyVisible();
}

// Unknown controls, such as controls inside a form, are ignored.
void TQtWidgetSet::DestroyPeer(TWinControl* Control) {
  auto It = Windows_.find(Control);
  if (It == Windows_.end()) return;
  TFormWindow* Window = It->second;
  // The entry is erased before hiding, so a notice raised while the window hides no longer finds
  // it.
  Windows_.erase(It);
  // The form may be freed from inside one of its window's own events.
  Window->Detach();
  Window->hide();
  Window->deleteLater();
}

// The search is by window rather than by control, because the form may already be freed. A window
// not in the map is left alone.
void TQtWidgetSet::ForgetWindow(TFormWindow* Window) {
  for (auto It = Windows_.begin(); It != Windows_.end(); ++It)
    if (It->second == Window) {
      Windows_.erase(It);
      Window->deleteLater();
      return;
    }
}

TFormWindow* TQtWidgetSet::WindowOfControl(const TControl* Control) const {
  auto It = Windows_.find(TopLevel(Control));
  return It != Windows_.end() ? It->second : nullptr;
}

QWidget* TQtWidgetSet::WindowOf(const TCustomForm* Form) const { return WindowOfControl(Form); }

// Changes to the form itself are applied to its window, and any other change, including any change
// to a control inside the form, ends in a repaint. A window with no form is detached and gets
// nothing.
void TQtWidgetSet::ControlChanged(TControl* Control, TControlChange Change) {
  TFormWindow* Window = WindowOfControl(Control);
  if (Window == nullptr || Window->Form() == nullptr) return;
  if (Control == Window->Form()) {
    switch (Change) {
      case ccBounds: Window->ApplyBounds(); return;
      case ccVisible: Window->ApplyVisible(); return;
      case ccText: Window->ApplyCaption(); return;
      case ccBorder: Window->ApplyBorder(); return;
      case ccWindowState: Window->ApplyWindowState(); return;
      case ccMenu: Window->ApplyMenu(); return;
      // Raising and activating are done only when the window is already visible, so this never
      // shows a hidden form.
      case ccForeground:
        if (Window->isVisible()) {
          Window->raise();
          Window->activateWindow();
        }
        return;
      default: break;
    }
  }
  // Repaints requested while painting are dropped, so painting cannot keep scheduling itself.
  if (!Painting_) Window->update();
}

void TQtWidgetSet::FocusChanged(TWinControl* Control) {
  if (TFormWindow* Window = WindowOfControl(Control)) Window->update();
  if (QGuiApplication::inputMethod() != nullptr) QGuiApplication::inputMethod()->update(Qt::ImQueryAll);
}

void TQtWidgetSet::Repaint(TControl* Control) {
  if (Painting_) return;
  if (TFormWindow* Window = WindowOfControl(Control)) Window->update();
}

// The flag is also cleared when painting throws; otherwise every later Repaint and ControlChanged
// would be ignored.
void TQtWidgetSet::PaintFormOn(QPainter& Painter, TCustomForm& Form, const TPaintOptions& Options) {
  Painting_ = true;
  try {
    PaintForm(Painter, Form, Options);
  } catch (...) {
    Painting_ = false;
    throw;
  }
  Painting_ = false;
}

QImage TQtWidgetSet::Picture(TCustomForm& Form) {
  // Each side is at least 1 pixel, so a form of 0 by 300 gives a 1 by 300 image rather than an
  // empty one.
  QImage Image(std::max(Form.Width(), 1), std::max(Form.Height(), 1), QImage::Format_RGB32);
  QPainter Painter(&Image);
  TPaintOptions Options;
  // Pictures leave out the caret.
  Options.ShowCaret = false;
  PaintFormOn(Painter, Form, Options);
  return Image;
}

int TQtWidgetSet::FramesPainted(const TCustomForm* Form) const {
  TFormWindow* Window = WindowOfControl(Form);
  return Window != nullptr ? Window->Frames() : 0;
}

// --- loops ------------------------------------------------------------------------

void TQtWidgetSet::RunModal(TCustomForm* Form) {
  // Watch.Get() turns null once the form is freed, so the loop never touches a freed form.
  TComponentWatch<TCustomForm> Watch(Form);
  auto Waiting = [&] {
    TCustomForm* F = Watch.Get();
    if (F == nullptr || F->ModalResult() != mrNone) return false;
    TFormWindow* Window = WindowOfControl(F);
    return Window != nullptr && Window->isVisible();
  };
  // A repeating timer wakes WaitForMoreEvents at least every DisplayCheckMs, so CheckDisplay runs
  // even when no input comes.
  QTimer Wake;
  Wake.start(DisplayCheckMs);
  while (Waiting()) {
    CheckDisplay();
    Application().ProcessMessages();
    // The model's messages may close or free the form, so the loop checks again before sleeping;
    // otherwise it would wait for one more event.
    if (!Waiting()) break;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

// Posted events are delivered first. The result tells whether the dispatcher handled anything, and
// it is false when there is no dispatcher.
bool TQtWidgetSet::ProcessEvents() {
  CheckDisplay();
  QCoreApplication::sendPostedEvents();
  return QCoreApplication::eventDispatcher() != nullptr &&
         QCoreApplication::eventDispatcher()->processEvents(QEventLoop::AllEvents);
}

void TQtWidgetSet::WaitForEvents() {
  CheckDisplay();
  // The timer bounds the sleep, so a display that went away is noticed.
  QTimer Wake;
  // A single-shot timer is enough, since this call waits only once.
  Wake.setSingleShot(true);
  Wake.start(DisplayCheckMs);
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

bool TQtWidgetSet::SavePicture(TCustomForm* Form, const std::string& FileName) {
  // A form that was never shown has no window, and it gets false without any image being painted.
  if (Form == nullptr || WindowOfControl(Form) == nullptr) return false;
  return Picture(*Form).save(QString::fromStdString(FileName));
}

void TQtWidgetSet::Popup(TPopupMenu* Menu, int X, int Y) { PopupMenu(*Menu, X, Y); }

int TQtWidgetSet::ScreenWidth() {
  QScreen* S = QGuiApplication::primaryScreen();
  // When no screen is known, the sizes fall back to 1024 by 768.
  return S != nullptr ? S->geometry().width() : 1024;
}

int TQtWidgetSet::ScreenHeight() {
  QScreen* S = QGuiApplication::primaryScreen();
  return S != nullptr ? S->geometry().height() : 768;
}

bool TQtWidgetSet::ShellExecute(const TShellRequest& Request) { return RunShellRequest(Request); }

// --- text -------------------------------------------------------------------------

TSize TQtWidgetSet::TextExtent(const TFont& Font, const std::string& Text) {
  // The height comes from LineHeight rather than the metrics' own height, so it agrees with the
  // line height used when drawing.
  const QFont QtFont = ToQFont(Font);
  QFontMetrics Metrics(QtFont);
  return {Metrics.horizontalAdvance(ToQString(Text)), LineHeight(Metrics, QtFont)};
}

// The glyphs are drawn on a copy of the clipped part of the picture; the
// pixels they changed are written back.
void TQtWidgetSet::DrawGlyphs(TBitmap& Target, int X, int Y, const std::string& Text, const TFont& Font,
                              const TRect& Clip) {
  // The clip is first cut to the bitmap, so all pixel reads and writes below stay inside it.
  TRect R = IntersectRect(Clip, {0, 0, Target.Width(), Target.Height()});
  if (R.IsEmpty() || Text.empty()) return;
  QImage Before(R.Width(), R.Height(), QImage::Format_RGB32);
  for (int Py = 0; Py < R.Height(); ++Py) {
    auto* Line = reinterpret_cast<QRgb*>(Before.scanLine(Py));
    for (int Px = 0; Px < R.Width(); ++Px) {
      TColor C = Target.Pixel(R.Left + Px, R.Top + Py);
      Line[Px] = qRgb(GetRValue(C), GetGValue(C), GetBValue(C));
    }
  }
  // Comparing After with Before finds the pixels the glyphs changed; only those are written back,
  // and every other pixel keeps its exact value.
  QImage After = Before.copy();
  {
    QPainter Painter(&After);
    QFont QtFont = ToQFont(Font);
    Painter.setFont(QtFont);
    Painter.setPen(ToQColor(Font.Color()));
    // Y is the top of the line, but drawText takes a baseline, so the ascent is added. Both
    // coordinates are moved to the image's origin: X 10, Y 20 with R at (5, 15) draws at 5 and 5
    // plus the ascent.
    Painter.drawText(X - R.Left, Y - R.Top + LineAscent(QFontMetrics(QtFont), QtFont), ToQString(Text));
  }
  for (int Py = 0; Py < R.Height(); ++Py) {
    const auto* Old = reinterpret_cast<const QRgb*>(Before.constScanLine(Py));
    const auto* New = reinterpret_cast<const QRgb*>(After.constScanLine(Py));
    for (int Px = 0; Px < R.Width(); ++Px)
      if (New[Px] != Old[Px])
        Target.SetPixel(R.Left + Px, R.Top + Py, RGB(qRed(New[Px]), qGreen(New[Px]), qBlue(New[Px])));
  }
}

// --- the screen's cursor -------------------------------------------------------------

// The hourglass of long work shows over every window until it is put back.
void TQtWidgetSet::ScreenCursorChanged(TObject*) {
  // crDefault removes the override cursor. Any other cursor replaces the override already set, or
  // sets one, so Qt's override stack never holds more than one entry from here.
  TCursor Cursor = Screen().Cursor();
  if (Cursor == crDefault) {
    if (OverrideCursor_) QApplication::restoreOverrideCursor();
    OverrideCursor_ = false;
    return;
  }
  if (OverrideCursor_) QApplication::changeOverrideCursor(ToQtCursor(Cursor));
  else QApplication::setOverrideCursor(ToQtCursor(Cursor));
  OverrideCursor_ = true;
}

extern "C" TWidgetSet* TandrelCreateWidgetSet() {
  // The static is built on the first call only. If the constructor throws, the static stays
  // uninitialized, so the next call tries again.
  static TQtWidgetSet* Instance = new TQtWidgetSet();
  return Instance;
}
