// A sales-return transfer queued on the demo installation's daemon, submitted
// as the job form submits it, runs to completion through the installed job
// library, and its recipients are told (a mail reaches an SMTP listener).
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/core/Automation.h"
#include "platform/core/DateUtils.h"
#include "platform/data/ADODB.h"
#include "platform/data/DbEngine.h"
#include "platform/net/SocketConnection.h"
#include "platform/os/DynLib.h"
#include "platform/os/FileUtils.h"
#include "platform/os/IniFiles.h"
#include "suite/appserver/AppServer.h"
#include "suite/db/SuiteDatabase.h"
#include "suite/demo/DemoInstallation.h"
#include "tests/suite/SuiteTestSupport.h"
#include "tests/suite/appserver/Daemon.h"
#include "tests/suite/appserver/SmtpListener.h"

namespace {

// The record the sales-return transfer form builds: a batch job of one
// condition (the document) and the framework's log switch and print date.
Variant TransferRecord(const std::string& Document, const std::string& Recipients) {
  // Twelve environment slots, filled one-based from Slots in order. Slot 12 carries the recipients
  // XML.
  Variant Env = VarArrayCreate({1, 12});
  // One timestamp feeds both date slots and the print date, so all three agree.
  const TDateTime Built = Now();
  const Variant Slots[] = {VarOleStr("QVXB27"), 12, 3, VarOleStr("DEMO"), VarOleStr("DS"), VarOleStr("DEMO"),
                           VarFromDateTime(Built), VarOleStr("QVXB27S.Class1"), VarOleStr("B"), 0,
                           VarFromDateTime(Built), VarOleStr(Recipients)};
  for (int I = 1; I <= 12; ++I) VarArrayPut(Env, Slots[I - 1], {I});
  // Each caption entry pairs the label shown on the form with the name of its control.
  Variant Captions = VarArrayCreate({1, 3});
  VarArrayPut(Captions, VarArrayOf({VarOleStr("选择销退单单号"), VarOleStr("sp01")}), {1});
  VarArrayPut(Captions, VarArrayOf({VarOleStr("生成Log文档"), VarOleStr("chkLog")}), {2});
  VarArrayPut(Captions, VarArrayOf({VarOleStr("作业日期"), VarOleStr("edPrintDate")}), {3});
  Variant Values = VarArrayCreate({1, 3});
  VarArrayPut(Values, VarOleStr(Document), {1});
  VarArrayPut(Values, VarOleStr("Y"), {2});
  VarArrayPut(Values, VarOleStr(FormatDateTime("yyyymmdd", Built)), {3});
  // The request is a three-element array: environment, captions, values.
  return VarArrayOf({Env, Captions, Values});
}

class QueuedTransferTest : public testing::TestWithParam<TEngine> {
 protected:
  void SetUp() override {
    std::string ConnectionString;
    // Only PostgreSQL needs a fresh server database; otherwise the test is skipped with the reason
    // given. SQLite passes an empty connection string.
    if (GetParam() == TEngine::PostgreSQL) {
      std::string SkipReason;
      ConnectionString = FreshDatabase(TEngine::PostgreSQL, Folder, SkipReason);
      if (ConnectionString.empty()) GTEST_SKIP() << SkipReason;
    }
    Report = MakeDemoInstallation({Folder.Path(), ConnectionString, ExtractFilePath(ProgramFileName())});
    // The daemon runs jobs through this worker program, so the test stops early if it is missing.
    ASSERT_TRUE(FileExists(Folder / "lib/tandrel-jobworker")) << "the worker program was not installed";
    // Appends at the end of the file, so these keys fall into the last section it contains: a 50
    // ms job poll, the SMTP listener as relay, and a sender address.
    std::ofstream(Folder / "TandrelS.ini", std::ios::app)
        << "JobPollInterval=50\nSmtpRelay=" << Smtp.Url() << "\nMailFrom=tandrel@demo.example\n";
    Db.SetConnectionString(Report.ConnectionString);
    // Gives user DS a mail address so the mail notice has somewhere to go.
    Db.Execute("UPDATE ORVMA SET MA004 = 'ds@demo.example' WHERE MA001 = 'DS'");
  }

  std::string Field(const std::string& Sql) {
    const auto Rows = RunSql(Db, Sql).Rows;
    return Rows.empty() ? "<none>" : VarToStr(Rows[0][0]);
  }

  testsupport::TTempFolder Folder;
  appservertest::TSmtpListener Smtp;
  TDemoReport Report;
  // TADOConnection is built with no owner.
  TADOConnection Db{nullptr};
};

INSTANTIATE_TEST_SUITE_P(Engines, QueuedTransferTest, testing::Values(TEngine::SQLite, TEngine::PostgreSQL), EngineName);

TEST_P(QueuedTransferTest, RunsInTheDaemonAndTellsItsRecipients) {
  // The daemon finds the installation through the registry file the installer wrote.
  appservertest::TDaemon Daemon(appservertest::TDaemon::TInstalled{Report.RegistryFile});
  TSocketConnection Connection(nullptr);
  Connection.SetAddress("127.0.0.1");
  Connection.SetPort(Daemon.Port());
  Connection.SetServerName(AppServerClassName);
  // The connection presents the installation's own server key from TandrelS.ini.
  Connection.SetServerKey(TIniFile(Folder / "TandrelS.ini").ReadString("Application Server", "ServerKey", ""));
  Connection.Open();
  const std::string Recipients =
      "<?xml version=\"1.0\" encoding=\"GB2312\"?><Root><R1 ID=\"DS\" Name=\"\" Type=\"1\" Msg=\"YNY\"/></Root>";
  const std::string Job = VarToStr(VarCall(Connection.AppServer(), "Request", {TransferRecord("240120240001", Recipients)}));
  // A job number is 14 characters. Anything else is a failure, and the server's ErrorDescript
  // explains it.
  ASSERT_EQ(Job.size(), 14u) << VarToStr(VarCall(Connection.AppServer(), "ErrorDescript"));

  // Both waiting loops share this 60-second deadline.
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::string Status;
  // Polls every 100 ms until the job's status is F or E, or the deadline passes.
  while ((Status = Field("SELECT JQ012 FROM ADMJQ WHERE JQ001 = '" + Job + "'")) != "F" && Status != "E" &&
         std::chrono::steady_clock::now() < Deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // On failure, JQ021 is printed to explain it.
  ASSERT_EQ(Status, "F") << Field("SELECT JQ021 FROM ADMJQ WHERE JQ001 = '" + Job + "'");
  // 40 cups at 30 came back to HQ at 24.30, through DIST.
  EXPECT_EQ(Field("SELECT TI004 || ' ' || CAST(TI009 AS INTEGER) FROM HQ..COPTI"), "DIST 972");
  EXPECT_EQ(Field("SELECT TI013 || TI016 FROM DEMO..COPTI WHERE TI001 = '2401' AND TI002 = '20240001'"), "Y" + Job);
  EXPECT_EQ(Field("SELECT COUNT(*) || ' ' || MIN(JR004) || ' ' || MIN(JR003) FROM ADMJR WHERE JR001 = '" + Job + "'"),
            "1 F " + Job.substr(0, 8) + "0001");
  EXPECT_EQ(Field("SELECT COUNT(*) FROM ADMTC WHERE TC007 = '" + Job + "'"), "1");
  // Notices are recorded once the run is: wait for the mail's row.
  std::string Mail;
  // The notice rows appear only after the run is recorded, so the test waits for the mail row
  // (TD003 '3'). It expects the flag Y and the address.
  while ((Mail = Field("SELECT TD009 || ' ' || TD008 FROM ADMTD WHERE TD007 = '" + Job + "' AND TD003 = '3'")) == "<none>" &&
         std::chrono::steady_clock::now() < Deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(Mail, "Y ds@demo.example");
  // The TD003 '1' notice row for the job is flagged Y as well.
  EXPECT_EQ(Field("SELECT TD009 FROM ADMTD WHERE TD007 = '" + Job + "' AND TD003 = '1'"), "Y");
  const auto Mails = Smtp.Mails();
  ASSERT_EQ(Mails.size(), 1u);
  // The listener records each recipient with angle brackets.
  EXPECT_EQ(Mails[0].To, std::vector<std::string>{"<ds@demo.example>"});
  EXPECT_NE(Mails[0].Data.find("作业: " + Job), std::string::npos) << Mails[0].Data;
  // Stopping with SIGTERM must end the daemon with status 0.
  EXPECT_EQ(Daemon.Stop(SIGTERM), 0);
}

}  // namespace
