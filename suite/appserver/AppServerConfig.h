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
//   LockTimeout=30               seconds a call waits for a database another session locked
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
  int LockTimeoutMs = 30000;
  std::string LogFolder;       // ends in "/"
  std::vector<std::string> WorkLibraryFolders;
  std::string UICodePage = "936";
};

// The default database when none is configured: the suite database of the
// installation.
constexpr const char* DefaultSuiteDatabase = "Data/suite.db";

// Never raises: what cannot be read keeps its default.
TAppServerConfig ReadAppServerConfig();
