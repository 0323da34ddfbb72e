#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/DateUtils.h"
#include "suite/appserver/AppServerConfig.h"

class TAppStore;
struct TClaimedRun;
struct TRunResult;

// The runner's time: the system clock, or one the tests set.
class TRunnerClock {
 public:
  virtual ~TRunnerClock() = default;
  virtual TDateTime Now() = 0;
};

TRunnerClock& SystemClock();

// Runs the queued jobs of the suite database: takes a due job (run mode 0
// and 1 at once, 2 at its time, a periodic job at each run of its
// schedule), runs it through the job library its program ID names in a
// worker process with a time limit, records the run, works out a periodic
// job's next run (its date conditions moved by its date rules for each run
// date), and tells the job's recipients. Any number of runners may share
// one database (see TJobQueue); a failing job never stops the runner.
class TJobRunner {
 public:
  using TLog = std::function<void(const std::string&)>;
  TJobRunner(TAppServerConfig Config, TRunnerClock& Clock, TLog Log = {});
  // Stops.
  ~TJobRunner();
  TJobRunner(const TJobRunner&) = delete;
  TJobRunner& operator=(const TJobRunner&) = delete;

  // Config.JobWorkers threads look at the queue every Config.JobPollMs.
  void Start();
  // Stops the threads; runs still going are killed and wait in the queue
  // for the next runner, recorded as interrupted.
  void Stop();

  // A job was queued: one of the threads looks at the queue now.
  void Wake();

  // One look at the queue on the calling thread: runs whose runner died are
  // recovered, then one due job runs. True when a job ran.
  bool RunOne();
  // RunOne until no job is due; answers how many ran.
  int RunDue();

 private:
  struct TSlot;
  void Loop(TSlot& Slot);
  bool RunOneOn(TSlot& Slot);
  TRunResult Execute(const TClaimedRun& Run);
  void Report(const std::string& Text);

  TAppServerConfig Config_;
  TRunnerClock& Clock_;
  TLog Log_;
  std::string WorkerProgram_;
  std::atomic<bool> Stopping_{false};
  std::mutex Mutex_;
  std::condition_variable Wake_;
  bool Queued_ = false;  // a job came since a thread last looked
  std::vector<std::unique_ptr<TSlot>> Slots_;
  std::vector<std::thread> Threads_;
  std::unique_ptr<TSlot> Caller_;  // RunOne's
};
