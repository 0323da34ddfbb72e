#pragma once

#include <string>
#include <vector>

#include "platform/os/DynLib.h"

class TDLLBaseController;

// A job module loaded as a host loads one: by a plain name from the
// installation's work-library folders (QVXB27C → <folder>/QVXB27C.so), or
// by the path of its file. It stays loaded until this object goes, which
// must outlive every controller it handed out.
class TJobModule {
 public:
  // Raises EHostInput: no such module, a file that does not load, or a
  // library without the export GetController.
  TJobModule(const std::string& NameOrPath, const std::vector<std::string>& Folders);
  ~TJobModule();
  TJobModule(const TJobModule&) = delete;
  TJobModule& operator=(const TJobModule&) = delete;

  const std::string& FileName() const { return FileName_; }
  // A new controller; the caller owns it. Raises what the module raises.
  TDLLBaseController* NewController() const;

 private:
  std::string FileName_;
  HMODULE Handle_ = nullptr;
  TDLLBaseController* (*GetController_)() = nullptr;
};

// The file a module name or path stands for; empty when there is none.
std::string FindModuleFile(const std::string& NameOrPath, const std::vector<std::string>& Folders);
