#include "plugin/DLLBTCtrller.h"

#include "framework/BaseBatchCF.h"
#include "platform/rtti/Publish.h"
#include "plugin/DLLFunc.h"

TANDREL_PUBLISH(TDLLBTCtrller) {}

namespace {

// The unit's initialization: the first controller unit to load wins.
const bool ControllerClassRegistered = [] {
  if (!DLLControllerClass.Assigned()) DLLControllerClass = TDLLBaseControllerClass::Of<TDLLBTCtrller>();
  return true;
}();

// What the host reads is an OLE variant: a text is a wide string.
Variant ToOleVariant(const Variant& V) { return VarIsStr(V) ? VarOleStr(V.AsString()) : V; }

}  // namespace

TDLLBTCtrller::~TDLLBTCtrller() {
  if (Form != nullptr) CloseJob();
  *Alive_ = false;
}

std::string TDLLBTCtrller::GetVersionText() { return Form != nullptr ? Form->VersionText : std::string(); }

int16_t TDLLBTCtrller::GetFormVisible() { return Form != nullptr && Form->Visible() ? -1 : 0; }

void TDLLBTCtrller::SetFormVisible(int16_t Value) {
  if (Form == nullptr) return;
  if (Value == 0) {
    Form->Hide();
    return;
  }
  if (Form->WindowState() == wsMinimized) Form->SetWindowState(wsNormal);
  Form->Show();
  // The show handlers may have closed and freed the form.
  if (Form != nullptr) Form->BringToFront();
}

HWND TDLLBTCtrller::GetFormHandle() { return Form != nullptr ? Form->Handle() : 0; }

int32_t TDLLBTCtrller::OpenJob(Variant Params) {
  if (Form == nullptr) {
    if (!frmBaseBatchClass.Assigned()) throw Exception(NoFormClassMessage);
    Form = frmBaseBatchClass.Create(nullptr);
    // The whole path: a fixed buffer would cut long installation paths.
    Form->ModuleFileName = ThisModuleFileName();
    Form->Manager = Manager;
    NotifyCreated(this);
    if (Form == nullptr) return -1;  // the host closed it on 256
  }
  InstallHooks();
  return Form->Initialize(Params) ? 0 : -1;
}

// A second OpenJob on a live form must not save the controller's own
// handlers as the form's, or every show would reach the host twice.
void TDLLBTCtrller::InstallHooks() {
  const auto Show = TNotifyEvent::Of<&TDLLBaseController::DoFormShow>(this);
  const auto Hide = TNotifyEvent::Of<&TDLLBaseController::DoFormHide>(this);
  const auto Destroy = TNotifyEvent::Of<&TDLLBaseController::DoFormDestroy>(this);
  if (Form->OnShow != Show) {
    SavedOnShow = Form->OnShow;
    Form->OnShow = Show;
  }
  if (Form->OnHide != Hide) {
    SavedOnHide = Form->OnHide;
    Form->OnHide = Hide;
  }
  if (Form->OnDestroy != Destroy) {
    SavedOnDestroy = Form->OnDestroy;
    Form->OnDestroy = Destroy;
  }
}

int32_t TDLLBTCtrller::ExecuteCommand(Variant Command) {
  if (Form == nullptr || !VarIsArray(Command)) return -1;
  try {
    Form->ExecuteHostCommand(Command);
    return 0;
  } catch (...) {
    return -1;
  }
}

int32_t TDLLBTCtrller::ExecuteEvent(int32_t Code, int32_t /*Reserved*/, Variant Value) {
  if (Code != DLLEventHostValues || Form == nullptr) return -1;
  try {
    Form->ExecuteHostCommand(VarArrayOf({false, Value}));
    return 0;
  } catch (...) {
    return -1;
  }
}

Variant TDLLBTCtrller::ShowModalJob() {
  if (Form == nullptr) return Variant(static_cast<int>(mrCancel));
  return Variant(static_cast<int>(Form->ShowModal()));
}

void TDLLBTCtrller::CloseJob() {
  if (Form == nullptr || FormDestroying_ || Form->ComponentState().Contains(csDestroying)) return;
  TfrmBaseGene* Closing = Form;
  const auto Alive = Alive_;
  Closing->Free();
  // Also when someone replaced the destroy hook.
  if (*Alive) Form = nullptr;
}

int32_t TDLLBTCtrller::GetJobInfo(Variant& Info) {
  if (Form == nullptr) return -1;
  Info = VarArrayOf({VarOleStr(Form->UserCode), VarOleStr(Form->CompanyCode), VarOleStr(Form->ProgramID),
                     VarOleStr(Form->ProgramName)});
  return 0;
}

bool TDLLBTCtrller::IsClosed() { return Form == nullptr; }

void TDLLBTCtrller::DoFormShow(TObject* Sender) {
  SavedOnShow(Sender);
  TDLLBaseController::DoFormShow(Sender);
}

void TDLLBTCtrller::DoFormHide(TObject* Sender) {
  SavedOnHide(Sender);
  TDLLBaseController::DoFormHide(Sender);
}

void TDLLBTCtrller::DoFormDestroy(TObject* Sender) {
  if (Form != nullptr) {
    FormDestroying_ = true;
    const auto Alive = Alive_;
    try {
      ResultCode = Form->ResultCode;
      ResultValue = ToOleVariant(Form->ResultValue);
      SavedOnDestroy(Sender);
      TDLLBaseController::DoFormDestroy(Sender);
    } catch (...) {
      if (*Alive) {
        FormDestroying_ = false;
        Form = nullptr;
      }
      throw;
    }
    if (!*Alive) return;
    FormDestroying_ = false;
  }
  Form = nullptr;
}
