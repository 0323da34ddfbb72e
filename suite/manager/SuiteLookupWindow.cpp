/*
 * Serves the lookup-window automation object. Each registered method reads its request, uses the
 * session's database and language, and shows a modal platform dialog. The answer depends on
 * whether the dialog ends with mrOk and a picked row. F2GetData runs the lookup of SuiteLookups
 * before it creates its dialog.
 */
#include "suite/manager/SuiteLookupWindow.h"

#include <memory>

#include "platform/core/DateUtils.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/SysUtils.h"
#include "platform/data/ADODB.h"
#include "platform/data/DbEngine.h"
#include "suite/db/SuiteDatabase.h"
#include "suite/manager/LookupDialog.h"
#include "suite/manager/ManagerSession.h"
#include "suite/manager/SuiteLookups.h"

namespace {

// The request array of F2GetData: [0] table, [1] kind, [2] keys, ... [6]
// database code, ... [14] rights text; 19 elements.
const int F2RequestSize = 19;

// Forms are released through Free; the TFormPtr alias frees each dialog on every return path and
// on exceptions.
struct TFormDeleter {
  void operator()(TCustomForm* Form) const { Form->Free(); }
};
template <class T>
using TFormPtr = std::unique_ptr<T, TFormDeleter>;

// Offsets count from the array's low bound, whatever base the caller used.
Variant Element(const Variant& Array, int Offset) { return Array.GetElement(VarArrayLowBound(Array, 1) + Offset); }

// "yyyymmdd" of a valid date, or false.
bool ReadYmd(const std::string& Text, TDateTime& Date) {
  // Only exactly eight digits are read; anything else leaves Date untouched.
  if (Text.size() != 8 || Text.find_first_not_of("0123456789") != std::string::npos) return false;
  // TryEncodeDate rejects an impossible month or day, such as month 13.
  return TryEncodeDate(StrToInt(Text.substr(0, 4)), StrToInt(Text.substr(4, 2)), StrToInt(Text.substr(6, 2)), Date);
}

}  // namespace

TSuiteLookupWindow::TSuiteLookupWindow(std::shared_ptr<TManagerSession> Session)
    : TAutoObject("Tandrel.F2Window"), Session_(std::move(Session)) {
  RegisterMethod("F2GetData", [this](TDispArgs& A) { return F2GetData(A); });
  RegisterMethod("ShowInputDay", [this](TDispArgs& A) { return ShowInputDay(A); });
  RegisterMethod("GetPhrase", [this](TDispArgs& A) { return GetPhrase(A); });
}

Variant TSuiteLookupWindow::F2GetData(TDispArgs& Args) {
  const Variant Request = Arg(Args, 0);
  // The request must have exactly 19 elements, though only elements 0, 1, 2, 6 and 14 are read.
  if (!VarIsArray(Request) || VarArrayDimCount(Request) != 1 ||
      VarArrayHighBound(Request, 1) - VarArrayLowBound(Request, 1) + 1 != F2RequestSize)
    throw Exception("F2GetData: the request must be an array of " + IntToStr(F2RequestSize) + " values");
  TLookupRequest Lookup;
  Lookup.Table = TextArg(Element(Request, 0), "F2GetData: the table");
  Lookup.Kind = TextArg(Element(Request, 1), "F2GetData: the kind");
  Lookup.Keys = Element(Request, 2);
  Lookup.DatabaseCode = VarToStr(Element(Request, 6));
  const Variant Rights = Element(Request, 14);
  // A rights element that is not text means no limits.
  Lookup.Limits = RightsLimits(VarIsStr(Rights) ? VarToStr(Rights) : "");
  // The lookup runs before the dialog is created, so a bad request raises without any window
  // appearing.
  const TLookupAnswer Answer = RunLookup(Session_->Db(), Lookup, Session_->UICodePage());

  TFormPtr<TfrmSuiteLookup> Dialog(CreateForm<TfrmSuiteLookup>(nullptr));
  Dialog->SetLanguage(Session_->UICodePage());
  Dialog->SetCaption(Lookup.Table + " " + Lookup.Kind);
  Dialog->SetRows(Answer.Captions, Answer.Rows);
  // A cancel, or an OK with nothing picked, answers an empty Variant.
  if (Dialog->ShowModal() != mrOk || Dialog->PickedRow() < 0) return Variant();
  // The answer is an array holding one array: the picked row.
  return VarArrayOf({VarArrayOf(Dialog->Row(Dialog->PickedRow()))});
}

Variant TSuiteLookupWindow::ShowInputDay(TDispArgs& Args) {
  const Variant Request = Arg(Args, 0);
  // At least two elements are required; the database code named in the message is never read.
  if (!VarIsArray(Request) || VarArrayDimCount(Request) != 1 ||
      VarArrayHighBound(Request, 1) - VarArrayLowBound(Request, 1) < 1)
    throw Exception("ShowInputDay: the request must be [calendar flag, start date, database code]");
  const Variant Flag = Element(Request, 0);
  TDateTime Start = ::Date();
  ReadYmd(Trim(VarToStr(Element(Request, 1))), Start);  // an unreadable start shows today

  TFormPtr<TfrmSuiteCalendar> Dialog(CreateForm<TfrmSuiteCalendar>(nullptr));
  Dialog->SetLanguage(Session_->UICodePage());
  // Only an ordinal, non-zero flag turns on ROC years; a text flag counts as off.
  Dialog->SetRocYears(VarIsOrdinal(Flag) && VarToInt64(Flag) != 0);
  Dialog->SetDate(Start);
  // A cancel answers an empty text, where F2GetData answers an empty Variant.
  if (Dialog->ShowModal() != mrOk) return Variant("");
  return Variant(FormatDateTime("yyyymmdd", Dialog->Date()));
}

Variant TSuiteLookupWindow::GetPhrase(TDispArgs& Args) {
  const std::string User = Trim(VarToStr(Arg(Args, 0)));
  // Sorting PH001 descending lists the user's own phrases before the shared '' ones, in PH002
  // order within each group.
  const TDbResult Phrases =
      RunSql(Session_->Db(), "SELECT PH003 FROM ADMPH WHERE PH001 IN (:U, '') ORDER BY PH001 DESC, PH002 LIMIT 1000",
             {{"U", User}});
  TFormPtr<TfrmSuiteLookup> Dialog(CreateForm<TfrmSuiteLookup>(nullptr));
  Dialog->SetLanguage(Session_->UICodePage());
  Dialog->SetCaption(Session_->UICodePage() == "437"   ? "Phrases"
                     : Session_->UICodePage() == "950" ? "常用語"
                                                       : "常用语");
  Dialog->SetRows({Session_->UICodePage() == "437" ? "Phrase" : "词句"}, Phrases.Rows);
  if (Dialog->ShowModal() != mrOk || Dialog->PickedRow() < 0) return Variant("");
  // Answers the picked row's only column, PH003.
  return Variant(VarToStr(Dialog->Row(Dialog->PickedRow()).at(0)));
}
