/*
 * Runs one job in a separate worker program and collects its outcome. RunInWorker opens a socket
 * pair, spawns the worker with its end placed at WorkerChannel and the standard descriptors on
 * /dev/null, sends the encoded parameters, half-closes, and reads the answer until the worker
 * closes its side. Every wait goes through one poll loop that watches a shared deadline and the
 * caller's Stop flag. A worker that is late, stopped or never finishes its answer is killed, and
 * once spawned the child is reaped before the outcome is built from its answer or from how it
 * ended.
 */
#include "suite/appserver/WorkerProcess.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "platform/os/DynLib.h"
#include "platform/os/FileUtils.h"
#include "suite/appserver/JobRecord.h"

extern char** environ;

namespace {

// An answer is a status line and an error text; more is no answer.
constexpr size_t MaxAnswerBytes = 1 << 20;

using Clock = std::chrono::steady_clock;

// The wait is capped at 100 ms so Stop is looked at again at least that often; it is 0 once the
// deadline has passed.
int MsLeft(Clock::time_point Deadline) {
  const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - Clock::now()).count();
  return Left <= 0 ? 0 : static_cast<int>(std::min<long long>(Left, 100));
}

// Owns one descriptor and closes it on every return path of RunInWorker.
class TChannel {
 public:
  explicit TChannel(int Fd) : Fd_(Fd) {}
  ~TChannel() {
    if (Fd_ >= 0) close(Fd_);
  }
  TChannel(const TChannel&) = delete;
  TChannel& operator=(const TChannel&) = delete;
  int Fd() const { return Fd_; }

 private:
  int Fd_;
};

// What went wrong with a worker that gave no answer.
std::string EndText(int Status) {
  if (WIFSIGNALED(Status)) {
    const int Signal = WTERMSIG(Status);
    return "The job crashed (signal " + std::to_string(Signal) + ": " + strsignal(Signal) + ")";
  }
  if (WIFEXITED(Status)) return "The job worker ended with code " + std::to_string(WEXITSTATUS(Status)) + " and no answer";
  return "The job worker ended without an answer";
}

}  // namespace

TWorkerOutcome RunInWorker(const std::string& WorkerProgram, const std::string& LibraryFile, const Variant& Params,
                           int TimeLimitMs, const std::atomic<bool>& Stop) {
  TWorkerOutcome Outcome;
  if (!FileExists(WorkerProgram)) {
    Outcome.ErrorText = "The job worker program " + WorkerProgram + " is missing";
    return Outcome;
  }
  int Pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, Pair) != 0) {
    Outcome.ErrorText = std::string("No channel to a job worker: ") + strerror(errno);
    return Outcome;
  }
  TChannel Ours(Pair[0]);
  // Above the standard descriptors, so the worker's dup2 always clears close-on-exec.
  const int Theirs = fcntl(Pair[1], F_DUPFD_CLOEXEC, 10);
  // Only the duplicate goes to the child, so the original is closed at once.
  close(Pair[1]);
  if (Theirs < 0) {
    Outcome.ErrorText = std::string("No channel to a job worker: ") + strerror(errno);
    return Outcome;
  }
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  // The worker gets none of the server's standard streams; its only link is the channel.
  posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&Actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&Actions, Theirs, WorkerChannel);
  std::string Program = WorkerProgram;
  std::string Library = LibraryFile;
  // The worker compares this pid with its own parent's and gives up when they differ.
  std::string Parent = std::to_string(getpid());
  char* Argv[] = {Program.data(), Library.data(), Parent.data(), nullptr};
  pid_t Pid = -1;
  const int Rc = posix_spawn(&Pid, Program.c_str(), &Actions, nullptr, Argv, environ);
  posix_spawn_file_actions_destroy(&Actions);
  // After the spawn the server keeps no copy of the worker's end, so the worker's exit closes the
  // channel and the reads below see end of file.
  close(Theirs);
  if (Rc != 0) {
    Outcome.ErrorText = "Cannot start the job worker " + WorkerProgram + ": " + strerror(Rc);
    return Outcome;
  }
  // Non-blocking, so a send or a read never waits beyond what poll allowed.
  fcntl(Ours.Fd(), F_SETFL, fcntl(Ours.Fd(), F_GETFL) | O_NONBLOCK);

  // One deadline covers sending, running and answering.
  const auto Deadline = Clock::now() + std::chrono::milliseconds(TimeLimitMs);
  bool TimedOut = false;
  auto Waiting = [&](short Events) {
    // true when the descriptor is ready; false on time-out or stop.
    while (!Stop.load()) {
      if (Clock::now() >= Deadline) {
        TimedOut = true;
        return false;
      }
      pollfd P{Ours.Fd(), Events, 0};
      if (poll(&P, 1, MsLeft(Deadline)) > 0) return true;
    }
    return false;
  };

  const std::string Request = EncodeJobRecord(Params);
  size_t Sent = 0;
  bool Broken = false;
  while (Sent < Request.size() && !Broken) {
    // A time-out or stop while sending leaves Sent short, which skips the read loop.
    if (!Waiting(POLLOUT)) break;
    const ssize_t N = send(Ours.Fd(), Request.data() + Sent, Request.size() - Sent, MSG_NOSIGNAL);
    if (N > 0) {
      Sent += static_cast<size_t>(N);
    } else if (N < 0 && errno != EAGAIN && errno != EINTR) {
      Broken = true;
    }
  }
  // Half-closing tells the worker its request is complete, since it reads up to end of file.
  shutdown(Ours.Fd(), SHUT_WR);

  std::string Answer;
  bool Ended = false;
  // The answer may overshoot MaxAnswerBytes by at most one buffer before the size check ends the
  // loop.
  while (!Ended && Answer.size() <= MaxAnswerBytes && Sent == Request.size() && !Broken) {
    if (!Waiting(POLLIN)) break;
    char Buffer[4096];
    const ssize_t N = read(Ours.Fd(), Buffer, sizeof Buffer);
    if (N > 0) {
      Answer.append(Buffer, static_cast<size_t>(N));
    } else if (N == 0 || (errno != EAGAIN && errno != EINTR)) {
      Ended = true;
    }
  }
  // A worker still running after a time-out, a stop, an oversized answer or a broken send is
  // killed before it is reaped.
  if (!Ended) kill(Pid, SIGKILL);
  int Status = 0;
  while (waitpid(Pid, &Status, 0) < 0 && errno == EINTR) {
  }

  // The text after the status line is the job's error text and may be empty; an answer starting
  // with neither line falls to the cases below.
  if (Ended && Answer.rfind("OK\n", 0) == 0) {
    Outcome.Succeeded = true;
    Outcome.ErrorText = Answer.substr(3);
  } else if (Ended && Answer.rfind("FAILED\n", 0) == 0) {
    Outcome.ErrorText = Answer.substr(7);
  } else if (TimedOut) {
    // For example 90000 ms reads "90 s" and 1500 ms reads "1500 ms".
    Outcome.ErrorText = "The job ran past its time limit of " +
                        (TimeLimitMs % 1000 == 0 ? std::to_string(TimeLimitMs / 1000) + " s"
                                                 : std::to_string(TimeLimitMs) + " ms") +
                        " and was stopped";
  } else if (Stop.load()) {
    // This is the only outcome marked Interrupted.
    Outcome.Interrupted = true;
    Outcome.ErrorText = "The run was stopped with its server";
  } else if (Answer.size() > MaxAnswerBytes) {
    Outcome.ErrorText = "The job worker answered more than " + std::to_string(MaxAnswerBytes) + " bytes";
  } else {
    // The worker ended or was killed without a usable answer, and its wait status tells how.
    Outcome.ErrorText = EndText(Status);
  }
  return Outcome;
}

std::string DefaultWorkerProgram(const std::string& InstallPath) {
  Dl_info Info{};
  // The worker is looked for first beside the library or program holding this function, then
  // beside the running program, and last in the installation's lib folder.
  if (dladdr(reinterpret_cast<void*>(&DefaultWorkerProgram), &Info) != 0 && Info.dli_fname != nullptr) {
    const std::string Beside = ExtractFilePath(Info.dli_fname) + WorkerProgramName;
    if (FileExists(Beside)) return Beside;
  }
  const std::string BesideProgram = ExtractFilePath(ProgramFileName()) + WorkerProgramName;
  if (FileExists(BesideProgram)) return BesideProgram;
  return InstallPath + "lib/" + WorkerProgramName;
}
