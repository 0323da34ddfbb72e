// The real job module against the suite's own manager object and
// application server on a suite database, on both engines: the existence
// check and the lookup window answer from the company's sales returns, and
// a background run is queued with a job number of the server's.

#include <gmock/gmock.h>

#include "platform/ui/ComboBox.h"
#include "suite/manager/LookupDialog.h"
#include "tests/job/JobTestHost.h"
#include "tests/suite/ManagerFixture.h"

namespace {

// The job host's installation beside the suite database: the suite's
// application server library serves the class name as a local object.
class TSuiteJobHost : public jobtest::TJobHost {
 public:
  void TestBody() override {}
  void Start(const std::string& ConnectionString) {
    SetUp();
    WriteRegistry("[HKEY_CLASSES_ROOT\\ZedediRezevizS.dmZedediRezeviz]\r\n\"Library\"=\"" +
                  ExtractFilePath(ProgramFileName()) + "ZedediRezevizS.so\"\r\n");
    WriteServerIni("[Application Server]\r\nConnectionString=" + ConnectionString + "\r\n");
    WriteClientIni("[Server Information]\r\nComputerName=127.0.0.1\r\nServerPort=211\r\n");
  }
  void Stop() { TearDown(); }
  TDLLBaseController* OpenAs(const Variant& SuiteManager) {
    Manager = SuiteManager;
    Controller.reset(GetController());
    Controller->Manager = Manager;
    EXPECT_EQ(Controller->OpenJob(VarArrayOf({Variant("DS"), Variant("DEMO"), Variant("DEMO"), Variant(0), Variant()})),
              0);
    Controller->SetFormVisible(1);
    THeadlessDriver::Reset();
    return Controller.get();
  }
  using TJobHost::Button;
  using TJobHost::Controller;
  using TJobHost::DialogTexts;
  using TJobHost::Form;
  using TJobHost::LeaveDocument;
  using TJobHost::me01;
  using TJobHost::TypeDocument;
};

class JobSuiteTest : public TManagerTest {
 protected:
  void SetUp() override {
    TManagerTest::SetUp();
    if (IsSkipped()) return;
    Host.Start(ConnectionString_);
    Host.OpenAs(Manager("DS"));
  }
  void TearDown() override {
    THeadlessDriver::SetModalHandler(nullptr);
    Host.Stop();
    TManagerTest::TearDown();
  }
  TSuiteJobHost Host;
};

}  // namespace

TEST_P(JobSuiteTest, TheExistenceCheckFindsOnlyAValidSalesReturnNotYetTransferred) {
  struct TCase {
    const char* Typed;
    bool Exists;
  };
  // 2401-20240002 was transferred, 2402-20240001 is void.
  const TCase Cases[] = {{"240120240001", true}, {"240120240002", false}, {"240220240001", false},
                         {"2401-2024", false}, {"24-20240001", false}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Typed);
    THeadlessDriver::Reset();
    Host.TypeDocument(C.Typed);
    Host.LeaveDocument();
    if (C.Exists) {
      EXPECT_THAT(Host.DialogTexts(), testing::IsEmpty());
      EXPECT_NE(Host.Form()->ActiveControl(), Host.me01());
    } else {
      EXPECT_THAT(Host.DialogTexts(), testing::ElementsAre("销退单不存在!"));
      EXPECT_EQ(Host.Form()->ActiveControl(), Host.me01());
    }
  }
}

TEST_P(JobSuiteTest, TheLookupWindowOffersTheDocumentsStillToTransfer) {
  int Offered = -1;
  THeadlessDriver::SetModalHandler([&](TCustomForm& Window) {
    auto& Lookup = dynamic_cast<TfrmSuiteLookup&>(Window);
    Offered = Lookup.VisibleRowCount();
    Lookup.SelectRow(0);
    Lookup.SetModalResult(mrOk);
  });
  Host.TypeDocument("2401");
  THeadlessDriver::PressKey(VK_F2);
  EXPECT_EQ(Offered, 1) << "neither the transferred nor the void document";
  EXPECT_EQ(Host.me01()->EditText(), "2401-20240001   ");

  // Cancelling the window leaves the field.
  THeadlessDriver::SetModalHandler([](TCustomForm&) { THeadlessDriver::PressKey(VK_ESCAPE); });
  THeadlessDriver::PressKey(VK_F2);
  EXPECT_EQ(Host.me01()->EditText(), "2401-20240001   ");
}

TEST_P(JobSuiteTest, ABackgroundRunIsQueuedOnTheServer) {
  Host.TypeDocument("240120240001");
  THeadlessDriver::Click(Host.Button("btnOk"));
  Application().ProcessMessages();
  ASSERT_TRUE(Host.Controller->IsClosed()) << testing::PrintToString(Host.DialogTexts());
  EXPECT_EQ(Host.Controller->ResultCode, 1);
  const std::string JobNumber = Host.Controller->ResultValue.AsString();
  EXPECT_EQ(Column("SELECT JQ002 || '|' || JQ006 || '|' || JQ007 || '|' || JQ012 FROM ADMJQ WHERE JQ001 = '" +
                   JobNumber + "'"),
            "QVXB27|QVXB27S.Class1|B|Q");
}

INSTANTIATE_TEST_SUITE_P(Engines, JobSuiteTest, testing::Values(TEngine::SQLite, TEngine::PostgreSQL), EngineName);
