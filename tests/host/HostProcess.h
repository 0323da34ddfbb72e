#pragma once

// Runs programs of the build as separate processes, as a user runs them
// from a shell: with arguments and changed environment variables, their
// standard output and error kept apart, and a time limit.

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hosttest {

struct TProcessResult {
  int ExitCode = -1;  // 128 + the signal when one ended it
  std::string Out;
  std::string Err;
};

// Variables to set (a value) or remove (nullopt) for the child.
using TEnvChanges = std::map<std::string, std::optional<std::string>>;

std::string BuildProgram(const std::string& Name);

// Runs the program to its end (killed after TimeoutMs).
TProcessResult RunProgram(const std::string& Program, const std::vector<std::string>& Args,
                          const TEnvChanges& Env = {}, int TimeoutMs = 120000);

// A program left running until Stop (or the object goes): the daemon.
class TBackgroundProgram {
 public:
  // Starts it and waits until its output holds Marker and a line end;
  // Output() then has what it wrote so far.
  TBackgroundProgram(const std::string& Program, const std::vector<std::string>& Args, const std::string& Marker,
                     const TEnvChanges& Env = {});
  ~TBackgroundProgram();
  TBackgroundProgram(const TBackgroundProgram&) = delete;
  TBackgroundProgram& operator=(const TBackgroundProgram&) = delete;

  const std::string& Output() const { return Output_; }
  // SIGTERM, and its exit status.
  int Stop();

 private:
  pid_t Pid_ = -1;
  int Fd_ = -1;
  std::string Output_;
};

}  // namespace hosttest
