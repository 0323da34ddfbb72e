// The Qt widgetset's own services on small forms built in code: pop-up
// menus, hints, cursors, window state, modal loops, text, shell requests,
// and how it is loaded.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

#include <chrono>
#include <memory>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/Application.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Panels.h"
#include "platform/ui/Shell.h"
#include "platform/ui/WidgetSetLibrary.h"
#include "platform/widgetsets/qt/Display.h"
#include "platform/widgetsets/qt/QtText.h"
#include "tests/platform/TestSupport.h"
#include "tests/qt/QtTestSupport.h"

namespace {

using qttest::Click;
using qttest::WindowOf;

// Forms are freed through Free, not delete, when the unique_ptr lets go.
struct TFreeForm {
  void operator()(TCustomForm* Form) const { Form->Free(); }
};

// Records what the model's events tell.
struct TRecorder : TObject {
  // Keeps, in order, the name of each component whose click event ran.
  void Clicked(TObject* Sender) { Clicks.push_back(dynamic_cast<TComponent*>(Sender)->Name()); }
  // The first query refuses and every later one allows; Queries counts each query.
  void RefuseOnce(TObject*, bool& CanClose) {
    ++Queries;
    CanClose = Queries > 1;
  }
  std::vector<std::string> Clicks;
  int Queries = 0;
};

class QtWidgetSetTest : public ::testing::Test {
 protected:
  // Each test starts with frmProbe holding an edit and a check box. The window appears only when
  // ShowWindow is called.
  void SetUp() override {
    qttest::UseQtWidgets();
    Form.reset(CreateForm<TForm>(nullptr));
    Form->SetName("frmProbe");
    Form->SetBounds(40, 40, 300, 160);
    Edit = new TEdit(Form.get());
    Edit->SetName("edCode");
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 120, 21);
    Check = new TCheckBox(Form.get());
    Check->SetName("cbAll");
    Check->SetCaption("&All companies");
    Check->SetParent(Form.get());
    Check->SetBounds(10, 40, 150, 17);
  }
  void TearDown() override {
    // The cursor is put back so that an hourglass left by a failed test does not carry over to the
    // next test.
    Screen().SetCursor(crDefault);
    Form.reset();
    qttest::Settle();
  }

  // Returns null when the form got no window. The failure is recorded and the test goes on.
  QWidget* ShowWindow() {
    Form->Show();
    QWidget* Window = WindowOf(Form.get());
    EXPECT_NE(Window, nullptr);
    if (Window != nullptr) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(Window));
    }
    return Window;
  }

  TMenuItem* AddItem(TPopupMenu* Menu, const char* Name, const char* Caption, bool Enabled = true) {
    auto* Item = new TMenuItem(Form.get());
    Item->SetName(Name);
    Item->SetCaption(Caption);
    Item->SetEnabled(Enabled);
    // Every item reports to the same recorder, so Clicks shows which items ran.
    Item->OnClick = TNotifyEvent::Of<&TRecorder::Clicked>(&Recorder);
    Menu->Items()->Add(Item);
    return Item;
  }

  std::unique_ptr<TForm, TFreeForm> Form;
  TEdit* Edit = nullptr;
  TCheckBox* Check = nullptr;
  TRecorder Recorder;
};

TEST_F(QtWidgetSetTest, ARightClickPopsUpTheMenuAndTheChosenItemRuns) {
  ShowWindow();
  auto* Menu = new TPopupMenu(Form.get());
  AddItem(Menu, "miCopy", "&Copy");
  AddItem(Menu, "miLocked", "Locked", false);
  AddItem(Menu, "miPaste", "&Paste");
  Edit->SetPopupMenu(Menu);
  int Shown = 0;
  // The watcher is set before the click, because the right click runs the menu's own loop and
  // returns only after the menu closes.
  qttest::WhenPopupOpens([&](QWidget* Popup) {
    Shown = static_cast<int>(static_cast<QMenu*>(Popup)->actions().size());
    // Down twice passes the disabled item.
    QTest::keyClick(Popup, Qt::Key_Down);
    QTest::keyClick(Popup, Qt::Key_Down);
    // Return then runs miPaste, the only click expected.
    QTest::keyClick(Popup, Qt::Key_Return);
  });
  Click(Edit, Qt::RightButton);
  EXPECT_EQ(Shown, 3);
  EXPECT_EQ(Recorder.Clicks, std::vector<std::string>{"miPaste"});
}

TEST_F(QtWidgetSetTest, AMenuDismissedRunsNothing) {
  ShowWindow();
  auto* Menu = new TPopupMenu(Form.get());
  AddItem(Menu, "miCopy", "&Copy");
  qttest::WhenPopupOpens([](QWidget* Popup) { QTest::keyClick(Popup, Qt::Key_Escape); });
  // Popup blocks until the menu closes; Escape closes it without running an item.
  Menu->Popup(100, 100);
  EXPECT_TRUE(Recorder.Clicks.empty());
}

TEST_F(QtWidgetSetTest, TheHourglassShowsOverEveryWindowUntilPutBack) {
  ShowWindow();
  // crHourGlass becomes an application-wide override cursor with the wait shape; crDefault removes
  // the override entirely.
  Screen().SetCursor(crHourGlass);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  Screen().SetCursor(crDefault);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(QtWidgetSetTest, HintsShowTheirShortPartWhenShowHintIsOn) {
  QWidget* Window = ShowWindow();
  // Only the part before "|" is expected in the tooltip.
  Edit->SetHint("Document code|The sales-return document to transfer");
  for (bool Show : {false, true}) {
    Edit->SetShowHint(Show);
    // The tooltip from the round before is hidden, so an empty text means none was shown this
    // time.
    QToolTip::hideText();
    QPoint At = qttest::MiddleOf(Edit);
    // The ToolTip help event that hovering would produce is sent straight to the window, with the
    // edit's centre in local and global coordinates.
    QHelpEvent Help(QEvent::ToolTip, At, Window->mapToGlobal(At));
    QApplication::sendEvent(Window, &Help);
    EXPECT_EQ(QToolTip::text().toStdString(), Show ? "Document code" : "") << "ShowHint " << Show;
  }
}

TEST_F(QtWidgetSetTest, CaptionAndWindowStateFollowTheModelBothWays) {
  QWidget* Window = ShowWindow();
  Form->SetCaption("销退转单");
  EXPECT_EQ(Window->windowTitle().toStdString(), "销退转单");
  Form->SetWindowState(wsMinimized);
  EXPECT_TRUE(Window->windowState() & Qt::WindowMinimized);
  Form->SetWindowState(wsNormal);
  // The other direction: a state set on the Qt window must reach the model's WindowState.
  Window->setWindowState(Qt::WindowMaximized);
  EXPECT_EQ(Form->WindowState(), wsMaximized);
}

TEST_F(QtWidgetSetTest, BringToFrontActivatesTheWindowAndTheScreenFollowsTheActiveWindow) {
  QWidget* Window = ShowWindow();
  // A second form, shown, takes the activation; the model's active form must follow it.
  std::unique_ptr<TForm, TFreeForm> Other(CreateForm<TForm>(nullptr));
  Other->SetBounds(400, 300, 200, 100);
  Other->Show();
  QWidget* OtherWindow = WindowOf(Other.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(OtherWindow));
  EXPECT_EQ(Screen().ActiveForm(), Other.get());
  Form->BringToFront();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
  EXPECT_EQ(Screen().ActiveForm(), Form.get());
  // Activation done on the Qt side must also reach Screen().ActiveForm.
  OtherWindow->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(OtherWindow));
  EXPECT_EQ(Screen().ActiveForm(), Other.get()) << "the user's choice of window reaches the model";
}

// A host may install another widgetset while a form has a window (the
// module tests' driver does); the form freed then leaves no window behind
// that would still read it, and a form made after it gets a window of its own.
TEST_F(QtWidgetSetTest, AFormFreedUnderAnotherWidgetSetTakesItsWindowAlong) {
  QWidget* Window = ShowWindow();
  ASSERT_NE(Window, nullptr);
  // QPointer becomes null when the watched QWidget is deleted.
  QPointer<QWidget> Watched(Window);
  // The edit holds the focus, so the window being freed has a focused widget.
  Edit->SetFocus();
  SetWidgetSet(nullptr);
  Form.reset();
  qttest::UseQtWidgets();
  // Settle runs the deferred deletes, after which the old window must be gone.
  qttest::Settle();
  EXPECT_TRUE(Watched.isNull());
  Form.reset(CreateForm<TForm>(nullptr));
  Form->SetBounds(40, 40, 200, 100);
  QWidget* Next = ShowWindow();
  ASSERT_NE(Next, nullptr);
  // The input-method query asks the focus window for its state while the new form is shown.
  QGuiApplication::inputMethod()->update(Qt::ImQueryAll);
  EXPECT_TRUE(qttest::WaitFor([&] { return qttest::QtWidgets()->FramesPainted(Form.get()) > 0; }));
}

TEST_F(QtWidgetSetTest, ClicksReachCheckBoxesAndFocusEdits) {
  ShowWindow();
  Click(Check);
  EXPECT_TRUE(Check->Checked());
  Click(Edit);
  EXPECT_EQ(Form->ActiveControl(), Edit);
  Check->SetEnabled(false);
  Click(Check);
  // The disabled check box is still checked from the first click, so a click that got through
  // would have unchecked it.
  EXPECT_TRUE(Check->Checked()) << "a disabled control takes no clicks";
}

// An idle host waits for the window system instead of spinning: its loop of
// HandleMessage turns a few times while the window stays open for half a
// second (a loop that spins turns many thousand times), and it ends when
// the window closes.
TEST_F(QtWidgetSetTest, HandleMessageWaitsForInputWithoutSpinning) {
  ASSERT_NE(ShowWindow(), nullptr);
  // The timer closes the form after 500 ms. The 100000-turn cap ends a loop that spins.
  QTimer::singleShot(500, [this] { Form->Close(); });
  const auto Start = std::chrono::steady_clock::now();
  int Turns = 0;
  while (Form->Visible() && Turns < 100000) {
    Application().HandleMessage();
    ++Turns;
  }
  EXPECT_FALSE(Form->Visible());
  EXPECT_LT(Turns, 100);
  EXPECT_GE(std::chrono::steady_clock::now() - Start, std::chrono::milliseconds(450));
}

TEST_F(QtWidgetSetTest, AModalFormClosedByTheWindowManagerTakesTheCancelPath) {
  Form->OnCloseQuery = TCloseQueryEvent::Of<&TRecorder::RefuseOnce>(&Recorder);
  // InLoop(n) holds once the modal loop runs with no result yet, n queries asked and the window
  // visible. Refusals is captured by value because the returned lambda outlives this call.
  auto InLoop = [&](int Refusals) {
    return [&, Refusals] {
      return Form->Modal() && Form->ModalResult() == mrNone && Recorder.Queries == Refusals &&
             WindowOf(Form.get()) != nullptr && WindowOf(Form.get())->isVisible();
    };
  };
  // close() on the Qt window is the window manager's close, and it asks OnCloseQuery.
  auto CloseByWindowManager = [&] { WindowOf(Form.get())->close(); };
  // The first close is refused: the loop goes on and the user closes again.
  qttest::WhenReady(InLoop(0), [&] {
    CloseByWindowManager();
    // The second close is queued from inside the first action and waits until the refused query
    // has been counted.
    qttest::WhenReady(InLoop(1), CloseByWindowManager);
  });
  // A close through the window manager ends the loop with mrCancel, after exactly two queries.
  EXPECT_EQ(Form->ShowModal(), mrCancel);
  EXPECT_EQ(Recorder.Queries, 2);
  EXPECT_FALSE(WindowOf(Form.get())->isVisible());
}

TEST_F(QtWidgetSetTest, TextIsMeasuredAndDrawnWithRealFonts) {
  struct Case {
    const char* Face;
    TFontCharset Charset;
    const char* Text;
  } Cases[] = {
      {"MS Sans Serif", DEFAULT_CHARSET, "Sales return"},
      {"宋体", GB2312_CHARSET, "销退转单"},
      {"新細明體", CHINESEBIG5_CHARSET, "銷退轉單"},
  };
  for (const Case& C : Cases) {
    TBitmap Picture(200, 40);
    TCanvas* Canvas = Picture.Canvas();
    Canvas->Font()->SetName(C.Face);
    Canvas->Font()->SetCharset(C.Charset);
    // A negative height gives the character height in pixels, here 12, which the extent checks
    // below rely on.
    Canvas->Font()->SetHeight(-12);
    TSize Size = Canvas->TextExtent(C.Text);
    EXPECT_GE(Size.cy, 12) << C.Face;
    EXPECT_GT(Size.cx, 30) << C.Face;
    // With a clear brush, only the glyphs change pixels; every non-white pixel counts as ink.
    Canvas->Brush()->SetStyle(bsClear);
    // The clip is 30 pixels wide while the text is wider than 30 (checked above), so the drawing
    // must be cut off.
    TRect Clip = {0, 0, 30, 40};
    Canvas->TextRect(Clip, 2, 2, C.Text);
    int Inside = 0, Outside = 0;
    for (int Y = 0; Y < 40; ++Y)
      for (int X = 0; X < 200; ++X)
        if (Picture.Pixel(X, Y) != clWhite) ++(Clip.Contains({X, Y}) ? Inside : Outside);
    EXPECT_GT(Inside, 10) << C.Face << ": glyphs are drawn";
    EXPECT_EQ(Outside, 0) << C.Face << ": nothing outside the clip";
  }
}

// Forms put the first button of a group box 12 pixels below the box's top,
// over the lower part of the caption in a CJK font; a button in the box's
// colour must leave the caption as the box painted it, one with a colour of
// its own covers it.
TEST_F(QtWidgetSetTest, AGroupBoxCaptionShowsAsTheBoxPaintedItAboveItsButtons) {
  struct Case {
    const char* Kind;
    TColor Color;  // clNone: the parent's
    bool CaptionWhole;
  } Cases[] = {
      {"radio", clNone, true},
      {"check", clNone, true},
      {"check", clWindow, false},
  };
  ShowWindow();
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Kind) + (C.Color == clNone ? " in the box's colour" : " in a colour of its own"));
    auto* Box = new TGroupBox(Form.get());
    Box->SetParent(Form.get());
    Box->SetBounds(10, 70, 220, 80);
    Box->SetCaption("运行方式");
    // A radio button or a check box, by the case's kind.
    TButtonControl* Button = C.Kind == std::string("radio") ? static_cast<TButtonControl*>(new TRadioButton(Form.get()))
                                                            : new TCheckBox(Form.get());
    Button->SetParent(Box);
    // Mark on the right, no caption: nothing of the button's own is drawn
    // under the box's caption.
    Button->SetAlignment(taLeftJustify);
    // At top 12 the button lies over the caption, whose height must exceed 12 (asserted below).
    Button->SetBounds(5, 12, 200, 17);
    if (C.Color != clNone) Button->SetColor(C.Color);
    QImage Shown = qttest::PaintedPicture(Form.get());
    TCanvas* Canvas = Box->Canvas();
    // The box's own painted surface, compared pixel by pixel with what the window shows.
    const TBitmap* Painted = Canvas->Surface();
    ASSERT_NE(Painted, nullptr);
    TSize Caption = Canvas->TextExtent(Box->Caption());
    ASSERT_GT(Caption.cy, Button->Top()) << "the caption reaches down to the button";
    int Differ = 0;
    for (int Y = 0; Y < Caption.cy; ++Y)
      for (int X = 8; X < 8 + Caption.cx; ++X) {
        QColor Window = Shown.pixelColor(qttest::WindowPoint(Box, QPoint(X, Y)));
        TColor Own = Painted->Pixel(X, Y);
        // The window's colour is compared with the box's own pixel by its red, green and blue
        // parts.
        if (Window != QColor(GetRValue(Own), GetGValue(Own), GetBValue(Own))) ++Differ;
      }
    if (C.CaptionWhole) EXPECT_EQ(Differ, 0) << "pixels of the caption's box the window shows otherwise";
    else EXPECT_GT(Differ, 0) << "the button's own colour covers the caption's lower part";
    // The box is freed each round, so the next case starts without it.
    Box->Free();
  }
}

// The forms' layouts were made for faces whose ideographs start at the top
// of the line; the Noto CJK faces' extra room above them would push every
// text down by a few pixels, under the controls placed below it.
TEST_F(QtWidgetSetTest, ALineOfChineseTextStartsWhereItsIdeographsStart) {
  struct Case {
    const char* Face;
    TFontCharset Charset;
    int Height;
  } Cases[] = {{"宋体", GB2312_CHARSET, -12}, {"新細明體", CHINESEBIG5_CHARSET, -12}, {"MS Sans Serif", GB2312_CHARSET, -13}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Face);
    TBitmap Picture(120, 40);
    TCanvas* Canvas = Picture.Canvas();
    Canvas->Font()->SetName(C.Face);
    Canvas->Font()->SetCharset(C.Charset);
    Canvas->Font()->SetHeight(C.Height);
    Canvas->Brush()->SetStyle(bsClear);
    const int Top = 10;
    Canvas->TextOut(2, Top, C.Charset == CHINESEBIG5_CHARSET ? "運行方式" : "运行方式");
    int FirstInk = -1, LastInk = -1;
    for (int Y = 0; Y < Picture.Height(); ++Y)
      for (int X = 0; X < Picture.Width(); ++X)
        if (Picture.Pixel(X, Y) != clWhite) {
          if (FirstInk < 0) FirstInk = Y;
          LastInk = Y;
        }
    // The first ink must lie on row Top or at most one row below it: ink first on row 11 passes,
    // on row 12 fails.
    ASSERT_GE(FirstInk, Top);
    EXPECT_LE(FirstInk - Top, 1);
    // The line height may exceed the font height by at most 4, for example 16 for −12.
    EXPECT_LE(Canvas->TextExtent("运").cy, -C.Height + 4);
    EXPECT_LT(LastInk, Top + Canvas->TextExtent("运").cy) << "the ideographs stay within their line";
  }
}

TEST_F(QtWidgetSetTest, AMessageDialogShowsItsKindsIconBesideTheText) {
  // mtConfirmation has an icon; mtCustom has none.
  for (TMsgDlgType Type : {mtConfirmation, mtCustom}) {
    SCOPED_TRACE(Type);
    TMessageForm* Dialog = CreateMessageDialog("Go on with the next one?", Type, mbYesNo);
    Dialog->Show();
    QImage Shown = qttest::PaintedPicture(Dialog);
    // Where a confirmation has its icon, left of the text.
    const TRect Place = Bounds(16, 16, 32, 32);
    const QRgb Face = Shown.pixel(qttest::WindowPoint(Dialog, QPoint(Place.Left, Place.Bottom + 4)));
    int Ink = 0;
    for (int Y = Place.Top; Y < Place.Bottom; ++Y)
      for (int X = Place.Left; X < Place.Right; ++X)
        if (Shown.pixel(qttest::WindowPoint(Dialog, QPoint(X, Y))) != Face) ++Ink;
    if (Type == mtCustom) {
      EXPECT_EQ(Dialog->TextBox().Left, Place.Left) << "no icon, the text starts at the margin";
    } else {
      EXPECT_GT(Ink, 100) << "the icon is painted";
    }
    Dialog->Free();
    // The dialog's window is freed before the next kind is shown.
    qttest::Settle();
  }
}

TEST_F(QtWidgetSetTest, DesignedFacesResolveToFontsWithTheirScriptsGlyphs) {
  struct Case {
    const char* Face;
    TFontCharset Charset;
    const char* Text;
  } Cases[] = {
      {"宋体", GB2312_CHARSET, "销退转单条件方案"},
      {"MS Sans Serif", GB2312_CHARSET, "确定取消"},
      {"新細明體", CHINESEBIG5_CHARSET, "銷退轉單條件方案"},
      {"MS Sans Serif", DEFAULT_CHARSET, "Sales return"},
  };
  for (const Case& C : Cases) {
    TFont Font;
    Font.SetName(C.Face);
    Font.SetCharset(C.Charset);
    // ToQFont resolves the designed face and charset; each code point of the text must then have a
    // glyph in the resolved font.
    QFontMetrics Metrics(ToQFont(Font));
    for (char32_t Char : QString::fromUtf8(C.Text).toStdU32String())
      EXPECT_TRUE(Metrics.inFontUcs4(Char)) << C.Face << " lacks U+" << std::hex << static_cast<unsigned>(Char);
  }
}

TEST_F(QtWidgetSetTest, TextWithoutGlyphsInAnyFontIsDrawnWithoutHarm) {
  TBitmap Picture(100, 30);
  std::string Unassigned = "\xf3\xb0\x80\x80\xf3\xb0\x80\x81";  // two private-use characters
  TSize Size = Picture.Canvas()->TextExtent(Unassigned);
  EXPECT_GE(Size.cx, 0);
  Picture.Canvas()->TextOut(0, 0, Unassigned);
  // It is enough that measuring and drawing return without throwing and the bitmap keeps its size.
  EXPECT_EQ(Picture.Width(), 100);
}

TEST_F(QtWidgetSetTest, ShellRequestsAnswerOnlyForWhatExists) {
  testsupport::TTempFolder Folder;
  testsupport::WriteFile(Folder / "job.log", "done\n");
  struct Case {
    const char* Verb;
    std::string File;
    bool Taken;
  } Cases[] = {
      {"properties", Folder / "job.log", true},
      {"properties", Folder / "missing.log", false},
      {"print", Folder / "job.log", false},
  };
  // Only properties on a file that exists is taken; a missing file or the print verb gives false.
  for (const Case& C : Cases) EXPECT_EQ(ShellExecute(C.Verb, C.File), C.Taken) << C.Verb << " " << C.File;
  // The one request taken shows a QMessageBox naming the file; it is found among the top-level
  // widgets and closed here.
  int Sheets = 0;
  for (QWidget* Top : QApplication::topLevelWidgets())
    if (auto* Box = qobject_cast<QMessageBox*>(Top); Box != nullptr && Box->isVisible()) {
      ++Sheets;
      EXPECT_NE(Box->text().indexOf("job.log"), -1);
      Box->close();
    }
  EXPECT_EQ(Sheets, 1);
}

TEST(QtWidgetSetLoading, AHostLoadsTheLibraryByNameAndGetsOneWidgetSet) {
  ASSERT_NE(qttest::QtWidgets(), nullptr) << qttest::StartError();
  // Loading again by name gives the widgetset already loaded, which is also the one installed.
  EXPECT_EQ(&LoadWidgetSetLibrary("TandrelQt"), qttest::QtWidgets());
  EXPECT_EQ(&WidgetSet(), qttest::QtWidgets());
  try {
    LoadWidgetSetLibrary("NoSuchWidgetSet");
    FAIL() << "a missing library loads";
  } catch (const Exception& E) {
    EXPECT_NE(std::string(E.what()).find("Cannot load the widgetset NoSuchWidgetSet"), std::string::npos)
        << E.what();
  }
  EXPECT_EQ(&WidgetSet(), qttest::QtWidgets()) << "a failed load keeps the widgetset";
}

TEST(QtDisplay, AMissingOrDeadDisplayIsToldBeforeQtSeesIt) {
  struct Case {
    std::optional<std::string> Display;
    std::optional<std::string> Platform;
    const char* Problem;
  } Cases[] = {
      {std::nullopt, std::nullopt, "DISPLAY is not set"},
      {":4987", std::nullopt, "Cannot open the display \":4987\""},
      {":4987", "xcb", "Cannot open the display \":4987\""},
      {std::nullopt, "offscreen", ""},
  };
  for (const Case& C : Cases) {
    // Each TScopedEnv sets the variable, or unsets it for nullopt, for one case and restores it at
    // the end of the scope.
    testsupport::TScopedEnv Display("DISPLAY", C.Display);
    testsupport::TScopedEnv Platform("QT_QPA_PLATFORM", C.Platform);
    std::string Problem = DisplayProblem();
    // An empty problem is expected only for the offscreen platform, which needs no DISPLAY.
    if (*C.Problem == '\0') {
      EXPECT_EQ(Problem, "");
    } else {
      EXPECT_NE(Problem.find(C.Problem), std::string::npos) << Problem;
    }
  }
}

}  // namespace
