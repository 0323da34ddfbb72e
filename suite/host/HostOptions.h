#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// What `tandrel run` was asked to do.

// How the job runs, as the job form's buttons run it.
enum class TRunMode {
  None,    // only fill the conditions (with the window: the user runs it)
  Direct,  // direct processing at once, in the job's process or on the server
  Queue,   // into the application server's job queue
  At,      // queued to run at a set time
};

struct TRunOptions {
  std::string Module;  // a module name (QVXB27C) or the path of its file
  std::vector<std::pair<std::string, std::string>> Values;  // --set NAME=VALUE, in order
  TRunMode Mode = TRunMode::None;
  std::string At;      // --at, as given
  bool Window = false;
  std::string Screenshot;  // with the window: write its picture here and close
  std::string Language;    // "chs", "cht", "eng" or empty (the installation's)
  std::string User;
  std::string Company;
  std::string Database;
};

// A problem with what the host was asked, found before the job ran.
class EHostInput : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Exit codes of the program.
constexpr int ExitSuccess = 0;
constexpr int ExitJobFailed = 1;
constexpr int ExitBadInput = 2;
