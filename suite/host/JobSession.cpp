/*
 * Drives one job of a loaded module from the command line. Run takes fixed steps: prepare the
 * widget set, load the module, create the manager, open the job, check the condition names, fill
 * the values, fill the run time for a timed run, then run the job through host commands or show
 * its window. The outcome comes from the controller's result code and value and the dialogs
 * recorded since the start. Without a window the headless driver records each dialog. Comparing
 * the dialog count before and after a step shows what that step complained about. The job's form
 * is looked up through the controller each time it is needed.
 */
#include "suite/host/JobSession.h"

#include <chrono>
#include <cstdlib>

#include "env/TandrelINI.h"
#include "platform/core/Automation.h"
#include "platform/core/Classes.h"
#include "platform/core/Format.h"
#include "platform/core/SysUtils.h"
#include "platform/os/ComObj.h"
#include "platform/rtti/TypInfo.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/HeadlessWidgetSet.h"
#include "platform/ui/WidgetSet.h"
#include "platform/ui/WidgetSetLibrary.h"
#include "plugin/DLLBaseCtrller.h"
#include "suite/host/JobModule.h"
#include "suite/host/Progress.h"
#include "suite/host/RunTime.h"

namespace {

// Host command modes: 0 fills values, 2 presses OK without the
// confirmation, 5 runs the job directly (the form then closes).
constexpr int ModeFill = 0;
constexpr int ModeSubmit = 2;
constexpr int ModeDirect = 5;

const char* const ManagerClass = "Tandrel.Manager";
// Set in the environment before the widget set is loaded.
const char* const UICodePageVariable = "TANDREL_UI_CODEPAGE";
// The run-options page's controls that choose a run at a set time.
const char* const TimedRunControls[] = {"rdoExceptTime", "edDate", "edHour", "edMin", "edSec"};

// Posted close requests and the like are handled in a few rounds; a form
// that keeps posting is left to CloseJob.
constexpr int MaxMessageRounds = 100;

// Called only with a language given. Anything other than cht or eng, chs included, gets 936.
std::string CodePageOf(const std::string& Language) {
  if (SameText(Language, "cht")) return "950";
  if (SameText(Language, "eng")) return "437";
  return "936";
}

// Dialog types not named here become "message", which IsComplaint does not count.
const char* KindOf(TMsgDlgType Type) {
  switch (Type) {
    case mtError: return "error";
    case mtWarning: return "warning";
    case mtInformation: return "information";
    case mtConfirmation: return "confirmation";
    default: return "message";
  }
}

// Only errors and warnings count; information and confirmation dialogs never fail a job or a
// value.
bool IsComplaint(const TJobMessage& M) { return M.Kind == "error" || M.Kind == "warning"; }

std::string JoinTexts(const std::vector<TJobMessage>& Messages) {
  std::string Text;
  for (const TJobMessage& M : Messages) Text += (Text.empty() ? "" : "; ") + M.Text;
  return Text;
}

}  // namespace

// Success needs three things: result code 1, a job number, and no error or warning dialog. Code 1
// with a job number but one warning is not a success.
bool TJobOutcome::Succeeded() const {
  if (ResultCode != 1 || JobNumber.empty()) return false;
  for (const TJobMessage& M : Messages)
    if (IsComplaint(M)) return false;
  return true;
}

TJobSession::TJobSession(const TRunOptions& Options, TProgress& Progress) : Options_(Options), Progress_(Progress) {}

// The controller, which OpenJob handed the manager, is released first. Its pending messages are
// handled, and then the session's own manager reference is dropped.
TJobSession::~TJobSession() {
  Controller_.reset();
  Application().ProcessMessages();
  Manager_ = Variant();
}

TJobOutcome TJobSession::Run() {
  // Runs first, so FirstDialog_ is taken before any later step can show a dialog.
  PrepareWidgetSet();
  LoadModule();
  CreateManager();
  // A job that does not open skips every remaining step. Its outcome is reported as it stands.
  if (!OpenJob()) return Outcome();
  CheckConditionNames();
  ApplyValues();
  if (Options_.Mode == TRunMode::At) FillRunTime();
  if (Options_.Window)
    RunInWindow();
  else
    RunScripted();
  return Outcome();
}

void TJobSession::PrepareWidgetSet() {
  if (!Options_.Language.empty()) setenv(UICodePageVariable, CodePageOf(Options_.Language).c_str(), 1);
  if (!Options_.Window) {
    // The dialog list's size after the headless driver's reset becomes FirstDialog_, the index
    // from which the outcome's messages are taken.
    FirstDialog_ = THeadlessDriver::Reset().Dialogs.size();
    return;
  }
  Progress_.Step("Connecting to the display");
  try {
    // A widget set that cannot be loaded, for example with no display, becomes a request error and
    // exit status 2.
    LoadWidgetSetLibrary("TandrelQt");
  } catch (const std::exception& E) {
    throw EHostInput(std::string("Cannot show the job's window: ") + E.what());
  }
}

void TJobSession::LoadModule() {
  Progress_.Step("Loading the job module " + Options_.Module);
  const TTandrelIniC Client;
  // E;000015 is the code of the suite message for a registry with no installation. It is reported
  // here with the key the registry file lacks.
  if (Client.ErrorCode == "E;000015")
    throw EHostInput("No installation: the registry file (--registry or TANDREL_REGISTRY) has no key "
                     "HKEY_LOCAL_MACHINE\\Software\\ORV\\Tandrel");
  std::vector<std::string> Folders;
  // The folders keep the client settings' order, and FindModuleFile takes the first folder holding
  // the file.
  for (int I = 0; I < Client.WorkDLLPaths->Count(); ++I) Folders.push_back(Client.WorkDLLPaths->Strings(I));
  Module_ = std::make_unique<TJobModule>(Options_.Module, Folders);
}

void TJobSession::CreateManager() {
  Progress_.Step("Signing in " + Options_.User + " at company " + Options_.Company);
  try {
    Manager_ = CreateOleObject(ManagerClass);
  } catch (const std::exception& E) {
    throw EHostInput(std::string("Cannot create the manager object: ") + E.what() +
                     " (the installation's Log folder tells why)");
  }
  try {
    // A property the manager refuses becomes a request error.
    VarPut(Manager_, "UserCode", Variant(Options_.User));
    if (!Options_.Language.empty()) VarPut(Manager_, "UICodePage", Variant(CodePageOf(Options_.Language)));
  } catch (const std::exception& E) {
    throw EHostInput(E.what());
  }
}

bool TJobSession::OpenJob() {
  Progress_.Step("Opening the job");
  Controller_.reset(Module_->NewController());
  Controller_->Manager = Manager_;
  // User, company and database, followed by 0 and an empty string, in this order.
  const Variant Params = VarArrayOf({Variant(Options_.User), Variant(Options_.Company), Variant(Options_.Database),
                                     Variant(0), Variant("")});
  const int32_t Opened = Controller_->OpenJob(Params);
  // Handles what opening posted, so a job that closed itself at once shows as closed.
  Application().ProcessMessages();
  return Opened == 0 && !Controller_->IsClosed();
}

TCustomForm* TJobSession::JobForm() const {
  if (Controller_ == nullptr || Controller_->IsClosed()) return nullptr;
  // Null when the job has closed or when the handle does not lead to a form.
  return dynamic_cast<TCustomForm*>(FindControl(Controller_->GetFormHandle()));
}

TComponent* TJobSession::Condition(const std::string& Name) const {
  TCustomForm* Form = JobForm();
  return Form != nullptr ? Form->FindComponent(Name) : nullptr;
}

void TJobSession::CheckConditionNames() {
  // Every name is checked before any value is set, so an unknown name fails with nothing filled.
  for (const auto& [Name, Value] : Options_.Values)
    if (Condition(Name) == nullptr)
      throw EHostInput("The job " + Options_.Module + " has no condition named '" + Name + "'");
  // A timed run also needs the five controls FillRunTime writes.
  if (Options_.Mode != TRunMode::At) return;
  for (const char* Name : TimedRunControls)
    if (Condition(Name) == nullptr)
      throw EHostInput("The job " + Options_.Module + " cannot run at a set time: its form has no " + Name);
}

int TJobSession::ExecuteHostCommand(int Mode, const std::string& Name, const std::string& Value) {
  // The command has the shape [Mode, [false, [Name, Value]]].
  const Variant Command =
      VarArrayOf({Variant(Mode), VarArrayOf({Variant(false), VarArrayOf({Variant(Name), Variant(Value)})})});
  const int Result = Controller_->ExecuteCommand(Command);
  Application().ProcessMessages();
  return Result;
}

void TJobSession::ApplyValues() {
  if (Options_.Values.empty()) return;
  Progress_.Step("Filling the conditions");
  for (const auto& [Name, Value] : Options_.Values) {
    const std::string Refused = "The job refused the value '" + Value + "' for " + Name;
    // Counted before the command, so RefuseIfComplained sees only this value's dialogs.
    const size_t Before = DialogCount();
    if (ExecuteHostCommand(ModeFill, Name, Value) != 0 || Controller_->IsClosed()) throw EHostInput(Refused);
    RefuseIfComplained(Before, Refused);
    // A form that does not take a value says so only by leaving its control
    // as it was: the control's text tells.
    TComponent* Control = Condition(Name);
    // Only controls with a published Text are checked, and both sides are trimmed: a value of
    // "A-100 " matches a shown "A-100".
    if (Control != nullptr && IsPublishedProp(Control, "Text")) {
      const std::string Shown = Trim(GetStrProp(Control, "Text"));
      if (Shown != Trim(Value))
        throw EHostInput(Refused + ": the form did not take it" + (Shown.empty() ? "" : " (it shows '" + Shown + "')"));
    }
  }
}

// As a user fills the run-options page: the timed choice, then the date in
// the company's layout and the time.
void TJobSession::FillRunTime() {
  const TDateTime When = ParseRunTime(Options_.At, Now());
  // Layout 1 and "/" remain when the manager call throws or does not return a two-dimensional
  // array.
  int Layout = 1;
  std::string Separator = "/";
  try {
    const Variant Info = VarCall(VarCall(Manager_, "Com_Counter"), "GetSysInfo", {Options_.Company});
    // Index 0 of the first dimension holds the names and index 1 the values, over the second
    // dimension. Sys001 gives the layout, with 1 when it is not a number, and Sys002 gives the
    // separator.
    if (VarArrayDimCount(Info) == 2)
      for (int I = VarArrayLowBound(Info, 2); I <= VarArrayHighBound(Info, 2); ++I) {
        const std::string Name = Info.GetElement(0, I).AsString();
        if (SameText(Name, "Sys001")) Layout = StrToIntDef(Info.GetElement(1, I).AsString(), 1);
        if (SameText(Name, "Sys002")) Separator = Info.GetElement(1, I).AsString();
      }
  } catch (const std::exception&) {
    // The company's layout is unknown: the form reads the plain layout.
  }
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int Milli = 0;
  // Milliseconds are dropped; the form gets hours, minutes and seconds.
  DecodeTime(When, Hour, Minute, Second, Milli);
  const size_t Before = DialogCount();
  try {
    // CheckConditionNames has already required all five controls for a timed run, so none of these
    // lookups is null.
    SetOrdProp(Condition("rdoExceptTime"), "Checked", 1);
    SetStrProp(Condition("edDate"), "Text", FormatCompanyDate(When, Layout, Separator));
    const std::pair<const char*, int> Parts[] = {{"edHour", Hour}, {"edMin", Minute}, {"edSec", Second}};
    // "%.2d" pads to two digits: 7 becomes "07".
    for (const auto& [Name, Value] : Parts) SetStrProp(Condition(Name), "Text", Format("%.2d", {Variant(Value)}));
  } catch (const std::exception& E) {
    throw EHostInput("The job's form does not take the run time " + Options_.At + ": " + E.what());
  }
  Application().ProcessMessages();
  RefuseIfComplained(Before, "The job's form does not take the run time " + Options_.At);
}

void TJobSession::RunScripted() {
  // Run refuses a run mode without values, so back() has an element.
  const auto& [Name, Value] = Options_.Values.back();
  const bool Direct = Options_.Mode == TRunMode::Direct;
  Progress_.Step(Direct                               ? "Running the job directly"
                 : Options_.Mode == TRunMode::Queue ? "Submitting the job to the queue"
                                                    : "Submitting the job to run at " + Options_.At);
  // The last value goes again with the run, as the host command carries it.
  ExecuteHostCommand(Direct ? ModeDirect : ModeSubmit, Name, Value);
  LetTheFormClose();
  Progress_.Done();
}

void TJobSession::RunInWindow() {
  TCustomForm* Form = JobForm();
  // A job already closed has no window to show; its outcome is reported.
  if (Form == nullptr) return;
  Progress_.Done();
  Controller_->SetFormVisible(1);
  // With a picture requested, SaveScreenshot closes the job, and the wait for the user is skipped.
  if (!Options_.Screenshot.empty()) return SaveScreenshot();
  while (!Controller_->IsClosed()) Application().HandleMessage();
}

// The window is given a moment to be mapped and painted, then its picture
// is written and the job closed.
void TJobSession::SaveScreenshot() {
  // Messages are handled for up to 1.5 s. If the job closes meanwhile, JobForm gives null and the
  // picture fails.
  const auto Until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  while (std::chrono::steady_clock::now() < Until && !Controller_->IsClosed()) Application().HandleMessage();
  TCustomForm* Form = JobForm();
  if (Form == nullptr || !WidgetSet().SavePicture(Form, Options_.Screenshot))
    throw EHostInput("Cannot write the window's picture to " + Options_.Screenshot);
  Controller_->CloseJob();
  Application().ProcessMessages();
}

void TJobSession::LetTheFormClose() {
  // At most 100 rounds. A form still open after them is closed with CloseJob, and one more round
  // handles what that posted.
  for (int Round = 0; Round < MaxMessageRounds && !Controller_->IsClosed(); ++Round) Application().ProcessMessages();
  if (!Controller_->IsClosed()) Controller_->CloseJob();
  Application().ProcessMessages();
}

// A window's dialogs are real and not recorded. The count is then 0 and MessagesSince returns
// nothing, so RefuseIfComplained never refuses with the window.
size_t TJobSession::DialogCount() const { return Options_.Window ? 0 : THeadlessDriver::Dialogs().size(); }

std::vector<TJobMessage> TJobSession::MessagesSince(size_t First) const {
  std::vector<TJobMessage> Messages;
  if (Options_.Window) return Messages;
  const auto& Dialogs = THeadlessDriver::Dialogs();
  for (size_t I = First; I < Dialogs.size(); ++I) Messages.push_back({KindOf(Dialogs[I].Type), Dialogs[I].Text});
  return Messages;
}

void TJobSession::RefuseIfComplained(size_t First, const std::string& What) {
  std::vector<TJobMessage> Complaints;
  for (const TJobMessage& M : MessagesSince(First))
    if (IsComplaint(M)) Complaints.push_back(M);
  // All complaints are joined with "; " into one error message.
  if (!Complaints.empty()) throw EHostInput(What + ": " + JoinTexts(Complaints));
}

TJobOutcome TJobSession::Outcome() {
  // The form is closed first, so the result is read after the job has finished.
  if (!Controller_->IsClosed()) LetTheFormClose();
  TJobOutcome Result;
  Result.ResultCode = Controller_->ResultCode;
  // " 12 " becomes "12". An empty value means no job number, which Succeeded counts as failure.
  Result.JobNumber = Trim(Controller_->ResultValue.AsString());
  Result.Messages = MessagesSince(FirstDialog_);
  return Result;
}
