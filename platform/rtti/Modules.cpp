#include "platform/rtti/Modules.h"

#include <dlfcn.h>

const void* ModuleOf(const void* Address) {
  Dl_info Info{};
  if (Address == nullptr || dladdr(Address, &Info) == 0) return nullptr;
  return Info.dli_fbase;
}
