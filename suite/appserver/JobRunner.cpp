/*
 * Works the job queue from its own threads or from the calling thread. Each look first recovers
 * runs whose lease ran out, then claims one due job, runs it in a worker process, records its end
 * and delivers its notices. Each thread owns a TSlot with its own database session, which is
 * opened on first use and dropped after any failure, so the next look reconnects. Between empty
 * looks a thread sleeps on a condition variable until Wake, Stop or the poll interval ends its
 * wait. For a periodic job, the run date and its date-rule values come from the run's due time,
 * and the next run is worked out before the job library runs.
 */
#include "suite/appserver/JobRunner.h"

#include <unistd.h>

#include <chrono>
#include <cmath>

#include "platform/core/SysUtils.h"
#include "platform/os/SystemInfo.h"
#include "schedule/RunDates.h"
#include "suite/appserver/AppStore.h"
#include "suite/appserver/DateRuleList.h"
#include "suite/appserver/JobLibrary.h"
#include "suite/appserver/JobQueue.h"
#include "suite/appserver/JobRecord.h"
#include "suite/appserver/Notices.h"
#include "suite/appserver/WorkerProcess.h"

namespace {

// The suite's product code, as the manager answers it to the forms.
constexpr int SuiteProductCode = 9;
// Runs a server that was down missed are not made up, but never more than
// this many are skipped at once.
constexpr int MaxSkippedRuns = 100000;

class TSystemClock : public TRunnerClock {
 public:
  TDateTime Now() override { return ::Now(); }
};

// TDateTime 0 maps to this day, so MomentOf(1.5) is DayZero plus 129600 seconds, noon of the next
// day; the moment is rounded to whole seconds.
const std::chrono::sys_days DayZero = std::chrono::year{1899} / 12 / 30;

schedule::Moment MomentOf(TDateTime T) {
  return DayZero + std::chrono::seconds(std::llround(T * 86400.0));
}

TDateTime DateTimeOf(schedule::Moment M) { return static_cast<double>((M - DayZero).count()) / 86400.0; }

// Milliseconds become a fraction of a day: 60000 ms adds 60000 / 86400000, about 0.000694.
TDateTime AfterMs(TDateTime T, int Ms) { return T + Ms / 86400000.0; }

// The run after the one due at Due, the first one later than Now: runs
// missed while no server ran are skipped.
std::optional<TDateTime> NextRunAfter(const schedule::ScheduleRecord& Schedule, TDateTime Due, int RunsDone, TDateTime Now) {
  std::optional<schedule::Moment> Next = schedule::NextRun(Schedule, MomentOf(Due), RunsDone);
  const schedule::Moment Current = MomentOf(Now);
  // RunsDone stays fixed while skipping, so each skipped run is counted as though it were the one
  // after Due. After MaxSkippedRuns skips, the last value found is used even if it is not later
  // than Now.
  for (int Skipped = 0; Next && *Next <= Current && Skipped < MaxSkippedRuns; ++Skipped) {
    Next = schedule::NextRun(Schedule, *Next, RunsDone);
  }
  if (!Next) return std::nullopt;
  return DateTimeOf(*Next);
}

}  // namespace

TRunnerClock& SystemClock() {
  static TSystemClock Clock;
  return Clock;
}

// One runner identity: the name the queue records as claimant and a session that persists across
// looks.
struct TJobRunner::TSlot {
  std::string Name;
  std::unique_ptr<TAppStore> Store;
  // The failure last logged: a database that stays down is logged once.
  std::string Failure;
};

TJobRunner::TJobRunner(TAppServerConfig Config, TRunnerClock& Clock, TLog Log)
    : Config_(std::move(Config)), Clock_(Clock), Log_(std::move(Log)) {
  WorkerProgram_ = Config_.JobWorkerProgram.empty() ? DefaultWorkerProgram(Config_.InstallPath) : Config_.JobWorkerProgram;
  Caller_ = std::make_unique<TSlot>();
  // RunOne's slot has no thread suffix, so its name differs from every thread slot of the same
  // process.
  Caller_->Name = GetComputerName() + ":" + std::to_string(getpid());
}

TJobRunner::~TJobRunner() { Stop(); }

void TJobRunner::Report(const std::string& Text) {
  if (Log_) Log_(Text);
}

void TJobRunner::Start() {
  // Calling Start a second time does nothing while threads exist.
  if (!Threads_.empty()) return;
  // Reset so that a runner can be started again after Stop.
  Stopping_ = false;
  for (int I = 0; I < Config_.JobWorkers; ++I) {
    auto Slot = std::make_unique<TSlot>();
    Slot->Name = GetComputerName() + ":" + std::to_string(getpid()) + "/" + std::to_string(I + 1);
    Slots_.push_back(std::move(Slot));
  }
  // Each thread keeps a raw pointer to its slot; Stop joins the threads before clearing Slots_, so
  // the pointer never outlives the slot.
  for (auto& Slot : Slots_) Threads_.emplace_back([this, S = Slot.get()] { Loop(*S); });
  Report("Job runner started: " + std::to_string(Config_.JobWorkers) + " at once, worker " + WorkerProgram_);
}

void TJobRunner::Stop() {
  {
    // Set under the mutex so that a thread between its predicate check and its wait cannot miss
    // the notify. Stopping_ also reaches RunInWorker, which ends runs still going.
    std::lock_guard<std::mutex> Guard(Mutex_);
    Stopping_ = true;
  }
  Wake_.notify_all();
  for (std::thread& T : Threads_) T.join();
  if (!Threads_.empty()) Report("Job runner stopped");
  Threads_.clear();
  Slots_.clear();
}

void TJobRunner::Loop(TSlot& Slot) {
  while (!Stopping_) {
    bool Ran = false;
    try {
      Ran = RunOneOn(Slot);
      // Logs the recovery only once, after a failure streak ends.
      if (!Slot.Failure.empty()) Report("The job runner uses the queue again");
      Slot.Failure.clear();
    } catch (const std::exception& E) {
      // The database went away or refused: a new session at the next look.
      if (Slot.Failure != E.what()) Report(std::string("The job runner could not use the queue: ") + E.what());
      Slot.Failure = E.what();
      Slot.Store.reset();
    }
    // After a job ran, the thread looks again at once, since more jobs may be due.
    if (Ran) continue;
    std::unique_lock<std::mutex> Lock(Mutex_);
    Wake_.wait_for(Lock, std::chrono::milliseconds(Config_.JobPollMs), [this] { return Stopping_.load() || Queued_; });
    // Cleared even after a timeout, so one Wake wakes at most one extra look.
    Queued_ = false;
  }
}

void TJobRunner::Wake() {
  {
    std::lock_guard<std::mutex> Guard(Mutex_);
    Queued_ = true;
  }
  Wake_.notify_one();
}

bool TJobRunner::RunOne() { return RunOneOn(*Caller_); }

int TJobRunner::RunDue() {
  int Count = 0;
  while (RunOne()) ++Count;
  return Count;
}

bool TJobRunner::RunOneOn(TSlot& Slot) {
  if (Slot.Store == nullptr) Slot.Store = std::make_unique<TAppStore>(Config_.ConnectionString, Config_.LockTimeoutMs);
  TJobQueue Queue(*Slot.Store, Slot.Name);
  const TDateTime Now = Clock_.Now();
  // Recovery comes before the claim, so a job queued again from an expired lease can be claimed in
  // the same look.
  if (const int Recovered = Queue.RecoverInterrupted(Now, Config_.MaxInterruptedRuns); Recovered > 0) {
    Report(std::to_string(Recovered) + " interrupted run(s) recorded; their jobs wait again or failed");
  }
  // The lease outlasts the worker's time limit by the margin: a 600000 ms limit with a 60000 ms
  // margin leases until Now plus 660000 ms.
  const std::optional<TClaimedRun> Run = Queue.ClaimDue(Now, AfterMs(Now, Config_.JobTimeLimitMs + Config_.JobLeaseMarginMs));
  if (!Run) return false;
  Report("Job " + Run->JobNumber + " run " + Run->RunNumber + " (" + Run->ProgramID + ") started");
  const TRunResult Result = Execute(*Run);
  if (!Queue.Finish(*Run, Result)) {
    Report("Job " + Run->JobNumber + " run " + Run->RunNumber + " ended after another runner took it over");
    // Counted as run so the loop looks again; the other runner owns the record and its notices.
    return true;
  }
  Report("Job " + Run->JobNumber + " run " + Run->RunNumber + " ended: " + Result.Status +
         (Result.ErrorText.empty() ? "" : " (" + Result.ErrorText + ")"));
  // An interrupted run sends no notices.
  if (Result.Status == JobStatus::Interrupted) return true;
  try {
    TNoticeSettings Notices;
    Notices.Relay = {Config_.SmtpRelay, Config_.MailFrom, 30000, Config_.SmtpUser, Config_.SmtpPassword, Config_.SmtpTls};
    DeliverNotices(*Slot.Store, Notices, *Run, Result, Clock_.Now());
  } catch (const std::exception& E) {
    Report("The notices of job " + Run->JobNumber + " could not be recorded: " + E.what());
  }
  return true;
}

TRunResult TJobRunner::Execute(const TClaimedRun& Run) {
  TRunResult Result;
  Result.Started = Clock_.Now();
  // Failed unless the worker succeeds or is interrupted, so every early return below ends the run
  // as failed.
  Result.Status = JobStatus::Failed;
  auto Ended = [&](const std::string& Error) {
    Result.ErrorText = Error;
    Result.Ended = Clock_.Now();
    return Result;
  };
  try {
    Result.Values = VarArrayGet(Run.Record, {2});
    if (!Run.Schedule.empty()) {
      // The stored schedule is itself an encoded record, so it is decoded before it is read.
      const schedule::ScheduleRecord Schedule = schedule::ScheduleFromVariant(DecodeJobRecord(Run.Schedule));
      const std::vector<TDateRule> Rules = ReadDateRules(VarArrayGet(Run.Record, {4}));
      // The run date comes from the due time, not from the actual start, so a late run still uses
      // its own date.
      Result.RunDate = FormatDateTime("yyyymmdd", Run.Due);
      Result.Values = ApplyDateRules(Result.Values, Rules, Result.RunDate);
      // The next run counts this run in RunsDone and must fall later than the start time.
      Result.NextRun = NextRunAfter(Schedule, Run.Due, Run.RunsDone + 1, Result.Started);
    }
  } catch (const std::exception& E) {
    // A schedule that cannot be read ends the job: no later run could be worked out.
    Result.NextRun.reset();
    return Ended(std::string("The job's schedule or date rules cannot be used: ") + E.what());
  }
  const std::string Library = FindJobLibrary(Config_.WorkLibraryFolders, Run.ProgramID);
  // A missing library fails the run; for a periodic job, NextRun is still set, so the job can go
  // on with its schedule.
  if (Library.empty()) return Ended("The job library " + Run.ProgramID + "S.so is in no work-library folder");

  TJobLibraryRun Params;
  Params.JobNumber = Run.JobNumber;
  Params.ProgramID = Run.ProgramID;
  Params.CompanyCode = Run.CompanyCode;
  Params.UserCode = Run.UserCode;
  // The library sees the kind upper-cased whether or not the job is periodic.
  Params.JobKind = UpperCase(Run.JobKind);
  Params.DatabaseCode = Run.DatabaseCode;
  Params.Values = Result.Values;
  Params.RunNumber = Run.RunNumber;
  Params.ProductCode = SuiteProductCode;
  Params.UICodePage = Config_.UICodePage;
  const TWorkerOutcome Outcome =
      RunInWorker(WorkerProgram_, Library, JobLibraryParams(Params), Config_.JobTimeLimitMs, Stopping_);
  if (Outcome.Succeeded) {
    Result.Status = JobStatus::Done;
  } else if (Outcome.Interrupted) {
    // An outcome that neither succeeded nor was interrupted keeps the status Failed.
    Result.Status = JobStatus::Interrupted;
  }
  return Ended(Outcome.ErrorText);
}
