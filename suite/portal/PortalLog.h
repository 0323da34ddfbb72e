#pragma once

#include <mutex>
#include <string>

// The portal daemon's log: one file a day, Folder + "Portal_" + yyyymmdd +
// ".log", each line "[YYYY/MM/DD hh:nn:ss:zzz] text". Safe from every
// thread; writing never raises (a line that cannot be written is lost).
class TPortalLog {
 public:
  explicit TPortalLog(std::string Folder);
  void Write(const std::string& Text);
  std::string FileName() const;

 private:
  std::string Folder_;
  std::mutex Mutex_;
};
