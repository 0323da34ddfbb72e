/*
 * Appends timestamped lines to a daily file, working out the file name from the current date for
 * each line, so lines after midnight go to the next day's file.
 */
#include "suite/appserver/AppServerLog.h"

#include <cstdio>

#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"
#include "platform/os/FileUtils.h"

TAppServerLog::TAppServerLog(std::string Folder) : Folder_(std::move(Folder)) {
  if (!Folder_.empty() && Folder_.back() != '/') Folder_ += '/';
}

std::string TAppServerLog::FileName() const { return Folder_ + "AppServer_" + FormatDateTime("yyyymmdd", Now()) + ".log"; }

void TAppServerLog::Write(const std::string& Text) {
  try {
    // The line is built before locking; the mutex only serializes directory creation and the
    // append, so lines from different threads do not interleave.
    const std::string Line = "[" + FormatDateTime("yyyy/mm/dd hh:nn:ss:zzz", Now(), TFormatSettings()) + "] " + Text + "\n";
    std::lock_guard<std::mutex> Guard(Mutex_);
    ForceDirectories(Folder_);
    if (FILE* File = std::fopen(FileName().c_str(), "a")) {
      std::fwrite(Line.data(), 1, Line.size(), File);
      std::fclose(File);
    }
  } catch (...) {
    // A log never stops the server.
  }
}
