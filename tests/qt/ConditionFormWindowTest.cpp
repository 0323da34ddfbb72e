// The condition form in a real window: typed keys, F2, mouse clicks, the
// framework's message dialogs and the window manager's close, read back
// from the model.
#include <gtest/gtest.h>

#include <algorithm>

#include <QImage>
#include <QInputMethodEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "controls/ExtPageControl.h"
#include "controls/F2Button.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panels.h"
#include "tests/framework/BaseGeneTestSupport.h"
#include "tests/qt/QtTestSupport.h"

namespace {

using qttest::Click;
using qttest::WindowOf;

// UTF-8 lead bytes of the common Chinese characters.
bool HasChinese(const std::string& Text) {
  // True as soon as any single byte falls in the range, so one such character anywhere in the
  // caption is enough; an empty or plain ASCII string gives false.
  return std::any_of(Text.begin(), Text.end(), [](char C) {
    // The cast is needed because char may be signed, and then a byte such as 0xE4 would compare as
    // a negative number and never match.
    auto Byte = static_cast<unsigned char>(C);
    return Byte >= 0xE4 && Byte <= 0xE9;
  });
}

// Builds on the base fixture's Form, OpenForm, Destroyed and ProcessMessages, and puts every form
// the tests open into a real Qt window.
class ConditionFormWindowTest : public frameworktest::TBaseGeneFixture {
 protected:
  void SetUp() override {
    TBaseGeneFixture::SetUp();
    // Qt widgets are switched on after the base set-up, so they are in place before any test opens
    // the form.
    qttest::UseQtWidgets();
  }
  void TearDown() override {
    TBaseGeneFixture::TearDown();
    // Settling runs after the base tear-down, so it also handles any window work that tear-down
    // left pending.
    qttest::Settle();
  }

  // Returns null, after a failed expectation, when the form has no window; callers assert on that
  // before they send keys or clicks.
  QWidget* OpenWindow() {
    OpenForm();
    QWidget* Window = WindowOf(Form.get());
    EXPECT_NE(Window, nullptr);
    if (Window != nullptr) {
      // Keys and clicks only reach a window the window system has shown; qWaitForWindowExposed
      // returns false when it times out.
      EXPECT_TRUE(QTest::qWaitForWindowExposed(Window));
    }
    return Window;
  }

  // Null when the active form is no message dialog, or when no form is active.
  static TMessageForm* ShownDialog() { return dynamic_cast<TMessageForm*>(Screen().ActiveForm()); }

  // Runs Action once a message dialog shows in its modal loop.
  static void WhenDialogShows(std::function<void()> Action) {
    // The dialog counts as ready only when it is modal, has a window and that window is visible,
    // which means its modal loop is running and can take input.
    qttest::WhenReady(
        [] {
          TMessageForm* Dialog = ShownDialog();
          return Dialog != nullptr && Dialog->Modal() && WindowOf(Dialog) != nullptr && WindowOf(Dialog)->isVisible();
        },
        std::move(Action));
  }
};

TEST_F(ConditionFormWindowTest, OpensInAWindowOfItsSizeAndCaptionAndPaintsItsTexts) {
  QWidget* Window = OpenWindow();
  ASSERT_NE(Window, nullptr);
  EXPECT_TRUE(Window->isVisible());
  EXPECT_EQ(Window->size(), QSize(Form->Width(), Form->Height()));
  EXPECT_EQ(Window->windowTitle().toStdString(), Form->Caption());
  // Waits for at least one painted frame first, because a grab taken earlier could come back
  // blank.
  ASSERT_TRUE(qttest::WaitFor([&] { return qttest::QtWidgets()->FramesPainted(Form.get()) > 0; }));
  QImage Shown = qttest::Grab(Form.get());
  // The buttons' captions and the tabs are drawn with real glyphs.
  EXPECT_GT(qttest::InkPixels(Shown.copy(Form->Panel1->Left(), Form->Panel1->Top(), Form->Panel1->Width(),
                                          Form->Panel1->Height())),
            200);
}

// Each case opens the window again and clears edCode, so no case sees text typed by an earlier
// one.
TEST_F(ConditionFormWindowTest, KeysTypedIntoAFieldReachItsText) {
  struct Case {
    const char* Name;
    std::function<void(QWidget*)> Keys;
    const char* Text;
  } Cases[] = {
      {"plain", [](QWidget* W) { QTest::keyClicks(W, "R001"); }, "R001"},
      {"backspace",
       [](QWidget* W) {
         QTest::keyClicks(W, "R0011");
         // "R0011" minus its last character leaves "R001".
         QTest::keyClick(W, Qt::Key_Backspace);
       },
       "R001"},
      {"home then type",
       [](QWidget* W) {
         QTest::keyClicks(W, "001");
         // Home puts the caret before "001", so the "R" typed next lands in front of it.
         QTest::keyClick(W, Qt::Key_Home);
         QTest::keyClicks(W, "R");
       },
       "R001"},
      {"shift-left selects, typing replaces",
       [](QWidget* W) {
         QTest::keyClicks(W, "R00x");
         // Shift+Left selects the trailing "x", and typing "1" replaces the selection: "R00x"
         // becomes "R001".
         QTest::keyClick(W, Qt::Key_Left, Qt::ShiftModifier);
         QTest::keyClicks(W, "1");
       },
       "R001"},
  };
  for (const Case& C : Cases) {
    QWidget* Window = OpenWindow();
    ASSERT_NE(Window, nullptr);
    Click(Form->edCode);
    // Checked before typing, because the keys go to the window and only reach the control that has
    // the focus.
    ASSERT_EQ(Form->ActiveControl(), Form->edCode) << C.Name;
    Form->edCode->Clear();
    C.Keys(Window);
    EXPECT_EQ(Form->edCode->Text(), C.Text) << C.Name;
  }
}

// Forward and back again: edCode, then meNote, then edCode, following the form's tab order.
TEST_F(ConditionFormWindowTest, TabMovesTheFocusAlongTheFormsOrder) {
  QWidget* Window = OpenWindow();
  ASSERT_NE(Window, nullptr);
  Click(Form->edCode);
  QTest::keyClick(Window, Qt::Key_Tab);
  EXPECT_EQ(Form->ActiveControl(), Form->meNote);
  QTest::keyClick(Window, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(Form->ActiveControl(), Form->edCode);
}

TEST_F(ConditionFormWindowTest, InputMethodTextArrivesAsTypedCharacters) {
  QWidget* Window = OpenWindow();
  ASSERT_NE(Window, nullptr);
  Click(Form->edCode);
  EXPECT_TRUE(Window->inputMethodQuery(Qt::ImEnabled).toBool());
  // A preedit string with no commit stands for text still being composed; only the commit string
  // below may reach the field.
  QInputMethodEvent Composing("xiao", {});
  QApplication::sendEvent(Window, &Composing);
  EXPECT_EQ(Form->edCode->Text(), "") << "text still being composed is not typed";
  QInputMethodEvent Committed;
  Committed.setCommitString(QString::fromUtf8("销退单"));
  QApplication::sendEvent(Window, &Committed);
  EXPECT_EQ(Form->edCode->Text(), "销退单");
}

TEST_F(ConditionFormWindowTest, F2AndTheDateButtonReachTheForm) {
  QWidget* Window = OpenWindow();
  ASSERT_NE(Window, nullptr);
  // The date field and its button are on tsOption2. Focus starts on btnOk so the check below shows
  // that the click moved it.
  Form->pgOption->SetActivePage(Form->tsOption2);
  Form->btnOk->SetFocus();
  Form->Log.clear();
  Click(Form->btnPrintDate);
  EXPECT_EQ(Form->ActiveControl(), static_cast<TWinControl*>(Form->edPrintDate)) << "the date button focuses its field";
  EXPECT_EQ(Form->Log, std::vector<std::string>{"F2 edPrintDate"}) << "the button asks for the lookup";
  Form->Log.clear();
  // With edPrintDate focused, the F2 key logs the same lookup as the date button did.
  QTest::keyClick(Window, Qt::Key_F2);
  EXPECT_EQ(Form->Log, std::vector<std::string>{"F2 edPrintDate"});
}

TEST_F(ConditionFormWindowTest, ButtonsPressedWithTheMouseRunTheirActions) {
  QWidget* Window = OpenWindow();
  ASSERT_NE(Window, nullptr);
  Click(Form->btnOk);
  EXPECT_EQ(Form->Log, std::vector<std::string>{"ok"});
  Click(Form->btnCancel);
  ProcessMessages();
  // Either outcome passes: Cancel may destroy the form or only hide it.
  EXPECT_TRUE(Destroyed || !Form->Visible()) << "Cancel closes the form";
  qttest::Settle();
}

TEST_F(ConditionFormWindowTest, MessageDialogsAnswerTheButtonTheUserChose) {
  struct Case {
    const char* Name;
    int Buttons;
    std::function<void(TMessageForm&)> User;
    int Result;
  } Cases[] = {
      {"click No", TMsgDlgButtons(mbYesNo).Bits(),
       [](TMessageForm& D) { Click(dynamic_cast<TControl*>(D.FindComponent("No"))); }, mrNo},
      {"Enter takes the default", TMsgDlgButtons(mbYesNo).Bits(),
       [](TMessageForm& D) { QTest::keyClick(WindowOf(&D), Qt::Key_Return); }, mrYes},
      {"Esc cancels", TMsgDlgButtons(mbOKCancel).Bits(),
       [](TMessageForm& D) { QTest::keyClick(WindowOf(&D), Qt::Key_Escape); }, mrCancel},
      {"closed by the window manager", TMsgDlgButtons{mbOK}.Bits(),
       [](TMessageForm& D) { WindowOf(&D)->close(); }, mrCancel},
  };
  // One window serves all cases; each dialog opens modal over it.
  OpenWindow();
  for (const Case& C : Cases) {
    std::string Caption;
    int Ink = 0;
    // The action is queued before the call, because ShowMessageDialog blocks in its modal loop
    // until the dialog is answered. Caption and Ink are filled inside that loop and read after the
    // call returns.
    WhenDialogShows([&] {
      TMessageForm* Dialog = ShownDialog();
      ASSERT_NE(Dialog, nullptr) << C.Name;
      ASSERT_NE(WindowOf(Dialog), nullptr) << C.Name;
      EXPECT_TRUE(WindowOf(Dialog)->isModal()) << C.Name;
      Caption = Dialog->Buttons().front()->Caption();
      Ink = qttest::InkPixels(qttest::Grab(Dialog));
      C.User(*Dialog);
    });
    // Returns the mr value of the button the case chose; a window manager close counts as
    // mrCancel, the same as Esc.
    int Result = Form->ShowMessageDialog("订单已存在，是否继续？", mtConfirmation, C.Buttons);
    EXPECT_EQ(Result, C.Result) << C.Name;
    EXPECT_TRUE(HasChinese(Caption))
        << C.Name << ": the framework labels its buttons in Chinese, got " << Caption;
    EXPECT_GT(Ink, 100) << C.Name << ": the dialog shows its text";
  }
}

}  // namespace
