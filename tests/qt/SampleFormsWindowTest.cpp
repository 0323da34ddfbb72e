// The platform's sample forms in real windows: self-painted and standard
// controls side by side, clicks on check and radio buttons, bitmap and
// speed buttons, a menu popped up by a button, tabs and lists.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "platform/ui/Application.h"
#include "platform/ui/ListView.h"
#include "platform/ui/PageControl.h"
#include "tests/platform/ButtonsSampleForm.h"
#include "tests/platform/ListsTestForm.h"
#include "platform/widgetsets/qt/FormPainter.h"
#include "tests/qt/QtTestSupport.h"

namespace {

using qttest::Click;

template <class T>
class SampleFormWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    qttest::UseQtWidgets();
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
    qttest::WaitFor([&] { return qttest::QtWidgets()->FramesPainted(Form) > 0; });
    return qttest::InkPixels(qttest::Grab(Form));
  }

  T* Form = nullptr;
  QWidget* Window = nullptr;
};

using ButtonsSampleWindow = SampleFormWindow<TButtonsSampleForm>;
using ListsSampleWindow = SampleFormWindow<TListsSampleForm>;

TEST_F(ButtonsSampleWindow, CheckAndRadioButtonsFollowTheMouse) {
  EXPECT_GT(Ink(), 1000);
  Click(Form->chkNotify);
  EXPECT_FALSE(Form->chkNotify->Checked());
  Click(Form->rdoRealTime);
  EXPECT_TRUE(Form->rdoRealTime->Checked());
  EXPECT_FALSE(Form->rdoQueue->Checked());
  EXPECT_EQ(Form->Log, (std::vector<std::string>{"click chkNotify", "click rdoRealTime"}));
}

TEST_F(ButtonsSampleWindow, BitmapAndToolButtonsClick) {
  Click(Form->btnOk);
  Click(Form->btnInsert);
  EXPECT_EQ(Form->Log, (std::vector<std::string>{"click btnOk", "click btnInsert"}));
}

TEST_F(ButtonsSampleWindow, ASpeedButtonPopsUpAMenuWhoseItemRuns) {
  std::string Chosen;
  QTimer::singleShot(100, [&] {
    QWidget* Popup = QApplication::activePopupWidget();
    ASSERT_NE(Popup, nullptr) << "no menu";
    QTest::keyClick(Popup, Qt::Key_Down);
    QTest::keyClick(Popup, Qt::Key_Return);
  });
  Click(Form->btnSpd);
  ASSERT_FALSE(Form->Log.empty());
  EXPECT_EQ(Form->Log.back(), "click " + Form->pmOKExit->Items()->Items(0)->Name());
}

TEST_F(ListsSampleWindow, EveryPagePaintsAndTheTabsTurnWithTheMouse) {
  EXPECT_GT(Ink(), 1000);
  for (int I = 0; I < Form->pgOption->PageCount(); ++I) {
    Form->pgOption->SetActivePageIndex(I);
    int Before = qttest::QtWidgets()->FramesPainted(Form);
    ASSERT_TRUE(qttest::WaitFor([&] { return qttest::QtWidgets()->FramesPainted(Form) > Before; }));
  }
  // The first tab sits at the page control's top-left.
  QPoint FirstTab = FormPosition(*Form->pgOption) + QPoint(10, 8);
  QTest::mouseClick(Window, Qt::LeftButton, Qt::NoModifier, FirstTab);
  EXPECT_EQ(Form->pgOption->ActivePageIndex(), 0);
}

}  // namespace
