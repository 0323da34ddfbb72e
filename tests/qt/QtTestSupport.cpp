/*
 * Starts the Qt widgetset once for the whole test program, through a gtest global environment that
 * runs before any test, on the display TANDREL_QT_DISPLAY names or else on a private X server. The
 * server, the widgetset and any start error are kept in one static state, and the helpers read it
 * from there. A test calls UseQtWidgets first, so the fixture's headless widgetset is replaced and
 * the model's forms get Qt windows. The other helpers then map model forms and controls to those
 * windows, send input to them, wait on both event loops and take and check pictures.
 */
#include "tests/qt/QtTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMenuBar>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <map>
#include <memory>

#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WidgetSetLibrary.h"
#include "platform/widgetsets/qt/FormPainter.h"
#include "tests/qt/XvfbServer.h"

namespace qttest {

namespace {

// Server stays null when a display was given; Widgets stays null and Error says why when the start
// failed.
struct TState {
  std::unique_ptr<TXvfbServer> Server;
  TQtWidgetSet* Widgets = nullptr;
  std::string Error;
};

// A function-local static, so the state exists before the environment's SetUp and before any test
// reads it.
TState& State() {
  static TState S;
  return S;
}

class TQtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    TState& S = State();
    std::string Display;
    if (const char* Given = std::getenv("TANDREL_QT_DISPLAY"); Given != nullptr && *Given != '\0') {
      Display = Given;
    } else {
      S.Server = std::make_unique<TXvfbServer>();
      // On failure the error is kept and Widgets stays null, so every test that needs Qt fails in
      // UseQtWidgets with this message and the program goes on.
      if (!S.Server->Running()) {
        S.Error = S.Server->Error();
        return;
      }
      Display = S.Server->Display();
    }
    // Both variables are set before the library loads, so Qt connects with xcb to the display
    // chosen here.
    setenv("DISPLAY", Display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    try {
      S.Widgets = dynamic_cast<TQtWidgetSet*>(&LoadWidgetSetLibrary("TandrelQt"));
    } catch (const std::exception& E) {
      S.Error = E.what();
    }
  }
  // The X server goes with the program; Qt keeps its connection to the end.
};

// Registered during static initialisation, so gtest runs this environment's SetUp before the first
// test.
[[maybe_unused]] const auto* const Registered = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

}  // namespace

TQtWidgetSet* QtWidgets() { return State().Widgets; }
const std::string& StartError() { return State().Error; }

void UseQtWidgets() {
  ASSERT_NE(QtWidgets(), nullptr) << StartError();
  SetWidgetSet(QtWidgets());
}

// Each turn runs the model's message queue and then Qt's events. The time is only checked between
// turns, so a condition that already holds gives true without handling any event.
bool WaitFor(const std::function<bool()>& Condition, int TimeoutMs) {
  QElapsedTimer Timer;
  Timer.start();
  while (!Condition()) {
    if (Timer.elapsed() > TimeoutMs) return false;
    Application().ProcessMessages();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QTest::qWait(5);
  }
  return true;
}

// The timeout counts retries, not the clock: 20000 allows 2000 retries of 10 ms, and a slow event
// loop stretches the real wait.
void WhenReady(std::function<bool()> Ready, std::function<void()> Action, int TimeoutMs) {
  constexpr int StepMs = 10;
  // When Ready already holds, Action runs at once, not from the event loop.
  if (Ready()) return Action();
  if (TimeoutMs <= 0) {
    ADD_FAILURE() << "what the test waited for never came";
    return;
  }
  // The timer fires only while some event loop runs, such as the modal loop or menu loop the test
  // enters right after this call.
  QTimer::singleShot(StepMs, [Ready = std::move(Ready), Action = std::move(Action), TimeoutMs]() mutable {
    WhenReady(std::move(Ready), std::move(Action), TimeoutMs - StepMs);
  });
}

void WhenPopupOpens(std::function<void(QWidget* Popup)> Action) {
  WhenReady([] { return QApplication::activePopupWidget() != nullptr && QApplication::activePopupWidget()->isVisible(); },
            [Action = std::move(Action)] { Action(QApplication::activePopupWidget()); });
}

void Settle() {
  for (int I = 0; I < 3; ++I) {
    // Deletes posted with deleteLater run only when DeferredDelete events are sent explicitly.
    // Three rounds also let deletes that post further events run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
}

QWidget* WindowOf(const TCustomForm* Form) { return QtWidgets() != nullptr ? QtWidgets()->WindowOf(Form) : nullptr; }

QPoint WindowPoint(const TControl* Control, QPoint Local) {
  QWidget* Window = WindowOf(Control->ParentForm());
  QMenuBar* Bar = Window != nullptr ? Window->findChild<QMenuBar*>() : nullptr;
  // The form's coordinates start under a visible menu bar, so its height is added to y.
  int Below = Bar != nullptr && Bar->isVisible() ? Bar->height() : 0;
  return FormPosition(*Control) + Local + QPoint(0, Below);
}

QPoint MiddleOf(const TControl* Control) {
  return WindowPoint(Control, QPoint(Control->Width() / 2, Control->Height() / 2));
}

void Click(const TControl* Control, Qt::MouseButton Button) {
  QWidget* Window = WindowOf(Control->ParentForm());
  ASSERT_NE(Window, nullptr) << "the control's form has no window";
  QTest::mouseClick(Window, Button, Qt::NoModifier, MiddleOf(Control));
}

QImage Grab(const TCustomForm* Form) {
  QWidget* Window = WindowOf(Form);
  return Window != nullptr ? Window->grab().toImage() : QImage();
}

QImage PaintedPicture(TCustomForm* Form) {
  QWidget* Window = WindowOf(Form);
  EXPECT_NE(Window, nullptr);
  if (Window == nullptr) return {};
  EXPECT_TRUE(QTest::qWaitForWindowExposed(Window));
  // The frame count is taken before update(), so the grab shows a frame painted after this call
  // and not an older one.
  const int Before = QtWidgets()->FramesPainted(Form);
  Window->update();
  WaitFor([&] { return QtWidgets()->FramesPainted(Form) > Before; });
  return Grab(Form);
}

void SavePicture(const QImage& Picture, const std::string& File) {
  ASSERT_FALSE(Picture.isNull()) << File;
  ASSERT_TRUE(Picture.save(QString::fromStdString(File), "PNG")) << File;
  const QImage Read(QString::fromStdString(File));
  EXPECT_EQ(Read.size(), Picture.size()) << File;
  EXPECT_GT(InkPixels(Read), 500) << File;
}

// For example, a 100×100 picture whose commonest colour covers 9400 pixels gives 10000 − 9400 =
// 600.
int InkPixels(const QImage& Image) {
  std::map<QRgb, int> Counts;
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X) ++Counts[Image.pixel(X, Y)];
  int Most = 0;
  for (const auto& [Colour, Count] : Counts) Most = std::max(Most, Count);
  return Image.width() * Image.height() - Most;
}

}  // namespace qttest
