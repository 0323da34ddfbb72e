#pragma once

// What the test module PLGT01C tells its test host besides the controller:
// how often the job form's own handlers ran, and a switch for its
// registration variables.

#include <string>
#include <vector>

struct TTestModuleProbe {
  int OwnShows = 0;
  int OwnHides = 0;
  int OwnDestroys = 0;
  // The form still held the host's manager when its own destroy handler ran.
  bool ManagerAtDestroy = false;
  int OkClicks = 0;
  std::vector<int> HostModes;  // ExecuteForHost calls
  std::string DocumentText;    // edDocument when the form was destroyed
};

extern "C" {
using TTestModuleProbeFn = TTestModuleProbe* (*)();
// Registers (true) or clears (false) the controller and form classes.
using TTestModuleRegisterFn = void (*)(bool ControllerClass, bool FormClass);
}

// The exports' names.
constexpr const char* TestModuleProbeExport = "TestModuleProbe";
constexpr const char* TestModuleRegisterExport = "TestModuleRegister";
