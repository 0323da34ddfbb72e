/*
 * Serves the application server's dispatch calls for condition sets and jobs. The constructor
 * registers each named call. A call checks its arguments, opens the store on first use through
 * Store(), and routes failures through Failed, which keeps the message for ErrorDescript. Failures
 * reach callers in three ways: AnswerText returns '' or the message, AnswerJob returns the result
 * or "ERROR", and Guarded calls, ExecSvrDLL and UpdateStatus1 rethrow. AS_GetRecords reads the
 * user and program that the last successful LoadTable stored.
 */
#include "suite/appserver/AppServer.h"

#include "platform/core/SysUtils.h"
#include "platform/data/DataPacket.h"
#include "suite/appserver/AppStore.h"
#include "suite/appserver/CallArgs.h"
#include "suite/appserver/JobLibrary.h"
#include "suite/appserver/JobRecord.h"

namespace {

// The three-part key [set name, user code, program ID] that names one condition set.
struct TSetKey {
  std::string Name;
  std::string User;
  std::string Program;
};

TSetKey ReadSetKey(const Variant& V, const std::string& What) {
  const std::vector<Variant> Items = ArrayArg(V, What, 3);
  return {TextArg(Items[0], What + "'s set name", MaxNameBytes, true),
          TextArg(Items[1], What + "'s user code", MaxCodeBytes, true),
          TextArg(Items[2], What + "'s program ID", MaxCodeBytes, true)};
}

// Eight ASCII digits are checked first, so stoi cannot throw. TryEncodeDate then refuses digits
// that name no date, such as "20230230".
bool IsYmd(const std::string& Text) {
  if (Text.size() != 8) return false;
  for (const char C : Text) {
    if (C < '0' || C > '9') return false;
  }
  TDateTime Date = 0;
  return TryEncodeDate(std::stoi(Text.substr(0, 4)), std::stoi(Text.substr(4, 2)), std::stoi(Text.substr(6, 2)), Date);
}

bool BooleanArg(const Variant& V, const std::string& What) {
  // Any ordinal passes, so an integer is taken as a Boolean through VarToBoolean.
  if (!VarIsOrdinal(V)) throw EOleError(What + " must be a Boolean");
  return VarToBoolean(V);
}

int IntegerArg(const Variant& V, const std::string& What) {
  // Booleans are refused although they are ordinal.
  if (!VarIsOrdinal(V) || VarIsType(V, varBoolean)) throw EOleError(What + " must be an integer");
  return VarToInteger(V);
}

TDateTime DateTimeArg(const Variant& V, const std::string& What) {
  // A date variant or a double is accepted; other numeric types are refused.
  if (!VarIsType(V, varDate) && !VarIsType(V, varDouble)) throw EOleError(What + " must be a date-time");
  return VarToDateTime(V);
}

// Each record's values follow the field list's order, and CREATE_DATE holds the 8-character
// 'yyyymmdd' text.
Variant ConditionSetPacket(const std::vector<TConditionSet>& Sets) {
  const std::vector<TFieldDefinition> Fields{{"NCONDITION", ftString, 200}, {"CREATOR", ftString, 40},
                                             {"PROGRAMME", ftString, 40},   {"CREATE_DATE", ftString, 8},
                                             {"SCONDITION", ftMemo, 0},     {"VCONDITION", ftMemo, 0}};
  std::vector<TRecordValues> Records;
  Records.reserve(Sets.size());
  for (const TConditionSet& Set : Sets) {
    Records.push_back({Set.Name, Set.Creator, Set.Program, Set.CreateDate, Set.Fields, Set.Values});
  }
  return MakeDataPacket(Fields, Records);
}

}  // namespace

TAppServer::TAppServer(TAppServerConfig Config) : TAutoObject(AppServerClassName), Config_(std::move(Config)) {
  RegisterConditionSetCalls();
  RegisterJobCalls();
}

TAppServer::~TAppServer() = default;

TAppStore& TAppServer::Store() {
  // Opened lazily, so constructing the server does not connect. After Failed resets the pointer,
  // the next call reconnects here.
  if (Store_ == nullptr) Store_ = std::make_unique<TAppStore>(Config_.ConnectionString, Config_.LockTimeoutMs);
  return *Store_;
}

void TAppServer::Failed(const std::exception& E) {
  LastError_ = E.what();
  // A session that failed may be broken (server gone, file replaced): the
  // next call opens a new one.
  if (dynamic_cast<const EDatabaseError*>(&E) != nullptr) Store_.reset();
}

// Any std::exception becomes the returned message, so the caller sees '' for success and never
// receives a thrown exception from this path.
Variant TAppServer::AnswerText(const std::function<void()>& Work) {
  try {
    Work();
    return Variant("");
  } catch (const std::exception& E) {
    Failed(E);
    return Variant(std::string(E.what()));
  }
}

Variant TAppServer::AnswerJob(const std::function<std::string()>& Work) {
  try {
    return Variant(Work());
  } catch (const std::exception& E) {
    Failed(E);
  }
  // The result is "ERROR" without the message; a caller fetches the message through ErrorDescript.
  return Variant("ERROR");
}

void TAppServer::RegisterConditionSetCalls() {
  // Wraps a call so that its failure is recorded in LastError_ before it is rethrown to the
  // dispatch caller.
  auto Guarded = [this](std::function<Variant(TDispArgs&)> Fn) {
    return [this, Fn = std::move(Fn)](TDispArgs& Args) -> Variant {
      try {
        return Fn(Args);
      } catch (const std::exception& E) {
        Failed(E);
        throw;
      }
    };
  };

  RegisterMethod("LoadTable", Guarded([this](TDispArgs& Args) {
                   ExpectArgCount(Args, 1, "LoadTable");
                   const std::vector<Variant> Key = ArrayArg(Args[0].Value, "LoadTable's argument", 2);
                   const std::string User = TextArg(Key[0], "the user code", MaxCodeBytes, true);
                   const std::string Program = TextArg(Key[1], "the program ID", MaxCodeBytes, true);
                   Store().CheckUser(User);
                   Store().CheckProgram(Program);
                   // The selection changes only after both checks pass, so a failing LoadTable
                   // keeps the previous user and program.
                   LoadedUser_ = User;
                   LoadedProgram_ = Program;
                   return Variant();
                 }));

  // The provider interface client data sets use: (provider, count, out
  // records, options, command text, params, owner data).
  RegisterMethod("AS_GetRecords", Guarded([this](TDispArgs& Args) {
                   ExpectArgCount(Args, 7, "AS_GetRecords");
                   const std::string Provider = TextArg(Args[0].Value, "the provider name", MaxNameBytes, true);
                   if (!SameText(Provider, ConditionSetProvider)) throw EOleError("Provider '" + Provider + "' not found");
                   std::vector<TConditionSet> Sets;
                   // Before any successful LoadTable the user is empty, so the packet has no
                   // records and the count is 0.
                   if (!LoadedUser_.empty()) Sets = Store().ConditionSets(LoadedUser_, LoadedProgram_);
                   // Args[2] is the by-reference record count the provider interface returns.
                   Args[2].Value = static_cast<int>(Sets.size());
                   return ConditionSetPacket(Sets);
                 }));

  RegisterMethod("InsertConTable", [this](TDispArgs& Args) {
    return AnswerText([&] {
      ExpectArgCount(Args, 1, "InsertConTable");
      const std::vector<Variant> R = ArrayArg(Args[0].Value, "the condition set record", 7);
      TConditionSet Set;
      Set.Name = TextArg(R[0], "the set name", MaxNameBytes, true);
      Set.Creator = TextArg(R[1], "the user code", MaxCodeBytes, true);
      Set.CreateDate = TextArg(R[2], "the creation date", 8, true);
      // A date of the right length that names no real day is refused before the store is touched.
      if (!IsYmd(Set.CreateDate)) throw EOleError("the creation date '" + Set.CreateDate + "' is no yyyymmdd date");
      Set.Program = TextArg(R[3], "the program ID", MaxCodeBytes, true);
      Set.Fields = TextArg(R[4], "the field list", MaxLongTextBytes, false);
      Set.Values = TextArg(R[5], "the values text", MaxLongTextBytes, false);
      const bool Replace = BooleanArg(R[6], "the replace flag");
      Store().CheckUser(Set.Creator);
      Store().CheckProgram(Set.Program);
      Store().SaveConditionSet(Set, Replace);
    });
  });

  RegisterMethod("DeleteConTable", [this](TDispArgs& Args) {
    return AnswerText([&] {
      ExpectArgCount(Args, 1, "DeleteConTable");
      const TSetKey Key = ReadSetKey(Args[0].Value, "the key");
      Store().DeleteConditionSet(Key.Name, Key.User, Key.Program);
    });
  });

  RegisterMethod("ChangeConName", [this](TDispArgs& Args) {
    return AnswerText([&] {
      ExpectArgCount(Args, 2, "ChangeConName");
      const TSetKey Old = ReadSetKey(Args[0].Value, "the old key");
      const TSetKey New = ReadSetKey(Args[1].Value, "the new key");
      // Only the name may change; a differing user or program is refused before the store is
      // touched.
      if (Old.User != New.User || Old.Program != New.Program) {
        throw EAppStoreError("A condition set keeps its user and program when renamed");
      }
      Store().RenameConditionSet(Old.Name, New.Name, Old.User, Old.Program);
    });
  });

  RegisterMethod("GetPower", Guarded([this](TDispArgs& Args) {
                   ExpectArgCount(Args, 1, "GetPower");
                   const std::vector<Variant> Key = ArrayArg(Args[0].Value, "GetPower's argument", 4);
                   const std::string Database = TextArg(Key[0], "the database code", MaxCodeBytes, true);
                   const std::string User = TextArg(Key[1], "the user code", MaxCodeBytes, true);
                   const std::string Program = TextArg(Key[2], "the program ID", MaxCodeBytes, true);
                   return Store().Rights(Database, User, Program);
                 }));

  RegisterMethod("SQLType", Guarded([this](TDispArgs& Args) {
                   ExpectArgCount(Args, 0, "SQLType");
                   return Variant(Store().Dialect() == TSqlDialect::PostgreSQL ? SqlTypePostgreSQL : SqlTypeSQLite);
                 }));

  RegisterMethod("ErrorDescript", [this](TDispArgs& Args) {
    ExpectArgCount(Args, 0, "ErrorDescript");
    // Reads only LastError_, without the store. Each failure overwrites it, and so does every
    // ExecSvrDLL run that succeeds, but other successful calls leave it as it was.
    return Variant(LastError_);
  });
}

void TAppServer::RegisterJobCalls() {
  RegisterMethod("Request", [this](TDispArgs& Args) {
    return AnswerJob([&] {
      ExpectArgCount(Args, 1, "Request");
      const TJobRecord Job = ReadJobRecord(Args[0].Value);
      Store().CheckUser(Job.UserCode);
      Store().CheckProgram(Job.ProgramID);
      const std::string Number = Store().SubmitJob(Job, false, "");
      // Only Request runs the queued notification; Request1 submits with the computer name and
      // notifies nothing.
      if (OnJobQueued_) OnJobQueued_();
      return Number;
    });
  });

  RegisterMethod("Request1", [this](TDispArgs& Args) {
    return AnswerJob([&] {
      ExpectArgCount(Args, 2, "Request1");
      const TJobRecord Job = ReadJobRecord(Args[0].Value);
      const std::string Computer = TextArg(Args[1].Value, "the computer name", MaxNameBytes, false);
      Store().CheckUser(Job.UserCode);
      Store().CheckProgram(Job.ProgramID);
      return Store().SubmitJob(Job, true, Computer);
    });
  });

  // (job number by reference, program ID, reserved, company, user, server
  // class, job kind, database, values by reference, flag, run number,
  // product code)
  RegisterMethod("ExecSvrDLL", [this](TDispArgs& Args) -> Variant {
    std::string JobNumber;
    // Claimed is true between a successful ClaimDirectRun and the FinishRun that stores the
    // outcome, so the handler knows whether a run is left marked as running.
    bool Claimed = false;
    try {
      ExpectArgCount(Args, 12, "ExecSvrDLL");
      JobNumber = TextArg(Args[0].Value, "the job number", MaxNameBytes, true);
      TJobLibraryRun Run;
      Run.ProgramID = TextArg(Args[1].Value, "the program ID", MaxCodeBytes, true);
      Run.Reserved = TextArg(Args[2].Value, "the third argument", MaxNameBytes, false);
      Run.CompanyCode = TextArg(Args[3].Value, "the company code", MaxCodeBytes, true);
      Run.UserCode = TextArg(Args[4].Value, "the user code", MaxCodeBytes, true);
      // The server class is read only to check its type; its value is not used.
      TextArg(Args[5].Value, "the server class", MaxNameBytes, false);
      Run.JobKind = TextArg(Args[6].Value, "the job kind", MaxCodeBytes, true);
      Run.DatabaseCode = TextArg(Args[7].Value, "the database code", MaxCodeBytes, true);
      Run.Values = Args[8].Value;
      Run.Flag = IntegerArg(Args[9].Value, "the flag");
      Run.RunNumber = TextArg(Args[10].Value, "the run number", MaxNameBytes, true);
      Run.ProductCode = IntegerArg(Args[11].Value, "the product code");
      Run.UICodePage = Config_.UICodePage;

      const TStoredJob Job = Store().Job(JobNumber);
      // The program ID is compared case-insensitively and the user code exactly.
      if (!SameText(Job.ProgramID, Run.ProgramID) || Job.UserCode != Run.UserCode) {
        throw EAppStoreError("Job " + JobNumber + " was not submitted for this program and user");
      }
      if (!Store().ClaimDirectRun(Job.JobNumber, Run.RunNumber)) {
        throw EAppStoreError("Job " + JobNumber + " is not waiting for a direct run");
      }
      Claimed = true;
      Run.JobNumber = Job.JobNumber;
      std::string ErrorText;
      const std::string Library = FindJobLibrary(Config_.WorkLibraryFolders, Run.ProgramID);
      bool Succeeded = false;
      // A missing library counts as a failed run, so it is still finished through FinishRun below.
      if (Library.empty()) {
        ErrorText = "The job library " + Run.ProgramID + "S.so is in no work-library folder";
      } else {
        Succeeded = RunJobLibrary(Library, Run, ErrorText);
      }
      Store().FinishRun(Job.JobNumber, Succeeded, ErrorText);
      // Cleared once the outcome is stored, so the throw below does not make the handler finish
      // the run a second time.
      Claimed = false;
      // Hands the job number back through the by-reference argument.
      Args[0].Value = Job.JobNumber;
      // A failed run is thrown only after FinishRun has stored its outcome, so the run is already
      // closed when the caller sees the error.
      if (!Succeeded) throw EAppStoreError(ErrorText);
      LastError_ = ErrorText;
      return Variant();
    } catch (const std::exception& E) {
      const std::string Message = E.what();
      Failed(E);
      if (Claimed) {
        // The run must not stay marked as running when its outcome could not be stored.
        try {
          // Errors here are swallowed so that the original exception is the one rethrown.
          Store().FinishRun(JobNumber, false, Message);
        } catch (...) {
        }
      }
      throw;
    }
  });

  // (job number by reference, error texts, finish time)
  RegisterMethod("UpdateStatus1", [this](TDispArgs& Args) -> Variant {
    try {
      ExpectArgCount(Args, 3, "UpdateStatus1");
      const std::string JobNumber = TextArg(Args[0].Value, "the job number", MaxNameBytes, true);
      const std::string Texts = TextArg(Args[1].Value, "the error texts", MaxLongTextBytes, false);
      const TDateTime Finished = DateTimeArg(Args[2].Value, "the finish time");
      // Failures are recorded and rethrown, like the guarded calls.
      Store().UpdateStatus(JobNumber, Texts, Finished);
      return Variant();
    } catch (const std::exception& E) {
      Failed(E);
      throw;
    }
  });
}
