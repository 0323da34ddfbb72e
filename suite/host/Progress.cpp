/*
 * Draws one step at a time on standard error. Step prints the text and starts a ticker thread that
 * rewrites the line with the elapsed seconds once a second. Done stops and joins that thread, then
 * overwrites the line with the step's total time.
 */
#include "suite/host/Progress.h"

#include <unistd.h>

#include <cstdio>

TProgress::TProgress() : Shown_(isatty(STDERR_FILENO) == 1) {}

TProgress::~TProgress() { Done(); }

void TProgress::Step(const std::string& Text) {
  if (!Shown_) return;
  Done();
  std::lock_guard Guard(Lock_);
  Text_ = Text;
  Started_ = std::chrono::steady_clock::now();
  std::fprintf(stderr, "%s ...", Text_.c_str());
  std::fflush(stderr);
  Ticking_ = true;
  Ticker_ = std::thread([this] { Tick(); });
}

// Returns early when no step is ticking, so the destructor's call after an explicit Done prints
// nothing a second time. The flag is cleared under the lock before the wake, so the ticker's wait
// predicate sees it and the loop ends.
void TProgress::Done() {
  if (!Shown_) return;
  {
    std::lock_guard Guard(Lock_);
    if (!Ticking_) return;
    Ticking_ = false;
  }
  Wake_.notify_all();
  if (Ticker_.joinable()) Ticker_.join();
  const auto Seconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - Started_).count() / 1000.0;
  std::fprintf(stderr, "\r%s ... done (%.1f s)\n", Text_.c_str(), Seconds);
  std::fflush(stderr);
}

void TProgress::Tick() {
  std::unique_lock Guard(Lock_);
  while (Ticking_) {
    if (Wake_.wait_for(Guard, std::chrono::seconds(1), [this] { return !Ticking_; })) break;
    const auto Seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - Started_).count();
    std::fprintf(stderr, "\r%s ... %lld s", Text_.c_str(), static_cast<long long>(Seconds));
    std::fflush(stderr);
  }
}
