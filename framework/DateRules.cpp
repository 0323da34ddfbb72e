/*
 * Reads and writes the text form of relative-date rules and applies them to a periodic job's
 * condition values. A rule text is fields joined by DateRuleSep: the kind (0 range, 1 single
 * date), the control name, one or two five-field moves, the granularity D or M, and an optional
 * position. ParseDateRule checks every field and reports the first problem through Error, while
 * DateRuleText writes the same layout back. DateRuleList resolves each rule's control to its index
 * among the condition captions and builds a counted list. ApplyDateRules takes such a list and
 * moves the values at those positions from the run date through MoveDate and RelativeDate.
 */
#include "framework/DateRules.h"

#include "env/KestruneU.h"
#include "env/LibStrs.h"
#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"

namespace {

// Text that is no number counts as 0.
int Number(const std::string& Text) { return StrToIntDef(Trim(Text), 0); }

std::string TwoDigits(int Value) { return Value < 10 ? "0" + std::to_string(Value) : std::to_string(Value); }

// The first or last day of the month of a 'yyyymmdd' text.
std::string MonthEdge(const std::string& Ymd, bool Last) {
  // An unreadable date (0) gives an empty text; otherwise the first six characters are kept and
  // only the day is replaced, so 20240215 with Last gives 20240229.
  const TDateTime Date = YmdToDate(Ymd);
  if (Date == 0) return std::string();
  int Year = 0, Month = 0, Day = 0;
  DecodeDate(Date, Year, Month, Day);
  return Ymd.substr(0, 6) + TwoDigits(Last ? DaysOfMonth(Year, Month) : 1);
}

// Rule texts are short; a longer one is no rule of ours.
constexpr size_t MaxRuleText = 1024;
// A single rule has the kind, the control, one five-field move and the granularity, 8 fields; a
// range rule adds a second move, giving 13.
constexpr size_t SingleFields = 8;
constexpr size_t RangeFields = 13;

// Empty fields are kept so that fields stay positional; an empty text still gives one empty field,
// so F[0] always exists.
std::vector<std::string> SplitRule(const std::string& Text) {
  std::vector<std::string> Fields;
  size_t From = 0;
  while (true) {
    const size_t At = Text.find(DateRuleSep, From);
    Fields.push_back(Text.substr(From, At == std::string::npos ? std::string::npos : At - From));
    if (At == std::string::npos) break;
    From = At + 1;
  }
  return Fields;
}

// Both bounds are inclusive, and text that is no whole number fails.
bool ReadNumber(const std::string& Text, int Limit, int& Value) {
  return TryStrToInt(Trim(Text), Value) && Value >= -Limit && Value <= Limit;
}

// Fields From..From+4: flag, N1, unit, mode, N2.
bool ReadMove(const std::vector<std::string>& F, size_t From, TDateMove& Move, std::string& Error) {
  // Fields are numbered from 1 in the message, so a move starting at index 2 reports field 3.
  const std::string Where = " (field " + std::to_string(From + 1) + ")";
  if (F[From] != "Y" && F[From] != "N") {
    Error = "the change flag is not Y or N" + Where;
    return false;
  }
  Move.Changes = F[From] == "Y";
  if (!ReadNumber(F[From + 1], DateRuleMaxN1, Move.N1)) {
    Error = "N1 '" + F[From + 1] + "' is not a whole number from -99 to 99";
    return false;
  }
  if (!TryStrToInt(Trim(F[From + 2]), Move.Unit) || Move.Unit < 0 || Move.Unit > 1) {
    Error = "the unit '" + F[From + 2] + "' is not 0 (weeks) or 1 (months)";
    return false;
  }
  if (!TryStrToInt(Trim(F[From + 3]), Move.Mode) || Move.Mode < 0 || Move.Mode > 2) {
    Error = "the mode '" + F[From + 3] + "' is not 0, 1 or 2";
    return false;
  }
  if (!ReadNumber(F[From + 4], DateRuleMaxN2, Move.N2)) {
    Error = "N2 '" + F[From + 4] + "' is not a whole number from -999 to 999";
    return false;
  }
  return true;
}

std::string MoveText(const TDateMove& Move) {
  const std::string Sep(1, DateRuleSep);
  return std::string(Move.Changes ? "Y" : "N") + Sep + std::to_string(Move.N1) + Sep + std::to_string(Move.Unit) +
         Sep + std::to_string(Move.Mode) + Sep + std::to_string(Move.N2);
}

// Only the first 200 characters are logged, with each separator shown as '|'.
void LogSkipped(const std::string& Rule, const std::string& Why) {
  std::string Shown = Rule.substr(0, 200);
  for (char& C : Shown)
    if (C == DateRuleSep) C = '|';
  WriteKestruneLog("Date rule skipped: " + Why + ": " + Shown);
}

// The first and second elements of a range value, whatever its low bound.
bool IsRangeValue(const Variant& Value) {
  return VarIsArray(Value) && VarArrayHighBound(Value, 1) - VarArrayLowBound(Value, 1) >= 1;
}

}  // namespace

std::string WeekBoundary(const std::string& Base, const std::string& N1, const std::string& Mode) {
  // Moves Base by N1 whole weeks and then to a day of that week: when the moved date's DayOfWeek
  // is 4, mode "1" shifts it by -3 and any other mode by +3.
  const std::string Week = ShiftYmd(Variant(Base), "D", 7 * Number(N1));
  const TDateTime Date = YmdToDate(Week);
  if (Date == 0) return std::string();
  const int Day = DayOfWeek(Date);
  return ShiftYmd(Variant(Week), "D", Mode == "1" ? 1 - Day : 7 - Day);
}

std::string RelativeDate(const std::string& Base, const std::string& N1, const std::string& Unit,
                         const std::string& Mode, const std::string& N2) {
  // Six characters or fewer are taken as a year and month: "01" is appended, N1 months are added,
  // and the day is cut off again.
  if (Base.size() <= 6) return ShiftYmd(Variant(Base + "01"), "M", Number(N1)).substr(0, 6);
  if (Unit == "0") {
    // In weeks with mode 0, N1 weeks and N2 days go into one shift, so N1 2 and N2 -1 shift by 13
    // days.
    if (Mode == "0") return ShiftYmd(Variant(Base), "D", 7 * Number(N1) + Number(N2));
    return WeekBoundary(Base, N1, Mode);
  }
  // In months the month shift comes first, and an empty result is passed on without applying the
  // mode.
  const std::string Moved = ShiftYmd(Variant(Base), "M", Number(N1));
  if (Moved.empty()) return Moved;
  if (Mode == "0") return ShiftYmd(Variant(Moved), "D", Number(N2));
  if (Mode == "1") return MonthEdge(Moved, false);
  if (Mode == "2") return MonthEdge(Moved, true);
  // Any other mode returns the month-shifted date unchanged.
  return Moved;
}

// --- the rule text ------------------------------------------------------------------

std::optional<TDateRule> ParseDateRule(const std::string& Text, std::string& Error) {
  Error.clear();
  // The length is checked before splitting, so an over-long text is never split.
  if (Text.size() > MaxRuleText) {
    Error = "the rule is longer than " + std::to_string(MaxRuleText) + " characters";
    return std::nullopt;
  }
  const std::vector<std::string> F = SplitRule(Text);
  TDateRule Rule;
  if (F[0] != "0" && F[0] != "1") {
    Error = "the first field '" + F[0] + "' is not 0 (range) or 1 (single date)";
    return std::nullopt;
  }
  Rule.Range = F[0] == "0";
  const size_t Count = Rule.Range ? RangeFields : SingleFields;
  if (F.size() < Count) {
    Error = "the rule has " + std::to_string(F.size()) + " fields of " + std::to_string(Count);
    return std::nullopt;
  }
  Rule.Control = Trim(F[1]);
  if (Rule.Control.empty()) {
    Error = "the rule names no control";
    return std::nullopt;
  }
  if (!ReadMove(F, 2, Rule.Begin, Error)) return std::nullopt;
  if (Rule.Range && !ReadMove(F, 7, Rule.End, Error)) return std::nullopt;
  const std::string& Granularity = F[Count - 1];
  if (Granularity != "D" && Granularity != "M") {
    Error = "the granularity '" + Granularity + "' is not D or M";
    return std::nullopt;
  }
  Rule.YearMonth = Granularity == "M";
  // A field after the counted ones is read as the position and must be 1 or more; fields beyond it
  // are not read.
  if (F.size() > Count && (!TryStrToInt(Trim(F[Count]), Rule.Position) || Rule.Position < 1)) {
    Error = "the position '" + F[Count] + "' is not a number from 1 on";
    return std::nullopt;
  }
  return Rule;
}

std::string DateRuleText(const TDateRule& Rule) {
  const std::string Sep(1, DateRuleSep);
  std::string Text = std::string(Rule.Range ? "0" : "1") + Sep + Rule.Control + Sep + MoveText(Rule.Begin);
  if (Rule.Range) Text += Sep + MoveText(Rule.End);
  Text += Sep + (Rule.YearMonth ? "M" : "D");
  // A position of 0 or less is left out of the text.
  if (Rule.Position > 0) Text += Sep + std::to_string(Rule.Position);
  return Text;
}

std::string MoveDate(const std::string& Base, const TDateMove& Move) {
  if (!Move.Changes) return Base;
  // An unticked move, or one whose N1, mode and N2 are all 0, returns Base unchanged without
  // calling RelativeDate.
  if (Move.N1 == 0 && Move.Mode == 0 && Move.N2 == 0) return Base;
  return RelativeDate(Base, std::to_string(Move.N1), std::to_string(Move.Unit), std::to_string(Move.Mode),
                      std::to_string(Move.N2));
}

// --- rules of a periodic job ------------------------------------------------------

Variant DateRuleList(const std::vector<std::string>& Rules, const Variant& Captions) {
  std::vector<std::string> Listed;
  for (const std::string& Text : Rules) {
    std::string Error;
    std::optional<TDateRule> Rule = ParseDateRule(Text, Error);
    if (!Rule) {
      LogSkipped(Text, Error);
      continue;
    }
    // Any stored position is replaced by the index of the first captions entry whose second
    // element names the rule's control; the loop stops at that match.
    Rule->Position = 0;
    if (VarIsArray(Captions))
      for (int J = VarArrayLowBound(Captions, 1); J <= VarArrayHighBound(Captions, 1) && Rule->Position == 0; ++J) {
        const Variant Pair = Captions.GetElement(J);
        if (VarIsArray(Pair) && VarArrayHighBound(Pair, 1) > VarArrayLowBound(Pair, 1) &&
            Pair.GetElement(VarArrayLowBound(Pair, 1) + 1).AsString() == Rule->Control)
          Rule->Position = J;
      }
    if (Rule->Position == 0) {
      LogSkipped(Text, "no condition is named " + Rule->Control);
      continue;
    }
    Listed.push_back(DateRuleText(*Rule));
  }
  // Element 0 holds the count and elements 1..n hold the rule texts, the shape ApplyDateRules
  // reads.
  Variant List = VarArrayCreate({0, static_cast<int>(Listed.size())});
  List.SetElement(0, Variant(static_cast<int>(Listed.size())));
  for (size_t I = 0; I < Listed.size(); ++I) List.SetElement(static_cast<int>(I) + 1, Variant(Listed[I]));
  return List;
}

Variant ApplyDateRules(const Variant& Source, const std::string& RunDate) {
  // Source needs at least three elements: the values at its low bound and the rule list two above
  // it.
  if (!VarIsArray(Source) || VarArrayHighBound(Source, 1) - VarArrayLowBound(Source, 1) < 2) return Variant();
  const int Low = VarArrayLowBound(Source, 1);
  Variant Values = Source.GetElement(Low);
  const Variant Rules = Source.GetElement(Low + 2);
  // The rule list must have an element 0 to hold its count; otherwise the values come back
  // unchanged.
  if (!VarIsArray(Values) || !VarIsArray(Rules) || VarArrayLowBound(Rules, 1) > 0) return Values;
  const int First = VarArrayLowBound(Values, 1);
  const int Last = VarArrayHighBound(Values, 1);
  int Count = 0;
  if (!TryStrToInt(Trim(Rules.GetElement(0).AsString()), Count)) Count = 0;
  // The count cannot reach past the rules the list holds.
  if (Count > VarArrayHighBound(Rules, 1)) Count = VarArrayHighBound(Rules, 1);
  for (int I = 1; I <= Count; ++I) {
    const std::string Text = Rules.GetElement(I).AsString();
    std::string Error;
    const std::optional<TDateRule> Rule = ParseDateRule(Text, Error);
    if (!Rule) {
      LogSkipped(Text, Error);
      continue;
    }
    // Positions index Values directly, so they must lie within its bounds; with bounds 1..6,
    // position 7 is skipped.
    if (Rule->Position < First || Rule->Position > Last) {
      LogSkipped(Text, Rule->Position == 0 ? "it has no condition position"
                                           : "position " + std::to_string(Rule->Position) +
                                                 " lies outside the conditions");
      continue;
    }
    // A year-month rule works from the run date's first six characters, which sends RelativeDate
    // down its year-month path.
    const std::string Base = Rule->YearMonth ? RunDate.substr(0, 6) : RunDate;
    Variant& Value = Values.ElementRef(Rule->Position);
    if (!Rule->Range) {
      // A single-date rule replaces the whole value, and only when its move is switched on.
      if (Rule->Begin.Changes) Value = Variant(MoveDate(Base, Rule->Begin));
      continue;
    }
    if (!IsRangeValue(Value)) {
      LogSkipped(Text, "the condition's value is no range");
      continue;
    }
    const int From = VarArrayLowBound(Value, 1);
    // The two ends of a range are set separately, each only when its own move is switched on.
    if (Rule->Begin.Changes) Value.SetElement(From, Variant(MoveDate(Base, Rule->Begin)));
    if (Rule->End.Changes) Value.SetElement(From + 1, Variant(MoveDate(Base, Rule->End)));
  }
  return Values;
}
