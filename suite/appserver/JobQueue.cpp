/*
 * Keeps the job runner's queue in the ADMJQ job table and the ADMJR run table through one
 * TAppStore session, and serves the administrator's views and commands on them. ClaimDue takes the
 * oldest due queued job that is not direct, marks it running under a lease and inserts a run row.
 * Finish records that run's outcome and requeues or closes the job, and RecoverInterrupted takes
 * back jobs whose lease ran out. Each change is guarded by the status it expects, so when two
 * runners race only one update matches a row. Times are fixed-width digit stamps, which compare as
 * texts in time order.
 */
#include "suite/appserver/JobQueue.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/SysUtils.h"
#include "suite/appserver/AppStore.h"
#include "suite/appserver/JobRecord.h"

namespace {

// NULL columns read as the empty text, and as 0 in Integer below.
std::string Text(const Variant& V) { return VarIsNull(V) ? std::string() : VarToStr(V); }

int Integer(const Variant& V) { return VarIsNull(V) ? 0 : static_cast<int>(VarToInt64(V)); }

// The run number is the job number's first eight characters followed by the sequence in four
// digits: sequence 12 gives those characters plus 0012, and past 9999 only the last four digits
// are kept.
std::string RunNumberOf(const std::string& JobNumber, int Sequence) {
  char Digits[16];
  std::snprintf(Digits, sizeof Digits, "%04d", Sequence % 10000);
  return JobNumber.substr(0, 8) + Digits;
}

// How long the administrator's texts may grow.
constexpr int MaxListed = 10000;
// At most this many expired claims are taken back in one call of RecoverInterrupted.
constexpr int MaxRecovered = 20;
// Unreadable jobs failed in one look at the queue before it gives up.
constexpr int MaxUnreadable = 10;

}  // namespace

// Seventeen digits from year down to milliseconds, so stamps sort as texts in time order.
std::string TimeStamp(TDateTime T) { return FormatDateTime("yyyymmddhhnnsszzz", T); }

TDateTime StampTime(const std::string& Stamp) {
  // Fewer than 14 characters, any non-digit or an invalid date or time gives 0; milliseconds are
  // read only when three more digits follow.
  if (Stamp.size() < 14) return 0;
  for (const char C : Stamp) {
    if (C < '0' || C > '9') return 0;
  }
  TDateTime Date = 0;
  TDateTime Time = 0;
  const int Ms = Stamp.size() >= 17 ? std::stoi(Stamp.substr(14, 3)) : 0;
  if (!TryEncodeDate(std::stoi(Stamp.substr(0, 4)), std::stoi(Stamp.substr(4, 2)), std::stoi(Stamp.substr(6, 2)), Date) ||
      !TryEncodeTime(std::stoi(Stamp.substr(8, 2)), std::stoi(Stamp.substr(10, 2)), std::stoi(Stamp.substr(12, 2)), Ms,
                     Time)) {
    return 0;
  }
  return Date + Time;
}

TJobQueue::TJobQueue(TAppStore& Store, std::string RunnerName) : Store_(Store), RunnerName_(std::move(RunnerName)) {}

std::optional<TClaimedRun> TJobQueue::ClaimDue(TDateTime Now, TDateTime LeaseUntil) {
  std::optional<TClaimedRun> Claimed;
  const std::string NowText = TimeStamp(Now);
  // Runners skip the rows others are claiming instead of waiting for them.
  const std::string Lock = Store_.Dialect() == TSqlDialect::PostgreSQL ? " FOR UPDATE SKIP LOCKED" : "";
  bool Unreadable = false;
  auto Claim = [&] {
    // Reset at the start because Transaction may run this work again after contention.
    Claimed.reset();
    Unreadable = false;
    const auto Rows = Store_.Select(
        "SELECT JQ001, JQ002, JQ003, JQ004, JQ005, JQ007, JQ010, JQ011, JQ016, JQ017, JQ018 FROM ADMJQ "
        "WHERE JQ012 = 'Q' AND JQ015 = 'N' AND JQ017 <= :NOW ORDER BY JQ017, JQ001 LIMIT 1" + Lock,
        {{"NOW", NowText}});
    if (Rows.empty()) return;
    const auto& R = Rows[0];
    TClaimedRun Run;
    Run.JobNumber = Text(R[0]);
    const int64_t Taken = Store_.Change(
        "UPDATE ADMJQ SET JQ012 = 'R', JQ019 = :WHO, JQ020 = :NOW, JQ023 = :LEASE WHERE JQ001 = :NUM AND JQ012 = 'Q'",
        {{"WHO", RunnerName_}, {"NOW", NowText}, {"LEASE", TimeStamp(LeaseUntil)}, {"NUM", Run.JobNumber}});
    // Zero rows means another runner changed the job's status since the select; the call then
    // answers no claim instead of looking further.
    if (Taken == 0) return;
    Run.ProgramID = Text(R[1]);
    Run.CompanyCode = Text(R[2]);
    Run.UserCode = Text(R[3]);
    Run.DatabaseCode = Text(R[4]);
    Run.JobKind = Text(R[5]);
    Run.Recipients = Text(R[6]);
    try {
      Run.Record = DecodeJobRecord(Text(R[7]));
    } catch (const std::exception& E) {
      // A record that cannot be read would block the queue as its oldest job.
      Store_.Change("UPDATE ADMJQ SET JQ012 = 'E', JQ021 = :WHY, JQ022 = :NOW, JQ023 = '' WHERE JQ001 = :NUM",
                    {{"WHY", std::string("The stored job record cannot be read: ") + E.what()},
                     {"NOW", NowText},
                     {"NUM", Run.JobNumber}});
      // The lambda ends normally, so the failure marks commit, and the loop below looks for the
      // next due job, at most MaxUnreadable times.
      Unreadable = true;
      return;
    }
    Run.Schedule = Text(R[8]);
    Run.Due = StampTime(Text(R[9]));
    Run.RunsDone = Integer(R[10]);
    const auto Last = Store_.Select("SELECT MAX(JR002) FROM ADMJR WHERE JR001 = :NUM", {{"NUM", Run.JobNumber}});
    // The new run takes the sequence after the job's highest run, so a job's first run gets 1.
    Run.RunSequence = (Last.empty() ? 0 : Integer(Last[0][0])) + 1;
    Run.RunNumber = RunNumberOf(Run.JobNumber, Run.RunSequence);
    Store_.Change(
        "INSERT INTO ADMJR (JR001, JR002, JR003, JR004, JR005, JR008, JR009) VALUES (:NUM, :SEQ, :RNO, 'R', :NOW, :WHO, "
        ":DUE)",
        {{"NUM", Run.JobNumber},
         {"SEQ", Run.RunSequence},
         {"RNO", Run.RunNumber},
         {"NOW", NowText},
         {"WHO", RunnerName_},
         {"DUE", Text(R[9])}});
    Claimed = std::move(Run);
  };
  for (int Tries = 0; Tries < MaxUnreadable; ++Tries) {
    // Each try is its own transaction, so a job failed as unreadable stays failed even when a
    // later try finds nothing.
    Store_.Transaction(Claim);
    if (!Unreadable) break;
  }
  return Claimed;
}

bool TJobQueue::Finish(const TClaimedRun& Run, const TRunResult& Result) {
  bool Ours = false;
  const std::string Ended = TimeStamp(Result.Ended);
  const std::string Values = VarIsEmpty(Result.Values) ? std::string() : EncodeJobRecord(Result.Values);
  Store_.Transaction([&] {
    Ours = Store_.Change(
               "UPDATE ADMJR SET JR004 = :STA, JR006 = :END, JR007 = :ERR, JR010 = :DAY, JR011 = :VAL "
               "WHERE JR001 = :NUM AND JR002 = :SEQ AND JR004 = 'R'",
               {{"STA", Result.Status},
                {"END", Ended},
                {"ERR", Result.ErrorText},
                {"DAY", Result.RunDate},
                {"VAL", Values},
                {"NUM", Run.JobNumber},
                {"SEQ", Run.RunSequence}}) > 0;
    // The run row changes only while it is still running; if RecoverInterrupted has already marked
    // it, the job row is left alone and false is answered.
    if (!Ours) return;
    // An interrupted run neither counts as a run done nor moves the due time.
    if (Result.Status == JobStatus::Interrupted) {
      // Stopped with its server: waits for the next runner, due as it was.
      Store_.Change("UPDATE ADMJQ SET JQ012 = 'Q', JQ021 = :ERR, JQ023 = '' WHERE JQ001 = :NUM AND JQ012 = 'R'",
                    {{"ERR", Result.ErrorText}, {"NUM", Run.JobNumber}});
      return;
    }
    // A run with a next time requeues the job at that time, else the job takes the run's status
    // and keeps its due time. Either way the run count rises by one and the lease and interruption
    // count are cleared.
    const bool Again = Result.NextRun.has_value();
    Store_.Change(
        "UPDATE ADMJQ SET JQ012 = :STA, JQ017 = :DUE, JQ018 = JQ018 + 1, JQ021 = :ERR, JQ022 = :END, JQ023 = '', "
        "JQ024 = 0 WHERE JQ001 = :NUM AND JQ012 = 'R'",
        {{"STA", Again ? std::string(JobStatus::Queued) : Result.Status},
         {"DUE", Again ? TimeStamp(*Result.NextRun) : TimeStamp(Run.Due)},
         {"ERR", Result.ErrorText},
         {"END", Ended},
         {"NUM", Run.JobNumber}});
  });
  return Ours;
}

int TJobQueue::RecoverInterrupted(TDateTime Now, int MaxInterrupted) {
  int Found = 0;
  const std::string NowText = TimeStamp(Now);
  const std::string Lock = Store_.Dialect() == TSqlDialect::PostgreSQL ? " FOR UPDATE SKIP LOCKED" : "";
  Store_.Transaction([&] {
    // Reset inside because Transaction may run the work again.
    Found = 0;
    // Only running jobs that are not direct and whose non-empty lease stamp lies before now,
    // oldest lease first.
    const auto Rows = Store_.Select(
        "SELECT JQ001, JQ019, JQ023, JQ024 FROM ADMJQ WHERE JQ012 = 'R' AND JQ015 = 'N' AND JQ023 <> '' AND "
        "JQ023 < :NOW ORDER BY JQ023 LIMIT " + std::to_string(MaxRecovered) + Lock,
        {{"NOW", NowText}});
    for (const auto& R : Rows) {
      const std::string Job = Text(R[0]);
      // Adds this interruption to those recorded before: with MaxInterrupted 3, a job interrupted
      // for the third time fails instead of queueing again.
      const int Interrupted = Integer(R[3]) + 1;
      const std::string Why = "Interrupted: the runner " + Text(R[1]) + " stopped before the run ended (its claim ran out at " +
                              Text(R[2]) + ")";
      // Every run row of the job still marked running is closed as interrupted.
      Store_.Change(
          "UPDATE ADMJR SET JR004 = 'I', JR006 = :NOW, JR007 = :WHY WHERE JR001 = :NUM AND JR004 = 'R'",
          {{"NOW", NowText}, {"WHY", Why}, {"NUM", Job}});
      const bool GiveUp = Interrupted >= MaxInterrupted;
      Store_.Change(
          "UPDATE ADMJQ SET JQ012 = :STA, JQ021 = :WHY, JQ022 = :END, JQ023 = '', JQ024 = :CNT "
          "WHERE JQ001 = :NUM AND JQ012 = 'R'",
          {{"STA", GiveUp ? JobStatus::Failed : JobStatus::Queued},
           {"WHY", GiveUp ? Why + "; interrupted " + std::to_string(Interrupted) + " times, not run again" : Why},
           {"END", GiveUp ? NowText : std::string()},
           {"CNT", Interrupted},
           {"NUM", Job}});
      ++Found;
    }
  });
  return Found;
}

// --- the administrator's commands ----------------------------------------------------

std::vector<TJobSummary> TJobQueue::List(const std::string& Status, int Limit) {
  // A Limit of 0 or below lists one job and one above 10000 lists 10000; the status filter is
  // upper-cased, and the highest job numbers come first.
  Limit = std::clamp(Limit, 1, MaxListed);
  const std::string Sql = "SELECT JQ001, JQ002, JQ004, JQ012, JQ007, JQ017, JQ018, JQ021 FROM ADMJQ" +
                          std::string(Status.empty() ? "" : " WHERE JQ012 = :STA") + " ORDER BY JQ001 DESC LIMIT " +
                          std::to_string(Limit);
  const auto Rows = Status.empty() ? Store_.Select(Sql, {}) : Store_.Select(Sql, {{"STA", UpperCase(Status)}});
  std::vector<TJobSummary> Jobs;
  for (const auto& R : Rows) {
    Jobs.push_back({Text(R[0]), Text(R[1]), Text(R[2]), Text(R[3]), Text(R[4]), Text(R[5]), Text(R[6]), Text(R[7])});
  }
  return Jobs;
}

TJobDetail TJobQueue::Show(const std::string& JobNumber) {
  // Raises EAppStoreError when no job has the trimmed number; runs come in sequence order and
  // notices in order of their first column.
  const std::string Number = Trim(JobNumber);
  const auto Rows = Store_.Select(
      "SELECT JQ001, JQ002, JQ004, JQ012, JQ007, JQ017, JQ018, JQ021, JQ003, JQ005, JQ014, JQ015, JQ010, JQ016, JQ019, "
      "JQ023 FROM ADMJQ WHERE JQ001 = :NUM",
      {{"NUM", Number}});
  if (Rows.empty()) throw EAppStoreError("There is no job " + Number);
  const auto& R = Rows[0];
  TJobDetail Detail;
  Detail.Job = {Text(R[0]), Text(R[1]), Text(R[2]), Text(R[3]), Text(R[4]), Text(R[5]), Text(R[6]), Text(R[7])};
  Detail.Company = Text(R[8]);
  Detail.Database = Text(R[9]);
  Detail.Submitted = Text(R[10]);
  Detail.Direct = Text(R[11]);
  Detail.Recipients = Text(R[12]);
  Detail.Schedule = Text(R[13]);
  Detail.ClaimedBy = Text(R[14]);
  Detail.LeaseUntil = Text(R[15]);
  for (const auto& Run : Store_.Select(
           "SELECT JR002, JR003, JR004, JR005, JR006, JR008, JR010, JR007 FROM ADMJR WHERE JR001 = :NUM ORDER BY JR002",
           {{"NUM", Number}})) {
    Detail.Runs.push_back({Text(Run[0]), Text(Run[1]), Text(Run[2]), Text(Run[3]), Text(Run[4]), Text(Run[5]),
                           Text(Run[6]), Text(Run[7])});
  }
  for (const auto& N : Store_.Select(
           "SELECT TD001, TD002, TD003, TD008, TD009, TD010 FROM ADMTD WHERE TD007 = :NUM ORDER BY TD001", {{"NUM", Number}})) {
    Detail.Notices.push_back({Text(N[0]), Text(N[1]), Text(N[2]), Text(N[3]), Text(N[4]), Text(N[5])});
  }
  return Detail;
}

void TJobQueue::Cancel(const std::string& JobNumber, TDateTime Now) {
  const std::string Number = Trim(JobNumber);
  const int64_t Count = Store_.Change(
      "UPDATE ADMJQ SET JQ012 = 'C', JQ022 = :NOW WHERE JQ001 = :NUM AND JQ012 = 'Q' AND JQ015 = 'N'",
      {{"NOW", TimeStamp(Now)}, {"NUM", Number}});
  // Only a queued job that is not direct is cancelled; otherwise Show raises for an unknown job,
  // or the error names the job's current status.
  if (Count > 0) return;
  const TJobDetail Detail = Show(Number);
  throw EAppStoreError("Job " + Number + " is not waiting in the queue (status " + Detail.Job.Status +
                       (Detail.Direct == "Y" ? ", a direct run" : "") + "); only a queued job can be cancelled");
}

void TJobQueue::Rerun(const std::string& JobNumber, TDateTime Now) {
  const std::string Number = Trim(JobNumber);
  // Only a failed job that is not direct goes back to the queue, due now, with its interruption
  // count reset to 0.
  const int64_t Count = Store_.Change(
      "UPDATE ADMJQ SET JQ012 = 'Q', JQ017 = :NOW, JQ024 = 0 WHERE JQ001 = :NUM AND JQ012 = 'E' AND JQ015 = 'N'",
      {{"NOW", TimeStamp(Now)}, {"NUM", Number}});
  if (Count > 0) return;
  const TJobDetail Detail = Show(Number);
  throw EAppStoreError("Job " + Number + " has not failed (status " + Detail.Job.Status +
                       (Detail.Direct == "Y" ? ", a direct run" : "") + "); only a failed queued job can run again");
}
