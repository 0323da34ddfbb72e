#pragma once

#include <cstddef>
#include <string>

#include "platform/core/Exceptions.h"

// Text resources embedded into a program or library at build time (form
// resources, registered under the class name of the form they describe; see
// cmake/Resources.cmake).

TANDREL_EXCEPTION(EResNotFound, Exception);

// Names are compared without regard to case. Every module (the program or a
// shared library) registers its own embedded resources, so loaded modules
// that carry the same forms each register theirs under the same names and
// unloading one leaves the others'.

// A resource of the process's own, outside every module's: a later
// registration of a name replaces the earlier one.
void RegisterResource(const std::string& Name, std::string Text);
void UnregisterResource(const std::string& Name);
// Nil when there is no resource of that name; of several, the one
// registered first that is still registered.
const std::string* FindResource(const std::string& Name);
// The one that the module holding ModuleAddress (a class info of the
// module, say) registered; nil when that module registered none.
const std::string* FindModuleResource(const std::string& Name, const void* ModuleAddress);
// Raises EResNotFound "Resource TFoo not found".
const std::string& GetResource(const std::string& Name);

// Keeps an embedded resource registered for its module while it is loaded.
class TResourceRegistration {
 public:
  TResourceRegistration(const char* Name, const char* Text, size_t Size);
  ~TResourceRegistration();
  TResourceRegistration(const TResourceRegistration&) = delete;
  TResourceRegistration& operator=(const TResourceRegistration&) = delete;

 private:
  std::string Name_;
};
