/*
 * Builds the server's settings in two layers. First it takes the install path, code page and
 * work-library folders from TTandrelIniS, and derives from the install path the log folder and a
 * SQLite connection string to the default suite database. Then, if an ini file is named, it reads
 * its "Application Server" section. Each key there falls back to the value already held, so an
 * absent key changes nothing. Numbers are clamped to ranges, and second counts become
 * milliseconds.
 */
#include "suite/appserver/AppServerConfig.h"

#include <algorithm>

#include "env/TandrelINI.h"
#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"
#include "platform/os/IniFiles.h"

namespace {

const char* const Section = "Application Server";

}  // namespace

TAppServerConfig ReadAppServerConfig() {
  TAppServerConfig Config;
  TTandrelIniS Ini;
  Config.InstallPath = Ini.ServerPath;
  // The trailing slash lets paths be appended directly: "/opt/tandrel" gives the log folder
  // "/opt/tandrel/Log/". An empty path stays empty.
  if (!Config.InstallPath.empty() && Config.InstallPath.back() != '/') Config.InstallPath += '/';
  if (!Ini.UICodePage.empty()) Config.UICodePage = Ini.UICodePage;
  for (int I = 0; I < Ini.WorkDLLPaths->Count(); ++I) Config.WorkLibraryFolders.push_back(Ini.WorkDLLPaths->Strings(I));
  Config.LogFolder = Config.InstallPath + "Log/";
  Config.ConnectionString = "Provider=SQLite;Data Source=" + Config.InstallPath + DefaultSuiteDatabase;
  // Without an ini file the defaults stand and ServerKey stays empty.
  if (Ini.IniFileName.empty()) return Config;

  const TIniFile File(Ini.IniFileName);
  Config.Address = Trim(File.ReadString(Section, "Address", Config.Address));
  Config.Port = File.ReadInteger(Section, "Port", Config.Port);
  Config.ConnectionString = File.ReadString(Section, "ConnectionString", Config.ConnectionString);
  Config.ServerKey = File.ReadString(Section, "ServerKey", "");
  Config.MaxConnections = File.ReadInteger(Section, "MaxConnections", Config.MaxConnections);
  Config.MaxConnectionsPerAddress =
      std::max(1, File.ReadInteger(Section, "MaxConnectionsPerAddress", Config.MaxConnectionsPerAddress));
  // The value is read in seconds, with the current value divided by 1000 as the default:
  // IdleTimeout=900 gives 900000 ms. The cap of one day keeps the product within int.
  Config.IdleTimeoutMs = 1000 * std::clamp(File.ReadInteger(Section, "IdleTimeout", Config.IdleTimeoutMs / 1000), 0, 86400);
  Config.CallMemoryMiB = std::clamp(File.ReadInteger(Section, "CallMemory", Config.CallMemoryMiB), 1, 4096);
  // CallMemory is read first because it is ServerMemory's floor: CallMemory=128 with
  // ServerMemory=100 yields 128.
  Config.ServerMemoryMiB =
      std::clamp(File.ReadInteger(Section, "ServerMemory", Config.ServerMemoryMiB), Config.CallMemoryMiB, 65536);
  Config.LockTimeoutMs = 1000 * std::max(0, File.ReadInteger(Section, "LockTimeout", Config.LockTimeoutMs / 1000));
  Config.FileServicePort = File.ReadInteger(Section, "FileServicePort", Config.FileServicePort);
  // Anything but "N" keeps the daemon runner on, while only "Y" turns the local runner on.
  Config.JobRunner = !SameText(Trim(File.ReadString(Section, "JobRunner", "Y")), "N");
  Config.LocalJobRunner = SameText(Trim(File.ReadString(Section, "LocalJobRunner", "N")), "Y");
  Config.JobWorkers = std::clamp(File.ReadInteger(Section, "JobWorkers", Config.JobWorkers), 1, 32);
  Config.JobTimeLimitMs = 1000 * std::clamp(File.ReadInteger(Section, "JobTimeLimit", Config.JobTimeLimitMs / 1000), 1, 7 * 86400);
  Config.JobLeaseMarginMs =
      1000 * std::clamp(File.ReadInteger(Section, "JobLeaseMargin", Config.JobLeaseMarginMs / 1000), 1, 86400);
  Config.JobPollMs = std::clamp(File.ReadInteger(Section, "JobPollInterval", Config.JobPollMs), 10, 60000);
  Config.JobWorkerProgram = Trim(File.ReadString(Section, "JobWorker", ""));
  Config.SmtpRelay = Trim(File.ReadString(Section, "SmtpRelay", ""));
  Config.MailFrom = Trim(File.ReadString(Section, "MailFrom", Config.MailFrom));
  Config.SmtpUser = File.ReadString(Section, "SmtpUser", "");
  Config.SmtpPassword = File.ReadString(Section, "SmtpPassword", "");
  Config.SmtpTls = SameText(Trim(File.ReadString(Section, "SmtpTls", "N")), "Y");
  return Config;
}
