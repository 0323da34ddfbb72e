// The periodic schedule and the dynamic date rules of the run-options form.
// Until the schedule page has its controls these keep the form's plain
// behaviour: the page's tab follows the period button and nothing else moves.

#include "framework/BaseOpt.h"

#include "platform/ui/Buttons.h"
#include "platform/ui/PageControl.h"
#include "schedule/RunDates.h"

void TfrmBaseOpt::PreparePeriodPage() {}

void TfrmBaseOpt::BuildCycleStyle() {}

void TfrmBaseOpt::StoreDateRule() {}

bool TfrmBaseOpt::BuildJobParams() { return TfrmBaseGene::BuildJobParams(); }

std::string TfrmBaseOpt::ComputeFirstRunDate(const std::string& Start, const Variant& Style) {
  return schedule::ComputeFirstRunDate(Start, Style);
}

void TfrmBaseOpt::btnPeriodClick(TObject* /*Sender*/) { tsPeriodOption->SetTabVisible(PeriodDown()); }

void TfrmBaseOpt::pgOptionChange(TObject* Sender) { TfrmBaseGene::pgOptionChange(Sender); }

void TfrmBaseOpt::btnInsertClick(TObject* Sender) { TfrmBaseGene::btnInsertClick(Sender); }

void TfrmBaseOpt::rdoEverydayClick(TObject* /*Sender*/) {}
void TfrmBaseOpt::rdoEveryWeekClick(TObject* /*Sender*/) {}
void TfrmBaseOpt::rdoEveryMonthClick(TObject* /*Sender*/) {}
void TfrmBaseOpt::rbEveryHourClick(TObject* /*Sender*/) {}
void TfrmBaseOpt::rdomonth_1Click(TObject* /*Sender*/) {}
void TfrmBaseOpt::rdomonth_2Click(TObject* /*Sender*/) {}
void TfrmBaseOpt::rbCycleRang_1Click(TObject* /*Sender*/) {}
void TfrmBaseOpt::rbCycleRang_2Click(TObject* /*Sender*/) {}
void TfrmBaseOpt::rbCycleRang_3Click(TObject* /*Sender*/) {}
void TfrmBaseOpt::meCycleRang_2Change(TObject* /*Sender*/) {}
void TfrmBaseOpt::meEndDateChange(TObject* /*Sender*/) {}
void TfrmBaseOpt::meEndDateExit(TObject* /*Sender*/) {}
void TfrmBaseOpt::meDayExit(TObject* /*Sender*/) {}
void TfrmBaseOpt::meMonth_DExit(TObject* /*Sender*/) {}
void TfrmBaseOpt::sePeriodHourExit(TObject* /*Sender*/) {}
void TfrmBaseOpt::edEveryHourExit(TObject* /*Sender*/) {}
void TfrmBaseOpt::edEveryHourKeyPress(TObject* /*Sender*/, char32_t& /*Key*/) {}
void TfrmBaseOpt::tsPeriodOptionShow(TObject* /*Sender*/) {}

void TfrmBaseOpt::cboconditionChange(TObject* /*Sender*/) {}
void TfrmBaseOpt::spChangeDate_BClick(TObject* /*Sender*/) {}
void TfrmBaseOpt::spChangeDate_EClick(TObject* /*Sender*/) {}
void TfrmBaseOpt::edChangeDateClick(TObject* /*Sender*/) {}
void TfrmBaseOpt::cboDay2Change(TObject* /*Sender*/) {}
void TfrmBaseOpt::cboDay_B2Change(TObject* /*Sender*/) {}
void TfrmBaseOpt::cboDay_E2Change(TObject* /*Sender*/) {}
void TfrmBaseOpt::seDay1Change(TObject* /*Sender*/) {}
void TfrmBaseOpt::seDay_B1Change(TObject* /*Sender*/) {}
void TfrmBaseOpt::seDay1Enter(TObject* /*Sender*/) {}
void TfrmBaseOpt::seDay_B1Enter(TObject* /*Sender*/) {}
void TfrmBaseOpt::seDay_B1Exit(TObject* /*Sender*/) {}
