// A host with windows on a display that is missing or goes away ends with a
// message instead of hanging or crashing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/DynLib.h"
#include "platform/os/FileUtils.h"
#include "tests/qt/XvfbServer.h"

// Declared so that the probe's environment can be built from this process's own.
extern char** environ;

namespace {

// The probe program with DISPLAY set (or removed when empty); its output
// and exit are read back.
class TProbe {
 public:
  // Returns early when a pipe cannot be made; Pid_ then stays -1, so Started() is false.
  explicit TProbe(const std::string& Display) {
    int Out[2], Err[2];
    if (pipe(Out) != 0 || pipe(Err) != 0) return;
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_adddup2(&Actions, Out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&Actions, Err[1], STDERR_FILENO);
    std::vector<std::string> Env;
    for (char** E = environ; *E != nullptr; ++E) {
      std::string Entry = *E;
      // DISPLAY and QT_QPA_PLATFORM are dropped, so the probe sees only the display given here; an
      // empty string leaves it with no DISPLAY at all.
      if (Entry.rfind("DISPLAY=", 0) != 0 && Entry.rfind("QT_QPA_PLATFORM=", 0) != 0) Env.push_back(Entry);
    }
    if (!Display.empty()) Env.push_back("DISPLAY=" + Display);
    std::vector<char*> EnvPointers;
    // These point into Env's strings, which must stay alive until posix_spawn has copied them.
    for (std::string& E : Env) EnvPointers.push_back(E.data());
    EnvPointers.push_back(nullptr);
    std::string Program = ExtractFilePath(ProgramFileName()) + "qt_window_probe";
    char* Args[] = {Program.data(), nullptr};
    if (posix_spawn(&Pid_, Program.c_str(), &Actions, nullptr, Args, EnvPointers.data()) != 0) Pid_ = -1;
    posix_spawn_file_actions_destroy(&Actions);
    // The parent closes its write ends so that reads see end of file once the child exits.
    close(Out[1]);
    close(Err[1]);
    Out_ = Out[0];
    Err_ = Err[0];
  }
  ~TProbe() {
    // Kills and reaps the probe only if WaitForExit never saw it end, so no child outlives the
    // test.
    if (Pid_ > 0 && !Exited_) {
      kill(Pid_, SIGKILL);
      waitpid(Pid_, nullptr, 0);
    }
    close(Out_);
    close(Err_);
  }

  // Waits for Text on the standard output.
  bool WaitForOutput(const std::string& Text, int TimeoutMs) {
    auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    // Output_ keeps growing across calls. The loop gives up when time runs out, when poll fails,
    // or at end of file.
    while (Output_.find(Text) == std::string::npos) {
      auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now());
      pollfd P{Out_, POLLIN, 0};
      if (Left.count() <= 0 || poll(&P, 1, static_cast<int>(Left.count())) <= 0) return false;
      char Buffer[256];
      ssize_t Got = read(Out_, Buffer, sizeof Buffer);
      if (Got <= 0) return false;
      Output_.append(Buffer, static_cast<size_t>(Got));
    }
    return true;
  }

  // The exit status, or nullopt when the probe still runs after the time.
  std::optional<int> WaitForExit(int TimeoutMs) {
    auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    // Checks with WNOHANG every 20 ms and returns the raw status for WIFEXITED and related macros.
    // Exited_ stops the destructor from killing a process that has already been reaped.
    while (std::chrono::steady_clock::now() < Deadline) {
      int Status = 0;
      if (waitpid(Pid_, &Status, WNOHANG) == Pid_) {
        Exited_ = true;
        return Status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
  }

  std::string Errors() {
    std::string Text;
    char Buffer[512];
    // Non-blocking, so the loop stops when the pipe is empty instead of waiting for more output.
    fcntl(Err_, F_SETFL, O_NONBLOCK);
    for (ssize_t Got; (Got = read(Err_, Buffer, sizeof Buffer)) > 0;) Text.append(Buffer, static_cast<size_t>(Got));
    return Text;
  }

  bool Started() const { return Pid_ > 0; }

 private:
  pid_t Pid_ = -1;
  int Out_ = -1;
  int Err_ = -1;
  bool Exited_ = false;
  std::string Output_;
};

// The empty display means DISPLAY is unset; the probe must exit on its own with status 2 within 10
// s and say why.
TEST(DisplayLoss, WithoutADisplayTheHostIsToldWhy) {
  TProbe Probe("");
  ASSERT_TRUE(Probe.Started());
  std::optional<int> Status = Probe.WaitForExit(10000);
  ASSERT_TRUE(Status.has_value()) << "the probe hangs";
  ASSERT_TRUE(WIFEXITED(*Status)) << "the probe crashed";
  EXPECT_EQ(WEXITSTATUS(*Status), 2);
  EXPECT_NE(Probe.Errors().find("DISPLAY is not set"), std::string::npos);
}

TEST(DisplayLoss, ADisplayThatGoesAwayDuringAModalLoopEndsTheProgramWithAMessage) {
  TXvfbServer Server;
  ASSERT_TRUE(Server.Running()) << Server.Error();
  TProbe Probe(Server.Display());
  ASSERT_TRUE(Probe.Started());
  // "shown" on standard output marks the probe's window as up, so the server is stopped while the
  // probe is in its modal loop.
  ASSERT_TRUE(Probe.WaitForOutput("shown", 15000)) << Probe.Errors();
  Server.Stop();
  std::optional<int> Status = Probe.WaitForExit(10000);
  ASSERT_TRUE(Status.has_value()) << "the probe hangs on a dead display";
  // When a signal ended the probe, the message includes the signal number.
  ASSERT_TRUE(WIFEXITED(*Status)) << "the probe crashed: signal " << (WIFSIGNALED(*Status) ? WTERMSIG(*Status) : 0);
  EXPECT_NE(WEXITSTATUS(*Status), 0);
  std::string Errors = Probe.Errors();
  // Our check or Xlib's own I/O error handler, whichever sees it first.
  EXPECT_TRUE(Errors.find("The display went away") != std::string::npos ||
              Errors.find("X11 connection broke") != std::string::npos)
      << Errors;
}

}  // namespace
