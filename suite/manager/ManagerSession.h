#pragma once

#include <memory>
#include <string>

#include "platform/core/Variant.h"

class TADOConnection;

// What a manager is made with: the suite database, the signed-in user and
// the installation it serves.
struct TManagerOptions {
  std::string ConnectionString;
  std::string UserCode;
  // "936", "950" or "437"; empty: the user's own (ORVMA), else "936".
  std::string UICodePage;
  // The installation folder (ending in "/"): help pages below "Help/", the
  // server's copies of the job libraries below "S_PKG/".
  std::string InstallPath;
  // What ProductID answers.
  int ProductCode = 9;
};

// The state the manager and its three objects share: one open connection to
// the suite database, and who is asking in which language.
class TManagerSession {
 public:
  // Opens the suite database (it must exist; an older schema is upgraded).
  explicit TManagerSession(const TManagerOptions& Options);
  ~TManagerSession();

  TADOConnection& Db() { return *Db_; }
  const TManagerOptions& Options() const { return Options_; }
  const std::string& UICodePage() const { return UICodePage_; }
  const std::string& UserCode() const { return Options_.UserCode; }
  // Signs User in: an active user of the suite, whose language the answers
  // take unless the options fix one. Raises for any other.
  void SetUser(const std::string& User);
  // Fixes the answers' language ("936", "950" or "437") whatever the
  // user's own; raises for any other text.
  void SetUICodePage(const std::string& CodePage);

  // The text of message Kind/Number in the UI's language, falling back to
  // the Simplified Chinese text; a text naming the code when there is none.
  std::string MessageText(const std::string& Kind, const std::string& Number);

 private:
  TManagerOptions Options_;
  std::string UICodePage_;
  std::unique_ptr<TADOConnection> Db_;
};

// The argument at Index as a text; raises a clear error naming What when it
// is missing or not a text.
std::string TextArg(const Variant& Value, const char* What);
