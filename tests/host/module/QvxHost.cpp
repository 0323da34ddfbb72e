// The host tests' job module HSTT01C: a small job of the program QVXB27 on
// the run-options form, so its queued and timed runs are the framework's
// own. It takes the sales-return document as the job form does ([control
// name, text]: the masked document field takes the text without its "-" or
// refuses it; then the document is checked against the suite), and for host
// mode 5 it runs directly through the job's server library, so a host can
// be tried end to end before the real job form exists.

#include "env/LibStrs.h"
#include "framework/BaseOpt.h"
#include "platform/core/Automation.h"
#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"
#include "platform/os/SystemInfo.h"
#include "platform/rtti/Publish.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Label.h"
#include "platform/ui/MaskEdit.h"
#include "plugin/DLLBTCtrller.h"
#include "plugin/DLLFunc.h"

class TfrmQvxHost : public TfrmBaseOpt {
  TANDREL_CLASS(TfrmQvxHost, TfrmBaseOpt)

  using TfrmBaseOpt::TfrmBaseOpt;

  TLabel* lbl01 = nullptr;
  TMaskEdit* me01 = nullptr;

  void DefineJob() override {
    TfrmBaseOpt::DefineJob();
    SetProgramID("QVXB27");
    JobKind = "B";
    SetConditionCount(2);
  }

  bool FillConditionCaptions(Variant& Captions, int Offset) override {
    if (!TfrmBaseOpt::FillConditionCaptions(Captions, Offset)) return false;
    Captions.SetElement(1, VarArrayOf({Variant(lbl01->Caption()), Variant("me01")}));
    Captions.SetElement(2, VarArrayOf({Variant("生成Log文档"), Variant("chkLog")}));
    return true;
  }

  bool FillConditionValues(Variant& Values, int Offset) override {
    if (!TfrmBaseOpt::FillConditionValues(Values, Offset)) return false;
    Values.SetElement(1, Variant(Trim(me01->Text())));
    Values.SetElement(2, Variant("Y"));
    return true;
  }

  // [control name, text]: the masked document field takes only a text its
  // mask keeps as it is, and the document is checked as the job form checks
  // it on leaving the field; another control of that name takes nothing.
  bool ApplyHostValues(const Variant& Values) override {
    TComponent* Control = FindComponent(Values.GetElement(0).AsString());
    if (Control == nullptr) return false;
    if (Control != me01) return true;
    const std::string Text = Values.GetElement(1).AsString();
    const std::string Before = me01->EditText();
    me01->SetText(Text);
    if (Trim(me01->Text()) != Trim(Text)) {
      me01->SetEditText(Before);
      return false;
    }
    CheckDocument();
    return true;
  }

  bool ExecuteForHost(int Mode) override {
    if (Mode == 5) RunDirectly();
    Close();
    return true;
  }

 private:
  void CheckDocument() {
    if (Trim(me01->Text()).empty()) return;
    const std::string Shown = me01->EditText();
    const Variant Keys = VarArrayOf({Variant(PadRightStr(Trim(Shown.substr(0, 4)), 4)),
                                     Variant(PadRightStr(Trim(Shown.size() > 5 ? Shown.substr(5) : ""), 11)),
                                     Variant("N"), Variant("N"), Variant("U")});
    Variant Value;
    if (!LookupValue(Variant("COPTI"), Variant("04"), "N", 0, Value, Keys)) ShowMessageCodes("E;100431");
  }

  // Registers the direct job, runs the server library in this process and
  // reports the outcome, as direct processing does.
  void RunDirectly() {
    if (!BuildJobParams()) return;
    const std::string JobNumber = VarCall(AppServer, "Request1", {JobParams, Variant(GetComputerName())}).AsString();
    if (SameText(JobNumber, "ERROR")) {
      ShowMessageCodes("E;000013;" + VarCall(AppServer, "ErrorDescript").AsString());
      return;
    }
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
}

namespace {

const bool FormClassRegistered = [] {
  frmBaseBatchClass = TfrmBaseGeneClass::Of<TfrmQvxHost>();
  return true;
}();

}  // namespace
