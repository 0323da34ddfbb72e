// The platform's sample forms in real windows: self-painted and standard
// controls side by side, clicks on check and radio buttons, bitmap and
// speed buttons, a menu popped up by a button, tabs and lists.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "platform/ui/Application.h"
#include "platform/ui/ListView.h"
#include "platform/ui/PageControl.h"
#include "tests/platform/ButtonsSampleForm.h"
#include "tests/platform/ListsTestForm.h"
#include "tests/qt/QtTestSupport.h"

namespace {

using qttest::Click;

// Fixture for one sample form of type T shown in a real Qt window. SetUp waits until the window is
// exposed, so clicks and grabs land on drawn widgets. TearDown frees the form and drains pending
// events before the next test.
template <class T>
class SampleFormWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    qttest::UseQtWidgets();
    // The form is created with a null owner, and TearDown frees it explicitly.
    Form = CreateForm<T>(nullptr);
    Form->Show();
    Window = qttest::WindowOf(Form);
    ASSERT_NE(Window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
  }
  void TearDown() override {
    Form->Free();
    Application().ProcessMessages();
    qttest::Settle();
  }

  // Pixels of the window that show something other than the background.
  int Ink() {
    // The grab waits for at least one painted frame, or it could catch only the background; the
    // WaitFor result is ignored, so on timeout the picture is counted anyway.
    qttest::WaitFor([&] { return qttest::QtWidgets()->FramesPainted(Form) > 0; });
    return qttest::InkPixels(qttest::Grab(Form));
  }

  T* Form = nullptr;
  QWidget* Window = nullptr;
};

using ButtonsSampleWindow = SampleFormWindow<TButtonsSampleForm>;
using ListsSampleWindow = SampleFormWindow<TListsSampleForm>;

TEST_F(ButtonsSampleWindow, CheckAndRadioButtonsFollowTheMouse) {
  // More than 1000 ink pixels means the controls were drawn, not just an empty surface.
  EXPECT_GT(Ink(), 1000);
  // One click leaves chkNotify unchecked, so the sample form opens with it checked.
  Click(Form->chkNotify);
  EXPECT_FALSE(Form->chkNotify->Checked());
  Click(Form->rdoRealTime);
  EXPECT_TRUE(Form->rdoRealTime->Checked());
  // The radio buttons are exclusive: checking rdoRealTime clears rdoQueue.
  EXPECT_FALSE(Form->rdoQueue->Checked());
  EXPECT_EQ(Form->Log, (std::vector<std::string>{"click chkNotify", "click rdoRealTime"}));
}

TEST_F(ButtonsSampleWindow, BitmapAndToolButtonsClick) {
  Click(Form->btnOk);
  Click(Form->btnInsert);
  EXPECT_EQ(Form->Log, (std::vector<std::string>{"click btnOk", "click btnInsert"}));
}

// The popup handler is registered before the click because the menu opens during Click; Down then
// Return runs item 0, whose name the log must end with.
TEST_F(ButtonsSampleWindow, ASpeedButtonPopsUpAMenuWhoseItemRuns) {
  std::string Chosen;
  qttest::WhenPopupOpens([&](QWidget* Popup) {
    QTest::keyClick(Popup, Qt::Key_Down);
    QTest::keyClick(Popup, Qt::Key_Return);
  });
  Click(Form->btnSpd);
  ASSERT_FALSE(Form->Log.empty());
  EXPECT_EQ(Form->Log.back(), "click " + Form->pmOKExit->Items()->Items(0)->Name());
}

TEST_F(ButtonsSampleWindow, TheMenuBarShowsAboveTheFormAndItsItemsRun) {
  auto* Bar = Window->findChild<QMenuBar*>();
  ASSERT_NE(Bar, nullptr);
  ASSERT_EQ(Bar->actions().size(), 1);
  EXPECT_EQ(Bar->actions().front()->text().toStdString(), "文件(&F)");
  // The bar sits outside the form's client area, so the window is the form's height plus the
  // bar's; e.g. a 300-high form under a 25-high bar gives 325.
  EXPECT_EQ(Window->height(), Form->Height() + Bar->height()) << "the form's client area lies below the bar";
  EXPECT_EQ(Window->geometry().top() + Bar->height(), Form->Top()) << "Top is where the client area starts";
  auto* Exit = dynamic_cast<TMenuItem*>(Form->FindComponent("miExit"));
  ASSERT_NE(Exit, nullptr);
  // Exit is disabled before the drop-down opens; the handler reads the first action's state and
  // then re-enables Exit, so the second opening can run it.
  Exit->SetEnabled(false);
  bool ExitEnabled = true;
  qttest::WhenPopupOpens([&](QWidget* Popup) {
    auto* Drop = qobject_cast<QMenu*>(Popup);
    ASSERT_NE(Drop, nullptr) << "the drop-down did not open";
    ExitEnabled = Drop->actions().front()->isEnabled();
    Exit->SetEnabled(true);
    Drop->close();
  });
  Bar->setActiveAction(Bar->actions().front());
  qttest::WaitFor([&] { return !ExitEnabled; }, 20000);
  EXPECT_FALSE(ExitEnabled) << "the drop-down shows the item's state when it opens";
  // With Exit enabled again, Down and Return run it, and the log must hold only that one click.
  qttest::WhenPopupOpens([](QWidget* Drop) {
    QTest::keyClick(Drop, Qt::Key_Down);
    QTest::keyClick(Drop, Qt::Key_Return);
  });
  Bar->setActiveAction(Bar->actions().front());
  qttest::WaitFor([&] { return !Form->Log.empty(); }, 20000);
  EXPECT_EQ(Form->Log, std::vector<std::string>{"click miExit"});
}

TEST_F(ListsSampleWindow, EveryPagePaintsAndTheTabsTurnWithTheMouse) {
  EXPECT_GT(Ink(), 1000);
  for (int I = 0; I < Form->pgOption->PageCount(); ++I) {
    // Each page switch must produce a new frame, proving every page paints.
    Form->pgOption->SetActivePageIndex(I);
    int Before = qttest::QtWidgets()->FramesPainted(Form);
    ASSERT_TRUE(qttest::WaitFor([&] { return qttest::QtWidgets()->FramesPainted(Form) > Before; }));
  }
  // The first tab sits at the page control's top-left.
  QPoint FirstTab = qttest::WindowPoint(Form->pgOption, QPoint(10, 8));
  // After the loop the last page is active, so landing on index 0 shows the click turned the tab.
  QTest::mouseClick(Window, Qt::LeftButton, Qt::NoModifier, FirstTab);
  EXPECT_EQ(Form->pgOption->ActivePageIndex(), 0);
}

}  // namespace
