/*
 * The options form built on the condition form: it lays out the system page, picks how a job runs
 * (real time, queue, or timed, optionally on a repeating schedule), tracks which controls a saved
 * condition set keeps, and submits the job to the application server. Initialize asks the server
 * for its SQL type and the user's rights, after which AfterRightsApplied collects the saved field
 * list. The run-mode radios rebuild the required fields through RebuildRequiredFields, which sets
 * RebuildingRequired so SetRequiredFields knows which half of the list to carry over. edTimeExit
 * records refused time parts in TimePartsRefused_, and FillRunMoment reads and clears that list
 * when the run moment is placed. CloseAfterOk, set from the OK drop-down, decides whether a
 * successful submission closes the form.
 */
#include "framework/BaseOpt.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "controls/BitCheckBox.h"
#include "controls/SelectPanel.h"
#include "controls/ExtPageControl.h"
#include "controls/F2Button.h"
#include "controls/OvRadio.h"
#include "controls/OvSpinEdit.h"
#include "env/LibStrs.h"
#include "platform/core/Automation.h"
#include "platform/core/Classes.h"
#include "platform/core/CodePage.h"
#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"
#include "platform/graphics/Bitmap.h"
#include "platform/net/SocketConnection.h"
#include "platform/rtti/Publish.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panels.h"
#include "suite/libs/tarnick/Tarnick.h"

// Registers each control below under the given name string, then each event handler, so they can
// be found by that name at run time.
TANDREL_PUBLISH(TfrmBaseOpt) {
  Info.Field("grpGenTime", &TfrmBaseOpt::grpGenTime);
  Info.Field("rdoRealTime", &TfrmBaseOpt::rdoRealTime);
  Info.Field("rdoQueue", &TfrmBaseOpt::rdoQueue);
  Info.Field("rdoExceptTime", &TfrmBaseOpt::rdoExceptTime);
  Info.Field("pnlTime", &TfrmBaseOpt::pnlTime);
  Info.Field("edDate", &TfrmBaseOpt::edDate);
  Info.Field("btnDate", &TfrmBaseOpt::btnDate);
  Info.Field("edHour", &TfrmBaseOpt::edHour);
  Info.Field("edMin", &TfrmBaseOpt::edMin);
  Info.Field("edSec", &TfrmBaseOpt::edSec);
  Info.Field("lblHour", &TfrmBaseOpt::lblHour);
  Info.Field("lblMin", &TfrmBaseOpt::lblMin);
  Info.Field("lblSec", &TfrmBaseOpt::lblSec);
  Info.Field("chkNotify", &TfrmBaseOpt::chkNotify);
  Info.Field("btnNotify", &TfrmBaseOpt::btnNotify);
  Info.Field("grpAlarm", &TfrmBaseOpt::grpAlarm);
  Info.Field("chkAlarm", &TfrmBaseOpt::chkAlarm);
  Info.Field("chkOvPager", &TfrmBaseOpt::chkOvPager);
  Info.Field("btnPeriod", &TfrmBaseOpt::btnPeriod);
  Info.Field("btnSpd", &TfrmBaseOpt::btnSpd);
  Info.Field("pmOKExit", &TfrmBaseOpt::pmOKExit);
  Info.Field("miOKExit", &TfrmBaseOpt::miOKExit);
  Info.Field("miOKNoExit", &TfrmBaseOpt::miOKNoExit);
  Info.Field("btnOK01", &TfrmBaseOpt::btnOK01);
  Info.Field("btnOK02", &TfrmBaseOpt::btnOK02);
  Info.Field("tsPeriodOption", &TfrmBaseOpt::tsPeriodOption);
  Info.Field("lblPeriod1", &TfrmBaseOpt::lblPeriod1);
  Info.Field("sePeriodHour", &TfrmBaseOpt::sePeriodHour);
  Info.Field("lblPeriod2", &TfrmBaseOpt::lblPeriod2);
  Info.Field("sePeriodMin", &TfrmBaseOpt::sePeriodMin);
  Info.Field("lblPeriod3", &TfrmBaseOpt::lblPeriod3);
  Info.Field("gbCycleStyle", &TfrmBaseOpt::gbCycleStyle);
  Info.Field("rdoEveryday", &TfrmBaseOpt::rdoEveryday);
  Info.Field("rdoEveryWeek", &TfrmBaseOpt::rdoEveryWeek);
  Info.Field("rdoEveryMonth", &TfrmBaseOpt::rdoEveryMonth);
  Info.Field("rbEveryHour", &TfrmBaseOpt::rbEveryHour);
  Info.Field("pnDay", &TfrmBaseOpt::pnDay);
  Info.Field("meDay", &TfrmBaseOpt::meDay);
  Info.Field("pnWeek", &TfrmBaseOpt::pnWeek);
  Info.Field("meWeek", &TfrmBaseOpt::meWeek);
  Info.Field("cboDayofWeek", &TfrmBaseOpt::cboDayofWeek);
  Info.Field("pnMonth", &TfrmBaseOpt::pnMonth);
  Info.Field("rdomonth_1", &TfrmBaseOpt::rdomonth_1);
  Info.Field("meMonth_M1", &TfrmBaseOpt::meMonth_M1);
  Info.Field("meMonth_D", &TfrmBaseOpt::meMonth_D);
  Info.Field("rdomonth_2", &TfrmBaseOpt::rdomonth_2);
  Info.Field("meMonth_M2", &TfrmBaseOpt::meMonth_M2);
  Info.Field("cbo1Month_M2", &TfrmBaseOpt::cbo1Month_M2);
  Info.Field("cbo2Month_M2", &TfrmBaseOpt::cbo2Month_M2);
  Info.Field("pnEveryHour", &TfrmBaseOpt::pnEveryHour);
  Info.Field("lblEveryHour", &TfrmBaseOpt::lblEveryHour);
  Info.Field("edEveryHour", &TfrmBaseOpt::edEveryHour);
  Info.Field("lblEveryHourEx", &TfrmBaseOpt::lblEveryHourEx);
  Info.Field("gbCycleRang", &TfrmBaseOpt::gbCycleRang);
  Info.Field("lblPeriod11", &TfrmBaseOpt::lblPeriod11);
  Info.Field("meStartDate", &TfrmBaseOpt::meStartDate);
  Info.Field("btnStartDate", &TfrmBaseOpt::btnStartDate);
  Info.Field("rbCycleRang_1", &TfrmBaseOpt::rbCycleRang_1);
  Info.Field("rbCycleRang_2", &TfrmBaseOpt::rbCycleRang_2);
  Info.Field("meCycleRang_2", &TfrmBaseOpt::meCycleRang_2);
  Info.Field("lblPeriod12", &TfrmBaseOpt::lblPeriod12);
  Info.Field("rbCycleRang_3", &TfrmBaseOpt::rbCycleRang_3);
  Info.Field("meEndDate", &TfrmBaseOpt::meEndDate);
  Info.Field("btnEndDate", &TfrmBaseOpt::btnEndDate);
  Info.Field("gbDynamicFields", &TfrmBaseOpt::gbDynamicFields);
  Info.Field("cbocondition", &TfrmBaseOpt::cbocondition);
  Info.Field("pnEdit", &TfrmBaseOpt::pnEdit);
  Info.Field("edChangeDate", &TfrmBaseOpt::edChangeDate);
  Info.Field("seDay1", &TfrmBaseOpt::seDay1);
  Info.Field("cboDay1", &TfrmBaseOpt::cboDay1);
  Info.Field("cboDay2", &TfrmBaseOpt::cboDay2);
  Info.Field("seDay2", &TfrmBaseOpt::seDay2);
  Info.Field("pnSp", &TfrmBaseOpt::pnSp);
  Info.Field("spChangeDate_B", &TfrmBaseOpt::spChangeDate_B);
  Info.Field("seDay_B1", &TfrmBaseOpt::seDay_B1);
  Info.Field("cboDay_B1", &TfrmBaseOpt::cboDay_B1);
  Info.Field("cboDay_B2", &TfrmBaseOpt::cboDay_B2);
  Info.Field("seDay_B2", &TfrmBaseOpt::seDay_B2);
  Info.Field("spChangeDate_E", &TfrmBaseOpt::spChangeDate_E);
  Info.Field("seDay_E1", &TfrmBaseOpt::seDay_E1);
  Info.Field("cboDay_E1", &TfrmBaseOpt::cboDay_E1);
  Info.Field("cboDay_E2", &TfrmBaseOpt::cboDay_E2);
  Info.Field("seDay_E2", &TfrmBaseOpt::seDay_E2);

  Info.Method<&TfrmBaseOpt::FormCreate>("FormCreate");
  Info.Method<&TfrmBaseOpt::FormShow>("FormShow");
  Info.Method<&TfrmBaseOpt::FormDestroy>("FormDestroy");
  Info.Method<&TfrmBaseOpt::btnOkClick>("btnOkClick");
  Info.Method<&TfrmBaseOpt::btnCancelClick>("btnCancelClick");
  Info.Method<&TfrmBaseOpt::rdoQueueClick>("rdoQueueClick");
  Info.Method<&TfrmBaseOpt::rdoExceptTimeClick>("rdoExceptTimeClick");
  Info.Method<&TfrmBaseOpt::edDateEnter>("edDateEnter");
  Info.Method<&TfrmBaseOpt::edDateExit>("edDateExit");
  Info.Method<&TfrmBaseOpt::edTimeExit>("edTimeExit");
  Info.Method<&TfrmBaseOpt::btnSpdClick>("btnSpdClick");
  Info.Method<&TfrmBaseOpt::miOKExitClick>("miOKExitClick");
  Info.Method<&TfrmBaseOpt::miOKNoExitClick>("miOKNoExitClick");
  Info.Method<&TfrmBaseOpt::pgOptionChange>("pgOptionChange");
  Info.Method<&TfrmBaseOpt::chkNotifyClick>("chkNotifyClick");
  Info.Method<&TfrmBaseOpt::btnNotifyClick>("btnNotifyClick");
  Info.Method<&TfrmBaseOpt::btnPeriodClick>("btnPeriodClick");
  Info.Method<&TfrmBaseOpt::rdoEverydayClick>("rdoEverydayClick");
  Info.Method<&TfrmBaseOpt::rdoEveryWeekClick>("rdoEveryWeekClick");
  Info.Method<&TfrmBaseOpt::rdoEveryMonthClick>("rdoEveryMonthClick");
  Info.Method<&TfrmBaseOpt::rbEveryHourClick>("rbEveryHourClick");
  Info.Method<&TfrmBaseOpt::rdomonth_1Click>("rdomonth_1Click");
  Info.Method<&TfrmBaseOpt::rdomonth_2Click>("rdomonth_2Click");
  Info.Method<&TfrmBaseOpt::rbCycleRang_1Click>("rbCycleRang_1Click");
  Info.Method<&TfrmBaseOpt::rbCycleRang_2Click>("rbCycleRang_2Click");
  Info.Method<&TfrmBaseOpt::rbCycleRang_3Click>("rbCycleRang_3Click");
  Info.Method<&TfrmBaseOpt::meCycleRang_2Change>("meCycleRang_2Change");
  Info.Method<&TfrmBaseOpt::meEndDateChange>("meEndDateChange");
  Info.Method<&TfrmBaseOpt::meEndDateExit>("meEndDateExit");
  Info.Method<&TfrmBaseOpt::meDayExit>("meDayExit");
  Info.Method<&TfrmBaseOpt::meMonth_DExit>("meMonth_DExit");
  Info.Method<&TfrmBaseOpt::sePeriodHourExit>("sePeriodHourExit");
  Info.Method<&TfrmBaseOpt::edEveryHourExit>("edEveryHourExit");
  Info.Method<&TfrmBaseOpt::edEveryHourKeyPress>("edEveryHourKeyPress");
  Info.Method<&TfrmBaseOpt::tsPeriodOptionShow>("tsPeriodOptionShow");
  Info.Method<&TfrmBaseOpt::cboconditionChange>("cboconditionChange");
  Info.Method<&TfrmBaseOpt::spChangeDate_BClick>("spChangeDate_BClick");
  Info.Method<&TfrmBaseOpt::spChangeDate_EClick>("spChangeDate_EClick");
  Info.Method<&TfrmBaseOpt::edChangeDateClick>("edChangeDateClick");
  Info.Method<&TfrmBaseOpt::cboDay2Change>("cboDay2Change");
  Info.Method<&TfrmBaseOpt::cboDay_B2Change>("cboDay_B2Change");
  Info.Method<&TfrmBaseOpt::cboDay_E2Change>("cboDay_E2Change");
  Info.Method<&TfrmBaseOpt::seDay1Change>("seDay1Change");
  Info.Method<&TfrmBaseOpt::seDay_B1Change>("seDay_B1Change");
  Info.Method<&TfrmBaseOpt::seDay1Enter>("seDay1Enter");
  Info.Method<&TfrmBaseOpt::seDay_B1Enter>("seDay_B1Enter");
  Info.Method<&TfrmBaseOpt::seDay_B1Exit>("seDay_B1Exit");
  Info.Method<&TfrmBaseOpt::btnInsertClick>("btnInsertClick");
}

// The form owns DynamicDateRules through the unique pointer, so the list is freed with the form.
TfrmBaseOpt::TfrmBaseOpt(TComponent* AOwner)
    : TfrmBaseGene(AOwner), DynamicDateRules(std::make_unique<TStringList>()) {}

TfrmBaseOpt::~TfrmBaseOpt() = default;

// --- creation and showing ----------------------------------------------------------

void TfrmBaseOpt::FormCreate(TObject* Sender) {
  // The base form is created first; everything below adjusts what it set up.
  TfrmBaseGene::FormCreate(Sender);
  LoadOptionGlyphs();
  // OK takes the plain OK glyph, the same one ChooseOkExit puts back after a drop-down choice.
  btnOk->SetGlyph(btnOK02->Glyph());
  edDate->SetText("");
  // Stays 0 until Initialize reads the real type from the server.
  ServerSqlType = 0;
  // By default a successful OK closes the form; the drop-down menu can change this.
  CloseAfterOk = true;
}

void TfrmBaseOpt::LoadOptionGlyphs() {
  // The glyph is replaced only when the bitmap loads; otherwise the button keeps the glyph it
  // already had.
  const auto Load = [](auto* Button, int Number) {
    TBitmap Picture;
    if (LoadBmp(&Picture, Number)) Button->SetGlyph(&Picture);
  };
  Load(btnOK01, BmpRunNow);
  Load(btnOK02, BmpOk);
  Load(btnSpd, BmpDropDown);
}

void TfrmBaseOpt::FormShow(TObject* Sender) {
  TfrmBaseGene::FormShow(Sender);
  // Runs after the base FormShow and joins the drop-down arrow to the right edge of OK, at the
  // same top and height, so the two read as one split button.
  btnSpd->SetBounds(btnOk->Left() + btnOk->Width(), btnOk->Top(), btnSpd->Width(), btnOk->Height());
}

void TfrmBaseOpt::FormDestroy(TObject* Sender) {
  TfrmBaseGene::FormDestroy(Sender);
  DynamicDateRules->Clear();
}

// --- the job, the connection and the user's rights -------------------------------------

void TfrmBaseOpt::DefineJob() {
  // The three date edits are registered as date fields, which are the same three that F2Pressed
  // opens the date picker for.
  TfrmBaseGene::DefineJob();
  SetDateFields("edDate,meStartDate,meEndDate");
  // FillEnvironment writes the run options only when the count is at least 12, so this value
  // switches them on.
  EnvironmentCount = 12;
  LookupFlags = 4;
}

void TfrmBaseOpt::ConfigureConnection(TSocketConnection* Connection) {
  TfrmBaseGene::ConfigureConnection(Connection);
  Connection->SetServerName(AppServerObject);
}

bool TfrmBaseOpt::Initialize(const Variant& Params) {
  const bool Result = TfrmBaseGene::Initialize(Params);
  // A form refused for another module's job has no server to ask.
  if (Result && VarIsDispatch(AppServer)) {
    edDate->SetText("");
    // Only the low byte of the server's answer is kept.
    ServerSqlType = static_cast<uint8_t>(VarCall(AppServer, "SQLType").AsInteger() & 0xFF);
    LoadUserRights();
    // The schedule page is shown only when the period button is down.
    tsPeriodOption->SetTabVisible(PeriodDown());
    FirstPeriodSetup = true;
  }
  // Cleared whether or not initialization succeeded, so recipients chosen on an earlier run are
  // never carried over.
  NotifyRecipients.clear();
  return Result;
}

void TfrmBaseOpt::LoadUserRights() {
  // The rights request is a four-element array: database, user, program and an empty fourth
  // element.
  const Variant Request = VarArrayOf({Variant(DatabaseCode), Variant(UserCode), Variant(ProgramID), Variant("")});
  ApplyRights(VarCall(AppServer, "GetPower", {Request}));
}

void TfrmBaseOpt::AfterRightsApplied() {
  TfrmBaseGene::AfterRightsApplied();
  // BuildSavedFieldList appends to SavedFieldList; when no control at all is listed, the condition
  // panel has nothing to offer and is hidden.
  BuildSavedFieldList();
  if (Trim(SavedFieldList).empty()) pnlCondition->Hide();
}

bool TfrmBaseOpt::RunServerModule(const std::string& JobNumber, const std::string& ProgramCode,
                                  const std::string& Reserved, const std::string& Company, const std::string& User,
                                  const std::string& ServerClassName, const std::string& Kind,
                                  const std::string& Database, const Variant& Values, int Flag,
                                  const std::string& RunNumber) {
  // Forwards every argument unchanged to the base form.
  return TfrmBaseGene::RunServerModule(JobNumber, ProgramCode, Reserved, Company, User, ServerClassName, Kind,
                                       Database, Values, Flag, RunNumber);
}

// --- the controls a saved condition set keeps ----------------------------------------------

namespace {

// The property a saved set keeps of a control; empty for one it skips.
std::string SavedPropertyOf(const TWinControl* Control) {
  // The checks run in order and the first match wins; memos are tested before edits so that a memo
  // is skipped even if it also counts as an edit. For example, an edit named edNo yields
  // edNo.text.
  if (dynamic_cast<const TSelectPanel*>(Control) != nullptr) return ".style";
  if (dynamic_cast<const TOvRadioGroup*>(Control) != nullptr) return ".itemindex";
  if (dynamic_cast<const TCustomComboBox*>(Control) != nullptr) return ".itemindex";
  if (dynamic_cast<const TCustomMemo*>(Control) != nullptr) return "";
  if (dynamic_cast<const TCustomEdit*>(Control) != nullptr) return ".text";
  if (dynamic_cast<const TCheckBox*>(Control) != nullptr) return ".checked";
  if (dynamic_cast<const TBitCheckBox*>(Control) != nullptr) return ".checked";
  // The framework's own radio buttons keep no state of their own in a set.
  if (dynamic_cast<const TRadioButton*>(Control) != nullptr && dynamic_cast<const TOvRadioButton*>(Control) == nullptr)
    return ".checked";
  return "";
}

// The controls a set can hold a value of are leaves: a selection panel, a
// radio group or a combo box is kept whole, never by its parts.
bool KeptWhole(const TWinControl* Control) {
  // AppendSavedFields does not descend into these controls, so their inner controls never appear
  // in the list on their own.
  return dynamic_cast<const TSelectPanel*>(Control) != nullptr ||
         dynamic_cast<const TOvRadioGroup*>(Control) != nullptr ||
         dynamic_cast<const TCustomComboBox*>(Control) != nullptr ||
         dynamic_cast<const TCustomEdit*>(Control) != nullptr;
}

// The windowed children of Parent in tab order.
std::vector<TWinControl*> ChildrenInTabOrder(const TWinControl* Parent) {
  // Only windowed children are collected, so labels and other graphic controls never reach the
  // list.
  std::vector<TWinControl*> Children;
  for (int I = 0; I < Parent->ControlCount(); ++I)
    if (auto* Child = dynamic_cast<TWinControl*>(Parent->Controls(I))) Children.push_back(Child);
  // The stable sort keeps controls that share a tab order in their child order.
  std::stable_sort(Children.begin(), Children.end(),
                   [](const TWinControl* A, const TWinControl* B) { return A->TabOrder() < B->TabOrder(); });
  return Children;
}

void AppendSavedFields(const TWinControl* Parent, std::string& List) {
  for (TWinControl* Child : ChildrenInTabOrder(Parent)) {
    const std::string Suffix = SavedPropertyOf(Child);
    // An unnamed control is left out, but its children are still visited. For example, a panel
    // holding edA (tab 0) and chkB (tab 1) adds edA.text;chkB.checked;.
    if (!Suffix.empty() && !Trim(Child->Name()).empty()) List += Child->Name() + Suffix + ";";
    if (!KeptWhole(Child)) AppendSavedFields(Child, List);
  }
}

}  // namespace

void TfrmBaseOpt::BuildSavedFieldList() {
  for (int I = 0; I < pgOption->PageCount(); ++I) {
    TTabSheet* Page = pgOption->Pages(I);
    // The two run-option pages are skipped; SetRequiredFields uses the same two pages to tell run
    // options apart from conditions.
    if (Page == tsOption2 || Page == tsPeriodOption) continue;
    AppendSavedFields(Page, SavedFieldList);
  }
}

// --- the system page ----------------------------------------------------------------------

void TfrmBaseOpt::ArrangeSystemPage() {
  TfrmBaseGene::ArrangeSystemPage();
  // The form only ever grows here, to at least 340 by 275; a larger form keeps its size.
  if (Height() < 275) SetHeight(275);
  if (Width() < 340) SetWidth(340);
  edPrintDate->SetTabOrder(0);
  grpGenTime->SetBounds(8, 41, 220, 115);
  grpGenTime->SetTabOrder(1);
  const auto Place = [](TWinControl* Control, int Left, int Top, int TabOrder) {
    Control->SetBounds(Left, Top, Control->Width(), Control->Height());
    Control->SetTabOrder(TabOrder);
  };
  // The three mode radios stack inside grpGenTime, with the time panel below them as the fourth
  // stop in tab order.
  Place(rdoRealTime, 5, 12, 0);
  Place(rdoQueue, 5, 28, 1);
  Place(rdoExceptTime, 5, 43, 2);
  pnlTime->SetBounds(15, 60, 200, 50);
  pnlTime->SetTabOrder(3);
  Place(edDate, 1, 1, 0);
  // The date button positions itself.
  btnDate->Place();
  Place(edHour, 1, 27, 1);
  Place(edMin, 64, 27, 2);
  Place(edSec, 130, 27, 3);
  lblHour->SetBounds(36, 32, lblHour->Width(), lblHour->Height());
  lblMin->SetBounds(100, 32, lblMin->Width(), lblMin->Height());
  lblSec->SetBounds(165, 32, lblSec->Width(), lblSec->Height());
  // Tab order 2 counts among the check box's siblings on its own parent.
  Place(chkNotify, 10, 162, 2);
  // English captions are longer.
  btnNotify->SetBounds(GetUICodePage() == "437" ? 160 : 108, 156, btnNotify->Width(), btnNotify->Height());
}

// --- the run mode and the required fields ------------------------------------------------------

TfrmBaseOpt::TRunMode TfrmBaseOpt::RunMode() const {
  // Timed is the fallback whenever neither queue nor real time is checked.
  if (rdoQueue->Checked()) return rmQueue;
  if (rdoRealTime->Checked()) return rmRealTime;
  return rmTimed;
}

// With no period button, the form behaves as if there is no schedule.
bool TfrmBaseOpt::PeriodDown() const { return btnPeriod != nullptr && btnPeriod->Down(); }

void TfrmBaseOpt::rdoQueueClick(TObject* /*Sender*/) {
  // A queued job has no run time, so edDate is disabled and removed from the required fields.
  pnlTime->SetEnabled(false);
  TimeRequiredField.clear();
  RebuildRequiredFields({CycleRequiredFields, RangeRequiredField, TimeRequiredField});
}

void TfrmBaseOpt::rdoExceptTimeClick(TObject* /*Sender*/) {
  pnlTime->SetEnabled(true);
  TimeRequiredField = "edDate";
  // The cycle and range fields are required only while the schedule is on; otherwise edDate alone
  // is required.
  if (PeriodDown())
    RebuildRequiredFields({CycleRequiredFields, RangeRequiredField, TimeRequiredField});
  else
    RebuildRequiredFields({TimeRequiredField});
}

void TfrmBaseOpt::RebuildRequiredFields(std::initializer_list<std::string> Parts) {
  // A comma follows a part only when it is not the last and not empty. For example,
  // {"meDay,meWeek", "", "edDate"} gives meDay,meWeek,edDate.
  std::string List;
  size_t Index = 0;
  for (const std::string& Part : Parts) {
    List += Part;
    if (++Index < Parts.size() && !Part.empty()) List += ",";
  }
  // The flag tells SetRequiredFields that List holds run-option fields; it is cleared on both the
  // normal and the exception path.
  RebuildingRequired = true;
  try {
    SetRequiredFields(List);
  } catch (...) {
    RebuildingRequired = false;
    throw;
  }
  RebuildingRequired = false;
}

namespace {

// Whether a required-field list has an entry for Name.
bool Carries(const std::string& List, const std::string& Name) {
  // Each comma-separated entry is name;flag, and only the trimmed name before the first semicolon
  // is compared.
  std::string Rest = List;
  while (!Rest.empty())
    if (Trim(GetSepField(CutSepField(Rest, ","), ";", 1)) == Name) return true;
  return false;
}

}  // namespace

// Each call replaces only one half of the required fields and carries the other half over from
// RequiredFields. When rebuilding, List holds run options and condition fields are kept with their
// flags; otherwise List holds conditions and run-option fields are kept without flags. For
// example, rebuilding with edDate over edNo;1 gives edDate,edNo;1 when edNo is a condition field.
void TfrmBaseOpt::SetRequiredFields(const std::string& List) {
  std::string Extra;
  std::string Rest = RequiredFields;
  while (!Rest.empty()) {
    const std::string Entry = CutSepField(Rest, ",");
    const std::string Name = Trim(GetSepField(Entry, ";", 1));
    const std::string Flag = Trim(GetSepField(Entry, ";", 2));
    // Carried already. The whole name is compared: a name that only begins
    // another carried one (edNo beside edNo2) is a field of its own.
    if (Carries(Extra, Name)) continue;
    // Names with no matching windowed control are dropped.
    auto* Control = dynamic_cast<TWinControl*>(FindComponent(Name));
    if (Name.empty() || Control == nullptr) continue;
    TWinControl* Page = Control;
    // The walk climbs until the parent is the form itself or a page control, so Page ends on the
    // tab sheet that holds the field.
    while (Page->Parent() != nullptr && Page->Parent() != this && dynamic_cast<TPageControl*>(Page->Parent()) == nullptr)
      Page = Page->Parent();
    const bool RunOption = Page == tsOption2 || Page == tsPeriodOption;
    if (RebuildingRequired && !RunOption)
      Extra += "," + Name + (Flag.empty() ? std::string() : ";" + Flag);
    else if (!RebuildingRequired && RunOption)
      Extra += "," + Name;
  }
  TfrmBaseGene::SetRequiredFields(List + Extra);
}

namespace {

// A spin edit's text as a time part: digits only, within 0..Max.
int TimePart(const TOvSpinEdit* Edit, int Max) {
  // Only plain digits are accepted, so signs and spaces inside the text fail. For example, "07"
  // gives 7, while "60" with Max 59 or an empty text raises EConvertError.
  const std::string Text = Trim(Edit->Text());
  int Value = -1;
  if (Text.empty() || Text.find_first_not_of("0123456789") != std::string::npos || !TryStrToInt(Text, Value) ||
      Value > Max)
    throw EConvertError("'" + Text + "' is not a valid time");
  return Value;
}

}  // namespace

void TfrmBaseOpt::edTimeExit(TObject* Sender) {
  auto* Edit = dynamic_cast<TOvSpinEdit*>(Sender);
  if (Edit == nullptr) return;
  // The edit is removed before it is checked, so it is listed at most once and drops out once
  // corrected.
  std::erase(TimePartsRefused_, Edit);
  try {
    // Checked against the edit's own maximum; FillRunMoment checks again against 23 and 59.
    TimePart(Edit, Edit->MaxValue());
  } catch (const EConvertError&) {
    TimePartsRefused_.push_back(Edit);
  }
}

// Left empty; the handler is registered under this name above.
void TfrmBaseOpt::edDateEnter(TObject* /*Sender*/) {}

void TfrmBaseOpt::edDateExit(TObject* /*Sender*/) {}

void TfrmBaseOpt::F2Pressed(Word Key, TControl* Control) {
  TfrmBaseGene::F2Pressed(Key, Control);
  if (Control == nullptr) return;
  auto* Edit = dynamic_cast<TCustomEdit*>(Control);
  // The start and end dates are looked up by name and compared as pointers; any other control
  // ignores F2 here.
  if (Edit == nullptr || (Control != edDate && Control != FindComponent("meStartDate") &&
                          Control != FindComponent("meEndDate")))
    return;
  std::string Picked;
  PickDate(Edit->Text(), Picked);
  // Without the calendar nothing is picked, and the typed date stays.
  if (!Picked.empty()) Edit->SetText(Picked);
}

// --- the environment of the job parameters ---------------------------------------------------------

bool TfrmBaseOpt::FillEnvironment(Variant& Env, int Count) {
  // A false result from the base stops everything before any run option is written.
  if (!TfrmBaseGene::FillEnvironment(Env, Count)) return false;
  // A derived form's shorter environment has no run options to carry.
  if (Count < 12 || VarArrayHighBound(Env, 1) < 12) return true;
  // Sets the shared date format before FillRunMoment formats and parses dates, and it stays set
  // after this returns.
  FormatSettings().ShortDateFormat = "YYYY/MM/DD";
  // Element 9 holds the job kind, in lower case, only for a scheduled job.
  if (PeriodDown()) Env.SetElement(9, Variant(LowerCase(JobKind)));
  // Element 11 defaults to now; FillRunMoment overwrites it for a timed run, except for an hourly
  // schedule.
  Env.SetElement(11, VarFromDateTime(Now()));
  const TRunMode Mode = RunMode();
  Env.SetElement(10, Variant(static_cast<int>(Mode)));
  if (Mode == rmTimed) {
    try {
      FillRunMoment(Env);
    } catch (const std::exception&) {
      // On a bad run moment, the mode falls back to queue, and the error message takes the two
      // info texts as its arguments.
      Env.SetElement(10, Variant(static_cast<int>(rmQueue)));
      std::string DateText, TimeText;
      GetMessageText("I", "000009", DateText);
      GetMessageText("I", "000010", TimeText);
      ShowMessageCodes("E;000005;" + DateText + ";" + TimeText);
      return false;
    }
  }
  // Element 12 is empty unless notification is checked.
  Env.SetElement(12, Variant(chkNotify->Checked() ? NotifyRecipients : std::string()));
  return true;
}


void TfrmBaseOpt::FillRunMoment(Variant& Env) {
  std::string Day;
  bool Hourly = false;
  if (PeriodDown()) {
    BuildCycleStyle();
    // An hourly schedule is one whose cycle style array begins with 3.
    Hourly = VarIsArray(CycleStyle) && CycleStyle.GetElement(VarArrayLowBound(CycleStyle, 1)).AsInteger() == 3;
    auto* StartDate = dynamic_cast<TCustomEdit*>(FindComponent("meStartDate"));
    FirstRunDate = ComputeFirstRunDate(StartDate != nullptr ? NormalizeDate(StartDate->Text()) : std::string(),
                                       CycleStyle);
    Day = FormatDateTime(FormatSettings().ShortDateFormat, YmdToDate(FirstRunDate));
    // A schedule takes its hour and minute from the period spin edits and runs on the whole
    // minute.
    for (const auto& [Edit, Source] : {std::pair{edHour, "sePeriodHour"}, std::pair{edMin, "sePeriodMin"}})
      if (auto* From = dynamic_cast<TCustomEdit*>(FindComponent(Source))) Edit->SetText(From->Text());
    edSec->SetText("00");
  } else {
    Day = TimedRunDateText();
  }
  // An hourly schedule leaves element 11 at the submission time the caller set.
  if (Hourly) return;
  // A schedule that gives no first run date cannot be placed.
  if (PeriodDown() && FirstRunDate.empty()) throw EConvertError("the schedule has no first run date");
  // The parts are checked first: a time the user cannot have meant (25
  // o'clock, 60 minutes) must not roll over into another moment, nor be
  // sent as the edit's nearest value without the user seeing it first.
  const bool TypedOutOfRange = !TimePartsRefused_.empty();
  // The refused list is cleared on every path. A schedule does not fail on it, because its hour
  // and minute were just copied from the period edits.
  TimePartsRefused_.clear();
  if (TypedOutOfRange && !PeriodDown()) throw EConvertError("a time part was typed out of its range");
  // For example, an hour of 25 fails here instead of rolling into the next day.
  const int Hour = TimePart(edHour, 23);
  const int Minute = TimePart(edMin, 59);
  const int Second = TimePart(edSec, 59);
  const TDateTime Moment = StrToDate(Day) + EncodeTime(Hour, Minute, Second, 0);
  // A single run set before the submission would run at once, or never; a
  // schedule's first run is the server's to place.
  if (!PeriodDown() && Moment < Now()) throw EConvertError("the run time lies in the past");
  Env.SetElement(11, VarFromDateTime(Moment));
}

std::string TfrmBaseOpt::TimedRunDateText() {
  const std::string Text = Trim(edDate->Text());
  // Day is 0 when the text cannot be parsed in the user's date layout.
  const TDateTime Day = ParseDateLayout(Text, static_cast<TDateType>(DateStyle()), DateSeparator());
  // An empty, partial or impossible date (the 30th of February would carry
  // into March) is no run date.
  if (Day == 0 || YmdToDate(NormalizeDate(Text)) != Day) throw EConvertError("'" + Text + "' is not a valid date");
  return FormatDateTime(FormatSettings().ShortDateFormat, Day);
}

// --- submission ----------------------------------------------------------------------------------

void TfrmBaseOpt::btnOkClick(TObject* Sender) {
  // The base click runs first; if the parameters cannot be built, the error has already been
  // reported and nothing is sent.
  TfrmBaseGene::btnOkClick(Sender);
  if (!BuildJobParams()) return;
  std::string Failure;
  const std::string Answer = SubmitJob(Failure);
  // An empty answer is treated the same as an ERROR answer.
  if (SameText(Answer, "ERROR") || Trim(Answer).empty()) {
    std::string Reason;
    try {
      Reason = VarCall(AppServer, "ErrorDescript").AsString();
    } catch (const std::exception& E) {
      // The connection went with the call: what the call raised says why.
      if (Failure.empty()) Failure = E.what();
    }
    // The reason shown comes from the server's description first, then from the caught failure
    // text, and last from the built-in default phrase.
    if (Trim(Reason).empty()) Reason = Failure;
    if (Trim(Reason).empty())
      GetPhrase("TfrmBaseOpt", "sNoJobNumber", Reason, true, "应用服务器未给出作业编号");
    // The reason is one argument of the message, whatever it holds.
    ShowMessageCodes("E;000013;" + ReplaceAllStr(Reason, ";", ",", false));
    return;
  }
  // A negative number is not shown by ShowMessageCodes, so when info messages are off the job
  // number is only recorded.
  ShowMessageCodes((ShowInfoMessages ? "I;000004;" : "I;-000004;") + Answer);
  // ResultCode is 1 after a successful submission and 2 after a cancel; the result value holds the
  // server's answer.
  ResultCode = 1;
  ResultValue = Variant(Answer);
  if (CloseAfterOk) Close();
}

std::string TfrmBaseOpt::SubmitJob(std::string& Failure) {
  try {
    // The parameters are converted from the ANSI code page to wide strings, and the converted copy
    // replaces JobParams.
    JobParams = VarCodePageToWide(JobParams, CP_ACP);
    return VarCall(AppServer, "Request", {JobParams}).AsString();
  } catch (const std::exception& E) {
    Failure = E.what();
    // Returns the same ERROR text the server gives on failure, so btnOkClick handles both cases on
    // one path.
    return "ERROR";
  }
}

void TfrmBaseOpt::btnCancelClick(TObject* Sender) {
  TfrmBaseGene::btnCancelClick(Sender);
  ResultCode = 2;
}

// --- the OK drop-down -------------------------------------------------------------------------------

void TfrmBaseOpt::btnSpdClick(TObject* /*Sender*/) {
  // The menu opens at OK's bottom-left corner, converted to screen coordinates.
  const TPoint Corner = btnOk->ClientToScreen(TPoint{0, btnOk->Height()});
  pmOKExit->Popup(Corner.X, Corner.Y);
}

void TfrmBaseOpt::ChooseOkExit(bool CloseAfter) {
  btnOk->SetGlyph(btnOK02->Glyph());
  // The choice persists, so later presses of OK keep it until the menu changes it again.
  CloseAfterOk = CloseAfter;
  // Clicking OK from code runs btnOkClick with the new close setting.
  btnOk->Click();
}

void TfrmBaseOpt::miOKExitClick(TObject* /*Sender*/) { ChooseOkExit(true); }

void TfrmBaseOpt::miOKNoExitClick(TObject* /*Sender*/) { ChooseOkExit(false); }
