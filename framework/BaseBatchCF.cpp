// The batch form: background processing through the inherited OK button,
// direct processing through btnQuery, and the log switch among the
// conditions.

#include "framework/BaseBatchCF.h"

#include "controls/BitCheckBox.h"
#include "framework/BaseBatchDirect.h"
#include "platform/core/SysUtils.h"
#include "platform/data/OvADO.h"
#include "platform/rtti/Publish.h"
#include "platform/ui/Application.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Dialogs.h"
#include "platform/graphics/Bitmap.h"
#include "suite/libs/tarnick/Tarnick.h"

TANDREL_PUBLISH(TfrmBaseBatch) {
  Info.Field("btnQuery", &TfrmBaseBatch::btnQuery);
  Info.Field("chkLog", &TfrmBaseBatch::chkLog);
  Info.Field("ADO1", &TfrmBaseBatch::ADO1);
  Info.Field("Query2", &TfrmBaseBatch::Query2);
  Info.Field("Query3", &TfrmBaseBatch::Query3);
  Info.Method<&TfrmBaseBatch::FormCreate>("FormCreate");
  Info.Method<&TfrmBaseBatch::FormClose>("FormClose");
  Info.Method<&TfrmBaseBatch::btnQueryClick>("btnQueryClick");
  Info.Method<&TfrmBaseBatch::btnPeriodClick>("btnPeriodClick");
}

namespace {

constexpr const char* PhraseSection = "TfrmBaseBatch";

int OkButton() { return static_cast<int>(TMsgDlgButtons{mbOK}.Bits()); }

// btnQuery is disabled for the whole run and enabled again however it ends;
// meanwhile the run is marked.
class TRunLock {
 public:
  TRunLock(TBitBtn* Button, bool& Running) : Button_(Button), Running_(Running) {
    Button_->SetEnabled(false);
    Running_ = true;
  }
  ~TRunLock() {
    Running_ = false;
    Button_->SetEnabled(true);
  }
  TRunLock(const TRunLock&) = delete;
  TRunLock& operator=(const TRunLock&) = delete;

 private:
  TBitBtn* Button_;
  bool& Running_;
};

}  // namespace

TfrmBaseBatch::TfrmBaseBatch(TComponent* AOwner) : TfrmBaseOpt(AOwner) {}

TfrmBaseBatch::~TfrmBaseBatch() = default;

void TfrmBaseBatch::FormCreate(TObject* Sender) {
  TfrmBaseOpt::FormCreate(Sender);
  TBitmap Picture;
  if (LoadBmp(&Picture, BmpRunNow)) btnQuery->SetGlyph(&Picture);
}

// --- template hooks ---------------------------------------------------------------

void TfrmBaseBatch::DefineJob() {
  TfrmBaseOpt::DefineJob();
  JobKind = "B";
  FrameworkConditionCount = 2;
  // The count the inherited hook set knew one framework condition: counted
  // again, a form with no conditions of its own still holds both of ours.
  SetConditionCount(0);
  ShowCompletion = true;
}

bool TfrmBaseBatch::FillConditionCaptions(Variant& Captions, int Offset) {
  const bool Filled = TfrmBaseOpt::FillConditionCaptions(Captions, Offset);
  Captions.SetElement(Offset + 1, VarArrayOf({Variant(chkLog->Caption()), Variant("chkLog")}));
  return Filled;
}

bool TfrmBaseBatch::FillConditionValues(Variant& Values, int Offset) {
  const bool Filled = TfrmBaseOpt::FillConditionValues(Values, Offset);
  Values.SetElement(Offset + 1, Variant(chkLog->Checked() ? "Y" : "N"));
  return Filled;
}

bool TfrmBaseBatch::Initialize(const Variant& Params) {
  const bool Initialized = TfrmBaseOpt::Initialize(Params);
  btnQuery->SetEnabled(LocalServer);
  ApplyDirectRunRule();
  return Initialized;
}

bool TfrmBaseBatch::ExecuteForHost(int Mode) {
  const bool Result = TfrmBaseOpt::ExecuteForHost(Mode);
  // A click runs the handler whatever the button's state.
  if (Mode == 5) btnQuery->Click();
  Close();
  return Result;
}

void TfrmBaseBatch::btnPeriodClick(TObject* Sender) {
  TfrmBaseOpt::btnPeriodClick(Sender);
  btnQuery->SetEnabled(!btnPeriod->Down() && LocalServer);
  ApplyDirectRunRule();
}

void TfrmBaseBatch::ApplyDirectRunRule() {
  if (!DirectRunAllowed(*this)) btnQuery->SetEnabled(false);
}

// --- direct processing ----------------------------------------------------------------

void TfrmBaseBatch::FormClose(TObject* Sender, TCloseAction& Action) {
  if (DirectRunning_) {
    CloseAfterRun_ = true;
    Action = caNone;
    return;
  }
  TfrmBaseOpt::FormClose(Sender, Action);
}

void TfrmBaseBatch::btnQueryClick(TObject* /*Sender*/) {
  // A run started while another lets messages through would share its state.
  if (DirectRunning_) return;
  {
    const TRunLock Lock(btnQuery, DirectRunning_);
    if (BuildJobParams()) RunDirect();
  }
  if (CloseAfterRun_) {
    CloseAfterRun_ = false;
    Close();
  }
}

void TfrmBaseBatch::RunDirect() {
  std::string JobNumber = RequestDirectRun(*this);
  if (SameText(JobNumber, "ERROR")) {
    Variant Shown;
    ConvertForDisplay(Variant("E;000013;" + ServerErrorText(*this)), Shown);
    ShowMessageCodes(Shown.AsString());
    ReportDirectRunStatus(*this, JobNumber);
    return;
  }
  ResultCode = 1;
  ResultValue = Variant(JobNumber);
  try {
    ExecuteDirectRun(*this, JobNumber);
  } catch (const std::exception& E) {
    AddErrorText(E.what());
    ShowRunFailure();
    // The job was registered: the server learns how it ended.
    ReportDirectRunStatus(*this, JobNumber);
    return;
  }
  // The server may have given the job another number.
  ResultValue = Variant(JobNumber);
  try {
    ConnectResultDatabase(*this, *ADO1);
    WriteCompletionAlerts(*this, *Query2, *Query3);
  } catch (const std::exception& E) {
    AddErrorText(E.what());
    Application().HandleException(E);
    ReportDirectRunStatus(*this, JobNumber);
    return;
  }
  if (ShowCompletion) ShowCompletionMessage();
  ReportDirectRunStatus(*this, JobNumber);
}

void TfrmBaseBatch::ShowRunFailure() {
  std::string Reason;
  GetPhrase(PhraseSection, "sReason", Reason, true, "有问题! 原因: ");
  Variant Texts;
  ConvertForDisplay(Variant(PendingErrorTexts), Texts);
  ShowMessageDialog(Reason + "\r" + Texts.AsString(), mtError, OkButton());
}

void TfrmBaseBatch::ShowCompletionMessage() {
  std::string Over;
  GetPhrase(PhraseSection, "sOver", Over, true, "处理完毕! ");
  Variant Texts;
  ConvertForDisplay(Variant(PendingErrorTexts), Texts);
  ShowMessageDialog(Over + Texts.AsString(), mtInformation, OkButton());
}
