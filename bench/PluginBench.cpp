// The plug-in's open-close cycle as a host runs it against the test module
// PLGT01C: GetController, OpenJob (the form is created, reads the client
// configuration and creates its application server as a local object),
// CloseJob, destroying the controller. Beside it the form alone, made and
// freed through its class.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/ModuleInstallation.h"
#include "platform/os/DynLib.h"
#include "platform/os/FileUtils.h"
#include "platform/rtti/TypInfo.h"
#include "plugin/DLLBaseCtrller.h"
#include "tests/framework/ManagerDoubles.h"

namespace {

using TGetController = TDLLBaseController* (*)();

void OpenCloseCycle(benchmark::State& State) {
  const std::string Fixtures = benchsupport::FixturesFolder();
  const benchsupport::TModuleInstallation Install;
  HMODULE Module = benchsupport::LoadModuleOrSkip(State, Fixtures + "PLGT01C.so");
  if (Module == nullptr) return;
  const auto GetController = GetProc<TGetController>(Module, "GetController");
  auto ManagerState = std::make_shared<frameworktest::TDoubleState>();
  const Variant Manager = CreateAutoObject<frameworktest::TFakeManager>(ManagerState);
  const Variant Params =
      VarArrayOf({Variant("U01"), Variant("C01"), Variant("DB01"), Variant(0), Unassigned()});

  for (auto _ : State) {
    std::unique_ptr<TDLLBaseController> Controller(GetController());
    Controller->Manager = Manager;
    if (Controller->OpenJob(Params) != 0) {
      State.SkipWithError("the test module refused the job");
      return;
    }
    Controller->CloseJob();
    Controller.reset();
    // The double keeps every call; a long run must not measure its growth.
    ManagerState->Calls.clear();
  }
}
BENCHMARK(OpenCloseCycle)->Unit(benchmark::kMicrosecond);

// The floor under the cycle: the same form made through its class (its
// resources read, its OnCreate run) and freed, with no controller, no
// configuration and no application server.
void FormCreateFree(benchmark::State& State) {
  const std::string Fixtures = benchsupport::FixturesFolder();
  const benchsupport::TModuleInstallation Install;
  HMODULE Module = benchsupport::LoadModuleOrSkip(State, Fixtures + "PLGT01C.so");
  if (Module == nullptr) return;
  const TClassInfo* Form = GetModuleClass("TfrmPlgt01", GetProcAddress(Module, "GetController"));
  if (Form == nullptr) {
    State.SkipWithError("the test module has no form class TfrmPlgt01");
    return;
  }
  for (auto _ : State) delete Form->Create(nullptr);
}
BENCHMARK(FormCreateFree)->Unit(benchmark::kMicrosecond);

}  // namespace
