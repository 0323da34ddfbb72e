#include "platform/rtti/Modules.h"

#include <dlfcn.h>

// The loader keeps the address ranges of the loaded modules sorted, so this
// is a binary search; dladdr would scan a module's symbol table for the
// nearest symbol, which nothing here needs.
const void* ModuleOf(const void* Address) {
  dl_find_object Found{};
  if (Address == nullptr || _dl_find_object(const_cast<void*>(Address), &Found) != 0) return nullptr;
  return Found.dlfo_map_start;
}
