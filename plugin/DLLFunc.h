#pragma once

// The module's export and the two registration variables behind it: the
// controller class the export hands out and the job form class the
// controller creates. Both are set once while the module loads.

#include <string>
#include <type_traits>

#include "platform/core/Object.h"

class TComponent;
class TDLLBaseController;
class TfrmBaseBatch;

// A class reference of the controller family: the class and its plain
// constructor (every field starts zeroed, empty or unassigned).
struct TDLLBaseControllerClass {
  const TClassInfo& (*Info)() = nullptr;
  TDLLBaseController* (*Construct)() = nullptr;

  template <class T>
  static constexpr TDLLBaseControllerClass Of() {
    static_assert(std::is_base_of_v<TDLLBaseController, T>, "not a controller class");
    return {&T::StaticClassInfo, []() -> TDLLBaseController* { return new T(); }};
  }
  bool Assigned() const { return Construct != nullptr; }
};

// A class reference of the batch form family (the batch form and the job
// forms derived from it), created through the class's virtual constructor.
struct TfrmBaseBatchClass {
  const TClassInfo& (*Info)() = nullptr;

  template <class T>
  static constexpr TfrmBaseBatchClass Of() {
    static_assert(std::is_base_of_v<TfrmBaseBatch, T>, "not a batch job form class");
    return {&T::StaticClassInfo};
  }
  bool Assigned() const { return Info != nullptr; }
  // A new form of the class with its resources read; raises
  // EInvalidOperation when the class cannot be created.
  TfrmBaseBatch* Create(TComponent* Owner) const;
};

// Set by the initialization of unit DLLBTCtrller, unless already set.
extern constinit TDLLBaseControllerClass DLLControllerClass;
// Set by the module's own start-up.
extern constinit TfrmBaseBatchClass frmBaseBatchClass;

// The texts of the exceptions raised when a registration is missing.
extern const char* const NoControllerClassMessage;
extern const char* const NoFormClassMessage;

// A new controller of DLLControllerClass; raises when none is registered.
// The host owns it and destroys it with delete.
extern "C" TDLLBaseController* GetController();

// The full path of this module's own file (the library, not the host program).
std::string ThisModuleFileName();
