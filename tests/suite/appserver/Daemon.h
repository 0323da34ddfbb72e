#pragma once

// A tandrel-appserver process of the tests, on an installation of its own
// (a registry file and TandrelS.ini in a temporary folder) that names the
// given database and listens on a free loopback port.

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/platform/TestSupport.h"

namespace appservertest {

constexpr const char* TestServerKey = "s3cret-key-of-the-tests";

std::string DaemonProgram();

// Runs the daemon with Args and waits for it; Output receives what it wrote
// to stdout and stderr. Returns its exit code.
int RunDaemonToEnd(const std::vector<std::string>& Args, std::string& Output);

class TDaemon {
 public:
  // Starts the daemon and waits (at most 30 s) until it listens.
  // Settings are more lines of its [Application Server] section; its job
  // runner is off unless they name JobRunner (more sections may follow).
  explicit TDaemon(const std::string& ConnectionString, const std::string& Key = TestServerKey,
                   const std::string& Settings = "");
  // Starts the daemon on an installation of its own (its registry file),
  // on a free port.
  struct TInstalled {
    std::string RegistryFile;
  };
  explicit TDaemon(const TInstalled& Installation);
  ~TDaemon();
  TDaemon(const TDaemon&) = delete;
  TDaemon& operator=(const TDaemon&) = delete;

  int Port() const { return Port_; }
  // The file service's port; 0 when the daemon hosts none.
  int FilesPort() const { return FilesPort_; }
  // The installation's folder (ends with "/").
  const std::string& InstallPath() const { return Install_.Path(); }
  const std::string& LogFolder() const { return LogFolder_; }
  // Sends the signal and waits for the process; returns its exit status
  // (the exit code, or 128 + the signal that ended it).
  int Stop(int Signal);
  pid_t Pid() const { return Pid_; }

 private:
  void Start(const std::vector<std::string>& Args);

  testsupport::TTempFolder Install_;
  std::string LogFolder_;
  pid_t Pid_ = -1;
  int Port_ = 0;
  int FilesPort_ = 0;
};

}  // namespace appservertest
