#pragma once

#include <string>

#include "platform/core/Variant.h"

// The controller a job server library (ProgramID + "S.so") hands out through
// its export "GetSvrController", a function without arguments returning a
// new object that the caller frees. Callers use the third and fourth virtual
// operations and the destructor; the layout of the first two slots is part
// of the contract, so they stay even though no caller uses them.
//
// Binary contract (the Itanium C++ ABI of the compiler that builds the
// module; a server library must be built with a compatible one):
// - Layout: the virtual-table pointer at offset 0; the rest is the library's.
// - Virtual table: Reserved1, Reserved2, GetErrorText, Execute, then the
//   destructor (two entries: complete and deleting). A library's class may
//   add virtual operations after these, never before. The caller destroys
//   the controller with delete (the deleting destructor) before it unloads
//   the library.
// - GetErrorText must not raise. Execute takes the variant by address and
//   raises the platform's Exception (or a class derived from it) on failure;
//   it crosses the boundary intact because both sides use the one platform
//   library. Texts are UTF-8.
// - The export is extern "C" and takes no arguments.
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
