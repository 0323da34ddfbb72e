/*
 * Wraps one database session, opened at first use, with the suite's data access. It checks users
 * and programs, manages condition sets in GENES, reads rights from ADMMF, numbers jobs from ADMJN,
 * queues them in ADMJQ and keeps their runs in ADMJR. Select and Change each bind named parameters
 * and run one statement. InTransaction groups several statements into one transaction and retries
 * it on lock contention until the lock timeout. The first session of the process on a connection
 * string creates or upgrades the schema.
 */
#include "suite/appserver/AppStore.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <mutex>
#include <set>

#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"
#include "platform/data/ADODB.h"
#include "platform/data/DbEngine.h"
#include "platform/os/SystemInfo.h"
#include "suite/appserver/JobRecord.h"
#include "suite/db/SuiteSchema.h"

// Tables of the suite database: ORVMA users, ADMMB programs, ADMMF rights,
// GENES condition sets, ADMJN job numbers, ADMJQ the job queue, ADMJR runs.

namespace {

// Fixed-width digits, year first down to milliseconds, so stored times compare and sort correctly
// as text.
std::string Stamp(TDateTime T) { return FormatDateTime("yyyymmddhhnnsszzz", T); }

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "é" is the two bytes C3 A9
// and counts once.
size_t CharCount(const std::string& Text) {
  size_t Count = 0;
  for (const char C : Text) {
    if ((static_cast<unsigned char>(C) & 0xC0) != 0x80) ++Count;
  }
  return Count;
}

// The columns' widths, checked before a statement so the refusal names the
// value instead of the engine's column.
void CheckWidth(const std::string& Value, size_t Width, const std::string& What) {
  if (CharCount(Value) > Width) {
    throw EAppStoreError(What + " '" + Value + "' is longer than " + std::to_string(Width) + " characters");
  }
}

constexpr size_t UserWidth = 20;
constexpr size_t ProgramWidth = 10;
constexpr size_t SetNameWidth = 40;
constexpr size_t CodeWidth = 20;
constexpr size_t ServerClassWidth = 40;
constexpr size_t ComputerWidth = 60;

// A null column reads as empty text, so a null never equals "N" or "Y".
std::string Text(const Variant& V) { return VarIsNull(V) ? std::string() : VarToStr(V); }

// Databases whose schema this process has brought up to date.
std::mutex SchemaMutex;
std::set<std::string> CurrentSchemas;

void EnsureSchema(TADOConnection& Db, const std::string& ConnectionString) {
  std::lock_guard<std::mutex> Guard(SchemaMutex);
  // Runs once per connection string per process. The mutex stops two first sessions from upgrading
  // at once. The string is recorded only after success, so a failed upgrade is retried by the next
  // session.
  if (CurrentSchemas.count(ConnectionString) != 0) return;
  CreateOrUpgradeSuiteSchema(Db);
  // Writers then wait only for each other, never for readers, and a commit
  // writes the log once; as durable as the rollback journal.
  if (Db.Dialect() == TSqlDialect::SQLite) {
    try {
      Db.Execute("PRAGMA journal_mode=WAL");
    } catch (const EDatabaseError&) {
      // Another session holds the file; it keeps its mode.
    }
  }
  CurrentSchemas.insert(ConnectionString);
}

// Six comma-separated fields; the fourth holds the run rights.
const char* const NoRights = "N,N,N,NNNNNNNN,N,N";
const char* const AllRights = "Y,Y,Y,YYYYYYYY,Y,Y";

// Builds a variant array whose first element is the item count, followed by the trimmed non-empty
// items: " A, ,B" gives [2, "A", "B"] and "" gives [0].
Variant LimitItems(const std::string& Items) {
  std::vector<Variant> List{0};
  size_t Start = 0;
  while (Start < Items.size()) {
    size_t Comma = Items.find(',', Start);
    if (Comma == std::string::npos) Comma = Items.size();
    const std::string Item = Trim(Items.substr(Start, Comma - Start));
    if (!Item.empty()) List.emplace_back(Item);
    Start = Comma + 1;
  }
  List[0] = static_cast<int>(List.size() - 1);
  return VarArrayOf(List);
}

}  // namespace

TAppStore::TAppStore(std::string ConnectionString, int LockTimeoutMs)
    : ConnectionString_(std::move(ConnectionString)), LockTimeoutMs_(LockTimeoutMs) {}

TAppStore::~TAppStore() = default;

TADOConnection& TAppStore::Db() {
  // Db_ is set only after connecting and the schema step both succeed, so a failure leaves it null
  // and the next call tries again.
  if (Db_ == nullptr) {
    auto Db = std::make_unique<TADOConnection>(nullptr);
    Db->SetLoginPrompt(false);
    Db->SetConnectionString(ConnectionString_);
    Db->SetConnected(true);
    EnsureSchema(*Db, ConnectionString_);
    Db_ = std::move(Db);
  }
  return *Db_;
}

TSqlDialect TAppStore::Dialect() { return Db().Dialect(); }

// Parameters are set by name on the values ParseSQL prepared from the statement; all result rows
// are returned.
std::vector<std::vector<Variant>> TAppStore::Select(const std::string& Sql, std::initializer_list<TParam> Params) {
  TParameters Values;
  Values.ParseSQL(Sql);
  for (const TParam& P : Params) Values.ParamByName(P.Name).SetValue(P.Value);
  TDbResult Result;
  Db().Run(Sql, &Values, Result);
  return std::move(Result.Rows);
}

int64_t TAppStore::Change(const std::string& Sql, std::initializer_list<TParam> Params) {
  TParameters Values;
  Values.ParseSQL(Sql);
  for (const TParam& P : Params) Values.ParamByName(P.Name).SetValue(P.Value);
  TDbResult Result;
  Db().Run(Sql, &Values, Result);
  return Result.RowsAffected;
}

// Contention means SQLite's busy or locked codes on a live SQLite session, or PostgreSQL's
// serialization failure (40001) or deadlock (40P01) found in the message. With no session nothing
// counts, so the error is rethrown.
bool TAppStore::IsContention(const std::exception& E) {
  const auto* Engine = dynamic_cast<const EDBEngineError*>(&E);
  if (Engine == nullptr || Db_ == nullptr) return false;
  for (int I = 0; I < Engine->ErrorCount(); ++I) {
    // The low byte is the primary code of an extended SQLite code: SQLITE_BUSY_SNAPSHOT, 517,
    // masks to 5 (busy).
    const int Code = Engine->Errors(I).ErrorCode & 0xFF;
    if (Db_->Connected() && Db_->Dialect() == TSqlDialect::SQLite && (Code == 5 || Code == 6)) return true;  // busy, locked
  }
  const std::string Text = Engine->Message();
  return Text.find("[SQLSTATE 40001]") != std::string::npos || Text.find("[SQLSTATE 40P01]") != std::string::npos;
}

template <class F>
auto TAppStore::InTransaction(F&& Work) {
  // The deadline is fixed before the first attempt, so a retry starts only within LockTimeout of
  // the call. An attempt failing after it is rethrown, even on contention.
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(LockTimeoutMs_);
  // Between attempts the wait grows by 5 ms per attempt up to 100 ms, plus 0–9 ms of jitter:
  // attempt 1 waits 5–14 ms, attempt 20 and later 100–109 ms.
  for (int Attempt = 1;; ++Attempt) {
    // Db() is asked anew on each attempt because a failed rollback resets Db_, and the retry then
    // runs on a freshly opened session.
    TADOConnection& Connection = Db();
    try {
      Connection.BeginTrans();
      auto Result = Work();
      Connection.CommitTrans();
      return Result;
    } catch (const std::exception& E) {
      // Decided before the rollback, which may reset Db_ and make IsContention answer false.
      const bool Retry = IsContention(E) && std::chrono::steady_clock::now() < Deadline;
      try {
        if (Connection.InTransaction()) Connection.RollbackTrans();
      } catch (...) {
        // The session is gone; the database dropped the transaction with it.
        Db_.reset();
      }
      if (!Retry) throw;
    }
    // Sessions that met each other back off by different, growing waits.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(5 * Attempt, 100) + std::rand() % 10));
  }
}

void TAppStore::Transaction(const std::function<void()>& Work) {
  InTransaction([&] {
    Work();
    return 0;
  });
}

// --- users and programs ----------------------------------------------------------

void TAppStore::CheckUser(const std::string& UserCode) {
  // The width check comes first, so an overlong code is refused by name. Only an MA006 of exactly
  // "N" marks a user inactive; null counts as active.
  CheckWidth(UserCode, UserWidth, "The user code");
  const auto Rows = Select("SELECT MA006 FROM ORVMA WHERE MA001 = :USR", {{"USR", UserCode}});
  if (Rows.empty()) throw EAppStoreError("Unknown user '" + UserCode + "'");
  if (Text(Rows[0][0]) == "N") throw EAppStoreError("The user '" + UserCode + "' is not active");
}

void TAppStore::CheckProgram(const std::string& ProgramID) {
  CheckWidth(ProgramID, ProgramWidth, "The program ID");
  // Both sides are upper-cased, so program IDs match regardless of case.
  const auto Rows = Select("SELECT MB001 FROM ADMMB WHERE UPPER(MB001) = :PRG", {{"PRG", UpperCase(ProgramID)}});
  if (Rows.empty()) throw EAppStoreError("Unknown program '" + ProgramID + "'");
}

// --- condition sets --------------------------------------------------------------

std::vector<TConditionSet> TAppStore::ConditionSets(const std::string& UserCode, const std::string& ProgramID) {
  const auto Rows = Select(
      "SELECT NCONDITION, CREATOR, PROGRAMME, CREATE_DATE, SCONDITION, VCONDITION FROM GENES "
      "WHERE CREATOR = :USR AND PROGRAMME = :PRG ORDER BY NCONDITION",
      {{"USR", UserCode}, {"PRG", ProgramID}});
  std::vector<TConditionSet> Sets;
  Sets.reserve(Rows.size());
  for (const auto& Row : Rows) {
    Sets.push_back({Text(Row[0]), Text(Row[1]), Text(Row[2]), Text(Row[3]), Text(Row[4]), Text(Row[5])});
  }
  return Sets;
}

void TAppStore::SaveConditionSet(const TConditionSet& Set, bool Replace) {
  // Checked before the transaction, so an overlong name is refused without touching the database
  // or retrying.
  CheckWidth(Set.Name, SetNameWidth, "The set name");
  InTransaction([&] {
    const auto Existing = Select("SELECT 1 FROM GENES WHERE NCONDITION = :NAM AND CREATOR = :USR AND PROGRAMME = :PRG",
                                 {{"NAM", Set.Name}, {"USR", Set.Creator}, {"PRG", Set.Program}});
    // An existing set is overwritten only when Replace is set; otherwise the thrown error rolls
    // the transaction back.
    if (!Existing.empty() && !Replace) throw EAppStoreError("The condition set '" + Set.Name + "' exists already");
    const std::string Sql =
        Existing.empty()
            ? "INSERT INTO GENES (NCONDITION, CREATOR, PROGRAMME, CREATE_DATE, SCONDITION, VCONDITION) "
              "VALUES (:NAM, :USR, :PRG, :DAT, :FLD, :VAL)"
            : "UPDATE GENES SET CREATE_DATE = :DAT, SCONDITION = :FLD, VCONDITION = :VAL "
              "WHERE NCONDITION = :NAM AND CREATOR = :USR AND PROGRAMME = :PRG";
    // A set saved at the same moment by another session makes the insert
    // fail on the key, and nothing is stored twice.
    Change(Sql, {{"NAM", Set.Name},
                 {"USR", Set.Creator},
                 {"PRG", Set.Program},
                 {"DAT", Set.CreateDate},
                 {"FLD", Set.Fields},
                 {"VAL", Set.Values}});
    return 0;
  });
}

void TAppStore::DeleteConditionSet(const std::string& Name, const std::string& UserCode, const std::string& ProgramID) {
  // One statement, so no transaction is needed; zero affected rows means the set did not exist.
  const int64_t Count = Change("DELETE FROM GENES WHERE NCONDITION = :NAM AND CREATOR = :USR AND PROGRAMME = :PRG",
                               {{"NAM", Name}, {"USR", UserCode}, {"PRG", ProgramID}});
  if (Count == 0) throw EAppStoreError("There is no condition set '" + Name + "'");
}

void TAppStore::RenameConditionSet(const std::string& Name, const std::string& NewName, const std::string& UserCode,
                                   const std::string& ProgramID) {
  CheckWidth(NewName, SetNameWidth, "The set name");
  if (NewName == Name) return;
  InTransaction([&] {
    const auto Taken = Select("SELECT 1 FROM GENES WHERE NCONDITION = :NAM AND CREATOR = :USR AND PROGRAMME = :PRG",
                              {{"NAM", NewName}, {"USR", UserCode}, {"PRG", ProgramID}});
    // The new name is checked inside the same transaction as the update, so the set that already
    // holds it stays untouched.
    if (!Taken.empty()) throw EAppStoreError("The condition set '" + NewName + "' exists already");
    const int64_t Count =
        Change("UPDATE GENES SET NCONDITION = :NEW WHERE NCONDITION = :NAM AND CREATOR = :USR AND PROGRAMME = :PRG",
               {{"NEW", NewName}, {"NAM", Name}, {"USR", UserCode}, {"PRG", ProgramID}});
    if (Count == 0) throw EAppStoreError("There is no condition set '" + Name + "'");
    return 0;
  });
}

// --- rights ----------------------------------------------------------------------

Variant TAppStore::Rights(const std::string& DatabaseCode, const std::string& UserCode, const std::string& ProgramID) {
  CheckWidth(DatabaseCode, CodeWidth, "The database code");
  CheckUser(UserCode);
  CheckProgram(ProgramID);
  const auto Admin = Select("SELECT MA007 FROM ORVMA WHERE MA001 = :USR", {{"USR", UserCode}});
  // The program's own row first, else the user's row for every program.
  const auto Rows = Select(
      "SELECT MF003, MF004, MF005, MF006, MF007 FROM ADMMF WHERE MF001 = :USR AND (UPPER(MF002) = :PRG OR MF002 = '*') "
      "ORDER BY CASE WHEN MF002 = '*' THEN 1 ELSE 0 END",
      {{"USR", UserCode}, {"PRG", UpperCase(ProgramID)}});
  // The ORDER BY puts the program's own row before the '*' row, so the first row is the one that
  // applies.
  if (!Rows.empty()) {
    const auto& R = Rows[0];
    // The answer is [user, MF003, MF004, MF005, MF006, the limit list built from MF007].
    return VarArrayOf({UserCode, Text(R[0]), Text(R[1]), Text(R[2]), Text(R[3]), LimitItems(Text(R[4]))});
  }
  const bool IsAdmin = !Admin.empty() && Text(Admin[0][0]) == "Y";
  // Without a rights row, an admin (MA007 "Y") gets AllRights and anyone else NoRights, with the
  // other fields empty and the limit list [0].
  return VarArrayOf({UserCode, IsAdmin ? AllRights : NoRights, "", "", "", LimitItems("")});
}

// --- jobs ------------------------------------------------------------------------

std::string TAppStore::SubmitJob(const TJobRecord& Job, bool Direct, const std::string& ComputerName) {
  CheckWidth(Job.CompanyCode, CodeWidth, "The company code");
  CheckWidth(Job.DatabaseCode, CodeWidth, "The database code");
  CheckWidth(Job.ServerClass, ServerClassWidth, "The server class");
  CheckWidth(Job.JobKind, 1, "The job kind");
  CheckWidth(ComputerName, ComputerWidth, "The computer name");
  // Read once, so the day in the job number and the submission stamp agree.
  const TDateTime Now = ::Now();
  const std::string Day = FormatDateTime("yyyymmdd", Now);
  return InTransaction([&] {
    // The counter row stays locked by this transaction until it commits, so
    // every server on the database gets its own serial.
    const auto Serial = Select(
        "INSERT INTO ADMJN (JN001, JN002) VALUES (:DAY, 1) "
        "ON CONFLICT (JN001) DO UPDATE SET JN002 = ADMJN.JN002 + 1 RETURNING JN002",
        {{"DAY", Day}});
    if (Serial.empty()) throw EDatabaseError("The job-number counter gave no number");
    const int64_t Number = VarToInt64(Serial[0][0]);
    char Digits[32];
    // The serial is zero-padded to six digits after the day: serial 42 gives the day followed by
    // "000042". Past 999999 the number grows longer.
    std::snprintf(Digits, sizeof Digits, "%06lld", static_cast<long long>(Number));
    const std::string JobNumber = Day + Digits;
    std::string Schedule;
    if (Job.Periodic) Schedule = EncodeJobRecord(Job.Schedule);
    // The due time JQ017 is the requested run time when RunMode is 2 and the submission time
    // otherwise. The status starts as Queued, and JQ015 records Direct as Y or N.
    Change(
        "INSERT INTO ADMJQ (JQ001, JQ002, JQ003, JQ004, JQ005, JQ006, JQ007, JQ008, JQ009, JQ010, JQ011, JQ012, "
        "JQ013, JQ014, JQ015, JQ016, JQ017) VALUES (:NUM, :PRG, :CMP, :USR, :DBC, :CLS, :KND, :MOD, :RUN, :RCP, "
        ":REC, :STA, :CMT, :SUB, :DIR, :SCH, :DUE)",
        {{"NUM", JobNumber},
         {"PRG", UpperCase(Job.ProgramID)},
         {"CMP", Job.CompanyCode},
         {"USR", Job.UserCode},
         {"DBC", Job.DatabaseCode},
         {"CLS", Job.ServerClass},
         {"KND", Job.JobKind},
         {"MOD", Job.RunMode},
         {"RUN", Stamp(Job.RunTime)},
         {"RCP", Job.Recipients},
         {"REC", Job.Encoded},
         {"STA", JobStatus::Queued},
         {"CMT", ComputerName},
         {"SUB", Stamp(Now)},
         {"DIR", Direct ? "Y" : "N"},
         {"SCH", Schedule},
         {"DUE", Stamp(Job.RunMode == 2 ? Job.RunTime : Now)}});
    // Returned only after InTransaction commits, so the caller never sees the number of a job that
    // was rolled back.
    return JobNumber;
  });
}

TStoredJob TAppStore::Job(const std::string& JobNumber) {
  const auto Rows = Select(
      "SELECT JQ001, JQ002, JQ003, JQ004, JQ005, JQ007, JQ012, JQ021, JQ013, JQ011, JQ015 FROM ADMJQ WHERE JQ001 = :NUM",
      {{"NUM", Trim(JobNumber)}});
  if (Rows.empty()) throw EAppStoreError("There is no job " + JobNumber);
  const auto& R = Rows[0];
  TStoredJob Job{Text(R[0]), Text(R[1]), Text(R[2]), Text(R[3]), Text(R[4]), Text(R[5]),
                 Text(R[6]), Text(R[7]), Text(R[8]), DecodeJobRecord(Text(R[9])), Text(R[10]) == "Y"};
  return Job;
}

bool TAppStore::ClaimDirectRun(const std::string& JobNumber, const std::string& RunNumber) {
  const TDateTime Now = ::Now();
  return InTransaction([&] {
    // Only one server takes a job: the update that finds it still waiting.
    const int64_t Count = Change(
        "UPDATE ADMJQ SET JQ012 = :RUN, JQ019 = :WHO, JQ020 = :NOW WHERE JQ001 = :NUM AND JQ012 = :WAIT AND JQ015 = 'Y'",
        {{"RUN", JobStatus::Running},
         {"WHO", GetComputerName()},
         {"NOW", Stamp(Now)},
         {"NUM", JobNumber},
         {"WAIT", JobStatus::Queued}});
    // Zero rows means the job is not waiting, was taken by another server, or is not direct; no
    // run row is written then.
    if (Count == 0) return false;
    // Run rows are numbered per job as the highest JR002 plus one, starting at 1, inside the
    // claiming transaction.
    Change(
        "INSERT INTO ADMJR (JR001, JR002, JR003, JR004, JR005, JR008) "
        "SELECT CAST(:NUM AS VARCHAR(20)), COALESCE(MAX(JR002), 0) + 1, :RNO, :RUN, :NOW, :WHO FROM ADMJR "
        "WHERE JR001 = CAST(:NUM AS VARCHAR(20))",
        {{"NUM", JobNumber}, {"RNO", RunNumber}, {"RUN", JobStatus::Running}, {"NOW", Stamp(Now)}, {"WHO", GetComputerName()}});
    return true;
  });
}

void TAppStore::FinishRun(const std::string& JobNumber, bool Succeeded, const std::string& ErrorText) {
  const std::string Status = Succeeded ? JobStatus::Done : JobStatus::Failed;
  const std::string Now = Stamp(::Now());
  InTransaction([&] {
    // Sets the final status on the queue row and increments JQ018. The second update closes only
    // the latest run row, the one with the highest JR002.
    Change("UPDATE ADMJQ SET JQ012 = :STA, JQ021 = :ERR, JQ022 = :NOW, JQ018 = JQ018 + 1 WHERE JQ001 = :NUM",
           {{"STA", Status}, {"ERR", ErrorText}, {"NOW", Now}, {"NUM", JobNumber}});
    Change(
        "UPDATE ADMJR SET JR004 = :STA, JR006 = :NOW, JR007 = :ERR WHERE JR001 = :NUM AND JR002 = "
        "(SELECT MAX(JR002) FROM ADMJR WHERE JR001 = :NUM)",
        {{"STA", Status}, {"NOW", Now}, {"ERR", ErrorText}, {"NUM", JobNumber}});
    return 0;
  });
}

// Records the client's report on a direct job; jobs that are not direct are refused.
void TAppStore::UpdateStatus(const std::string& JobNumber, const std::string& ErrorTexts, TDateTime Finished) {
  const std::string Number = Trim(JobNumber);
  InTransaction([&] {
    const auto Rows = Select("SELECT JQ012, JQ021, JQ015 FROM ADMJQ WHERE JQ001 = :NUM", {{"NUM", Number}});
    if (Rows.empty()) throw EAppStoreError("There is no job " + JobNumber);
    if (Text(Rows[0][2]) != "Y") throw EAppStoreError("Job " + JobNumber + " is no direct job; the job runner reports it");
    const std::string RunError = Text(Rows[0][1]);
    // An error the run on the server recorded is kept before the client's.
    std::string Errors = RunError;
    // Client errors are appended after "; " unless already contained. Run error "A" with client
    // error "B" gives "A; B"; with client error "A" it stays "A".
    if (!ErrorTexts.empty() && Errors.find(ErrorTexts) == std::string::npos) {
      Errors += (Errors.empty() ? "" : "; ") + ErrorTexts;
    }
    const bool WasFailed = Text(Rows[0][0]) == JobStatus::Failed;
    // The status is Done only with no error text and no earlier failure; a Failed job stays Failed
    // even when no text remains.
    const std::string Status = Errors.empty() && !WasFailed ? JobStatus::Done : JobStatus::Failed;
    Change("UPDATE ADMJQ SET JQ012 = :STA, JQ021 = :ERR, JQ022 = :FIN WHERE JQ001 = :NUM",
           {{"STA", Status}, {"ERR", Errors}, {"FIN", Stamp(Finished)}, {"NUM", Number}});
    return 0;
  });
}
