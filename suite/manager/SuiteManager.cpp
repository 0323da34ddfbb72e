/*
 * Serves the host's manager automation object. The constructor registers each dispatch name
 * against a lambda, and three of those lambdas hand out counter, validator and lookup-window
 * objects that share this manager's session, so the user and language set here through UserCode
 * and UICodePage are the ones those objects see. GetMessage turns a kind letter and a number into
 * a fixed form before asking the session for the text. CallHelp opens a help page below the
 * installation. GetFileList reports the time stamp and path of a library file in the server's
 * library folder. CreateSuiteManager builds a fresh session for each manager.
 */
#include "suite/manager/SuiteManager.h"

#include <chrono>
#include <filesystem>

#include "platform/core/DateUtils.h"
#include "platform/core/Exceptions.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Shell.h"
#include "suite/manager/SuiteCounter.h"
#include "suite/manager/SuiteLookupWindow.h"
#include "suite/manager/SuiteValidator.h"

namespace {

// The server's copies of the job libraries, below the installation.
const char* const ServerLibraryFolder = "S_PKG/";
const char* const HelpFolder = "Help/";
const double UnixEpochDays = 25569.0;  // 1970-01-01 as a TDateTime
const double SecondsPerDay = 86400.0;

// Letters, digits and "_" only: a name that stays inside its folder.
bool IsPlainName(const std::string& Text) {
  // The 64-character cap and the letter set keep out separators, dots and blanks, so the name
  // cannot leave the folder it is joined to; an empty name is refused.
  return !Text.empty() && Text.size() <= 64 &&
         Text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") == std::string::npos;
}

// Raises unless Value is a one-dimensional array with at least one element, then returns the
// element at its low bound, whether that bound is 0 or 1.
Variant FirstElement(const Variant& Value, const char* What) {
  if (!VarIsArray(Value) || VarArrayDimCount(Value) != 1 || VarArrayHighBound(Value, 1) < VarArrayLowBound(Value, 1))
    throw Exception(std::string(What) + " must be an array");
  return Value.GetElement(VarArrayLowBound(Value, 1));
}

}  // namespace

TSuiteManager::TSuiteManager(std::shared_ptr<TManagerSession> Session)
    : TAutoObject("Tandrel.Manager"), Session_(std::move(Session)) {
  // Each call creates a new object over the same shared session, so it follows the user and
  // language set on this manager later.
  RegisterMethod("Com_Counter", [this](TDispArgs&) { return CreateAutoObject<TSuiteCounter>(Session_); });
  RegisterMethod("Com_Validator", [this](TDispArgs&) { return CreateAutoObject<TSuiteValidator>(Session_); });
  RegisterMethod("Com_F2Window", [this](TDispArgs&) { return CreateAutoObject<TSuiteLookupWindow>(Session_); });
  RegisterMethod("ProductID", [this](TDispArgs&) { return Variant(Session_->Options().ProductCode); });
  RegisterMethod("GetMessage", [this](TDispArgs& A) { return GetMessage(A); });
  RegisterMethod("CallHelp", [this](TDispArgs& A) { return CallHelp(A); });
  RegisterMethod("GetFileList", [this](TDispArgs& A) { return GetFileList(A); });
  // The host signs its user in after creating the manager by class name.
  RegisterProperty(
      "UserCode", [this](TDispArgs&) { return Variant(Session_->UserCode()); },
      [this](TDispArgs&, const Variant& Value) { Session_->SetUser(TextArg(Value, "UserCode")); });
  // A host that chose the interface language sets it here, after UserCode.
  RegisterProperty(
      "UICodePage", [this](TDispArgs&) { return Variant(Session_->UICodePage()); },
      [this](TDispArgs&, const Variant& Value) { Session_->SetUICodePage(Trim(TextArg(Value, "UICodePage"))); });
}

Variant TSuiteManager::GetMessage(TDispArgs& Args) {
  const std::string Kind = UpperCase(Trim(TextArg(Arg(Args, 0), "GetMessage: the kind")));
  const Variant NumberArg = Arg(Args, 1);
  // An integer argument becomes its decimal text and any other argument is read as text and
  // trimmed, so 42 and " 42 " both end as "42".
  std::string Number =
      VarIsOrdinal(NumberArg) ? IntToStr(VarToInt64(NumberArg)) : Trim(TextArg(NumberArg, "GetMessage: the number"));
  // A leading minus is dropped before the digit check, so -17 is looked up as 17.
  if (!Number.empty() && Number[0] == '-') Number.erase(0, 1);
  if (Kind.size() != 1 || Kind[0] < 'A' || Kind[0] > 'Z')
    throw Exception("GetMessage: the kind must be one letter, not '" + Kind + "'");
  if (Number.empty() || Number.size() > 6 || Number.find_first_not_of("0123456789") != std::string::npos)
    throw Exception("GetMessage: the number must have at most six digits, not '" + Number + "'");
  // Left-pads to six digits: kind "e" with number 42 reaches the session as "E" and "000042".
  Number.insert(0, 6 - Number.size(), '0');
  return Variant(Session_->MessageText(Kind, Number));
}

// Help pages are Help/<system>/<code>.html below the installation; the
// desktop opens them.
Variant TSuiteManager::CallHelp(TDispArgs& Args) {
  const Variant Request = Arg(Args, 0);
  // High minus low must be at least 1, so bounds 0..1 pass and a one-element array is refused.
  if (!VarIsArray(Request) || VarArrayDimCount(Request) != 1 ||
      VarArrayHighBound(Request, 1) - VarArrayLowBound(Request, 1) < 1)
    throw Exception("CallHelp: the request must be [system code, help code]");
  const int Low = VarArrayLowBound(Request, 1);
  const std::string System = Trim(VarToStr(Request.GetElement(Low)));
  const std::string Code = Trim(VarToStr(Request.GetElement(Low + 1)));
  if (!IsPlainName(System) || !IsPlainName(Code))
    throw Exception("CallHelp: '" + System + "' / '" + Code + "' names no help page");
  const std::string Page = Session_->Options().InstallPath + HelpFolder + System + "/" + Code + ".html";
  // Checked before the shell is asked, so a missing page gives an error that names the full path.
  if (!std::filesystem::exists(Page)) throw Exception("CallHelp: there is no help page " + Page);
  if (!ShellExecute("open", Page)) throw Exception("CallHelp: the help page " + Page + " cannot be shown");
  return Variant();
}

// The version answer of a job library the server keeps: its time stamp and
// where it lies. An unknown library gets an empty answer.
Variant TSuiteManager::GetFileList(TDispArgs& Args) {
  const std::string Name =
      Trim(TextArg(FirstElement(Arg(Args, 0), "GetFileList: the request"), "GetFileList: the file name"));
  if (Name.empty() || Name.find('/') != std::string::npos || Name.find('\\') != std::string::npos || Name == "." ||
      Name == "..")
    throw Exception("GetFileList: '" + Name + "' is no file name");
  // A module may still ask for its library by the classic ".dll" name.
  std::string Wanted = Name;
  // The suffix test ignores case and needs at least one character before the suffix: "Post.DLL" is
  // looked for as "Post.so", while ".dll" alone stays unchanged.
  if (Wanted.size() > 4 && SameText(Wanted.substr(Wanted.size() - 4), ".dll"))
    Wanted.replace(Wanted.size() - 4, 4, ".so");
  const std::filesystem::path Folder = Session_->Options().InstallPath + ServerLibraryFolder;
  std::error_code Ec;
  // With the error-code overload, a missing or unreadable folder yields no entries, so the method
  // falls through to the empty answer instead of raising.
  for (const auto& Entry : std::filesystem::directory_iterator(Folder, Ec)) {
    // Names compare without regard to case, and the first match in the directory's unspecified
    // order is the one answered.
    if (!Entry.is_regular_file() || !SameText(Entry.path().filename().string(), Wanted)) continue;
    const auto Time = std::chrono::file_clock::to_sys(Entry.last_write_time());
    // Whole seconds since 1970 become days added to the TDateTime of 1970-01-01: 43200 seconds
    // gives 25569.5, noon of that day.
    const auto Seconds = std::chrono::duration_cast<std::chrono::seconds>(Time.time_since_epoch()).count();
    // Universal time, so every client compares the same text.
    const std::string Stamp = FormatDateTime("yyyy-mm-dd hh:nn:ss", UnixEpochDays + Seconds / SecondsPerDay);
    return Variant("<Modify>" + Stamp + "</Modify><Path>" + Entry.path().string() + "</Path>");
  }
  return Variant("");
}

Variant CreateSuiteManager(const TManagerOptions& Options) {
  // Each manager gets a session of its own, built from Options, and the objects it hands out share
  // that session.
  return CreateAutoObject<TSuiteManager>(std::make_shared<TManagerSession>(Options));
}
