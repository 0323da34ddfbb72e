/*
 * Parses a periodic job's date-rule list into TDateRule values and rewrites the job's condition
 * values with dates moved from a run date. ReadDateRules checks the leading count and hands each
 * rule text, split on the separator, to a TRuleReader. The reader fetches fields by 1-based number
 * and raises EDateRuleError naming the rule and field. ApplyDateRules walks the rules in order and
 * passes each moving date through ShiftedDate.
 */
#include "suite/appserver/DateRuleList.h"

#include <charconv>

#include "platform/core/SysUtils.h"
#include "schedule/CalendarDays.h"

namespace {

constexpr char Separator = '\x03';
// More rules than a form has date conditions would be a forged list.
constexpr int MaxRules = 200;

// Splits at every separator and keeps empty fields, so a text with no separator yields one field
// and a trailing separator yields an empty last field.
std::vector<std::string> Fields(const std::string& Rule) {
  std::vector<std::string> Result;
  size_t Start = 0;
  for (;;) {
    const size_t At = Rule.find(Separator, Start);
    Result.push_back(Rule.substr(Start, At == std::string::npos ? std::string::npos : At - Start));
    if (At == std::string::npos) return Result;
    Start = At + 1;
  }
}

class TRuleReader {
 public:
  TRuleReader(int Index, std::vector<std::string> Fields) : Index_(Index), Fields_(std::move(Fields)) {}

  std::string Field(size_t Number) const {
    if (Number > Fields_.size()) Fail(Number, "is missing");
    return Trim(Fields_[Number - 1]);
  }

  int Number(size_t Field, int Low, int High) const {
    const std::string Text = this->Field(Field);
    int Value = 0;
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    // from_chars accepts no leading '+' and stops at the first non-digit, so '+5' fails to parse
    // and '12x' fails the end check.
    if (Text.empty() || Error != std::errc() || End != Text.data() + Text.size() || Value < Low || Value > High) {
      Fail(Field, "'" + Text + "' is no whole number from " + std::to_string(Low) + " to " + std::to_string(High));
    }
    return Value;
  }

  // Reads the five fields of one shift from First on: the moves flag, then N1, unit, mode and N2,
  // each held to the range TDateShift documents.
  TDateShift Shift(size_t First) const {
    TDateShift S;
    const std::string Moves = Field(First);
    if (Moves != "Y" && Moves != "N") Fail(First, "'" + Moves + "' is neither Y nor N");
    S.Moves = Moves == "Y";
    S.N1 = Number(First + 1, -99, 99);
    S.Unit = Number(First + 2, 0, 1);
    S.Mode = Number(First + 3, 0, 2);
    S.N2 = Number(First + 4, -999, 999);
    return S;
  }

  [[noreturn]] void Fail(size_t Field, const std::string& What) const {
    throw EDateRuleError("Date rule " + std::to_string(Index_) + ": field " + std::to_string(Field) + " " + What);
  }

 private:
  int Index_;
  std::vector<std::string> Fields_;
};

TDateRule ReadRule(int Index, const std::string& Text) {
  const TRuleReader R(Index, Fields(Text));
  TDateRule Rule;
  const std::string Kind = R.Field(1);
  if (Kind != "0" && Kind != "1") R.Fail(1, "'" + Kind + "' is no rule kind (1 a date, 0 a range)");
  Rule.Range = Kind == "0";
  Rule.Control = R.Field(2);
  Rule.Begin = R.Shift(3);
  if (Rule.Range) Rule.End = R.Shift(8);
  // A single date has its shift in fields 3 to 7, so granularity is field 8 and position 9; a
  // range adds the end's shift in fields 8 to 12, which moves them to 13 and 14.
  const size_t GranularityField = Rule.Range ? 13 : 8;
  const std::string Granularity = R.Field(GranularityField);
  if (Granularity != "D" && Granularity != "M") R.Fail(GranularityField, "'" + Granularity + "' is neither D nor M");
  Rule.YearMonth = Granularity == "M";
  // A rule for a date field that is no condition has no position: it moves nothing.
  Rule.Position = Fields(Text).size() > GranularityField ? R.Number(GranularityField + 1, 1, 100000) : 0;
  return Rule;
}

schedule::Day AddDays(schedule::Day D, int Days) { return D + std::chrono::days(Days); }

}  // namespace

std::vector<TDateRule> ReadDateRules(const Variant& List) {
  if (!VarIsArray(List) || VarArrayDimCount(List) != 1) throw EDateRuleError("The date-rule list is no list");
  const int Low = VarArrayLowBound(List, 1);
  const int High = VarArrayHighBound(List, 1);
  const Variant CountValue = VarArrayGet(List, {Low});
  int Count = -1;
  if (VarIsOrdinal(CountValue) || VarIsStr(CountValue)) Count = StrToIntDef(VarToStr(CountValue), -1);
  // The first element is the rule count and must equal the number of elements after it: with
  // bounds 0 to 3 the count must be 3. A count that is neither ordinal nor text reads as -1 and is
  // refused.
  if (Count < 0 || Count > MaxRules || Count != High - Low) {
    throw EDateRuleError("The date-rule list's count '" + VarToStr(CountValue) + "' does not match its " +
                         std::to_string(High - Low) + " rules");
  }
  std::vector<TDateRule> Rules;
  for (int I = 1; I <= Count; ++I) {
    const Variant Item = VarArrayGet(List, {Low + I});
    if (!VarIsStr(Item)) throw EDateRuleError("Date rule " + std::to_string(I) + " is no text");
    Rules.push_back(ReadRule(I, VarToStr(Item)));
  }
  return Rules;
}

std::string ShiftedDate(const std::string& Base, const TDateShift& Shift) {
  using namespace schedule;
  // A six-character base is a year and month: it moves N1 months from its first day and is cut
  // back to six characters, so unit, mode and N2 play no part.
  if (Base.size() == 6) {
    const std::optional<Day> First = ParseYmd(Base + "01");
    return First ? YmdText(ShiftMonths(*First, Shift.N1)).substr(0, 6) : "";
  }
  const std::optional<Day> From = ParseYmd(Base);
  if (!From) return "";
  Day Result{};
  if (Shift.Unit == 0) {
    const Day W = AddDays(*From, 7 * Shift.N1);
    if (Shift.Mode == 0) {
      Result = AddDays(W, Shift.N2);
    } else if (Shift.Mode == 1) {
      // DayOfWeek counts the week's first day as 1, so mode 1 steps back to that day and mode 2
      // forward to day 7; when DayOfWeek(W) is 3, mode 1 moves back 2 days and mode 2 forward 4.
      Result = AddDays(W, 1 - DayOfWeek(W));
    } else {
      Result = AddDays(W, 7 - DayOfWeek(W));
    }
  } else {
    const Day D = ShiftMonths(*From, Shift.N1);
    const std::chrono::year_month YM = MonthOf(D);
    if (Shift.Mode == 0) {
      Result = AddDays(D, Shift.N2);
    } else if (Shift.Mode == 1) {
      Result = DayOfMonthOrLast(YM, 1);
    } else {
      Result = DayOfMonthOrLast(YM, 31);
    }
  }
  // A result outside the calendar's range gives the empty text, as an unreadable base does.
  return InCalendar(Result) ? YmdText(Result) : "";
}

Variant ApplyDateRules(const Variant& Values, const std::vector<TDateRule>& Rules, const std::string& RunDate) {
  Variant Result = Values;
  if (Rules.empty()) return Result;
  if (!VarIsArray(Result) || VarArrayDimCount(Result) != 1) throw EDateRuleError("The condition values are no list");
  const int Low = VarArrayLowBound(Result, 1);
  const int High = VarArrayHighBound(Result, 1);
  auto Moved = [&](const TDateShift& Shift, bool YearMonth) {
    const std::string Base = YearMonth ? RunDate.substr(0, 6) : RunDate;
    // An unmoving shift answers the run date itself, or its year and month, without passing
    // through ShiftedDate.
    if (Shift.N1 == 0 && Shift.Mode == 0 && Shift.N2 == 0) return Base;
    return ShiftedDate(Base, Shift);
  };
  for (const TDateRule& Rule : Rules) {
    if (Rule.Position == 0) continue;
    // Positions count from 1 whatever the array's low bound.
    const int At = Low + Rule.Position - 1;
    // The reader only yields positions of at least 1, so only the high side needs a check:
    // position 5 in a 1-based array of four is refused.
    if (At > High) {
      throw EDateRuleError("The date rule for " + Rule.Control + " names condition " + std::to_string(Rule.Position) +
                           " of " + std::to_string(High - Low + 1));
    }
    Variant V = VarArrayGet(Result, {At});
    if (!Rule.Range) {
      if (Rule.Begin.Moves) V = Variant(Moved(Rule.Begin, Rule.YearMonth));
    } else {
      // A range is its first two elements, whatever the array's low bound.
      if (!VarIsArray(V) || VarArrayDimCount(V) != 1 || VarArrayHighBound(V, 1) - VarArrayLowBound(V, 1) < 1) {
        throw EDateRuleError("The value of the range condition " + Rule.Control + " is no range");
      }
      const int From = VarArrayLowBound(V, 1);
      // Only the moving ends are rewritten and the other keeps the client's value; the changed
      // range is then put back into Result.
      if (Rule.Begin.Moves) VarArrayPut(V, Variant(Moved(Rule.Begin, Rule.YearMonth)), {From});
      if (Rule.End.Moves) VarArrayPut(V, Variant(Moved(Rule.End, Rule.YearMonth)), {From + 1});
    }
    VarArrayPut(Result, V, {At});
  }
  return Result;
}
