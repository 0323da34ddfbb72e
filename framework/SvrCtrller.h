#pragma once

// The controller of a job's server library (<PROGRAMID>S.so). The library
// exports
//
//   extern "C" TSvrController* GetSvrController();
//
// which returns a new controller; the form that loads the library runs the
// job through it and destroys it with delete before unloading the library.
//
// Binary contract (the Itanium C++ ABI of the compiler that builds the
// module; a server library must be built with a compatible one):
// - Layout: the virtual-table pointer at offset 0; whatever follows is the
//   library's own.
// - Virtual table: the destructor (two entries: complete and deleting), then
//   GetErrorText (the third entry) and Execute (the fourth). A library's
//   class may add virtual operations after these, never before.
// - GetErrorText(std::string& Text): the error text of the last run, ""
//   when none. It must not raise.
// - Execute(const Variant& Params): runs the job; the variant travels by
//   address. Failures are raised as the platform's Exception (or a class
//   derived from it), which crosses the boundary intact because both sides
//   use the one platform library; the caller reports its message. Anything
//   else it raises is passed on to the caller's caller.
// - Texts are UTF-8. Params is a one-dimensional variant array, lower bound
//   0. A batch job ("B") gets [job number, company, user, condition values,
//   database, run number, product code]; any other kind [job number,
//   reserved text, company, user, database, condition values, flag, kind in
//   upper case, run number, product code, captions filled (1/0), UI code
//   page].

#include <string>

class Variant;

class TSvrController {
 public:
  virtual ~TSvrController() = default;
  virtual void GetErrorText(std::string& Text) = 0;
  virtual void Execute(const Variant& Params) = 0;
};

// The export's type.
using TGetSvrController = TSvrController* (*)();

// The export's name.
inline constexpr const char* GetSvrControllerName = "GetSvrController";
