#pragma once

#include <string>

// Why no window can be shown, "" when the display answers. Qt itself ends
// the process when it cannot reach the X display, so it is asked first.
std::string DisplayProblem();

// True once the connection to the display broke (the X server went away).
bool DisplayLost();
