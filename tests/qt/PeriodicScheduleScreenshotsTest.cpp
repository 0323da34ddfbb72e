// A picture of the run-options form's schedule page in a real window: a
// monthly pattern on the last Friday, an end after ten runs and a date
// rule switched on. tools/screenshots writes it into docs/screenshots
// through TANDREL_SCREENSHOT_DIR, else into a scratch folder, where the test
// checks it was written and shows something.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <string>

#include "controls/BitCheckBox.h"
#include "controls/OvRadio.h"
#include "controls/OvSpinEdit.h"
#include "platform/rtti/TypInfo.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PageControl.h"
#include "tests/framework/QvxPeriodForm.h"
#include "tests/framework/RunOptionsSupport.h"
#include "tests/qt/QtTestSupport.h"

namespace {

class PeriodicScheduleScreenshots : public frameworktest::TRunOptionsFixture {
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
    Period.reset();
    TRunOptionsFixture::TearDown();
    qttest::Settle();
  }

  std::string Folder;
  frameworktest::TFormPtr<TfrmQvxPeriod> Period;
};

TEST_F(PeriodicScheduleScreenshots, SchedulePage) {
  Period.reset(dynamic_cast<TfrmQvxPeriod*>(TfrmQvxPeriod::StaticClassInfo().Create(nullptr)));
  TfrmQvxPeriod* F = Period.get();
  F->ModuleFileName = "/opt/tandrel/C_PKG/QVXB27C.so";
  F->Manager = CreateAutoObject<frameworktest::TFakeManager>(State);
  ASSERT_TRUE(F->Initialize(HostParams()));
  F->Show();
  F->meDate->SetText("2030/03/01");
  F->btnPeriod->SetDown(true);
  F->btnPeriodClick(F->btnPeriod);
  F->meStartDate->SetText("2030/03/01");
  F->sePeriodHour->SetText("8");
  F->sePeriodMin->SetText("30");
  F->rdoEveryMonth->SetChecked(true);
  F->rdomonth_2->SetChecked(true);
  F->cbo1Month_M2->SetItemIndex(4);
  F->cbo2Month_M2->SetItemIndex(5);
  F->meCycleRang_2->SetText("10");
  F->edChangeDate->SetChecked(true);
  F->edChangeDateClick(F->edChangeDate);
  F->seDay2->SetText("-1");
  qttest::SavePicture(qttest::PaintedPicture(F), Folder + "run-options-period-zh-CN.png");
}

}  // namespace
