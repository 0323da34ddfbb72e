#pragma once

#include <string>
#include <vector>

// Where the application server finds its database, listens and logs, read
// from the installation the registry names (its "ServerPath" and
// TandrelS.ini):
//
//   [Application Server]
//   Address=127.0.0.1            where the daemon listens (loopback by default)
//   Port=211
//   ConnectionString=Provider=SQLite;Data Source=/opt/tandrel/Data/suite.db
//   ServerKey=...                the secret clients must prove they hold
//   MaxConnections=64
//   MaxConnectionsPerAddress=32
//   IdleTimeout=600              seconds a session may send nothing (0: no limit)
//   CallMemory=64                MiB one connection's calls in flight may take
//   ServerMemory=256             MiB all calls in flight may take
//   LockTimeout=30               seconds a call waits for a database another session locked
//   FileServicePort=8211         the file service's port (0: a free one; off when absent)
//   JobRunner=Y                  the daemon runs the queued jobs (N: another daemon does)
//   LocalJobRunner=N             the local object runs them while it lives (Y where no daemon serves)
//   JobWorkers=2                 jobs one server runs at once
//   JobTimeLimit=3600            seconds a run may take before it is stopped and failed
//   JobLeaseMargin=60            seconds past the time limit before another server takes
//                                over the run of a server that stopped answering
//   JobPollInterval=1000         milliseconds between looks at the queue
//   JobWorker=                   the worker program (default: tandrel-jobworker beside the server)
//   SmtpRelay=smtp://host:25     the relay completion mails go through (none: mails are not sent)
//   MailFrom=tandrel@host        their sender
//   SmtpUser=, SmtpPassword=     the relay's credentials, if it wants them
//   SmtpTls=N                    Y: STARTTLS required (smtps:// relays always use TLS)
//
// The job server libraries are looked for in the work-library folders
// ("WorkDLLPath", else S_PKG/ below the installation).
struct TAppServerConfig {
  std::string InstallPath;     // ends in "/"; empty without an installation
  std::string Address = "127.0.0.1";
  int Port = 211;
  std::string ConnectionString;
  std::string ServerKey;
  int MaxConnections = 64;
  int MaxConnectionsPerAddress = 32;
  int IdleTimeoutMs = 600000;
  int CallMemoryMiB = 64;
  int ServerMemoryMiB = 256;
  int LockTimeoutMs = 30000;
  std::string LogFolder;       // ends in "/"
  std::vector<std::string> WorkLibraryFolders;
  std::string UICodePage = "936";
  // The file service that hands the S_PKG/ libraries to clients; -1: off.
  int FileServicePort = -1;
  // The job runner.
  bool JobRunner = true;
  bool LocalJobRunner = false;
  int JobWorkers = 2;
  int JobTimeLimitMs = 3600 * 1000;
  int JobLeaseMarginMs = 60 * 1000;
  int JobPollMs = 1000;
  // Runs interrupted in a row (their runner died) before the job is failed.
  int MaxInterruptedRuns = 3;
  std::string JobWorkerProgram;  // empty: DefaultWorkerProgram
  std::string SmtpRelay;
  std::string MailFrom = "tandrel@localhost";
  std::string SmtpUser;
  std::string SmtpPassword;
  bool SmtpTls = false;
};

// The default database when none is configured: the suite database of the
// installation.
constexpr const char* DefaultSuiteDatabase = "Data/suite.db";

// Never raises: what cannot be read keeps its default.
TAppServerConfig ReadAppServerConfig();
