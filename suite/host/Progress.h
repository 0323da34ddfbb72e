#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// What the host is doing, on the terminal: one line per step on standard
// error, and while a long step runs its elapsed seconds. Silent when
// standard error is no terminal, so scripts read only the results.
class TProgress {
 public:
  TProgress();
  ~TProgress();
  TProgress(const TProgress&) = delete;
  TProgress& operator=(const TProgress&) = delete;

  bool Shown() const { return Shown_; }
  // Ends the step before and starts this one.
  void Step(const std::string& Text);
  // Ends the current step.
  void Done();

 private:
  void Tick();

  bool Shown_ = false;
  std::string Text_;
  std::chrono::steady_clock::time_point Started_;
  // The ticker only writes to the terminal; the job's thread never waits for it.
  std::thread Ticker_;
  std::mutex Lock_;
  std::condition_variable Wake_;
  bool Ticking_ = false;
};
