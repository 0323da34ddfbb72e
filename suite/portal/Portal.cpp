// tandrel-portal: the portal web service. It answers "PORTAL.getAllUser"
// with the portal users of the suite database, until SIGTERM or SIGINT.
#include <CLI/CLI.hpp>
#include <csignal>
#include <iostream>

#include "suite/common/DailyLog.h"
#include "suite/portal/PortalService.h"

int main(int argc, char** argv) {
  TPortalServiceConfig Config;
  CLI::App App{"The suite's portal web service"};
  App.add_option("--connection", Config.ConnectionString, "connection string of the suite database")->required();
  App.add_option("--address", Config.Address, "address to listen on")->capture_default_str();
  App.add_option("--port", Config.Port, "port to listen on (0: any free port)")->capture_default_str();
  std::string LogFolder;
  App.add_option("--log-folder", LogFolder, "folder of the daily log files (Portal_yyyymmdd.log); none: stderr");
  CLI11_PARSE(App, argc, argv);

  // Blocked before any thread starts, so only main takes them.
  sigset_t Signals;
  sigemptyset(&Signals);
  sigaddset(&Signals, SIGTERM);
  sigaddset(&Signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &Signals, nullptr);

  TDailyLog Log(LogFolder, "Portal");
  Config.OnLog = [&](const std::string& Line) {
    if (LogFolder.empty())
      std::cerr << "tandrel-portal: " << Line << std::endl;
    else
      Log.Write(Line);
  };
  try {
    TPortalService Service(Config);
    Service.Start();
    // Scripts that ask for port 0 learn the port taken here.
    std::cout << "listening " << Config.Address << ":" << Service.Port() << std::endl;
    int Signal = 0;
    sigwait(&Signals, &Signal);
    Service.Stop();
  } catch (const std::exception& E) {
    std::cerr << "tandrel-portal: " << E.what() << "\n";
    if (!LogFolder.empty()) Log.Write(E.what());
    return 1;
  }
  return 0;
}
