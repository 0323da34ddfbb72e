// tandrel-jobworker: runs one job through its job library for the job
// runner, in a process of its own. Called as
//   tandrel-jobworker LIBRARY PARENT-PID
// it reads the encoded parameter array on descriptor 3 up to its end and
// answers there "OK\n" or "FAILED\n" followed by the error text. It dies with
// the server that started it.
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "suite/appserver/JobLibrary.h"
#include "suite/appserver/JobRecord.h"
#include "suite/appserver/WorkerProcess.h"

namespace {

bool ReadAll(int Fd, std::string& Text) {
  char Buffer[65536];
  for (;;) {
    const ssize_t N = read(Fd, Buffer, sizeof Buffer);
    if (N == 0) return true;
    if (N < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    Text.append(Buffer, static_cast<size_t>(N));
    if (Text.size() > 2 * MaxRecordBytes) return false;
  }
}

void WriteAll(int Fd, const std::string& Text) {
  size_t Done = 0;
  while (Done < Text.size()) {
    const ssize_t N = write(Fd, Text.data() + Done, Text.size() - Done);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) return;
    Done += static_cast<size_t>(N);
  }
}

}  // namespace

int main(int Argc, char** Argv) {
  if (Argc != 3) return 2;
  // A server killed mid-job takes its worker with it; one already gone means nobody waits.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != static_cast<pid_t>(std::atoll(Argv[2]))) return 3;
  // Nothing of the server's but the channel stays open here.
  close_range(WorkerChannel + 1, ~0U, 0);
  signal(SIGPIPE, SIG_IGN);

  std::string Request;
  if (!ReadAll(WorkerChannel, Request)) return 4;
  std::string ErrorText;
  bool Succeeded = false;
  try {
    Succeeded = RunJobLibraryWith(Argv[1], DecodeJobRecord(Request), ErrorText);
  } catch (const std::exception& E) {
    ErrorText = std::string("The job's parameters cannot be read: ") + E.what();
  }
  WriteAll(WorkerChannel, (Succeeded ? "OK\n" : "FAILED\n") + ErrorText);
  return 0;
}
