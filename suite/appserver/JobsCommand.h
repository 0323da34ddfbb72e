#pragma once

#include <string>

#include "suite/appserver/AppServerConfig.h"

namespace CLI {
class App;
}

// `tandrel-appserver jobs ...`: what the queue holds, for an administrator.
//   jobs list [--status Q|R|F|E|C] [--limit N]
//   jobs show JOB       the job with its runs and notices
//   jobs cancel JOB     a queued job no longer runs
//   jobs rerun JOB      a failed job is queued again
struct TJobsCommand {
  CLI::App* Command = nullptr;
  std::string Action;
  std::string JobNumber;
  std::string Status;
  int Limit = 50;
};

void AddJobsCommand(CLI::App& App, TJobsCommand& Jobs);
// Prints to stdout; a refusal goes to stderr with exit code 1.
int RunJobsCommand(const TAppServerConfig& Config, const TJobsCommand& Jobs);
