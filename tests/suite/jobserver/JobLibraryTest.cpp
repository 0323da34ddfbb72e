// QVXB27S.so as the batch form and the application server run it: loaded by
// name, handed the job's parameter array, on the installation's database.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/SysUtils.h"
#include "platform/os/DynLib.h"
#include "platform/os/FileUtils.h"
#include "suite/appserver/JobLibrary.h"
#include "tests/suite/jobserver/TransferFixture.h"

namespace {

// Adds an installation folder to the transfer fixture: a registry file and a TandrelS.ini that
// point the job library at the fixture's database.
class JobLibraryTest : public TTransferTest {
 protected:
  void SetUp() override {
    TTransferTest::SetUp();
    if (IsSkipped()) return;
    // The registry file is in .reg form. Its ServerPath names the installation folder, where the
    // library looks for TandrelS.ini.
    testsupport::WriteFile(Install_ / "registry.reg", "[HKEY_LOCAL_MACHINE\\Software\\ORV\\Tandrel]\r\n\"ServerPath\"=\"" +
                                                          Install_.Path() + "\"\r\n");
    testsupport::WriteFile(Install_ / "TandrelS.ini",
                           "[Application Server]\r\nConnectionString=" + ConnectionString_ + "\r\n");
    // Created only after the skip check, so a skipped test never changes TANDREL_REGISTRY. It is
    // held until the fixture is destroyed.
    Registry_ = std::make_unique<testsupport::TScopedEnv>("TANDREL_REGISTRY", Install_ / "registry.reg");
  }

  // Runs the job for Document with the log switch; the error text.
  bool RunJob(const std::string& Job, const std::string& Document, const std::string& LogSwitch, std::string& Error) {
    // One-based values in the order the job reads them: document, log switch, job date.
    Variant Values = VarArrayCreate({1, 3});
    VarArrayPut(Values, Document, {1});
    VarArrayPut(Values, LogSwitch, {2});
    VarArrayPut(Values, "20261213", {3});
    TJobLibraryRun Run;
    Run.JobNumber = Job;
    Run.ProgramID = "QVXB27";
    Run.CompanyCode = "DEMO";
    Run.UserCode = "DS";
    Run.JobKind = "B";
    Run.DatabaseCode = "DEMO";
    Run.Values = Values;
    Run.RunNumber = "1";
    // The library is loaded from the test program's folder by file name, not looked up through the
    // installation.
    return RunJobLibrary(ExtractFilePath(ProgramFileName()) + "QVXB27S.so", Run, Error);
  }

  // Every line of the job's log files.
  std::string JobLog(const std::string& Job) {
    std::string Text;
    // With no Log folder yet, the job log is empty.
    if (!std::filesystem::exists(Install_ / "Log")) return Text;
    for (const auto& Entry : std::filesystem::directory_iterator(Install_ / "Log"))
      if (Entry.path().filename().string().find(Job) != std::string::npos) {
        std::ifstream In(Entry.path());
        std::stringstream Buffer;
        Buffer << In.rdbuf();
        Text += Buffer.str();
      }
    return Text;
  }

  testsupport::TTempFolder Install_;
  std::unique_ptr<testsupport::TScopedEnv> Registry_;
};

TEST_P(JobLibraryTest, TransfersTheDocumentAndLogsEveryDocumentMade) {
  std::string Error;
  // The document is type 2401 joined to number 20249011, padded with three blanks.
  ASSERT_TRUE(RunJob("20261213000007", "240120249011   ", "Y", Error)) << Error;
  EXPECT_EQ(Error, "");
  // TI013 marks the source as transferred, and TI016 records the job number.
  EXPECT_EQ(Column("SELECT TI013 || TI016 FROM DEMO..COPTI WHERE TI002 = '20249011'"), "Y20261213000007");
  const std::string Log = JobLog("20261213000007");
  // One log line for each document made, with 900.00 and 810.00, the same amounts flow 01 produces
  // in TransferTest.
  for (const char* Made : {"DEMO/DEMO PURTI 3501-00000000001 amount 900.00", "HQ/HQ COPTI 2401-00000000001 amount 810.00"})
    EXPECT_NE(Log.find(Made), std::string::npos) << Log;
  // Each log line begins with a bracketed prefix.
  EXPECT_EQ(Log.substr(0, 1), "[");

  // Without the switch there is no log.
  ASSERT_TRUE(RunJob("20261213000008", "240120249012", "N", Error)) << Error;
  EXPECT_EQ(JobLog("20261213000008"), "");
}

TEST_P(JobLibraryTest, ARefusalRaisesAndGivesItsReasonAsTheErrorText) {
  // 20249015 is the fixture's document that is already transferred. The dump taken before must
  // equal the one after, so the refusal wrote nothing.
  const std::string Before = Dump();
  std::string Error;
  EXPECT_FALSE(RunJob("20261213000009", "240120249015", "Y", Error));
  EXPECT_NE(Error.find("the sales-return transfer was not done; The sales-return document 2401-20249015 is already "
                       "transferred"),
            std::string::npos)
      << Error;
  // The reason also reaches the job log, behind "Failed: ".
  EXPECT_NE(JobLog("20261213000009").find("Failed: "), std::string::npos);
  EXPECT_EQ(Dump(), Before);
}

INSTANTIATE_TEST_SUITE_P(Engines, JobLibraryTest, testing::Values(TEngine::SQLite, TEngine::PostgreSQL), EngineName);

}  // namespace
