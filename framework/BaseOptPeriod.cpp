// The periodic schedule and the dynamic date rules of the run-options form:
// the schedule page, its patterns, range and required fields, the record a
// periodic job carries, the rule editor of the date conditions and the
// dialog that names a saved condition set.

#include <cmath>
#include <string>
#include <vector>

#include "controls/BitCheckBox.h"
#include "controls/ExtPageControl.h"
#include "controls/F2Button.h"
#include "controls/OvRadio.h"
#include "controls/OvSpinEdit.h"
#include "env/LibStrs.h"
#include "framework/BaseOpt.h"
#include "framework/DateRuleEditor.h"
#include "framework/DateRules.h"
#include "framework/GeneConditionCF.h"
#include "platform/core/Classes.h"
#include "platform/core/DateUtils.h"
#include "platform/core/Format.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Label.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panels.h"
#include "schedule/RunDates.h"
#include "schedule/ScheduleRecord.h"

namespace {

// Where the pattern panels sit in the pattern group.
constexpr int PanelLeft = 110;
// The hourly pattern moves pnDay to another point, so ShowCyclePanel puts all three pattern panels
// back at this point before it shows one.
constexpr int PanelTop = 13;
// The framework's own date fields, the last of DateFields.
constexpr int FrameworkDateFields = 4;

// True only when the trimmed text reads as an integer other than zero: ' 5 ' is true, while '0',
// '' and '1.5' are false, so the exit handlers reset all of those.
bool ReadsAsNonZero(const std::string& Text) {
  int Value = 0;
  return TryStrToInt(Trim(Text), Value) && Value != 0;
}

// A null panel is skipped. Otherwise the panel is moved and its visibility set in one call, so a
// hidden panel still keeps the shared position.
void PlacePanel(TControl* Panel, int Left, int Top, bool Shown) {
  if (Panel == nullptr) return;
  Panel->SetLeft(Left);
  Panel->SetTop(Top);
  Panel->SetVisible(Shown);
}

// Pads to at least two digits: 7 gives '07' and 12 stays '12'. The schedule record uses it for its
// hh:nn run time.
std::string TwoDigits(int Value) { return Format("%.2d", {Variant(Value)}); }

}  // namespace

// --- toggling the schedule --------------------------------------------------------------

void TfrmBaseOpt::btnPeriodClick(TObject* /*Sender*/) {
  // An exception ends the toggle where it stands. The catch only clears RebuildingRequired, so the
  // next SetRequiredFields call is treated as the job's own list again.
  try {
    // The field being edited is left first, so its exit rules run.
    if (pnEdit != nullptr) pnEdit->Hide();
    if (Panel1->CanFocus()) Panel1->SetFocus();
    // The schedule tab is visible exactly while the speed button is down, which keeps the tab in
    // step with PeriodDown.
    tsPeriodOption->SetTabVisible(PeriodDown());
    if (PeriodDown()) {
      // The job's own required fields are copied only on the first turn-on. After that,
      // RequiredFields also holds schedule entries, so the snapshot is reused.
      if (FirstPeriodSetup) {
        JobRequiredFields = RequiredFields;
        for (TControl* Panel : std::initializer_list<TControl*>{pnDay, pnWeek, pnMonth}) {
          Panel->SetLeft(PanelLeft);
          Panel->SetTop(PanelTop);
        }
      }
      // This runs on every turn-on; PreparePeriodPage itself decides what is first-time setup.
      PreparePeriodPage();
      pgOption->SetActivePage(tsPeriodOption);
      grpGenTime->SetEnabled(false);
      // An already checked radio is not clicked again, so its handler is called directly;
      // otherwise setting Checked is relied on to run rdoExceptTimeClick.
      if (rdoExceptTime->Checked())
        rdoExceptTimeClick(rdoExceptTime);
      else
        rdoExceptTime->SetChecked(true);
      CheckDateField(edDate, true);
      // edDate starts with the schedule's start date; pgOptionChange later replaces it with the
      // computed first run.
      edDate->SetText(meStartDate->Text());
      // JobRequiredFields is left out here, because SetRequiredFields under RebuildingRequired
      // carries the job's own entries over.
      RebuildRequiredFields({CycleRequiredFields, RangeRequiredField, TimeRequiredField});
    } else {
      // Turning the schedule off returns to the first page, re-enables the run-mode group and
      // falls back to the queue mode.
      pgOption->SetActivePage(pgOption->Pages(0));
      grpGenTime->SetEnabled(true);
      if (rdoQueue->Checked())
        rdoQueueClick(rdoQueue);
      else
        rdoQueue->SetChecked(true);
      // Only the time entry is kept as the run-option part, so the cycle and range entries drop
      // out of the required list.
      RebuildingRequired = true;
      SetRequiredFields(TimeRequiredField);
      RebuildingRequired = false;
    }
  } catch (const std::exception&) {
    RebuildingRequired = false;
  }
}

void TfrmBaseOpt::PreparePeriodPage() {
  RuleEditing = false;
  try {
    // On first setup each pattern combo gets its first entry, each count edit gets 1, and the rule
    // editor and DynamicDateRules are built from the form's date conditions.
    if (FirstPeriodSetup) {
      for (TComboBox* Combo : {cboDayofWeek, cbo1Month_M2, cbo2Month_M2}) Combo->SetItemIndex(0);
      for (TOvSpinEdit* Edit : {meDay, meWeek, meMonth_M1, meMonth_D, meMonth_M2}) Edit->SetText("1");
      RuleEditor().Build(FindDateConditions(*this, DateFields, FrameworkDateFields, true, false), *DynamicDateRules);
    }
    CheckDateField(meStartDate, true);
    // The start date is reset to today on every turn-on, written in the user's date layout.
    meStartDate->SetText(FormatDateLayout(static_cast<TDateType>(DateStyle()), DateSeparator(), Date()));
    // The daily pattern's fields are the default; if another pattern is checked, its handler below
    // overwrites them.
    CycleRequiredFields = "meDay,meStartDate";
    // Later turn-ons reload the selected rule and replay the checked pattern's handler, so the
    // panels and required fields match the controls kept from before.
    if (!FirstPeriodSetup) {
      if (DynamicDateRules->Count() > 0) cboconditionChange(cbocondition);
      if (rdoEveryday->Checked()) {
        rdoEverydayClick(rdoEveryday);
      } else if (rdoEveryWeek->Checked()) {
        rdoEveryWeekClick(rdoEveryWeek);
      } else if (rdoEveryMonth->Checked()) {
        rdoEveryMonthClick(rdoEveryMonth);
        // For the monthly pattern, the sub-option's handler then narrows the required fields to
        // the checked variant.
        if (rdomonth_2->Checked())
          rdomonth_2Click(rdomonth_2);
        else
          rdomonth_1Click(rdomonth_1);
      } else if (rbEveryHour->Checked()) {
        // The hourly edit stays required, as the pattern needs it.
        rbEveryHourClick(rbEveryHour);
      }
    }
  } catch (const std::exception&) {
    // After a failure, the rule list at least shows its first entry.
    if (cbocondition->Items()->Count() > 0) cbocondition->SetItemIndex(0);
  }
  // This is cleared even after a failure, so the defaults and the rule list are built only once.
  FirstPeriodSetup = false;
}

// --- the cycle pattern and range -----------------------------------------------------------

void TfrmBaseOpt::RebuildPeriodRequired() {
  // Parts are joined with commas and empty parts are skipped. For example, 'edJob',
  // 'meDay,meStartDate', '' and 'edDate' become 'edJob,meDay,meStartDate,edDate'.
  RebuildRequiredFields({JobRequiredFields, CycleRequiredFields, RangeRequiredField, TimeRequiredField});
}

void TfrmBaseOpt::ShowCyclePanel(TPanel* Shown) {
  // Only Shown stays visible; the other two panels are hidden at the same point.
  for (TPanel* Panel : {pnDay, pnWeek, pnMonth}) PlacePanel(Panel, PanelLeft, PanelTop, Panel == Shown);
  // The hourly edit is no part of the day patterns.
  pnEveryHour->Hide();
}

void TfrmBaseOpt::rdoEverydayClick(TObject* /*Sender*/) {
  ShowCyclePanel(pnDay);
  CycleRequiredFields = "meDay,meStartDate";
  RebuildPeriodRequired();
}

void TfrmBaseOpt::rdoEveryWeekClick(TObject* /*Sender*/) {
  ShowCyclePanel(pnWeek);
  CycleRequiredFields = "meWeek,meStartDate";
  RebuildPeriodRequired();
}

void TfrmBaseOpt::rdoEveryMonthClick(TObject* /*Sender*/) {
  ShowCyclePanel(pnMonth);
  CycleRequiredFields = "meMonth_M1,meMonth_D,meStartDate";
  RebuildPeriodRequired();
}

// The two month variants share one panel and differ only in which edits are required.
void TfrmBaseOpt::rdomonth_1Click(TObject* /*Sender*/) {
  CycleRequiredFields = "meMonth_M1,meMonth_D,meStartDate";
  RebuildPeriodRequired();
}

void TfrmBaseOpt::rdomonth_2Click(TObject* /*Sender*/) {
  CycleRequiredFields = "meMonth_M2,meStartDate";
  RebuildPeriodRequired();
}

void TfrmBaseOpt::rbEveryHourClick(TObject* /*Sender*/) {
  // The day panel is hidden and moved aside; ShowCyclePanel moves it back when a day pattern is
  // picked again.
  PlacePanel(pnDay, 76, 12, false);
  pnWeek->Hide();
  pnMonth->Hide();
  PlacePanel(pnEveryHour, 103, 70, true);
  CycleRequiredFields = "edEveryHour,meStartDate";
  RebuildPeriodRequired();
}

// With an open range, no range field is required.
void TfrmBaseOpt::rbCycleRang_1Click(TObject* /*Sender*/) {
  RangeRequiredField.clear();
  RebuildPeriodRequired();
}

void TfrmBaseOpt::rbCycleRang_2Click(TObject* /*Sender*/) {
  RangeRequiredField = "meCycleRang_2";
  RebuildPeriodRequired();
}

void TfrmBaseOpt::rbCycleRang_3Click(TObject* /*Sender*/) {
  RangeRequiredField = "meEndDate";
  RebuildPeriodRequired();
}

void TfrmBaseOpt::meCycleRang_2Change(TObject* /*Sender*/) {
  // Typing a count chooses the count range, so the range record carries that count.
  if (!rbCycleRang_2->Checked()) rbCycleRang_2->SetChecked(true);
}

void TfrmBaseOpt::meEndDateChange(TObject* /*Sender*/) {
  if (!rbCycleRang_3->Checked()) rbCycleRang_3->SetChecked(true);
}

// --- field rules on leaving a field -----------------------------------------------------------

void TfrmBaseOpt::meDayExit(TObject* Sender) {
  // Shared by the count edits: a blank, zero or non-integer value becomes 1.
  auto* Edit = dynamic_cast<TControl*>(Sender);
  if (Edit != nullptr && !ReadsAsNonZero(Edit->Text())) Edit->SetText("1");
}

void TfrmBaseOpt::meMonth_DExit(TObject* /*Sender*/) {
  int Day = 0;
  // The day of the month is pulled into range on exit: '0' or 'x' become 1 and '45' becomes 31.
  if (!TryStrToInt(Trim(meMonth_D->Text()), Day) || Day == 0)
    meMonth_D->SetText("1");
  else if (Day >= 32)
    meMonth_D->SetText("31");
}

void TfrmBaseOpt::sePeriodHourExit(TObject* Sender) {
  auto* Edit = dynamic_cast<TControl*>(Sender);
  // Hour and minute edits fall back to 0, not 1, when they are blank or unreadable.
  if (Edit != nullptr && !ReadsAsNonZero(Edit->Text())) Edit->SetText("0");
}

void TfrmBaseOpt::edEveryHourExit(TObject* /*Sender*/) {
  // Fractional hours are kept, so '0.5' stays, while '', '0' and text that does not read as a
  // number become 1.
  if (StrToFloatDefault(edEveryHour->Text(), 0) == 0) edEveryHour->SetText("1");
}

void TfrmBaseOpt::edEveryHourKeyPress(TObject* /*Sender*/, char32_t& Key) {
  // Digits and backspace pass. A dot passes only when the text is not empty and has no dot yet, so
  // '.5' cannot be typed from an empty edit. Every other key is cleared to 0.
  if (Key >= U'0' && Key <= U'9') return;
  if (Key == CharBackspace) return;
  const std::string Text = edEveryHour->Text();
  if (Key == U'.' && !Text.empty() && Text.find('.') == std::string::npos) return;
  Key = 0;
}

void TfrmBaseOpt::meEndDateExit(TObject* /*Sender*/) {
  // The check runs only for the end-date range, and it is skipped when either date normalizes to
  // empty.
  if (!rbCycleRang_3->Checked()) return;
  // Compared as dates: a layout that puts the day or month first does not sort.
  const std::string End = NormalizeDate(meEndDate->Text());
  const std::string Start = NormalizeDate(meStartDate->Text());
  // As 'yyyymmdd' strings, an end date equal to the start date passes.
  if (End.empty() || Start.empty() || End >= Start) return;
  // btnInsertClick checks this flag and stops before the naming dialog.
  ValidationFailed = true;
  ShowMessageCodes("E;100082;" + rbCycleRang_3->Caption() + ";" + lblPeriod11->Caption());
  if (meEndDate->CanFocus()) meEndDate->SetFocus();
}

void TfrmBaseOpt::tsPeriodOptionShow(TObject* /*Sender*/) {
  // The schedule page needs at least 538 by 424; a larger form keeps its size.
  if (Height() < 424) SetHeight(424);
  if (Width() < 538) SetWidth(538);
}

// The system page shows the first run of the schedule.
void TfrmBaseOpt::pgOptionChange(TObject* Sender) {
  // The base handling runs first; the first-run preview is worked out only while the schedule is
  // on.
  TfrmBaseGene::pgOptionChange(Sender);
  if (!PeriodDown()) return;
  try {
    BuildCycleStyle();
    // An empty first run leaves edDate blank, and the run time is copied from the schedule's hour
    // and minute.
    const std::string First = ComputeFirstRunDate(NormalizeDate(meStartDate->Text()), CycleStyle);
    CheckDateField(edDate, true);
    if (!rbEveryHour->Checked()) {
      edDate->SetText(First.empty() ? std::string()
                                    : FormatDateLayout(static_cast<TDateType>(DateStyle()), DateSeparator(),
                                                       YmdToDate(First)));
      edHour->SetText(sePeriodHour->Text());
      edMin->SetText(sePeriodMin->Text());
    } else {
      // The hourly pattern shows the current date and time instead of a computed first run.
      const TDateTime Now = ::Now();
      edDate->SetText(FormatDateLayout(static_cast<TDateType>(DateStyle()), DateSeparator(), Date()));
      edHour->SetText(FormatDateTime("hh", Now));
      edMin->SetText(FormatDateTime("nn", Now));
    }
  } catch (const std::exception&) {
  }
}

// --- the schedule record --------------------------------------------------------------------

void TfrmBaseOpt::BuildCycleStyle() {
  // Slot 0 is the kind and slot 1 the detail: [0, days], [1, [weeks, weekday index]], [2, [0,
  // months, day]], [2, [1, months, first combo index, second combo index]] or [3, hours]. If no
  // pattern is checked, both slots stay empty.
  CycleStyle = VarArrayCreate({0, 1});
  try {
    if (rdoEveryday->Checked()) {
      CycleStyle.SetElement(0, Variant(0));
      CycleStyle.SetElement(1, Variant(meDay->Text()));
    } else if (rdoEveryWeek->Checked()) {
      CycleStyle.SetElement(0, Variant(1));
      CycleStyle.SetElement(1, VarArrayOf({Variant(meWeek->Text()), Variant(cboDayofWeek->ItemIndex())}));
    } else if (rdoEveryMonth->Checked()) {
      CycleStyle.SetElement(0, Variant(2));
      if (rdomonth_1->Checked())
        CycleStyle.SetElement(1, VarArrayOf({Variant(0), Variant(meMonth_M1->Text()), Variant(meMonth_D->Text())}));
      else
        CycleStyle.SetElement(1, VarArrayOf({Variant(1), Variant(meMonth_M2->Text()),
                                             Variant(cbo1Month_M2->ItemIndex()), Variant(cbo2Month_M2->ItemIndex())}));
    } else if (rbEveryHour->Checked()) {
      CycleStyle.SetElement(0, Variant(3));
      // For example, '1.5' becomes 1.5. Text that does not read as a number raises, and slot 1
      // stays empty.
      CycleStyle.SetElement(1, Variant(StrToFloat(Trim(edEveryHour->Text()))));
    }
  } catch (const std::exception&) {
  }
}

std::string TfrmBaseOpt::ComputeFirstRunDate(const std::string& Start, const Variant& Style) {
  // Being virtual, the method lets a derived form replace the rule; the shown code hands the work
  // to the schedule library.
  return schedule::ComputeFirstRunDate(Start, Style);
}

Variant TfrmBaseOpt::BuildScheduleRecord() {
  const std::string Start = NormalizeDate(meStartDate->Text());
  Variant Range;
  // Each range begins with the start date, then a kind: 0 open, 1 a run count (e.g. [start, 1,
  // '10']), or 2 an end date in 'yyyymmdd'.
  if (rbCycleRang_2->Checked())
    Range = VarArrayOf({Variant(Start), Variant(1), Variant(meCycleRang_2->Text())});
  else if (rbCycleRang_3->Checked())
    Range = VarArrayOf({Variant(Start), Variant(2), Variant(NormalizeDate(meEndDate->Text()))});
  else
    Range = VarArrayOf({Variant(Start), Variant(0)});
  // With hour 8 and minute 5, the run time is '08:05'.
  return VarArrayOf({Variant("Y"), Variant(TwoDigits(sePeriodHour->Value()) + ":" + TwoDigits(sePeriodMin->Value())),
                     CycleStyle, Range});
}

bool TfrmBaseOpt::BuildJobParams() {
  // Without a schedule, the base parameters go out unchanged.
  if (!TfrmBaseGene::BuildJobParams()) return false;
  if (!PeriodDown()) return true;
  try {
    const Variant Record = BuildScheduleRecord();
    try {
      // A schedule the server could never run is not sent.
      schedule::ScheduleFromVariant(Record);
    } catch (const schedule::EScheduleError& E) {
      AddErrorText(E.what());
      ShowMessageDialog(E.what(), mtError, static_cast<int>(TMsgDlgButtons{mbOK}.Bits()));
      // JobParams is emptied so that a half-built parameter set cannot be submitted.
      JobParams = Variant();
      return false;
    }
    std::vector<std::string> Rules;
    for (int I = 0; I < DynamicDateRules->Count(); ++I) Rules.push_back(DynamicDateRules->Strings(I));
    // The base array's last slot is the source handed to ApplyDateRules, and the slot before it
    // feeds DateRuleList.
    const int Last = VarArrayHighBound(JobParams, 1);
    const Variant RuleList = DateRuleList(Rules, JobParams.GetElement(Last - 1));
    Variant Source = VarArrayCreate({1, 3});
    Source.SetElement(1, JobParams.GetElement(Last));
    Source.SetElement(2, Record);
    Source.SetElement(3, RuleList);
    // The array grows by two. Base bounds 0..5 give 0..7: slots 0..4 are copied, slot 5 is
    // rewritten by ApplyDateRules, and slots 6 and 7 hold the schedule record and the rule list.
    Variant Extended = VarArrayCreate({0, Last + 2});
    for (int I = 0; I < Last; ++I) Extended.SetElement(I, JobParams.GetElement(I));
    Extended.SetElement(Last, ApplyDateRules(Source, FirstRunDate));
    Extended.SetElement(Last + 1, Record);
    Extended.SetElement(Last + 2, RuleList);
    JobParams = Extended;
    return true;
  } catch (const std::exception& E) {
    JobParams = Variant();
    return false;
  }
}

// --- the rule editor ---------------------------------------------------------------------------

TDateRuleEditor& TfrmBaseOpt::RuleEditor() {
  // The bindings are set anew on every call, so the editor works on the form's current controls.
  // Each row is a checkbox, a number, two combos and a number.
  TDateRuleEditor& E = RuleEditor_;
  E.Conditions = cbocondition;
  E.Group = gbDynamicFields;
  E.EditPanel = pnEdit;
  E.RangePanel = pnSp;
  E.Single = {edChangeDate, seDay1, cboDay1, cboDay2, seDay2};
  E.Begin = {spChangeDate_B, seDay_B1, cboDay_B1, cboDay_B2, seDay_B2};
  E.End = {spChangeDate_E, seDay_E1, cboDay_E1, cboDay_E2, seDay_E2};
  return E;
}

// Writes into the entry of DynamicDateRules that the editor has selected.
void TfrmBaseOpt::StoreDateRule() { RuleEditor().Store(*DynamicDateRules); }

void TfrmBaseOpt::cboconditionChange(TObject* /*Sender*/) {
  // RuleEditing is cleared before and after loading, so change events raised while the controls
  // are filled do not write back into the rule.
  RuleEditing = false;
  try {
    RuleEditor().Load(*DynamicDateRules);
  } catch (const std::exception&) {
  }
  RuleEditing = false;
}

void TfrmBaseOpt::spChangeDate_BClick(TObject* /*Sender*/) {
  // Toggling a row enables its controls according to whether the selected rule is of the
  // year-month kind, then stores the rule at once, whatever RuleEditing holds.
  RuleEditor().EnableRow(RuleEditor().Begin, RuleEditor().SelectedIsYearMonth(*DynamicDateRules));
  StoreDateRule();
}

void TfrmBaseOpt::spChangeDate_EClick(TObject* /*Sender*/) {
  RuleEditor().EnableRow(RuleEditor().End, RuleEditor().SelectedIsYearMonth(*DynamicDateRules));
  StoreDateRule();
}

void TfrmBaseOpt::edChangeDateClick(TObject* /*Sender*/) {
  RuleEditor().EnableRow(RuleEditor().Single, RuleEditor().SelectedIsYearMonth(*DynamicDateRules));
  StoreDateRule();
}

void TfrmBaseOpt::cboDay2Change(TObject* /*Sender*/) {
  // The mode change is always applied to the row, but it reaches the stored rule only while the
  // user is editing.
  RuleEditor().ModeChanged(RuleEditor().Single);
  if (RuleEditing) StoreDateRule();
}

void TfrmBaseOpt::cboDay_B2Change(TObject* /*Sender*/) {
  RuleEditor().ModeChanged(RuleEditor().Begin);
  if (RuleEditing) StoreDateRule();
}

void TfrmBaseOpt::cboDay_E2Change(TObject* /*Sender*/) {
  RuleEditor().ModeChanged(RuleEditor().End);
  if (RuleEditing) StoreDateRule();
}

// A number change is stored only after the user has entered the edit, so values set during loading
// are not written back.
void TfrmBaseOpt::seDay1Change(TObject* /*Sender*/) {
  if (RuleEditing) StoreDateRule();
}

void TfrmBaseOpt::seDay_B1Change(TObject* /*Sender*/) {
  if (RuleEditing) StoreDateRule();
}

// Entering a number edit marks user editing; cboconditionChange and PreparePeriodPage clear the
// mark.
void TfrmBaseOpt::seDay1Enter(TObject* /*Sender*/) { RuleEditing = true; }

void TfrmBaseOpt::seDay_B1Enter(TObject* /*Sender*/) { RuleEditing = true; }

// dynamic_cast yields null when Sender is not a TSpinEdit.
void TfrmBaseOpt::seDay_B1Exit(TObject* Sender) { TDateRuleEditor::LeaveNumber(dynamic_cast<TSpinEdit*>(Sender)); }

// --- saving a condition set ---------------------------------------------------------------------

void TfrmBaseOpt::btnInsertClick(TObject* Sender) {
  // The base handling runs the checks first; a failed check ends here, before the naming dialog
  // opens.
  TfrmBaseGene::btnInsertClick(Sender);
  if (ValidationFailed) return;
  try {
    // The dialog is freed on both paths. An exception from Execute is raised again after Free and
    // lands in the outer catch.
    TfrmGeneCondition* Dialog = TfrmGeneCondition::Create(this, DateFields, FrameworkDateFields);
    Variant Answer;
    try {
      Answer = Dialog->Execute();
    } catch (...) {
      Dialog->Free();
      throw;
    }
    Dialog->Free();
    // Slot 0 of the answer is the set's name and slot 2 a flag for SaveConditionSet; an empty name
    // saves nothing.
    const std::string Name = Answer.GetElement(0).AsString();
    if (Name.empty()) return;
    SaveConditionSet(SavedFieldList, Name, Answer.GetElement(2).AsBoolean());
    // The saved sets are reloaded so that the new set appears in the list.
    LoadConditionSets();
  } catch (const std::exception& E) {
    AddErrorText(E.what());
  }
}
