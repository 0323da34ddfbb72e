// The README's main command (tools/demo-transfer, which ./dev demo runs
// after building): a fresh demo installation, the direct transfer of a demo
// document through the host, what was transferred; run again, nothing is
// transferred twice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/os/DynLib.h"
#include "platform/os/FileUtils.h"
#include "tests/host/HostProcess.h"
#include "tests/platform/TestSupport.h"

namespace hosttest {
namespace {

std::string BinFolder() { return ExtractFilePath(ProgramFileName()); }

std::string Script() {
  const char* Tests = std::getenv("TANDREL_TEST_DATA");
  return (std::filesystem::path(Tests != nullptr ? Tests : "tests") / ".." / "tools" / "demo-transfer").string();
}

TProcessResult MainCommand(const std::vector<std::string>& Args) {
  std::vector<std::string> All{Script()};
  All.insert(All.end(), Args.begin(), Args.end());
  return RunProgram("/bin/bash", All,
                    {{"BUILD_DIR", (std::filesystem::path(BinFolder()) / "..").lexically_normal().string()},
                     {"DISPLAY", std::nullopt}, {"TANDREL_REGISTRY", std::nullopt}});
}

void TransfersOnceThenRefuses(const std::string& Module) {
  testsupport::TTempFolder Folder;
  const std::vector<std::string> Args{"--folder", Folder / "demo", "--module", Module};
  const TProcessResult First = MainCommand(Args);
  ASSERT_EQ(First.ExitCode, 0) << First.Out << First.Err;
  EXPECT_NE(First.Out.find("Result: succeeded"), std::string::npos) << First.Out;
  // The document went back up its trade flow: DIST's purchase return and
  // sales return, then HQ's sales return.
  for (const char* Made : {"DIST/DIST  PURTI", "HQ/HQ      COPTI", "2401-20240001"})
    EXPECT_NE(First.Out.find(Made), std::string::npos) << Made << "\n" << First.Out;

  // The job refuses the document (while its value is filled, or when the
  // run checks it): a failure either way, with the job's message.
  const TProcessResult Again = MainCommand(Args);
  EXPECT_NE(Again.ExitCode, 0) << Again.Out << Again.Err;
  EXPECT_NE(Again.Out.find("Nothing was transferred."), std::string::npos) << Again.Out;
  EXPECT_NE(Again.Err.find("已抛转"), std::string::npos) << Again.Err;
  EXPECT_EQ(Again.Out.find("What job"), std::string::npos) << Again.Out;
}

// The script with the host tests' job module, which runs the real transfer
// library as the job form's direct processing does.
TEST(MainCommandTest, TransfersADemoDocumentOnceWithTheTestModule) {
  TransfersOnceThenRefuses(BinFolder() + "fixtures/HSTT01C.so");
}

TEST(MainCommandTest, TransfersADemoDocumentOnceWithTheJobModule) {
  if (!FileExists(BinFolder() + "QVXB27C.so"))
    GTEST_SKIP() << "The job module QVXB27C is not built yet (its job form is still being made)";
  TransfersOnceThenRefuses("QVXB27C");
}

TEST(MainCommandTest, SaysWhenTheJobModuleIsNotInstalled) {
  testsupport::TTempFolder Folder;
  const TProcessResult R = MainCommand({"--folder", Folder / "demo", "--module", "NOSUCH9C"});
  EXPECT_EQ(R.ExitCode, 3);
  EXPECT_NE(R.Err.find("The job module NOSUCH9C is not built yet"), std::string::npos) << R.Err;
}

}  // namespace
}  // namespace hosttest
