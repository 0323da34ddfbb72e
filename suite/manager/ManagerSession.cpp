/*
 * Opens the suite database once per session and keeps the signed-in user and the answer language
 * beside it; the counter and lookup objects read these through the shared session. The language
 * starts at "936" in the constructor, and SetUser or SetUICodePage may then change it. MessageText
 * uses that language to choose among the ADMMG texts. TextArg is the shared check that turns a
 * dispatch argument into text.
 */
#include "suite/manager/ManagerSession.h"

#include "platform/core/Exceptions.h"
#include "platform/core/SysUtils.h"
#include "platform/data/ADODB.h"
#include "platform/data/DbEngine.h"
#include "suite/db/SuiteDatabase.h"

namespace {

// Only these three texts count as code pages; an empty or unknown option means "not fixed".
bool IsCodePage(const std::string& Text) { return Text == "936" || Text == "950" || Text == "437"; }

}  // namespace

TManagerSession::TManagerSession(const TManagerOptions& Options)
    : Options_(Options), Db_(OpenSuiteDatabase(Options.ConnectionString, TOpenMode::Existing)) {
  // The language is set before SetUser runs, so a user without a valid own code page still gets
  // "936".
  UICodePage_ = IsCodePage(Options.UICodePage) ? Options.UICodePage : "936";
  if (!Options.UserCode.empty()) SetUser(Options.UserCode);
}

void TManagerSession::SetUser(const std::string& User) {
  const TDbResult Found = RunSql(*Db_, "SELECT MA005, MA006 FROM ORVMA WHERE MA001 = :U", {{"U", Trim(User)}});
  // Column 1 is MA006, which must be "Y"; an unknown user and an inactive one raise the same
  // error.
  if (Found.Rows.empty() || VarToStr(Found.Rows[0][1]) != "Y")
    throw Exception("The user '" + User + "' is not a user of this suite");
  Options_.UserCode = Trim(User);
  const std::string Own = Trim(VarToStr(Found.Rows[0][0]));
  // The user's own code page (MA005) applies only while the options fix none.
  if (!IsCodePage(Options_.UICodePage) && IsCodePage(Own)) UICodePage_ = Own;
}

void TManagerSession::SetUICodePage(const std::string& CodePage) {
  if (!IsCodePage(CodePage)) throw Exception("The interface code page must be 936, 950 or 437, not '" + CodePage + "'");
  Options_.UICodePage = CodePage;
  UICodePage_ = CodePage;
}

TManagerSession::~TManagerSession() = default;

std::string TManagerSession::MessageText(const std::string& Kind, const std::string& Number) {
  // The query returns at most the wanted language's row and the "936" row; when UICodePage_ is
  // "936" both conditions pick the same rows.
  const TDbResult Found = RunSql(*Db_,
                                 "SELECT MG003, MG004 FROM ADMMG WHERE MG001 = :K AND MG002 = :N AND "
                                 "(MG003 = :CP OR MG003 = '936')",
                                 {{"K", Kind}, {"N", Number}, {"CP", UICodePage_}});
  std::string Fallback;
  for (const auto& Row : Found.Rows) {
    // An exact language match wins whatever the row order; otherwise the "936" text is kept as the
    // fallback.
    if (VarToStr(Row[0]) == UICodePage_) return VarToStr(Row[1]);
    Fallback = VarToStr(Row[1]);
  }
  // An empty stored text counts as no text and falls through to the generated message.
  if (!Fallback.empty()) return Fallback;
  return "Message " + Kind + " " + Number + " is not defined";
}

std::string TextArg(const Variant& Value, const char* What) {
  if (!VarIsStr(Value)) throw Exception(std::string(What) + " must be a text");
  return VarToStr(Value);
}
