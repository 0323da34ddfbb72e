// The host tests' job module HSTT01C: a small job of the program QVXB27 on
// the batch form, so its queued, timed and direct runs are the framework's
// own. It takes the sales-return document as the job form does ([control
// name, text]: the masked document field takes the text without its "-" or
// refuses it; then the document is checked against the suite), so a host can
// be tried end to end without the job module itself.

#include "env/LibStrs.h"
#include "framework/BaseBatchCF.h"
#include "platform/core/SysUtils.h"
#include "platform/rtti/Publish.h"
#include "platform/ui/Label.h"
#include "platform/ui/MaskEdit.h"
#include "plugin/DLLBTCtrller.h"
#include "plugin/DLLFunc.h"

class TfrmQvxHost : public TfrmBaseBatch {
  TANDREL_CLASS(TfrmQvxHost, TfrmBaseBatch)

  using TfrmBaseBatch::TfrmBaseBatch;

  TLabel* lbl01 = nullptr;
  TMaskEdit* me01 = nullptr;

  void DefineJob() override {
    TfrmBaseBatch::DefineJob();
    SetProgramID("QVXB27");
    SetConditionCount(1);
  }

  bool FillConditionCaptions(Variant& Captions, int Offset) override {
    if (!TfrmBaseBatch::FillConditionCaptions(Captions, Offset)) return false;
    Captions.SetElement(1, VarArrayOf({Variant(lbl01->Caption()), Variant("me01")}));
    return true;
  }

  bool FillConditionValues(Variant& Values, int Offset) override {
    if (!TfrmBaseBatch::FillConditionValues(Values, Offset)) return false;
    Values.SetElement(1, Variant(Trim(me01->Text())));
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
};

TANDREL_PUBLISH(TfrmQvxHost) {
  Info.Field("lbl01", &TfrmQvxHost::lbl01);
  Info.Field("me01", &TfrmQvxHost::me01);
}

namespace {

const bool FormClassRegistered = [] {
  frmBaseBatchClass = TfrmBaseBatchClass::Of<TfrmQvxHost>();
  return true;
}();

}  // namespace
