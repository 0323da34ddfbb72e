/*
 * Works out when a periodic schedule runs. FirstRunDay and NextRunDay work on whole days: the
 * first matching day on or after the start, and the day after a given run day. FirstRun and
 * NextRun validate the record and add the run time to those days, or step by the hourly interval.
 * They then drop a moment that lies past the end date, the calendar or the repetition count.
 * ComputeFirstRunDate serves the job form: it reads the form's text and pattern array and turns
 * any failure into an empty text.
 */
#include "schedule/RunDates.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Variant.h"

namespace schedule {

using namespace std::chrono;

namespace {

// Every run-day result passes through here, so a day beyond 99991231 (or before 17530101) comes
// back as nothing rather than as a date.
std::optional<Day> InsideCalendar(Day D) {
  if (!InCalendar(D)) return std::nullopt;
  return D;
}

// The first day on or after From that falls on Weekday (0 Sunday .. 6 Saturday).
Day OnOrAfter(Day From, int Weekday) {
  // Weekday subtraction in std::chrono wraps modulo 7, so the step is always 0..6 days: from a
  // Wednesday (3) to Monday (1) it is (1 - 3) mod 7 = 5 days, and from a Monday to Monday it is 0,
  // giving From itself.
  return From + (weekday(static_cast<unsigned>(Weekday)) - weekday(From));
}

// Rounded to whole seconds: 1.5 hours gives 5400 s, and the smallest allowed interval of 1/60 hour
// gives 60 s.
seconds HourlyInterval(double Hours) { return seconds(std::llround(Hours * 3600)); }

// Only UntilDate compares against End, and it compares the day, so any time on the end day itself
// still counts as inside. Every kind ends when the day leaves the calendar, which is what stops an
// hourly or no-end schedule.
bool PastEnd(const CycleRange& Range, Moment M) {
  if (Range.Kind == RangeKind::UntilDate && floor<days>(M) > Range.End) return true;
  return !InCalendar(floor<days>(M));
}

}  // namespace

std::optional<Day> FirstRunDay(const CyclePattern& P, Day Start) {
  switch (P.Kind) {
    case CycleKind::Days:
      return InsideCalendar(Start);
    case CycleKind::Weeks: {
      // This week's day when it is not yet past, else the next week's; N - 1
      // further weeks either way.
      const int Target = P.Weekday + 1, Today = DayOfWeek(Start);
      // Worked example: start on a Wednesday (Today 4), Monday wanted (Target 2), every 2 weeks.
      // Target < Today gives Shift 14, and 14 + 2 - 4 = 12 days, a Monday. With Target equal to
      // Today and Every 1, the start day itself is the first run.
      const int Shift = 7 * (Target >= Today ? P.Every - 1 : P.Every);
      return InsideCalendar(Start + days(Shift + Target - Today));
    }
    case CycleKind::Months: {
      const year_month_day S{Start};
      if (P.Rule == MonthRule::DayOfMonth) {
        // The requested day is compared, not the clamped one. From 20240115, day 10 gives the next
        // month, 20240210. Day 31 from 20240215 stays in February and is clamped to 20240229.
        const int Months = P.DayOfMonth >= static_cast<int>(static_cast<unsigned>(S.day()))
                               ? P.Every - 1
                               : P.Every;
        return InsideCalendar(DayOfMonthOrLast(MonthOf(Start) + months(Months), P.DayOfMonth));
      }
      // Only with Every 1 can this land before Start, because later months always follow it. From
      // 20240120, the first Monday of January (20240101) is already past, so February's first
      // Monday, 20240205, is taken.
      Day Result = NthWeekdayOfMonth(MonthOf(Start) + months(P.Every - 1), P.Occurrence, P.Weekday);
      if (Result < Start)
        Result = NthWeekdayOfMonth(MonthOf(Start) + months(P.Every), P.Occurrence, P.Weekday);
      return InsideCalendar(Result);
    }
    case CycleKind::Hours:
      // The hourly pattern has no run day; FirstRun and NextRun handle it without these functions.
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<Day> NextRunDay(const CyclePattern& P, Day Previous) {
  switch (P.Kind) {
    case CycleKind::Days:
      // Every 3 days from 20240130 gives 20240202; Previous's own weekday or month plays no part.
      return InsideCalendar(Previous + days(P.Every));
    case CycleKind::Weeks:
      // From a run on the weekday this is exactly N weeks on; a run moved off
      // its weekday comes back to it.
      return InsideCalendar(OnOrAfter(Previous + days(7 * (P.Every - 1) + 1), P.Weekday));
    case CycleKind::Months: {
      // Counted from the month, not the day, so a run moved to a short
      // month's last day does not drag the later ones back.
      const year_month Month = MonthOf(Previous) + months(P.Every);
      const Day Result = P.Rule == MonthRule::DayOfMonth
                             ? DayOfMonthOrLast(Month, P.DayOfMonth)
                             : NthWeekdayOfMonth(Month, P.Occurrence, P.Weekday);
      return InsideCalendar(Result);
    }
    case CycleKind::Hours:
      return std::nullopt;
  }
  return std::nullopt;
}

// Parse and pattern errors (EScheduleError from CyclePatternFromVariant) become '' here. No range
// or end date exists at this point, so only the calendar limits the result.
std::string ComputeFirstRunDate(const std::string& Start, const Variant& Style) {
  try {
    const std::optional<Day> S = ParseYmd(Start);
    if (!S) return std::string();
    const std::optional<Day> First = FirstRunDay(CyclePatternFromVariant(Style), *S);
    return First ? YmdText(*First) : std::string();
  } catch (const std::exception&) {
    return std::string();
  }
}

Moment MomentOf(Day D, int Hour, int Minute) {
  // No range check: the caller passes hours 0..23 and minutes 0..59, which ValidateSchedule has
  // already enforced for a record.
  return Moment(D) + hours(Hour) + minutes(Minute);
}

std::string MomentText(Moment M) {
  const Day D = floor<days>(M);
  const hh_mm_ss<seconds> T{M - D};
  // " hh:mm:ss" is 9 characters plus the terminator, within 16. M - D is under one day, so hours
  // stay 0..23.
  char Buffer[16];
  std::snprintf(Buffer, sizeof Buffer, " %.2d:%.2d:%.2d", static_cast<int>(T.hours().count()),
                static_cast<int>(T.minutes().count()), static_cast<int>(T.seconds().count()));
  return YmdText(D) + Buffer;
}

std::optional<Moment> FirstRun(const ScheduleRecord& R, Moment SubmittedAt) {
  // Raises before any date arithmetic, so the steps below can rely on fields within their limits.
  ValidateSchedule(R);
  std::optional<Moment> First;
  if (R.Pattern.Kind == CycleKind::Hours) {
    // Submitted on 20240110 at 09:30 with a start of 20240112, the first run is 20240112 00:00.
    // Submitted after the start, it runs at the submission moment itself.
    First = SubmittedAt < Moment(R.Range.Start) ? Moment(R.Range.Start) : SubmittedAt;
  } else if (const std::optional<Day> D = FirstRunDay(R.Pattern, R.Range.Start)) {
    First = MomentOf(*D, R.Hour, R.Minute);
  }
  if (!First || PastEnd(R.Range, *First)) return std::nullopt;
  return First;
}

std::optional<Moment> NextRun(const ScheduleRecord& R, Moment Previous, int RunsDone) {
  ValidateSchedule(R);
  // RunsDone includes Previous. With Count 3, the call after the third run (RunsDone 3) returns
  // nothing, so at most Count runs come from FirstRun plus NextRun.
  if (R.Range.Kind == RangeKind::AfterCount && RunsDone >= R.Range.Count) return std::nullopt;
  std::optional<Moment> Next;
  if (R.Pattern.Kind == CycleKind::Hours) {
    // Hourly runs step from Previous itself, not from the start: 1.5 hours from 10:00 gives 11:30.
    Next = Previous + HourlyInterval(R.Pattern.Hours);
  } else if (const std::optional<Day> D = NextRunDay(R.Pattern, floor<days>(Previous))) {
    Next = MomentOf(*D, R.Hour, R.Minute);
  }
  // A result that is not strictly later than Previous is dropped, so a caller that loops on
  // NextRun never gets the same moment twice.
  if (!Next || *Next <= Previous || PastEnd(R.Range, *Next)) return std::nullopt;
  return Next;
}

}  // namespace schedule
