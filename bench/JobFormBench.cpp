// The open-close cycle of the real job form as a host runs it, headless:
// GetController, OpenJob (the form is created, reads the client
// configuration and creates its application server as a local object),
// showing it, closing it, destroying the controller. Beside it the same
// cycle on the test module PLGT01C, whose form is the bare batch form with
// one edit: the difference is what the job form itself costs.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/ModuleInstallation.h"
#include "platform/os/DynLib.h"
#include "platform/os/FileUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/HeadlessWidgetSet.h"
#include "plugin/DLLBaseCtrller.h"
#include "tests/framework/ManagerDoubles.h"

namespace {

using TGetController = TDLLBaseController* (*)();

void OpenShowCloseCycle(benchmark::State& State, const std::string& Module) {
  const std::string Bin = ExtractFilePath(ProgramFileName());
  const std::string Fixtures = benchsupport::FixturesFolder();
  const benchsupport::TModuleInstallation Install;
  THeadlessDriver::Reset();
  HMODULE Library =
      benchsupport::LoadModuleOrSkip(State, Module == "PLGT01C" ? Fixtures + "PLGT01C.so" : Bin + Module + ".so");
  if (Library == nullptr) return;
  const auto GetController = GetProc<TGetController>(Library, "GetController");
  auto ManagerState = std::make_shared<frameworktest::TDoubleState>();
  const Variant Manager = CreateAutoObject<frameworktest::TFakeManager>(ManagerState);
  const Variant Params =
      VarArrayOf({Variant("U01"), Variant("C01"), Variant("DB01"), Variant(0), Unassigned()});

  for (auto _ : State) {
    std::unique_ptr<TDLLBaseController> Controller(GetController());
    Controller->Manager = Manager;
    if (Controller->OpenJob(Params) != 0) {
      State.SkipWithError("the module refused the job");
      return;
    }
    Controller->SetFormVisible(1);
    Controller->CloseJob();
    Controller.reset();
    Application().ProcessMessages();
    // The doubles keep every call and dialog; a long run must not measure their growth.
    ManagerState->Calls.clear();
    ManagerState->ValidatorCalls.clear();
    THeadlessDriver::Reset();
  }
}

void JobForm(benchmark::State& State) { OpenShowCloseCycle(State, "QVXB27C"); }
void TestModuleForm(benchmark::State& State) { OpenShowCloseCycle(State, "PLGT01C"); }
BENCHMARK(JobForm)->Unit(benchmark::kMicrosecond);
BENCHMARK(TestModuleForm)->Unit(benchmark::kMicrosecond);

}  // namespace
