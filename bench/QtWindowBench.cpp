// Real windows under a private Xvfb: from OpenJob to the first frame the job
// form paints, and the cost of one full repaint of that form's window, next
// to the model's own share of it (the same repaint on the headless widgetset,
// which draws no pixels of text). The real job form of QVXB27C runs beside
// the test module PLGT01C, whose form is the bare batch form with one edit.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/os/DynLib.h"
#include "platform/os/FileUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WidgetSetLibrary.h"
#include "platform/widgetsets/qt/QtWidgetSet.h"
#include "plugin/DLLBaseCtrller.h"
#include "tests/framework/ManagerDoubles.h"
#include "tests/platform/TestSupport.h"
#include "tests/qt/XvfbServer.h"

namespace {

using TGetController = TDLLBaseController* (*)();

// The installation, the module, the display and the widgetset, made once.
struct TSetting {
  TSetting() {
    Fixtures = ExtractFilePath(ProgramFileName()) + "fixtures/";
    testsupport::WriteFile(
        Install / "registry.reg",
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\ORV\\Tandrel]\r\n\"ClientPath\"=\"" +
            Install.Path() + "\"\r\n\"ServerPath\"=\"" + Install.Path() +
            "\"\r\n\r\n[HKEY_CLASSES_ROOT\\ZedediRezevizS.dmZedediRezeviz]\r\n\"Library\"=\"" + Fixtures +
            "TandrelFixtureAutoObject.so\"\r\n");
    testsupport::WriteFile(Install / "TandrelC.ini", "[Server Information]\r\nComputerName=127.0.0.1\r\n");
    setenv("TANDREL_REGISTRY", (Install / "registry.reg").c_str(), 1);
    setenv("TANDREL_SYSTEM_CODEPAGE", "936", 1);
    if (!Server.Running()) {
      Error = Server.Error();
      return;
    }
    setenv("DISPLAY", Server.Display().c_str(), 1);
    try {
      Widgets = dynamic_cast<TQtWidgetSet*>(&LoadWidgetSetLibrary("TandrelQt"));
    } catch (const std::exception& E) {
      Error = E.what();
      return;
    }
    for (const auto& [Name, File] : {std::pair{"PLGT01C", Fixtures + "PLGT01C.so"},
                                     std::pair{"QVXB27C", ExtractFilePath(ProgramFileName()) + "QVXB27C.so"}}) {
      HMODULE Module = LoadLibrary(File, &Error);
      if (Module == nullptr) return;
      Controllers[Name] = GetProc<TGetController>(Module, "GetController");
    }
  }

  std::unique_ptr<TDLLBaseController> Open(const std::string& Module) {
    std::unique_ptr<TDLLBaseController> Controller(Controllers.at(Module)());
    Controller->Manager = Manager;
    if (Controller->OpenJob(Params) != 0) return nullptr;
    return Controller;
  }

  static TCustomForm* FormOf(TDLLBaseController& Controller) {
    return dynamic_cast<TCustomForm*>(FindControl(Controller.GetFormHandle()));
  }

  std::string Fixtures;
  testsupport::TTempFolder Install;
  TXvfbServer Server;
  std::string Error;
  TQtWidgetSet* Widgets = nullptr;
  std::map<std::string, TGetController> Controllers;
  std::shared_ptr<frameworktest::TDoubleState> ManagerState = std::make_shared<frameworktest::TDoubleState>();
  Variant Manager = CreateAutoObject<frameworktest::TFakeManager>(ManagerState);
  Variant Params = VarArrayOf({Variant("U01"), Variant("C01"), Variant("DB01"), Variant(0), Unassigned()});
};

TSetting& Setting() {
  static TSetting S;
  return S;
}

// Bounded: a window that never paints ends the run with an error.
bool WaitForFrame(TQtWidgetSet& Widgets, const TCustomForm* Form) {
  QElapsedTimer Timer;
  Timer.start();
  while (Widgets.FramesPainted(Form) == 0) {
    if (Timer.elapsed() > 10000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

const char* const Modules[] = {"PLGT01C", "QVXB27C"};

void OpenJobToFirstFrame(benchmark::State& State) {
  TSetting& S = Setting();
  if (S.Controllers.size() != 2) return State.SkipWithError(S.Error.c_str());
  const std::string Module = Modules[State.range(0)];
  State.SetLabel(Module);
  SetWidgetSet(S.Widgets);
  for (auto _ : State) {
    std::unique_ptr<TDLLBaseController> Controller = S.Open(Module);
    if (!Controller) return State.SkipWithError("the module refused the job");
    Controller->SetFormVisible(1);
    if (!WaitForFrame(*S.Widgets, S.FormOf(*Controller))) return State.SkipWithError("no frame was painted");
    State.PauseTiming();
    Controller->CloseJob();
    Controller.reset();
    Application().ProcessMessages();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    S.ManagerState->Calls.clear();
    State.ResumeTiming();
  }
}
BENCHMARK(OpenJobToFirstFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Headless: the model paints its self-painting controls, no glyphs, no window.
// Qt: the window's whole picture, text and standard controls included.
void FullRepaint(benchmark::State& State) {
  TSetting& S = Setting();
  if (S.Controllers.size() != 2) return State.SkipWithError(S.Error.c_str());
  const std::string Module = Modules[State.range(0)];
  const bool Windowed = State.range(1) == 1;
  SetWidgetSet(S.Widgets);
  std::unique_ptr<TDLLBaseController> Controller = S.Open(Module);
  if (!Controller) return State.SkipWithError("the module refused the job");
  Controller->SetFormVisible(1);
  TCustomForm* Form = S.FormOf(*Controller);
  if (!WaitForFrame(*S.Widgets, Form)) return State.SkipWithError("no frame was painted");
  QWidget* Window = S.Widgets->WindowOf(Form);
  if (!Windowed) SetWidgetSet(nullptr);
  for (auto _ : State) {
    if (Windowed) Window->repaint();
    else Form->Repaint();
  }
  State.SetLabel(Module + (Windowed ? ", Qt window" : ", headless model only"));
  SetWidgetSet(S.Widgets);
  Controller->CloseJob();
}
BENCHMARK(FullRepaint)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace
