#pragma once

#include <mutex>
#include <string>

// A daemon's log: one file a day, Folder + Prefix + "_" + yyyymmdd + ".log",
// each line "[YYYY/MM/DD hh:nn:ss:zzz] text". Safe to use from every thread;
// writing never raises and never follows a link planted at the file's name
// (a line that cannot be written safely is lost).
class TDailyLog {
 public:
  TDailyLog(std::string Folder, std::string Prefix);
  void Write(const std::string& Text);
  // The file today's lines go to.
  std::string FileName() const;

 private:
  std::string Folder_;
  std::string Prefix_;
  std::mutex Mutex_;
};
