#include "suite/host/LibraryPath.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Set in the started copy, so it never starts another.
const char* const MarkVariable = "TANDREL_HOST_LIBRARIES";

}  // namespace

void StartWithInstallationLibraries(const std::string& LibraryFolder, char** Argv) {
  std::error_code Ec;
  if (LibraryFolder.empty() || !std::filesystem::is_directory(LibraryFolder, Ec)) return;
  const char* Mark = std::getenv(MarkVariable);
  if (Mark != nullptr && LibraryFolder == Mark) return;
  const char* Old = std::getenv("LD_LIBRARY_PATH");
  const std::string Path = LibraryFolder + (Old != nullptr && *Old != '\0' ? ":" + std::string(Old) : "");
  setenv("LD_LIBRARY_PATH", Path.c_str(), 1);
  setenv(MarkVariable, LibraryFolder.c_str(), 1);
  execv("/proc/self/exe", Argv);
  // Not started again: go on; modules that need the folder say so when they load.
}
