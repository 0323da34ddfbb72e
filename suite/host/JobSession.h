#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Variant.h"
#include "suite/host/HostOptions.h"

class TComponent;
class TCustomForm;
class TDLLBaseController;
class TJobModule;
class TProgress;

// A message the job showed while it ran.
struct TJobMessage {
  std::string Kind;  // "error", "warning", "information", "confirmation" or "message"
  std::string Text;
};

struct TJobOutcome {
  int ResultCode = 0;     // the form's: 1 a job was submitted, 2 cancelled, 0 nothing
  std::string JobNumber;  // the form's result value
  std::vector<TJobMessage> Messages;
  // A job number came back and the job showed no error or warning.
  bool Succeeded() const;
};

// One job driven as the suite's host drives it: the module loaded, the
// manager created by class name and signed in, the controller given the
// parameters [user, company, database, window, extra], conditions filled
// through host commands, and the job run as its buttons run it. Everything
// that can be refused (module, conditions, values, run time) is checked
// before the run starts, so a refusal writes nothing.
class TJobSession {
 public:
  TJobSession(const TRunOptions& Options, TProgress& Progress);
  ~TJobSession();
  TJobSession(const TJobSession&) = delete;
  TJobSession& operator=(const TJobSession&) = delete;

  // Raises EHostInput for what the host was asked wrongly; other failures
  // of the job come back in the outcome.
  TJobOutcome Run();

 private:
  void PrepareWidgetSet();
  void LoadModule();
  void CreateManager();
  bool OpenJob();
  TCustomForm* JobForm() const;
  TComponent* Condition(const std::string& Name) const;
  void CheckConditionNames();
  void ApplyValues();
  void FillRunTime();
  void RunScripted();
  void RunInWindow();
  void SaveScreenshot();
  void LetTheFormClose();
  // The headless widgetset's message dialogs from the index on.
  std::vector<TJobMessage> MessagesSince(size_t First) const;
  size_t DialogCount() const;
  void RefuseIfComplained(size_t First, const std::string& What);
  int ExecuteHostCommand(int Mode, const std::string& Name, const std::string& Value);
  TJobOutcome Outcome();

  const TRunOptions& Options_;
  TProgress& Progress_;
  std::unique_ptr<TJobModule> Module_;
  Variant Manager_;
  std::unique_ptr<TDLLBaseController> Controller_;
  size_t FirstDialog_ = 0;
};
