// tandrel: the suite's host shell. It loads a job module, hands its
// controller the manager and the user's parameters, fills the job's
// conditions and runs the job as its buttons do, or shows its window.
#include <CLI/CLI.hpp>
#include <cstdlib>
#include <iostream>

#include "env/TandrelINI.h"
#include "platform/core/SysUtils.h"
#include "suite/host/HostOptions.h"
#include "suite/host/JobSession.h"
#include "suite/host/LibraryPath.h"
#include "suite/host/Progress.h"

namespace {

const char* const Description =
    "The Tandrel host shell: runs a job module of the installation that the registry file names\n"
    "(TANDREL_REGISTRY, or --registry).";

// The exit codes it lists are ExitSuccess, ExitJobFailed and ExitBadInput.
const char* const RunDescription =
    "Loads the job module MODULE (a name found in the installation's work-library folders, such as\n"
    "QVXB27C, or the path of a .so file), creates the manager for the user, opens the job with\n"
    "[user, company, database] and fills its conditions (--set). Then one of:\n"
    "  --direct    runs the job at once, as the direct-processing button does\n"
    "  --queue     puts it into the application server's job queue (background processing)\n"
    "  --at TIME   queues it to run at TIME\n"
    "  --window    shows the job's window; returns when the user closes it\n"
    "Prints the job number and the result. Exit status: 0 a job was run or submitted (or the window\n"
    "was closed), 1 the job failed (its messages are printed), 2 the request was wrong (unknown\n"
    "module or condition, a value the job refuses, a time that has passed, no display).";

// An unset variable and one set to the empty string both give Default.
std::string EnvOr(const char* Name, const std::string& Default) {
  const char* Value = std::getenv(Name);
  return Value != nullptr && *Value != '\0' ? std::string(Value) : Default;
}

// The results on standard output; a failed job's messages on standard error.
void PrintOutcome(const TJobOutcome& Outcome) {
  // Success decides both where the messages go and which result word is printed.
  const bool Succeeded = Outcome.Succeeded();
  if (!Outcome.JobNumber.empty()) std::cout << "Job number: " << Outcome.JobNumber << "\n";
  std::ostream& Messages = Succeeded ? std::cout : std::cerr;
  for (const TJobMessage& M : Outcome.Messages) Messages << "Message (" << M.Kind << "): " << M.Text << "\n";
  // A job that did not succeed with code 1, for example one with no job number or with an error
  // dialog, prints "failed". Code 2 prints "cancelled", and any other code prints "nothing was
  // run".
  const char* Result = Succeeded                  ? "succeeded"
                       : Outcome.ResultCode == 2 ? "cancelled"
                       : Outcome.ResultCode == 1 ? "failed"
                                                 : "nothing was run";
  std::cout << "Result: " << Result << "\n";
}

int Run(TRunOptions& Options, const std::string& Registry, char** Argv) {
  // Overwrites any value already in the environment, before the client settings are read below.
  if (!Registry.empty()) setenv("TANDREL_REGISTRY", Registry.c_str(), 1);
  {
    const TTandrelIniC Client;
    if (!Client.ClientPath.empty()) StartWithInstallationLibraries(Client.ClientPath + "lib", Argv);
  }
  // Database is still empty only when neither --database nor TANDREL_DATABASE gave one, so
  // --company DEMO alone uses DEMO.
  if (Options.Database.empty()) Options.Database = Options.Company;
  // The window may come without a mode; the user then runs the job from it.
  if (Options.Mode == TRunMode::None && !Options.Window)
    throw EHostInput("Say how the job runs: --direct, --queue, --at TIME or --window");
  // Every run mode needs at least one --set, because RunScripted sends the last value again with
  // the run command.
  if (Options.Mode != TRunMode::None && Options.Values.empty())
    throw EHostInput("A run needs the job's conditions: give them with --set NAME=VALUE");
  TProgress Progress;
  TJobSession Session(Options, Progress);
  const TJobOutcome Outcome = Session.Run();
  Progress.Done();
  PrintOutcome(Outcome);
  // With the window, only a failed job exits 1. A cancel, or closing the window without running,
  // exits 0.
  if (Options.Window) return Outcome.ResultCode == 1 && !Outcome.Succeeded() ? ExitJobFailed : ExitSuccess;
  // Without the window, anything short of success exits 1, including "nothing was run".
  return Outcome.Succeeded() ? ExitSuccess : ExitJobFailed;
}

}  // namespace

int main(int Argc, char** Argv) {
  CLI::App App{Description, "tandrel"};
  // Exactly one subcommand must be given; "run" is the only one defined.
  App.require_subcommand(1);
  TRunOptions Options;
  // The environment values are read before parsing, so --user, --company and --database override
  // them.
  Options.User = EnvOr("TANDREL_USER", "");
  Options.Company = EnvOr("TANDREL_COMPANY", "");
  Options.Database = EnvOr("TANDREL_DATABASE", "");
  std::string Registry;
  std::vector<std::string> Sets;

  CLI::App* RunCommand = App.add_subcommand("run", RunDescription);
  RunCommand->add_option("MODULE", Options.Module, "the job module: a name (QVXB27C) or a file's path")->required();
  RunCommand->add_option("--set", Sets, "a condition: the control's name and its value (repeatable)")
      ->type_name("NAME=VALUE")
      ->allow_extra_args(false);
  bool DirectFlag = false;
  bool QueueFlag = false;
  auto* Direct = RunCommand->add_flag("--direct", DirectFlag, "run the job at once (direct processing)");
  auto* Queue = RunCommand->add_flag("--queue", QueueFlag, "put the job into the application server's queue");
  auto* At = RunCommand->add_option("--at", Options.At, "queue the job to run at YYYY-MM-DD HH:MM[:SS] (or HH:MM today)")
                 ->type_name("TIME");
  auto* Window = RunCommand->add_flag("--window", Options.Window, "show the job's window (Qt; needs a display)");
  RunCommand->add_option("--screenshot", Options.Screenshot, "with --window: write the window's picture (PNG) and close")
      ->needs(Window);
  // The four modes exclude one another pairwise, so CLI11 rejects a pair such as --direct --queue
  // while parsing.
  Direct->excludes(Queue)->excludes(At)->excludes(Window);
  Queue->excludes(At)->excludes(Window);
  At->excludes(Window);
  RunCommand->add_option("--lang", Options.Language, "the interface language")
      ->check(CLI::IsMember({"chs", "cht", "eng"}, CLI::ignore_case));
  RunCommand->add_option("--user", Options.User, "the user (default $TANDREL_USER)");
  RunCommand->add_option("--company", Options.Company, "the company (default $TANDREL_COMPANY)");
  RunCommand->add_option("--database", Options.Database,
                         "the company's database (default $TANDREL_DATABASE, else the company)");
  RunCommand->add_option("--registry", Registry, "the installation's registry file (default $TANDREL_REGISTRY)");

  CLI11_PARSE(App, Argc, Argv);
  // The exclusions leave at most one of these set. --at is detected by its count, since it is an
  // option with a value, not a flag.
  Options.Mode = DirectFlag            ? TRunMode::Direct
                 : QueueFlag          ? TRunMode::Queue
                 : At->count() > 0    ? TRunMode::At
                                      : TRunMode::None;
  // The language check accepts any case, so "ENG" passes. Lowering stores it as "eng".
  Options.Language = LowerCase(Options.Language);
  try {
    for (const std::string& Set : Sets) {
      // Splits at the first '=', so "Note=a=b" gives the name "Note" and the value "a=b". "Name="
      // gives an empty value, while a missing or leading '=' is refused.
      const size_t Equals = Set.find('=');
      if (Equals == std::string::npos || Equals == 0)
        throw EHostInput("--set " + Set + ": write NAME=VALUE, the condition's name and its value");
      Options.Values.emplace_back(Set.substr(0, Equals), Set.substr(Equals + 1));
    }
    // Checked after the --set parsing and after CLI11 has applied the options, so the environment
    // defaults count.
    if (Options.User.empty()) throw EHostInput("Name the user with --user (or TANDREL_USER)");
    if (Options.Company.empty()) throw EHostInput("Name the company with --company (or TANDREL_COMPANY)");
    return Run(Options, Registry, Argv);
  } catch (const EHostInput& E) {
    std::cerr << "tandrel: " << E.what() << "\n";
    return ExitBadInput;
  } catch (const std::exception& E) {
    std::cerr << "tandrel: the job failed: " << E.what() << "\n";
    return ExitJobFailed;
  }
}
