#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/DateUtils.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Variant.h"
#include "platform/data/DataTypes.h"
#include "platform/data/SqlAdapter.h"

struct TJobRecord;
class TADOConnection;
class TParameters;

// A refusal the caller's input causes (unknown user, a set that exists
// already ...); its message is meant for the user. Database failures keep
// their own classes and messages (locked, unreachable, full).
TANDREL_EXCEPTION(EAppStoreError, Exception);

// One saved condition set, keyed by name, user and program.
struct TConditionSet {
  std::string Name;
  std::string Creator;
  std::string Program;
  std::string CreateDate;  // "yyyymmdd"
  std::string Fields;
  std::string Values;
};

// Job states in the queue.
namespace JobStatus {
constexpr const char* Queued = "Q";   // waits: for the job runner, or a direct job for its run
constexpr const char* Running = "R";
constexpr const char* Done = "F";
constexpr const char* Failed = "E";
constexpr const char* Cancelled = "C";
// Of a run only: its runner stopped before it ended.
constexpr const char* Interrupted = "I";
}  // namespace JobStatus

struct TStoredJob {
  std::string JobNumber;
  std::string ProgramID;
  std::string CompanyCode;
  std::string UserCode;
  std::string DatabaseCode;
  std::string JobKind;
  std::string Status;
  std::string ErrorText;
  std::string ComputerName;
  Variant Record;
  bool Direct = false;  // submitted with Request1
};

// The application server's storage in the suite database: condition sets,
// rights, the job queue and job numbers. One store is one database session,
// used by one thread at a time; several stores (threads, processes,
// machines) may share one database: every change is one transaction, and
// job numbers come from a counter row the database locks, never a lock of
// our own.
class TAppStore {
 public:
  // A transaction that meets a lock held by another session (SQLite busy,
  // a PostgreSQL deadlock or serialization failure) is tried again until
  // LockTimeoutMs have passed; then the call fails with the engine's reason.
  explicit TAppStore(std::string ConnectionString, int LockTimeoutMs = 30000);
  ~TAppStore();
  TAppStore(const TAppStore&) = delete;
  TAppStore& operator=(const TAppStore&) = delete;

  // Connects when needed.
  TSqlDialect Dialect();

  // Raise EAppStoreError naming an unknown user or program.
  void CheckUser(const std::string& UserCode);
  void CheckProgram(const std::string& ProgramID);

  // The sets of one user and program, ordered by name.
  std::vector<TConditionSet> ConditionSets(const std::string& UserCode, const std::string& ProgramID);
  // A set of that key that exists is replaced when Replace is true, else
  // refused.
  void SaveConditionSet(const TConditionSet& Set, bool Replace);
  void DeleteConditionSet(const std::string& Name, const std::string& UserCode, const std::string& ProgramID);
  void RenameConditionSet(const std::string& Name, const std::string& NewName, const std::string& UserCode,
                          const std::string& ProgramID);

  // The user's rights on the program: [0] user code, [1] six comma-separated
  // fields (the fourth the rights letters), [2] program ID, [3] database
  // code, [4] the head of the limited-data list, [5] [count, items...].
  Variant Rights(const std::string& DatabaseCode, const std::string& UserCode, const std::string& ProgramID);

  // Stores the whole record under a new job number, unique across every
  // server on this database, and answers it, with status Queued (a direct
  // job also records the computer that submitted it).
  std::string SubmitJob(const TJobRecord& Job, bool Direct, const std::string& ComputerName);
  // Raises EAppStoreError when there is no such job.
  TStoredJob Job(const std::string& JobNumber);
  // A direct job that waits becomes Running, with a run row; false when the
  // job is not waiting for its direct run.
  bool ClaimDirectRun(const std::string& JobNumber, const std::string& RunNumber);
  // The outcome of a run on the server.
  void FinishRun(const std::string& JobNumber, bool Succeeded, const std::string& ErrorText);
  // The outcome a client reports: failed when ErrorTexts is not empty or the
  // run on the server recorded an error, which is kept. Only for direct jobs.
  void UpdateStatus(const std::string& JobNumber, const std::string& ErrorTexts, TDateTime Finished);

  // Plain statements for the job runner's queue (JobQueue.cpp), on this
  // store's session: named parameters ":NAME".
  struct TParam {
    const char* Name;
    Variant Value;
  };
  std::vector<std::vector<Variant>> Select(const std::string& Sql, std::initializer_list<TParam> Params);
  int64_t Change(const std::string& Sql, std::initializer_list<TParam> Params);
  // Work in one transaction, tried again on contention as every change here.
  void Transaction(const std::function<void()>& Work);

 private:
  // Runs Work in one transaction; any failure rolls back and is raised again.
  template <class F>
  auto InTransaction(F&& Work);
  TADOConnection& Db();
  void Forget();

  bool IsContention(const std::exception& E);

  std::string ConnectionString_;
  int LockTimeoutMs_;
  std::unique_ptr<TADOConnection> Db_;
};
