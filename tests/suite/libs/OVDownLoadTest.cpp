// The download library against the suite's file service on loopback: the
// version comparison, the transfer and the safe unpacking.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <array>
#include <map>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "env/OVDownLoadApi.h"
#include "platform/os/DynLib.h"
#include "suite/fileservice/FileService.h"
#include "tests/platform/TestSupport.h"
#include "tests/suite/libs/ZipFixtures.h"

namespace {

using ::testing::HasSubstr;
using testsupport::TTempFolder;
using testsupport::WriteFile;

// Reads the whole file as bytes; a file that cannot be opened gives an empty string rather than an
// error, so a missing file shows up as a failed comparison.
std::string ReadFile(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary);
  std::stringstream Text;
  Text << In.rdbuf();
  return Text.str();
}

// Sets the access and modification times to the same second; the ASSERT only returns from this
// helper, so a failure is reported while the calling test goes on.
void SetTime(const std::string& FileName, time_t Time) {
  const utimbuf Times{Time, Time};
  ASSERT_EQ(utime(FileName.c_str(), &Times), 0);
}

// Every file below Folder, relative, with its content.
std::map<std::string, std::string> FilesBelow(const std::string& Folder) {
  // Keys are paths relative to Folder, such as lib/ok.so for a file in Folder/lib. Folders are
  // skipped, so an empty folder left behind never shows, but any stray file does. The ordered map
  // lets whole listings be compared with ==.
  std::map<std::string, std::string> Files;
  for (const auto& Entry : std::filesystem::recursive_directory_iterator(Folder))
    if (!Entry.is_directory())
      Files[std::filesystem::relative(Entry.path(), Folder).string()] = ReadFile(Entry.path().string());
  return Files;
}

class OVDownLoadLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    Library = LoadLibrary(DownloadLibraryName);
    ASSERT_NE(Library, nullptr) << LastLibraryError();
    Compare = GetProc<TCompareFileToDown>(Library, "CompareFileToDown");
    Download = GetProc<TOVDownLoadFileEx>(Library, "OVDownLoadFileEx");
    Unzip = GetProc<TUnZipFilesOrDir>(Library, "UnZipFilesOrDir");
    // The tests call through these pointers without checking them, so all three entry points must
    // resolve here.
    ASSERT_TRUE(Compare && Download && Unzip);
  }
  void TearDown() override { FreeLibrary(Library); }

  // Rewrites the whole registry file named by RegistryEnv, so each call replaces any earlier
  // FileServer value; the library takes the service address from this file.
  void UseFileServer(const std::string& Address) {
    WriteFile(Registry, "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Zept\\Lorimand]\r\n\"FileServer\"=\"" +
                            Address + "\"\r\n");
  }
  // Only the low byte of the result decides success, so a return of 256 counts as failure. The
  // zeroed buffer leaves Message empty when the library writes no text. Offset and Size are handed
  // over but not checked.
  bool Fetch(const std::string& RemoteZip, const std::string& LocalZip, std::string& Message) {
    std::array<char, DownloadMessageSize> Buffer{};
    int32_t Offset = 0;
    int32_t Size = 0;
    const bool Done = (Download(0, "", "Zept", "60", RemoteZip.c_str(), LocalZip.c_str(), &Offset, Buffer.data(),
                                &Size, 0) &
                       0xFF) != 0;
    Message = Buffer.data();
    return Done;
  }
  bool Unpack(const std::string& Zip, const std::string& Folder, std::string& Message) {
    std::array<char, DownloadMessageSize> Buffer{};
    int32_t Count = 0;
    const bool Done = (Unzip(Zip.c_str(), Folder.c_str(), Buffer.data(), &Count) & 0xFF) != 0;
    Message = Buffer.data();
    return Done;
  }

  // Members are initialised in declaration order: Registry needs Scratch's path and RegistryEnv
  // needs Registry's text, and all of it exists before SetUp loads the library.
  TTempFolder Scratch;
  std::string Registry = Scratch / "registry.reg";
  testsupport::TScopedEnv RegistryEnv{"TANDREL_REGISTRY", Registry};
  HMODULE Library = nullptr;
  TCompareFileToDown Compare = nullptr;
  TOVDownLoadFileEx Download = nullptr;
  TUnZipFilesOrDir Unzip = nullptr;
};

TEST_F(OVDownLoadLibrary, ALocalFileOlderThanTheServersVersionNeedsADownload) {
  const std::string File = Scratch / "QVXB27S.so";
  WriteFile(File, "old");
  SetTime(File, 1709632800);  // 2024-03-05 10:00:00 UTC
  // Needed is the expected low byte of Compare: 1 means the local file must be downloaded, 0 that
  // it can stay.
  struct Case {
    const char* Modify;
    const char* LocalFile;
    int Needed;
  } Cases[] = {
      {"2024-03-05 10:00:00", "QVXB27S.so", 0},
      {"2024-03-05 09:59:59", "QVXB27S.so", 0},
      {"2024-03-05 10:00:01", "QVXB27S.so", 1},
      {"2024-03-05 10:00:00", "missing.so", 1},
      {"", "missing.so", 0},  // the server has nothing to give
      {"yesterday", "QVXB27S.so", 1},
  };
  // The file's time equals the first server time, so an equal or one-second-earlier server time
  // needs nothing and a one-second-later one needs a download. A missing local file needs one only
  // when the server gives a time, and a time that cannot be read counts as newer.
  for (const Case& C : Cases)
    EXPECT_EQ(Compare(C.Modify, (Scratch / C.LocalFile).c_str()) & 0xFF, C.Needed) << C.Modify << " " << C.LocalFile;
}

TEST_F(OVDownLoadLibrary, FetchesALibrarysZipFromTheFileService) {
  TTempFolder Served;
  WriteFile(Served / "QVXB27S.so", "new library");
  TFileService Service(Served.Path());
  // Port 0 lets the service choose a free port and report it; the test goes on only with a
  // positive port.
  const int Port = Service.Start("127.0.0.1", 0);
  ASSERT_GT(Port, 0);
  UseFileServer("http://127.0.0.1:" + std::to_string(Port) + "/");

  std::string Message;
  // The remote folder is the server's; the service knows its own.
  ASSERT_TRUE(Fetch("/srv/lib/qvxb27s.so.zip", Scratch / "QVXB27S.so.zip", Message)) << Message;
  TTempFolder Target;
  ASSERT_TRUE(Unpack(Scratch / "QVXB27S.so.zip", Target.Path(), Message)) << Message;
  // Served holds only the bare library, so the service built the zip itself, and the lower-case
  // request matched the upper-case file name.
  EXPECT_EQ(FilesBelow(Target.Path()), (std::map<std::string, std::string>{{"QVXB27S.so", "new library"}}));

  WriteFile(Scratch / "kept.zip", "old zip");
  // A failed fetch must keep the existing local file: the 404 text is passed on, kept.zip still
  // reads old zip, and no file with kept.zip. in its name stays beside it.
  EXPECT_FALSE(Fetch("qvxb99s.so.zip", Scratch / "kept.zip", Message));
  EXPECT_THAT(Message, HasSubstr("404"));
  EXPECT_EQ(ReadFile(Scratch / "kept.zip"), "old zip");
  for (const auto& File : FilesBelow(Scratch.Path()))  // no partial file is left
    EXPECT_THAT(File.first, ::testing::Not(HasSubstr("kept.zip.")));
  // An encoded climb out of the served folder, a file that is not in the served folder and a name
  // without the .zip ending are each refused.
  for (const char* Hostile : {"..%2F..%2Fetc%2Fpasswd.zip", "registry.reg.zip", "qvxb27s.so"}) {
    EXPECT_FALSE(Fetch(Hostile, Scratch / "hostile.zip", Message)) << Hostile;
  }
  Service.Stop();
  // Once the service is stopped the fetch fails, and the message names the address it tried.
  EXPECT_FALSE(Fetch("qvxb27s.so.zip", Scratch / "late.zip", Message));
  EXPECT_THAT(Message, HasSubstr("127.0.0.1"));
}

TEST_F(OVDownLoadLibrary, WithoutAFileServiceAddressNothingIsFetched) {
  // A registry file holding only its header line has no FileServer value, and the message must
  // name that value.
  WriteFile(Registry, "REGEDIT4\r\n");
  std::string Message;
  EXPECT_FALSE(Fetch("qvxb27s.so.zip", Scratch / "x.zip", Message));
  EXPECT_THAT(Message, HasSubstr("FileServer"));
}

TEST_F(OVDownLoadLibrary, HostileArchivesAreRefusedAndNothingIsWritten) {
  // 4 << 20 is 4,194,304 zero bytes, which compress to a tiny entry; the case expects the library
  // to refuse such an archive.
  const std::string Zeros(std::size_t{4} << 20, '\0');
  struct Case {
    const char* What;
    std::vector<ziptest::TZipEntry> Entries;
    const char* Reason;
  } Cases[] = {
      {"parent folder", {{"ok.so", "x"}, {"../evil.so", "x"}}, "outside the folder"},
      {"deep parent", {{"a/../../evil.so", "x"}}, "outside the folder"},
      {"absolute path", {{"/tmp/evil.so", "x"}}, "outside the folder"},
      {"drive letter", {{"C:evil.so", "x"}}, "outside the folder"},
      {"backslashes", {{"..\\evil.so", "x"}}, "outside the folder"},
      {"symbolic link", {{"link.so", "/etc/passwd", true}}, "symbolic link"},
      {"bomb", {{"ok.so", "x"}, {"zeros.bin", Zeros}}, "refused archive"},
  };
  for (const Case& C : Cases) {
    TTempFolder Box;  // the target is a folder inside it, so escapes land in Box
    const std::string Target = Box / "lib";
    std::filesystem::create_directory(Target);
    // The old ok.so must survive even the first case, whose archive carries its own ok.so before
    // the bad entry, so nothing may be written until every entry has passed.
    WriteFile(Target + "/ok.so", "old");
    ziptest::WriteZip(Scratch / "hostile.zip", C.Entries);
    std::string Message;
    EXPECT_FALSE(Unpack(Scratch / "hostile.zip", Target, Message)) << C.What;
    EXPECT_THAT(Message, HasSubstr(C.Reason)) << C.What;
    // Keys are relative to Box, so a file that escapes lib shows up as an extra key beside
    // lib/ok.so.
    EXPECT_EQ(FilesBelow(Box.Path()), (std::map<std::string, std::string>{{"lib/ok.so", "old"}})) << C.What;
  }
}

TEST_F(OVDownLoadLibrary, ABrokenArchiveLeavesTheOldFileWhole) {
  ziptest::WriteZip(Scratch / "good.zip", {{"ok.so", std::string(5000, 'n')}, {"more.so", "y"}});
  const std::string Good = ReadFile(Scratch / "good.zip");
  std::string Corrupt = Good;
  Corrupt[40] ^= 0x5A;  // inside the first entry's data
  struct Case {
    const char* What;
    std::string Bytes;
  } Cases[] = {
      {"truncated", Good.substr(0, Good.size() / 2)},
      {"corrupt data", Corrupt},
      {"not a zip", "plain text"},
      {"empty", ""},
  };
  // Each case gets a fresh target holding ok.so. The unpack must fail with some message and leave
  // exactly that file with its old text.
  for (const Case& C : Cases) {
    TTempFolder Target;
    WriteFile(Target / "ok.so", "old");
    WriteFile(Scratch / "broken.zip", C.Bytes);
    std::string Message;
    EXPECT_FALSE(Unpack(Scratch / "broken.zip", Target.Path(), Message)) << C.What;
    EXPECT_FALSE(Message.empty()) << C.What;
    EXPECT_EQ(FilesBelow(Target.Path()), (std::map<std::string, std::string>{{"ok.so", "old"}})) << C.What;
  }
  TTempFolder Target;
  std::string Message;
  // A target folder that does not exist is refused even for a valid archive.
  EXPECT_FALSE(Unpack(Scratch / "good.zip", Target / "missing", Message));
  EXPECT_THAT(Message, HasSubstr("does not exist"));
}

}  // namespace
