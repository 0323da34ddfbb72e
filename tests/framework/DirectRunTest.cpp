// Direct processing step by step: the alert definitions, the alert rows
// written into a real database, the result database's connection, and the
// job registered, run (in-process or on the server) and reported on the
// suite's application server.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/BaseBatchDirect.h"
#include "platform/core/SysUtils.h"
#include "platform/data/OvADO.h"
#include "platform/net/SocketConnection.h"
#include "platform/os/SystemInfo.h"
#include "tests/framework/DirectRunSupport.h"

namespace {

using ::testing::HasSubstr;

// This recipient is used in the definitions below, and it comes back wrapped in <Root> in the
// expected results.
const char* const OneRecipient = "<R><Id>DS</Id><Name>演示</Name></R>";
// ParseAlertDefinition puts this declaration before the recipients it returns.
const char* const Declaration = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";

// A definition's three parts are the MD007 XML, the text and the extra, each joined to the next by
// "||".
std::string Definition(const std::string& Title, const std::string& Text, const std::string& Extra) {
  return std::string("<MD007><Receiver>") + OneRecipient + "</Receiver><Title Value=\"" + Title + "\"/></MD007>||" +
         Text + "||" + Extra;
}

// A run number is the job number's first eight characters followed by 0001. A shorter job number
// is kept whole, and an empty one gives 0001 alone.
TEST(DirectRunNumber, IsTheJobNumbersFirstEightCharactersAndARunCount) {
  const std::pair<const char*, const char*> Cases[] = {
      {"20261213000042", "202612130001"}, {"J42", "J420001"}, {"", "0001"}};
  for (const auto& [Job, Run] : Cases) EXPECT_EQ(DirectRunNumber(Job), Run) << Job;
}

// The text drops every [**********] and its outer spaces, so "  单据 [**********] 已抛转  " becomes "单据
// 已抛转" with the inner two spaces kept. The extra stops at the next "||". Receiver and a Title with
// a Value attribute must sit directly in MD007.
TEST(AlertDefinition, GivesRecipientsTitleTextAndExtra) {
  struct Case {
    const char* Name;
    std::string Definition;
    const char* Recipients;  // "" when the definition is refused
    const char* Title;
    const char* Text;
    const char* Extra;
    const char* Reason;
  } Cases[] = {
      {"placeholder removed, inner spaces kept", Definition("完成", "  单据 [**********] 已抛转  ", "part three "),
       "<Root><R><Id>DS</Id><Name>演示</Name></R></Root>", "完成", "单据  已抛转", "part three ", ""},
      {"every placeholder", Definition("T", "[**********]a[**********]", ""), "<Root><R><Id>DS</Id><Name>演示</Name></R></Root>",
       "T", "a", "", ""},
      {"a fourth part is not the third's", Definition("T", "x", "c||d"), "<Root><R><Id>DS</Id><Name>演示</Name></R></Root>", "T",
       "x", "c", ""},
      {"no separator: no text", "<MD007><Receiver/><Title Value=\"T\"/></MD007>", "<Receiver/>", "T", "", "", ""},
      {"an empty title is a title", "<MD007><Receiver><R/></Receiver><Title Value=\"\"/></MD007>||x", "<Root><R/></Root>", "",
       "x", "", ""},
      {"broken XML", "<MD007><Receiver></MD007>||x||y", "", "", "", "", "does not load"},
      {"plain text", "hello||x", "", "", "", "", "does not load"},
      {"no recipients", "<MD007><Title Value=\"T\"/></MD007>||x", "", "", "", "", "no recipients"},
      {"recipients outside MD007", "<Alert><Receiver/><Title Value=\"T\"/></Alert>||x", "", "", "", "", "no recipients"},
      {"no title", "<MD007><Receiver/></MD007>||x", "", "", "", "", "no title"},
      {"a title without value", "<MD007><Receiver/><Title>T</Title></MD007>||x", "", "", "", "", "no title"},
  };
  for (const Case& C : Cases) {
    TAlertDefinition Alert;
    std::string Reason;
    const bool Parsed = ParseAlertDefinition(C.Definition, Alert, Reason);
    // A definition must parse exactly when the case expects recipients, so an empty Recipients
    // marks a refusal.
    EXPECT_EQ(Parsed, *C.Recipients != '\0') << C.Name << ": " << Reason;
    if (!Parsed) {
      EXPECT_THAT(Reason, HasSubstr(C.Reason)) << C.Name;
      continue;
    }
    EXPECT_EQ(Alert.Recipients, Declaration + std::string(C.Recipients)) << C.Name;
    EXPECT_EQ(Alert.Title, C.Title) << C.Name;
    EXPECT_EQ(Alert.Text, C.Text) << C.Name;
    EXPECT_EQ(Alert.Extra, C.Extra) << C.Name;
  }
}

// The result database's connection string comes from the counter, once.
class ResultDatabase : public frameworktest::TBaseGeneFixture {
 protected:
  // Each test gets a form with company C01 and database DB01. Its counter is a fake that shares
  // State, which sets the answer the counter gives and records each request.
  void SetUp() override {
    TBaseGeneFixture::SetUp();
    NewForm();
    Form->CompanyCode = "C01";
    Form->DatabaseCode = "DB01";
    Form->Counter = CreateAutoObject<frameworktest::TFakeCounter>(State);
  }
  TOvADOConnection Connection{nullptr};
};

TEST_F(ResultDatabase, IsConnectedOnceAndThenReused) {
  State->CounterValue = Variant("Provider=SQLite;Data Source=" + Scratch / "result.db");
  // The counter is asked with [RESULTCONNECTSTRING, [""], [company, database]]. The connection it
  // returns is opened with the login prompt off.
  ConnectResultDatabase(*Form, Connection);
  ASSERT_TRUE(Connection.Connected());
  EXPECT_FALSE(Connection.LoginPrompt());
  ASSERT_EQ(State->CounterRequests.size(), 1u);
  EXPECT_EQ(State->CounterRequests[0], VarArrayOf({Variant("RESULTCONNECTSTRING"), VarArrayOf({Variant("")}),
                                                   VarArrayOf({Variant("C01"), Variant("DB01")})}));
  State->CounterValue = Variant("Provider=Nope");
  // The connection is already open, so the counter is not asked again, and the bad string is
  // neither read nor able to close it.
  ConnectResultDatabase(*Form, Connection);
  EXPECT_EQ(State->CounterRequests.size(), 1u);
  EXPECT_TRUE(Connection.Connected());
}

TEST_F(ResultDatabase, ThatCannotBeReachedIsRaisedAndLeftUnconnected) {
  struct Case {
    const char* Name;
    Variant Value;
    const char* Message;
  } Cases[] = {
      {"nothing", Variant(), "ResultConnectString is empty"},
      {"blank", Variant("  "), "ResultConnectString is empty"},
      {"unknown engine", Variant("Provider=Nope;Data Source=x"), "Nope"},
      {"no database file", Variant("Provider=SQLite;Data Source=" + Scratch / "missing/dir/x.db"), ""},
      {"a server that is down", Variant("Provider=PostgreSQL;Host=127.0.0.1;Port=1;Database=x;Connect Timeout=2"), ""},
  };
  // The connection stays closed after each case, so the next call asks the counter again and reads
  // that case's value.
  for (const Case& C : Cases) {
    State->CounterValue = C.Value;
    try {
      ConnectResultDatabase(*Form, Connection);
      ADD_FAILURE() << C.Name << ": connected";
    } catch (const std::exception& E) {
      EXPECT_THAT(E.what(), HasSubstr(C.Message)) << C.Name;
    }
    EXPECT_FALSE(Connection.Connected()) << C.Name;
  }
  // A failing counter raises EDatabaseError, and its text is also added to PendingErrorTexts.
  State->CounterFails = true;
  EXPECT_THROW(ConnectResultDatabase(*Form, Connection), EDatabaseError);
  EXPECT_THAT(Form->PendingErrorTexts, HasSubstr("counter table locked"));
}

// The alerts, written into the suite database of either engine.
class CompletionAlerts : public frameworktest::TDirectRunTest {
 protected:
  // The result connection and both queries point at the suite database. TMCMC gives flow WF to
  // QvXb27 and WX to QVXB28. Only WF's definitions are written for program qvxb27, which shows
  // that the program is matched without regard to case.
  void SetUp() override {
    TDirectRunTest::SetUp();
    if (IsSkipped()) return;
    Form.reset(dynamic_cast<TfrmQvxTest*>(TfrmQvxTest::StaticClassInfo().Create(nullptr)));
    Form->UserCode = "DS";
    Form->CompanyCode = "DEMO";
    Form->DatabaseCode = "DEMO";
    Form->ProgramID = "qvxb27";
    Result.SetLoginPrompt(false);
    Result.SetConnectionString(ConnectionString_);
    Result.SetConnected(true);
    Query2.SetConnection(&Result);
    Query3.SetConnection(&Result);
    Db_->Execute("INSERT INTO DEMO..TMCMC (MC001, MC002, MC005) VALUES ('WF', '01', 'QvXb27'), ('WX', '01', 'QVXB28')");
  }
  void TearDown() override {
    Form.reset();
    TDirectRunTest::TearDown();
  }

  // Text is bound as a parameter, so it can be a Null or hold quotes. Each row gets 01 as its
  // second key, and the flow is WF unless given.
  void AddDefinition(const std::string& Line, const char* Kind, const Variant& Text, const char* Flow = "WF") {
    TDbResult Ignored;
    TParameters Params;
    Params.ParseSQL(":F :L :K :T");
    Params.ParamByName("F").SetAsString(Flow);
    Params.ParamByName("L").SetAsString(Line);
    Params.ParamByName("K").SetAsString(Kind);
    Params.ParamByName("T").SetValue(Text);
    Db_->Run("INSERT INTO DEMO..TMCMD (MD001, MD002, MD003, MD004, MD007) VALUES (:F, '01', :L, :K, :T)", &Params,
             Ignored);
  }
  void Write() { WriteCompletionAlerts(*Form, Query2, Query3); }
  std::vector<std::string> Numbers() { return Rows("SELECT TC001 FROM ADMTC ORDER BY TC001"); }

  frameworktest::TFormPtr<TfrmQvxTest> Form;
  TOvADOConnection Result{nullptr};
  TOvADOQuery Query2{nullptr};
  TOvADOQuery Query3{nullptr};
};

TEST_P(CompletionAlerts, OneRowPerDefinitionWithTheDaysNextNumber) {
  const std::string D = Today();
  AddDefinition("1", "6", Variant(Definition("完成", " 单据 [**********] 已抛转 ", "extra")));
  AddDefinition("2", "6", Variant("   "));
  AddDefinition("3", "6", Null());
  AddDefinition("4", "5", Variant(Definition("another kind", "", "")));
  AddDefinition("1", "6", Variant(Definition("another program", "", "")), "WX");
  // Yesterday's higher numbers do not count.
  const std::string Yesterday = FormatDateTime("yyyymmdd", Date() - 1);
  Db_->Execute("INSERT INTO ADMTC (TC001, TC004) VALUES ('" + Yesterday + "000099', '" + Yesterday + "120000000')");

  Write();
  const auto Written = Rows("SELECT TC001, TC002, TC003, TC005, TC006, TC007, TC008, TC009, COMPANY, CREATOR, FLAG "
                            "FROM ADMTC WHERE TC001 LIKE '" + D + "%'");
  ASSERT_EQ(Written.size(), 1u) << Form->PendingErrorTexts;
  EXPECT_EQ(Written[0], D + "000001|DS|" + Declaration + "<Root>" + OneRecipient +
                            "</Root>|N|完成|extra|单据  已抛转|4|DEMO|DS|1");
  const auto Times = Rows("SELECT TC004, CREATE_DATE FROM ADMTC WHERE TC001 = '" + D + "000001'");
  ASSERT_EQ(Times.size(), 1u);
  EXPECT_EQ(Times[0].size(), 35u);
  EXPECT_EQ(Times[0].substr(0, 8), D);
  EXPECT_EQ(Times[0].substr(0, 17), Times[0].substr(18));
  EXPECT_EQ(Form->PendingErrorTexts, "");

  // The numbers go on from the highest of the day in either alert table.
  Db_->Execute("INSERT INTO ADMTD (TD001, TD004) VALUES ('" + D + "000012', '" + D + "080000000')");
  Write();
  EXPECT_EQ(Numbers(), (std::vector<std::string>{Yesterday + "000099", D + "000001", D + "000013"}));
  Write();
  EXPECT_EQ(Numbers().back(), D + "000014");
}

TEST_P(CompletionAlerts, UnusableDefinitionsAreSkippedAndTold) {
  const std::pair<const char*, const char*> Unusable[] = {
      {"<MD007><Receiver></MD007>||x||y", "WF/01/1 is skipped: its XML does not load"},
      {"<MD007><Title Value=\"T\"/></MD007>||x", "WF/01/2 is skipped: it names no recipients"},
      {"<MD007><Receiver/></MD007>||x", "WF/01/3 is skipped: it has no title"},
  };
  int Line = 0;
  for (const auto& [Text, Told] : Unusable) AddDefinition(std::to_string(++Line), "6", Variant(Text));
  AddDefinition("4", "6", Variant(Definition("T", "x", "")));
  Write();
  EXPECT_EQ(Numbers(), std::vector<std::string>{Today() + "000001"});
  for (const auto& [Text, Told] : Unusable) EXPECT_THAT(Form->PendingErrorTexts, HasSubstr(Told));
}

TEST_P(CompletionAlerts, ARowThatCannotBeWrittenIsRolledBackAndTold) {
  const std::string D = Today();
  // A number of today stamped with another day: the sequence does not see it,
  // so the second alert's number is taken.
  Db_->Execute("INSERT INTO ADMTC (TC001, TC004) VALUES ('" + D + "000002', '19991231000000000')");
  AddDefinition("1", "6", Variant(Definition("first", "", "")));
  AddDefinition("2", "6", Variant(Definition("second", "", "")));
  Write();
  // The clash rolls back only the second alert's row. No transaction stays open, and the first
  // alert's row remains.
  EXPECT_FALSE(Result.InTransaction());
  EXPECT_EQ(Rows("SELECT TC001, TC006 FROM ADMTC ORDER BY TC001"),
            (std::vector<std::string>{D + "000001|first", D + "000002|"}));
  EXPECT_THAT(Form->PendingErrorTexts, HasSubstr("WF/01/2: the alert was not written"));
  // The connection goes on serving.
  Db_->Execute("DELETE FROM ADMTC WHERE TC004 = '19991231000000000'");
  Write();
  EXPECT_EQ(Rows("SELECT TC006 FROM ADMTC ORDER BY TC001"), (std::vector<std::string>{"first", "first", "second"}));
}

TEST_P(CompletionAlerts, ADatabaseCodeThatIsNoNameReadsNothing) {
  AddDefinition("1", "6", Variant(Definition("T", "", "")));
  // A code holding characters other than those of a name, or no characters at all, raises
  // EDatabaseError and writes no alert.
  for (const char* Hostile : {"DEMO..TMCMC; DELETE FROM ADMTC; --", "", "DE MO"}) {
    Form->DatabaseCode = Hostile;
    EXPECT_THROW(Write(), EDatabaseError) << Hostile;
  }
  EXPECT_TRUE(Numbers().empty());
}

// Each alert test runs once on SQLite and once on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Engines, CompletionAlerts, testing::Values(TEngine::SQLite, TEngine::PostgreSQL), EngineName);

// Registering, running and reporting a job on the suite's server object.
class DirectRunSteps : public frameworktest::TDirectRunTest {
 protected:
  // The form runs QVXT27, which the base fixture registers in ADMMB, on the suite's server object
  // with the fixture library.
  void SetUp() override {
    TDirectRunTest::SetUp();
    if (IsSkipped()) return;
    Form.reset(dynamic_cast<TfrmQvxTest*>(TfrmQvxTest::StaticClassInfo().Create(nullptr)));
    Form->Manager = Manager("DS");
    Form->UserCode = "DS";
    Form->CompanyCode = "DEMO";
    Form->DatabaseCode = "DEMO";
    Form->ProgramID = "QVXT27";
    Form->ServerClass = "QVXT27S.Class1";
    Form->JobKind = "B";
    Form->ProductCode = 7;
    Form->AppServer = SuiteServer();
  }
  void TearDown() override {
    Form.reset();
    TDirectRunTest::TearDown();
  }

  // The record a batch form builds, its first value telling the test
  // library what to do.
  void BuildParams(const std::string& Mode) {
    // The environment record holds 12 slots from 1. Slot 1 is the program, and the tests below
    // change it.
    Variant Env = VarArrayCreate({1, 12});
    const Variant Slots[] = {Variant("QVXT27"), 12, 2, Variant("DEMO"), Variant("DS"), Variant("DEMO"),
                             VarFromDateTime(Now()), Variant("QVXT27S.Class1"), Variant("B"), 1,
                             VarFromDateTime(Now()), Variant("")};
    for (int I = 1; I <= 12; ++I) Env.SetElement(I, Slots[I - 1]);
    Variant Captions = VarArrayCreate({1, 2});
    Captions.SetElement(1, VarArrayOf({Variant("销退单"), Variant("edDoc")}));
    Captions.SetElement(2, VarArrayOf({Variant("生成Log文档"), Variant("chkLog")}));
    Variant Values = VarArrayCreate({1, 2});
    // The mode, "ok", "text" or "raise", is the first value, and the test library reads it to
    // decide what to do.
    Values.SetElement(1, Variant(Mode));
    Values.SetElement(2, Variant("N"));
    Form->JobParams = VarArrayOf({Env, Captions, Values});
  }

  // A registered job number has 14 characters. When the number is wrong, the server's error text
  // is printed with it.
  std::string Register(const std::string& Mode) {
    BuildParams(Mode);
    const std::string Job = RequestDirectRun(*Form);
    EXPECT_EQ(Job.size(), 14u) << Job << " " << ServerErrorText(*Form);
    return Job;
  }

  frameworktest::TFormPtr<TfrmQvxTest> Form;
};

// With a local address the job runs in this process through the library the client holds, and
// ADMJQ records this computer's name and Y. A status of F follows a run without errors, and E
// follows a reported error or a raise.
TEST_P(DirectRunSteps, RunInProcessWhenTheServerIsLocal) {
  Form->MainMidas->SetAddress("127.0.0.1");
  struct Case {
    const char* Mode;
    const char* PendingErrors;
    const char* Status;
  } Cases[] = {
      {"ok", "", "F"},
      {"text", "2 rows were skipped; ", "E"},
      {"raise", "document 42 is locked; rolled back; ", "E"},
  };
  for (const Case& C : Cases) {
    Form->PendingErrorTexts.clear();
    std::string Job = Register(C.Mode);
    EXPECT_EQ(Rows("SELECT JQ013, JQ015 FROM ADMJQ WHERE JQ001 = '" + Job + "'"),
              std::vector<std::string>{GetComputerName() + "|Y"});
    ExecuteDirectRun(*Form, Job);
    // The job library got the batch job's array, its values as texts again.
    const Variant Params = Client.LastParams();
    ASSERT_TRUE(VarIsArray(Params)) << C.Mode;
    EXPECT_EQ(VarToStr(Params.GetElement(0)), Job);
    EXPECT_EQ(VarToStr(Params.GetElement(5)), Job.substr(0, 8) + "0001");
    EXPECT_EQ(VarType(Params.GetElement(3).GetElement(1)), varString) << C.Mode;
    EXPECT_EQ(Form->PendingErrorTexts, C.PendingErrors) << C.Mode;
    ReportDirectRunStatus(*Form, Job);
    EXPECT_EQ(JobStatus(Job), C.Status) << C.Mode;
  }
}

// With a remote address the server runs the job, so the client's library records no parameters. A
// raise comes back as an exception, and reporting afterwards leaves the status at E.
TEST_P(DirectRunSteps, RunOnTheServerWithExecSvrDLL) {
  Form->MainMidas->SetAddress("10.0.0.5");
  std::string Job = Register("ok");
  ExecuteDirectRun(*Form, Job);
  EXPECT_EQ(JobStatus(Job), "F");
  EXPECT_TRUE(VarIsEmpty(Client.LastParams())) << "the client's copy of the library stays unused";

  Job = Register("raise");
  EXPECT_THROW(ExecuteDirectRun(*Form, Job), std::exception);
  EXPECT_EQ(JobStatus(Job), "E");
  ReportDirectRunStatus(*Form, Job);
  EXPECT_EQ(JobStatus(Job), "E");
}

// An unknown program makes registration answer ERROR, and the server's text names that program.
// Without a server the answer is also ERROR, with some text.
TEST_P(DirectRunSteps, ARefusedRegistrationAnswersErrorAndTheServerSaysWhy) {
  BuildParams("ok");
  Variant Env = Form->JobParams.GetElement(0);
  Env.SetElement(1, Variant("QVXZ99"));
  Form->JobParams.SetElement(0, Env);
  EXPECT_EQ(RequestDirectRun(*Form), "ERROR");
  EXPECT_THAT(ServerErrorText(*Form), HasSubstr("QVXZ99"));

  Form->AppServer = Variant();
  BuildParams("ok");
  EXPECT_EQ(RequestDirectRun(*Form), "ERROR");
  EXPECT_FALSE(ServerErrorText(*Form).empty());
  // A report without a server is no failure of its own.
  ReportDirectRunStatus(*Form, "ERROR");
}

// The validator comes from the manager, which accepts QVXT27 and refuses qvxb28.
TEST_P(DirectRunSteps, TheProgramsRegistrationCanForbidDirectRuns) {
  Form->Validator = VarCall(Form->Manager, "Com_Validator");
  EXPECT_TRUE(DirectRunAllowed(*Form));
  Form->ProgramID = "qvxb28";
  EXPECT_FALSE(DirectRunAllowed(*Form));
}

INSTANTIATE_TEST_SUITE_P(Engines, DirectRunSteps, testing::Values(TEngine::SQLite, TEngine::PostgreSQL), EngineName);

}  // namespace
