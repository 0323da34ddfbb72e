#pragma once

#include <mutex>
#include <string>

// The daemon's log: one file a day, Folder + "AppServer_" + yyyymmdd +
// ".log", each line "[YYYY/MM/DD hh:nn:ss:zzz] text". Safe to use from
// every thread; writing never raises (a line that cannot be written is lost).
class TAppServerLog {
 public:
  explicit TAppServerLog(std::string Folder);
  void Write(const std::string& Text);
  // The file today's lines go to.
  std::string FileName() const;

 private:
  std::string Folder_;
  std::mutex Mutex_;
};
