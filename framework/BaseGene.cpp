#include "framework/BaseGene.h"

#include <cctype>

#include "controls/DBLabel.h"
#include "controls/ExtPageControl.h"
#include "controls/F2Button.h"
#include "controls/F2Lookup.h"
#include "controls/OvRadio.h"
#include "controls/SelectPanel.h"
#include "framework/ClassMemo.h"
#include "env/LibStrs.h"
#include "env/TandrelINI.h"
#include "language/CodeConverter.h"
#include "platform/core/Automation.h"
#include "platform/core/ClassCast.h"
#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "platform/graphics/ImageList.h"
#include "platform/net/ObjectBroker.h"
#include "platform/net/SocketConnection.h"
#include "platform/os/ComObj.h"
#include "platform/os/SystemInfo.h"
#include "platform/rtti/Publish.h"
#include "platform/ui/Application.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListView.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Panels.h"
#include "platform/ui/Shell.h"
#include "platform/ui/Splitter.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/WidgetSet.h"

// The strings are the names the form resource binds these components and handlers by, and the
// names PublishedHandler looks up with FindMethod; WantLog is published with its setter.
TANDREL_PUBLISH(TfrmBaseGene) {
  Info.Field("pgOption", &TfrmBaseGene::pgOption);
  Info.Field("tsOption1", &TfrmBaseGene::tsOption1);
  Info.Field("tsOption2", &TfrmBaseGene::tsOption2);
  Info.Field("lblToday", &TfrmBaseGene::lblToday);
  Info.Field("btnPrintDate", &TfrmBaseGene::btnPrintDate);
  Info.Field("edPrintDate", &TfrmBaseGene::edPrintDate);
  Info.Field("Panel1", &TfrmBaseGene::Panel1);
  Info.Field("btnOk", &TfrmBaseGene::btnOk);
  Info.Field("btnCancel", &TfrmBaseGene::btnCancel);
  Info.Field("MainMidas", &TfrmBaseGene::MainMidas);
  Info.Field("ObjBroker", &TfrmBaseGene::ObjBroker);
  Info.Field("muOperation", &TfrmBaseGene::muOperation);
  Info.Field("N2", &TfrmBaseGene::N2);
  Info.Field("N3", &TfrmBaseGene::N3);
  Info.Field("mnList", &TfrmBaseGene::mnList);
  Info.Field("N7", &TfrmBaseGene::N7);
  Info.Field("N8", &TfrmBaseGene::N8);
  Info.Field("N9", &TfrmBaseGene::N9);
  Info.Field("N10", &TfrmBaseGene::N10);
  Info.Field("ClientDataSet1", &TfrmBaseGene::ClientDataSet1);
  Info.Field("pnlCondition", &TfrmBaseGene::pnlCondition);
  Info.Field("lblCondition", &TfrmBaseGene::lblCondition);
  Info.Field("ToolBar1", &TfrmBaseGene::ToolBar1);
  Info.Field("btnInsert", &TfrmBaseGene::btnInsert);
  Info.Field("btnOpen", &TfrmBaseGene::btnOpen);
  Info.Field("btnDelete", &TfrmBaseGene::btnDelete);
  Info.Field("ToolButton1", &TfrmBaseGene::ToolButton1);
  Info.Field("lstCondition", &TfrmBaseGene::lstCondition);
  Info.Field("ImageList2", &TfrmBaseGene::ImageList2);
  Info.Field("ImageList1", &TfrmBaseGene::ImageList1);
  Info.Field("Splitter1", &TfrmBaseGene::Splitter1);
  Info.Property("OnDateFieldEnter", &TfrmBaseGene::DateFieldEnterEvent);
  Info.Property("OnDateFieldExit", &TfrmBaseGene::DateFieldExitEvent);
  Info.Property("OnRequiredExit", &TfrmBaseGene::RequiredExitEvent);
  Info.Property("WantLog", &TfrmBaseGene::WantLog, &TfrmBaseGene::SetWantLog);
  Info.Method<&TfrmBaseGene::OnDateFieldEnter>("OnDateFieldEnter");
  Info.Method<&TfrmBaseGene::OnDateFieldExit>("OnDateFieldExit");
  Info.Method<&TfrmBaseGene::OnRequiredExit>("OnRequiredExit");
  Info.Method<&TfrmBaseGene::FormCreate>("FormCreate");
  Info.Method<&TfrmBaseGene::FormShow>("FormShow");
  Info.Method<&TfrmBaseGene::FormClose>("FormClose");
  Info.Method<&TfrmBaseGene::FormDestroy>("FormDestroy");
  Info.Method<&TfrmBaseGene::FormKeyDown>("FormKeyDown");
  Info.Method<&TfrmBaseGene::FormKeyPress>("FormKeyPress");
  Info.Method<&TfrmBaseGene::FormResize>("FormResize");
  Info.Method<&TfrmBaseGene::btnOkClick>("btnOkClick");
  Info.Method<&TfrmBaseGene::btnCancelClick>("btnCancelClick");
  Info.Method<&TfrmBaseGene::pgOptionChange>("pgOptionChange");
  Info.Method<&TfrmBaseGene::pgOptionChanging>("pgOptionChanging");
  Info.Method<&TfrmBaseGene::tsOption2Show>("tsOption2Show");
  Info.Method<&TfrmBaseGene::btnInsertClick>("btnInsertClick");
  Info.Method<&TfrmBaseGene::btnOpenClick>("btnOpenClick");
  Info.Method<&TfrmBaseGene::btnDeleteClick>("btnDeleteClick");
  Info.Method<&TfrmBaseGene::lstConditionEdited>("lstConditionEdited");
  Info.Method<&TfrmBaseGene::lstConditionKeyDown>("lstConditionKeyDown");
  Info.Method<&TfrmBaseGene::ToolButton1Click>("ToolButton1Click");
  Info.Method<&TfrmBaseGene::ViewIconExecute>("ViewIconExecute");
  Info.Method<&TfrmBaseGene::ViewSmallIconExecute>("ViewSmallIconExecute");
  Info.Method<&TfrmBaseGene::ViewListExecute>("ViewListExecute");
  Info.Method<&TfrmBaseGene::ViewReportExecute>("ViewReportExecute");
}

// Routes the F2-lookup message to WMF2Lookup, window moves to WMMove and focus changes to
// CMFocusChanged.
TANDREL_BEGIN_MESSAGE_MAP(TfrmBaseGene)
  TANDREL_MESSAGE_HANDLER(WM_F2LOOKUP, WMF2Lookup)
  TANDREL_MESSAGE_HANDLER(WM_MOVE, WMMove)
  TANDREL_MESSAGE_HANDLER(CM_FOCUSCHANGED, CMFocusChanged)
TANDREL_END_MESSAGE_MAP

namespace {

// Copied into VersionText in FormCreate.
constexpr const char* VersionTextOfBuild = "870401-0.00.00";

// The selection panel a part of it belongs to; nil for other controls.
TSelectPanel* PanelOfPart(const TControl* Control) {
  // The search starts at the parent, so a selection panel given as Control yields the panel around
  // it, or nil, never itself.
  for (TWinControl* P = Control != nullptr ? Control->Parent() : nullptr; P != nullptr; P = P->Parent())
    if (auto* Panel = dynamic_cast<TSelectPanel*>(P)) return Panel;
  return nullptr;
}

bool IsFilledArray(const Variant& V) {
  // Any non-array fails, and so does an array whose first dimension is empty (high bound below low
  // bound).
  return VarIsArray(V) && VarArrayDimCount(V) >= 1 && VarArrayHighBound(V, 1) >= VarArrayLowBound(V, 1);
}

std::string UpperText(const std::string& S) { return UpperCase(S); }

// The form's published handler of that name, as a form resource binds it.
TNotifyEvent PublishedHandler(TfrmBaseGene* Form, const std::string& Name) {
  // A name the class does not publish gives an empty event.
  const TMethodInfo* Method = Form->ClassInfo()->FindMethod(Name);
  return Method != nullptr ? TNotifyEvent(Method->Bind(Form)) : TNotifyEvent();
}

}  // namespace

// The four lists exist from construction, so Initialize and FormDestroy can clear them without
// checks.
TfrmBaseGene::TfrmBaseGene(TComponent* AOwner)
    : TOVForm(AOwner),
      SystemSettings(std::make_unique<TStringList>()),
      ControlColours(std::make_unique<TStringList>()),
      SavedFieldHandlers(std::make_unique<TStringList>()),
      SavedButtonHandlers(std::make_unique<TStringList>()) {}

TfrmBaseGene::~TfrmBaseGene() = default;

void TfrmBaseGene::AfterConstruction() {
  TOVForm::AfterConstruction();
  // Only speed buttons can be F2 buttons; the cheap test first.
  for (int I = 0; I < ComponentCount(); ++I)
    if (ClassCast<TSpeedButton>(Components(I)) != nullptr)
      if (auto* Button = dynamic_cast<TF2Button*>(Components(I))) Button->SetFlat(true);
}

// A window of its own on the desktop, not owned by the host's window.
void TfrmBaseGene::CreateParams(TCreateParams& Params) {
  TOVForm::CreateParams(Params);
  Params.WndParent = GetDesktopWindow();
}

// --- creation and the job's identity -------------------------------------------

void TfrmBaseGene::FormCreate(TObject* Sender) {
  TOVForm::FormCreate(Sender);
  if (GetSysCodePage() == "950") {
    // A traditional-Chinese system writes dates with its locale's separator;
    // one that is no single character cannot be the process-wide one.
    const std::string Separator = GetLocaleDateSeparator();
    FormatSettings().DateSeparator = Separator.size() == 1 ? Separator[0] : '/';
  }
  Application().SetHintHidePause(500000);
  VersionText = VersionTextOfBuild;
  SetParentWindow(0);
  // Cleared here because Initialize refuses to run once CompanyCode holds a value.
  CompanyCode.clear();
  ProgramID.clear();
  ProgramName.clear();
  RequiredFields.clear();
  DateFields.clear();
  YearMonthFields.clear();
  // Bound once from the published methods; each event stays empty when its name is not published.
  DateFieldEnterEvent_ = PublishedHandler(this, "OnDateFieldEnter");
  DateFieldExitEvent_ = PublishedHandler(this, "OnDateFieldExit");
  RequiredExitEvent_ = PublishedHandler(this, "OnRequiredExit");
  ValidationFailed = false;
  SystemPageArranged = false;
  PageChanging = false;
  // The form itself stands in until a control has had the focus, so an error dialog has something
  // to focus again.
  LastFocused = this;
  ShowInfoMessages = true;
  LocalizeDataSets();
  DateRules = std::make_unique<TStringList>();
  LoadConditionSetPictures();
  // Whether a class has the IME-name property is looked up once per class; every component that
  // has it gets an empty IME name.
  TClassMemo<const TPropInfo*> ImeNames;
  for (int I = 0; I < ComponentCount(); ++I)
    if (const TPropInfo* Ime = ImeNames.Of(Components(I), ImeNameProp)) SetStrProp(Components(I), *Ime, "");
}

// "/x/QVXB27C.dll" gives Name "QVXB27C.dll" and Base "QVXB27C", then "QVXB27" once the last
// character is dropped. A base under 6 characters after the drop falls back to the first 6
// characters of the file name: "AB.dll" gives "AB.dll".
std::string TfrmBaseGene::ModuleCode() const {
  std::string Name = ModuleFileName;
  if (const size_t Slash = Name.find_last_of("/\\"); Slash != std::string::npos) Name.erase(0, Slash + 1);
  std::string Base = Name;
  if (const size_t Dot = Base.rfind('.'); Dot != std::string::npos) Base.erase(Dot);
  if (!Base.empty()) Base.pop_back();
  if (Base.size() < 6) return Name.substr(0, 6);
  return Base;
}

void TfrmBaseGene::SetProgramID(const std::string& Code) {
  // "qvxb27" becomes ProgramID "QVXB27" and ServerClass "QVXB27S.Class1", and the registration is
  // read again for the new ID.
  ProgramID = UpperText(Code);
  ServerClass = ProgramID + "S.Class1";
  ReadRegisteredProgram();
}

void TfrmBaseGene::SetConditionCount(int N) {
  // While the count is no larger than the framework's, N counts only the form's own conditions and
  // the framework's are added; after that, N is taken as the whole count. With
  // FrameworkConditionCount 1 and ConditionCount 0, SetConditionCount(0) gives 1, a later
  // SetConditionCount(3) gives 4, and then SetConditionCount(5) gives 5.
  ConditionCount = ConditionCount > FrameworkConditionCount ? N : N + FrameworkConditionCount;
}

void TfrmBaseGene::SetTitle(const std::string& Title) {
  ProgramTitle = Title;
  SetCaption(ProgramTitle + "[" + SystemName + "]");
}

// These are the defaults that an overriding DefineJob builds on after calling this one.
// LookupFlags 0 means CreateLookupWindow creates nothing unless an override sets the flag with
// value 4.
void TfrmBaseGene::DefineJob() {
  SetDateFields("edPrintDate");
  JobKind = "R";
  EnvironmentCount = 9;
  LookupFlags = 0;
  SetProgramID(ModuleCode());
  SetConditionCount(0);
}

// DefineJob runs after the manager objects exist and before CreateLookupWindow, so an override's
// LookupFlags decide whether the lookup window is made. A manager without ProductID leaves
// DefaultProductCode.
void TfrmBaseGene::PrepareEnvironment() {
  RememberColours(this);
  CreateManagerObjects();
  try {
    ProductCode = VarCall(Manager, "ProductID").AsInteger();
  } catch (const std::exception&) {
    ProductCode = DefaultProductCode;
  }
  DefineJob();
  CreateLookupWindow();
}

void TfrmBaseGene::CreateManagerObjects() {
  // Loading all settings first lets SystemName be read from them. Any failure drops the counter,
  // while the validator is still tried on its own below.
  try {
    Counter = VarCall(Manager, "Com_Counter");
    std::string Ignored;
    GetSystemSetting("", Ignored);
    GetSystemSetting("ORV002", SystemName);
  } catch (const std::exception&) {
    Counter.Clear();
  }
  try {
    Validator = VarCall(Manager, "Com_Validator");
  } catch (const std::exception&) {
    Validator.Clear();
  }
}

void TfrmBaseGene::CreateLookupWindow() {
  // Only when DefineJob set the flag with value 4.
  if ((LookupFlags & 4) == 0) return;
  try {
    LookupWindow = VarCall(Manager, "Com_F2Window");
  } catch (const std::exception&) {
    LookupWindow.Clear();
  }
}

bool TfrmBaseGene::Initialize(const Variant& Params) {
  // A form already initialized refuses a second call; FormCreate cleared CompanyCode for the first
  // one.
  if (!CompanyCode.empty()) return false;
  try {
    SystemSettings->Clear();
    PageEndControls.clear();
    ControlColours->Clear();
    SavedFieldHandlers->Clear();
    SavedButtonHandlers->Clear();
    LookupWindow.Clear();
    Validator.Clear();
    Counter.Clear();
    // Back to 1 before DefineJob runs, so SetConditionCount adds the framework's one condition.
    FrameworkConditionCount = 1;
    PendingMessages.clear();
    PendingErrorTexts.clear();
    if (edPrintDate != nullptr) edPrintDate->SetText("");
    HostCommand = Null();
    HostCheckOnly = true;
    HostRunRequested = false;

    // Params holds [0] user, [1] company, [2] database, [3] host window and [4] extra. A non-array
    // gives High -1: no host window, and the missing-extra path.
    const int High = VarIsArray(Params) ? VarArrayHighBound(Params, 1) : -1;
    HostWindow = High >= 3 ? Params.GetElement(3).AsInteger() : 0;
    if (High >= 4) {
      HostExtra = Params.GetElement(4);
    } else {
      // The close is only posted, so setup goes on and the form closes once messages are handled.
      ShowMessageCodes("E;000038");
      PostCloseRequest();
    }
    Hide();
    UserCode = Params.GetElement(0).AsString();
    CompanyCode = Params.GetElement(1).AsString();
    DatabaseCode = Params.GetElement(2).AsString();
    PrepareEnvironment();

    // The form's name (frmQvxb27) and the program ID (QVXB27) share the
    // system's letters; a form of another module must not run this job.
    const std::string FormLetters = Name().size() > 3 ? Name().substr(3, 3) : std::string();
    // SameText ignores case, so "frmQvxb27" gives "Qvx", which matches "QVX". A mismatch still
    // answers true; the posted close ends the form.
    if (!SameText(FormLetters, ProgramID.substr(0, 3))) {
      ShowMessageCodes("E;000036");
      PostCloseRequest();
      return true;
    }

    // Connected only when the INI configured the socket and a server name is set after the hook
    // ran. Any other outcome shows the error, posts a close and answers false.
    bool Connected = false;
    MainMidas->Close();
    if (ConfigureFromIni(MainMidas)) {
      ConfigureConnection(MainMidas);
      if (!MainMidas->ServerName().empty()) Connected = Connect();
    }
    if (!Connected) {
      ShowMessageCodes("E;000006");
      PostCloseRequest();
      return false;
    }
    return true;
  } catch (const Exception& E) {
    AddErrorText(E.Message());
    return false;
  }
}

// Posted rather than calling Close, so closing waits until the caller returns to message handling.
void TfrmBaseGene::PostCloseRequest() { PostMessage(Handle(), WM_CLOSE, 0, 0); }

// --- connection ------------------------------------------------------------------

bool TfrmBaseGene::ConfigureFromIni(TSocketConnection* Connection) {
  // The reader lives only in the block below, so it is freed before any message is shown. A
  // pending message counts as the failure. Otherwise the lowest column of a two-dimensional server
  // list gives address, port and key; an empty list configures nothing yet still answers true.
  Connection->Close();
  std::string Failure;
  {
    TTandrelIniC Ini;
    if (!PendingMessages.empty()) {
      Failure = PendingMessages;
    } else if (VarArrayDimCount(Ini.ServerList) == 2 &&
               VarArrayHighBound(Ini.ServerList, 2) >= VarArrayLowBound(Ini.ServerList, 2)) {
      const int First = VarArrayLowBound(Ini.ServerList, 2);
      Connection->SetAddress(Ini.ServerList.GetElement(0, First).AsString());
      Connection->SetObjectBroker(nullptr);
      Connection->SetPort(Ini.ServerList.GetElement(1, First).AsInteger());
      Connection->SetServerKey(Ini.ServerKey);
    }
  }
  if (!Failure.empty()) ShowMessageCodes(Failure);
  return Failure.empty();
}

bool TfrmBaseGene::Connect() {
  AppServer.Clear();
  try {
    if (MainMidas->Connected()) MainMidas->Close();
    LocalServer = MainMidas->Address() == "127.0.0.1";
    if (LocalServer) {
      Variant Server = CreateOleObject(MainMidas->ServerName());
      MainMidas->SetAppServer(Server);
      AppServer = Server;
    } else {
      MainMidas->Open();
      if (MainMidas->Connected()) AppServer = MainMidas->AppServer();
    }
    return true;
  } catch (const Exception& E) {
    AddErrorText(E.Message());
    return false;
  }
}

// An empty hook a derived form overrides to adjust the socket before Initialize connects.
void TfrmBaseGene::ConfigureConnection(TSocketConnection* /*Connection*/) {}

// --- system settings ---------------------------------------------------------------

void TfrmBaseGene::GetSystemSetting(const std::string& Name, std::string& Value) {
  // An empty name loads every setting: GetSysInfo answers a two-dimensional array, with row 0 the
  // names and row 1 the values, stored in SystemSettings, and Value stays empty. Without a
  // dispatch counter the list is left as it was.
  Value.clear();
  if (Name.empty()) {
    if (!VarIsDispatch(Counter)) return;
    const Variant Info = VarCall(Counter, "GetSysInfo", {CompanyCode});
    if (VarArrayDimCount(Info) != 2) return;
    for (int I = VarArrayLowBound(Info, 2); I <= VarArrayHighBound(Info, 2); ++I)
      SystemSettings->SetValues(Info.GetElement(0, I).AsString(), Info.GetElement(1, I).AsString());
    return;
  }
  try {
    Value = SystemSettings->Values(Name);
  } catch (const std::exception&) {
    Value.clear();
  }
  // Only SYS007 to SYS010 have defaults when missing: English under code page 437, Chinese
  // otherwise. Defaults are not converted, while a stored value is converted from database to UI
  // text once texts are converted.
  if (Value.empty()) {
    static const char* const Schemes[] = {"SYS007", "SYS008", "SYS009", "SYS010"};
    static const char* const English[] = {"Inv.Cate.1", "Inv.Cate.2", "Inv.Cate.3", "Inv.Cate.4"};
    static const char* const Chinese[] = {"商品分类方式一", "商品分类方式二", "商品分类方式三", "商品分类方式四"};
    for (int I = 0; I < 4; ++I)
      if (SameText(Name, Schemes[I])) {
        Value = GetUICodePage() == "437" ? English[I] : Chinese[I];
        return;
      }
    return;
  }
  if (TextsConverted) Value = OvConverter->DBToUI(Variant(Value)).AsString();
}

// --- host commands -------------------------------------------------------------------

void TfrmBaseGene::ExecuteHostCommand(const Variant& Command) {
  // Command holds [low] the mode and [low+1] an array of the check-only flag and the values. It is
  // stored even when it is not an array, and such a command changes nothing else. Only modes 0 and
  // 1 keep information messages shown.
  HostCommand = Command;
  if (!IsFilledArray(Command)) return;
  const int Low = VarArrayLowBound(Command, 1);
  const int Mode = Command.GetElement(Low).AsInteger();
  ShowInfoMessages = Mode == 0 || Mode == 1;
  HostRunRequested = false;
  bool Applied = false;
  const Variant Inner = VarArrayHighBound(Command, 1) > Low ? Command.GetElement(Low + 1) : Variant();
  if (IsFilledArray(Inner)) {
    const int InnerLow = VarArrayLowBound(Inner, 1);
    HostCheckOnly = Inner.GetElement(InnerLow).AsBoolean();
    const Variant Values = VarArrayHighBound(Inner, 1) > InnerLow ? Inner.GetElement(InnerLow + 1) : Variant();
    // Check-only mode just tests that the named controls can take values; otherwise
    // ApplyHostValues fills them. A run is wanted only when something was applied and the mode is
    // not 0.
    if (IsFilledArray(Values)) Applied = HostCheckOnly ? CheckHostControls(Values) : ApplyHostValues(Values);
    HostRunRequested = Applied && Mode != 0;
  }
  // Converted once, on the first command if FormShow has not done it already; on a 950 system the
  // title also becomes BIG5.
  if (!TextsConverted) {
    ConvertTexts();
    if (GetSysCodePage() == "950") SetTitle(OvConverter->ConvertToBIG5(ProgramTitle));
  }
  // With values applied, mode 1 or 2 clicks OK, while mode 3 and above goes to ExecuteForHost and
  // does not click OK here.
  if (Mode > 2 && Applied)
    ExecuteForHost(Mode);
  else if (HostRunRequested)
    btnOk->Click();
}

// Entries is element [low] of Values, and element 1 of each entry names a component. The check
// passes when every named component is a selection panel or a combo box, or publishes ItemIndex,
// Checked, Text or Lines; the first one that does not stops the loop. A non-array entry list or
// anything raised fails it, and the result is shown as W;000014 or an empty code.
bool TfrmBaseGene::CheckHostControls(const Variant& Values) {
  if (!IsFilledArray(Values)) return false;
  bool Ok = true;
  try {
    // Only an entry can fail the check: an empty entry list passes.
    const Variant Entries = Values.GetElement(VarArrayLowBound(Values, 1));
    if (!VarIsArray(Entries)) Ok = false;
    for (int I = Ok ? VarArrayLowBound(Entries, 1) : 0; Ok && I <= VarArrayHighBound(Entries, 1); ++I) {
      const Variant Entry = Entries.GetElement(I);
      TComponent* Control = FindComponent(Entry.GetElement(1).AsString());
      Ok = Control != nullptr &&
           (dynamic_cast<TSelectPanel*>(Control) != nullptr || dynamic_cast<TCustomComboBox*>(Control) != nullptr ||
            IsPublishedProp(Control, "ItemIndex") || IsPublishedProp(Control, "Checked") ||
            IsPublishedProp(Control, "Text") || IsPublishedProp(Control, "Lines"));
    }
  } catch (const std::exception&) {
    Ok = false;
  }
  ShowMessageCodes(Ok ? "" : "W;000014");
  return Ok;
}

// --- hooks with their base behaviour -------------------------------------------------

void TfrmBaseGene::ArrangeSystemPage() {
  // Runs once, from the first showing of tsOption2; the form grows to at least 315 by 110.
  tsOption2->Font()->Assign(Font());
  tsOption2->Font()->SetSize(9);
  if (Height() < 110) SetHeight(110);
  if (Width() < 315) SetWidth(315);
  lblToday->SetBounds(8, 12, lblToday->Width(), lblToday->Height());
  lblToday->SetAutoSize(true);
  edPrintDate->SetBounds(60, 8, 85, edPrintDate->Height());
  btnPrintDate->Place();
}

void TfrmBaseGene::ApplyServerPhrase(TControl* Control) {
  // Needs the lookup window, which exists only when LookupFlags has 4 set and its creation
  // succeeded. An empty phrase leaves the control's text as it is.
  if (Control == nullptr || !VarIsDispatch(LookupWindow)) return;
  const std::string Phrase =
      VarCall(LookupWindow, "GetPhrase", {UserCode, DatabaseCode, static_cast<int>(Handle())}).AsString();
  if (Phrase.empty()) return;
  Control->SetText(TextsConverted ? OvConverter->DBToUI(Variant(Phrase)).AsString() : Phrase);
}

void TfrmBaseGene::LocalizeDataSets() {
  TClassMemo<bool> DataSets;  // most components are none: asked once a class
  for (int I = 0; I < ComponentCount(); ++I) {
    TComponent* Component = Components(I);
    // The memo answers per class, so ClassCast runs once for each class rather than once for each
    // component.
    if (!DataSets.Of(Component, [](TComponent* C) { return ClassCast<TClientDataSet>(C) != nullptr; })) continue;
    auto* DataSet = static_cast<TClientDataSet*>(Component);
    // Controls are enabled again on the exception path as well, so a failing conversion does not
    // leave the bound controls disabled.
    DataSet->DisableControls();
    try {
      for (int F = 0; F < DataSet->FieldCount(); ++F) {
        TField* Field = DataSet->Fields(F);
        Field->SetDisplayLabel(OvConverter->DesignToUI(Variant(Field->DisplayLabel())).AsString());
        // Only string and memo fields get the converting text handlers, and handlers a form set
        // itself are kept.
        if (Field->DataType() != ftString && Field->DataType() != ftMemo) continue;
        if (!Field->OnGetText.Assigned()) Field->OnGetText = TFieldGetTextEvent::Of<&TfrmBaseGene::FieldGetText>(this);
        if (!Field->OnSetText.Assigned()) Field->OnSetText = TFieldSetTextEvent::Of<&TfrmBaseGene::FieldSetText>(this);
      }
    } catch (...) {
      DataSet->EnableControls();
      throw;
    }
    DataSet->EnableControls();
  }
}

// Shown text is converted from design to UI; FieldSetText converts edited text back from UI to
// design before storing it.
void TfrmBaseGene::FieldGetText(TField* Sender, std::string& Text, bool /*DisplayText*/) {
  Text = OvConverter->DesignToUI(Variant(Sender->AsString())).AsString();
}

void TfrmBaseGene::FieldSetText(TField* Sender, const std::string& Text) {
  Sender->SetAsString(OvConverter->UIToDesign(Variant(Text)).AsString());
}

// Applying host values does nothing and answers false, so a host command runs nothing until a form
// overrides this; the other base hooks do nothing or answer true.
bool TfrmBaseGene::ApplyHostValues(const Variant& /*Values*/) { return false; }

void TfrmBaseGene::AfterRightsApplied() {}

bool TfrmBaseGene::AfterConditionSetOpened() { return true; }

bool TfrmBaseGene::ExecuteForHost(int /*Mode*/) { return true; }

void TfrmBaseGene::BeforeApplyValue(TControl* /*Control*/, const std::string& /*Value*/) {}

void TfrmBaseGene::AfterApplyValue(TControl* /*Control*/, const std::string& /*Value*/) {}

// The control is focused first. In the base, only edPrintDate has an F2 action: the date picker.
void TfrmBaseGene::F2Pressed(Word /*Key*/, TControl* Control) {
  auto* Windowed = dynamic_cast<TWinControl*>(Control);
  if (Windowed != nullptr && Windowed->CanFocus()) Windowed->SetFocus();
  if (Control == nullptr || Control != edPrintDate) return;
  std::string Picked;
  PickDate(edPrintDate->Text(), Picked);
  // Without the calendar nothing is picked, and the typed date stays.
  if (!Picked.empty()) edPrintDate->SetText(Picked);
}

// --- showing and pages -----------------------------------------------------------------

void TfrmBaseGene::FormShow(TObject* Sender) {
  TOVForm::FormShow(Sender);
  // The caption is rebuilt with SystemName, which is read during Initialize.
  SetCaption(ProgramTitle + "[" + SystemName + "]");
  if (pgOption->PageCount() > 0) {
    pgOption->SetActivePageIndex(0);
    // Called directly so that the first page's first focusable control gets the focus.
    pgOptionChange(pgOption);
  }
  ConvertTexts();
  SetUpConditionColumns();
  // A server that cannot list the sets leaves the form usable.
  try {
    LoadConditionSets();
  } catch (const Exception& E) {
    AddErrorText(E.Message());
  }
}

void TfrmBaseGene::pgOptionChange(TObject* /*Sender*/) {
  TTabSheet* Page = pgOption->ActivePage();
  if (Page == nullptr) return;
  // Tab orders are tried from 0 upward, and the search stops at the first order with no control:
  // with only orders 0 and 2, the control at 2 is never reached. A disabled or hidden control is
  // passed over for the next order.
  for (int Order = 0;; ++Order) {
    TWinControl* Found = nullptr;
    for (int I = 0; I < Page->ControlCount() && Found == nullptr; ++I) {
      auto* Child = dynamic_cast<TWinControl*>(Page->Controls(I));
      if (Child != nullptr && Child->TabOrder() == Order) Found = Child;
    }
    if (Found == nullptr) return;
    // A hidden control cannot take the focus any more than a disabled one.
    if (!Found->Enabled() || !Found->Visible()) continue;
    // A selection panel is entered where the user types now.
    if (auto* Panel = dynamic_cast<TSelectPanel*>(Found))
      Found = Panel->RangeActive() ? static_cast<TWinControl*>(Panel->edBegin) : Panel->ListBox;
    if (Found->CanFocus()) Found->SetFocus();
    return;
  }
}

void TfrmBaseGene::pgOptionChanging(TObject* /*Sender*/, bool& AllowChange) {
  // PageChanging is true only while the exit check runs, even when it raises; the change is
  // refused when the check failed.
  PageChanging = true;
  try {
    RunExitCheck();
  } catch (...) {
    PageChanging = false;
    throw;
  }
  PageChanging = false;
  AllowChange = !ValidationFailed;
}

void TfrmBaseGene::RunExitCheck() {
  TWinControl* Control = ActiveControl();
  ValidationFailed = false;
  if (Control == nullptr) return;
  // Checked as if the focus were leaving it: an error brings the user back
  // here, not to the control before it (whose leaving would check this one
  // a second time).
  RememberFocus(Control);
  RunFieldHandler(Control, "OnExit");
}

void TfrmBaseGene::RunFieldHandler(TControl* Control, const std::string& EventName) {
  if (Control == nullptr) return;
  // The parts of a selection panel are checked as the panel.
  if (TSelectPanel* Panel = PanelOfPart(Control)) Control = Panel;
  // Reset before the handler runs, so only the handler can set it for this check. A control
  // without a method-kind property of that name runs nothing.
  ValidationFailed = false;
  const TPropInfo* Event = GetPropInfo(Control, EventName);
  if (Event == nullptr || Event->Kind() != tkMethod) return;
  TNotifyEvent Handler(GetMethodProp(Control, *Event));
  Handler(Control);
}

void TfrmBaseGene::tsOption2Show(TObject* /*Sender*/) {
  if (!SystemPageArranged) ArrangeSystemPage();
  SystemPageArranged = true;
}

void TfrmBaseGene::MoveToNextPage() {
  TTabSheet* Current = pgOption->ActivePage();
  TTabSheet* Next = pgOption->FindNextPage(Current, true, true);
  // There is no wrap-around: from the last page the page found has a lower index, and nothing
  // happens.
  if (Current == nullptr || Next == nullptr || Next->PageIndex() <= Current->PageIndex()) return;
  pgOption->SelectNextPage(true);
}

bool TfrmBaseGene::IsPageEndControl(const TControl* Control) const {
  auto Listed = [this](const TControl* C) {
    for (const TControl* P : PageEndControls)
      if (P == C) return true;
    return false;
  };
  if (Control == nullptr) return false;
  // Inside a selection panel only its end edit and its list end a page; a
  // radio group's buttons count when the group does.
  if (const TSelectPanel* Panel = PanelOfPart(Control))
    return (Control == Panel->edFinal || Control == Panel->ListBox) && Listed(Panel);
  if (auto* Group = dynamic_cast<const TOvRadioGroup*>(Control->Parent())) return Listed(Group);
  return Listed(Control);
}

// --- keys ---------------------------------------------------------------------------

void TfrmBaseGene::FormKeyDown(TObject* /*Sender*/, Word& Key, TShiftState Shift) {
  // Only Shift, Alt and Ctrl are kept, so any other flags Shift carries do not break the equality
  // tests below.
  TShiftState Mods;
  for (TShiftStateFlag F : {ssShift, ssAlt, ssCtrl})
    if (Shift.Contains(F)) Mods.Include(F);
  const TShiftState Ctrl{ssCtrl};
  const TShiftState CtrlShift{ssCtrl, ssShift};
  const TShiftState CtrlAlt{ssCtrl, ssAlt};
  // Esc closes, F1 shows help, F2 looks up, and Ctrl+Alt+V shows the module file's properties.
  // Ctrl+Tab and Ctrl+PgDn go to the next page, and Ctrl+Shift+Tab and Ctrl+PgUp go to the
  // previous one. Setting Key to 0 keeps the key from the control.
  switch (Key) {
    case VK_ESCAPE:
      Key = 0;
      Close();
      return;
    case VK_F1: ShowHelp(); return;
    case VK_F2: F2Pressed(Key, ActiveControl()); return;
    case 'V':
      if (Mods == CtrlAlt) {
        Key = 0;
        ShellExecute("properties", ModuleFileName);
      }
      return;
    case VK_TAB:
    case VK_PRIOR:
    case VK_NEXT: {
      bool Back;
      if (Key == VK_TAB && (Mods == Ctrl || Mods == CtrlShift))
        Back = Mods == CtrlShift;
      else if (Key != VK_TAB && Mods == Ctrl)
        Back = Key == VK_PRIOR;
      else
        return;
      Key = 0;
      pgOption->SelectNextPage(!Back);
      return;
    }
    default: return;
  }
}

void TfrmBaseGene::FormKeyPress(TObject* /*Sender*/, char32_t& Key) {
  if (Key != CharEnter) return;
  TWinControl* Active = ActiveControl();
  if (Active == nullptr) return;
  // A cell being edited has the focus in its grid's editor.
  if (auto* Editor = dynamic_cast<TInplaceEdit*>(Active)) Active = Editor->Parent();
  auto* Memo = dynamic_cast<TCustomMemo*>(Active);
  const int MemoLine = Memo != nullptr ? Memo->CaretPos().Y : -1;
  auto* Grid = dynamic_cast<TCustomGrid*>(Active);
  const bool PageEnd = IsPageEndControl(Active);
  // In a grid that does not end the page, Enter moves one cell right. Past the last column it goes
  // to the first non-fixed column of the next row, adding a row when on the last one.
  if (Grid != nullptr && !PageEnd) {
    Key = 0;
    if (Grid->Col() < Grid->ColCount() - 1) {
      Grid->SetCol(Grid->Col() + 1);
    } else {
      if (Grid->Row() >= Grid->RowCount() - 1) Grid->SetRowCount(Grid->RowCount() + 1);
      Grid->SetCol(Grid->FixedCols());
      Grid->SetRow(Grid->Row() + 1);
    }
    return;
  }
  if (Memo != nullptr && MemoLine < 2) return;  // the memo takes the new line
  Key = 0;
  // A page-end control other than a grid moves to the next page. A grid at a page end, and every
  // other control, pass the focus to the next control.
  if (PageEnd && Grid == nullptr)
    MoveToNextPage();
  else
    SelectNext(Active, true, true);
}

bool TfrmBaseGene::ShowHelp() {
  // For "QVXB27" the fourth letter B is neither A nor M, so Code starts with "1", B adds "3", and
  // "27" plus "0000" give "13270000", sent with "QVX". "QVXAR05" gives "6", "2", "05" and "0000",
  // which is "62050000". Letters other than B and R get no help.
  if (ProgramID.size() < 4) return false;
  const char C4 = static_cast<char>(std::toupper(static_cast<unsigned char>(ProgramID[3])));
  std::string Code;
  char C = 0;
  if (C4 == 'A' || C4 == 'M') {
    Code = C4 == 'A' ? "6" : "8";
    if (ProgramID.size() >= 5) C = static_cast<char>(std::toupper(static_cast<unsigned char>(ProgramID[4])));
  } else {
    Code = "1";
    C = C4;
  }
  if (C == 'B')
    Code += "3";
  else if (C == 'R')
    Code += "2";
  else
    return false;
  Code += ProgramID.substr(ProgramID.size() - 2) + "0000";
  try {
    VarCall(Manager, "CallHelp", {VarArrayOf({Variant(ProgramID.substr(0, 3)), Variant(Code)})});
  } catch (const Exception& E) {
    AddErrorText(E.Message());
    return false;
  }
  return true;
}

void TfrmBaseGene::WMF2Lookup(TMessage& Message) { F2Pressed(VK_F2, F2LookupControl(Message)); }

// --- moving, focus, closing ------------------------------------------------------------

void TfrmBaseGene::RepaintHostWindow() {
  // HostWindow is 0 when the host gave none, and then nothing is repainted.
  if (HostWindow != 0) UpdateWindow(HostWindow);
}

void TfrmBaseGene::WMMove(TMessage& Message) {
  TOVForm::Dispatch(Message);
  RepaintHostWindow();
}

void TfrmBaseGene::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Only a real move repaints the host window, and not while the form loads from its resource.
  const bool Moved = ALeft != Left() || ATop != Top();
  TOVForm::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (Moved && !ComponentState().Contains(csLoading)) RepaintHostWindow();
}

void TfrmBaseGene::FormResize(TObject* /*Sender*/) { RepaintHostWindow(); }

void TfrmBaseGene::CMFocusChanged(TMessage& Message) {
  // Remembered before the default handling of the message.
  RememberFocus(ActiveControl());
  TOVForm::Dispatch(Message);
}

// An error dialog focuses LastFocused again; a control freed meanwhile
// must not be, so the form hears of its end.
void TfrmBaseGene::RememberFocus(TWinControl* Control) {
  LastFocused = Control != nullptr ? Control : this;
  // FreeNotification makes Notification run when the control is freed.
  if (Control != nullptr) Control->FreeNotification(this);
}

void TfrmBaseGene::Notification(TComponent* AComponent, TOperation Operation) {
  TOVForm::Notification(AComponent, Operation);
  // LastFocused falls back to the form itself.
  if (Operation == opRemove && AComponent == LastFocused) LastFocused = this;
}

void TfrmBaseGene::btnOkClick(TObject* /*Sender*/) {}

void TfrmBaseGene::btnCancelClick(TObject* /*Sender*/) { Close(); }

// The form frees itself on close; the batch form answers caNone instead while a direct run goes
// on.
void TfrmBaseGene::FormClose(TObject* /*Sender*/, TCloseAction& Action) { Action = caFree; }

void TfrmBaseGene::FormDestroy(TObject* /*Sender*/) {
  PageEndControls.clear();
  SystemSettings->Clear();
  ControlColours->Clear();
  SavedFieldHandlers->Clear();
  SavedButtonHandlers->Clear();
  LookupWindow.Clear();
  Validator.Clear();
  Counter.Clear();
  // Only a remote server's socket is closed here; the manager is cleared after the objects
  // obtained from it.
  if (!LocalServer && MainMidas != nullptr) MainMidas->Close();
  AppServer.Clear();
  Manager.Clear();
  if (DateRules != nullptr) DateRules->Clear();
}
