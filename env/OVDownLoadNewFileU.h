#pragma once

#include <string>

#include "env/OVDownLoadApi.h"
#include "platform/os/DynLib.h"

// Keeping a job's library files up to date: the manager's version answer
// says what the server holds; the download library compares, fetches the
// zip of a newer file and unpacks it over the local copy.

// As WriteAlertLog, under the host program's folder.
bool WriteDownloadAlertLog(const std::string& Name, const std::string& Text,
                           const std::string& Period);

// The two values of a version answer: the server's version text and the
// server-side folder of the file.
struct TVersionAnswer {
  std::string Modify;
  std::string Path;
};
TVersionAnswer ParseVersionAnswer(const std::string& Answer);

// Trimmed; a non-empty result ends with a path delimiter.
std::string NormalizeFolder(const std::string& Text);

// The upgrader's registry switch (read on every call).
bool IsUpgraderEnabled();

// The download library, loaded for one file. A missing library or export
// leaves its entry empty; the operations then fail with a message.
class TOVDownLoad {
 public:
  TOVDownLoad();
  ~TOVDownLoad();
  TOVDownLoad(const TOVDownLoad&) = delete;
  TOVDownLoad& operator=(const TOVDownLoad&) = delete;

  bool HasCompare() const { return Compare_ != nullptr; }
  bool HasDownload() const { return Download_ != nullptr; }
  bool HasUnzip() const { return Unzip_ != nullptr; }
  // True when a download is needed (call only when HasCompare).
  bool CompareFile(const std::string& Modify, const std::string& LocalFile) const;
  bool DownloadFile(const std::string& RemoteZip, const std::string& LocalZip, std::string& Message) const;
  bool UnzipFile(const std::string& ZipName, const std::string& TargetFolder, std::string& Message) const;

 private:
  HMODULE Library_ = nullptr;
  TCompareFileToDown Compare_ = nullptr;
  TOVDownLoadFileEx Download_ = nullptr;
  TUnZipFilesOrDir Unzip_ = nullptr;
  std::string Session_;
};

// Brings LocalFile up to date with the server's version; true when it is
// current, was updated or downloads are switched off. On failure Message
// holds the reason (also logged); with AskOnFailure the user may retry.
bool DownloadNewFile(const std::string& Modify, const std::string& RemoteFolder, const std::string& LocalFile,
                     bool AskOnFailure, std::string& Message);
// The same for a version answer of the manager's GetFileList.
bool UpdateFileFromList(const std::string& Answer, const std::string& LocalFile, std::string& Message,
                        bool AskOnFailure);
