// The periodic schedule of the run-options form, acted on as a user does:
// the period button, the cycle patterns and range with their field rules,
// the first run shown on the system page, the date-rule editor, and the
// periodic job reaching the application server double with its schedule,
// its moved dates and its rule list; a condition set saved through the
// naming dialog.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/BitCheckBox.h"
#include "controls/ExtPageControl.h"
#include "controls/OvRadio.h"
#include "controls/OvSpinEdit.h"
#include "controls/SelectPanel.h"
#include "env/LibStrs.h"
#include "framework/DateRules.h"
#include "framework/GeneConditionCF.h"
#include "platform/core/Classes.h"
#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Keys.h"
#include "platform/ui/ListView.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panels.h"
#include "platform/ui/ToolBar.h"
#include "schedule/ScheduleRecord.h"
#include "tests/framework/QvxPeriodForm.h"
#include "tests/framework/RunOptionsSupport.h"

namespace {

using namespace frameworktest;

// Drives the periodic schedule of the run-options form through the headless driver and checks what
// the form shows, what it requires and what it sends to the server double. Each test opens a fresh
// form with OpenPeriod. That helper sets the date style and separator in the fake settings, builds
// the form on a fake manager and fills in the order date that the period button checks. The
// helpers then click, type and choose as a user does, and they move focus so each field's exit
// check runs. Submit fills the job's other fields and presses OK. The server double's Requests
// then hold the job array with its environment, values, schedule record and rule list. R turns '|'
// into DateRuleSep so the expected rule strings stay readable.
std::string R(std::string Text) {
  for (char& C : Text)
    if (C == '|') C = DateRuleSep;
  return Text;
}

class PeriodicScheduleTest : public TRunOptionsFixture {
 protected:
  // The modal handler is cleared first because it may capture a finished test's locals; pending
  // messages then run while the form still exists, and the form is freed before the base teardown.
  void TearDown() override {
    THeadlessDriver::SetModalHandler(nullptr);
    Application().ProcessMessages();
    Period.reset();
    TRunOptionsFixture::TearDown();
  }

  TfrmQvxPeriod* OpenPeriod(const std::string& Style = "1", const std::string& Separator = "/") {
    // Sys001 and Sys002 give the date style and separator; the same pair formats meDate below, so
    // the field holds a date in the form's own layout.
    State->Settings = {{"Sys001", Style}, {"Sys002", Separator}, {"ORV002", "ERP"}};
    // Resetting frees any form a previous case opened, so a loop over cases gets a fresh form for
    // each case.
    Period.reset(dynamic_cast<TfrmQvxPeriod*>(TfrmQvxPeriod::StaticClassInfo().Create(nullptr)));
    Period->ModuleFileName = "/opt/tandrel/C_PKG/QVXB27C.so";
    Period->Manager = CreateAutoObject<TFakeManager>(State);
    EXPECT_TRUE(Period->Initialize(HostParams()));
    Period->Show();
    // The period button checks the job's required fields first.
    Period->meDate->SetText(
        FormatDateLayout(static_cast<TDateType>(StrToInt(Style)), Separator, EncodeDate(2024, 1, 10)));
    THeadlessDriver::Reset();
    return Period.get();
  }

  // Clicks a tab as a user does.
  static void ClickTab(TPageControl* Pages, TTabSheet* Page) {
    // Presses at the tab's centre; a tab from Left 10 to Right 70 gives X 40.
    const TRect Tab = Pages->TabRect(Page->TabIndex());
    const int X = (Tab.Left + Tab.Right) / 2, Y = (Tab.Top + Tab.Bottom) / 2;
    THeadlessDriver::MouseDown(Pages, mbLeft, X, Y);
    THeadlessDriver::MouseUp(Pages, mbLeft, X, Y);
  }
  static void TypeInto(TWinControl* Edit, const std::string& Text) {
    Edit->SetFocus();
    // Cleared first so the typed keys replace the old text; focus sends the keys here, and a later
    // focus move fires the field's exit check.
    Edit->SetText("");
    THeadlessDriver::TypeText(Text);
  }
  static void Choose(TComboBox* Combo, int Index) {
    Combo->SetFocus();
    // Home goes to the first item, so Index downs select item Index whatever was selected before.
    THeadlessDriver::PressKey(VK_HOME);
    for (int I = 0; I < Index; ++I) THeadlessDriver::PressKey(VK_DOWN);
  }
  // The schedule page open with Start typed as the start date.
  void StartOn(TfrmQvxPeriod* F, const std::string& Start) {
    // Clicked only when the button is up, since a click on a down button turns the schedule off.
    if (!F->btnPeriod->Down()) THeadlessDriver::Click(F->btnPeriod);
    TypeInto(F->meStartDate, Start);
  }
  // The first run date the system page shows.
  std::string ShownRunDate(TfrmQvxPeriod* F) {
    ClickTab(F->pgOption, F->tsOption2);
    const std::string Shown = F->edDate->Text();
    // Returns to the schedule page so later clicks reach its controls.
    ClickTab(F->pgOption, F->tsPeriodOption);
    return Shown;
  }
  // Fills the job's conditions and submits it.
  void Submit(TfrmQvxPeriod* F) {
    F->meDate->SetText("2024/01/10");
    F->spDate->edBegin->SetText("2024/01/01");
    F->spDate->edFinal->SetText("2024/01/31");
    F->meMonth->SetText("2024/01");
    // Fixed job values; a field whose rule has no change is sent as typed, such as the month
    // 202401.
    F->edNote->SetText("备注");
    // The reply the server double gives to the job request.
    Server->RequestAnswer = "000042";
    // The form stays open to be looked at.
    F->CloseAfterOk = false;
    THeadlessDriver::Click(F->btnOk);
  }

  TFormPtr<TfrmQvxPeriod> Period;
};

// --- the period button ---------------------------------------------------------------------

TEST_F(PeriodicScheduleTest, ThePeriodButtonTurnsTheScheduleOnAndOff) {
  TfrmQvxPeriod* F = OpenPeriod();
  // Until the button is down the schedule page stays hidden and the first-setup flag stays set.
  EXPECT_FALSE(F->tsPeriodOption->TabVisible());
  EXPECT_TRUE(F->FirstPeriodSetup);
  THeadlessDriver::Click(F->btnPeriod);
  ASSERT_TRUE(F->btnPeriod->Down());
  EXPECT_TRUE(F->tsPeriodOption->TabVisible());
  EXPECT_EQ(F->pgOption->ActivePage(), F->tsPeriodOption);
  // A periodic job disables the generation-time group and checks rdoExceptTime.
  EXPECT_FALSE(F->grpGenTime->Enabled());
  EXPECT_TRUE(F->rdoExceptTime->Checked());
  EXPECT_FALSE(F->FirstPeriodSetup);
  // Today in style 1 with '/', the layout OpenPeriod uses by default.
  const std::string Today = FormatDateLayout(dt_YYYYMMDD, "/", Date());
  EXPECT_EQ(F->meStartDate->Text(), Today);
  EXPECT_EQ(F->edDate->Text(), Today);
  for (TOvSpinEdit* E : {F->meDay, F->meWeek, F->meMonth_M1, F->meMonth_D, F->meMonth_M2})
    EXPECT_EQ(E->Text(), "1") << E->Name();
  EXPECT_EQ(F->cboDayofWeek->ItemIndex(), 0);
  EXPECT_EQ(F->cbo2Month_M2->ItemIndex(), 0);
  EXPECT_EQ(F->JobRequiredFields, "meDate");
  // RequiredFields joins the job's, the cycle's and the range's fields, so each name is looked up
  // as a substring.
  for (const char* Name : {"meDate", "meDay", "meStartDate", "edDate"})
    EXPECT_NE(F->RequiredFields.find(Name), std::string::npos) << Name << " in " << F->RequiredFields;
  EXPECT_EQ(F->pnDay->Left(), 110);
  EXPECT_EQ(F->pnWeek->Top(), 13);
  // The page shows whole at the least size it gives the form.
  EXPECT_GE(F->Height(), 424);
  EXPECT_GE(F->Width(), 538);
  // Shrunk to that least size, every child of the page must still end inside the page's client
  // area.
  F->SetBounds(F->Left(), F->Top(), 538, 424);
  for (int I = 0; I < F->tsPeriodOption->ControlCount(); ++I) {
    const TControl* C = F->tsPeriodOption->Controls(I);
    EXPECT_LE(C->Left() + C->Width(), F->tsPeriodOption->ClientWidth()) << C->Name();
    EXPECT_LE(C->Top() + C->Height(), F->tsPeriodOption->ClientHeight()) << C->Name();
  }

  // Up: a queued job again, the job's own field still required.
  THeadlessDriver::Click(F->btnPeriod);
  EXPECT_FALSE(F->tsPeriodOption->TabVisible());
  EXPECT_TRUE(F->rdoQueue->Checked());
  EXPECT_TRUE(F->grpGenTime->Enabled());
  EXPECT_EQ(F->pgOption->ActivePageIndex(), 0);
  // With the button up again only the job's own field stays; the daily cycle and system-date
  // fields leave the list.
  EXPECT_NE(F->RequiredFields.find("meDate"), std::string::npos) << F->RequiredFields;
  EXPECT_EQ(F->RequiredFields.find("meDay"), std::string::npos) << F->RequiredFields;
  EXPECT_EQ(F->RequiredFields.find("edDate"), std::string::npos) << F->RequiredFields;

  // Down again: the user's pattern stays, the start is today again.
  THeadlessDriver::Click(F->btnPeriod);
  THeadlessDriver::Click(F->rdoEveryWeek);
  TypeInto(F->meWeek, "3");
  TypeInto(F->meStartDate, "2024/05/05");
  // Up, then down: the weekly pattern and its count of 3 survive, while the start date goes back
  // to today.
  THeadlessDriver::Click(F->btnPeriod);
  THeadlessDriver::Click(F->btnPeriod);
  EXPECT_TRUE(F->rdoEveryWeek->Checked());
  EXPECT_TRUE(F->pnWeek->Visible());
  EXPECT_EQ(F->meWeek->Text(), "3");
  EXPECT_EQ(F->meStartDate->Text(), Today);
  EXPECT_EQ(F->CycleRequiredFields, "meWeek,meStartDate");
}

TEST_F(PeriodicScheduleTest, EachPatternShowsItsPanelAndRequiresItsFields) {
  TfrmQvxPeriod* F = OpenPeriod();
  THeadlessDriver::Click(F->btnPeriod);
  struct Case {
    TControl* Radio;
    TControl* Shown;
    const char* Required;
  } Cases[] = {
      {F->rdoEveryWeek, F->pnWeek, "meWeek,meStartDate"},
      {F->rdoEveryMonth, F->pnMonth, "meMonth_M1,meMonth_D,meStartDate"},
      {F->rbEveryHour, F->pnEveryHour, "edEveryHour,meStartDate"},
      {F->rdoEveryday, F->pnDay, "meDay,meStartDate"},
  };
  for (const Case& C : Cases) {
    // Each radio shows only its own panel out of the four and sets CycleRequiredFields to its
    // edits followed by meStartDate.
    THeadlessDriver::Click(C.Radio);
    for (TControl* Panel : std::initializer_list<TControl*>{F->pnDay, F->pnWeek, F->pnMonth, F->pnEveryHour})
      EXPECT_EQ(Panel->Visible(), Panel == C.Shown) << C.Radio->Name() << " " << Panel->Name();
    EXPECT_EQ(F->CycleRequiredFields, C.Required);
    // The cycle's list appears unbroken inside RequiredFields, next to the job's meDate.
    EXPECT_NE(F->RequiredFields.find(C.Required), std::string::npos) << F->RequiredFields;
    EXPECT_NE(F->RequiredFields.find("meDate"), std::string::npos) << F->RequiredFields;
  }
  EXPECT_EQ(F->pnDay->Left(), 110);
  EXPECT_EQ(F->pnEveryHour->Left(), 103);
  EXPECT_EQ(F->pnEveryHour->Top(), 70);
  // Opened again, the hourly pattern keeps its edit required.
  THeadlessDriver::Click(F->rbEveryHour);
  THeadlessDriver::Click(F->btnPeriod);
  THeadlessDriver::Click(F->btnPeriod);
  EXPECT_EQ(F->CycleRequiredFields, "edEveryHour,meStartDate");
  EXPECT_TRUE(F->pnEveryHour->Visible());
  EXPECT_FALSE(F->pnDay->Visible());
  THeadlessDriver::Click(F->rdoEveryday);
  THeadlessDriver::Click(F->rdoEveryMonth);
  // The second monthly option needs only its month count; the first needs the month count and the
  // day.
  THeadlessDriver::Click(F->rdomonth_2);
  EXPECT_EQ(F->CycleRequiredFields, "meMonth_M2,meStartDate");
  THeadlessDriver::Click(F->rdomonth_1);
  EXPECT_EQ(F->CycleRequiredFields, "meMonth_M1,meMonth_D,meStartDate");

  // The range: typing a count or an end date chooses its button.
  EXPECT_TRUE(F->rbCycleRang_1->Checked());
  EXPECT_EQ(F->RangeRequiredField, "");
  TypeInto(F->meCycleRang_2, "5");
  EXPECT_TRUE(F->rbCycleRang_2->Checked());
  EXPECT_EQ(F->RangeRequiredField, "meCycleRang_2");
  TypeInto(F->meEndDate, "2030/01/01");
  EXPECT_TRUE(F->rbCycleRang_3->Checked());
  EXPECT_EQ(F->RangeRequiredField, "meEndDate");
  EXPECT_NE(F->RequiredFields.find("meEndDate"), std::string::npos) << F->RequiredFields;
  // Choosing the first button again drops meEndDate from the required fields.
  THeadlessDriver::Click(F->rbCycleRang_1);
  EXPECT_EQ(F->RequiredFields.find("meEndDate"), std::string::npos) << F->RequiredFields;
}

TEST_F(PeriodicScheduleTest, FieldsLeftWithBadNumbersTakeTheirRule) {
  TfrmQvxPeriod* F = OpenPeriod();
  THeadlessDriver::Click(F->btnPeriod);
  THeadlessDriver::Click(F->rdoEveryMonth);
  struct Case {
    TWinControl* Field;
    const char *Typed, *Left;
  } Cases[] = {
      {F->meMonth_D, "45", "31"}, {F->meMonth_D, "", "1"},     {F->meMonth_D, "0", "1"},
      {F->meMonth_D, "30", "30"}, {F->meMonth_M1, "0", "1"},   {F->meMonth_M1, "-3", "1"},
      {F->meMonth_M1, "", "1"},   {F->meMonth_M2, "00", "1"},  {F->meCycleRang_2, "0", "1"},
      {F->meCycleRang_2, "9999", "999"}, {F->sePeriodHour, "", "0"}, {F->sePeriodHour, "-", "0"},
      {F->sePeriodHour, "99", "23"}, {F->sePeriodMin, "75", "59"},
  };
  // Each field is typed into and then left by focusing meStartDate. The value left is clamped to
  // the field's range: day of month 45 becomes 31, a count of 9999 becomes 999, hour 99 becomes 23
  // and minute 75 becomes 59. An empty hour becomes 0, while an empty or zero count becomes 1.
  for (const Case& C : Cases) {
    TypeInto(C.Field, C.Typed);
    F->meStartDate->SetFocus();
    EXPECT_EQ(C.Field->Text(), C.Left) << C.Field->Name() << " typed '" << C.Typed << "'";
  }
  THeadlessDriver::Click(F->rdoEveryday);
  TypeInto(F->meDay, "0");
  F->meStartDate->SetFocus();
  EXPECT_EQ(F->meDay->Text(), "1");
  THeadlessDriver::Click(F->rdoEveryWeek);
  TypeInto(F->meWeek, "");
  F->meStartDate->SetFocus();
  EXPECT_EQ(F->meWeek->Text(), "1");
}

TEST_F(PeriodicScheduleTest, TheHourlyEditTakesOnlyAPositiveNumber) {
  TfrmQvxPeriod* F = OpenPeriod();
  THeadlessDriver::Click(F->btnPeriod);
  THeadlessDriver::Click(F->rbEveryHour);
  struct Case {
    const char *Typed, *Shown, *Left;
  } Cases[] = {
      {".", "", "1"},         {"1.5", "1.5", "1.5"}, {"1.5.", "1.5", "1.5"}, {"2..5", "2.5", "2.5"},
      {"1a-b", "1", "1"},     {"0", "0", "1"},       {"0.0", "0.0", "1"},     {"1234567", "123456", "123456"},
  };
  // Shown is the text after typing and Left is the text after leaving. While typing, the field
  // keeps digits and one decimal point, up to six characters, so '2..5' shows 2.5 and '1234567'
  // shows 123456. Leaving turns an empty or zero value into 1.
  for (const Case& C : Cases) {
    TypeInto(F->edEveryHour, C.Typed);
    EXPECT_EQ(F->edEveryHour->Text(), C.Shown) << C.Typed;
    F->meStartDate->SetFocus();
    EXPECT_EQ(F->edEveryHour->Text(), C.Left) << C.Typed;
  }
}

TEST_F(PeriodicScheduleTest, AnEndDateBeforeTheStartIsRefused) {
  struct Case {
    const char *Style, *Start, *End;
    bool Refused;
  } Cases[] = {
      {"1", "2024/03/13", "2024/03/12", true},
      {"1", "2024/03/13", "2024/03/13", false},
      {"1", "2024/03/13", "2025/01/01", false},
      // Day first: a later end date that sorts before the start as text.
      {"3", "13/03/2024", "01/04/2024", false},
      {"3", "13/03/2024", "12/03/2024", true},
  };
  // Style 3 is day first. 01/04/2024 sorts before 13/03/2024 as text but is the later date, so it
  // must be accepted.
  for (const Case& C : Cases) {
    TfrmQvxPeriod* F = OpenPeriod(C.Style);
    StartOn(F, C.Start);
    THeadlessDriver::Click(F->rbCycleRang_3);
    TypeInto(F->meEndDate, C.End);
    // Clears the dialogs recorded while typing, so the count below sees only the exit check's.
    THeadlessDriver::Reset();
    // The flag is cleared by hand so each case reads only its own result.
    F->ValidationFailed = false;
    F->meStartDate->SetFocus();
    EXPECT_EQ(F->ValidationFailed, C.Refused) << C.Start << " " << C.End;
    EXPECT_EQ(THeadlessDriver::Dialogs().size(), C.Refused ? 1u : 0u) << C.Start << " " << C.End;
    if (C.Refused) {
      // A refused end date keeps the focus on meEndDate.
      EXPECT_EQ(F->ActiveControl(), F->meEndDate);
      EXPECT_NE(F->PendingMessages.find("E;100082;退出日期;开始日期"), std::string::npos) << F->PendingMessages;
    }
  }
}

// --- the first run shown on the system page ------------------------------------------------

TEST_F(PeriodicScheduleTest, TheSystemPageShowsTheFirstRunOfThePattern) {
  TfrmQvxPeriod* F = OpenPeriod();
  struct Case {
    const char* Start;
    int Pattern;  // 0 days, 1 weeks, 2 day of month, 3 n-th weekday
    const char* Every;
    int Detail;  // weekday, day of month or occurrence
    int Weekday;
    const char* Shown;
  } Cases[] = {
      {"2024/03/13", 0, "3", 0, 0, "2024/03/13"},
      // A Wednesday: Monday five days later, Friday two days later.
      {"2024/03/13", 1, "1", 1, 0, "2024/03/18"},
      {"2024/03/13", 1, "1", 5, 0, "2024/03/15"},
      {"2024/03/13", 1, "2", 5, 0, "2024/03/22"},
      {"2024/12/30", 1, "1", 3, 0, "2025/01/01"},
      // Day 31 in a short February, day 5 of the next month.
      {"2023/02/10", 2, "1", 31, 0, "2023/02/28"},
      {"2024/02/10", 2, "1", 31, 0, "2024/02/29"},
      {"2023/02/10", 2, "1", 5, 0, "2023/03/05"},
      {"2024/12/31", 2, "1", 15, 0, "2025/01/15"},
      // After the month's last Friday: the last Friday of the next month.
      {"2024/03/30", 3, "1", 4, 5, "2024/04/26"},
      {"2024/03/01", 3, "1", 0, 1, "2024/03/04"},
      {"2024/12/11", 3, "1", 1, 2, "2025/01/14"},
  };
  THeadlessDriver::Click(F->btnPeriod);
  // Each case types the start, picks the pattern and its details, then reads the system page. From
  // Monday 2024/12/30, Wednesday is 2025/01/01. From 2024/12/11, December's second Tuesday, the
  // 10th, has already passed, so January's second Tuesday, the 14th, is shown.
  for (const Case& C : Cases) {
    TypeInto(F->meStartDate, C.Start);
    if (C.Pattern == 0) {
      THeadlessDriver::Click(F->rdoEveryday);
      TypeInto(F->meDay, C.Every);
    } else if (C.Pattern == 1) {
      THeadlessDriver::Click(F->rdoEveryWeek);
      TypeInto(F->meWeek, C.Every);
      Choose(F->cboDayofWeek, C.Detail);
    } else if (C.Pattern == 2) {
      THeadlessDriver::Click(F->rdoEveryMonth);
      THeadlessDriver::Click(F->rdomonth_1);
      TypeInto(F->meMonth_M1, C.Every);
      TypeInto(F->meMonth_D, std::to_string(C.Detail));
    } else {
      THeadlessDriver::Click(F->rdoEveryMonth);
      THeadlessDriver::Click(F->rdomonth_2);
      TypeInto(F->meMonth_M2, C.Every);
      Choose(F->cbo1Month_M2, C.Detail);
      Choose(F->cbo2Month_M2, C.Weekday);
    }
    // The run time typed on the schedule page must be copied to edHour and edMin.
    TypeInto(F->sePeriodHour, "8");
    TypeInto(F->sePeriodMin, "5");
    EXPECT_EQ(ShownRunDate(F), C.Shown) << C.Start << " pattern " << C.Pattern;
    EXPECT_EQ(F->edHour->Text(), "8");
    EXPECT_EQ(F->edMin->Text(), "5");
  }
  // Hourly: today and the present hour and minute.
  THeadlessDriver::Click(F->rbEveryHour);
  TypeInto(F->edEveryHour, "1.5");
  EXPECT_EQ(ShownRunDate(F), FormatDateLayout(dt_YYYYMMDD, "/", Date()));
  // An hourly job shows the present hour, always two characters long.
  EXPECT_EQ(F->edHour->Text().size(), 2u);
  // The built cycle keeps the interval as the double 1.5, not rounded to a whole hour.
  F->BuildCycleStyle();
  EXPECT_EQ(VarType(F->CycleStyle.GetElement(1)), varDouble);
  EXPECT_DOUBLE_EQ(F->CycleStyle.GetElement(1).AsDouble(), 1.5);
}

// --- the rule editor ---------------------------------------------------------------------------

TEST_F(PeriodicScheduleTest, TheRuleEditorListsTheDateConditions) {
  TfrmQvxPeriod* F = OpenPeriod();
  THeadlessDriver::Click(F->btnPeriod);
  EXPECT_TRUE(F->gbDynamicFields->Enabled());
  // The three conditions each have a rule string. The third field is N until the condition's
  // change is switched on, which makes it Y, and the last field is the unit, D for days or M for
  // months.
  ASSERT_EQ(F->cbocondition->Items()->Count(), 3);
  EXPECT_EQ(F->cbocondition->Items()->Strings(0), "订单日期");
  EXPECT_EQ(F->cbocondition->Items()->Strings(1), "交货日期");
  EXPECT_EQ(F->cbocondition->Items()->Strings(2), "月份");
  EXPECT_EQ(std::vector<std::string>({F->DynamicDateRules->Strings(0), F->DynamicDateRules->Strings(1),
                                      F->DynamicDateRules->Strings(2)}),
            (std::vector<std::string>{R("1|meDate|N|0|0|0|0|D"), R("0|spDate|N|0|0|0|0|N|0|0|0|0|D"),
                                      R("1|meMonth|N|0|1|0|0|M")}));
  EXPECT_TRUE(F->pnEdit->Visible());
  EXPECT_FALSE(F->pnSp->Visible());

  // A year-month range end counts in months once switched on; the begin keeps its unit.
  F->YearMonthFields = "meMonth";
  Choose(F->cbocondition, 1);
  EXPECT_TRUE(F->pnSp->Visible());
  EXPECT_FALSE(F->pnEdit->Visible());
  THeadlessDriver::Click(F->spChangeDate_B);
  EXPECT_EQ(F->cboDay_B1->ItemIndex(), 0);
  THeadlessDriver::Click(F->spChangeDate_E);
  EXPECT_EQ(F->cboDay_E1->ItemIndex(), 0) << "a day range keeps weeks";
  // For the month condition only seDay1 is enabled; once focus leaves, -1 there lands in the
  // fourth field of its rule.
  Choose(F->cbocondition, 2);
  EXPECT_TRUE(F->pnEdit->Visible());
  THeadlessDriver::Click(F->edChangeDate);
  EXPECT_TRUE(F->seDay1->Enabled());
  EXPECT_FALSE(F->cboDay1->Enabled());
  EXPECT_FALSE(F->seDay2->Enabled());
  TypeInto(F->seDay1, "-1");
  F->cbocondition->SetFocus();
  EXPECT_EQ(F->DynamicDateRules->Strings(2), R("1|meMonth|Y|-1|1|0|0|M"));

  // The rules keep their edits when the page is left and opened again.
  THeadlessDriver::Click(F->btnPeriod);
  THeadlessDriver::Click(F->btnPeriod);
  EXPECT_EQ(F->DynamicDateRules->Strings(1), R("0|spDate|Y|0|0|0|0|Y|0|0|0|0|D"));
  EXPECT_EQ(F->DynamicDateRules->Strings(2), R("1|meMonth|Y|-1|1|0|0|M"));
}

TEST_F(PeriodicScheduleTest, AYearMonthRangeEndSwitchedOnCountsInMonths) {
  TfrmQvxPeriod* F = OpenPeriod();
  // The delivery range is a year-month condition here.
  F->DateFields = "meDate,edDate,meStartDate,meEndDate,edPrintDate";
  // Set before the button is pressed, so spDate becomes a year-month condition with unit M. Its
  // begin counts in months at once, and its end counts in months once switched on.
  F->YearMonthFields = "spDate";
  THeadlessDriver::Click(F->btnPeriod);
  // With meMonth in neither list, only meDate and spDate remain as conditions.
  ASSERT_EQ(F->cbocondition->Items()->Count(), 2);
  EXPECT_EQ(F->DynamicDateRules->Strings(1), R("0|spDate|N|0|1|0|0|N|0|0|0|0|M"));
  Choose(F->cbocondition, 1);
  THeadlessDriver::Click(F->spChangeDate_B);
  EXPECT_EQ(F->cboDay_B1->ItemIndex(), 1);
  THeadlessDriver::Click(F->spChangeDate_E);
  EXPECT_EQ(F->cboDay_E1->ItemIndex(), 1);
  EXPECT_EQ(F->DynamicDateRules->Strings(1), R("0|spDate|Y|0|1|0|0|Y|0|1|0|0|M"));
}

// --- the periodic job on the server ---------------------------------------------------------------

TEST_F(PeriodicScheduleTest, APeriodicJobReachesTheServerWithItsScheduleAndMovedDates) {
  TfrmQvxPeriod* F = OpenPeriod();
  StartOn(F, "2030/03/13");
  THeadlessDriver::Click(F->rdoEveryWeek);
  // Index 5 is Friday, so from Wednesday 2030/03/13 the first run is 2030/03/15 at 08:30.
  Choose(F->cboDayofWeek, 5);
  TypeInto(F->sePeriodHour, "8");
  TypeInto(F->sePeriodMin, "30");
  TypeInto(F->meCycleRang_2, "10");
  // The order date: the first run date minus one day; the delivery range:
  // from the first day of the previous month to the last of this one.
  Choose(F->cbocondition, 0);
  THeadlessDriver::Click(F->edChangeDate);
  TypeInto(F->seDay2, "-1");
  Choose(F->cbocondition, 1);
  // The begin moves -1 month (unit 1) to that month's first day (item 1), giving 20300201; the end
  // stays in this month (unit 1) at its last day (item 2), giving 20300331.
  THeadlessDriver::Click(F->spChangeDate_B);
  TypeInto(F->seDay_B1, "-1");
  Choose(F->cboDay_B1, 1);
  Choose(F->cboDay_B2, 1);
  THeadlessDriver::Click(F->spChangeDate_E);
  Choose(F->cboDay_E1, 1);
  Choose(F->cboDay_E2, 2);
  Submit(F);
  ASSERT_EQ(Server->Requests.size(), 1u) << F->PendingMessages;
  const Variant Job = Server->Requests[0];
  ASSERT_EQ(VarArrayHighBound(Job, 1), 4);
  const Variant Env = Job.GetElement(0);
  EXPECT_EQ(Env.GetElement(10).AsInteger(), 2);
  EXPECT_EQ(FormatDateTime("yyyymmdd hh:nn:ss", Env.GetElement(11).AsDateTime()), "20300315 08:30:00");
  EXPECT_EQ(F->FirstRunDate, "20300315");
  const Variant Values = Job.GetElement(2);
  // The order date is the first run date minus one day.
  EXPECT_EQ(Values.GetElement(1).AsString(), "20300314");
  EXPECT_EQ(Values.GetElement(2).GetElement(0).AsString(), "20300201");
  EXPECT_EQ(Values.GetElement(2).GetElement(1).AsString(), "20300331");
  EXPECT_EQ(Values.GetElement(3).AsString(), "202401");
  EXPECT_EQ(Values.GetElement(4).AsString(), "备注");

  const Variant Record = Job.GetElement(3);
  ASSERT_EQ(VarArrayHighBound(Record, 1), 3);
  // The schedule record holds a Y flag and the run time, then the pattern (kind 1, every "1",
  // weekday 5), then the range (start date, kind 1 and the count as the text "10").
  EXPECT_EQ(Record.GetElement(0).AsString(), "Y");
  EXPECT_EQ(Record.GetElement(1).AsString(), "08:30");
  EXPECT_EQ(Record.GetElement(2).GetElement(0).AsInteger(), 1);
  EXPECT_EQ(Record.GetElement(2).GetElement(1).GetElement(0).AsString(), "1");
  EXPECT_EQ(Record.GetElement(2).GetElement(1).GetElement(1).AsInteger(), 5);
  EXPECT_EQ(Record.GetElement(3).GetElement(0).AsString(), "20300313");
  EXPECT_EQ(Record.GetElement(3).GetElement(1).AsInteger(), 1);
  EXPECT_EQ(Record.GetElement(3).GetElement(2).AsString(), "10");
  const schedule::ScheduleRecord Read = schedule::ScheduleFromVariant(Record);
  EXPECT_EQ(Read.Range.Count, 10);

  const Variant Rules = Job.GetElement(4);
  ASSERT_EQ(VarArrayHighBound(Rules, 1), 3);
  // Each sent rule has its position appended, 1 to 3, after the count in element 0.
  EXPECT_EQ(Rules.GetElement(0).AsInteger(), 3);
  EXPECT_EQ(Rules.GetElement(1).AsString(), R("1|meDate|Y|0|0|0|-1|D|1"));
  EXPECT_EQ(Rules.GetElement(2).AsString(), R("0|spDate|Y|-1|1|1|0|Y|0|1|2|0|D|2"));
  EXPECT_EQ(Rules.GetElement(3).AsString(), R("1|meMonth|N|0|1|0|0|M|3"));
  // The form's own list keeps its rules without positions.
  EXPECT_EQ(F->DynamicDateRules->Strings(0), R("1|meDate|Y|0|0|0|-1|D"));
}

TEST_F(PeriodicScheduleTest, AnHourlyJobRunsFromItsSubmissionWithEmptyMovedDates) {
  TfrmQvxPeriod* F = OpenPeriod();
  StartOn(F, FormatDateLayout(dt_YYYYMMDD, "/", Date()));
  THeadlessDriver::Click(F->rbEveryHour);
  TypeInto(F->edEveryHour, "1.5");
  Choose(F->cbocondition, 0);
  THeadlessDriver::Click(F->edChangeDate);
  // Taken before submitting; the run time must be no earlier than this less one second, which is
  // 1/86400 of a day.
  const TDateTime Before = Now();
  Submit(F);
  ASSERT_EQ(Server->Requests.size(), 1u) << F->PendingMessages;
  const Variant Job = Server->Requests[0];
  // An hourly job has no first run date, and its moved order date is sent empty even though its
  // change is switched on.
  EXPECT_EQ(F->FirstRunDate, "");
  EXPECT_EQ(Job.GetElement(0).GetElement(9).AsString(), F->JobKind == "" ? "" : AnsiLowerCase(F->JobKind));
  EXPECT_GE(Job.GetElement(0).GetElement(11).AsDateTime(), Before - 1.0 / 86400);
  EXPECT_EQ(Job.GetElement(2).GetElement(1).AsString(), "");
  // Pattern kind 3 carries the interval as a double.
  EXPECT_EQ(Job.GetElement(3).GetElement(2).GetElement(0).AsInteger(), 3);
  EXPECT_DOUBLE_EQ(Job.GetElement(3).GetElement(2).GetElement(1).AsDouble(), 1.5);
}

TEST_F(PeriodicScheduleTest, AScheduleWithNoPossibleRunIsNeverSent) {
  struct Case {
    const char* What;
    void (*Set)(PeriodicScheduleTest&, TfrmQvxPeriod*);
    const char* Message;
  } Cases[] = {
      // The start moved past the end after the end was checked.
      {"end before start",
       [](PeriodicScheduleTest& T, TfrmQvxPeriod* F) {
         // The end 2030/03/12 passes its check while the start is 2030/03/01; moving the start to
         // 2030/03/13 then puts the start after the end.
         T.TypeInto(F->meStartDate, "2030/03/01");
         T.TypeInto(F->meEndDate, "2030/03/12");
         T.TypeInto(F->meStartDate, "2030/03/13");
         F->sePeriodHour->SetFocus();
       },
       "before the start date"},
      {"first run after the end",
       [](PeriodicScheduleTest& T, TfrmQvxPeriod* F) {
         THeadlessDriver::Click(F->rdoEveryWeek);
         // Index 6 is Saturday, so the first run is 2030/03/16, after the end date of 2030/03/14.
         T.Choose(F->cboDayofWeek, 6);
         T.TypeInto(F->meEndDate, "2030/03/14");
         F->sePeriodHour->SetFocus();
       },
       "falls after the end date"},
      {"an hourly interval under a minute",
       [](PeriodicScheduleTest& T, TfrmQvxPeriod* F) {
         THeadlessDriver::Click(F->rbEveryHour);
         // 0.001 hours is 3.6 seconds.
         T.TypeInto(F->edEveryHour, "0.001");
         F->sePeriodHour->SetFocus();
       },
       "below one minute"},
  };
  // Each case gets its own form and an empty request list; a refused submission leaves ResultCode
  // at 0 and shows a dialog whose text names the problem.
  for (const Case& C : Cases) {
    TfrmQvxPeriod* F = OpenPeriod();
    Server->Requests.clear();
    StartOn(F, "2030/03/13");
    C.Set(*this, F);
    THeadlessDriver::Reset();
    Submit(F);
    EXPECT_TRUE(Server->Requests.empty()) << C.What;
    EXPECT_EQ(F->ResultCode, 0) << C.What;
    EXPECT_FALSE(THeadlessDriver::Dialogs().empty()) << C.What;
    EXPECT_NE(F->PendingErrorTexts.find(C.Message), std::string::npos) << C.What << ": " << F->PendingErrorTexts;
  }
}

TEST_F(PeriodicScheduleTest, AFormWithoutDateConditionsSendsAnEmptyRuleList) {
  TfrmQvxPeriod* F = OpenPeriod();
  F->DateFields = "edDate,meStartDate,meEndDate,edPrintDate";
  F->YearMonthFields = "";
  THeadlessDriver::Click(F->btnPeriod);
  // With no date or year-month condition left, the rule editor is disabled and empty.
  EXPECT_FALSE(F->gbDynamicFields->Enabled());
  EXPECT_EQ(F->cbocondition->Items()->Count(), 0);
  TypeInto(F->meStartDate, "2030/03/13");
  Submit(F);
  ASSERT_EQ(Server->Requests.size(), 1u) << F->PendingMessages;
  const Variant Rules = Server->Requests[0].GetElement(4);
  // The rule list then holds only its count, 0.
  EXPECT_EQ(VarArrayHighBound(Rules, 1), 0);
  EXPECT_EQ(Rules.GetElement(0).AsInteger(), 0);
  // With no rule, the order date is sent as typed: 2024/01/10 becomes 20240110.
  EXPECT_EQ(Server->Requests[0].GetElement(2).GetElement(1).AsString(), "20240110");
}

// --- saving a condition set ------------------------------------------------------------------

TEST_F(PeriodicScheduleTest, SavingASetAsksForItsNameAndStoresTheMovedDates) {
  TfrmQvxPeriod* F = OpenPeriod();
  F->meDate->SetText("2024/03/15");
  F->spDate->edBegin->SetText("2024/03/15");
  F->spDate->edFinal->SetText("2024/03/20");
  // The handler drives the naming dialog when it opens modally. It picks the month unit and the
  // last day for a date condition, then types the name and confirms.
  THeadlessDriver::SetModalHandler([&](TCustomForm& Form) {
    auto& D = dynamic_cast<TfrmGeneCondition&>(Form);
    ASSERT_EQ(D.cbodatecondition->Items()->Count(), 2);
    THeadlessDriver::Click(D.edSetDate);
    Choose(D.cboSetDay1, 1);
    Choose(D.cboSetDay2, 2);
    D.edConName->SetFocus();
    THeadlessDriver::TypeText("月底");
    THeadlessDriver::Click(D.btnOk);
  });
  THeadlessDriver::Click(F->btnInsert);
  ASSERT_EQ(Server->Sets.size(), 1u);
  EXPECT_EQ(Server->Sets[0].Name, "月底");
  // meDate 2024/03/15 moved to the last day of its month gives 20240331, the first stored value,
  // followed by CRLF.
  EXPECT_EQ(Server->Sets[0].Values.substr(0, 10), "20240331\r\n");
  ASSERT_EQ(F->lstCondition->Items()->Count(), 1);
  EXPECT_EQ(F->lstCondition->Items()->Item(0)->Caption(), "月底");

  // Cancelled: nothing saved, the list stays.
  THeadlessDriver::SetModalHandler([](TCustomForm&) { THeadlessDriver::PressKey(VK_ESCAPE); });
  THeadlessDriver::Click(F->btnInsert);
  EXPECT_EQ(Server->Sets.size(), 1u);
}

}  // namespace
