#pragma once

#include <string>

class TWidgetSet;

// Loads a widgetset library (by path or bare name, as LoadLibrary finds it),
// creates its widgetset through the export TandrelCreateWidgetSet and
// installs it. Raises an exception with the reason when the library is
// missing or its widgetset cannot start (no display, say); the headless
// widgetset then stays.
TWidgetSet& LoadWidgetSetLibrary(const std::string& FileName);
