#pragma once

// A throw-away installation for the benchmarks that open a job module as a
// host does: the registry names the fixture application server object, the
// client configuration a local server.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/os/DynLib.h"
#include "platform/os/FileUtils.h"
#include "tests/platform/TestSupport.h"

namespace benchsupport {

inline std::string FixturesFolder() { return ExtractFilePath(ProgramFileName()) + "fixtures/"; }

// The module's library, or nullptr with the benchmark skipped for the reason.
inline HMODULE LoadModuleOrSkip(benchmark::State& State, const std::string& File) {
  std::string Error;
  HMODULE Module = LoadLibrary(File, &Error);
  if (Module == nullptr) State.SkipWithError(Error.c_str());
  return Module;
}

class TModuleInstallation {
 public:
  TModuleInstallation() {
    testsupport::WriteFile(
        Folder_ / "registry.reg",
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\ORV\\Tandrel]\r\n\"ClientPath\"=\"" +
            Folder_.Path() + "\"\r\n\"ServerPath\"=\"" + Folder_.Path() +
            "\"\r\n\r\n[HKEY_CLASSES_ROOT\\ZedediRezevizS.dmZedediRezeviz]\r\n\"Library\"=\"" + FixturesFolder() +
            "TandrelFixtureAutoObject.so\"\r\n");
    testsupport::WriteFile(Folder_ / "TandrelC.ini", "[Server Information]\r\nComputerName=127.0.0.1\r\n");
  }

 private:
  testsupport::TTempFolder Folder_;
  testsupport::TScopedEnv Registry_{"TANDREL_REGISTRY", Folder_ / "registry.reg"};
  testsupport::TScopedEnv CodePage_{"TANDREL_SYSTEM_CODEPAGE", "936"};
};

}  // namespace benchsupport
