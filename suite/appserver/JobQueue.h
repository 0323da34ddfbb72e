#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/DateUtils.h"
#include "platform/core/Variant.h"

class TAppStore;

// A queued job one runner has claimed for one run.
struct TClaimedRun {
  std::string JobNumber;
  int RunSequence = 0;    // 1, 2, ... among the job's runs
  std::string RunNumber;  // the job number's first 8 characters and the sequence in 4 digits
  std::string ProgramID;
  std::string CompanyCode;
  std::string UserCode;
  std::string DatabaseCode;
  std::string JobKind;    // as sent: lower case for a periodic job
  std::string Recipients;
  Variant Record;         // the job parameter record as submitted
  std::string Schedule;   // the stored schedule of a periodic job
  int RunsDone = 0;       // before this run
  TDateTime Due = 0;      // the time this run was due
};

// How a run ended.
struct TRunResult {
  std::string Status;     // JobStatus::Done, Failed or Interrupted
  std::string ErrorText;
  TDateTime Started = 0;
  TDateTime Ended = 0;
  std::string RunDate;    // the date the date rules moved the conditions to
  Variant Values;         // the condition values the run used
  std::optional<TDateTime> NextRun;  // a periodic job's next run
};

// One line of the administrator's list.
struct TJobSummary {
  std::string JobNumber, ProgramID, UserCode, Status, JobKind, Due, RunsDone, ErrorText;
};
struct TRunSummary {
  std::string Sequence, RunNumber, Status, Started, Ended, Where, RunDate, ErrorText;
};
struct TNoticeSummary {
  std::string Number, Recipient, Channel, Address, Status, Reason;
};
struct TJobDetail {
  TJobSummary Job;
  std::string Company, Database, Submitted, Direct, Recipients, Schedule, ClaimedBy, LeaseUntil;
  std::vector<TRunSummary> Runs;
  std::vector<TNoticeSummary> Notices;
};

// The job runner's side of the queue in the suite database. Several
// runners (threads, daemons, machines) may share one database: a job is
// claimed by one conditional update in one transaction (on PostgreSQL the
// candidate row is taken FOR UPDATE SKIP LOCKED, so runners do not queue up
// behind each other), and a claim holds a lease. A runner that dies leaves
// its job running with a lease that runs out; the next runner records that
// run as interrupted and queues the job again, or fails it once it was
// interrupted MaxInterrupted times in a row.
class TJobQueue {
 public:
  TJobQueue(TAppStore& Store, std::string RunnerName);

  // The job due longest (queued, not direct, due at Now or earlier),
  // claimed until LeaseUntil with a run row; nothing when none is due.
  std::optional<TClaimedRun> ClaimDue(TDateTime Now, TDateTime LeaseUntil);
  // Records the run's end and the job's next state: queued for its next
  // run, else finished or failed as the run. False when the run was no
  // longer this runner's (its lease ran out and another runner took it).
  bool Finish(const TClaimedRun& Run, const TRunResult& Result);
  // Runs whose lease ran out before Now; answers how many were found.
  int RecoverInterrupted(TDateTime Now, int MaxInterrupted);

  // The administrator's commands. List answers the newest jobs first,
  // of one status when Status is not empty.
  std::vector<TJobSummary> List(const std::string& Status, int Limit);
  TJobDetail Show(const std::string& JobNumber);
  // Only a queued job can be cancelled, only a failed one run again (at
  // once; a periodic job then goes on with its schedule). Raise
  // EAppStoreError saying why not.
  void Cancel(const std::string& JobNumber, TDateTime Now);
  void Rerun(const std::string& JobNumber, TDateTime Now);

 private:
  TAppStore& Store_;
  std::string RunnerName_;
};

// Times as the suite database keeps them ("yyyymmddhhnnsszzz"), and back;
// 0 for a text that is no such time.
std::string TimeStamp(TDateTime T);
TDateTime StampTime(const std::string& Stamp);
