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
};

// The default database when none is configured: the suite database of the
// installation.
constexpr const char* DefaultSuiteDatabase = "Data/suite.db";

// Never raises: what cannot be read keeps its default.
TAppServerConfig ReadAppServerConfig();
