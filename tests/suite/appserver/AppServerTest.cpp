/*
 * Drives the application server object through late-bound VarCall on SQLite and PostgreSQL. The
 * tests save, rename and delete condition sets and read them back through a socket connection and
 * a client dataset. They also query rights and the engine type, check argument faults, and submit,
 * directly run and report on jobs. Each test gets a fresh TSuiteDatabase and a new server, and the
 * results are read from tables such as ADMJQ, ADMJR and GENES. The last two tests use no fixture
 * and cover a database that cannot be opened.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Automation.h"
#include "platform/core/Exceptions.h"
#include "platform/core/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "platform/net/SocketConnection.h"
#include "platform/os/DynLib.h"
#include "platform/os/FileUtils.h"
#include "suite/appserver/AppServer.h"
#include "suite/appserver/JobRecord.h"
#include "tests/env/EnvTestSupport.h"
#include "tests/suite/appserver/JobRecords.h"
#include "tests/suite/appserver/SuiteDatabase.h"

using namespace appservertest;

namespace {

std::string JobLibraryFolder() { return ExtractFilePath(ProgramFileName()) + "fixtures/appserver/"; }

class AppServerTest : public testing::TestWithParam<TEngine> {
 protected:
  void SetUp() override {
    // Db is built for each test before SetUp. When PostgreSQL cannot run, its SkipReason is set
    // and no server is created.
    if (!Db.SkipReason().empty()) GTEST_SKIP() << Db.SkipReason();
    Server = NewServer();
  }

  Variant NewServer() const {
    TAppServerConfig Config;
    Config.ConnectionString = Db.ConnectionString();
    Config.WorkLibraryFolders = {Db.Folder() + "empty/", JobLibraryFolder()};
    return CreateAutoObject<TAppServer>(Config);
  }

  // The result as text. For the condition-set calls, an empty text means success and any other
  // text is the error.
  std::string Call(const std::string& Name, std::initializer_list<TCallArg> Args = {}) {
    return VarToStr(VarCall(Server, Name, Args));
  }
  std::string JobCount() { return Db.Column("SELECT COUNT(*) FROM ADMJQ")[0]; }
  std::string JobField(const std::string& Column, const std::string& Job) {
    const auto Values = Db.Column("SELECT " + Column + " FROM ADMJQ WHERE JQ001 = '" + Job + "'");
    return Values.empty() ? "<none>" : Values[0];
  }

  TSuiteDatabase Db{GetParam()};
  Variant Server;
};

INSTANTIATE_TEST_SUITE_P(Engines, AppServerTest, testing::Values(TEngine::SQLite, TEngine::PostgreSQL),
                         [](const auto& Info) { return EngineName(Info.param); });

// --- condition sets ----------------------------------------------------------------

Variant SetRecord(const std::string& Name, bool Replace, const std::string& Values = "A\r\n",
                  const std::string& User = "DS") {
  // Seven elements: the set name as a wide text, the user, the creation date as yyyymmdd, the
  // program, the screen-fields text, the values text, and the replace flag as a boolean. The
  // bad-record cases change one of these at a time.
  return VarArrayOf({VarOleStr(Name), User, "20261209", "QVXB27", "edDoc.text;", VarOleStr(Values), Replace});
}

Variant SetKey(const std::string& Name, const std::string& User = "DS") { return VarArrayOf({Name, User, "QVXB27"}); }

// The sets the provider delivers after LoadTable, as a form reads them:
// name=values lines.
std::vector<std::string> DeliveredSets(const Variant& Server, const std::string& User) {
  // LoadTable selects the user and program. The pvdConSave provider then delivers that user's sets
  // for QVXB27, in the name order the expected lists show.
  VarCall(Server, "LoadTable", {VarArrayOf({User, "QVXB27"})});
  TSocketConnection Connection(nullptr);
  Connection.SetAppServer(Server);
  TClientDataSet Sets(nullptr);
  Sets.SetRemoteServer(&Connection);
  Sets.SetProviderName("pvdConSave");
  Sets.Open();
  std::vector<std::string> Names;
  for (Sets.First(); !Sets.Eof(); Sets.Next()) {
    EXPECT_EQ(Sets.FieldByName("CREATOR")->AsString(), User);
    EXPECT_EQ(Sets.FieldByName("PROGRAMME")->AsString(), "QVXB27");
    EXPECT_EQ(Sets.FieldByName("CREATE_DATE")->AsString(), "20261209");
    EXPECT_EQ(Sets.FieldByName("SCONDITION")->AsString(), "edDoc.text;");
    Names.push_back(Sets.FieldByName("NCONDITION")->AsString() + "=" + Sets.FieldByName("VCONDITION")->AsString());
  }
  return Names;
}

TEST_P(AppServerTest, ConditionSetsAreSavedListedRenamedAndDeleted) {
  // Names with quotes, semicolons and comment marks are stored and delivered as plain text. Each
  // user sees only their own sets.
  EXPECT_EQ(Call("InsertConTable", {SetRecord("月初", false)}), "");
  EXPECT_EQ(Call("InsertConTable", {SetRecord("O'Brien; DROP TABLE GENES;--", false, "x")}), "");
  EXPECT_EQ(Call("InsertConTable", {SetRecord("other user's", false, "A\r\n", "ADM")}), "");
  EXPECT_EQ(DeliveredSets(Server, "DS"),
            (std::vector<std::string>{"O'Brien; DROP TABLE GENES;--=x", "月初=A\r\n"}));

  // The replace flag decides about a set that exists.
  EXPECT_NE(Call("InsertConTable", {SetRecord("月初", false, "B\r\n")}), "");
  // The expected lists sort names starting with O before 月初, so index 1 is 月初.
  EXPECT_EQ(DeliveredSets(Server, "DS")[1], "月初=A\r\n");
  EXPECT_EQ(Call("InsertConTable", {SetRecord("月初", true, "B\r\n")}), "");
  EXPECT_EQ(DeliveredSets(Server, "DS")[1], "月初=B\r\n");

  EXPECT_EQ(Call("ChangeConName", {SetKey("月初"), SetKey("Monthly")}), "");
  // A rename fails when the new name exists, when the old one does not, or when the new key names
  // another user.
  EXPECT_NE(Call("ChangeConName", {SetKey("Monthly"), SetKey("O'Brien; DROP TABLE GENES;--")}), "");
  EXPECT_NE(Call("ChangeConName", {SetKey("gone"), SetKey("new")}), "");
  EXPECT_NE(Call("ChangeConName", {SetKey("Monthly"), SetKey("Monthly", "ADM")}), "");
  EXPECT_EQ(DeliveredSets(Server, "DS"),
            (std::vector<std::string>{"Monthly=B\r\n", "O'Brien; DROP TABLE GENES;--=x"}));

  EXPECT_EQ(Call("DeleteConTable", {SetKey("Monthly")}), "");
  // A second delete of the same set fails, so deleting reports a set that is gone.
  EXPECT_NE(Call("DeleteConTable", {SetKey("Monthly")}), "");
  EXPECT_EQ(DeliveredSets(Server, "DS"), (std::vector<std::string>{"O'Brien; DROP TABLE GENES;--=x"}));
  EXPECT_EQ(DeliveredSets(Server, "ADM"), (std::vector<std::string>{"other user's=A\r\n"}));
}

TEST_P(AppServerTest, TheProviderDeliversNothingBeforeLoadTableAndNoOtherProvider) {
  EXPECT_EQ(Call("InsertConTable", {SetRecord("a", false)}), "");
  Variant Count;
  Variant Params;
  Variant Owner;
  const Variant Packet =
      VarCall(Server, "AS_GetRecords", {"PVDCONSAVE", -1, VarRef(Count), 0, "", VarRef(Params), VarRef(Owner)});
  EXPECT_EQ(VarToInteger(Count), 0);
  EXPECT_THROW(VarCall(Server, "AS_GetRecords", {"pvdOther", -1, VarRef(Count), 0, "", VarRef(Params), VarRef(Owner)}),
               EOleError);
}

TEST_P(AppServerTest, BadSetRecordsAreAnsweredWithATextAndStoreNothing) {
  const struct {
    const char* Name;
    std::function<Variant()> Arg;
  } Cases[] = {
      {"not an array", [] { return Variant("a"); }},
      {"six elements", [] { return VarArrayOf({"a", "DS", "20261209", "QVXB27", "", ""}); }},
      {"empty name", [] { return SetRecord("  ", false); }},
      {"name too long", [] { return SetRecord(std::string(41, 'n'), false); }},
      {"no date", [] { return VarArrayOf({"a", "DS", "2026-12-09", "QVXB27", "", "", false}); }},
      {"impossible date", [] { return VarArrayOf({"a", "DS", "20261399", "QVXB27", "", "", false}); }},
      {"flag a text", [] { return VarArrayOf({"a", "DS", "20261209", "QVXB27", "", "", "yes"}); }},
      {"unknown user", [] { return SetRecord("a", false, "", "NOBODY"); }},
      {"inactive user", [] { return SetRecord("a", false, "", "OFF"); }},
      {"unknown program", [] { return VarArrayOf({"a", "DS", "20261209", "ZZZ99", "", "", false}); }},
      {"values too long", [] { return SetRecord("a", false, std::string(300 * 1024, 'v')); }},
  };
  // Each case must answer with a nonempty text, and so must an eighth argument. GENES must stay
  // empty afterwards, which shows that no case stored a row.
  for (const auto& Case : Cases) EXPECT_NE(Call("InsertConTable", {Case.Arg()}), "") << Case.Name;
  EXPECT_NE(Call("InsertConTable", {SetRecord("a", false), 1}), "");
  EXPECT_EQ(Db.Column("SELECT COUNT(*) FROM GENES")[0], "0");
}

// --- rights and engine -------------------------------------------------------------

TEST_P(AppServerTest, RightsComeFromTheProgramsRowElseTheUsersGeneralRow) {
  const struct {
    const char* User;
    const char* Program;
    const char* Rights;
    const char* LimitHead;
    std::vector<Variant> Limits;
  } Cases[] = {
      {"DS", "QVXB27", "Y,Y,Y,NNNNNNYN,Y,Y", "DOC", {2, "2401", "2402"}},
      {"DS", "qvxt01", "Y,N,N,YYYYYYNN,N,N", "", {0}},
      {"ADM", "QVXB27", "Y,Y,Y,YYYYYYYY,Y,Y", "", {0}},
  };
  for (const auto& Case : Cases) {
    // GetPower takes [company, user, program, ""] and returns six elements: element 1 is the
    // rights text, element 4 the limit head, and element 5 an array whose first item counts the
    // limits that follow.
    const Variant R = VarCall(Server, "GetPower", {VarArrayOf({"DEMO", Case.User, Case.Program, ""})});
    ASSERT_EQ(VarArrayHighBound(R, 1), 5) << Case.User;
    EXPECT_EQ(VarToStr(VarArrayGet(R, {1})), Case.Rights) << Case.User << " " << Case.Program;
    EXPECT_EQ(VarToStr(VarArrayGet(R, {4})), Case.LimitHead);
    EXPECT_EQ(VarArrayItems(VarArrayGet(R, {5})), Case.Limits);
  }
  EXPECT_THROW(VarCall(Server, "GetPower", {VarArrayOf({"DEMO", "NOBODY", "QVXB27", ""})}), EOleException);
  EXPECT_THROW(VarCall(Server, "GetPower", {VarArrayOf({"DEMO", "DS", "ZZZ99", ""})}), EOleException);
  // After a refused call, ErrorDescript holds the reason, which names the unknown program.
  EXPECT_NE(Call("ErrorDescript").find("ZZZ99"), std::string::npos);
}

TEST_P(AppServerTest, SqlTypeNamesTheEngine) {
  EXPECT_EQ(VarToInteger(VarCall(Server, "SQLType")),
            GetParam() == TEngine::SQLite ? SqlTypeSQLite : SqlTypePostgreSQL);
}

TEST_P(AppServerTest, CallsWithWrongArgumentsRaiseAClearError) {
  const struct {
    const char* Call;
    std::function<Variant(const Variant&)> Run;
    const char* Fault;
  } Cases[] = {
      {"SQLType", [](const Variant& S) { return VarCall(S, "SQLType", {1}); }, "takes 0 arguments"},
      {"LoadTable", [](const Variant& S) { return VarCall(S, "LoadTable", {"DS", "QVXB27"}); }, "takes 1 argument"},
      {"LoadTable", [](const Variant& S) { return VarCall(S, "LoadTable", {VarArrayOf({"DS"})}); }, "2 elements"},
      {"LoadTable", [](const Variant& S) { return VarCall(S, "LoadTable", {VarArrayOf({1, "QVXB27"})}); },
       "must be a text"},
      {"GetPower", [](const Variant& S) { return VarCall(S, "GetPower", {VarArrayOf({"DEMO", "DS", "QVXB27"})}); },
       "4 elements"},
      {"ErrorDescript", [](const Variant& S) { return VarCall(S, "ErrorDescript", {""}); }, "takes 0"},
      {"UpdateStatus1", [](const Variant& S) { return VarCall(S, "UpdateStatus1", {"x", ""}); }, "takes 3"},
      {"UpdateStatus1", [](const Variant& S) { return VarCall(S, "UpdateStatus1", {"x", "", "today"}); },
       "date-time"},
      {"ExecSvrDLL", [](const Variant& S) { return VarCall(S, "ExecSvrDLL", {"x"}); }, "takes 12"},
  };
  // Every wrong call must raise EOleError with the fault in its message. The closing insert shows
  // that the object keeps serving afterwards.
  for (const auto& Case : Cases) {
    try {
      Case.Run(Server);
      ADD_FAILURE() << Case.Call << " was taken";
    } catch (const EOleError& E) {
      EXPECT_NE(E.Message().find(Case.Fault), std::string::npos) << Case.Call << ": " << E.Message();
    }
  }
  // The object still serves.
  EXPECT_EQ(Call("InsertConTable", {SetRecord("a", false)}), "");
}

// --- jobs --------------------------------------------------------------------------

TEST_P(AppServerTest, RequestStoresTheWholeRecordUnderANewJobNumber) {
  const Variant Record = JobRecord("O'Brien'); DELETE FROM ADMJQ;--");
  const std::string First = Call("Request", {Record});
  const std::string Second = Call("Request", {PeriodicJobRecord()});
  // A job number has 14 characters, the first eight being today's yyyymmdd. Consecutive requests
  // differ by 1.
  ASSERT_EQ(First.size(), 14u) << First << " " << Call("ErrorDescript");
  EXPECT_EQ(First.substr(0, 8), FormatDateTime("yyyymmdd", Now()));
  EXPECT_EQ(std::stoll(Second), std::stoll(First) + 1);
  // The stored record decodes back to the submitted Variant, quotes included. A new job is queued
  // (Q) and not direct (N).
  EXPECT_EQ(DecodeJobRecord(JobField("JQ011", First)), Record);
  EXPECT_EQ(JobField("JQ012", First), "Q");
  EXPECT_EQ(JobField("JQ015", First), "N");
  // 17 digits in yyyymmddhhnnsszzz form.
  EXPECT_EQ(JobField("JQ009", First), "20261209080500000");
  EXPECT_EQ(JobField("JQ007", Second), "b");
  EXPECT_NE(JobField("JQ016", Second), "");

  // Request1 takes the computer name as its second argument, marks the job direct in JQ015 and
  // stores the name in JQ013.
  const std::string Direct = Call("Request1", {JobRecord(), "PC-01"});
  EXPECT_EQ(JobField("JQ015", Direct), "Y");
  EXPECT_EQ(JobField("JQ013", Direct), "PC-01");
}

TEST_P(AppServerTest, ABadSubmissionAnswersErrorAndStoresNothing) {
  Variant LongCompany = Environment();
  // Element 4 of the environment is the company code and element 5 the user. A 21-character
  // company code is refused.
  VarArrayPut(LongCompany, std::string(21, 'C'), {4});
  Variant UnknownUser = Environment();
  VarArrayPut(UnknownUser, "NOBODY", {5});
  const struct {
    const char* Name;
    std::function<Variant(const Variant&)> Run;
    const char* Reason;
  } Cases[] = {
      {"no record", [](const Variant& S) { return VarCall(S, "Request", {}); }, "takes 1 argument"},
      {"a text", [](const Variant& S) { return VarCall(S, "Request", {"QVXB27"}); }, "Bad job record"},
      {"unknown user",
       [&](const Variant& S) { return VarCall(S, "Request", {VarArrayOf({UnknownUser, Captions(), Values()})}); },
       "Unknown user 'NOBODY'"},
      {"company too long",
       [&](const Variant& S) { return VarCall(S, "Request", {VarArrayOf({LongCompany, Captions(), Values()})}); },
       "company code"},
      {"Request1 without computer", [](const Variant& S) { return VarCall(S, "Request1", {JobRecord()}); },
       "takes 2 arguments"},
      {"Request1 computer a number", [](const Variant& S) { return VarCall(S, "Request1", {JobRecord(), 5}); },
       "computer name"},
  };
  for (const auto& Case : Cases) {
    // Submission faults are answered with the text ERROR rather than raised, and the reason goes
    // to ErrorDescript. Neither ADMJQ nor ADMJN gains a row.
    EXPECT_EQ(VarToStr(Case.Run(Server)), "ERROR") << Case.Name;
    EXPECT_NE(Call("ErrorDescript").find(Case.Reason), std::string::npos) << Case.Name << ": " << Call("ErrorDescript");
  }
  EXPECT_EQ(JobCount(), "0");
  EXPECT_EQ(Db.Column("SELECT COUNT(*) FROM ADMJN")[0], "0");
}

// A direct run: Request1, the job library on the server, the status report.
class DirectRunTest : public AppServerTest {
 protected:
  void SetUp() override {
    AppServerTest::SetUp();
    if (IsSkipped()) return;
    // The job library writes the arguments it received to job.log in the database folder, at the
    // path this variable names. The direct-run test reads that file back.
    LogEnv = std::make_unique<testsupport::TScopedEnv>("TANDREL_TEST_JOB_LOG", Db.Folder() + "job.log");
  }
  static Variant TestJob(const char* First) {
    Variant Env = Environment();
    // Program code QVXT01 replaces element 1 of the environment, so the job belongs to that
    // program.
    VarArrayPut(Env, VarOleStr("QVXT01"), {1});
    return VarArrayOf({Env, Captions(), Values(First)});
  }
  // Runs the job on the server as the batch form does; Job receives the
  // number written back.
  void Exec(Variant& Job, const char* First) {
    Variant Conditions = Values(First);
    // The run number is the job's date part followed by 0001. The job and the conditions are
    // passed by reference, and Job holds the number written back.
    const std::string Run = VarToStr(Job).substr(0, 8) + "0001";
    VarCall(Server, "ExecSvrDLL",
            {VarRef(Job), "QVXT01", "", "C01", "DS", "QVXT01S.Class1", "B", "DEMO", VarRef(Conditions), 1, Run, 3});
  }
  std::unique_ptr<testsupport::TScopedEnv> LogEnv;
};

INSTANTIATE_TEST_SUITE_P(Engines, DirectRunTest, testing::Values(TEngine::SQLite, TEngine::PostgreSQL),
                         [](const auto& Info) { return EngineName(Info.param); });

TEST_P(DirectRunTest, TheJobRunsOnTheServerAndItsStatusIsRecorded) {
  Variant Job = Call("Request1", {TestJob("2401-001"), "PC-01"});
  const std::string Number = VarToStr(Job);
  Exec(Job, "2401-001");
  EXPECT_EQ(VarToStr(Job), Number);
  const std::string Log = envtest::ReadBytes(Db.Folder() + "job.log");
  // The library received the job number, the conditions as an array, the company, the run number
  // and the final 3, each followed by |.
  EXPECT_EQ(Log, Number + "|C01|DS|[array]|DEMO|" + Number.substr(0, 8) + "0001|3|\n");
  EXPECT_EQ(JobField("JQ012", Number), "F");
  // On success JQ012 becomes F, and ADMJR holds one row for the job with F.
  EXPECT_EQ(Db.Column("SELECT JR004 FROM ADMJR WHERE JR001 = '" + Number + "'"), std::vector<std::string>{"F"});

  // A report with an empty error text keeps F and stores the given moment in JQ022 as
  // yyyymmddhhnnsszzz.
  VarCall(Server, "UpdateStatus1", {VarRef(Job), "", VarFromDateTime(EncodeDate(2026, 12, 9) + EncodeTime(9, 0, 0, 0))});
  EXPECT_EQ(JobField("JQ012", Number), "F");
  EXPECT_EQ(JobField("JQ022", Number), "20261209090000000");
  // A job runs once.
  EXPECT_THROW(Exec(Job, "2401-001"), EOleException);
}

TEST_P(DirectRunTest, AFailedRunIsRaisedAndRecordedAndTheReportKeepsIt) {
  Variant Job = Call("Request1", {TestJob("FAIL"), "PC-01"});
  const std::string Number = VarToStr(Job);
  try {
    Exec(Job, "FAIL");
    ADD_FAILURE() << "the failed run was not raised";
  } catch (const EOleException& E) {
    // Condition FAIL makes the run fail with this message. The failure reaches the caller as
    // EOleException, JQ012 becomes E, and JQ021 keeps the message even after a later empty report.
    EXPECT_NE(E.Message().find("locked by another transfer"), std::string::npos) << E.Message();
  }
  EXPECT_EQ(JobField("JQ012", Number), "E");
  VarCall(Server, "UpdateStatus1", {VarRef(Job), "", VarFromDateTime(Now())});
  EXPECT_EQ(JobField("JQ012", Number), "E");
  EXPECT_NE(JobField("JQ021", Number).find("locked by another transfer"), std::string::npos);
}

TEST_P(DirectRunTest, ARunWithAnErrorTextSucceedsAndTheTextIsKept) {
  Variant Job = Call("Request1", {TestJob("WARN"), "PC-01"});
  const std::string Number = VarToStr(Job);
  Exec(Job, "WARN");
  EXPECT_EQ(JobField("JQ012", Number), "F");
  // With condition WARN the run succeeds (F) but its text is kept in JQ021. A report with an error
  // text then turns the job to E and appends its text after "; ".
  EXPECT_EQ(JobField("JQ021", Number), "2 lines skipped");
  VarCall(Server, "UpdateStatus1", {VarRef(Job), "E;000013;mail failed; ", VarFromDateTime(Now())});
  EXPECT_EQ(JobField("JQ012", Number), "E");
  EXPECT_EQ(JobField("JQ021", Number), "2 lines skipped; E;000013;mail failed; ");
}

TEST_P(DirectRunTest, AnInProcessRunReportsOnlyItsStatus) {
  Variant Job = Call("Request1", {TestJob("2401-001"), "PC-01"});
  const std::string Number = VarToStr(Job);
  // A direct job that was never run through ExecSvrDLL is set to F by its report alone.
  VarCall(Server, "UpdateStatus1", {VarRef(Job), "", VarFromDateTime(Now())});
  EXPECT_EQ(JobField("JQ012", Number), "F");
  // Queued jobs belong to the job runner; unknown numbers are refused.
  Variant Queued = Call("Request", {TestJob("x")});
  EXPECT_THROW(VarCall(Server, "UpdateStatus1", {VarRef(Queued), "", VarFromDateTime(Now())}), EOleException);
  // ERROR, the text a failed submission returns, is no job number and is refused.
  Variant Unknown = "ERROR";
  EXPECT_THROW(VarCall(Server, "UpdateStatus1", {VarRef(Unknown), "", VarFromDateTime(Now())}), EOleException);
}

TEST_P(DirectRunTest, RunsThatCannotStartAreRefused) {
  // No library for this program in any work-library folder.
  Variant Job = Call("Request1", {JobRecord(), "PC-01"});
  Variant Conditions = Values();
  const std::string Number = VarToStr(Job);
  try {
    VarCall(Server, "ExecSvrDLL",
            {VarRef(Job), "QVXB27", "", "C01", "DS", "QVXB27S.Class1", "B", "DEMO", VarRef(Conditions), 1, "x", 3});
    ADD_FAILURE() << "a run without library was taken";
  } catch (const EOleException& E) {
    // The message names the library file that was looked for, and the job is still marked E.
    EXPECT_NE(E.Message().find("QVXB27S.so"), std::string::npos) << E.Message();
  }
  EXPECT_EQ(JobField("JQ012", Number), "E");
  // Another user's job, and a job that is not direct.
  Variant Other = Call("Request1", {TestJob("x"), "PC-01"});
  // ADM is not the submitter DS, so the run is refused.
  EXPECT_THROW(VarCall(Server, "ExecSvrDLL", {VarRef(Other), "QVXT01", "", "C01", "ADM", "", "B", "DEMO",
                                              VarRef(Conditions), 1, "x", 3}),
               EOleException);
  Variant Queued = Call("Request", {TestJob("x")});
  // A queued job cannot be run directly and stays Q.
  EXPECT_THROW(Exec(Queued, "x"), EOleException);
  EXPECT_EQ(JobField("JQ012", VarToStr(Queued)), "Q");
}

}  // namespace

namespace {

// A database that cannot be reached fails each call with the engine's
// reason; the object keeps serving and uses the database once it is back.
TEST(AppServerDatabaseTest, AnUnreachableDatabaseFailsTheCallWithItsReason) {
  TAppServerConfig Config;
  // A database on port 1 of the local host that cannot be reached. The object is created anyway,
  // and each call reports the failure in its own way: Request answers ERROR, InsertConTable a
  // nonempty text, and SQLType raises.
  Config.ConnectionString = "Provider=PostgreSQL;Host=127.0.0.1;Port=1;Database=suite;User ID=x;Connect Timeout=2";
  const Variant Server = CreateAutoObject<TAppServer>(Config);
  EXPECT_EQ(VarToStr(VarCall(Server, "Request", {JobRecord()})), "ERROR");
  EXPECT_NE(VarToStr(VarCall(Server, "ErrorDescript")).find("127.0.0.1"), std::string::npos)
      << VarToStr(VarCall(Server, "ErrorDescript"));
  EXPECT_NE(VarToStr(VarCall(Server, "InsertConTable", {SetRecord("a", false)})), "");
  EXPECT_THROW(VarCall(Server, "SQLType"), EOleException);
}

TEST(AppServerDatabaseTest, TheNextCallOpensTheDatabaseAnewOnceItIsBack) {
  testsupport::TTempFolder Folder;
  TAppServerConfig Config;
  // The later/ folder does not exist yet, so SQLite cannot open suite.db. After ForceDirectories
  // creates the folder, the next call opens the database.
  Config.ConnectionString = "Provider=SQLite;Data Source=" + Folder / "later/suite.db";
  const Variant Server = CreateAutoObject<TAppServer>(Config);
  EXPECT_THROW(VarCall(Server, "SQLType"), EOleException);
  EXPECT_NE(VarToStr(VarCall(Server, "ErrorDescript")).find("later/suite.db"), std::string::npos);
  ForceDirectories(Folder / "later");
  EXPECT_EQ(VarToInteger(VarCall(Server, "SQLType")), SqlTypeSQLite);
}

}  // namespace
