// The host tests' job module HSTT01C: a small batch job of the program
// QVXB27 on the condition form. It takes the sales-return document as the
// job form does ([control name, text], checked against the suite), submits
// to the application server with OK (run mode 0, or 2 at the time of the
// run-options controls), and runs directly through the job's server
// library for host mode 5, so a host can be tried end to end before the
// real job form exists.

#include "env/LibStrs.h"
#include "framework/BaseGene.h"
#include "platform/core/Automation.h"
#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"
#include "platform/net/SocketConnection.h"
#include "platform/os/SystemInfo.h"
#include "platform/rtti/Publish.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "plugin/DLLBTCtrller.h"
#include "plugin/DLLFunc.h"

class TfrmQvxHost : public TfrmBaseGene {
  TANDREL_CLASS(TfrmQvxHost, TfrmBaseGene)

  using TfrmBaseGene::TfrmBaseGene;

  TLabel* lbl01 = nullptr;
  TEdit* me01 = nullptr;
  TRadioButton* rdoQueue = nullptr;
  TRadioButton* rdoExceptTime = nullptr;
  TEdit* edDate = nullptr;
  TEdit* edHour = nullptr;
  TEdit* edMin = nullptr;
  TEdit* edSec = nullptr;

  void ConfigureConnection(TSocketConnection* Connection) override {
    TfrmBaseGene::ConfigureConnection(Connection);
    Connection->SetServerName("ZedediRezevizS.dmZedediRezeviz");
  }

  void DefineJob() override {
    TfrmBaseGene::DefineJob();
    SetProgramID("QVXB27");
    JobKind = "B";
    EnvironmentCount = 12;
    SetConditionCount(2);
  }

  bool FillConditionCaptions(Variant& Captions, int Offset) override {
    if (!TfrmBaseGene::FillConditionCaptions(Captions, Offset)) return false;
    Captions.SetElement(1, VarArrayOf({Variant(lbl01->Caption()), Variant("me01")}));
    Captions.SetElement(2, VarArrayOf({Variant("生成Log文档"), Variant("chkLog")}));
    return true;
  }

  bool FillConditionValues(Variant& Values, int Offset) override {
    if (!TfrmBaseGene::FillConditionValues(Values, Offset)) return false;
    Values.SetElement(1, Variant(StringReplaceAll(me01->Text(), "-", "")));
    Values.SetElement(2, Variant("Y"));
    return true;
  }

  // Slots 10 to 12: the run mode and time of the run-options controls.
  bool FillEnvironment(Variant& Env, int Count) override {
    if (!TfrmBaseGene::FillEnvironment(Env, Count)) return false;
    Env.SetElement(10, Variant(rdoExceptTime->Checked() ? 2 : 0));
    Env.SetElement(11, VarFromDateTime(Now()));
    Env.SetElement(12, Variant(""));
    if (!rdoExceptTime->Checked()) return true;
    TDateTime Date = 0;
    const std::string D = edDate->Text();
    if (D.size() != 10 ||
        !TryEncodeDate(StrToIntDef(D.substr(0, 4), 0), StrToIntDef(D.substr(5, 2), 0), StrToIntDef(D.substr(8, 2), 0),
                       Date)) {
      ShowMessageCodes("E;000005;");
      return false;
    }
    Date += (StrToIntDef(edHour->Text(), 0) * 3600.0 + StrToIntDef(edMin->Text(), 0) * 60.0 +
             StrToIntDef(edSec->Text(), 0)) /
            86400.0;
    Env.SetElement(11, VarFromDateTime(Date));
    return true;
  }

  // [control name, text]: an edit takes the text; the document is checked
  // as the job form checks it on leaving the field.
  bool ApplyHostValues(const Variant& Values) override {
    auto* Edit = dynamic_cast<TEdit*>(FindComponent(Values.GetElement(0).AsString()));
    if (Edit == nullptr) return false;
    Edit->SetText(Values.GetElement(1).AsString());
    if (Edit == me01) CheckDocument();
    return true;
  }

  bool ExecuteForHost(int Mode) override {
    if (Mode == 5) RunDirectly();
    Close();
    return true;
  }

  void btnSubmitClick(TObject* /*Sender*/) {
    if (!BuildJobParams()) return;
    const std::string JobNumber = Answer(VarCall(AppServer, "Request", {JobParams}));
    if (JobNumber.empty()) return;
    ShowMessageCodes((ShowInfoMessages ? "I;000004;" : "I;-000004;") + JobNumber);
    ResultCode = 1;
    ResultValue = Variant(JobNumber);
    Close();
  }

 private:
  void CheckDocument() {
    const std::string Text = me01->Text();
    if (Trim(Text).empty()) return;
    const Variant Keys = VarArrayOf({Variant(PadRightStr(GetSepField(Text, "-", 1), 4)),
                                     Variant(PadRightStr(GetSepField(Text, "-", 2), 11)), Variant("N"), Variant("N"),
                                     Variant("U")});
    Variant Value;
    if (!LookupValue(Variant("COPTI"), Variant("04"), "N", 0, Value, Keys)) ShowMessageCodes("E;100431");
  }

  // The job number, or "" after showing the server's reason.
  std::string Answer(const Variant& Result) {
    const std::string Text = Result.AsString();
    if (!SameText(Text, "ERROR")) return Text;
    ShowMessageCodes("E;000013;" + VarCall(AppServer, "ErrorDescript").AsString());
    return "";
  }

  void RunDirectly() {
    if (!BuildJobParams()) return;
    std::string JobNumber = Answer(VarCall(AppServer, "Request1", {JobParams, Variant(GetComputerName())}));
    if (JobNumber.empty()) return;
    ResultCode = 1;
    ResultValue = Variant(JobNumber);
    PendingErrorTexts.clear();
    RunServerModule(JobNumber, ProgramID, "", CompanyCode, UserCode, ServerClass, JobKind, DatabaseCode,
                    JobParams.GetElement(2), 1, JobNumber.substr(0, 8) + "0001");
    Variant Number(JobNumber);
    VarCall(AppServer, "UpdateStatus1", {VarRef(Number), Variant(PendingErrorTexts), VarFromDateTime(Now())});
    if (!PendingErrorTexts.empty()) MessageDlg("有问题! 原因: \r" + PendingErrorTexts, mtError, {mbOK});
  }
};

TANDREL_PUBLISH(TfrmQvxHost) {
  Info.Field("lbl01", &TfrmQvxHost::lbl01);
  Info.Field("me01", &TfrmQvxHost::me01);
  Info.Field("rdoQueue", &TfrmQvxHost::rdoQueue);
  Info.Field("rdoExceptTime", &TfrmQvxHost::rdoExceptTime);
  Info.Field("edDate", &TfrmQvxHost::edDate);
  Info.Field("edHour", &TfrmQvxHost::edHour);
  Info.Field("edMin", &TfrmQvxHost::edMin);
  Info.Field("edSec", &TfrmQvxHost::edSec);
  Info.Method<&TfrmQvxHost::btnSubmitClick>("btnSubmitClick");
}

namespace {

const bool FormClassRegistered = [] {
  frmBaseBatchClass = TfrmBaseGeneClass::Of<TfrmQvxHost>();
  return true;
}();

}  // namespace
