// The manager as an automation object created by class name ("Tandrel.Manager"
// in the registry file): it opens the suite database of the installation the
// registry names, as the application server does. The host then signs its
// user in through the UserCode property, whose language the answers take.
#include <memory>

#include "env/LibStrs.h"
#include "env/TandrelINI.h"
#include "platform/core/SysUtils.h"
#include "platform/os/IniFiles.h"
#include "suite/manager/SuiteManager.h"

namespace {

const char* const ManagerClassName = "Tandrel.Manager";
const char* const DatabaseSection = "Application Server";
const char* const DefaultSuiteDatabase = "Data/suite.db";

TManagerOptions InstallationOptions() {
  TManagerOptions Options;
  const TTandrelIniS Server;
  Options.InstallPath = Server.ServerPath;
  if (!Options.InstallPath.empty() && Options.InstallPath.back() != '/') Options.InstallPath += '/';
  Options.ConnectionString = "Provider=SQLite;Data Source=" + Options.InstallPath + DefaultSuiteDatabase;
  if (!Server.IniFileName.empty())
    Options.ConnectionString =
        TIniFile(Server.IniFileName).ReadString(DatabaseSection, "ConnectionString", Options.ConnectionString);
  return Options;
}

}  // namespace

extern "C" IDispatch* CreateAutoObject(const char* ClassName) {
  if (ClassName == nullptr || !SameText(ClassName, ManagerClassName)) return nullptr;
  try {
    IDispatch* Object = new TSuiteManager(std::make_shared<TManagerSession>(InstallationOptions()));
    Object->AddRef();
    return Object;
  } catch (const std::exception& E) {
    // The caller only learns that no object came: the reason goes to the log.
    WriteAlertLog("Manager", E.what(), "D");
    return nullptr;
  } catch (...) {
    return nullptr;
  }
}
