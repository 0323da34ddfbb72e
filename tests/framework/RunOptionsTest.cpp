// The run-options form: its controls as the form opens, the run modes and
// the required fields that follow them, the job parameter record the
// application server double receives over the loopback connection,
// submitting, failing to submit and cancelling, the OK drop-down, the
// user's rights and the list of controls a saved set keeps.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "controls/BitCheckBox.h"
#include "controls/ExtPageControl.h"
#include "controls/F2Button.h"
#include "controls/OvRadio.h"
#include "controls/OvSpinEdit.h"
#include "controls/SelectPanel.h"
#include "platform/core/DateUtils.h"
#include "platform/graphics/Bitmap.h"
#include "platform/net/SocketConnection.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Label.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panels.h"
#include "tests/framework/RunOptionsSupport.h"

namespace {

using namespace frameworktest;

// The background the form gives an edit that is required. Comparing edDate's colour with it shows
// whether the run date is currently required.
constexpr TColor RequiredColour = 0xAFFFFF;

// Helpers that act on the form as a user does: they fill the job's two required conditions, turn
// to the system page and choose a timed run.
class RunOptionsTest : public TRunOptionsFixture {
 protected:
  // The job's own required conditions filled.
  static void FillJob(TfrmQvxOpt* F) {
    F->meDate->SetText("2024/02/05");
    F->spCust->ListBox->AddRow({"C01"});
  }
  // tsOption2 holds the run modes, the time panel and the notification switch.
  static void SystemPage(TfrmQvxOpt* F) { F->pgOption->SetActivePage(F->tsOption2); }
  // A timed run at Date, Hour:Min:Sec, chosen as the user does.
  static void ChooseTimed(TfrmQvxOpt* F, const std::string& Date, const std::string& Hour = "08",
                          const std::string& Min = "05", const std::string& Sec = "00") {
    SystemPage(F);
    // The radio button is clicked rather than checked, so the form's own reaction to the run mode
    // runs and enables the time panel.
    THeadlessDriver::Click(F->rdoExceptTime);
    F->edDate->SetText(Date);
    F->edHour->SetText(Hour);
    F->edMin->SetText(Min);
    F->edSec->SetText(Sec);
  }
  // The form was closed and freed.
  bool Closed() {
    // A closing form is freed only once its posted messages are handled, so they are processed
    // before Destroyed is read.
    ProcessMessages();
    return Destroyed;
  }
};

// --- the form as it opens ------------------------------------------------------------------

TEST_F(RunOptionsTest, TheFormOpensQueuedWithItsRunOptionsAndTheScheduleTabHidden) {
  TfrmQvxOpt* F = OpenForm();
  // A freshly opened form is queued, with the time panel disabled and no run date.
  EXPECT_TRUE(F->rdoQueue->Checked());
  EXPECT_FALSE(F->rdoRealTime->Checked());
  EXPECT_FALSE(F->rdoExceptTime->Checked());
  EXPECT_FALSE(F->pnlTime->Enabled());
  EXPECT_EQ(F->edDate->Text(), "");
  EXPECT_TRUE(F->CloseAfterOk);
  EXPECT_FALSE(F->btnPeriod->Down());
  EXPECT_FALSE(F->tsPeriodOption->TabVisible());
  // The schedule page comes last and holds the cycle style group; it stays hidden until btnPeriod
  // is down.
  EXPECT_EQ(F->tsPeriodOption->PageIndex(), F->pgOption->PageCount() - 1);
  EXPECT_EQ(F->gbCycleStyle->Parent(), F->tsPeriodOption);
  // Twelve environment slots, which EachRunModeSendsItsEnvironmentWithTheConditions checks one by
  // one.
  EXPECT_EQ(F->EnvironmentCount, 12);
  EXPECT_EQ(F->MainMidas->ServerName(), TfrmBaseOpt::AppServerObject);
  // The job's meDate comes first, followed by the framework's own date fields.
  EXPECT_EQ(F->DateFields, "meDate,edDate,meStartDate,meEndDate,edPrintDate");
  struct Limit {
    TOvSpinEdit* Edit;
    int Max;
    const char* Hint;
  };
  // Each time edit accepts two digits from 0 up to 23 or 59 and starts at 0. The hint also labels
  // a failure.
  for (const Limit& L : {Limit{F->edHour, 23, "时间: 时"}, Limit{F->edMin, 59, "时间: 分"}, Limit{F->edSec, 59, "时间: 秒"}}) {
    EXPECT_EQ(L.Edit->MinValue(), 0) << L.Hint;
    EXPECT_EQ(L.Edit->MaxValue(), L.Max) << L.Hint;
    EXPECT_EQ(L.Edit->MaxLength(), 2) << L.Hint;
    EXPECT_EQ(L.Edit->Text(), "0") << L.Hint;
    EXPECT_EQ(L.Edit->Hint(), L.Hint);
  }
}

TEST_F(RunOptionsTest, TheControlsCarryTheirCaptionsHintsAndGlyphs) {
  TfrmQvxOpt* F = OpenForm();
  struct Text {
    TControl* Control;
    const char* Caption;
    const char* Hint;
  };
  for (const Text& T : {Text{F->grpGenTime, "生成时间", ""}, Text{F->rdoRealTime, "实时生成信息", "信息需要立即生成"},
                        Text{F->rdoQueue, "放入工作队列", "排入工作队列等候运行"},
                        Text{F->rdoExceptTime, "在下列时间生成信息", "按设置时间生成报表"},
                        Text{F->edDate, "", "[F2]日期快手"}, Text{F->btnDate, "", "日期快手"},
                        Text{F->lblHour, "时", ""}, Text{F->lblMin, "分", ""}, Text{F->lblSec, "秒", ""},
                        Text{F->chkNotify, "完成后通知", ""}, Text{F->btnNotify, "", "选择需要通知的用户"},
                        Text{F->grpAlarm, "通知方式", ""}, Text{F->chkAlarm, "显示讯息", ""},
                        Text{F->chkOvPager, "B.B.CALL", ""}, Text{F->btnPeriod, "周期性", "周期性工作设置"},
                        Text{F->btnOK01, "确定", ""}, Text{F->btnOK02, "确定", ""},
                        Text{F->tsPeriodOption, "周期性设置", ""}}) {
    SCOPED_TRACE(T.Control->Name());
    // Labels are checked through Caption and other controls through Text. An empty caption skips
    // the text check, but the hint is always compared.
    if (auto* Label = dynamic_cast<TLabel*>(T.Control)) {
      EXPECT_EQ(Label->Caption(), T.Caption);
    } else if (*T.Caption != 0) {
      EXPECT_EQ(T.Control->Text(), T.Caption);
    }
    EXPECT_EQ(T.Control->Hint(), T.Hint);
  }
  EXPECT_EQ(F->miOKExit->Caption(), "处理后直接退出作业(&C)");
  EXPECT_EQ(F->miOKNoExit->Caption(), "处理后并不退出作业(&B)");
  EXPECT_EQ(F->btnDate->GlyphIndex(), 9);
  EXPECT_EQ(F->btnDate->F2Control(), F->edDate);
  EXPECT_EQ(F->btnNotify->GlyphIndex(), 39);
  EXPECT_FALSE(F->btnNotify->Enabled());
  // The alarm group and both OK picture holders exist on the form but are hidden.
  for (TControl* Hidden : std::initializer_list<TControl*>{F->grpAlarm, F->chkAlarm, F->chkOvPager, F->btnOK01, F->btnOK02})
    EXPECT_FALSE(Hidden->Visible()) << Hidden->Name();
  // btnPeriod toggles: a non-zero group that allows all-up lets a second click raise it again.
  EXPECT_NE(F->btnPeriod->GroupIndex(), 0);
  EXPECT_TRUE(F->btnPeriod->AllowAllUp());
  // btnOk shows the picture btnOK02 holds; the drop-down has its arrow.
  ASSERT_FALSE(F->btnOK02->Glyph()->Empty());
  EXPECT_EQ(F->btnOk->Glyph()->Width(), F->btnOK02->Glyph()->Width());
  // The width and one pixel are compared as a check that btnOk shows the same picture.
  EXPECT_EQ(F->btnOk->Glyph()->Pixel(4, 4), F->btnOK02->Glyph()->Pixel(4, 4));
  EXPECT_FALSE(F->btnSpd->Glyph()->Empty());
  // The drop-down button sits flush against btnOk's right edge, with the same top and height.
  EXPECT_EQ(F->btnSpd->Left(), F->btnOk->Left() + F->btnOk->Width());
  EXPECT_EQ(F->btnSpd->Top(), F->btnOk->Top());
  EXPECT_EQ(F->btnSpd->Height(), F->btnOk->Height());
}

TEST_F(RunOptionsTest, TheSystemPageIsArrangedWhenFirstShown) {
  for (const bool English : {false, true}) {
    SCOPED_TRACE(English ? "English" : "Chinese");
    // The code page section switches to the English layout. Of the places checked, only btnNotify
    // moves, from 108 to 160.
    ClientIni(English ? "[CodePage]\r\nUICodePage=437\r\n" : "");
    TfrmQvxOpt* F = OpenForm();
    SystemPage(F);
    EXPECT_GE(F->Height(), 275);
    EXPECT_GE(F->Width(), 340);
    struct Place {
      TControl* Control;
      int Left, Top, TabOrder;
    };
    for (const Place& P : {Place{F->grpGenTime, 8, 41, 1}, Place{F->rdoRealTime, 5, 12, 0},
                           Place{F->rdoQueue, 5, 28, 1}, Place{F->rdoExceptTime, 5, 43, 2},
                           Place{F->pnlTime, 15, 60, 3}, Place{F->edDate, 1, 1, 0}, Place{F->edHour, 1, 27, 1},
                           Place{F->edMin, 64, 27, 2}, Place{F->edSec, 130, 27, 3}, Place{F->chkNotify, 10, 162, 2},
                           Place{F->lblHour, 36, 32, -1}, Place{F->lblMin, 100, 32, -1},
                           Place{F->lblSec, 165, 32, -1}, Place{F->btnNotify, English ? 160 : 108, 156, -1}}) {
      EXPECT_EQ(P.Control->Left(), P.Left) << P.Control->Name();
      EXPECT_EQ(P.Control->Top(), P.Top) << P.Control->Name();
      // A tab order of -1 marks labels, which are not compared as windowed controls.
      if (P.TabOrder >= 0) {
        EXPECT_EQ(dynamic_cast<TWinControl*>(P.Control)->TabOrder(), P.TabOrder) << P.Control->Name();
      }
    }
    EXPECT_EQ(F->grpGenTime->Width(), 220);
    EXPECT_EQ(F->grpGenTime->Height(), 115);
    EXPECT_EQ(F->pnlTime->Width(), 200);
    EXPECT_EQ(F->pnlTime->Height(), 50);
    EXPECT_EQ(F->edPrintDate->TabOrder(), 0);
    // btnDate follows edDate after the button's own gap.
    EXPECT_EQ(F->btnDate->Left(), F->edDate->Left() + F->edDate->Width() + F->btnDate->Gap());
  }
}

// --- initialization: the server's type, the user's rights, the kept controls ------------------------

TEST_F(RunOptionsTest, InitializingAsksTheServerForItsTypeAndTheUsersRights) {
  // Only the low byte of the server's type is kept: 0x1203 gives 0x03.
  Server->SqlType = 0x1203;
  // The seventh and eighth characters of the fourth comma-separated part, Y and N, set RightsChar7
  // and RightsChar8.
  Server->Rights = VarArrayOf({Variant(""), Variant("a,b,c,YYYYYYYN")});
  TfrmQvxOpt* F = NewForm();
  // A recipient list left over from before must be cleared by Initialize.
  F->NotifyRecipients = "left over";
  ASSERT_TRUE(F->Initialize(HostParams()));
  EXPECT_EQ(F->ServerSqlType, 0x03);
  ASSERT_EQ(Server->PowerRequests.size(), 1u);
  const Variant& Asked = Server->PowerRequests[0];
  std::vector<std::string> Keys;
  for (int I = VarArrayLowBound(Asked, 1); I <= VarArrayHighBound(Asked, 1); ++I)
    Keys.push_back(Asked.GetElement(I).AsString());
  // The rights request carries the database, the user, the program and an empty last key, in that
  // order.
  EXPECT_EQ(Keys, (std::vector<std::string>{"DB01", "U01", "QVXB27", ""}));
  EXPECT_TRUE(F->RightsChar7);
  EXPECT_FALSE(F->RightsChar8);
  EXPECT_TRUE(F->FirstPeriodSetup);
  EXPECT_EQ(F->NotifyRecipients, "");
  // Page by page in tab order, nested controls included; no memo, nothing
  // of the run options.
  EXPECT_EQ(F->SavedFieldList, "meDate.text;cboKind.itemindex;spCust.style;chkAll.checked;edNote.text;edInner.text;edNote2.text;");
  // The condition set panel shows because the form has fields to keep.
  EXPECT_TRUE(F->pnlCondition->Visible());
}

TEST_F(RunOptionsTest, AFormWithNothingToKeepShowsNoConditionSetPanel) {
  Bare.reset(dynamic_cast<TfrmQvxBare*>(TfrmQvxBare::StaticClassInfo().Create(nullptr)));
  Bare->ModuleFileName = "/opt/tandrel/C_PKG/QVXB27C.so";
  Bare->Manager = CreateAutoObject<TFakeManager>(State);
  ASSERT_TRUE(Bare->Initialize(HostParams()));
  EXPECT_EQ(Bare->SavedFieldList, "");
  // With an empty saved field list, the condition set panel is hidden.
  EXPECT_FALSE(Bare->pnlCondition->Visible());
}

// --- run modes and required fields -----------------------------------------------------------------

TEST_F(RunOptionsTest, TheRequiredFieldsFollowTheRunMode) {
  TfrmQvxOpt* F = OpenForm();
  SystemPage(F);
  struct Step {
    const char* What;
    std::function<void()> Act;
    const char* Required;
    bool TimeEnabled;
  };
  // Traced step by step, the timed step puts edDate in front and loses the ;;1 after spCust, while
  // chkAll keeps its ;N. At once leaves an empty entry where edDate was. A list the job sets while
  // timed gets edDate appended. Back to queued, edDate goes and an empty entry leads. Removing
  // edDate leaves edNote2 and edNote whole.
  const std::vector<Step> Steps = {
      {"opened", [] {}, "meDate,spCust;;1,chkAll;N", false},
      {"timed", [F] { THeadlessDriver::Click(F->rdoExceptTime); }, "edDate,meDate,spCust,chkAll;N", true},
      {"at once", [F] { THeadlessDriver::Click(F->rdoRealTime); }, ",meDate,spCust,chkAll;N", false},
      {"timed again", [F] { THeadlessDriver::Click(F->rdoExceptTime); }, "edDate,meDate,spCust,chkAll;N", true},
      // A job form replacing its own list keeps the run option's entry.
      {"job's own list", [F] { F->SetRequiredFields("edNote;N"); }, "edNote;N,edDate", true},
      {"queued", [F] { THeadlessDriver::Click(F->rdoQueue); }, ",edNote;N", false},
      // A name that begins another one is a field of its own.
      {"names sharing a beginning", [F] { F->SetRequiredFields("edNote2,edNote"); }, "edNote2,edNote", false},
      {"timed with them", [F] { THeadlessDriver::Click(F->rdoExceptTime); }, "edDate,edNote2,edNote", true},
      {"queued with them", [F] { THeadlessDriver::Click(F->rdoQueue); }, ",edNote2,edNote", false},
  };
  for (const Step& S : Steps) {
    SCOPED_TRACE(S.What);
    S.Act();
    EXPECT_EQ(F->RequiredFields, S.Required);
    EXPECT_EQ(F->pnlTime->Enabled(), S.TimeEnabled);
    EXPECT_EQ(F->TimeRequiredField, S.TimeEnabled ? "edDate" : "");
    EXPECT_EQ(F->edDate->Color() == RequiredColour, S.TimeEnabled);
    // RebuildingRequired must be off again after every step.
    EXPECT_FALSE(F->RebuildingRequired);
  }
}

TEST_F(RunOptionsTest, ATimedRunWithoutItsDateIsStoppedByTheRequiredCheck) {
  TfrmQvxOpt* F = OpenForm();
  FillJob(F);
  ChooseTimed(F, "");
  // The empty run date stops the submission before any request is made. The single dialog is the
  // required-field text with nothing after it.
  THeadlessDriver::Click(F->btnOk);
  EXPECT_TRUE(Server->Requests.empty());
  EXPECT_EQ(DialogTexts(), std::vector<std::string>{"Required: "});
  EXPECT_EQ(F->ResultCode, 0);
  EXPECT_FALSE(Closed());
}

// --- the record the server receives ------------------------------------------------------------------

TEST_F(RunOptionsTest, EachRunModeSendsItsEnvironmentWithTheConditions) {
  struct Case {
    const char* What;
    const char* Style;
    const char* Separator;
    TOvRadioButton* TfrmQvxOpt::*Mode;
    const char* Date;
    const char* JobDate;
    // Slot10 is the run mode the record must carry: 0 queued, 1 at once, 2 timed.
    int Slot10;
    std::optional<TDateTime> RunAt;  // none: the build time
  };
  const TDateTime Set = EncodeDate(2099, 12, 9) + EncodeTime(8, 5, 0, 0);
  const std::vector<Case> Cases = {
      {"queued", "1", "/", &TfrmQvxOpt::rdoQueue, "", "2024/02/05", 0, std::nullopt},
      {"at once", "1", "/", &TfrmQvxOpt::rdoRealTime, "", "2024/02/05", 1, std::nullopt},
      {"timed", "1", "/", &TfrmQvxOpt::rdoExceptTime, "2099/12/09", "2024/02/05", 2, Set},
      {"timed, day first", "3", "-", &TfrmQvxOpt::rdoExceptTime, "09-12-2099", "05-02-2024", 2, Set},
      {"timed, minguo years", "5", ".", &TfrmQvxOpt::rdoExceptTime, "188.12.09", "113.02.05", 2, Set},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    // Sys001 and Sys002 take the case's date style and separator, and the dates are typed in that
    // style. Style 5 with a dot writes minguo years, so 2099 is 188 and 2024 is 113.
    State->Settings = {{"Sys001", C.Style}, {"Sys002", C.Separator}, {"ORV002", "ERP"}};
    Server->RequestAnswer = "JOB0001";
    TfrmQvxOpt* F = OpenForm();
    FillJob(F);
    F->meDate->SetText(C.JobDate);
    if (C.Date[0] != 0)
      ChooseTimed(F, C.Date);
    else {
      SystemPage(F);
      THeadlessDriver::Click(F->*C.Mode);
    }
    // Before and After bracket the click, so the build time must fall between them.
    const TDateTime Before = Now();
    THeadlessDriver::Click(F->btnOk);
    const TDateTime After = Now();
    ASSERT_EQ(Server->Requests.size(), 1u) << F->PendingMessages;
    const Variant& Record = Server->Requests[0];
    // The record is a 0-based array of three: environment, captions and values. The environment is
    // 1-based with 12 slots.
    EXPECT_EQ(VarArrayLowBound(Record, 1), 0);
    EXPECT_EQ(VarArrayHighBound(Record, 1), 2);
    const Variant Env = Sent(0);
    ASSERT_EQ(VarArrayLowBound(Env, 1), 1);
    ASSERT_EQ(VarArrayHighBound(Env, 1), 12);
    // The slots in order are: program, slot count 12, condition count 3, company, user, database,
    // build time, server class, job kind, run mode, run time and recipients.
    EXPECT_EQ(Env.GetElement(1).AsString(), "QVXB27");
    EXPECT_EQ(Env.GetElement(2).AsInteger(), 12);
    EXPECT_EQ(Env.GetElement(3).AsInteger(), 3);
    EXPECT_EQ(Env.GetElement(4).AsString(), "C01");
    EXPECT_EQ(Env.GetElement(5).AsString(), "U01");
    EXPECT_EQ(Env.GetElement(6).AsString(), "DB01");
    EXPECT_GE(Env.GetElement(7).AsDateTime(), Before);
    EXPECT_LE(Env.GetElement(7).AsDateTime(), After);
    EXPECT_EQ(Env.GetElement(8).AsString(), "QVXB27S.Class1");
    EXPECT_EQ(Env.GetElement(9).AsString(), "R");
    EXPECT_EQ(Env.GetElement(10).AsInteger(), C.Slot10);
    EXPECT_EQ(Env.GetElement(11).VType(), varDate);
    // Queued and at-once runs carry the build moment as run time. A timed run carries the typed
    // moment in every date style.
    if (C.RunAt) {
      EXPECT_NEAR(Env.GetElement(11).AsDateTime(), *C.RunAt, 1e-8);
    } else {
      EXPECT_GE(Env.GetElement(11).AsDateTime(), Before);
      EXPECT_LE(Env.GetElement(11).AsDateTime(), After);
    }
    EXPECT_EQ(Env.GetElement(12).AsString(), "");
    // The job's captions and values, then the framework's print date.
    const Variant Captions = Sent(1);
    // Two job captions, plus edPrintDate at slot 3.
    ASSERT_EQ(VarArrayHighBound(Captions, 1), 3);
    EXPECT_EQ(Captions.GetElement(1).GetElement(1).AsString(), "meDate");
    EXPECT_EQ(Captions.GetElement(3).GetElement(1).AsString(), "edPrintDate");
    // meDate goes out normalized as 20240205 whatever date style was typed.
    EXPECT_EQ(Sent(2).GetElement(1).AsString(), "20240205");
    EXPECT_EQ(Sent(2).GetElement(2).AsString(), "C01\x04");
    // The texts travel as wide strings.
    EXPECT_EQ(Env.GetElement(1).VType(), varOleStr);
    // The host's results, and the form closes.
    EXPECT_EQ(F->ResultCode, 1);
    EXPECT_EQ(F->ResultValue.AsString(), "JOB0001");
    // The submitted message with the job number filled in.
    EXPECT_EQ(DialogTexts(), std::vector<std::string>{"Job JOB0001 submitted"});
    EXPECT_TRUE(Closed());
    // Requests is shared by the cases, so it is emptied before the next case counts it.
    Server->Requests.clear();
  }
}

TEST_F(RunOptionsTest, TheRecipientsTravelOnlyWhileTheSwitchIsOn) {
  Server->RequestAnswer = "J1";
  for (const bool Ticked : {true, false}) {
    SCOPED_TRACE(Ticked ? "ticked" : "not ticked");
    TfrmQvxOpt* F = OpenForm();
    FillJob(F);
    SystemPage(F);
    if (Ticked) THeadlessDriver::Click(F->chkNotify);
    EXPECT_EQ(F->btnNotify->Enabled(), Ticked);
    // The list is set after the tick. Without the tick, slot 12 goes out empty even though the
    // list is filled.
    F->NotifyRecipients = "U02;U03";
    // miOKNoExit submits without closing the form.
    F->miOKNoExit->Click();
    ASSERT_FALSE(Server->Requests.empty());
    EXPECT_EQ(SentEnvironment(12).AsString(), Ticked ? "U02;U03" : "");
  }
}

TEST_F(RunOptionsTest, AnHourlyScheduleRunsFromTheSubmissionAsAPeriodicJob) {
  Server->RequestAnswer = "J2";
  TfrmQvxOpt* F = OpenForm();
  FillJob(F);
  ChooseTimed(F, "2099/12/09");
  THeadlessDriver::Click(F->btnPeriod);
  ASSERT_TRUE(F->btnPeriod->Down());
  EXPECT_TRUE(F->tsPeriodOption->TabVisible());
  // Set after the tab shows, so it replaces whatever the page holds when the record is built.
  F->ForcedCycleStyle = VarArrayOf({Variant(3), Variant(1.5)});
  const TDateTime Before = Now();
  THeadlessDriver::Click(F->btnOk);
  ASSERT_EQ(Server->Requests.size(), 1u) << F->PendingMessages;
  // A periodic job goes out with lowercase r, still in mode 2, but its run time is the submission
  // moment rather than the typed 2099 date.
  EXPECT_EQ(SentEnvironment(9).AsString(), "r");
  EXPECT_EQ(SentEnvironment(10).AsInteger(), 2);
  EXPECT_GE(SentEnvironment(11).AsDateTime(), Before);
  EXPECT_LE(SentEnvironment(11).AsDateTime(), Now());
}

TEST_F(RunOptionsTest, TheScheduleTabFollowsThePeriodButton) {
  TfrmQvxOpt* F = OpenForm();
  FillJob(F);
  // Each click toggles the button (down, up, down) and the tab follows it.
  for (const bool Down : {true, false, true}) {
    THeadlessDriver::Click(F->btnPeriod);
    EXPECT_EQ(F->btnPeriod->Down(), Down);
    EXPECT_EQ(F->tsPeriodOption->TabVisible(), Down);
  }
}

// --- refusals: nothing is sent -----------------------------------------------------------------------

TEST_F(RunOptionsTest, ATimedRunThatCannotBeReadIsRefused) {
  struct Case {
    const char* What;
    const char* Date;
    const char* Hour;
    const char* Min;
    const char* Sec;
  };
  const std::vector<Case> Cases = {
      {"partial date", "2099/12", "08", "05", "00"},
      {"no such day", "2099/02/30", "08", "05", "00"},
      {"no such month", "2099/13/01", "08", "05", "00"},
      {"hour 24", "2099/12/09", "24", "05", "00"},
      {"hour 99", "2099/12/09", "99", "05", "00"},
      {"minute 60", "2099/12/09", "08", "60", "00"},
      {"second 60", "2099/12/09", "08", "05", "60"},
      {"negative hour", "2099/12/09", "-1", "05", "00"},
      {"hour left blank", "2099/12/09", "", "05", "00"},
      {"a day gone by", "2020/01/01", "08", "05", "00"},
  };
  Server->RequestAnswer = "J3";
  TfrmQvxOpt* F = OpenForm();
  FillJob(F);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    // Clears the previous case's dialogs, so each case expects exactly one.
    THeadlessDriver::Reset();
    F->ShowMessageCodes("");
    ChooseTimed(F, C.Date, C.Hour, C.Min, C.Sec);
    THeadlessDriver::Click(F->btnOk);
    EXPECT_TRUE(Server->Requests.empty());
    // The first message with the two run-date texts filled into its two %s.
    EXPECT_EQ(DialogTexts(), std::vector<std::string>{"Bad date! Check the run date and time."});
    EXPECT_EQ(F->ResultCode, 0);
    // A refused run leaves the form open for the next case.
    EXPECT_FALSE(Closed());
  }
  // Put right, the same form submits.
  ChooseTimed(F, "2099/12/09");
  THeadlessDriver::Click(F->btnOk);
  EXPECT_EQ(Server->Requests.size(), 1u);
  EXPECT_EQ(F->ResultCode, 1);
}

TEST_F(RunOptionsTest, ATimeTypedOutOfRangeRefusesTheSubmissionOnce) {
  struct Case {
    TOvSpinEdit* TfrmQvxOpt::*Edit;
    const char* Typed;
    const char* Shown;  // after leaving the edit
    TDateTime RunAt;
  };
  const TDateTime Day = EncodeDate(2099, 12, 9);
  const std::vector<Case> Cases = {
      {&TfrmQvxOpt::edHour, "99", "23", Day + EncodeTime(23, 5, 0, 0)},
      {&TfrmQvxOpt::edMin, "75", "59", Day + EncodeTime(8, 59, 0, 0)},
      {&TfrmQvxOpt::edSec, "60", "59", Day + EncodeTime(8, 5, 59, 0)},
  };
  Server->RequestAnswer = "J9";
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Typed);
    TfrmQvxOpt* F = OpenForm();
    FillJob(F);
    ChooseTimed(F, "2099/12/09");
    TOvSpinEdit* Edit = F->*C.Edit;
    // Focus and typing go through the edit, so leaving it on the OK click clamps the value.
    Edit->SetFocus();
    Edit->SetText("");
    THeadlessDriver::TypeText(C.Typed);
    // This press leaves the edit, which clamps the typed value (99 becomes 23), yet the run is
    // refused this once.
    THeadlessDriver::Click(F->btnOk);
    EXPECT_EQ(Edit->Text(), C.Shown);
    EXPECT_TRUE(Server->Requests.empty());
    EXPECT_EQ(DialogTexts(), std::vector<std::string>{"Bad date! Check the run date and time."});
    // The user sees the value the edit took and submits it.
    THeadlessDriver::Click(F->btnOk);
    ASSERT_EQ(Server->Requests.size(), 1u);
    // The second press sends the clamped time; for the hour case that is 23:05:00 on 2099/12/09.
    EXPECT_NEAR(SentEnvironment(11).AsDateTime(), C.RunAt, 1e-8);
    Server->Requests.clear();
  }
}

TEST_F(RunOptionsTest, AFailedSubmissionShowsTheServersReasonAndKeepsTheFormOpen) {
  struct Case {
    const char* What;
    std::optional<std::string> Answer;  // none: Request raises
    const char* Description;
    const char* Shown;
  };
  // An answer of ERROR in any case, or a blank answer, is a failure. The shown reason is the
  // server's description with ; turned into ,. Without a description, a text of the form's or the
  // server's own is shown.
  const std::vector<Case> Cases = {
      {"ERROR", "ERROR", "disk full", "Not submitted: disk full"},
      {"error in lower case", "error", "queue closed", "Not submitted: queue closed"},
      {"a reason with a semicolon", "ERROR", "a;b", "Not submitted: a,b"},
      {"no job number", "", "", "Not submitted: 应用服务器未给出作业编号"},
      {"no job number, with a reason", "  ", "no counter", "Not submitted: no counter"},
      {"Request raises", std::nullopt, "", "Not submitted: job queue is full"},
      {"Request raises, with a reason", std::nullopt, "locked", "Not submitted: locked"},
  };
  TfrmQvxOpt* F = OpenForm();
  FillJob(F);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    THeadlessDriver::Reset();
    Server->RequestAnswer = C.Answer;
    Server->ErrorDescription = C.Description;
    THeadlessDriver::Click(F->btnOk);
    EXPECT_EQ(Server->Requests.size(), 1u);
    Server->Requests.clear();
    const std::vector<std::string> Shown = DialogTexts();
    ASSERT_EQ(Shown.size(), 1u);
    // rfind at 0 checks only that the dialog begins with the expected text.
    EXPECT_EQ(Shown[0].rfind(C.Shown, 0), 0u) << Shown[0];
    EXPECT_EQ(F->ResultCode, 0);
    // A failed submission leaves no result value behind.
    EXPECT_TRUE(VarIsEmpty(F->ResultValue));
    EXPECT_FALSE(Closed());
  }
  // The form is still usable.
  Server->RequestAnswer = "J4";
  THeadlessDriver::Click(F->btnOk);
  EXPECT_EQ(F->ResultValue.AsString(), "J4");
  EXPECT_TRUE(Closed());
}

TEST_F(RunOptionsTest, AConnectionLostBeforeTheCallIsAFailedSubmission) {
  Server->RequestAnswer = "J5";
  TfrmQvxOpt* F = OpenForm();
  FillJob(F);
  // Closing the dispatcher takes the loopback server away before OK is pressed.
  Dispatcher.Close();
  THeadlessDriver::Click(F->btnOk);
  const std::vector<std::string> Shown = DialogTexts();
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0].rfind("Not submitted: ", 0), 0u) << Shown[0];
  // Some reason must follow the prefix.
  EXPECT_GT(Shown[0].size(), std::string("Not submitted: ").size());
  EXPECT_EQ(F->ResultCode, 0);
  EXPECT_FALSE(Closed());
}

// --- results, the OK drop-down and cancelling -------------------------------------------------------

TEST_F(RunOptionsTest, AHostThatHidesMessagesGetsTheJobNumberRecordedOnly) {
  Server->RequestAnswer = "J6";
  TfrmQvxOpt* F = OpenForm();
  FillJob(F);
  // Host command 2 turns ShowInfoMessages off.
  F->ExecuteHostCommand(VarArrayOf({Variant(2)}));
  ASSERT_FALSE(F->ShowInfoMessages);
  THeadlessDriver::Click(F->btnOk);
  EXPECT_TRUE(DialogTexts().empty());
  // The submitted message is recorded in PendingMessages instead of being shown.
  EXPECT_NE(F->PendingMessages.find("I;-000004;J6"), std::string::npos) << F->PendingMessages;
  EXPECT_EQ(F->ResultCode, 1);
  EXPECT_EQ(F->ResultValue.AsString(), "J6");
}

TEST_F(RunOptionsTest, TheDropDownChoosesWhetherTheFormStaysAfterSubmitting) {
  Server->RequestAnswer = "J7";
  TfrmQvxOpt* F = OpenForm();
  FillJob(F);
  THeadlessDriver::Click(F->btnSpd);
  ASSERT_EQ(THeadlessDriver::Popups().size(), 1u);
  const TRecordedPopup& Popup = THeadlessDriver::Popups()[0];
  EXPECT_EQ(Popup.Menu, F->pmOKExit);
  // The menu drops at btnOk's bottom-left corner, in screen coordinates.
  const TPoint Corner = F->btnOk->ClientToScreen(TPoint{0, F->btnOk->Height()});
  EXPECT_EQ(Popup.X, Corner.X);
  EXPECT_EQ(Popup.Y, Corner.Y);

  // Choosing to stay open submits at once and clears CloseAfterOk.
  F->miOKNoExit->Click();
  EXPECT_FALSE(F->CloseAfterOk);
  EXPECT_EQ(F->ResultCode, 1);
  EXPECT_FALSE(Closed());
  // The choice stays for the next press, which builds a new record.
  Server->RequestAnswer = "J8";
  THeadlessDriver::Click(F->btnOk);
  EXPECT_EQ(Server->Requests.size(), 2u);
  EXPECT_EQ(F->ResultValue.AsString(), "J8");
  EXPECT_FALSE(Closed());
  // Cancelling afterwards reports the cancel.
  THeadlessDriver::Click(F->btnCancel);
  // Cancel reports 2 and closes, even after submissions.
  EXPECT_EQ(F->ResultCode, 2);
  EXPECT_TRUE(Closed());

  TfrmQvxOpt* G = OpenForm();
  FillJob(G);
  G->miOKNoExit->Click();
  // Choosing to close again submits and then closes the form.
  G->miOKExit->Click();
  EXPECT_TRUE(G->CloseAfterOk);
  EXPECT_TRUE(Closed());
}

TEST_F(RunOptionsTest, CancellingSendsNothing) {
  TfrmQvxOpt* F = OpenForm();
  THeadlessDriver::Click(F->btnCancel);
  EXPECT_EQ(F->ResultCode, 2);
  EXPECT_TRUE(Closed());
  EXPECT_TRUE(Server->Requests.empty());
}

// --- F2 on the run date ---------------------------------------------------------------------------

TEST_F(RunOptionsTest, F2OnTheRunDatePicksADay) {
  // The picker answers 20991209, which shows as 2099/12/09 in the default style and separator.
  State->PickedDay = "20991209";
  TfrmQvxOpt* F = OpenForm();
  ChooseTimed(F, "");
  F->edDate->SetFocus();
  THeadlessDriver::PressKey(VK_F2);
  EXPECT_EQ(F->edDate->Text(), "2099/12/09");
  State->PickedDay = "20991224";
  // btnDate asks the same picker as F2.
  THeadlessDriver::Click(F->btnDate);
  EXPECT_EQ(F->edDate->Text(), "2099/12/24");
  EXPECT_EQ(State->DayRequests.size(), 2u);
  // F2 elsewhere picks nothing.
  F->edHour->SetFocus();
  // edHour is not among the date fields, so no day is asked for.
  THeadlessDriver::PressKey(VK_F2);
  EXPECT_EQ(State->DayRequests.size(), 2u);
}

}  // namespace
