/*
 * Table-driven tests of the path helpers. They split names into path, dir, file, extension and
 * drive in POSIX, drive-letter and UNC forms, with either kind of slash. They also check extension
 * changes, trailing delimiters, configured paths resolved against a base, and absolute names. The
 * last test creates, finds and deletes files and folders in a temporary folder.
 */
#include "platform/os/FileUtils.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "TestSupport.h"

using testsupport::TTempFolder;
using testsupport::WriteFile;

namespace {

// One row per name, with the expected result of each Extract function.
struct NameCase {
  std::string Name, Path, Dir, File, Ext, Drive;
};

}  // namespace

TEST(FileUtils, NamesSplitIntoPathFileExtensionAndDrive) {
  // Edge rows: for "/.bashrc" the extension is the whole name. The dir of a root keeps its
  // delimiter ("/" and "D:\"). A UNC drive runs to the share, or to the server when no share
  // follows.
  const NameCase Cases[] = {
      // name                  path           dir           file        ext      drive
      {"/opt/tandrel/a.txt", "/opt/tandrel/", "/opt/tandrel", "a.txt", ".txt", ""},
      {"/opt/tandrel/", "/opt/tandrel/", "/opt/tandrel", "", "", ""},
      {"a.tar.gz", "", "", "a.tar.gz", ".gz", ""},
      {"noext", "", "", "noext", "", ""},
      {"/dir.d/file", "/dir.d/", "/dir.d", "file", "", ""},
      {"/.bashrc", "/", "/", ".bashrc", ".bashrc", ""},
      {"/file", "/", "/", "file", "", ""},
      {"D:\\Data\\In.DAT", "D:\\Data\\", "D:\\Data", "In.DAT", ".DAT", "D:"},
      {"D:\\x", "D:\\", "D:\\", "x", "", "D:"},
      {"D:x.txt", "D:", "D:", "x.txt", ".txt", "D:"},
      {"//server/share/dir/f.ini", "//server/share/dir/", "//server/share/dir", "f.ini", ".ini", "//server/share"},
      {"\\\\server\\share\\f.ini", "\\\\server\\share\\", "\\\\server\\share", "f.ini", ".ini", "\\\\server\\share"},
      {"//server/share", "//server/", "//server", "share", "", "//server/share"},
      {"//server", "//", "//", "server", "", "//server"},
      {"", "", "", "", "", ""},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(ExtractFilePath(C.Name), C.Path) << C.Name;
    EXPECT_EQ(ExtractFileDir(C.Name), C.Dir) << C.Name;
    EXPECT_EQ(ExtractFileName(C.Name), C.File) << C.Name;
    EXPECT_EQ(ExtractFileExt(C.Name), C.Ext) << C.Name;
    EXPECT_EQ(ExtractFileDrive(C.Name), C.Drive) << C.Name;
  }
}

// Only a dot after the last delimiter counts, so "/a.d/b" just gains ".so". An empty extension
// drops only the last one: "b.tar.gz" becomes "b.tar".
TEST(FileUtils, ChangeFileExtReplacesOrAddsTheExtension) {
  const struct {
    std::string Name, Ext, Expected;
  } Cases[] = {
      {"/a/b.txt", ".bak", "/a/b.bak"},
      {"/a/b", ".so", "/a/b.so"},
      {"/a.d/b", ".so", "/a.d/b.so"},
      {"b.tar.gz", "", "b.tar"},
      {"QVXB27C.dll", ".so", "QVXB27C.so"},
  };
  for (const auto& C : Cases) EXPECT_EQ(ChangeFileExt(C.Name, C.Ext), C.Expected) << C.Name;
}

// Include adds one delimiter only when there is none, so "" becomes "/". Exclude removes exactly
// one, so "/tmp//" becomes "/tmp/" and "/" becomes "".
TEST(FileUtils, TrailingDelimitersAreAddedAndRemoved) {
  const struct {
    std::string Path, Included, Excluded;
  } Cases[] = {
      {"/tmp", "/tmp/", "/tmp"}, {"/tmp/", "/tmp/", "/tmp"}, {"", "/", ""},
      {"/", "/", ""},            {"a\\", "a\\", "a"},         {"/tmp//", "/tmp//", "/tmp/"},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(IncludeTrailingPathDelimiter(C.Path), C.Included) << C.Path;
    EXPECT_EQ(ExcludeTrailingPathDelimiter(C.Path), C.Excluded) << C.Path;
  }
}

// A leading single backslash makes the path relative to Base. Backslashes become slashes, and a
// delimiter is added after Base if it lacks one. An empty Base leaves "data". Absolute, drive and
// UNC paths ignore Base apart from the slash change. Other relative text only has its slashes
// changed, and empty text stays empty.
TEST(FileUtils, ConfiguredPathsFollowTheDesignRule) {
  const struct {
    std::string Base, Configured, Expected;
  } Cases[] = {
      {"/opt/tandrel/", "\\data\\in.txt", "/opt/tandrel/data/in.txt"},
      {"/opt/tandrel", "\\data\\in.txt", "/opt/tandrel/data/in.txt"},
      {"/opt/tandrel/", "\\", "/opt/tandrel/"},
      {"/opt/tandrel/", "\\/data", "/opt/tandrel/data"},
      {"C:\\Tandrel\\", "\\data", "C:/Tandrel/data"},
      {"", "\\data", "data"},
      {"/opt/tandrel/", "/var/lib/x", "/var/lib/x"},
      {"/opt/tandrel/", "D:\\Data\\x", "D:/Data/x"},
      {"/opt/tandrel/", "\\\\server\\share\\x", "//server/share/x"},
      {"/opt/tandrel/", "//server/share/x", "//server/share/x"},
      {"/opt/tandrel/", "relative\\x", "relative/x"},
      {"/opt/tandrel/", "", ""},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(ResolveConfiguredPath(C.Base, C.Configured), C.Expected) << C.Base << " + " << C.Configured;
}

// Relative names are joined to the current directory. "." and ".." are folded and double slashes
// collapsed, a trailing delimiter is kept, and ".." at the root stays at "/".
TEST(FileUtils, ExpandFileNameMakesNamesAbsolute) {
  char Cwd[4096];
  ASSERT_NE(getcwd(Cwd, sizeof Cwd), nullptr);
  const std::string Here = IncludeTrailingPathDelimiter(Cwd);
  const struct {
    std::string Name, Expected;
  } Cases[] = {
      {"/a/b/../c", "/a/c"}, {"/a/./b", "/a/b"}, {"/a/b/", "/a/b/"}, {"/..", "/"},
      {"x.txt", Here + "x.txt"}, {"", ""},
      // Already absolute and plain: the same name; dots that are part of a name stay.
      {"/", "/"}, {"/opt/lib/x.so", "/opt/lib/x.so"}, {"/a/.hidden", "/a/.hidden"}, {"/a/..b", "/a/..b"},
      {"/a//b", "/a/b"}, {"/a/b/.", "/a/b/"}, {"/a/b/..", "/a/"},
  };
  for (const auto& C : Cases) EXPECT_EQ(ExpandFileName(C.Name), C.Expected) << C.Name;
}

TEST(FileUtils, FilesAndFoldersAreMadeFoundAndDeleted) {
  TTempFolder Folder;
  const std::string Deep = Folder / "a/b/c";
  EXPECT_FALSE(DirectoryExists(Deep));
  // ForceDirectories makes every missing level of a/b/c in one call.
  EXPECT_TRUE(ForceDirectories(Deep));
  EXPECT_TRUE(DirectoryExists(Deep));
  EXPECT_TRUE(DirectoryExists(Deep + "/"));
  EXPECT_TRUE(ForceDirectories(Deep + "/"));  // already there
  EXPECT_FALSE(FileExists(Deep));  // a folder is not a file

  const std::string File = Folder / "a/file.txt";
  EXPECT_FALSE(FileExists(File));
  WriteFile(File, "x");
  EXPECT_TRUE(FileExists(File));
  EXPECT_FALSE(DirectoryExists(File));
  EXPECT_FALSE(ForceDirectories(File + "/sub"));  // a file is in the way
  // An empty name fails, as do FileExists and DirectoryExists on it further down.
  EXPECT_FALSE(ForceDirectories(""));

  // DeleteFile refuses a folder and, after the first delete, a missing file.
  EXPECT_FALSE(DeleteFile(Folder / "a"));  // not a file
  EXPECT_TRUE(DeleteFile(File));
  EXPECT_FALSE(FileExists(File));
  EXPECT_FALSE(DeleteFile(File));
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(DirectoryExists(""));
}
