#pragma once

#include <string>

#include "platform/core/Variant.h"

// The controller a job server library (ProgramID + "S.so") hands out through
// its export "GetSvrController", a function without arguments returning a
// new object that the caller frees. Callers use the third and fourth virtual
// operations and the destructor; the layout of the first two slots is part
// of the contract, so they stay even though no caller uses them.
class TSvrCtrller {
 public:
  virtual void Reserved1() {}
  virtual void Reserved2() {}
  // The error text of the last run; empty when none.
  virtual void GetErrorText(std::string& Text) = 0;
  // Runs the job with the parameter array of SvrCtrllerParams; failures are
  // raised as exceptions.
  virtual void Execute(const Variant& Params) = 0;
  virtual ~TSvrCtrller() = default;
};

extern "C" {
using TGetSvrController = TSvrCtrller* (*)();
}

constexpr const char* GetSvrControllerExport = "GetSvrController";
