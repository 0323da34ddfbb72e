/*
 * Starts a private Xvfb child process, learns the display number it chose through a pipe, and
 * stops it with SIGTERM and waitpid. The constructor forks. The child silences its output and
 * execs Xvfb with -displayfd set to the pipe's write end. The parent reads until a newline arrives
 * or 15 seconds pass. On success Display_ is ":" plus the digits before the newline. On failure
 * Error_ holds a reason and Pid_ is not positive, so Running() is false.
 */
#include "tests/qt/XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace {

constexpr int StartTimeoutMs = 15000;

}  // namespace

TXvfbServer::TXvfbServer() {
  int Pipe[2];
  if (pipe(Pipe) != 0) {
    Error_ = "pipe failed";
    return;
  }
  pid_t Child = fork();
  if (Child < 0) {
    Error_ = "fork failed";
    return;
  }
  if (Child == 0) {
    close(Pipe[0]);
    // The server ends with the test program, also when that one crashes.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    int Null = open("/dev/null", O_WRONLY);
    if (Null >= 0) {
      dup2(Null, STDOUT_FILENO);
      dup2(Null, STDERR_FILENO);
    }
    std::string Fd = std::to_string(Pipe[1]);
    // -displayfd: Xvfb takes a free display number and writes it to the pipe.
    execlp("Xvfb", "Xvfb", "-displayfd", Fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
           "-noreset", static_cast<char*>(nullptr));
    // Reached only when execlp fails, for example when Xvfb is not installed.
    _exit(127);
  }
  // Once every write end is closed, read returns end of file when Xvfb exits without writing, so
  // the loop ends early.
  close(Pipe[1]);
  Pid_ = Child;
  std::string Number;
  auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(StartTimeoutMs);
  // The number may arrive in pieces. The loop stops at the first newline, at end of file, on a
  // poll or read error, or at the deadline, and each poll waits only for the time left.
  while (Number.find('\n') == std::string::npos) {
    auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now());
    pollfd P{Pipe[0], POLLIN, 0};
    if (Left.count() <= 0 || poll(&P, 1, static_cast<int>(Left.count())) <= 0) break;
    char Buffer[32];
    ssize_t Got = read(Pipe[0], Buffer, sizeof Buffer);
    if (Got <= 0) break;
    Number.append(Buffer, static_cast<size_t>(Got));
  }
  close(Pipe[0]);
  // Without a full line, the child is killed and reaped before the error is set, so no server
  // outlives a failed start.
  if (Number.find('\n') == std::string::npos) {
    Stop();
    Error_ = "Xvfb did not start (Debian package xvfb)";
    return;
  }
  Display_ = ":" + Number.substr(0, Number.find('\n'));
}

TXvfbServer::~TXvfbServer() { Stop(); }

void TXvfbServer::Stop() {
  // Pid_ is -1 when the server never started or was already stopped, so the destructor can call
  // Stop after an explicit one.
  if (Pid_ <= 0) return;
  kill(Pid_, SIGTERM);
  int Status = 0;
  waitpid(Pid_, &Status, 0);
  Pid_ = -1;
}
