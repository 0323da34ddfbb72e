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

  // --- template hooks -------------------------------------------------------
  virtual void ArrangeSystemPage();
  virtual void DefineJob();
  virtual void ApplyServerPhrase(TControl* Control);
  virtual void LocalizeDataSets();
  virtual void PrepareEnvironment();
  // Takes the host's parameters, prepares the manager objects, defines the
  // job and connects to the application server. False when the form was
  // initialized before or cannot serve the job (its messages are shown and
  // a close request may be posted).
  virtual bool Initialize(const Variant& Params);
  virtual bool ApplyHostValues(const Variant& Values);
  virtual void AfterRightsApplied();
  virtual void ConfigureConnection(TSocketConnection* Connection);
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

  bool WantLog_ = false;
};
