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
  if (!Config.InstallPath.empty() && Config.InstallPath.back() != '/') Config.InstallPath += '/';
  if (!Ini.UICodePage.empty()) Config.UICodePage = Ini.UICodePage;
  for (int I = 0; I < Ini.WorkDLLPaths->Count(); ++I) Config.WorkLibraryFolders.push_back(Ini.WorkDLLPaths->Strings(I));
  Config.LogFolder = Config.InstallPath + "Log/";
  Config.ConnectionString = "Provider=SQLite;Data Source=" + Config.InstallPath + DefaultSuiteDatabase;
  if (Ini.IniFileName.empty()) return Config;

  const TIniFile File(Ini.IniFileName);
  Config.Address = Trim(File.ReadString(Section, "Address", Config.Address));
  Config.Port = File.ReadInteger(Section, "Port", Config.Port);
  Config.ConnectionString = File.ReadString(Section, "ConnectionString", Config.ConnectionString);
  Config.ServerKey = File.ReadString(Section, "ServerKey", "");
  Config.MaxConnections = File.ReadInteger(Section, "MaxConnections", Config.MaxConnections);
  Config.LockTimeoutMs = 1000 * std::max(0, File.ReadInteger(Section, "LockTimeout", Config.LockTimeoutMs / 1000));
  return Config;
}
