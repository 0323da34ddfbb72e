/*
 * Hands a shell request to the active widgetset and returns its answer.
 */
#include "platform/ui/Shell.h"

#include "platform/ui/WidgetSet.h"

bool ShellExecute(const std::string& Verb, const std::string& FileName) {
  return WidgetSet().ShellExecute({Verb, FileName});
}
