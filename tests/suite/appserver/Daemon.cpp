/*
 * Starts the tandrel-appserver program that sits next to the test binary as a child process, with
 * its stdout and stderr captured on a pipe, and reads that output with a time limit.
 * RunDaemonToEnd reads until the pipe closes and then reaps the child. TDaemon writes a throwaway
 * installation (a registry file and TandrelS.ini) or uses a given registry file, spawns the
 * daemon, and parses its listening ports from the output. Once started, Pid_ marks the child as
 * live until Stop reaps it; the destructor kills any child that is still running.
 */
#include "tests/suite/appserver/Daemon.h"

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

namespace appservertest {

namespace {

// Starts the program with stdout and stderr on a pipe; returns the pid and
// the pipe's reading end.
pid_t Spawn(const std::vector<std::string>& Args, int& ReadEnd) {
  int Pipe[2];
  if (pipe(Pipe) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_adddup2(&Actions, Pipe[1], 1);
  posix_spawn_file_actions_adddup2(&Actions, Pipe[1], 2);
  // The child must not hold the read end open, and the parent closes the write end below.
  // Otherwise the reader would never see end of file when the daemon exits.
  posix_spawn_file_actions_addclose(&Actions, Pipe[0]);
  std::vector<std::string> All{DaemonProgram()};
  All.insert(All.end(), Args.begin(), Args.end());
  std::vector<char*> Argv;
  // The pointers come from All, which must outlive the posix_spawn call below.
  for (std::string& Arg : All) Argv.push_back(Arg.data());
  Argv.push_back(nullptr);
  pid_t Pid = -1;
  const int Rc = posix_spawn(&Pid, Argv[0], &Actions, nullptr, Argv.data(), environ);
  posix_spawn_file_actions_destroy(&Actions);
  // The parent closes its write end whether or not the spawn worked. After this, only the child
  // holds it.
  close(Pipe[1]);
  if (Rc != 0) {
    close(Pipe[0]);
    throw std::runtime_error("cannot start " + All[0]);
  }
  ReadEnd = Pipe[0];
  return Pid;
}

// Reads until the text holds Marker followed by a line end, the pipe ends, or
// the time is up.
std::string ReadUntil(int Fd, const std::string& Marker, int TimeoutMs) {
  std::string Text;
  const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  while (std::chrono::steady_clock::now() < End) {
    const size_t At = Text.find(Marker);
    // The marker alone is not enough: a newline after it is also needed, so the text that follows
    // the marker (the port digits) has fully arrived.
    if (At != std::string::npos && Text.find('\n', At) != std::string::npos) break;
    pollfd P{Fd, POLLIN, 0};
    // Polling in 100 ms steps rechecks the deadline even when the child is silent. A poll error is
    // treated like a timeout.
    if (poll(&P, 1, 100) <= 0) continue;
    char Buffer[512];
    const ssize_t N = read(Fd, Buffer, sizeof Buffer);
    // Zero means every writer has closed the pipe, that is, the daemon exited. A read error also
    // ends reading.
    if (N <= 0) break;
    Text.append(Buffer, static_cast<size_t>(N));
  }
  return Text;
}

int ExitStatus(pid_t Pid) {
  int Status = 0;
  waitpid(Pid, &Status, 0);
  // A child ended by a signal maps to 128 plus its number; SIGKILL gives 137.
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
}

}  // namespace

std::string DaemonProgram() { return ExtractFilePath(ProgramFileName()) + "tandrel-appserver"; }

int RunDaemonToEnd(const std::vector<std::string>& Args, std::string& Output) {
  int Fd = -1;
  const pid_t Pid = Spawn(Args, Fd);
  // Reading stops at end of pipe or after 30 s, unless the output happens to hold this marker
  // followed by a newline.
  Output = ReadUntil(Fd, "\x01never", 30000);
  close(Fd);
  return ExitStatus(Pid);
}

TDaemon::TDaemon(const std::string& ConnectionString, const std::string& Key, const std::string& Settings) {
  LogFolder_ = Install_ / "Log/";
  testsupport::WriteFile(Install_ / "registry.reg",
                         "[HKEY_LOCAL_MACHINE\\Software\\ORV\\Tandrel]\r\n\"ServerPath\"=\"" + Install_.Path() + "\"\r\n");
  // Port=0 lets the daemon choose a free port, which Start reads back from its output. JobRunner=N
  // is added only when Settings does not name JobRunner. It goes before Settings, so any extra
  // sections in Settings still come after it.
  testsupport::WriteFile(Install_ / "TandrelS.ini", "[Application Server]\r\nAddress=127.0.0.1\r\nPort=0\r\n"
                                                    "ConnectionString=" + ConnectionString + "\r\nServerKey=" + Key +
                                                    "\r\n" +
                                                    (Settings.find("JobRunner=") == std::string::npos ? "JobRunner=N\r\n" : "") +
                                                    Settings);
  Start({"--registry", Install_ / "registry.reg"});
}

TDaemon::TDaemon(const TInstalled& Installation) {
  // The log folder is "Log/" beside the given registry file.
  LogFolder_ = ExtractFilePath(Installation.RegistryFile) + "Log/";
  Start({"--registry", Installation.RegistryFile, "--port", "0"});
}

void TDaemon::Start(const std::vector<std::string>& Args) {
  int Fd = -1;
  Pid_ = Spawn(Args, Fd);
  const std::string Text = ReadUntil(Fd, "listening 127.0.0.1:", 30000);
  close(Fd);
  const size_t At = Text.find("listening 127.0.0.1:");
  if (At == std::string::npos) {
    // Pid_ is already set, so this kills and reaps the child before the throw leaves the
    // constructor.
    Stop(SIGKILL);
    throw std::runtime_error("the daemon did not start: " + Text);
  }
  Port_ = std::stoi(Text.substr(At + 20));
  // The file-service line is optional; without it, FilesPort_ stays 0. The offset 16 is the length
  // of its marker.
  if (const size_t Files = Text.find("files 127.0.0.1:"); Files != std::string::npos)
    FilesPort_ = std::stoi(Text.substr(Files + 16));
}

TDaemon::~TDaemon() {
  if (Pid_ > 0) Stop(SIGKILL);
}

int TDaemon::Stop(int Signal) {
  // Resetting Pid_ below makes later calls and the destructor do nothing, so the process is never
  // signalled or waited for twice.
  if (Pid_ <= 0) return -1;
  kill(Pid_, Signal);
  const int Status = ExitStatus(Pid_);
  Pid_ = -1;
  return Status;
}

}  // namespace appservertest
