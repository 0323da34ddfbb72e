/*
 * Holds the two class registrations, the form factory built on them, and the exported
 * GetController, which builds a new controller from DLLControllerClass and hands ownership to the
 * host.
 */
#include "plugin/DLLFunc.h"

#include "framework/BaseBatchCF.h"
#include "platform/core/Exceptions.h"
#include "platform/os/DynLib.h"
#include "platform/rtti/TypInfo.h"
#include "plugin/DLLBaseCtrller.h"

// constinit makes both references zeroed before any unit's load-time initializer runs, so
// registration code always sees them unassigned first.
constinit TDLLBaseControllerClass DLLControllerClass;
constinit TfrmBaseBatchClass frmBaseBatchClass;

const char* const NoControllerClassMessage =
    "ORV DLL Internal Error :\rNot Assign \"DLLControllerClass\" varible";
const char* const NoFormClassMessage = "ORV DLL Internal Error :\rNot Assign \"frmBaseBatchClass\" varible";

TfrmBaseBatch* TfrmBaseBatchClass::Create(TComponent* Owner) const {
  if (Info == nullptr) throw Exception(NoFormClassMessage);
  TComponent* Instance = Info().Create(Owner);
  auto* Form = dynamic_cast<TfrmBaseBatch*>(Instance);
  if (Form == nullptr) {
    // Of() rules this out; a hand-filled reference of another class lands here.
    Instance->Free();
    throw EInvalidOperation("Class " + Info().ClassName() + " is no batch job form class");
  }
  return Form;
}

extern "C" TDLLBaseController* GetController() {
  if (!DLLControllerClass.Assigned()) throw Exception(NoControllerClassMessage);
  return DLLControllerClass.Construct();
}

// The address of the exported function lies inside this library, so the path is the library's, not
// the host program's.
std::string ThisModuleFileName() { return ModuleFileName(reinterpret_cast<const void*>(&GetController)); }
