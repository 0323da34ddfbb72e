#pragma once

// A test host: it loads the test plug-in PLGT01C with the platform's library
// loading, takes controllers from its GetController export and records every
// notification with what the host could see at that moment.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Variant.h"
#include "platform/os/DynLib.h"
#include "platform/os/FileUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "plugin/DLLBaseCtrller.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "tests/framework/ManagerDoubles.h"
#include "tests/plugin/TestModuleProbe.h"

namespace plugintest {

inline std::string FixtureDir() { return ExtractFilePath(ProgramFileName()) + "fixtures/"; }

// The registry lines that make the platform's fixture library serve the
// application server as a local object.
inline std::string LocalServerRegistry() {
  return "\r\n[HKEY_CLASSES_ROOT\\ZedediRezevizS.dmZedediRezeviz]\r\n\"Library\"=\"" + FixtureDir() +
         "TandrelFixtureAutoObject.so\"\r\n";
}

// The host's parameters: user, company, database, host window, extra.
inline Variant HostParams() {
  return VarArrayOf({Variant("U01"), Variant("C01"), Variant("DB01"), Variant(0), Unassigned()});
}

// The job form a controller shows, found through its window handle.
inline TCustomForm* FormOf(TDLLBaseController* C) {
  return dynamic_cast<TCustomForm*>(FindControl(C->GetFormHandle()));
}

// One notification as the host saw it.
struct TNote {
  int32_t Code = 0;
  TDLLBaseController* Sender = nullptr;
  int32_t ResultCode = 0;
  std::string ResultValue;
  // GetJobInfo's user code then ("" when the form had no parameters yet).
  std::string UserCode;
  // Manager calls made before this notification.
  size_t ManagerCalls = 0;
  int OwnShows = 0;
  int OwnHides = 0;
};

class TPluginHost : public frameworktest::TFrameworkConfiguration {
 protected:
  using TGetController = TDLLBaseController* (*)();

  void SetUp() override {
    frameworktest::TFrameworkConfiguration::SetUp();
    WriteRegistry(LocalServerRegistry());
    WriteClientIni("[Server Information]\r\nComputerName=127.0.0.1\r\nServerPort=211\r\n");
    std::string Error;
    Module = LoadLibrary(FixtureDir() + "PLGT01C.so", &Error);
    ASSERT_NE(Module, nullptr) << Error;
    GetController = GetProc<TGetController>(Module, "GetController");
    ASSERT_NE(GetController, nullptr);
    Register = GetProc<TTestModuleRegisterFn>(Module, TestModuleRegisterExport);
    Register(true, true);
    Probe = GetProc<TTestModuleProbeFn>(Module, TestModuleProbeExport)();
    *Probe = TTestModuleProbe{};
    Manager = CreateAutoObject<frameworktest::TFakeManager>(ManagerState);
  }

  void TearDown() override {
    Controller.reset();
    Application().ProcessMessages();
    if (Register != nullptr) Register(true, true);
  }

  // A controller as the host prepares it: manager and handler set.
  TDLLBaseController* Open() {
    Controller.reset(GetController());
    Controller->Manager = Manager;
    Controller->OnNotify = TDLLNotifyEvent(&TPluginHost::Record, this);
    return Controller.get();
  }

  std::vector<int32_t> Codes() const {
    std::vector<int32_t> Result;
    for (const TNote& N : Notes) Result.push_back(N.Code);
    return Result;
  }

  static void Record(void* Data, int32_t Code, TDLLBaseController* Sender) {
    auto* Self = static_cast<TPluginHost*>(Data);
    TNote N;
    N.Code = Code;
    N.Sender = Sender;
    N.ResultCode = Sender->ResultCode;
    N.ResultValue = Sender->ResultValue.AsString();
    Variant Info;
    if (Sender->GetJobInfo(Info) == 0) N.UserCode = Info.GetElement(0).AsString();
    N.ManagerCalls = Self->ManagerState->Calls.size();
    N.OwnShows = Self->Probe->OwnShows;
    N.OwnHides = Self->Probe->OwnHides;
    Self->Notes.push_back(N);
  }

  HMODULE Module = nullptr;
  TGetController GetController = nullptr;
  TTestModuleRegisterFn Register = nullptr;
  TTestModuleProbe* Probe = nullptr;
  frameworktest::TDoubleStatePtr ManagerState = std::make_shared<frameworktest::TDoubleState>();
  Variant Manager;
  std::unique_ptr<TDLLBaseController> Controller;
  std::vector<TNote> Notes;
};

}  // namespace plugintest
