#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "framework/BaseGene.h"
#include "framework/DateRuleEditor.h"

class TBitBtn;
class TBitCheckBox;
class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;
class TMaskEdit;
class TMenuItem;
class TOvRadioButton;
class TOvSpinEdit;
class TPopupMenu;
class TSpeedButton;

// The job-submission form: to the condition form it adds how the job runs
// (queued on the application server, generated at once or at a set time),
// the completion notification switch, the OK drop-down that chooses whether
// the form closes after submitting, the periodic schedule toggle and page,
// and the submission itself (Request with the job parameter record). It
// also reads the user's rights on the program and lists the controls a
// saved condition set keeps.
class TfrmBaseOpt : public TfrmBaseGene {
  TANDREL_CLASS(TfrmBaseOpt, TfrmBaseGene)

  explicit TfrmBaseOpt(TComponent* AOwner);
  ~TfrmBaseOpt() override;

  // The application-server object every job form of the framework talks to.
  static constexpr const char* AppServerObject = "ZedediRezevizS.dmZedediRezeviz";

  // Run modes, as environment slot 10 carries them.
  enum TRunMode { rmQueue = 0, rmRealTime = 1, rmTimed = 2 };

  // --- components -------------------------------------------------------------
  TGroupBox* grpGenTime = nullptr;
  TOvRadioButton* rdoRealTime = nullptr;
  TOvRadioButton* rdoQueue = nullptr;
  TOvRadioButton* rdoExceptTime = nullptr;
  TPanel* pnlTime = nullptr;
  TMaskEdit* edDate = nullptr;
  TF2Button* btnDate = nullptr;
  TOvSpinEdit* edHour = nullptr;
  TOvSpinEdit* edMin = nullptr;
  TOvSpinEdit* edSec = nullptr;
  TLabel* lblHour = nullptr;
  TLabel* lblMin = nullptr;
  TLabel* lblSec = nullptr;
  TBitCheckBox* chkNotify = nullptr;
  TF2Button* btnNotify = nullptr;
  TGroupBox* grpAlarm = nullptr;
  TBitCheckBox* chkAlarm = nullptr;
  TBitCheckBox* chkOvPager = nullptr;
  TSpeedButton* btnPeriod = nullptr;
  TSpeedButton* btnSpd = nullptr;
  TPopupMenu* pmOKExit = nullptr;
  TMenuItem* miOKExit = nullptr;
  TMenuItem* miOKNoExit = nullptr;
  TBitBtn* btnOK01 = nullptr;
  TBitBtn* btnOK02 = nullptr;
  TTabSheet* tsPeriodOption = nullptr;

  // The schedule page: run time, cycle pattern and cycle range.
  TLabel* lblPeriod1 = nullptr;
  TOvSpinEdit* sePeriodHour = nullptr;
  TLabel* lblPeriod2 = nullptr;
  TOvSpinEdit* sePeriodMin = nullptr;
  TLabel* lblPeriod3 = nullptr;
  TGroupBox* gbCycleStyle = nullptr;
  TOvRadioButton* rdoEveryday = nullptr;
  TOvRadioButton* rdoEveryWeek = nullptr;
  TOvRadioButton* rdoEveryMonth = nullptr;
  TOvRadioButton* rbEveryHour = nullptr;
  TPanel* pnDay = nullptr;
  TOvSpinEdit* meDay = nullptr;
  TPanel* pnWeek = nullptr;
  TOvSpinEdit* meWeek = nullptr;
  TComboBox* cboDayofWeek = nullptr;
  TPanel* pnMonth = nullptr;
  TOvRadioButton* rdomonth_1 = nullptr;
  TOvSpinEdit* meMonth_M1 = nullptr;
  TOvSpinEdit* meMonth_D = nullptr;
  TOvRadioButton* rdomonth_2 = nullptr;
  TOvSpinEdit* meMonth_M2 = nullptr;
  TComboBox* cbo1Month_M2 = nullptr;
  TComboBox* cbo2Month_M2 = nullptr;
  TPanel* pnEveryHour = nullptr;
  TLabel* lblEveryHour = nullptr;
  TEdit* edEveryHour = nullptr;
  TLabel* lblEveryHourEx = nullptr;
  TGroupBox* gbCycleRang = nullptr;
  TLabel* lblPeriod11 = nullptr;
  TMaskEdit* meStartDate = nullptr;
  TF2Button* btnStartDate = nullptr;
  TOvRadioButton* rbCycleRang_1 = nullptr;
  TOvRadioButton* rbCycleRang_2 = nullptr;
  TOvSpinEdit* meCycleRang_2 = nullptr;
  TLabel* lblPeriod12 = nullptr;
  TOvRadioButton* rbCycleRang_3 = nullptr;
  TMaskEdit* meEndDate = nullptr;
  TF2Button* btnEndDate = nullptr;
  // The rule editor of the date conditions.
  TGroupBox* gbDynamicFields = nullptr;
  TComboBox* cbocondition = nullptr;
  TPanel* pnEdit = nullptr;
  TBitCheckBox* edChangeDate = nullptr;
  TOvSpinEdit* seDay1 = nullptr;
  TComboBox* cboDay1 = nullptr;
  TComboBox* cboDay2 = nullptr;
  TOvSpinEdit* seDay2 = nullptr;
  TPanel* pnSp = nullptr;
  TBitCheckBox* spChangeDate_B = nullptr;
  TOvSpinEdit* seDay_B1 = nullptr;
  TComboBox* cboDay_B1 = nullptr;
  TComboBox* cboDay_B2 = nullptr;
  TOvSpinEdit* seDay_B2 = nullptr;
  TBitCheckBox* spChangeDate_E = nullptr;
  TOvSpinEdit* seDay_E1 = nullptr;
  TComboBox* cboDay_E1 = nullptr;
  TComboBox* cboDay_E2 = nullptr;
  TOvSpinEdit* seDay_E2 = nullptr;

  // --- form state -------------------------------------------------------------
  // The low byte of what SQLType answered at initialization; 0 before.
  uint8_t ServerSqlType = 0;
  // The job's own required fields, kept when the schedule is first turned on.
  std::string JobRequiredFields;
  // "edDate" while a timed run is chosen, else empty.
  std::string TimeRequiredField;
  std::string CycleRequiredFields;
  std::string RangeRequiredField;
  // True while a run-option handler rebuilds the required-field list.
  bool RebuildingRequired = false;
  bool CloseAfterOk = true;
  // The schedule's pattern: [kind, detail].
  Variant CycleStyle;
  // 'yyyymmdd'; empty for the hourly pattern.
  std::string FirstRunDate;
  bool FirstPeriodSetup = true;
  std::unique_ptr<TStringList> DynamicDateRules;
  bool RuleEditing = false;
  std::string NotifyRecipients;
  std::string PortalEnabled;
  std::string PortalServiceAddress;

  // --- virtual operations added by this form, in slot order ----------------------
  // GetPower on the application server, handed to ApplyRights.
  virtual void LoadUserRights();
  virtual void PreparePeriodPage();
  // Fills CycleStyle from the schedule page; failures leave what was set.
  virtual void BuildCycleStyle();
  // Writes the rule editor back into the selected date rule.
  virtual void StoreDateRule();
  // Appends "name.property;" of every savable condition control to
  // SavedFieldList, page by page in tab order.
  virtual void BuildSavedFieldList();

  // --- template hooks -----------------------------------------------------------
  void ArrangeSystemPage() override;
  bool BuildJobParams() override;
  void DefineJob() override;
  // Replaces only the run-option entries while RebuildingRequired, else
  // only the job's own entries; the other kind is carried over.
  void SetRequiredFields(const std::string& List) override;
  bool RunServerModule(const std::string& JobNumber, const std::string& ProgramCode, const std::string& Reserved,
                       const std::string& Company, const std::string& User, const std::string& ServerClassName,
                       const std::string& Kind, const std::string& Database, const Variant& Values, int Flag,
                       const std::string& RunNumber) override;
  bool Initialize(const Variant& Params) override;
  // Slots 9 to 12: job kind, run mode, run date-time, recipients. False
  // (message shown, nothing to send) when a timed run's moment cannot be read.
  bool FillEnvironment(Variant& Env, int Count) override;
  void AfterRightsApplied() override;
  void ConfigureConnection(TSocketConnection* Connection) override;
  // F2 on a date edit of the run options picks a date.
  void F2Pressed(Word Key, TControl* Control) override;

  // --- operations -----------------------------------------------------------------
  TRunMode RunMode() const;
  bool PeriodDown() const;
  // SetRequiredFields with the parts joined (each but the last followed by
  // "," when not empty), RebuildingRequired set meanwhile.
  void RebuildRequiredFields(std::initializer_list<std::string> Parts);
  // The first run date ('yyyymmdd', empty when none) of a schedule starting
  // on Start ('yyyymmdd').
  std::string ComputeFirstRunDate(const std::string& Start, const Variant& Style);

  // --- handlers bound in the form resource ----------------------------------------
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void btnOkClick(TObject* Sender);
  void btnCancelClick(TObject* Sender);
  void rdoQueueClick(TObject* Sender);
  void rdoExceptTimeClick(TObject* Sender);
  void edDateEnter(TObject* Sender);
  void edDateExit(TObject* Sender);
  // Leaving an hour, minute or second edit: a typed value out of its range
  // refuses the next submission, as the edit puts it back into range.
  void edTimeExit(TObject* Sender);
  void btnSpdClick(TObject* Sender);
  void miOKExitClick(TObject* Sender);
  void miOKNoExitClick(TObject* Sender);
  void pgOptionChange(TObject* Sender);

  // Completion notification.
  void chkNotifyClick(TObject* Sender);
  void btnNotifyClick(TObject* Sender);

  // Periodic schedule.
  void btnPeriodClick(TObject* Sender);
  void rdoEverydayClick(TObject* Sender);
  void rdoEveryWeekClick(TObject* Sender);
  void rdoEveryMonthClick(TObject* Sender);
  void rbEveryHourClick(TObject* Sender);
  void rdomonth_1Click(TObject* Sender);
  void rdomonth_2Click(TObject* Sender);
  void rbCycleRang_1Click(TObject* Sender);
  void rbCycleRang_2Click(TObject* Sender);
  void rbCycleRang_3Click(TObject* Sender);
  void meCycleRang_2Change(TObject* Sender);
  void meEndDateChange(TObject* Sender);
  void meEndDateExit(TObject* Sender);
  void meDayExit(TObject* Sender);
  void meMonth_DExit(TObject* Sender);
  void sePeriodHourExit(TObject* Sender);
  void edEveryHourExit(TObject* Sender);
  void edEveryHourKeyPress(TObject* Sender, char32_t& Key);
  void tsPeriodOptionShow(TObject* Sender);

  // Dynamic date rules and saving a condition set.
  void cboconditionChange(TObject* Sender);
  void spChangeDate_BClick(TObject* Sender);
  void spChangeDate_EClick(TObject* Sender);
  void edChangeDateClick(TObject* Sender);
  void cboDay2Change(TObject* Sender);
  void cboDay_B2Change(TObject* Sender);
  void cboDay_E2Change(TObject* Sender);
  void seDay1Change(TObject* Sender);
  void seDay_B1Change(TObject* Sender);
  void seDay1Enter(TObject* Sender);
  void seDay_B1Enter(TObject* Sender);
  void seDay_B1Exit(TObject* Sender);
  void btnInsertClick(TObject* Sender);

 private:
  // Works out slots 10 and 11 of a timed run; raises when the moment
  // cannot be read.
  void FillRunMoment(Variant& Env);
  // The date text of a timed run in the short date format.
  std::string TimedRunDateText();
  // Submits JobParams; the server's answer, or "ERROR" with what the call
  // raised in Failure.
  std::string SubmitJob(std::string& Failure);
  void ChooseOkExit(bool CloseAfter);
  void LoadOptionGlyphs();

  // The schedule page.
  void RebuildPeriodRequired();
  // Shows one of the day, week and month panels in the pattern group.
  void ShowCyclePanel(TPanel* Shown);
  // ["Y", "hh:nn", CycleStyle, range] from the page.
  Variant BuildScheduleRecord();
  // The editor over the controls of gbDynamicFields.
  TDateRuleEditor& RuleEditor();
  TDateRuleEditor RuleEditor_;

  // The time edits left with a value out of range since the last submission.
  std::vector<const TControl*> TimePartsRefused_;
};
