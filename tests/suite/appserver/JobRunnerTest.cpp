// The job runner in this process, under a clock the tests set, on both
// engines: jobs submitted as a job form submits them run through the test
// job library in worker processes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/core/Automation.h"
#include "platform/core/SysUtils.h"
#include "platform/os/DynLib.h"
#include "platform/os/FileUtils.h"
#include "suite/appserver/AppServer.h"
#include "suite/appserver/AppStore.h"
#include "suite/appserver/JobQueue.h"
#include "suite/appserver/JobRunner.h"
#include "suite/appserver/NoticeTexts.h"
#include "tests/platform/TestSupport.h"
#include "tests/suite/appserver/JobRecords.h"
#include "tests/suite/appserver/SmtpListener.h"
#include "tests/suite/appserver/SuiteDatabase.h"

using namespace appservertest;

namespace {

class TTestClock : public TRunnerClock {
 public:
  // The runner gets whatever Time the test last set, so tests move through due times without
  // waiting.
  TDateTime Now() override { return Time; }
  TDateTime Time = 0;
};

// TDateTime counts days, so date plus time of day is one value; At(2026, 12, 29, 8, 30) is 29
// December 2026, 08:30.
TDateTime At(int Year, int Month, int Day, int Hour = 0, int Minute = 0, int Second = 0) {
  return EncodeDate(Year, Month, Day) + EncodeTime(Hour, Minute, Second, 0);
}

std::string ReadAll(const std::string& File) {
  std::ifstream In(File);
  std::stringstream Text;
  Text << In.rdbuf();
  return Text.str();
}

std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> Result;
  std::istringstream In(Text);
  // A final newline adds no empty line.
  for (std::string Line; std::getline(In, Line);) Result.push_back(Line);
  return Result;
}

// A job of the test library QVXT01 with the given condition values.
Variant TestJob(const std::vector<Variant>& Values, const std::string& Recipients = "") {
  // One caption and value per element. The captions are named ed1, ed2 and so on, matching the
  // condition names in the date rules. Slot 3 counts them, slot 1 names QVXT01 and slot 12 carries
  // the recipients list.
  const int Count = static_cast<int>(Values.size());
  Variant Env = Environment("B", Count);
  VarArrayPut(Env, VarOleStr("QVXT01"), {1});
  VarArrayPut(Env, VarOleStr(Recipients), {12});
  Variant Captions = VarArrayCreate({1, Count});
  Variant V = VarArrayCreate({1, Count});
  for (int I = 1; I <= Count; ++I) {
    VarArrayPut(Captions, VarArrayOf({VarOleStr("条件" + std::to_string(I)), VarOleStr("ed" + std::to_string(I))}), {I});
    VarArrayPut(V, Values[I - 1], {I});
  }
  return VarArrayOf({Env, Captions, V});
}

const char* const Sep = "\x03";

std::string Rule(std::initializer_list<const char*> Fields) {
  std::string Text;
  // Same joining as in the date-rule tests: fields separated by Sep, nothing before the first.
  for (const char* F : Fields) Text += (Text.empty() ? "" : Sep) + std::string(F);
  return Text;
}

class JobRunnerTest : public testing::TestWithParam<TEngine> {
 protected:
  void SetUp() override {
    // Each engine's instance is skipped when its suite database gives a reason.
    if (!Db.SkipReason().empty()) GTEST_SKIP() << Db.SkipReason();
    Config.ConnectionString = Db.ConnectionString();
    // The empty folder is searched first, so every library is found in the fixtures folder.
    Config.WorkLibraryFolders = {Db.Folder() + "empty/", ExtractFilePath(ProgramFileName()) + "fixtures/appserver/"};
    // The hang case expects this 1500 ms limit in its reason text.
    Config.JobTimeLimitMs = 1500;
    Config.JobLeaseMarginMs = 1000;
    Server = CreateAutoObject<TAppServer>(Config);
    // The clock starts an hour past real time; tests that set run times set them from it.
    Clock.Time = ::Now() + 1.0 / 24;
  }

  std::string Submit(const Variant& Record) {
    const std::string Number = VarToStr(VarCall(Server, "Request", {Record}));
    // Request answers with a 14-character job number; anything else fails here and shows the
    // server's ErrorDescript.
    EXPECT_EQ(Number.size(), 14u) << VarToStr(VarCall(Server, "ErrorDescript"));
    return Number;
  }
  std::string Field(const std::string& Sql) {
    const auto Values = Db.Column(Sql);
    return Values.empty() ? "<none>" : Values[0];
  }
  std::string JobField(const std::string& Column, const std::string& Job) {
    return Field("SELECT " + Column + " FROM ADMJQ WHERE JQ001 = '" + Job + "'");
  }
  std::vector<std::string> Runs(const std::string& Job, const std::string& Columns = "JR004") {
    // All runs of a job in JR002 order, by default their status JR004; Columns may be any SQL
    // expression, such as a concatenation.
    return Db.Column("SELECT " + Columns + " FROM ADMJR WHERE JR001 = '" + Job + "' ORDER BY JR002");
  }

  TSuiteDatabase Db{GetParam()};
  TAppServerConfig Config;
  TTestClock Clock;
  Variant Server;
  testsupport::TTempFolder Files;
};

INSTANTIATE_TEST_SUITE_P(Engines, JobRunnerTest, testing::Values(TEngine::SQLite, TEngine::PostgreSQL),
                         [](const auto& Info) { return EngineName(Info.param); });

TEST_P(JobRunnerTest, AQueuedJobRunsOnceAndItsRunIsRecorded) {
  // Sets the variable for this test only; the library's worker writes one line per run to that
  // file, as the last check reads.
  testsupport::TScopedEnv Log("TANDREL_TEST_JOB_LOG", Files / "jobs.log");
  const std::string Job = Submit(TestJob({VarOleStr("WARN"), VarOleStr("Y")}));
  TJobRunner Runner(Config, Clock);
  // The first pass runs the job; the second finds nothing due, so a finished job is not taken
  // again.
  EXPECT_EQ(Runner.RunDue(), 1);
  EXPECT_EQ(Runner.RunDue(), 0);
  EXPECT_EQ(JobField("JQ012", Job), "F");
  EXPECT_EQ(JobField("JQ018", Job), "1");
  EXPECT_EQ(JobField("JQ021", Job), "2 lines skipped");
  // The run number is the job number's first eight characters plus a four-digit sequence, 0001 for
  // the first run.
  EXPECT_EQ(Runs(Job, "JR003 || ' ' || JR004 || ' ' || JR007"),
            std::vector<std::string>{Job.substr(0, 8) + "0001 F 2 lines skipped"});
  // The run's JR005 stamp follows the test clock, not the real one.
  EXPECT_EQ(Field("SELECT JR005 FROM ADMJR WHERE JR001 = '" + Job + "'"), TimeStamp(Clock.Time));
  // The seven-element array of a batch job reached the library in its worker.
  EXPECT_EQ(ReadAll(Files / "jobs.log"), Job + "|C01|DS|[array]|DEMO|" + Job.substr(0, 8) + "0001|9|\n");
}

TEST_P(JobRunnerTest, AJobRunsNoEarlierThanItsTime) {
  Variant Record = TestJob({VarOleStr("OK")});
  Variant Env = VarArrayGet(Record, {0});
  // Run mode 2 with a run time one day after the clock, so nothing is due until the clock moves a
  // full day.
  VarArrayPut(Env, 2, {10});
  VarArrayPut(Env, VarFromDateTime(Clock.Time + 1), {11});
  VarArrayPut(Record, Env, {0});
  const std::string Job = Submit(Record);
  TJobRunner Runner(Config, Clock);
  EXPECT_EQ(Runner.RunDue(), 0);
  Clock.Time += 1;
  EXPECT_EQ(Runner.RunDue(), 1);
  EXPECT_EQ(JobField("JQ012", Job), "F");
}

// Each job fails in its own way; the runner records why and goes on.
TEST_P(JobRunnerTest, AFailingJobIsRecordedWithItsReasonAndTheOthersRun) {
  struct TCase {
    const char* Name;
    const char* First;
    const char* Program;
    const char* Reason;
  };
  // The first value makes the test library raise, hang past the limit, or crash; QVXB27 has no
  // library in either folder.
  const TCase Cases[] = {
      {"raises", "FAIL", "QVXT01", "the document is locked by another transfer"},
      {"hangs", "HANG", "QVXT01", "ran past its time limit of 1500 ms and was stopped"},
      {"crashes", "CRASH", "QVXT01", "The job crashed (signal 11"},
      {"has no library", "OK", "QVXB27", "The job library QVXB27S.so is in no work-library folder"},
  };
  std::vector<std::string> Jobs;
  for (const TCase& C : Cases) {
    Variant Record = TestJob({VarOleStr(C.First)});
    Variant Env = VarArrayGet(Record, {0});
    VarArrayPut(Env, VarOleStr(C.Program), {1});
    VarArrayPut(Record, Env, {0});
    Jobs.push_back(Submit(Record));
  }
  const std::string Good = Submit(TestJob({VarOleStr("OK")}));
  TJobRunner Runner(Config, Clock);
  // Four failing jobs and the good one are all taken and counted in one pass.
  EXPECT_EQ(Runner.RunDue(), 5);
  for (size_t I = 0; I < Jobs.size(); ++I) {
    SCOPED_TRACE(Cases[I].Name);
    EXPECT_EQ(JobField("JQ012", Jobs[I]), "E");
    EXPECT_NE(JobField("JQ021", Jobs[I]).find(Cases[I].Reason), std::string::npos) << JobField("JQ021", Jobs[I]);
    EXPECT_EQ(Runs(Jobs[I]), std::vector<std::string>{"E"});
  }
  EXPECT_EQ(JobField("JQ012", Good), "F");
}

// Every 2 days, 3 runs, from 29 December: the date conditions follow the
// run date over the month and year end.
TEST_P(JobRunnerTest, APeriodicJobRunsOnItsScheduleWithItsDatesMoved) {
  testsupport::TScopedEnv Values("TANDREL_TEST_JOB_VALUES", Files / "values.txt");
  // Condition 2 is a pair, so it is a range. The values file gets one line per run: the job, then
  // each condition, with a range as [start][end].
  Variant Record = TestJob({VarOleStr("20260101"), VarArrayOf({VarOleStr("20260101"), VarOleStr("20260131")}),
                            VarOleStr("20260101"), VarOleStr("Y")});
  Variant Env = VarArrayGet(Record, {0});
  VarArrayPut(Env, VarOleStr("b"), {9});
  VarArrayPut(Env, 2, {10});
  VarArrayPut(Env, VarFromDateTime(At(2026, 12, 29, 8, 30)), {11});
  VarArrayPut(Record, Env, {0});
  // Interval 2 and 3 runs from 20261229 give runs on 29 and 31 December and 2 January, each at
  // 08:30.
  const Variant Schedule = VarArrayOf({"Y", "08:30", VarArrayOf({0, "2"}), VarArrayOf({"20261229", 1, "3"})});
  // Condition 1: the day before the run; 2: the month before, first to
  // last day; 3 does not move.
  const Variant Rules = VarArrayOf(
      {3, VarOleStr(Rule({"1", "ed1", "Y", "0", "0", "0", "-1", "D", "1"})),
       VarOleStr(Rule({"0", "ed2", "Y", "-1", "1", "1", "0", "Y", "-1", "1", "2", "0", "D", "2"})),
       VarOleStr(Rule({"1", "ed3", "N", "0", "0", "0", "5", "D", "3"}))});
  // The five-part record of a periodic job: environment, captions, values, schedule and rule list.
  Record = VarArrayOf({VarArrayGet(Record, {0}), VarArrayGet(Record, {1}), VarArrayGet(Record, {2}), Schedule, Rules});
  const std::string Job = Submit(Record);

  TJobRunner Runner(Config, Clock);
  // One minute before the first run time nothing is due.
  Clock.Time = At(2026, 12, 29, 8, 29);
  EXPECT_EQ(Runner.RunDue(), 0);
  for (const TDateTime Run : {At(2026, 12, 29, 8, 30), At(2026, 12, 31, 8, 30), At(2027, 1, 2, 8, 30)}) {
    Clock.Time = Run;
    EXPECT_EQ(Runner.RunDue(), 1) << FormatDateTime("yyyymmdd", Run);
    // A day after each run is still a day before the next one.
    Clock.Time = Run + 1;
    EXPECT_EQ(Runner.RunDue(), 0) << "ran again before its next day";
  }
  // After the third run the count is spent, so 1 February finds nothing.
  Clock.Time = At(2027, 2, 1);
  EXPECT_EQ(Runner.RunDue(), 0);
  // Condition 1 is the day before each run. Condition 2's start and end are month -1 with mode 1
  // and 2, so the December runs give November and the January run December. Condition 3 is flagged
  // N and condition 4 has no rule, so both keep their values.
  EXPECT_EQ(Lines(ReadAll(Files / "values.txt")),
            (std::vector<std::string>{Job + ";20261228;[20261101][20261130];20260101;Y",
                                      Job + ";20261230;[20261101][20261130];20260101;Y",
                                      Job + ";20270101;[20261201][20261231];20260101;Y"}));
  // JR009 is the due time to the millisecond, and JR010 is the run date each run used.
  EXPECT_EQ(Runs(Job, "JR003 || ' ' || JR004 || ' ' || JR009 || ' ' || JR010"),
            (std::vector<std::string>{Job.substr(0, 8) + "0001 F 20261229083000000 20261229",
                                      Job.substr(0, 8) + "0002 F 20261231083000000 20261231",
                                      Job.substr(0, 8) + "0003 F 20270102083000000 20270102"}));
  EXPECT_EQ(JobField("JQ012", Job), "F") << JobField("JQ021", Job);
  // Three runs counted, and status F once the last is done.
  EXPECT_EQ(JobField("JQ018", Job), "3");
}

TEST_P(JobRunnerTest, AScheduleOrRuleListThatDoesNotReadFailsTheJobWithItsReason) {
  struct TCase {
    const char* Name;
    std::string Sql;  // spoils the stored job
    const char* Reason;
  };
  // The first case spoils the stored schedule text in JQ016. The others submit an interval of 0 or
  // a rule with mode 7, which Request takes but the runner refuses.
  const TCase Cases[] = {
      {"schedule text", "UPDATE ADMJQ SET JQ016 = 'garbage'", "schedule or date rules cannot be used"},
      {"schedule values", "", "schedule: "},
      {"rule", "", "Date rule 1: field 6 '7' is no whole number from 0 to 2"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Variant Record = TestJob({VarOleStr("20260101")});
    Variant Env = VarArrayGet(Record, {0});
    VarArrayPut(Env, VarOleStr("b"), {9});
    VarArrayPut(Env, 2, {10});
    // A run time a day before the clock makes the job due on the first pass.
    VarArrayPut(Env, VarFromDateTime(Clock.Time - 1), {11});
    VarArrayPut(Record, Env, {0});
    const bool BadCount = std::string(C.Name) == "schedule values";
    const Variant Schedule =
        VarArrayOf({"Y", "08:30", VarArrayOf({0, BadCount ? "0" : "1"}), VarArrayOf({"20261209", 0})});
    const bool BadRule = std::string(C.Name) == "rule";
    const Variant Rules = VarArrayOf({1, VarOleStr(Rule({"1", "ed1", "Y", "0", "0", BadRule ? "7" : "0", "0", "D", "1"}))});
    const std::string Job = Submit(VarArrayOf({VarArrayGet(Record, {0}), VarArrayGet(Record, {1}),
                                               VarArrayGet(Record, {2}), Schedule, Rules}));
    if (!C.Sql.empty()) Db.Execute(C.Sql + " WHERE JQ001 = '" + Job + "'");
    TJobRunner Runner(Config, Clock);
    // The job is still taken and counted, but fails with its reason instead of running.
    EXPECT_EQ(Runner.RunDue(), 1);
    EXPECT_EQ(JobField("JQ012", Job), "E");
    EXPECT_NE(JobField("JQ021", Job).find(C.Reason), std::string::npos) << JobField("JQ021", Job);
  }
}

TEST_P(JobRunnerTest, AStoredRecordThatDoesNotReadFailsItsJobAndTheQueueGoesOn) {
  const std::string Spoiled = Submit(TestJob({VarOleStr("OK")}));
  const std::string Good = Submit(TestJob({VarOleStr("OK")}));
  Db.Execute("UPDATE ADMJQ SET JQ011 = 'garbage' WHERE JQ001 = '" + Spoiled + "'");
  TJobRunner Runner(Config, Clock);
  // Only the good job is counted; the spoiled one is failed without running.
  EXPECT_EQ(Runner.RunDue(), 1);
  EXPECT_EQ(JobField("JQ012", Spoiled), "E");
  // rfind from position 0 checks that the message starts with this text.
  EXPECT_EQ(JobField("JQ021", Spoiled).rfind("The stored job record cannot be read: ", 0), 0u) << JobField("JQ021", Spoiled);
  EXPECT_EQ(JobField("JQ012", Good), "F");
}

// A runner that died mid-run leaves its claim; once the claim runs out the
// next runner records the run as interrupted and runs the job again, or
// fails it after the third interruption in a row.
TEST_P(JobRunnerTest, ARunWhoseRunnerDiedIsRecordedAndRunAgainOrFailed) {
  // With the limit at 2, a second interruption in a row fails the job, as Unlucky shows below.
  Config.MaxInterruptedRuns = 2;
  const std::string Job = Submit(TestJob({VarOleStr("OK")}));
  TAppStore Store(Db.ConnectionString());
  // A second queue under another runner name claims the job and never finishes it.
  TJobQueue Dead(Store, "dead-runner");
  // The claim lasts one second (1/86400 of a day) from the clock's time.
  ASSERT_TRUE(Dead.ClaimDue(Clock.Time, Clock.Time + 1.0 / 86400).has_value())
      << JobField("JQ017 || JQ012 || JQ015", Job) << " " << TimeStamp(Clock.Time);
  TJobRunner Runner(Config, Clock);
  EXPECT_EQ(Runner.RunDue(), 0) << "the claim has not run out";
  Clock.Time += 2.0 / 86400;
  EXPECT_EQ(Runner.RunDue(), 1);
  EXPECT_EQ(Runs(Job), (std::vector<std::string>{"I", "F"}));
  EXPECT_NE(Runs(Job, "JR007")[0].find("the runner dead-runner stopped before the run ended"), std::string::npos);
  EXPECT_EQ(JobField("JQ012", Job), "F");

  const std::string Unlucky = Submit(TestJob({VarOleStr("OK")}));
  for (int I = 0; I < 2; ++I) {
    // Each pass claims, lets the claim lapse, and has RecoverInterrupted record one interrupted
    // run.
    ASSERT_TRUE(Dead.ClaimDue(Clock.Time, Clock.Time + 1.0 / 86400).has_value());
    Clock.Time += 2.0 / 86400;
    EXPECT_EQ(Dead.RecoverInterrupted(Clock.Time, Config.MaxInterruptedRuns), 1);
  }
  // The second recovery already failed Unlucky, so nothing is due.
  EXPECT_EQ(Runner.RunDue(), 0);
  EXPECT_EQ(Runs(Unlucky), (std::vector<std::string>{"I", "I"}));
  EXPECT_EQ(JobField("JQ012", Unlucky), "E");
  EXPECT_NE(JobField("JQ021", Unlucky).find("interrupted 2 times, not run again"), std::string::npos);
}

TEST_P(JobRunnerTest, OnlyAQueuedJobIsCancelledAndOnlyAFailedOneRunsAgain) {
  const std::string Failing = Submit(TestJob({VarOleStr("FAIL")}));
  const std::string Cancelled = Submit(TestJob({VarOleStr("OK")}));
  TAppStore Store(Db.ConnectionString());
  TJobQueue Queue(Store, "administrator");
  // A cancelled job can be neither cancelled again nor rerun; both throw EAppStoreError.
  Queue.Cancel(Cancelled, Clock.Time);
  EXPECT_THROW(Queue.Cancel(Cancelled, Clock.Time), EAppStoreError);
  EXPECT_THROW(Queue.Rerun(Cancelled, Clock.Time), EAppStoreError);
  TJobRunner Runner(Config, Clock);
  // Only the failing job runs; the cancelled one stays C.
  EXPECT_EQ(Runner.RunDue(), 1);
  EXPECT_EQ(JobField("JQ012", Cancelled), "C");
  EXPECT_THROW(Queue.Cancel(Failing, Clock.Time), EAppStoreError);
  // Gives the failed job the stored record of the cancelled one, whose value is OK, so its rerun
  // succeeds.
  Db.Execute("UPDATE ADMJQ SET JQ011 = '" + Db.Column("SELECT JQ011 FROM ADMJQ WHERE JQ001 = '" + Cancelled + "'")[0] +
             "' WHERE JQ001 = '" + Failing + "'");
  Queue.Rerun(Failing, Clock.Time);
  EXPECT_EQ(Runner.RunDue(), 1);
  // The rerun adds a run, so both the E and the F run stay recorded.
  EXPECT_EQ(Runs(Failing), (std::vector<std::string>{"E", "F"}));
  EXPECT_EQ(JobField("JQ012", Failing), "F");
  const TJobDetail Detail = Queue.Show(Failing);
  EXPECT_EQ(Detail.Runs.size(), 2u);
  EXPECT_THROW(Queue.Show("20000101999999"), EAppStoreError);
}

// --- completion notices ---------------------------------------------------------------

const char* const Recipients =
    "<?xml version=\"1.0\" encoding=\"GB2312\"?><Root>"
    "<R1 ID=\"DS\" Name=\"\" Mail=\"ds@example.com\" Mob=\"13900000000\" Type=\"1\" Msg=\"YYY\"/>"
    "<R2 ID=\"P7\" Name=\"门户\" Type=\"5\" Msg=\"NNY\"/>"
    "<R3 ID=\"ADM\" Name=\"Admin\" Type=\"1\" Msg=\"YYY\"/>"
    "</Root>";

TEST_P(JobRunnerTest, TheRecipientsAreToldAndEveryAttemptIsRecorded) {
  Db.Execute("INSERT INTO ORVPU (PU001, PU002, PU003, PU004, PU005) VALUES ('C01', 'P7', 'Portal', '', 'p7@example.com')");
  struct TCase {
    const char* Relay;
    const char* MailStatus;
    const char* Reason;
  };
  TSmtpListener Good;
  TSmtpListener Refusing(TSmtpListener::RefuseRecipients);
  const std::string Down = "smtp://127.0.0.1:" + std::to_string(ClosedPort());
  // A listening relay, one refusing recipients with 550, a closed port, and no relay at all.
  const std::pair<std::string, TCase> Cases[] = {
      {Good.Url(), {"good relay", "Y", ""}},
      {Refusing.Url(), {"refusing relay", "E", "550"}},
      {Down, {"relay down", "E", "did not take the mail"}},
      {"", {"no relay", "N", "No mail relay is configured"}},
  };
  for (const auto& [Relay, C] : Cases) {
    SCOPED_TRACE(C.Relay);
    Config.SmtpRelay = Relay;
    Config.MailFrom = "tandrel@example.com";
    const std::string Job = Submit(TestJob({VarOleStr("OK")}, Recipients));
    TJobRunner Runner(Config, Clock);
    EXPECT_EQ(Runner.RunDue(), 1);
    const std::string Where = " WHERE TD007 = '" + Job + "' ";
    // TD003 1 rows carry the user code, 2 the mobile number and 3 the mail address, one per Y in
    // Msg: YYY gives all three, NNY only mail. ADM has neither number nor address, so its last two
    // rows are E.
    EXPECT_EQ(Db.Column("SELECT TD002 || ' ' || TD003 || ' ' || TD009 || ' ' || TD008 FROM ADMTD" + Where + "ORDER BY TD001"),
              (std::vector<std::string>{"DS 1 Y DS", "DS 2 N 13900000000", std::string("DS 3 ") + C.MailStatus + " ds@example.com",
                                        std::string("P7 3 ") + C.MailStatus + " p7@example.com", "ADM 1 Y ADM",
                                        "ADM 2 E ", "ADM 3 E "}));
    // Only rows with an address carry the relay's reason, which leaves ADM's mail row out.
    for (const std::string& Reason : Db.Column("SELECT TD010 FROM ADMTD" + Where + "AND TD003 = '3' AND TD008 <> ''")) {
      EXPECT_NE(Reason.find(C.Reason), std::string::npos) << Reason;
    }
    // DS's text message is N for want of a gateway; ADM's is E for want of a number.
    EXPECT_EQ(Db.Column("SELECT TD010 FROM ADMTD" + Where + "AND TD003 = '2' ORDER BY TD001"),
              (std::vector<std::string>{"No text-message gateway is configured", "The recipient has no mobile number"}));
    // One alert row for the two who asked for a system message.
    const auto Alert = Db.Column("SELECT TC003 FROM ADMTC WHERE TC007 = '" + Job + "'");
    ASSERT_EQ(Alert.size(), 1u);
    EXPECT_NE(Alert[0].find("<Root><R1 ID=\"DS\""), std::string::npos) << Alert[0];
    EXPECT_NE(Alert[0].find("<R3 ID=\"ADM\""), std::string::npos) << Alert[0];
    EXPECT_EQ(Alert[0].find("R2"), std::string::npos) << Alert[0];
  }
  const auto Mails = Good.Mails();
  // Only the good relay took mail: DS's first, then P7's.
  ASSERT_EQ(Mails.size(), 2u);
  EXPECT_EQ(Mails[0].To, std::vector<std::string>{"<ds@example.com>"});
  EXPECT_EQ(Mails[1].To, std::vector<std::string>{"<p7@example.com>"});
  // In the reader's language (DS reads Simplified Chinese; the portal user the submitter's), the
  // subject as an encoded word.
  for (const TReceivedMail& Mail : Mails) {
    EXPECT_NE(Mail.Data.find("Subject: =?UTF-8?B?"), std::string::npos) << Mail.Data;
    EXPECT_NE(Mail.Data.find("\n程序: QVXT01\n"), std::string::npos) << Mail.Data;
    EXPECT_NE(Mail.Data.find("\n状态: 处理完毕\n"), std::string::npos) << Mail.Data;
  }
  EXPECT_TRUE(Refusing.Mails().empty());
}

TEST_P(JobRunnerTest, TheRelaysCredentialsGoOnlyWhereNobodyReadsThemOnTheWay) {
  TSmtpListener WantsAuth(TSmtpListener::OfferAuth);
  Config.SmtpUser = "alice";
  Config.SmtpPassword = "s3cret";
  const char* const OneMail =
      "<Root><R1 ID=\"X1\" Name=\"\" Mail=\"x1@example.com\" Msg=\"NNY\"/></Root>";
  const std::pair<std::string, std::string> Cases[] = {
      {WantsAuth.Url(), "Y "},
      {"smtp://192.0.2.1:25", "E The mail relay smtp://192.0.2.1:25 would get the credentials in clear"},
  };
  for (const auto& [Relay, Expected] : Cases) {
    SCOPED_TRACE(Relay);
    Config.SmtpRelay = Relay;
    const std::string Job = Submit(TestJob({VarOleStr("OK")}, OneMail));
    TJobRunner Runner(Config, Clock);
    EXPECT_EQ(Runner.RunDue(), 1);
    const std::string Notice = Field("SELECT TD009 || ' ' || TD010 FROM ADMTD WHERE TD007 = '" + Job + "'");
    // Only the notice's start is compared: Y and an empty reason, or E and the refusal.
    EXPECT_EQ(Notice.substr(0, Expected.size()), Expected) << Notice;
  }
  const auto Mails = WantsAuth.Mails();
  ASSERT_EQ(Mails.size(), 1u);
  // The PLAIN form: an empty authorization identity, then user and password, each after a NUL
  // byte, 13 bytes in all.
  EXPECT_EQ(Mails[0].Auth, std::string("\0alice\0s3cret", 13));
}

TEST(NoticeTextTest, SpeaksTheReadersLanguage) {
  TClaimedRun Run;
  Run.JobNumber = "20261213000007";
  Run.ProgramID = "QVXB27";
  Run.RunNumber = "202612130001";
  TRunResult Done;
  Done.Status = JobStatus::Done;
  TRunResult Failed;
  Failed.Status = JobStatus::Failed;
  Failed.ErrorText = "no flow";
  Failed.NextRun = EncodeDate(2026, 12, 15) + EncodeTime(8, 30, 0, 0);
  struct TCase {
    const TRunResult* Result;
    const char* CodePage;
    const char* Title;
    const char* Line;
  };
  // 936 gives Simplified Chinese, 950 Traditional, 437 and an empty code page English. A failed
  // result shows its NextRun and ErrorText lines.
  const TCase Cases[] = {
      {&Done, "936", "作业 20261213000007 (QVXB27) 处理完毕", "运行编号: 202612130001\n"},
      {&Failed, "950", "作業 20261213000007 (QVXB27) 處理失敗", "下次執行: 2026/12/15 08:30\n"},
      {&Failed, "437", "Job 20261213000007 (QVXB27) failed", "Messages: no flow\n"},
      {&Done, "", "Job 20261213000007 (QVXB27) finished", "Status: finished\n"},
  };
  for (const TCase& C : Cases) {
    const TNoticeText Text = NoticeText(Run, *C.Result, C.CodePage);
    EXPECT_EQ(Text.Title, C.Title);
    EXPECT_NE(Text.Body.find(C.Line), std::string::npos) << Text.Body;
  }
}

TEST_P(JobRunnerTest, ARecipientsListThatIsNoXmlIsRecordedAsAFailedNotice) {
  // The recipients text breaks off inside its first element.
  const std::string Job = Submit(TestJob({VarOleStr("OK")}, "<Root><R1 ID=\"DS\""));
  TJobRunner Runner(Config, Clock);
  EXPECT_EQ(Runner.RunDue(), 1);
  // A notice that cannot be sent leaves the job F; the one ADMTD row records why.
  EXPECT_EQ(JobField("JQ012", Job), "F");
  const auto Notices = Db.Column("SELECT TD009 || ' ' || TD010 FROM ADMTD WHERE TD007 = '" + Job + "'");
  ASSERT_EQ(Notices.size(), 1u);
  EXPECT_EQ(Notices[0].rfind("E The recipients list is no XML", 0), 0u) << Notices[0];
}

}  // namespace
