#pragma once

#include <memory>

#include "platform/rtti/Events.h"
#include "plugin/DLLBaseCtrller.h"

class TfrmBaseGene;

// The controller the module hands out: it owns one job form at a time,
// forwards the form's show, hide and destroy events to the host and copies
// the form's results when the form goes.
class TDLLBTCtrller : public TDLLBaseController {
  TANDREL_CLASS(TDLLBTCtrller, TDLLBaseController)

  TDLLBTCtrller() = default;
  // Frees an open form first, so the host still receives 304.
  ~TDLLBTCtrller() override;

  // The job form; none before the first open and after it was destroyed.
  TfrmBaseGene* Form = nullptr;
  // The form's own handlers, called before the host is told.
  TNotifyEvent SavedOnShow;
  TNotifyEvent SavedOnHide;
  TNotifyEvent SavedOnDestroy;

  std::string GetVersionText() override;
  int16_t GetFormVisible() override;
  void SetFormVisible(int16_t Value) override;
  HWND GetFormHandle() override;
  int32_t OpenJob(Variant Params) override;
  int32_t ExecuteCommand(Variant Command) override;
  int32_t ExecuteEvent(int32_t Code, int32_t Reserved, Variant Value) override;
  Variant ShowModalJob() override;
  void CloseJob() override;
  int32_t GetJobInfo(Variant& Info) override;
  bool IsClosed() override;
  void DoFormShow(TObject* Sender) override;
  void DoFormHide(TObject* Sender) override;
  void DoFormDestroy(TObject* Sender) override;

 private:
  void InstallHooks();

  // The destroy hook is running: the form must not be freed again.
  bool FormDestroying_ = false;
  // False once the destructor ran: a host may destroy the controller from
  // its 304 handler, and the code that raised 304 must not touch it then.
  std::shared_ptr<bool> Alive_ = std::make_shared<bool>(true);
};
