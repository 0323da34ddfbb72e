/*
 * Tests ReadFileSnapshot, which returns a shared pointer to a file's bytes. The same object comes
 * back while the bytes are unchanged, even after the file is rewritten with identical bytes. A new
 * object comes back after any change. A missing path or a folder gives nullptr.
 */
#include "platform/os/FileSnapshot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/platform/TestSupport.h"

namespace {

using testsupport::TTempFolder;
using testsupport::WriteFile;

TEST(FileSnapshotTest, EveryChangeIsSeenAndTheSameBytesAreOneObject) {
  TTempFolder Folder;
  const std::string Name = Folder / "a.ini";
  WriteFile(Name, "[A]\nk=1\n");
  const auto First = ReadFileSnapshot(Name);
  ASSERT_NE(First, nullptr);
  EXPECT_EQ(*First, "[A]\nk=1\n");
  // Comparing pointers, not contents, shows that the same object is handed out again.
  EXPECT_EQ(ReadFileSnapshot(Name), First) << "unchanged";
  WriteFile(Name, "[A]\nk=1\n");
  EXPECT_EQ(ReadFileSnapshot(Name), First) << "written again with the same bytes";
  struct Change {
    const char* What;
    std::string Bytes;
    bool Rename;
  } Changes[] = {{"same size", "[A]\nk=2\n", false},
                 {"longer", "[A]\nk=22\n", false},
                 {"emptied", "", false},
                 {"replaced by a rename", "[B]\nk=3\n", true}};
  // The changes cover an equal size, a longer and an empty file, and another file renamed over the
  // name.
  for (const Change& C : Changes) {
    if (C.Rename) {
      WriteFile(Folder / "new.ini", C.Bytes);
      ASSERT_EQ(std::rename((Folder / "new.ini").c_str(), Name.c_str()), 0);
    } else {
      WriteFile(Name, C.Bytes);
    }
    const auto Now = ReadFileSnapshot(Name);
    ASSERT_NE(Now, nullptr) << C.What;
    EXPECT_EQ(*Now, C.Bytes) << C.What;
  }
  std::filesystem::remove(Name);
  EXPECT_EQ(ReadFileSnapshot(Name), nullptr) << "removed";
  EXPECT_EQ(ReadFileSnapshot(Folder.Path()), nullptr) << "a folder";
}

TEST(FileSnapshotTest, AFileChangedLongAfterItsReadIsSeen) {
  // Past the coarse-clock margin a file that looks the same is not read
  // again; a write, even of the same size, must still be seen.
  TTempFolder Folder;
  const std::string Name = Folder / "b.ini";
  WriteFile(Name, "[A]\nk=1\n");
  // The 2.2 second wait puts the file's last write past the margin before it is first read.
  std::this_thread::sleep_for(std::chrono::milliseconds(2200));
  ASSERT_EQ(*ReadFileSnapshot(Name), "[A]\nk=1\n");
  // A second read of the settled, unchanged file sets up the case where it is not read again. The
  // same-size write that follows must still be seen.
  const auto Settled = ReadFileSnapshot(Name);
  ASSERT_NE(Settled, nullptr);
  EXPECT_EQ(*Settled, "[A]\nk=1\n");
  WriteFile(Name, "[A]\nk=2\n");
  EXPECT_EQ(*ReadFileSnapshot(Name), "[A]\nk=2\n");
}

}  // namespace
