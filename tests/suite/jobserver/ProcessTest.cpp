// Transfers in processes of their own: two at once, and one killed halfway.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/core/SysUtils.h"
#include "suite/db/SuiteDatabase.h"
#include "tests/suite/jobserver/TransferFixture.h"

namespace {

using ProcessTest = TTransferTest;

// Exit codes of a transfer child.
enum { Transferred = 0, Refused = 1, Failed = 2, Other = 3 };

pid_t StartTransfer(TTransferTest& Test, int StartPipe, const std::string& Number) {
  const pid_t Pid = fork();
  if (Pid != 0) return Pid;
  // The child shares nothing of the parent's sessions and leaves without
  // running the parent's destructors.
  char Go;
  if (StartPipe >= 0 && read(StartPipe, &Go, 1) != 1) _exit(Other);
  int Code = Other;
  try {
    const std::string Error = Test.TransferInChild(Number);
    Code = Error.empty() ? Transferred : Error.find("already transferred") != std::string::npos ? Refused : Failed;
  } catch (...) {
  }
  _exit(Code);
}

int ExitCode(pid_t Pid) {
  int Status = 0;
  waitpid(Pid, &Status, 0);
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

TEST_P(ProcessTest, TwoRunsOfTheSameJobAtOnceTransferTheDocumentOnce) {
  int Pipe[2];
  ASSERT_EQ(pipe(Pipe), 0);
  const pid_t First = StartTransfer(*this, Pipe[0], "20249011");
  const pid_t Second = StartTransfer(*this, Pipe[0], "20249011");
  close(Pipe[0]);
  ASSERT_EQ(write(Pipe[1], "gg", 2), 2);
  close(Pipe[1]);
  const int Codes[] = {ExitCode(First), ExitCode(Second)};
  EXPECT_EQ(std::min(Codes[0], Codes[1]), Transferred);
  EXPECT_EQ(std::max(Codes[0], Codes[1]), Refused);
  EXPECT_EQ(Column("SELECT COUNT(*) FROM ADMTL"), "4");
  EXPECT_EQ(Column("SELECT COUNT(*) FROM HQ..COPTI"), "1");
}

// The killed run waits for a company database another session holds: on
// SQLite at its commit, with the databases before it already written (a
// reader keeps it from writing HQ); on PostgreSQL at the documents of HQ.
TEST_P(ProcessTest, AKilledTransferLeavesNothingHalfWritten) {
  const std::string Before = Dump();
  TADOConnection Holder(nullptr);
  Holder.SetLoginPrompt(false);
  if (GetParam() == TEngine::SQLite) {
    Holder.SetConnectionString("Provider=SQLite;Data Source=" + CompanyDatabaseFile(ConnectionString_, "HQ"));
    Holder.Execute("BEGIN");
    Holder.Execute("SELECT COUNT(*) FROM COPTI");
  } else {
    Holder.SetConnectionString(ConnectionString_);
    Holder.BeginTrans();
    Holder.Execute("LOCK TABLE \"hq\".COPTI IN EXCLUSIVE MODE");
  }
  const pid_t Child = StartTransfer(*this, -1, "20249011");
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  int Status = 0;
  EXPECT_EQ(waitpid(Child, &Status, WNOHANG), 0) << "the transfer did not wait for the held database";
  kill(Child, SIGKILL);
  waitpid(Child, &Status, 0);
  EXPECT_TRUE(WIFSIGNALED(Status));
  if (GetParam() == TEngine::SQLite) {
    // The kill left journals behind: the next session rolls them back.
    bool Journal = false;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder_.Path()))
      Journal = Journal || Entry.path().string().find("-journal") != std::string::npos;
    EXPECT_TRUE(Journal);
  }
  Holder.Execute("ROLLBACK");
  Holder.SetConnected(false);

  EXPECT_EQ(Dump(), Before);
  // The databases are whole: the transfer goes through with the first numbers.
  EXPECT_EQ(Transfer("20249011"), "");
  EXPECT_EQ(Column("SELECT TI002 FROM HQ..COPTI"), "00000000001");
}

INSTANTIATE_TEST_SUITE_P(Engines, ProcessTest, testing::Values(TEngine::SQLite, TEngine::PostgreSQL), EngineName);

}  // namespace
