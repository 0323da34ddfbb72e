// The run-options form in a real window: a timed run typed and submitted, and
// a picture of its system page with a timed run chosen (tools/screenshots
// writes it into docs/screenshots through TANDREL_SCREENSHOT_DIR, else into a
// scratch folder, where the test checks it was written and shows something).
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <string>

#include "controls/ExtPageControl.h"
#include "controls/OvRadio.h"
#include "controls/OvSpinEdit.h"
#include "controls/SelectPanel.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Button.h"
#include "platform/core/DateUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PageControl.h"
#include "tests/framework/RunOptionsSupport.h"
#include "tests/qt/QtTestSupport.h"

namespace {

class RunOptionsScreenshots : public frameworktest::TRunOptionsFixture {
 protected:
  void SetUp() override {
    TRunOptionsFixture::SetUp();
    qttest::UseQtWidgets();
    if (const char* Dir = std::getenv("TANDREL_SCREENSHOT_DIR"); Dir != nullptr && *Dir != '\0')
      Folder = std::string(Dir) + "/";
    else
      Folder = Scratch.Path();
  }
  void TearDown() override {
    TRunOptionsFixture::TearDown();
    qttest::Settle();
  }

  std::string Folder;
};

TEST_F(RunOptionsScreenshots, SystemPageWithATimedRun) {
  // Opened without OpenForm, which would put the headless widgetset back.
  TfrmQvxOpt* F = NewForm();
  ASSERT_TRUE(F->Initialize(HostParams()));
  F->Show();
  F->pgOption->SetActivePage(F->tsOption2);
  F->rdoExceptTime->SetChecked(true);
  F->edDate->SetText("2099/12/09");
  F->edHour->SetText("08");
  F->edMin->SetText("05");
  qttest::SavePicture(qttest::PaintedPicture(F), Folder + "run-options-system-zh-CN.png");
}

}  // namespace

namespace {

// A timed run chosen and typed in the window as a user does: the radio button
// by mouse, the date and the time by keys, OK by mouse; the submission carries
// the typed moment and the form's answer is read from its message window.
class RunOptionsWindow : public frameworktest::TRunOptionsFixture {
 protected:
  void SetUp() override {
    TRunOptionsFixture::SetUp();
    qttest::UseQtWidgets();
  }
  void TearDown() override {
    TRunOptionsFixture::TearDown();
    qttest::Settle();
  }
};

void TypeInto(TWinControl* Edit, const char* Keys) {
  qttest::Click(Edit);
  QWidget* Window = qttest::WindowOf(dynamic_cast<TCustomForm*>(Edit->Owner()));
  QTest::keyClick(Window, Qt::Key_End);
  for (int I = 0; I < 12; ++I) QTest::keyClick(Window, Qt::Key_Backspace);
  QTest::keyClicks(Window, Keys);
}

TEST_F(RunOptionsWindow, ATimedRunTypedInTheWindowIsSubmittedForThatMoment) {
  Server->RequestAnswer = "JOB0001";
  TfrmQvxOpt* F = NewForm();
  ASSERT_TRUE(F->Initialize(HostParams()));
  F->Show();
  F->meDate->SetText("2024/02/05");
  F->spCust->ListBox->AddRow({"C01"});
  F->pgOption->SetActivePage(F->tsOption2);
  QWidget* Window = qttest::WindowOf(F);
  ASSERT_NE(Window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
  qttest::Click(F->rdoExceptTime);
  ASSERT_TRUE(F->rdoExceptTime->Checked());
  ASSERT_TRUE(qttest::WaitFor([&] { return F->pnlTime->Enabled(); }));
  TypeInto(F->edDate, "20991209");
  TypeInto(F->edHour, "08");
  TypeInto(F->edMin, "05");
  EXPECT_EQ(F->edDate->Text(), "2099/12/09");
  std::string Said;
  qttest::WhenReady([] { return dynamic_cast<TMessageForm*>(Screen().ActiveForm()) != nullptr; }, [&] {
    auto* Message = dynamic_cast<TMessageForm*>(Screen().ActiveForm());
    Said = Message->Message();
    qttest::Click(Message->Buttons().front());
  });
  qttest::Click(F->btnOk);
  qttest::Settle();
  ASSERT_EQ(Server->Requests.size(), 1u) << Said;
  EXPECT_NEAR(SentEnvironment(11).AsDateTime(), EncodeDate(2099, 12, 9) + EncodeTime(8, 5, 0, 0), 1e-8);
  EXPECT_EQ(Said, "Job JOB0001 submitted");
}

}  // namespace
