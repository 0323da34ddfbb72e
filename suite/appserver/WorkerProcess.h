#pragma once

#include <atomic>
#include <string>

#include "platform/core/Variant.h"

// Runs a job library in a process of its own (the program tandrel-jobworker),
// so a job that hangs, crashes or leaks cannot take the server with it.
struct TWorkerOutcome {
  bool Succeeded = false;
  // Stopped by Stop before it ended: neither done nor failed.
  bool Interrupted = false;
  std::string ErrorText;
};

// Runs Params (JobLibraryParams) through LibraryFile and waits at most
// TimeLimitMs; a worker still running then, or when Stop becomes true, is
// killed. A crash, a kill or an unreadable answer is a failure naming it.
TWorkerOutcome RunInWorker(const std::string& WorkerProgram, const std::string& LibraryFile, const Variant& Params,
                           int TimeLimitMs, const std::atomic<bool>& Stop);

// The worker program beside the code running now (the daemon, or the
// local object's library), else in the installation's lib/ folder.
std::string DefaultWorkerProgram(const std::string& InstallPath);

constexpr const char* WorkerProgramName = "tandrel-jobworker";
// The file descriptor on which a worker reads its parameters and answers.
constexpr int WorkerChannel = 3;
