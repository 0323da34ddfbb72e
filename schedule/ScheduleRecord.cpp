/*
 * Reads, checks and writes the schedule record of a periodic job. ScheduleFromVariant reads the
 * ["Y", run time, pattern, range] array element by element through Elements, WholeOf and DayOf,
 * then runs ValidateSchedule on the whole record. ScheduleToVariant validates first and writes the
 * same shape back, with most numbers as texts. ValidateSchedule checks each field against the
 * header's limits, then asks FirstRunDay whether a first run exists on or before the end date. The
 * equality operators compare only the fields that the kind in use reads.
 */
#include "schedule/ScheduleRecord.h"

#include <cmath>
#include <vector>

#include "schedule/RunDates.h"
#include "schedule/ScheduleValues.h"

namespace schedule {

using values::Fail;

// Fields the kind does not use are ignored, so two Days patterns that differ only in Weekday or
// DayOfMonth are equal.
bool operator==(const CyclePattern& A, const CyclePattern& B) {
  if (A.Kind != B.Kind) return false;
  switch (A.Kind) {
    case CycleKind::Days:
      return A.Every == B.Every;
    case CycleKind::Weeks:
      return A.Every == B.Every && A.Weekday == B.Weekday;
    case CycleKind::Months:
      if (A.Rule != B.Rule || A.Every != B.Every) return false;
      return A.Rule == MonthRule::DayOfMonth
                 ? A.DayOfMonth == B.DayOfMonth
                 : A.Occurrence == B.Occurrence && A.Weekday == B.Weekday;
    case CycleKind::Hours:
      return A.Hours == B.Hours;
  }
  // Reached only for a Kind cast from a number outside the enum; such a pattern is equal to
  // nothing, not even itself.
  return false;
}

bool operator==(const CycleRange& A, const CycleRange& B) {
  if (A.Kind != B.Kind || A.Start != B.Start) return false;
  // Start is always compared; Count matters only for AfterCount and End only for UntilDate.
  if (A.Kind == RangeKind::AfterCount) return A.Count == B.Count;
  if (A.Kind == RangeKind::UntilDate) return A.End == B.End;
  return true;
}

bool operator==(const ScheduleRecord& A, const ScheduleRecord& B) {
  return A.Hour == B.Hour && A.Minute == B.Minute && A.Pattern == B.Pattern && A.Range == B.Range;
}

namespace {

// The number is written out and read back through the text reader, so a record field fails with
// the same message and range as a form text would. For example, Hour 24 gives "the run hour 24 is
// out of range (0..23)".
void CheckWhole(int Value, const std::string& What, int Min, int Max) {
  values::ReadWhole(std::to_string(Value), What, Min, Max);
}

void ValidatePattern(const CyclePattern& P) {
  switch (P.Kind) {
    case CycleKind::Days:
      CheckWhole(P.Every, "the number of days", 1, MaxEveryDays);
      return;
    case CycleKind::Weeks:
      CheckWhole(P.Every, "the number of weeks", 1, MaxEveryWeeks);
      CheckWhole(P.Weekday, "the weekday", 0, 6);
      return;
    case CycleKind::Months:
      CheckWhole(P.Every, "the number of months", 1, MaxEveryMonths);
      if (P.Rule == MonthRule::DayOfMonth) {
        CheckWhole(P.DayOfMonth, "the day of the month", 1, 31);
      } else if (P.Rule == MonthRule::NthWeekday) {
        CheckWhole(P.Occurrence, "the weekday's occurrence", 0, LastOccurrence);
        CheckWhole(P.Weekday, "the weekday", 0, 6);
      } else {
        // A rule cast from a number other than 0 or 1 lands here.
        Fail("the month rule " + std::to_string(static_cast<int>(P.Rule)) + " is unknown (0..1)");
      }
      return;
    case CycleKind::Hours:
      values::CheckHours(P.Hours);
      return;
  }
  // Reached for a Kind cast from a number outside 0..3, because every known kind returns inside
  // the switch.
  Fail("the cycle kind " + std::to_string(static_cast<int>(P.Kind)) + " is unknown (0..3)");
}

void ValidateRange(const CycleRange& R) {
  // The start is checked for every range kind, because FirstRunDay and the hourly first run both
  // begin from it.
  if (!InCalendar(R.Start)) Fail("the start date is outside 17530101..99991231");
  switch (R.Kind) {
    case RangeKind::NoEnd:
      return;
    case RangeKind::AfterCount:
      CheckWhole(R.Count, "the number of repetitions", 1, MaxRepetitions);
      return;
    case RangeKind::UntilDate:
      if (!InCalendar(R.End)) Fail("the end date is outside 17530101..99991231");
      // An end equal to the start is allowed: a one-day range.
      if (R.End < R.Start)
        Fail("the end date " + YmdText(R.End) + " is before the start date " + YmdText(R.Start));
      return;
  }
  // Reached for a range kind cast from a number outside 0..2.
  Fail("the range kind " + std::to_string(static_cast<int>(R.Kind)) + " is unknown (0..2)");
}

// The elements of a one-dimensional array, whatever its low bound.
std::vector<Variant> Elements(const Variant& V, const std::string& What, size_t Min, size_t Max) {
  // Only a one-dimensional array passes. The count message shows a single number or a span: 2
  // items where 3..4 are allowed gives "has 2 elements, not 3..4".
  if (!VarIsArray(V) || VarArrayDimCount(V) != 1) Fail(What + " is not an array");
  const std::vector<Variant>& Items = VarArrayItems(V);
  if (Items.size() < Min || Items.size() > Max)
    Fail(What + " has " + std::to_string(Items.size()) + " elements, not " +
         (Min == Max ? std::to_string(Min) : std::to_string(Min) + ".." + std::to_string(Max)));
  return Items;
}

// A text as the form sends it, or a whole number.
std::string NumberText(const Variant& V, const std::string& What) {
  // A string is returned untrimmed, because ReadWhole trims it and reports its own errors.
  if (VarIsStr(V)) return VarToStr(V);
  // A Boolean is refused even though it is ordinal, so true cannot pass as 1.
  if (VarIsOrdinal(V) && VarType(V) != varBoolean) return std::to_string(VarToInt64(V));
  if (VarIsFloat(V)) {
    const double D = VarToDouble(V);
    // Only whole floats below 1e9 in magnitude pass, which keeps the cast within long long: 3.0
    // gives "3", while 2.5, NaN and infinity fail.
    if (std::isfinite(D) && D == std::floor(D) && std::fabs(D) < 1e9)
      return std::to_string(static_cast<long long>(D));
    Fail(What + " " + values::HoursText(D) + " is not a whole number");
  }
  // Any other variant type fails with this message.
  Fail(What + " is not a number");
}

int WholeOf(const Variant& V, const std::string& What, int Min, int Max) {
  return values::ReadWhole(NumberText(V, What), What, Min, Max);
}

// A date must arrive as 'yyyymmdd' text; a number such as 20240101 is refused here rather than
// read.
Day DayOf(const Variant& V, const std::string& What) {
  if (!VarIsStr(V)) Fail(What + " is not a 'yyyymmdd' text");
  const std::string Text = VarToStr(V);
  const std::optional<Day> D = ParseYmd(Text);
  if (!D) Fail(What + " '" + Text + "' is no date between 17530101 and 99991231");
  return *D;
}

}  // namespace

// Fields are checked before the range, and both before the first-run check, because FirstRunDay
// needs valid values. Hourly patterns skip the first-run check; FirstRun compares their first
// moment with the end instead.
void ValidateSchedule(const ScheduleRecord& Record) {
  CheckWhole(Record.Hour, "the run hour", 0, 23);
  CheckWhole(Record.Minute, "the run minute", 0, 59);
  ValidatePattern(Record.Pattern);
  ValidateRange(Record.Range);
  if (Record.Pattern.Kind == CycleKind::Hours) return;
  // Weekly on Monday from Wednesday 20240103 with end 20240105 gives a first run of 20240108 after
  // the end, so the record is refused here rather than accepted and never run.
  const std::optional<Day> First = FirstRunDay(Record.Pattern, Record.Range.Start);
  if (!First) Fail("the first run falls past 99991231");
  if (Record.Range.Kind == RangeKind::UntilDate && *First > Record.Range.End)
    Fail("the first run " + YmdText(*First) + " falls after the end date " +
         YmdText(Record.Range.End) + ", so the job would never run");
}

CyclePattern CyclePatternFromVariant(const Variant& Style) {
  // The pattern must have exactly two elements, [kind, detail].
  const std::vector<Variant> S = Elements(Style, "the cycle pattern", 2, 2);
  CyclePattern P;
  // The kind is range-checked before the cast, so the switch below sees only known kinds and needs
  // no default.
  P.Kind = static_cast<CycleKind>(WholeOf(S[0], "the cycle kind", 0, 3));
  switch (P.Kind) {
    case CycleKind::Days:
      P.Every = WholeOf(S[1], "the number of days", 1, MaxEveryDays);
      break;
    case CycleKind::Weeks: {
      const std::vector<Variant> D = Elements(S[1], "the weekly detail", 2, 2);
      P.Every = WholeOf(D[0], "the number of weeks", 1, MaxEveryWeeks);
      P.Weekday = WholeOf(D[1], "the weekday", 0, 6);
      break;
    }
    case CycleKind::Months: {
      // Three or four elements are accepted here. The exact count depends on the rule in D[0]:
      // rule 0 with four elements fails as "has 4 elements, not 3".
      const std::vector<Variant> D = Elements(S[1], "the monthly detail", 3, 4);
      P.Rule = static_cast<MonthRule>(WholeOf(D[0], "the month rule", 0, 1));
      const size_t Expected = P.Rule == MonthRule::DayOfMonth ? 3 : 4;
      if (D.size() != Expected)
        Fail("the monthly detail has " + std::to_string(D.size()) + " elements, not " +
             std::to_string(Expected));
      P.Every = WholeOf(D[1], "the number of months", 1, MaxEveryMonths);
      if (P.Rule == MonthRule::DayOfMonth) {
        P.DayOfMonth = WholeOf(D[2], "the day of the month", 1, 31);
      } else {
        P.Occurrence = WholeOf(D[2], "the weekday's occurrence", 0, LastOccurrence);
        P.Weekday = WholeOf(D[3], "the weekday", 0, 6);
      }
      break;
    }
    case CycleKind::Hours:
      // A text hours value must use '.' as the decimal point. A numeric value goes straight to
      // CheckHours, and a Boolean is refused like any non-number.
      if (VarIsStr(S[1])) {
        P.Hours = values::ReadHours(VarToStr(S[1]));
      } else if (VarIsNumeric(S[1]) && VarType(S[1]) != varBoolean) {
        P.Hours = VarToDouble(S[1]);
        values::CheckHours(P.Hours);
      } else {
        Fail("the number of hours is not a number");
      }
      break;
  }
  return P;
}

Variant CyclePatternToVariant(const CyclePattern& P) {
  // Counts and days of month are written as texts, as the form sends them, while kind codes,
  // weekday, occurrence and hours stay numbers. NumberText and the hours branch accept both forms,
  // so CyclePatternFromVariant reads this output back.
  const auto Text = [](int N) { return Variant(std::to_string(N)); };
  switch (P.Kind) {
    case CycleKind::Days:
      return VarArrayOf({0, Text(P.Every)});
    case CycleKind::Weeks:
      return VarArrayOf({1, VarArrayOf({Text(P.Every), P.Weekday})});
    case CycleKind::Months:
      if (P.Rule == MonthRule::DayOfMonth)
        return VarArrayOf({2, VarArrayOf({0, Text(P.Every), Text(P.DayOfMonth)})});
      return VarArrayOf({2, VarArrayOf({1, Text(P.Every), P.Occurrence, P.Weekday})});
    case CycleKind::Hours:
      return VarArrayOf({3, P.Hours});
  }
  // Fail never returns, so no value is needed after it.
  Fail("the cycle kind " + std::to_string(static_cast<int>(P.Kind)) + " is unknown (0..3)");
}

ScheduleRecord ScheduleFromVariant(const Variant& Record) {
  const std::vector<Variant> E = Elements(Record, "the schedule record", 4, 4);
  // The marker must be the text "Y" exactly; a Boolean or "y" fails.
  if (!VarIsStr(E[0]) || VarToStr(E[0]) != "Y") Fail("the record is not marked periodic (\"Y\")");
  ScheduleRecord R;
  if (!VarIsStr(E[1])) Fail("the run time is not a text");
  values::ReadRunTime(VarToStr(E[1]), R.Hour, R.Minute);
  R.Pattern = CyclePatternFromVariant(E[2]);
  // Two or three elements are accepted first; the exact count is settled once the range kind has
  // been read.
  const std::vector<Variant> G = Elements(E[3], "the cycle range", 2, 3);
  R.Range.Start = DayOf(G[0], "the start date");
  R.Range.Kind = static_cast<RangeKind>(WholeOf(G[1], "the range kind", 0, 2));
  const size_t Expected = R.Range.Kind == RangeKind::NoEnd ? 2 : 3;
  if (G.size() != Expected)
    Fail("the cycle range has " + std::to_string(G.size()) + " elements, not " +
         std::to_string(Expected));
  if (R.Range.Kind == RangeKind::AfterCount)
    R.Range.Count = WholeOf(G[2], "the number of repetitions", 1, MaxRepetitions);
  else if (R.Range.Kind == RangeKind::UntilDate)
    R.Range.End = DayOf(G[2], "the end date");
  // Checks that span fields, such as an end before the start or a first run after the end, can
  // only run once every field is read.
  ValidateSchedule(R);
  return R;
}

Variant ScheduleToVariant(const ScheduleRecord& R) {
  // An invalid record raises here instead of being written.
  ValidateSchedule(R);
  Variant Range;
  const Variant Start = YmdText(R.Range.Start);
  switch (R.Range.Kind) {
    case RangeKind::NoEnd:
      Range = VarArrayOf({Start, 0});
      break;
    case RangeKind::AfterCount:
      // The count and the end date are written as texts, the form that ScheduleFromVariant reads
      // back through WholeOf and DayOf.
      Range = VarArrayOf({Start, 1, std::to_string(R.Range.Count)});
      break;
    case RangeKind::UntilDate:
      Range = VarArrayOf({Start, 2, YmdText(R.Range.End)});
      break;
  }
  return VarArrayOf({"Y", values::RunTimeText(R.Hour, R.Minute), CyclePatternToVariant(R.Pattern),
                     Range});
}

}  // namespace schedule
