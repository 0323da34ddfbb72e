/*
 * Loads a widgetset from a shared library: it opens the library, looks up its create function
 * (freeing the library again when that is absent) and installs the widgetset the function returns.
 */
#include "platform/ui/WidgetSetLibrary.h"

#include "platform/core/Exceptions.h"
#include "platform/os/DynLib.h"
#include "platform/ui/WidgetSet.h"

TWidgetSet& LoadWidgetSetLibrary(const std::string& FileName) {
  std::string Error;
  HMODULE Library = LoadLibrary(FileName, &Error);
  if (Library == nullptr) throw Exception("Cannot load the widgetset " + FileName + ": " + Error);
  using TCreate = TWidgetSet* (*)();
  auto Create = GetProc<TCreate>(Library, "TandrelCreateWidgetSet", &Error);
  if (Create == nullptr) {
    FreeLibrary(Library);
    throw Exception("The library " + FileName + " is no widgetset: " + Error);
  }
  // The library stays loaded: its widgetset lives as long as the process.
  TWidgetSet* Created = Create();
  // If Create throws, control never gets here, so the widgetset installed before stays in place.
  SetWidgetSet(Created);
  return *Created;
}
