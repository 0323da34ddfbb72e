/*
 * Appends time-stamped lines to one file per day; each write takes the mutex, recreates the folder
 * if needed and recomputes the name, so lines after midnight start the next day's file.
 */
#include "suite/common/DailyLog.h"

#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"
#include "platform/os/FileUtils.h"
#include "platform/os/PrivateFiles.h"

TDailyLog::TDailyLog(std::string Folder, std::string Prefix) : Folder_(std::move(Folder)), Prefix_(std::move(Prefix)) {
  // The trailing slash lets FileName join Folder_ and Prefix_ directly.
  if (!Folder_.empty() && Folder_.back() != '/') Folder_ += '/';
}

std::string TDailyLog::FileName() const {
  return Folder_ + Prefix_ + "_" + FormatDateTime("yyyymmdd", Now()) + ".log";
}

void TDailyLog::Write(const std::string& Text) {
  try {
    const std::string Line = "[" + FormatDateTime("yyyy/mm/dd hh:nn:ss:zzz", Now(), TFormatSettings()) + "] " + Text + "\n";
    std::lock_guard<std::mutex> Guard(Mutex_);
    ForceDirectories(Folder_);
    AppendToFileSafely(FileName(), Line);
  } catch (...) {
    // A log never stops the daemon.
  }
}
