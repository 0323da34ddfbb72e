// tandrel-appserver: the application server daemon. It serves the server
// object to socket connections, on the database the installation names;
// several daemons may share one PostgreSQL database.
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdlib>
#include <iostream>

#include "platform/net/SocketDispatcher.h"
#include "suite/appserver/AppServer.h"
#include "suite/common/DailyLog.h"
#include "suite/appserver/AppStore.h"
#include "suite/appserver/JobRunner.h"
#include "suite/appserver/JobsCommand.h"
#include "suite/fileservice/FileService.h"

namespace {

struct TOptions {
  std::string Registry;
  std::string Address;
  int Port = -1;
  std::string ConnectionString;
};

TAppServerConfig Configure(const TOptions& Options) {
  if (!Options.Registry.empty()) setenv("TANDREL_REGISTRY", Options.Registry.c_str(), 1);
  TAppServerConfig Config = ReadAppServerConfig();
  if (!Options.Address.empty()) Config.Address = Options.Address;
  if (Options.Port >= 0) Config.Port = Options.Port;
  if (!Options.ConnectionString.empty()) Config.ConnectionString = Options.ConnectionString;
  return Config;
}

// Blocks the stop signals in every thread started later; main waits for them.
sigset_t StopSignals() {
  sigset_t Signals;
  sigemptyset(&Signals);
  sigaddset(&Signals, SIGTERM);
  sigaddset(&Signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &Signals, nullptr);
  return Signals;
}

int Serve(const TAppServerConfig& Config) {
  TDailyLog Log(Config.LogFolder, "AppServer");
  if (Config.ServerKey.empty()) {
    const std::string Text = "No server key: set ServerKey in the [Application Server] section of TandrelS.ini";
    std::cerr << "tandrel-appserver: " << Text << "\n";
    Log.Write(Text);
    return 2;
  }
  try {
    // The schema is brought up to date once, before any client comes.
    TAppStore(Config.ConnectionString).Dialect();
  } catch (const std::exception& E) {
    std::cerr << "tandrel-appserver: the database cannot be used: " << E.what() << "\n";
    Log.Write(std::string("The database cannot be used: ") + E.what());
    return 1;
  }
  const sigset_t Signals = StopSignals();
  // Queued jobs run beside the calls; a run still going at the stop waits
  // in the queue for the next runner. It outlives the dispatcher's objects,
  // which wake it for each job they queue.
  TJobRunner Runner(Config, SystemClock(), [&Log](const std::string& Line) { Log.Write(Line); });
  TSocketDispatcher Dispatcher;
  Dispatcher.SetOnLog([&Log](const std::string& Line) { Log.Write(Line); });
  Dispatcher.SetMaxConnections(Config.MaxConnections);
  Dispatcher.SetMaxConnectionsPerAddress(Config.MaxConnectionsPerAddress);
  Dispatcher.SetIdleTimeout(Config.IdleTimeoutMs);
  Dispatcher.SetCallMemoryLimits(static_cast<size_t>(Config.CallMemoryMiB) << 20,
                                 static_cast<size_t>(Config.ServerMemoryMiB) << 20);
  Dispatcher.SetServerKey(Config.ServerKey);
  Dispatcher.RegisterServer(AppServerClassName, [Config, &Runner] {
    auto* Server = new TAppServer(Config);
    if (Config.JobRunner) Server->SetOnJobQueued([&Runner] { Runner.Wake(); });
    return Variant(static_cast<IDispatch*>(Server));
  });
  try {
    Dispatcher.Open(Config.Address, Config.Port);
  } catch (const std::exception& E) {
    std::cerr << "tandrel-appserver: " << E.what() << "\n";
    Log.Write(E.what());
    return 1;
  }
  // The job libraries of the installation, for the clients' downloads.
  TFileService Files(Config.InstallPath + "S_PKG/");
  if (Config.FileServicePort >= 0 && Config.FileServicePort <= 65535) {
    const int FilesPort = Files.Start(Config.Address, Config.FileServicePort);
    if (FilesPort < 0) {
      const std::string Text = "The file service cannot listen on port " + std::to_string(Config.FileServicePort);
      std::cerr << "tandrel-appserver: " << Text << "\n";
      Log.Write(Text);
      Dispatcher.Close();
      return 1;
    }
    Log.Write("File service on " + Config.Address + ":" + std::to_string(FilesPort));
    std::cout << "files " << Config.Address << ":" << FilesPort << std::endl;
  }
  if (Config.JobRunner) Runner.Start();
  Log.Write("Listening on " + Config.Address + ":" + std::to_string(Dispatcher.Port()));
  // Tests and scripts that ask for port 0 learn the port taken here.
  std::cout << "listening " << Config.Address << ":" << Dispatcher.Port() << std::endl;
  int Signal = 0;
  sigwait(&Signals, &Signal);
  Log.Write(std::string("Stopping on ") + (Signal == SIGTERM ? "SIGTERM" : "SIGINT") + ", calls in flight finish first");
  Dispatcher.Close();
  Runner.Stop();
  Files.Stop();
  Log.Write("Stopped");
  return 0;
}

}  // namespace

int main(int Argc, char** Argv) {
  CLI::App App{
      "The Tandrel application server: serves the server object \"ZedediRezevizS.dmZedediRezeviz\" over socket "
      "connections. Settings come from the [Application Server] section of the installation's TandrelS.ini "
      "(Address, Port, ConnectionString, ServerKey, MaxConnections, MaxConnectionsPerAddress, IdleTimeout, "
      "CallMemory, ServerMemory, LockTimeout, FileServicePort); the options below override them. Logs go to "
      "the installation's Log folder. The daemon also runs the queued jobs (JobRunner, JobWorkers, JobTimeLimit, "
      "JobLeaseMargin, JobPollInterval, SmtpRelay, MailFrom). SIGTERM finishes the calls in flight and stops; "
      "a job still running then waits in the queue for the next runner. `jobs` shows and changes the queue.",
      "tandrel-appserver"};
  TOptions Options;
  App.add_option("--registry", Options.Registry, "the registry file naming the installation (else $TANDREL_REGISTRY)");
  App.add_option("--address", Options.Address, "the address to listen on (default 127.0.0.1)");
  App.add_option("--port", Options.Port, "the port to listen on; 0 takes a free one (default 211)")
      ->check(CLI::Range(0, 65535));
  App.add_option("--connection-string", Options.ConnectionString, "the suite database's connection string");
  TJobsCommand Jobs;
  AddJobsCommand(App, Jobs);
  CLI11_PARSE(App, Argc, Argv);
  if (!Jobs.Action.empty()) return RunJobsCommand(Configure(Options), Jobs);
  // A client gone mid-answer must not end the daemon.
  std::signal(SIGPIPE, SIG_IGN);
  return Serve(Configure(Options));
}
