#include "plugin/DLLBaseCtrller.h"

#include <cstddef>

#include "platform/rtti/Publish.h"

// The host reads these fields at fixed places; a change of layout breaks
// every host built before it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(TDLLBaseController, Manager) == 8);
static_assert(offsetof(TDLLBaseController, ResultCode) == 24);
static_assert(offsetof(TDLLBaseController, ResultValue) == 32);
static_assert(offsetof(TDLLBaseController, OnNotify) == 48);
static_assert(sizeof(TDLLNotifyEvent) == 2 * sizeof(void*));
static_assert(sizeof(TDLLBaseController) == 64);
#pragma GCC diagnostic pop

TANDREL_PUBLISH(TDLLBaseController) {}

void TDLLBaseController::NotifyCreated(TObject* /*Sender*/) { Notify(DLLNotifyCreated); }

void TDLLBaseController::DoFormShow(TObject* /*Sender*/) { Notify(DLLNotifyShow); }

void TDLLBaseController::DoFormHide(TObject* /*Sender*/) { Notify(DLLNotifyHide); }

void TDLLBaseController::DoFormDestroy(TObject* /*Sender*/) { Notify(DLLNotifyDestroy); }

void TDLLBaseController::NotifyExtra(TObject* /*Sender*/) { Notify(DLLNotifyExtra); }

void TDLLBaseController::Notify(int32_t Code) {
  if (OnNotify.Assigned()) OnNotify(Code, this);
}

void TDLLBaseController::Reserved() {}
