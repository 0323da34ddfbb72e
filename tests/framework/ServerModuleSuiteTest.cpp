// The in-process run against the suite: the manager tells the server's
// version of the job library, the file service hands out the newer copy,
// and the form downloads, unpacks, loads and runs it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/BaseGene.h"
#include "platform/os/DynLib.h"
#include "platform/os/FileUtils.h"
#include "suite/fileservice/FileService.h"
#include "tests/framework/BaseGeneTestSupport.h"
#include "tests/suite/ManagerFixture.h"

namespace {

// Reads the file whole in binary; a file that cannot be opened yields an empty string.
std::string ReadFile(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary);
  std::stringstream Text;
  Text << In.rdbuf();
  return Text.str();
}

// The client's installation: work-library folders and the upgrader's key
// naming the file service.
class TClientInstallation : public frameworktest::TBaseGeneFixture {
 public:
  // The empty TestBody lets the fixture exist as a plain member; Start and Stop run its SetUp and
  // TearDown by hand.
  void TestBody() override {}
  void Start(const std::string& FileServer) {
    SetUp();
    // GoAhead "1" turns the upgrader on, and FileServer gives it the service's address.
    WriteRegistry("[HKEY_LOCAL_MACHINE\\Software\\Zept\\Lorimand]\r\n\"GoAhead\"=\"1\"\r\n\"FileServer\"=\"" +
                  FileServer + "\"\r\n");
    std::filesystem::create_directories(Install / "Work");
    std::filesystem::create_directories(Install / "S_PKG");
    WriteServerIni("[WorkDLLPath]\r\nPath0=" + Install / "Work/" + "\r\nPath1=" + Install / "S_PKG/" + "\r\n");
  }
  void Stop() { TearDown(); }
  std::string Folder(const std::string& Name) const { return Install / Name; }
};

class ServerModuleSuiteTest : public TManagerTest {
 protected:
  void SetUp() override {
    TManagerTest::SetUp();
    // A skipped engine returns before any folder or service is set up.
    if (IsSkipped()) return;
    ServerFolder = Folder_ / "S_PKG";
    std::filesystem::create_directories(ServerFolder);
    std::filesystem::copy_file(ExtractFilePath(ProgramFileName()) + "fixtures/QVXT27S.so", ServerFolder + "/QVXT27S.so");
    // Port 0 lets the service choose a free port; the port it returns builds the client's URL.
    const int Port = Service.Start("127.0.0.1", 0);
    ASSERT_GT(Port, 0);
    Client.Start("http://127.0.0.1:" + std::to_string(Port));
  }
  void TearDown() override {
    // The form is released before the service and the client installation it ran against are
    // stopped.
    Form.reset();
    Service.Stop();
    Client.Stop();
    TManagerTest::TearDown();
  }

  std::string ServerFolder;
  testsupport::TTempFolder Temp;
  // Members are built in declaration order, so TMPDIR already points at Temp when Service is
  // constructed.
  testsupport::TScopedEnv TempEnv{"TMPDIR", Temp.Path()};
  TFileService Service{Folder_ / "S_PKG"};
  TClientInstallation Client;
  frameworktest::TFormPtr<TfrmQvxTest> Form;
};

TEST_P(ServerModuleSuiteTest, AnOutOfDateLibraryIsDownloadedAndRun) {
  const std::string Local = Client.Folder("S_PKG/QVXT27S.so");
  testsupport::WriteFile(Local, "an old copy that is no library");
  // An old timestamp makes the local copy older than the server's, so it counts as out of date.
  const utimbuf Old{1700000000, 1700000000};
  ASSERT_EQ(utime(Local.c_str(), &Old), 0);

  Form.reset(dynamic_cast<TfrmQvxTest*>(TfrmQvxTest::StaticClassInfo().Create(nullptr)));
  Form->Manager = Manager();
  EXPECT_TRUE(Form->RunServerModule("J0001", "QVXT27", "", "DEMO", "DS", "", "B", "DEMO",
                                    VarArrayOf({Variant("text")}), 1, "1"));
  // No earlier text was added here, so only the library's own text remains.
  EXPECT_EQ(Form->PendingErrorTexts, "2 rows were skipped; ");
  // The local copy is replaced byte for byte, in its own folder.
  EXPECT_EQ(ReadFile(Local), ReadFile(ServerFolder + "/QVXT27S.so"));
  // Nothing was put into the first folder, which held no copy.
  EXPECT_TRUE(std::filesystem::is_empty(Client.Folder("Work")));
}

TEST_P(ServerModuleSuiteTest, AMissingLibraryIsInstalledIntoTheInstallFolder) {
  Form.reset(dynamic_cast<TfrmQvxTest*>(TfrmQvxTest::StaticClassInfo().Create(nullptr)));
  Form->Manager = Manager();
  EXPECT_TRUE(Form->RunServerModule("J0002", "QVXT27", "", "DEMO", "DS", "", "R", "DEMO",
                                    VarArrayOf({Variant("ok")}), 1, "1"));
  // With no local copy, the library is installed into S_PKG, not into the first folder, Work.
  EXPECT_TRUE(FileExists(Client.Folder("S_PKG/QVXT27S.so")));
  EXPECT_EQ(Form->PendingErrorTexts, "");
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerModuleSuiteTest, testing::Values(TEngine::SQLite), EngineName);

}  // namespace
