/*
 * Starts programs with posix_spawn, giving them the parent's environment with the listed variables
 * replaced or removed, and their standard output and error sent into pipes. RunProgram reads both
 * pipes through poll until each ends or the time limit passes, kills a child that still holds a
 * pipe open, then waits for its exit status. TBackgroundProgram sends both streams into one pipe
 * and returns from its constructor once the marker and a line end after it have been read;
 * otherwise it stops the child and throws.
 */
#include "tests/host/HostProcess.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "platform/os/DynLib.h"
#include "platform/os/FileUtils.h"

extern char** environ;

namespace hosttest {

namespace {

// Drops each inherited entry whose name is in Changes, then adds those that have a value, so
// {"DISPLAY": nullopt} leaves the child no DISPLAY.
std::vector<std::string> ChildEnvironment(const TEnvChanges& Changes) {
  std::vector<std::string> Result;
  for (char** E = environ; *E != nullptr; ++E) {
    const std::string Entry = *E;
    const std::string Name = Entry.substr(0, Entry.find('='));
    if (Changes.count(Name) == 0) Result.push_back(Entry);
  }
  for (const auto& [Name, Value] : Changes)
    if (Value.has_value()) Result.push_back(Name + "=" + *Value);
  return Result;
}

// The pointers point into Texts' strings, so Texts must outlive the result and stay unchanged; the
// trailing null ends the array as posix_spawn requires.
std::vector<char*> Pointers(std::vector<std::string>& Texts) {
  std::vector<char*> Result;
  for (std::string& Text : Texts) Result.push_back(Text.data());
  Result.push_back(nullptr);
  return Result;
}

// Starts Program with stdout on OutFd and stderr on ErrFd (the pipes' writing ends).
pid_t Spawn(const std::string& Program, const std::vector<std::string>& Args, const TEnvChanges& Env, int OutFd,
            int ErrFd, const std::vector<int>& Close) {
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_adddup2(&Actions, OutFd, 1);
  posix_spawn_file_actions_adddup2(&Actions, ErrFd, 2);
  for (int Fd : Close) posix_spawn_file_actions_addclose(&Actions, Fd);
  std::vector<std::string> Argv{Program};
  Argv.insert(Argv.end(), Args.begin(), Args.end());
  std::vector<std::string> Envp = ChildEnvironment(Env);
  std::vector<char*> ArgvP = Pointers(Argv);
  std::vector<char*> EnvP = Pointers(Envp);
  pid_t Pid = -1;
  const int Rc = posix_spawn(&Pid, Program.c_str(), &Actions, nullptr, ArgvP.data(), EnvP.data());
  posix_spawn_file_actions_destroy(&Actions);
  if (Rc != 0) throw std::runtime_error("cannot start " + Program);
  return Pid;
}

int ExitStatus(pid_t Pid) {
  int Status = 0;
  waitpid(Pid, &Status, 0);
  // A signal gives 128 plus its number, as a shell reports it: SIGKILL (9) gives 137.
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
}

}  // namespace

std::string BuildProgram(const std::string& Name) { return ExtractFilePath(ProgramFileName()) + Name; }

TProcessResult RunProgram(const std::string& Program, const std::vector<std::string>& Args, const TEnvChanges& Env,
                          int TimeoutMs) {
  int Out[2];
  int Err[2];
  if (pipe(Out) != 0 || pipe(Err) != 0) throw std::runtime_error("pipe failed");
  const pid_t Pid = Spawn(Program, Args, Env, Out[1], Err[1], {Out[0], Err[0]});
  // The parent closes its writing ends, or the pipes would never report end of file and the loop
  // would run until the time limit.
  close(Out[1]);
  close(Err[1]);
  TProcessResult Result;
  pollfd Fds[2] = {{Out[0], POLLIN, 0}, {Err[0], POLLIN, 0}};
  std::string* Targets[2] = {&Result.Out, &Result.Err};
  const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  int Open = 2;
  while (Open > 0 && std::chrono::steady_clock::now() < End) {
    // The 200 ms poll timeout lets the loop recheck the deadline while the child writes nothing.
    if (poll(Fds, 2, 200) <= 0) continue;
    for (int I = 0; I < 2; ++I) {
      // POLLHUP counts too, so a closed pipe is read once more, returns 0 and is counted as done;
      // a read error is treated the same way.
      if (Fds[I].fd < 0 || (Fds[I].revents & (POLLIN | POLLHUP)) == 0) continue;
      char Buffer[4096];
      const ssize_t N = read(Fds[I].fd, Buffer, sizeof Buffer);
      if (N > 0) {
        Targets[I]->append(Buffer, static_cast<size_t>(N));
      } else {
        close(Fds[I].fd);
        Fds[I].fd = -1;
        --Open;
      }
    }
  }
  // A pipe still open at the deadline means the child may still run; SIGKILL makes the waitpid in
  // ExitStatus return.
  if (Open > 0) kill(Pid, SIGKILL);
  for (pollfd& P : Fds)
    if (P.fd >= 0) close(P.fd);
  Result.ExitCode = ExitStatus(Pid);
  return Result;
}

TBackgroundProgram::TBackgroundProgram(const std::string& Program, const std::vector<std::string>& Args,
                                       const std::string& Marker, const TEnvChanges& Env) {
  int Pipe[2];
  if (pipe(Pipe) != 0) throw std::runtime_error("pipe failed");
  // Both streams share one pipe, so the marker is found on either.
  Pid_ = Spawn(Program, Args, Env, Pipe[1], Pipe[1], {Pipe[0]});
  close(Pipe[1]);
  Fd_ = Pipe[0];
  const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < End) {
    const size_t At = Output_.find(Marker);
    if (At != std::string::npos && Output_.find('\n', At) != std::string::npos) return;
    pollfd P{Fd_, POLLIN, 0};
    if (poll(&P, 1, 100) <= 0) continue;
    char Buffer[512];
    const ssize_t N = read(Fd_, Buffer, sizeof Buffer);
    if (N <= 0) break;
    Output_.append(Buffer, static_cast<size_t>(N));
  }
  Stop();
  throw std::runtime_error(Program + " did not start: " + Output_);
}

TBackgroundProgram::~TBackgroundProgram() { Stop(); }

int TBackgroundProgram::Stop() {
  // Stop clears Pid_, so a second call, or the destructor after Stop, returns -1 and sends
  // nothing.
  if (Pid_ <= 0) return -1;
  kill(Pid_, SIGTERM);
  const int Status = ExitStatus(Pid_);
  Pid_ = -1;
  if (Fd_ >= 0) close(Fd_);
  Fd_ = -1;
  return Status;
}

}  // namespace hosttest
