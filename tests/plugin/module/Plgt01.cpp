// The test module: a small job form of the batch form family and the
// library start-up that registers it, built as the plug-in PLGT01C.

#include "framework/BaseBatchCF.h"
#include "platform/core/Automation.h"
#include "platform/net/SocketConnection.h"
#include "platform/rtti/Publish.h"
#include "platform/ui/Edit.h"
#include "plugin/DLLBTCtrller.h"
#include "plugin/DLLFunc.h"
#include "tests/plugin/TestModuleProbe.h"

namespace {

TTestModuleProbe Probe;

}  // namespace

// Takes [control name, text] from the host; runs by closing with the
// document's text as its job number.
class TfrmPlgt01 : public TfrmBaseBatch {
  TANDREL_CLASS(TfrmPlgt01, TfrmBaseBatch)

  using TfrmBaseBatch::TfrmBaseBatch;

  TEdit* edDocument = nullptr;

  void ConfigureConnection(TSocketConnection* Connection) override {
    TfrmBaseBatch::ConfigureConnection(Connection);
    Connection->SetServerName("ZedediRezevizS.dmZedediRezeviz");
  }

  bool ApplyHostValues(const Variant& Values) override {
    const std::string Name = Values.GetElement(0).AsString();
    if (Name == "raise") throw Exception("refused by the job form");
    auto* Edit = dynamic_cast<TEdit*>(FindComponent(Name));
    if (Edit == nullptr) return false;
    Edit->SetText(Values.GetElement(1).AsString());
    return true;
  }

  bool ExecuteForHost(int Mode) override {
    Probe.HostModes.push_back(Mode);
    Finish("JOB-" + edDocument->Text());
    return true;
  }

  void btnRunClick(TObject* /*Sender*/) {
    ++Probe.OkClicks;
    Finish(edDocument->Text());
  }
  void FormShowCounted(TObject* Sender) {
    TfrmBaseBatch::FormShow(Sender);
    ++Probe.OwnShows;
  }
  void FormHideCounted(TObject* /*Sender*/) { ++Probe.OwnHides; }
  void FormDestroyCounted(TObject* Sender) {
    ++Probe.OwnDestroys;
    Probe.ManagerAtDestroy = VarIsDispatch(Manager);
    Probe.DocumentText = edDocument != nullptr ? edDocument->Text() : std::string();
    TfrmBaseBatch::FormDestroy(Sender);
  }

 private:
  void Finish(const std::string& JobNumber) {
    ResultCode = 1;
    ResultValue = Variant(JobNumber);
    Close();
  }
};

TANDREL_PUBLISH(TfrmPlgt01) {
  Info.Field("edDocument", &TfrmPlgt01::edDocument);
  Info.Method<&TfrmPlgt01::btnRunClick>("btnRunClick");
  Info.Method<&TfrmPlgt01::FormShowCounted>("FormShowCounted");
  Info.Method<&TfrmPlgt01::FormHideCounted>("FormHideCounted");
  Info.Method<&TfrmPlgt01::FormDestroyCounted>("FormDestroyCounted");
}

namespace {

// The library's start-up, after its units registered themselves.
const bool FormClassRegistered = [] {
  frmBaseBatchClass = TfrmBaseBatchClass::Of<TfrmPlgt01>();
  return true;
}();

}  // namespace

extern "C" TTestModuleProbe* TestModuleProbe() { return &Probe; }

extern "C" void TestModuleRegister(bool ControllerClass, bool FormClass) {
  DLLControllerClass =
      ControllerClass ? TDLLBaseControllerClass::Of<TDLLBTCtrller>() : TDLLBaseControllerClass{};
  frmBaseBatchClass = FormClass ? TfrmBaseBatchClass::Of<TfrmPlgt01>() : TfrmBaseBatchClass{};
}
