// A picture of the run-options form's system page in a real window, a timed
// run chosen: tools/screenshots writes it into docs/screenshots through
// TANDREL_SCREENSHOT_DIR, else into a scratch folder, where the test checks
// it was written and shows something.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <string>

#include "controls/ExtPageControl.h"
#include "controls/OvRadio.h"
#include "controls/OvSpinEdit.h"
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
  QWidget* Window = qttest::WindowOf(F);
  ASSERT_NE(Window, nullptr);
  EXPECT_TRUE(QTest::qWaitForWindowExposed(Window));
  qttest::WaitFor([&] { return qttest::QtWidgets()->FramesPainted(F) > 0; });
  const QImage Picture = qttest::Grab(F);
  const std::string File = Folder + "run-options-system-zh-CN.png";
  ASSERT_FALSE(Picture.isNull());
  ASSERT_TRUE(Picture.save(QString::fromStdString(File), "PNG")) << File;
  EXPECT_GT(qttest::InkPixels(QImage(QString::fromStdString(File))), 500) << File;
}

}  // namespace
