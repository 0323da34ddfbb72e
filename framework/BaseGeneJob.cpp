// The condition form's job parameters (environment, condition captions and
// values), the manager's validator, lookup and counter services, the
// program's registration and the user's rights.

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "controls/DBLabel.h"
#include "env/LibStrs.h"
#include "framework/BaseGene.h"
#include "language/CodeConverter.h"
#include "platform/core/Automation.h"
#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/MaskEdit.h"

namespace {

// Element Index of a one-dimensional array; empty outside its bounds.
Variant ElementOf(const Variant& Array, int Index) {
  // Anything that is not a one-dimensional array, an empty Variant included, yields an empty
  // Variant instead of failing.
  if (!VarIsArray(Array) || VarArrayDimCount(Array) != 1) return Variant();
  // The bounds come from the array itself, so 0-based and 1-based arrays both work; for example,
  // index 0 of a 1-based array is empty.
  if (Index < VarArrayLowBound(Array, 1) || Index > VarArrayHighBound(Array, 1)) return Variant();
  return Array.GetElement(Index);
}

// Builds a 1-based array of High slots, each set to Null, so CheckJobArray catches any slot that
// no fill step wrote.
Variant NullArray(int High) {
  Variant Array = VarArrayCreate({1, High});
  for (int I = 1; I <= High; ++I) Array.SetElement(I, Null());
  return Array;
}

}  // namespace

// --- job parameters ------------------------------------------------------------------------

bool TfrmBaseGene::BuildJobParams() {
  // Nothing of an earlier run is left to be sent by mistake.
  JobParams = Variant();
  // A job needs at least one environment item, and at least one condition unless a host run was
  // requested.
  if (EnvironmentCount <= 0 || (ConditionCount <= 0 && !HostRunRequested)) {
    ShowMessageCode("I", "000003", 0, {Variant("")});
    return false;
  }
  Variant Environment = NullArray(EnvironmentCount);
  Variant Captions = NullArray(ConditionCount);
  Variant Values = NullArray(ConditionCount);
  // Offset + FrameworkConditionCount equals ConditionCount, so the framework's own print-date
  // condition always lands in the last slot; for example, 5 conditions with 1 framework condition
  // give Offset 4 and slot 5.
  const int Offset = ConditionCount - FrameworkConditionCount;
  // Each array is filled and then checked before the next is built; the first failure returns
  // false and leaves JobParams empty.
  if (!FillConditionCaptions(Captions, Offset)) return false;
  if (!CheckJobArray(Captions, "sOption", "选择条件文字", ConditionCount)) return false;
  if (!FillConditionValues(Values, Offset)) return false;
  if (!CheckJobArray(Values, "sOptionInf", "选择条件信息", ConditionCount)) return false;
  if (!FillEnvironment(Environment, EnvironmentCount)) return false;
  if (!CheckJobArray(Environment, "sEnvSetting", "环境设置", EnvironmentCount)) return false;
  // Captions and values are converted from UI to database text; the environment array is sent
  // without conversion.
  JobParams = VarArrayOf({Environment, OvConverter->UIToDB(Captions), OvConverter->UIToDB(Values)});
  return true;
}

// Passes only a one-dimensional array whose high bound equals Expected and whose elements are all
// neither Empty nor Null; any failure shows a warning naming Phrase and returns false.
bool TfrmBaseGene::CheckJobArray(const Variant& Array, const std::string& PhraseKey, const std::string& DefaultPhrase,
                                 int Expected) {
  std::string Phrase;
  GetPhrase("TfrmBaseGene", PhraseKey, Phrase, true, DefaultPhrase);
  const bool IsList = VarIsArray(Array) && VarArrayDimCount(Array) == 1;
  // A non-array gets High -1, so it fails the count check instead of reaching the element loop.
  const int High = IsList ? VarArrayHighBound(Array, 1) : -1;
  if (High != Expected) {
    // The warning receives the phrase, the expected high bound and the actual one.
    ShowMessageCode("W", "000002", 0, {Variant(Phrase), Variant(Expected), Variant(High)});
    return false;
  }
  for (int I = VarArrayLowBound(Array, 1); I <= High; ++I) {
    const Variant Element = Array.GetElement(I);
    if (VarIsEmpty(Element) || VarIsNull(Element)) {
      // The warning receives the index of the first unfilled element.
      ShowMessageCode("W", "000003", 0, {Variant(Phrase), Variant(Expected), Variant(I)});
      return false;
    }
  }
  return true;
}

bool TfrmBaseGene::FillEnvironment(Variant& Env, int Count) {
  const Variant Items[] = {Variant(UpperCase(ProgramID)), Variant(EnvironmentCount), Variant(ConditionCount),
                           Variant(CompanyCode),          Variant(UserCode),         Variant(DatabaseCode),
                           VarFromDateTime(Now()),        Variant(ServerClass),      Variant(UpperCase(JobKind))};
  // Writes stop at the smaller of Count and the nine items; with Count above 9, the extra slots
  // stay Null and CheckJobArray rejects the array.
  const int High = std::min<int>(Count, std::size(Items));
  // The array's own high bound also limits the writes, so a shorter array is never written past
  // its end.
  for (int I = 1; I <= High && I <= VarArrayHighBound(Env, 1); ++I) Env.SetElement(I, Items[I - 1]);
  return true;
}

bool TfrmBaseGene::FillConditionCaptions(Variant& Captions, int Offset) {
  std::string Message;
  try {
    // The flag is set before the write and stays set even if the write throws; RunServerModule
    // passes it to the server as 1 or 0.
    CaptionsFilled = true;
    // The caption slot holds a pair: the today label's text and the name of the date edit.
    Captions.SetElement(Offset + FrameworkConditionCount,
                        VarArrayOf({Variant(lblToday->Caption()), Variant("edPrintDate")}));
  } catch (const std::exception&) {
    std::string Text;
    GetMessageText("I", "000011", Text);
    // The message is a code list, "E;000030;" followed by the looked-up text; an empty message
    // means success.
    Message = "E;000030;" + Text;
  }
  // This is also called on success, with an empty string.
  ShowMessageCodes(Message);
  return Message.empty();
}

bool TfrmBaseGene::FillConditionValues(Variant& Values, int Offset) {
  std::string Message;
  try {
    // The separator can be longer than one character, so both comparisons use its full size, and
    // the size test keeps the suffix comparison inside the text.
    const std::string Sep = DateSeparator();
    const std::string T = Trim(edPrintDate->Text());
    // A date missing its first or last part is no date.
    const bool Partial = T.compare(0, Sep.size(), Sep) == 0 ||
                         (T.size() >= Sep.size() && T.compare(T.size() - Sep.size(), Sep.size(), Sep) == 0);
    // A blank or partial text is sent as an empty string, which is still a filled element, so
    // CheckJobArray accepts a blank print date.
    const std::string Value = T.empty() || Partial ? std::string() : NormalizeDate(edPrintDate->Text());
    Values.SetElement(Offset + FrameworkConditionCount, Variant(Value));
  } catch (const std::exception&) {
    Message = "E;000030";
  }
  ShowMessageCodes(Message);
  return Message.empty();
}

// --- server services -------------------------------------------------------------------------

bool TfrmBaseGene::QueryValidator(const std::string& Table, const std::string& Kind, bool QueryMode, Variant& Result,
                                  const Variant& Keys) {
  // The keys are converted before the dispatch check.
  Variant DBKeys = OvConverter->UIToDB(Keys);
  // Without a validator object nothing is queried: the result is false and Result is left
  // untouched.
  if (!VarIsDispatch(Validator)) return false;
  // A failure to set ProductID or BaseLimited is ignored, and the query still runs.
  try {
    VarPut(Validator, "ProductID", Variant(ProductCode));
  } catch (const std::exception&) {
  }
  try {
    VarPut(Validator, "BaseLimited", VarAnsiStr(RightsText));
  } catch (const std::exception&) {
  }
  bool Found = false;
  try {
    Variant TableArg(Table), KindArg(Kind), DatabaseArg(DatabaseCode);
    // QueryMode chooses QueryData over CheckValue; all five arguments go by reference, so Result
    // receives the server's record.
    Found = VarCall(Validator, QueryMode ? "QueryData" : "CheckValue",
                    {VarRef(TableArg), VarRef(KindArg), VarRef(DatabaseArg), VarRef(DBKeys), VarRef(Result)})
                .AsBoolean();
  } catch (const std::exception&) {
    // Any exception from the call counts as not found.
    Found = false;
  }
  // Result is converted back to UI text even when the call failed.
  if (TextsConverted) Result = OvConverter->DBToUI(Result);
  return Found;
}

// An Index of -2 selects query mode; any other Index picks that element from the returned record.
bool TfrmBaseGene::LookupValue(const Variant& Table, const Variant& Kind, const std::string& Severity, int Index,
                               Variant& Value, const Variant& Keys) {
  // The user is cancelling: nothing is looked up or reported.
  if (btnCancel != nullptr && ActiveControl() == btnCancel) return true;
  Variant Record;
  std::string Message;
  bool Ok = true;
  // Empty or Null keys skip the query, so Ok stays true and Value ends empty.
  if (!VarIsEmpty(Keys) && !VarIsNull(Keys)) {
    if (!QueryValidator(Table.AsString(), Kind.AsString(), Index == -2, Record, Keys)) {
      Ok = false;
      std::string Text;
      // Only severities "E" and "W" produce a message; any other severity returns false silently.
      if (Severity == "E" || Severity == "W") GetMessageText("I", "000008", Text);
      if (Severity == "E") Message = "E;000001;" + Text;
      if (Severity == "W") Message = "W;000004;" + Text;
    }
  }
  Value = Variant();
  if (!VarIsEmpty(Record) && !VarIsNull(Record)) {
    // An index outside the record's bounds yields the whole record; for example, Index -2, or an
    // index past the high bound, returns the record unsplit.
    const bool Inside = VarIsArray(Record) && VarArrayDimCount(Record) == 1 &&
                        Index >= VarArrayLowBound(Record, 1) && Index <= VarArrayHighBound(Record, 1);
    Value = Inside ? Record.GetElement(Index) : Record;
  }
  ShowMessageCodes(Message);
  return Ok;
}

void TfrmBaseGene::LookupF2Data(const std::string& Table, const std::string& Kind, Variant& Result, bool Flag,
                                const std::string& Extra, const Variant& Keys) {
  // Result is cleared first, so every early return leaves it empty.
  Result = Variant();
  if (!VarIsDispatch(LookupWindow)) return;
  // The request's items keep a fixed order; only Keys and Extra are converted to database text.
  const Variant Request = VarArrayOf({Variant(Table), Variant(Kind), OvConverter->UIToDB(Keys), Variant(Flag),
                                      OvConverter->UIToDB(Variant(Extra)), Variant(CompanyCode), Variant(DatabaseCode),
                                      Variant(static_cast<int>(Handle())), Variant(1), Variant(false),
                                      Variant(ProductCode), Variant(""), Variant(""), Variant(""),
                                      VarOleStr(RightsText), Variant(RightsChar8), Variant(RightsChar7), Manager,
                                      Variant(UserCode)});
  try {
    Result = VarCall(LookupWindow, "F2GetData", {Request});
  } catch (const Exception& E) {
    AddErrorText(E.Message());
    Result = Variant();
    return;
  }
  if (TextsConverted) Result = OvConverter->DBToUI(Result);
}

void TfrmBaseGene::GetCounterValue(const std::string& Name, const Variant& Keys, Variant& Result) {
  Result = Variant();
  if (!VarIsDispatch(Counter)) return;
  // The keys are copied into a local because the call takes them by reference.
  Variant Arguments = Keys;
  try {
    // The counter name is upper-cased; company and database travel as a separate two-item array.
    Result = VarCall(Counter, "GetCounter",
                     {UpperCase(Name), VarRef(Arguments), VarArrayOf({Variant(CompanyCode), Variant(DatabaseCode)})});
  } catch (const Exception& E) {
    AddErrorText(E.Message());
    Result = Variant();
    return;
  }
  if (TextsConverted) Result = OvConverter->DBToUI(Result);
}

// For example, a fourth field "YYYYYYNY" makes RightsChar7 false and RightsChar8 true, while a
// field of only 6 characters makes both false.
void TfrmBaseGene::ApplyRights(const Variant& Rights) {
  // Characters 7 and 8 of the fourth field; a missing one counts as "N".
  const std::string Field = GetSepField(ElementOf(Rights, 1).AsString(), ",", 4);
  RightsChar7 = Field.size() >= 7 && Field[6] != 'N';
  RightsChar8 = Field.size() >= 8 && Field[7] != 'N';
  const Variant Items = ElementOf(Rights, 5);
  // Without an array in element 5, RightsText is empty, and QueryValidator and LookupF2Data then
  // send that empty text.
  RightsText = VarIsArray(Items) ? PackEtxList(ElementOf(Rights, 4).AsString(), Items) : std::string();
  AfterRightsApplied();
}

void TfrmBaseGene::ConvertForDisplay(const Variant& Value, Variant& Result) { Result = OvConverter->DesignToUI(Value); }

void TfrmBaseGene::ConvertFromDatabase(const Variant& Value, Variant& Result) { Result = OvConverter->DBToUI(Value); }

// --- the program's registration --------------------------------------------------------------

void TfrmBaseGene::ReadRegisteredProgram() {
  std::string Name = ProgramID;
  bool Log = false;
  Variant Record;
  // The registration is read through CheckValue on table "ADMMB", kind "01", keyed by the program
  // ID.
  if (QueryValidator("ADMMB", "01", false, Record, VarArrayOf({Variant(ProgramID)}))) {
    try {
      // Element 0 holds the name and element 4 the log flag "Y"; element 7 replaces the name only
      // under UI code page 437 with a record of at least 8 elements.
      Name = ElementOf(Record, 0).AsString();
      Log = ElementOf(Record, 4).AsString() == "Y";
      if (VarIsArray(Record) && VarArrayHighBound(Record, 1) - VarArrayLowBound(Record, 1) + 1 >= 8 &&
          GetUICodePage() == "437")
        Name = ElementOf(Record, 7).AsString();
    } catch (const std::exception&) {
      // Any failure while reading the record falls back to the ID and no logging.
      Name = ProgramID;
      Log = false;
    }
  }
  // A registration without a name leaves the program known by its ID.
  if (Trim(Name).empty()) Name = ProgramID;
  // Name and title always receive the same text.
  ProgramName = Name;
  ProgramTitle = Name;
  WantLog_ = Log;
}
