/*
 * Brings one local library file up to date with the server's copy through the exports of the
 * download library. DownloadNewFile first checks the upgrader's registry switch. It then loads the
 * library into a TOVDownLoad that lives only for that call and asks it whether the file is out of
 * date. If it is, the zipped file is downloaded into the temp folder and unpacked into the file's
 * own folder. Each step can be repeated through WithRetry when the user is asked, and a final
 * failure goes to Message and to the alert log under the host program's folder. UpdateFileFromList
 * supplies the version text and folder parsed from a manager's answer.
 */
#include "env/OVDownLoadNewFileU.h"

#include <array>

#include "env/LibStrs.h"
#include "platform/core/Format.h"
#include "platform/core/SysUtils.h"
#include "platform/core/Variant.h"
#include "platform/os/FileUtils.h"
#include "platform/os/Registry.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

namespace {

constexpr const char* LogName = "OVDownLoadNewFileU";
constexpr const char* UpgraderKey = "Software\\Zept\\Lorimand";

bool IsDelimiter(char C) { return C == '\\' || C == '/'; }

// The text between Open and the next Close; "" when either is missing.
bool Between(const std::string& Text, const std::string& Open, const std::string& Close, std::string& Value) {
  const auto Start = Text.find(Open);
  if (Start == std::string::npos) return false;
  const auto From = Start + Open.size();
  const auto End = Text.find(Close, From);
  Value = End == std::string::npos ? std::string() : Text.substr(From, End - From);
  return true;
}

std::string TaggedValue(const std::string& Answer, const std::string& Tag) {
  std::string Value;
  // Tries the tag form first and the quoted form only when no tag opener is found:
  // "<Path>a/b.so</Path>" and "Path = 'a/b.so'" both give "a/b.so". Value stays empty when neither
  // opener occurs.
  if (!Between(Answer, "<" + Tag + ">", "</" + Tag + ">", Value)) Between(Answer, Tag + " = '", "'", Value);
  return Value;
}

// Everything up to and including the last delimiter.
std::string FolderPart(const std::string& FileName) {
  // Scans back from the end, so "lib/x/job.so" gives "lib/x/", and a name without any delimiter
  // gives ''.
  for (auto I = FileName.size(); I > 0; --I)
    if (IsDelimiter(FileName[I - 1])) return FileName.substr(0, I);
  return "";
}

// Because FolderPart keeps the delimiter, its length is exactly where the name starts:
// "lib/x/job.so" gives "job.so".
std::string NamePart(const std::string& FileName) { return FileName.substr(FolderPart(FileName).size()); }

// A share on another machine ("\\server\share", "//server/share").
bool IsNetworkPath(const std::string& FileName) {
  // A doubled backslash counts anywhere in the name, a doubled slash only at its start.
  return FileName.find("\\\\") != std::string::npos || FileName.rfind("//", 0) == 0;
}

std::string BufferText(const std::array<char, DownloadMessageSize>& Buffer) {
  std::size_t Length = 0;
  while (Length < Buffer.size() && Buffer[Length] != '\0') ++Length;
  return std::string(Buffer.data(), Length);
}

// Repeats Step while it fails and the user answers Retry; false with
// Failure set when it gives up.
template <class TStep>
bool WithRetry(TStep Step, const char* Layout, const std::string& LocalFile, bool AskOnFailure,
               std::string& Failure) {
  for (;;) {
    std::string Reason;
    // Reason is fresh on each attempt, so Failure always describes the latest one.
    if (Step(Reason)) return true;
    Failure = Format(Layout, {Variant(LocalFile), Variant(Reason)});
    // Without AskOnFailure there is exactly one attempt; with it, only the Retry answer loops, and
    // any other answer gives up.
    if (!AskOnFailure || MessageDlg(Failure, mtError, {mbAbort, mbRetry}) != mrRetry) return false;
  }
}

}  // namespace

bool WriteDownloadAlertLog(const std::string& Name, const std::string& Text,
                           const std::string& Period) {
  // Catches everything, including a failure to find the program's folder, so logging never raises
  // into the download flow.
  try {
    return WriteAlertLogUnder(ExtractFilePath(ProgramFileName()), Name, Text, Period);
  } catch (...) {
    return false;
  }
}

TVersionAnswer ParseVersionAnswer(const std::string& Answer) {
  // The Path value is cut to its folder part, so "lib/x/job.so" becomes "lib/x/".
  return {TaggedValue(Answer, "Modify"), FolderPart(TaggedValue(Answer, "Path"))};
}

std::string NormalizeFolder(const std::string& Text) {
  const std::string Folder = Trim(Text);
  // A trailing '\' or '/' is kept as it is, so "a/" and "a\" stay unchanged while "a" becomes
  // "a/". Blank input gives ''.
  if (Folder.empty() || IsDelimiter(Folder.back())) return Folder;
  return Folder + "/";
}

bool IsUpgraderEnabled() {
  TRegistry Registry;
  Registry.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!Registry.OpenKeyReadOnly(UpgraderKey)) {
    WriteDownloadAlertLog(LogName, "Read Upgrader Registry Error: No UPGRADER_REGISTRY_PATH", "D");
    return false;
  }
  try {
    // Only the exact text "1" after trimming enables downloads; a value that cannot be read as
    // text disables them without a log line.
    return Trim(Registry.ReadString("GoAhead")) == "1";
  } catch (const std::exception&) {
    return false;
  }
}

// --- the download library ------------------------------------------------------------

TOVDownLoad::TOVDownLoad() : Library_(LoadLibrary(DownloadLibraryName)) {
  // Without the library all three entries stay null. Each export is looked up on its own, so any
  // one of them can be missing.
  if (Library_ == nullptr) return;
  Download_ = GetProc<TOVDownLoadFileEx>(Library_, "OVDownLoadFileEx");
  Unzip_ = GetProc<TUnZipFilesOrDir>(Library_, "UnZipFilesOrDir");
  Compare_ = GetProc<TCompareFileToDown>(Library_, "CompareFileToDown");
}

TOVDownLoad::~TOVDownLoad() {
  if (Library_ != nullptr) FreeLibrary(Library_);
}

bool TOVDownLoad::CompareFile(const std::string& Modify, const std::string& LocalFile) const {
  // Only the low byte of the result counts, as for every export of the library.
  return (Compare_(Modify.c_str(), LocalFile.c_str()) & 0xFF) != 0;
}

bool TOVDownLoad::DownloadFile(const std::string& RemoteZip, const std::string& LocalZip,
                               std::string& Message) const {
  if (Download_ == nullptr) {
    Message = "function OvDownLoad.OVDownLoadFile not found!";
    return false;
  }
  std::array<char, DownloadMessageSize> Buffer{};
  int32_t Offset = 0;
  int32_t Size = 0;
  // Offset and Size are filled by the library but not used afterwards.
  const bool Done = (Download_(0, Session_.c_str(), "Zept", "60", RemoteZip.c_str(), LocalZip.c_str(), &Offset,
                               Buffer.data(), &Size, 0) &
                     0xFF) != 0;
  // Message is cleared on success and takes the library's reason text on failure.
  Message = Done ? std::string() : BufferText(Buffer);
  return Done;
}

bool TOVDownLoad::UnzipFile(const std::string& ZipName, const std::string& TargetFolder,
                            std::string& Message) const {
  if (Unzip_ == nullptr) {
    Message = "function OvDownLoad.UnZipFilesOrDir not found!";
    return false;
  }
  std::array<char, DownloadMessageSize> Buffer{};
  int32_t Count = 0;
  const bool Done = (Unzip_(ZipName.c_str(), TargetFolder.c_str(), Buffer.data(), &Count) & 0xFF) != 0;
  Message = Done ? std::string() : BufferText(Buffer);
  return Done;
}

// --- the flow -------------------------------------------------------------------------

bool DownloadNewFile(const std::string& Modify, const std::string& RemoteFolder, const std::string& LocalFile,
                     bool AskOnFailure, std::string& Message) {
  // With the upgrader switched off, the file counts as current and the library is never loaded.
  if (!IsUpgraderEnabled()) return true;
  const TOVDownLoad Library;
  const auto Fail = [&Message](const std::string& Text) {
    Message = Text;
    WriteDownloadAlertLog(LogName, Message, "D");
    return false;
  };
  if (!Library.HasCompare()) return Fail("function OvDownLoad.CompareFileToDown not found!");
  // False from CompareFile means the local copy is current, so nothing is fetched.
  if (!Library.CompareFile(Modify, LocalFile)) return true;
  if (IsNetworkPath(LocalFile)) return Fail(Format("Net File can't update![%s]", {Variant(LocalFile)}));

  const std::string Name = NamePart(LocalFile);
  // The whole remote path is lowercased, while the local zip keeps the name's case. Folder
  // "Srv/Lib" and file "C:/x/Job.so" give "srv/lib/job.so.zip" and "<temp>/Job.so.zip".
  const std::string RemoteZip = LowerCase(NormalizeFolder(RemoteFolder) + Name) + ".zip";
  const std::string LocalZip = NormalizeFolder(GetTempDirectory()) + Name + ".zip";
  std::string Failure;
  // The && lets unzipping, into the local file's own folder, run only after a successful download.
  // Failure then holds the message of whichever step gave up.
  const bool Done =
      WithRetry([&](std::string& Reason) { return Library.DownloadFile(RemoteZip, LocalZip, Reason); },
                "DownLoad new file[%s] failed. %s", LocalFile, AskOnFailure, Failure) &&
      WithRetry([&](std::string& Reason) { return Library.UnzipFile(LocalZip, FolderPart(LocalFile), Reason); },
                "Unzip new file[%s] failed. %s", LocalFile, AskOnFailure, Failure);
  // Fail is evaluated only when a step gave up; it copies Failure to Message and logs it.
  return Done || Fail(Failure);
}

bool UpdateFileFromList(const std::string& Answer, const std::string& LocalFile, std::string& Message,
                        bool AskOnFailure) {
  const TVersionAnswer Version = ParseVersionAnswer(Answer);
  return DownloadNewFile(Version.Modify, Version.Path, LocalFile, AskOnFailure, Message);
}
