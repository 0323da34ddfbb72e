#pragma once

// Direct runs against the suite: a suite database with the test job QVXT27
// registered, the suite's application server object on it, a job form
// whose work-library folder holds the test job library, and the result
// database read back row by row.

#include <filesystem>
#include <string>
#include <vector>

#include "framework/BaseGene.h"
#include "platform/core/Automation.h"
#include "platform/core/DateUtils.h"
#include "platform/data/DbEngine.h"
#include "platform/os/DynLib.h"
#include "platform/os/FileUtils.h"
#include "suite/appserver/AppServer.h"
#include "tests/framework/BaseGeneTestSupport.h"
#include "tests/suite/ManagerFixture.h"

namespace frameworktest {

inline std::string TestJobLibraryFolder() { return ExtractFilePath(ProgramFileName()) + "fixtures/"; }

// One machine's installation: the suite's application server library
// registered for the class name and working on the suite database, a
// work-library folder with the job library, downloads off.
class TDirectRunInstallation : public TBaseGeneFixture {
 public:
  void TestBody() override {}
  void Start(const std::string& SuiteConnection) {
    SetUp();
    WriteRegistry(SuiteServerRegistry(AppServerClassName) +
                  "[HKEY_LOCAL_MACHINE\\Software\\Zept\\Lorimand]\r\n\"GoAhead\"=\"0\"\r\n");
    std::filesystem::create_directories(Install / "S_PKG");
    WriteServerIni("[Application Server]\r\nConnectionString=" + SuiteConnection + "\r\n[WorkDLLPath]\r\nPath0=" +
                   Install / "S_PKG/" + "\r\n");
    const std::string Library = Install / "S_PKG/QVXT27S.so";
    std::filesystem::copy_file(TestJobLibraryFolder() + "QVXT27S.so", Library);
    // Held loaded, so the library's record of its last run outlives the run.
    Held = LoadLibrary(Library);
  }
  void Stop() {
    if (Held != nullptr) FreeLibrary(Held);
    Held = nullptr;
    TearDown();
  }
  Variant LastParams() const { return *GetProc<const Variant* (*)()>(Held, "QvxtLastParams")(); }
  using TBaseGeneFixture::UseServer;
  using TBaseGeneFixture::WriteRegistry;

  HMODULE Held = nullptr;
};

class TDirectRunTest : public TManagerTest {
 protected:
  void SetUp() override {
    TManagerTest::SetUp();
    if (IsSkipped()) return;
    Db_->Execute(
        "INSERT INTO ADMMB (MB001, MB002, MB003, MB004, MB005, MB006) VALUES "
        "('QVXT27', 'Test transfer', 'QVX', 'B', 'Y', 'Y')");
    Client.Start(ConnectionString_);
  }
  void TearDown() override {
    Client.Stop();
    TManagerTest::TearDown();
  }

  // The suite's application server on the suite database; its direct runs
  // find the job library in the test fixtures.
  Variant SuiteServer() const {
    TAppServerConfig Config;
    Config.ConnectionString = ConnectionString_;
    Config.WorkLibraryFolders = {TestJobLibraryFolder()};
    return CreateAutoObject<TAppServer>(Config);
  }

  // Every row of a select, its columns joined by "|".
  std::vector<std::string> Rows(const std::string& Sql) {
    TDbResult Result;
    Db_->Run(Sql, nullptr, Result);
    std::vector<std::string> Lines;
    for (const auto& Row : Result.Rows) {
      std::string Line;
      for (size_t I = 0; I < Row.size(); ++I) Line += (I ? "|" : "") + VarToStr(Row[I]);
      Lines.push_back(Line);
    }
    return Lines;
  }
  std::string JobStatus(const std::string& Job) {
    const auto Found = Rows("SELECT JQ012 FROM ADMJQ WHERE JQ001 = '" + Job + "'");
    return Found.empty() ? "<none>" : Found[0];
  }

  static std::string Today() { return FormatDateTime("yyyymmdd", Date()); }

  TDirectRunInstallation Client;
};

}  // namespace frameworktest
