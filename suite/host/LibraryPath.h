#pragma once

#include <string>

// Job modules link the suite's libraries by name (the bitmap library, the
// platform library); the installation keeps them in its lib/ folder. The
// dynamic loader reads its search path only when a program starts, so the
// host starts itself again with that folder in front of LD_LIBRARY_PATH.
// Returns only when the folder is already there (or there is none).
void StartWithInstallationLibraries(const std::string& LibraryFolder, char** Argv);
