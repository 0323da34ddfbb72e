/*
 * Checks how the server hands a run to a program's job library. It covers the parameter array
 * built from a TJobLibraryRun, the folder search for the library file, and the error texts when
 * loading fails.
 */
#include <gtest/gtest.h>

#include "platform/os/DynLib.h"
#include "platform/os/FileUtils.h"
#include "suite/appserver/JobLibrary.h"
#include "tests/platform/TestSupport.h"

namespace {

// Every field gets its own value, so the parameter tests show where each one lands.
TJobLibraryRun SampleRun(const char* Kind) {
  TJobLibraryRun Run;
  Run.JobNumber = "20261209000001";
  Run.ProgramID = "QVXT01";
  Run.CompanyCode = "C01";
  Run.UserCode = "DS";
  Run.JobKind = Kind;
  Run.DatabaseCode = "DEMO";
  Run.Values = VarArrayOf({"a"});
  Run.RunNumber = "202612090001";
  Run.ProductCode = 3;
  Run.UICodePage = "950";
  return Run;
}

// A lower-case b gives the seven-element form. r gives twelve: an empty second element, the kind
// upper-cased to R, two 1s, and the code page last.
TEST(JobLibraryTest, ABatchJobGetsSevenElementsAnyOtherTwelve) {
  EXPECT_EQ(JobLibraryParams(SampleRun("b")),
            VarArrayOf({"20261209000001", "C01", "DS", VarArrayOf({"a"}), "DEMO", "202612090001", 3}));
  EXPECT_EQ(JobLibraryParams(SampleRun("r")), VarArrayOf({"20261209000001", "", "C01", "DS", "DEMO", VarArrayOf({"a"}),
                                                          1, "R", "202612090001", 3, 1, "950"}));
}

// The file looked for is the program ID plus S.so, searched in folder order; B wins because A
// lacks it.
TEST(JobLibraryTest, TheFirstFolderHoldingTheLibraryWinsAndOnlyPlainNamesAreLookedFor) {
  testsupport::TTempFolder A;
  testsupport::TTempFolder B;
  testsupport::WriteFile(B / "QVXT01S.so", "");
  testsupport::WriteFile(A / "evilS.so", "");
  const std::vector<std::string> Folders{A.Path(), B.Path()};
  EXPECT_EQ(FindJobLibrary(Folders, "QVXT01"), B / "QVXT01S.so");
  EXPECT_EQ(FindJobLibrary(Folders, "QVXT02"), "");
  // A/sub/../evilS.so exists, but is no library of a program.
  ForceDirectories(A / "sub");
  // From A/sub/, ../evil would name A/evilS.so; names with a path part, a space or nothing find no
  // library.
  for (const char* Name : {"../evil", "./../evil", "", "QVX T01"}) {
    EXPECT_EQ(FindJobLibrary({A / "sub/"}, Name), "") << Name;
  }
}

TEST(JobLibraryTest, ALibraryWithoutTheExportFailsWithATextNamingIt) {
  // A library beside the test binary that lacks GetSvrController; a missing path gives a Cannot
  // load text instead.
  const std::string Library = ExtractFilePath(ProgramFileName()) + "ZedediRezevizS.so";
  std::string ErrorText;
  EXPECT_FALSE(RunJobLibrary(Library, SampleRun("B"), ErrorText));
  EXPECT_NE(ErrorText.find("GetSvrController"), std::string::npos) << ErrorText;
  ErrorText.clear();
  EXPECT_FALSE(RunJobLibrary("/nonexistent/QVXT01S.so", SampleRun("B"), ErrorText));
  EXPECT_NE(ErrorText.find("Cannot load"), std::string::npos) << ErrorText;
}

}  // namespace
