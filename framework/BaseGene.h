#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/OVForm.h"
#include "platform/core/Variant.h"

class TBitBtn;
class TClientDataSet;
class TControl;
class TDBLabel;
class TExtPageControl;
class TF2Button;
class TField;
class TImageList;
class TListView;
class TMaskEdit;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TSimpleObjectBroker;
class TSocketConnection;
class TSplitter;
class TStringList;
class TTabSheet;
class TLabel;
class TListItem;
class TSelectPanel;
class TToolBar;
class TToolButton;

// The root of the job forms: it takes the host's parameters, reaches the
// host's manager and the application server, defines the job (program ID,
// title, server class, condition count), keeps the company's system
// settings, runs host commands, and gives the condition pages their
// keyboard conduct. Derived forms contribute through the template hooks
// and usually call the inherited behaviour first.
//
// Created through its class reference (TClassInfo::Create, which runs
// AfterConstruction and so reads the resources and runs FormCreate); a
// closed form frees itself.
class TfrmBaseGene : public TOVForm {
  TANDREL_CLASS(TfrmBaseGene, TOVForm)

  explicit TfrmBaseGene(TComponent* AOwner);
  ~TfrmBaseGene() override;

  // Reads the resources and runs FormCreate; then every F2 button is flat.
  void AfterConstruction() override;
  // A move repaints the host's window as a resize does.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  // --- components ---------------------------------------------------------
  TExtPageControl* pgOption = nullptr;
  TTabSheet* tsOption1 = nullptr;
  TTabSheet* tsOption2 = nullptr;
  TDBLabel* lblToday = nullptr;
  TF2Button* btnPrintDate = nullptr;
  TMaskEdit* edPrintDate = nullptr;
  TPanel* Panel1 = nullptr;
  TBitBtn* btnOk = nullptr;
  TBitBtn* btnCancel = nullptr;
  TSocketConnection* MainMidas = nullptr;
  // On the form for jobs that balance their servers; MainMidas uses none.
  TSimpleObjectBroker* ObjBroker = nullptr;
  TPopupMenu* muOperation = nullptr;
  TMenuItem* N2 = nullptr;
  TMenuItem* N3 = nullptr;
  TPopupMenu* mnList = nullptr;
  TMenuItem* N7 = nullptr;
  TMenuItem* N8 = nullptr;
  TMenuItem* N9 = nullptr;
  TMenuItem* N10 = nullptr;
  TClientDataSet* ClientDataSet1 = nullptr;
  TPanel* pnlCondition = nullptr;
  TLabel* lblCondition = nullptr;
  TToolBar* ToolBar1 = nullptr;
  TToolButton* btnInsert = nullptr;
  TToolButton* btnOpen = nullptr;
  TToolButton* btnDelete = nullptr;
  TToolButton* ToolButton1 = nullptr;
  TListView* lstCondition = nullptr;
  TImageList* ImageList2 = nullptr;
  TImageList* ImageList1 = nullptr;
  TSplitter* Splitter1 = nullptr;

  // --- form state -----------------------------------------------------------
  Variant Manager;
  Variant LookupWindow;
  Variant Validator;
  Variant Counter;
  std::string UserCode;
  // Not empty once the form was initialized.
  std::string CompanyCode;
  std::string DatabaseCode;
  std::string SystemName;
  std::string VersionText;
  // name=value lines.
  std::unique_ptr<TStringList> SystemSettings;
  std::string ServerClass;
  int EnvironmentCount = 9;
  std::string ProgramTitle;
  int ConditionCount = 0;
  std::string ProgramID;
  std::string ProgramName;
  // Enter on one of them moves to the next page.
  std::vector<TControl*> PageEndControls;
  std::string JobKind = "R";
  int FrameworkConditionCount = 1;
  Variant JobParams;
  std::string PendingMessages;
  std::string PendingErrorTexts;
  Variant HostCommand;
  bool HostCheckOnly = true;
  bool HostRunRequested = false;
  HWND HostWindow = 0;
  std::unique_ptr<TStringList> ControlColours;
  std::unique_ptr<TStringList> SavedFieldHandlers;
  std::unique_ptr<TStringList> SavedButtonHandlers;
  std::string DateFields;
  std::string YearMonthFields;
  std::string RequiredFields;
  bool ValidationFailed = false;
  TWinControl* LastFocused = nullptr;
  bool PageChanging = false;
  Variant ResultValue;
  int ResultCode = 0;
  bool SystemPageArranged = false;
  Variant AppServer;
  Variant HostExtra;
  bool ShowInfoMessages = true;
  std::string SavedFieldList;
  bool CaptionsFilled = false;
  std::string RightsText;
  // Characters 7 and 8 of the user's rights field: false for "N".
  bool RightsChar7 = false;
  bool RightsChar8 = false;
  std::string ModuleFileName;
  bool LocalServer = false;
  std::unique_ptr<TStringList> DateRules;
  uint8_t LookupFlags = 0;
  int ProductCode = 0;

  // The product code used when the manager does not tell it.
  static constexpr int DefaultProductCode = 0;

  // --- published properties -----------------------------------------------
  bool WantLog() const { return WantLog_; }
  void SetWantLog(bool Value) { WantLog_ = Value; }
  // The form's own date-field and required-field handlers, bound by name.
  TNotifyEvent DateFieldEnterEvent() const { return DateFieldEnterEvent_; }
  TNotifyEvent DateFieldExitEvent() const { return DateFieldExitEvent_; }
  TNotifyEvent RequiredExitEvent() const { return RequiredExitEvent_; }

  // --- template hooks, in slot order ------------------------------------------
  virtual void ArrangeSystemPage();
  // Builds JobParams from the fill hooks: [environment, captions, values];
  // false, with its message shown, when they leave a gap.
  virtual bool BuildJobParams();
  virtual void DefineJob();
  virtual void ApplyServerPhrase(TControl* Control);
  // Marks the listed fields (name[;flag[;part]], comma-separated) and hooks
  // the run buttons, undoing the previous list's marks and hooks first.
  virtual void SetRequiredFields(const std::string& List);
  // Runs the job in-process through the job's server library
  // (ProgramCode + "S.so" in the work-library folders, brought up to date
  // first); true when its Execute returned. Failures go to AddErrorText.
  virtual bool RunServerModule(const std::string& JobNumber, const std::string& ProgramCode,
                               const std::string& Reserved, const std::string& Company, const std::string& User,
                               const std::string& ServerClassName, const std::string& Kind,
                               const std::string& Database, const Variant& Values, int Flag,
                               const std::string& RunNumber);
  virtual void LocalizeDataSets();
  virtual void PrepareEnvironment();
  // Takes the host's parameters, prepares the manager objects, defines the
  // job and connects to the application server. False when the form was
  // initialized before or cannot serve the job (its messages are shown and
  // a close request may be posted).
  virtual bool Initialize(const Variant& Params);
  // The condition values from Offset + 1 on (the framework's after the job's).
  virtual bool FillConditionValues(Variant& Values, int Offset);
  virtual bool ApplyHostValues(const Variant& Values);
  virtual bool FillEnvironment(Variant& Env, int Count);
  // The condition captions, each [caption, component name].
  virtual bool FillConditionCaptions(Variant& Captions, int Offset);
  virtual void AfterRightsApplied();
  // The record the user picks in the manager's lookup window; unassigned
  // without one.
  virtual void LookupF2Data(const std::string& Table, const std::string& Kind, Variant& Result, bool Flag,
                            const std::string& Extra, const Variant& Keys);
  virtual void ConfigureConnection(TSocketConnection* Connection);
  // Saved condition sets. Saving encodes the controls named by FieldList
  // (entries "component.property;") one line each and stores the set;
  // false when encoding fails or the server answers a text.
  virtual bool SaveConditionSet(const std::string& FieldList, const std::string& SetName, bool Replace);
  // Restores the controls from a field list and its values text; false at
  // the first value that does not convert (earlier controls keep theirs).
  virtual bool ApplyConditionSet(const std::string& FieldList, const std::string& Values);
  // Lists the user's sets of this program anew; false without a server
  // object. A failure of the server or the records is raised again.
  virtual bool LoadConditionSets();
  virtual bool AfterConditionSetOpened();
  virtual bool ExecuteForHost(int Mode);
  virtual void BeforeApplyValue(TControl* Control, const std::string& Value);
  virtual void AfterApplyValue(TControl* Control, const std::string& Value);

  // --- overridable methods --------------------------------------------------
  // F2 on Control (also the lookup request of F2 buttons).
  virtual void F2Pressed(Word Key, TControl* Control);
  virtual void CreateManagerObjects();
  virtual void CreateLookupWindow();

  // --- operations -------------------------------------------------------------
  // The module file's name without folder, extension and last character,
  // never shorter than 6 characters.
  std::string ModuleCode() const;
  void SetProgramID(const std::string& Code);
  void SetConditionCount(int N);
  void SetTitle(const std::string& Title);
  // An empty Name loads the settings from the counter object.
  void GetSystemSetting(const std::string& Name, std::string& Value);
  // The host's command array [mode, [check only, values]].
  void ExecuteHostCommand(const Variant& Command);
  bool CheckHostControls(const Variant& Values);
  // F1: the program's help through the manager; false without a help code.
  bool ShowHelp();
  bool IsPageEndControl(const TControl* Control) const;
  bool ConfigureFromIni(TSocketConnection* Connection);
  bool Connect();

  // --- message codes ----------------------------------------------------------
  // Records a code string ("E;000013;text") and shows it when its number is
  // positive; an empty string clears the pending lists.
  void ShowMessageCodes(const std::string& Codes);
  // Records a free error text as "E;-1".
  void AddErrorText(const std::string& Text);
  void GetMessageText(const std::string& Kind, const std::string& Number, std::string& Text);
  // 0 when nothing is shown (a page change shows only errors).
  int ShowMessageDialog(const std::string& Text, int DlgType, int Buttons);
  // Buttons 0: those of the kind. Leaves the pending lists alone.
  int ShowMessageCode(const std::string& Kind, const std::string& Number, int Buttons,
                      const std::vector<Variant>& Args);

  // --- dates -----------------------------------------------------------------------
  // The company's date layout (1..5; 1 when not set) and separator ("/"
  // when not set), read anew on every call.
  int DateStyle();
  std::string DateSeparator();
  std::string DateEditMask();
  std::string YearMonthEditMask();
  // What a masked edit with those masks shows with nothing typed.
  std::string EmptyDateText();
  std::string EmptyYearMonthText();
  // A date typed in the company's layout as 'yyyymmdd'; '' for nothing
  // typed; the trimmed text itself when it is not three numbers.
  std::string NormalizeDate(const std::string& Text);
  // The same for year and month, as 'yyyymm'.
  std::string NormalizeYearMonth(const std::string& Text);
  // Entering sets the field up for typing; leaving checks it ("E;000005",
  // the focus back on the first wrong edit). A panel, a masked edit or a
  // plain edit; any other control is refused with a message box.
  bool CheckDateField(TControl* Control, bool Entering);
  bool CheckYearMonthField(TControl* Control, bool Entering);
  // The date the user picks in the manager's calendar, starting from Text,
  // in the company's layout; Text when the pick is cancelled, '' without
  // the lookup window.
  void PickDate(const std::string& Text, std::string& Picked);

  // --- field conduct ----------------------------------------------------------------
  // Hooks the enter and exit handlers of the listed (comma-separated)
  // fields with the date checks; the print date stays in the list.
  void SetDateFields(const std::string& List);
  void OnDateFieldEnter(TObject* Sender);
  void OnDateFieldExit(TObject* Sender);
  // Runs a control's (or its panel's) current handler of EventName with
  // the failure flag cleared first.
  void RunFieldHandler(TControl* Control, const std::string& EventName);
  // The click of a hooked run button: checks the required fields first.
  void OnRequiredExit(TObject* Sender);
  // True on the first empty required field of List, which is shown
  // ("E;000037") and focused on its page.
  bool CheckRequired(const std::string& List);
  // The component's text is what it shows with nothing typed.
  bool IsEmptyValue(TComponent* Component);
  void RememberColours(TWinControl* Parent);
  void RestoreColours(TWinControl* Parent);

  // --- server services --------------------------------------------------------------
  // CheckValue (or QueryData) of the manager's validator; false without
  // one or when it fails.
  bool QueryValidator(const std::string& Table, const std::string& Kind, bool QueryMode, Variant& Result,
                      const Variant& Keys);
  // Validates Keys and gives the record's element Index (the whole record
  // when Index lies outside it); a failure is shown by Severity ("E", "W").
  bool LookupValue(const Variant& Table, const Variant& Kind, const std::string& Severity, int Index,
                   Variant& Value, const Variant& Keys);
  void GetCounterValue(const std::string& Name, const Variant& Keys, Variant& Result);
  // Takes the user's rights from the server's rights record.
  void ApplyRights(const Variant& Rights);
  void ConvertForDisplay(const Variant& Value, Variant& Result);
  void ConvertFromDatabase(const Variant& Value, Variant& Result);

  // --- saved condition sets -----------------------------------------------------------
  // The value a date field stores under its rule in DateRules: 'yyyymmdd',
  // or begin #3 end for a panel; '' when no rule names the field.
  std::string DateRuleValue(TControl* Control);
  // The values-text line of one field-list entry (without its CR LF).
  std::string EncodeConditionField(const std::string& Entry);
  // The list's two columns, set up at every show.
  void SetUpConditionColumns();
  // Saving starts here: the focused condition runs its exit check; a
  // derived handler goes on only when ValidationFailed stays false.
  void btnInsertClick(TObject* Sender);
  void btnOpenClick(TObject* Sender);
  void btnDeleteClick(TObject* Sender);
  void lstConditionEdited(TObject* Sender, TListItem* Item, std::string& S);
  void lstConditionKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  // Cycles the four views by its Tag.
  void ToolButton1Click(TObject* Sender);
  void ViewIconExecute(TObject* Sender);
  void ViewSmallIconExecute(TObject* Sender);
  void ViewListExecute(TObject* Sender);
  void ViewReportExecute(TObject* Sender);

  // --- handlers bound in the form resource --------------------------------------
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormDestroy(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void FormKeyPress(TObject* Sender, char32_t& Key);
  void FormResize(TObject* Sender);
  void btnOkClick(TObject* Sender);
  void btnCancelClick(TObject* Sender);
  void pgOptionChange(TObject* Sender);
  void pgOptionChanging(TObject* Sender, bool& AllowChange);
  void tsOption2Show(TObject* Sender);

 protected:
  void CreateParams(TCreateParams& Params) override;
  // Forgets LastFocused when that control is freed.
  void Notification(TComponent* AComponent, TOperation Operation) override;
  TANDREL_MESSAGE_MAP

 private:
  void WMF2Lookup(TMessage& Message);
  void WMMove(TMessage& Message);
  void CMFocusChanged(TMessage& Message);
  void RememberFocus(TWinControl* Control);
  void PostCloseRequest();
  void RepaintHostWindow();
  // The active control's own exit check, run before a page change.
  void RunExitCheck();
  void MoveToNextPage();
  // Texts of string fields of the form's client data sets: shown in the
  // UI's code page, stored in the design code page.
  void FieldGetText(TField* Sender, std::string& Text, bool DisplayText);
  void FieldSetText(TField* Sender, const std::string& Text);

  // Required-field list entries.
  struct TRequiredEntry {
    std::string Name;
    bool Checked = true;
    int Part = 0;
  };
  static std::vector<TRequiredEntry> ParseRequiredList(const std::string& List);
  // The date and year-month checks share everything but their texts.
  struct TDateKind;
  bool CheckDateKind(const TDateKind& Kind, TControl* Control, bool Entering);
  bool ShowDateCheck(bool Valid);
  void CheckField(TControl* Control, const std::string& EventName);
  void HookFields(const std::string& List);
  void UnhookFields(const std::string& List);
  void HookRunButtons();
  void UnhookRunButtons();
  std::vector<TComponent*> RunButtons();
  // Replaces a component's handler of EventName, keeping its own in Saved.
  void HookEvent(TComponent* Component, const std::string& EventName, const TMethod& Handler, TStringList& Saved);
  // Puts the saved handler back where Handler is hooked.
  void UnhookEvent(TComponent* Component, const std::string& EventName, const TMethod& Handler,
                   const TStringList& Saved);
  static TMethod SavedHandler(const TStringList& Saved, const std::string& Key);
  void RunSavedHandler(const TStringList& Saved, TComponent* Component, const std::string& EventName);
  void ShowRequiredField(TControl* Control);
  template <class F>
  void WalkColourControls(TWinControl* Parent, const F& Visit);
  void ReadRegisteredProgram();
  // Checks a filled parameter array; false with W 000002 or W 000003.
  bool CheckJobArray(const Variant& Array, const std::string& PhraseKey, const std::string& DefaultPhrase,
                     int Expected);

  // Saved condition sets.
  enum class TApplyStep { Next, Stop };
  TApplyStep ApplyConditionField(const std::string& Entry, const std::string& Value);
  void ApplyPanelValue(TSelectPanel* Panel, const std::string& Value);
  static bool FillPanelRows(TSelectPanel* Panel, const std::string& Rows);
  std::string EncodePanelContent(TSelectPanel* Panel, const std::string& Line);
  // A 'yyyymmdd' text (or a date) in the company's layout and separator.
  std::string DateInLayout(double Date);
  std::string MonthInLayout(double Date);
  Variant ConditionSetKey(const std::string& SetName) const;
  std::string ToDatabase(const std::string& Text) const;
  std::string ToDisplay(const std::string& Text) const;
  void ShowSetPhrase(const std::string& Key, const std::string& DefaultText);
  void SwitchConditionView(int ViewStyle, TMenuItem* Item);
  void LoadConditionSetPictures();

  bool WantLog_ = false;
  TNotifyEvent DateFieldEnterEvent_;
  TNotifyEvent DateFieldExitEvent_;
  TNotifyEvent RequiredExitEvent_;
};
