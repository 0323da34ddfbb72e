// The in-process run: the job's server library is located in the
// work-library folders, loaded and asked to execute; its outcome and error
// texts reach the form.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "framework/BaseGene.h"
#include "platform/core/Automation.h"
#include "platform/os/DynLib.h"
#include "platform/os/FileUtils.h"
#include "tests/framework/BaseGeneTestSupport.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Builds the path from the running test program's own folder, so fixtures are found whatever the
// working directory is.
std::string FixtureFile(const std::string& Name) { return ExtractFilePath(ProgramFileName()) + "fixtures/" + Name; }

// A manager that answers GetFileList with nothing and records the names asked.
class TFileListManager : public TAutoObject {
 public:
  explicit TFileListManager(std::vector<std::string>& Asked) : TAutoObject("Fake.FileListManager") {
    // Each GetFileList call records element 0 of its first argument and answers an empty string;
    // one run of the form is expected to ask once, with the lower-cased library name.
    RegisterMethod("GetFileList", [&Asked](TDispArgs& A) {
      Asked.push_back(VarToStr(Arg(A, 0).GetElement(0)));
      return Variant("");
    });
  }
};

class ServerModuleRun : public frameworktest::TBaseGeneFixture {
 protected:
  // The class key points the server name at the fixture library, and GoAhead is "0". The fake
  // manager can only be attached once NewForm has made the form.
  void SetUp() override {
    TBaseGeneFixture::SetUp();
    // Downloads are switched off: the local copies are used as they are.
    WriteRegistry("[HKEY_CLASSES_ROOT\\" + std::string(TfrmQvxTest::ServerName) + "]\r\n\"Library\"=\"" +
                  frameworktest::FixtureLibrary() + "\"\r\n[HKEY_LOCAL_MACHINE\\Software\\Zept\\Lorimand]\r\n" +
                  "\"GoAhead\"=\"0\"\r\n");
    NewForm();
    Form->Manager = CreateAutoObject<TFileListManager>(Asked);
  }
  void TearDown() override {
    // Held is set only when InstallLibrary loaded the default fixture, so tests that install
    // nothing, or a foreign library, skip the release.
    if (Held != nullptr) FreeLibrary(Held);
    TBaseGeneFixture::TearDown();
  }

  // Work-library folders below the installation, in this order.
  void UseFolders(const std::vector<std::string>& Names) {
    // Each name becomes PathN under [WorkDLLPath], numbered from 0 in the given order and ending
    // in a slash; {"s_pkg", "Work"} gives Path0=<install>/s_pkg/ and Path1=<install>/Work/. Every
    // folder is created, even those left empty.
    std::string Ini = "[WorkDLLPath]\r\n";
    for (size_t I = 0; I < Names.size(); ++I) {
      std::filesystem::create_directories(Install / Names[I]);
      Ini += "Path" + std::to_string(I) + "=" + Install / Names[I] + "/\r\n";
    }
    WriteServerIni(Ini);
  }
  // Puts the test server library into a folder and keeps it loaded, so its
  // record of the last run outlives the form's unloading.
  void InstallLibrary(const std::string& Folder, const std::string& Source = "QVXT27S.so") {
    // The target is always named QVXT27S.so, so a foreign library can be placed under the name the
    // form looks for.
    const std::string Target = Install / Folder + "/QVXT27S.so";
    std::filesystem::copy_file(FixtureFile(Source), Target);
    // Only the default fixture exports the Qvxt hooks, so other sources are copied but not loaded.
    if (Source != "QVXT27S.so") return;
    Held = LoadLibrary(Target);
    // The ASSERT only leaves this helper, so callers go on with a null Held.
    ASSERT_NE(Held, nullptr) << LastLibraryError();
  }
  // Both hooks call into Held and need the default fixture to be installed first.
  Variant LastParams() const { return *GetProc<const Variant* (*)()>(Held, "QvxtLastParams")(); }
  int LiveControllers() const { return GetProc<int (*)()>(Held, "QvxtLiveControllers")(); }

  // Every argument is fixed except the job kind and Mode. Mode is the sole element of the
  // parameter array, and the tests use it to choose how the fixture library behaves.
  bool Run(const std::string& Kind, const std::string& Mode) {
    return Form->RunServerModule("J0001", "QVXT27", "", "C01", "U01", "ServerClass", Kind, "DB01",
                                 VarArrayOf({Variant(Mode)}), 1, "R7");
  }

  std::vector<std::string> Asked;
  HMODULE Held = nullptr;
};

TEST_F(ServerModuleRun, TheParameterArrayFollowsTheJobKind) {
  UseFolders({"S_PKG"});
  InstallLibrary("S_PKG");
  Form->ProductCode = 42;
  Form->CaptionsFilled = true;
  // Kinds "B" and "b" give the same 7-element array (high bound 6): job, company, user,
  // parameters, database, "R7" and the product code 42.
  for (const char* Kind : {"B", "b"}) {
    ASSERT_TRUE(Run(Kind, "ok")) << Kind;
    const Variant P = LastParams();
    ASSERT_EQ(VarArrayHighBound(P, 1), 6);
    EXPECT_EQ(P, VarArrayOf({Variant("J0001"), Variant("C01"), Variant("U01"), VarArrayOf({Variant("ok")}),
                             Variant("DB01"), Variant("R7"), Variant(42)}));
  }
  // Kind "r" gives a 12-element layout that ends with the form's UI code page.
  ASSERT_TRUE(Run("r", "ok"));
  EXPECT_EQ(LastParams(), VarArrayOf({Variant("J0001"), Variant(""), Variant("C01"), Variant("U01"),
                                      Variant("DB01"), VarArrayOf({Variant("ok")}), Variant(1), Variant("R"),
                                      Variant("R7"), Variant(42), Variant(1), Variant(Form->GetUICodePage())}));
  // Three runs produce three requests, one per run.
  EXPECT_THAT(Asked, ElementsAre("qvxt27s.so", "qvxt27s.so", "qvxt27s.so"));
}

TEST_F(ServerModuleRun, TheOutcomeAndErrorTextsReachTheForm) {
  UseFolders({"S_PKG"});
  InstallLibrary("S_PKG");
  struct Case {
    const char* Mode;
    bool Result;
    const char* PendingErrors;
  } Cases[] = {
      {"ok", true, ""},  // an empty error text clears what an earlier step left
      {"text", true, "earlier; 2 rows were skipped; "},
      {"raise", false, "earlier; document 42 is locked; rolled back; "},
  };
  // Each case starts with "earlier" pending, so the expected text shows whether the run kept it,
  // cleared it or added to it; each text is followed by "; ".
  for (const Case& C : Cases) {
    Form->PendingMessages.clear();
    Form->PendingErrorTexts.clear();
    Form->AddErrorText("earlier");
    EXPECT_EQ(Run("B", C.Mode), C.Result) << C.Mode;
    EXPECT_EQ(Form->PendingErrorTexts, C.PendingErrors) << C.Mode;
    // The controller is freed after a run, whether it succeeds or raises.
    EXPECT_EQ(LiveControllers(), 0) << C.Mode;
  }
}

TEST_F(ServerModuleRun, OtherExceptionsPassOnAfterTheControllerIsFreed) {
  UseFolders({"S_PKG"});
  InstallLibrary("S_PKG");
  // A std::runtime_error is not turned into a false result; it reaches the caller, and the
  // controller is still freed.
  EXPECT_THROW(Run("B", "raise-std"), std::runtime_error);
  EXPECT_EQ(LiveControllers(), 0);
}

TEST_F(ServerModuleRun, TheFirstFolderHoldingTheLibraryGivesIt) {
  // The copy in the second folder wins over an empty S_PKG folder.
  UseFolders({"s_pkg", "Work"});
  // The first listed folder, s_pkg, is left empty, so the search goes on to Work.
  InstallLibrary("Work");
  EXPECT_TRUE(Run("B", "ok"));
  EXPECT_EQ(LastParams().GetElement(0), Variant("J0001"));
}

TEST_F(ServerModuleRun, AMissingLibraryIsLookedForInTheInstallFolder) {
  struct Case {
    std::vector<std::string> Folders;
    std::string InstallFolder;
  } Cases[] = {
      {{"Work", "Lib_s_Pkg", "S_PKG"}, "Lib_s_Pkg"},
      {{"Work", "Other"}, "Work"},
  };
  // No library exists anywhere. The error names Lib_s_Pkg in the first case and Work in the
  // second, where no folder is named after the package.
  for (const Case& C : Cases) {
    UseFolders(C.Folders);
    Form->PendingErrorTexts.clear();
    EXPECT_FALSE(Run("B", "ok"));
    EXPECT_THAT(Form->PendingErrorTexts,
                HasSubstr("The server library " + Install / C.InstallFolder + "/QVXT27S.so cannot be loaded"));
  }
}

TEST_F(ServerModuleRun, LibrariesThatCannotServeGiveFalseAndSayWhy) {
  UseFolders({"S_PKG"});
  // The file has the right name but is not a library, so loading fails.
  testsupport::WriteFile(Install / "S_PKG/QVXT27S.so", "not a library");
  Form->PendingErrorTexts.clear();
  EXPECT_FALSE(Run("B", "ok"));
  EXPECT_THAT(Form->PendingErrorTexts, HasSubstr("cannot be loaded"));

  std::filesystem::remove(Install / "S_PKG/QVXT27S.so");
  // A real library without GetSvrController is copied; it is not kept loaded.
  InstallLibrary("S_PKG", "TandrelFixtureNeighbour.so");
  Form->PendingErrorTexts.clear();
  EXPECT_FALSE(Run("B", "ok"));
  EXPECT_EQ(Form->PendingErrorTexts, "function QVXT27S.so.GetSvrController not found!; ");

  // A program ID that is no plain name never becomes a path.
  for (const char* Hostile : {"../S_PKG/QVXT27", "", "QVX T27"}) {
    Form->PendingErrorTexts.clear();
    // Each program ID is refused before any path is built from it: one climbs folders, one is
    // empty, one contains a space.
    EXPECT_FALSE(Form->RunServerModule("J1", Hostile, "", "C01", "U01", "", "B", "DB01", Variant(), 1, "1"));
    EXPECT_THAT(Form->PendingErrorTexts, HasSubstr("names no server library")) << Hostile;
  }
}

}  // namespace
