/*
 * Builds the administrator's "jobs" subcommand with CLI11 and carries it out against the job
 * queue. AddJobsCommand registers list, show, cancel and rerun, whose callbacks only record the
 * chosen action and job number in a TJobsCommand. RunJobsCommand later opens the store, hands that
 * action to a TJobQueue and prints the result. The helpers turn one-letter codes and stamps into
 * readable words and lay out fixed-width tables on stdout. The TJobsCommand given to
 * AddJobsCommand must outlive parsing, since the callbacks write into it by reference.
 */
#include "suite/appserver/JobsCommand.h"

#include <CLI/CLI.hpp>
#include <iomanip>
#include <iostream>

#include "platform/core/DateUtils.h"
#include "suite/appserver/AppStore.h"
#include "suite/appserver/JobQueue.h"

namespace {

// Maps the queue's one-letter status codes to words; a code not listed here is shown exactly as it
// is stored.
std::string StatusName(const std::string& Status) {
  if (Status == "Q") return "queued";
  if (Status == "R") return "running";
  if (Status == "F") return "finished";
  if (Status == "E") return "failed";
  if (Status == "C") return "cancelled";
  if (Status == "I") return "interrupted";
  return Status;
}

// The codes match NoticeChannel's "1", "2" and "3"; any other value passes through unchanged.
std::string ChannelName(const std::string& Channel) {
  if (Channel == "1") return "message";
  if (Channel == "2") return "text message";
  if (Channel == "3") return "e-mail";
  return Channel;
}

std::string NoticeStatusName(const std::string& Status) {
  if (Status == "Y") return "sent";
  if (Status == "N") return "not sent";
  if (Status == "E") return "failed";
  return Status;
}

// "yyyymmddhhnnsszzz" as "yyyy/mm/dd hh:nn:ss".
std::string Shown(const std::string& Stamp) {
  // A stamp shorter than the fourteen date and time digits is shown raw; everything from the
  // fifteenth character on, the milliseconds, is dropped.
  if (Stamp.size() < 14) return Stamp;
  return Stamp.substr(0, 4) + "/" + Stamp.substr(4, 2) + "/" + Stamp.substr(6, 2) + " " + Stamp.substr(8, 2) + ":" +
         Stamp.substr(10, 2) + ":" + Stamp.substr(12, 2);
}

// One line of a table: texts in columns of the given widths, the last one as it is.
void Row(std::initializer_list<std::pair<std::string, int>> Cells) {
  // std::setw pads but never cuts, so a text wider than its column pushes the rest of the row to
  // the right.
  for (const auto& [Text, Width] : Cells) {
    if (Width > 0) {
      std::cout << std::left << std::setw(Width) << Text << " ";
    } else {
      std::cout << Text;
    }
  }
  std::cout << "\n";
}

void PrintList(const std::vector<TJobSummary>& Jobs) {
  // The header widths repeat those in the loop below so titles line up with values; MESSAGES has
  // width 0 and runs on to the end of the line.
  Row({{"JOB", 18}, {"PROGRAM", 8}, {"USER", 8}, {"STATUS", 11}, {"KIND", 4}, {"DUE", 19}, {"RUNS", 4}, {"MESSAGES", 0}});
  for (const TJobSummary& J : Jobs) {
    Row({{J.JobNumber, 18}, {J.ProgramID, 8}, {J.UserCode, 8}, {StatusName(J.Status), 11}, {J.JobKind, 4},
         {Shown(J.Due), 19}, {J.RunsDone, 4}, {J.ErrorText, 0}});
  }
}

void PrintDetail(const TJobDetail& D) {
  std::cout << "Job " << D.Job.JobNumber << "\n"
            << "  program    " << D.Job.ProgramID << " (kind " << D.Job.JobKind << ")\n"
            << "  company    " << D.Company << ", database " << D.Database << ", user " << D.Job.UserCode << "\n"
            << "  submitted  " << Shown(D.Submitted) << (D.Direct == "Y" ? " (direct run)" : "") << "\n"
            << "  status     " << StatusName(D.Job.Status) << ", runs done " << D.Job.RunsDone << "\n"
            << "  due        " << Shown(D.Job.Due) << "\n";
  // The claim line appears only for a claimed job, and its lease end only when one is stored.
  if (!D.ClaimedBy.empty()) std::cout << "  claimed by " << D.ClaimedBy << (D.LeaseUntil.empty() ? "" : " until " + Shown(D.LeaseUntil)) << "\n";
  if (!D.Job.ErrorText.empty()) std::cout << "  messages   " << D.Job.ErrorText << "\n";
  std::cout << "Runs\n";
  Row({{"  #", 4}, {"RUN", 12}, {"STATUS", 11}, {"STARTED", 19}, {"ENDED", 19}, {"RUN DATE", 8}, {"WHERE", 20}, {"MESSAGES", 0}});
  for (const TRunSummary& R : D.Runs) {
    Row({{"  " + R.Sequence, 4}, {R.RunNumber, 12}, {StatusName(R.Status), 11}, {Shown(R.Started), 19}, {Shown(R.Ended), 19},
         {R.RunDate, 8}, {R.Where, 20}, {R.ErrorText, 0}});
  }
  // The notices table is left out entirely when the job has none, while the runs header is printed
  // even when there are no runs.
  if (D.Notices.empty()) return;
  std::cout << "Notices\n";
  Row({{"  NUMBER", 16}, {"RECIPIENT", 10}, {"CHANNEL", 12}, {"ADDRESS", 24}, {"STATUS", 8}, {"REASON", 0}});
  for (const TNoticeSummary& N : D.Notices) {
    Row({{"  " + N.Number, 16}, {N.Recipient, 10}, {ChannelName(N.Channel), 12}, {N.Address, 24},
         {NoticeStatusName(N.Status), 8}, {N.Reason, 0}});
  }
}

}  // namespace

void AddJobsCommand(CLI::App& App, TJobsCommand& Jobs) {
  Jobs.Command = App.add_subcommand("jobs", "what the job queue holds: list, show, cancel, rerun");
  // Exactly one of the four actions must follow "jobs"; CLI11 rejects the command line otherwise.
  Jobs.Command->require_subcommand(1);
  CLI::App* List = Jobs.Command->add_subcommand("list", "the newest jobs first");
  // Lower-case letters pass the check too, and the queue receives the status in whatever case was
  // typed.
  List->add_option("--status", Jobs.Status, "only jobs of this status: Q queued, R running, F finished, E failed, C cancelled")
      ->check(CLI::IsMember({"Q", "R", "F", "E", "C", "q", "r", "f", "e", "c"}));
  List->add_option("--limit", Jobs.Limit, "at most this many (default 50)")->check(CLI::Range(1, 10000));
  // A callback runs only for the subcommand actually given, so Action stays empty when none ran.
  List->callback([&Jobs] { Jobs.Action = "list"; });
  const std::pair<const char*, const char*> OnOne[] = {
      {"show", "one job with its runs and notices"},
      {"cancel", "a queued job will not run"},
      {"rerun", "a failed job is queued to run again at once"}};
  for (const auto& [Name, Help] : OnOne) {
    CLI::App* Sub = Jobs.Command->add_subcommand(Name, Help);
    Sub->add_option("job", Jobs.JobNumber, "the job number")->required();
    // Name is copied into the lambda so each callback keeps its own action; all three subcommands
    // write the one JobNumber field.
    Sub->callback([&Jobs, Action = std::string(Name)] { Jobs.Action = Action; });
  }
}

int RunJobsCommand(const TAppServerConfig& Config, const TJobsCommand& Jobs) {
  try {
    TAppStore Store(Config.ConnectionString, Config.LockTimeoutMs);
    // Every action here is carried out under the fixed user "administrator".
    TJobQueue Queue(Store, "administrator");
    // An Action matching none of the branches falls through, and the command still returns 0.
    if (Jobs.Action == "list") {
      PrintList(Queue.List(Jobs.Status, Jobs.Limit));
    } else if (Jobs.Action == "show") {
      PrintDetail(Queue.Show(Jobs.JobNumber));
    } else if (Jobs.Action == "cancel") {
      Queue.Cancel(Jobs.JobNumber, Now());
      std::cout << "Job " << Jobs.JobNumber << " cancelled\n";
    } else if (Jobs.Action == "rerun") {
      Queue.Rerun(Jobs.JobNumber, Now());
      std::cout << "Job " << Jobs.JobNumber << " queued to run again\n";
    }
    return 0;
  } catch (const std::exception& E) {
    std::cerr << "tandrel-appserver jobs: " << E.what() << "\n";
    return 1;
  }
}
