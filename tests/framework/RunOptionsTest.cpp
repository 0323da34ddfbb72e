// The run-options form: its controls as the form opens, the run modes and
// the required fields that follow them, the environment of the job
// parameter record, submitting and cancelling, the OK drop-down, the
// user's rights and the list of controls a saved set keeps.

#include <gtest/gtest.h>

#include <string>

#include "controls/BitCheckBox.h"
#include "controls/ExtPageControl.h"
#include "controls/F2Button.h"
#include "controls/OvRadio.h"
#include "controls/OvSpinEdit.h"
#include "platform/net/SocketConnection.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Label.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panels.h"
#include "tests/framework/RunOptionsSupport.h"

namespace {

using namespace frameworktest;

class RunOptionsTest : public TRunOptionsFixture {};

TEST_F(RunOptionsTest, TheFormOpensQueuedWithItsRunOptionsAndTheScheduleTabHidden) {
  TfrmQvxOpt* F = OpenForm();
  EXPECT_TRUE(F->rdoQueue->Checked());
  EXPECT_FALSE(F->rdoRealTime->Checked());
  EXPECT_FALSE(F->rdoExceptTime->Checked());
  EXPECT_FALSE(F->pnlTime->Enabled());
  EXPECT_EQ(F->edDate->Text(), "");
  EXPECT_TRUE(F->CloseAfterOk);
  EXPECT_FALSE(F->btnPeriod->Down());
  EXPECT_FALSE(F->tsPeriodOption->TabVisible());
  EXPECT_EQ(F->tsPeriodOption->PageIndex(), F->pgOption->PageCount() - 1);
  EXPECT_EQ(F->EnvironmentCount, 12);
  EXPECT_EQ(F->MainMidas->ServerName(), TfrmBaseOpt::AppServerObject);
  struct Limit {
    TOvSpinEdit* Edit;
    int Max;
    const char* Hint;
  };
  for (const Limit& L : {Limit{F->edHour, 23, "时间: 时"}, Limit{F->edMin, 59, "时间: 分"}, Limit{F->edSec, 59, "时间: 秒"}}) {
    EXPECT_EQ(L.Edit->MinValue(), 0) << L.Hint;
    EXPECT_EQ(L.Edit->MaxValue(), L.Max) << L.Hint;
    EXPECT_EQ(L.Edit->MaxLength(), 2) << L.Hint;
    EXPECT_EQ(L.Edit->Hint(), L.Hint);
  }
}

}  // namespace
