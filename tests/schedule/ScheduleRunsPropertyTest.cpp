/*
 * Generates 3000 schedule records from a seeded std::mt19937 and checks each against calendar
 * rules worked out here with std::chrono. Records that ValidateSchedule refuses may only be
 * day-based ones whose first run is missing or past the end date. Accepted records must round-trip
 * through text and Variant, agree with ComputeFirstRunDate and FirstRunDay, and produce up to 40
 * runs. OnPattern, Spaced and the range limits check each run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <string>

#include "schedule/RunDates.h"
#include "schedule/ScheduleText.h"

// Random schedules from a fixed seed: every run the library computes must fall
// on its pattern, keep the pattern's spacing, come after the run before and
// stay inside the range. The checks below work the calendar out on their own.
namespace {

using namespace schedule;
using namespace std::chrono;

struct Random {
  // Seed 20 fixes the sequence, so a failure named "record I" can be reproduced.
  std::mt19937 Engine{20};
  int Int(int Min, int Max) { return std::uniform_int_distribution<int>(Min, Max)(Engine); }
  bool OneIn(int N) { return Int(1, N) == 1; }
};

ScheduleRecord RandomRecord(Random& R) {
  ScheduleRecord S;
  S.Hour = R.Int(0, 23);
  S.Minute = R.Int(0, 59);
  CyclePattern& P = S.Pattern;
  P.Kind = static_cast<CycleKind>(R.Int(0, 3));
  const int Max = P.Kind == CycleKind::Days ? MaxEveryDays : MaxEveryWeeks;  // months share 99
  // One in eight records uses the largest count, about half of the rest use 1, and the others fall
  // in 1..14, so edges and common spacings both occur.
  P.Every = R.OneIn(8) ? Max : R.OneIn(2) ? 1 : R.Int(1, std::min(Max, 14));
  P.Weekday = R.Int(0, 6);
  P.Rule = static_cast<MonthRule>(R.Int(0, 1));
  // Half of the days fall in 28..31, so clamping in short months is exercised often.
  P.DayOfMonth = R.OneIn(2) ? R.Int(28, 31) : R.Int(1, 31);
  P.Occurrence = R.Int(0, LastOccurrence);
  // Quarter hours up to 100, or minute steps up to 1000 hours, so every interval is a whole number
  // of minutes.
  P.Hours = R.OneIn(2) ? R.Int(1, 400) / 4.0 : R.Int(1, 60000) / 60.0;
  // One start in twenty lies within 400 days of the last calendar day, so runs reach the
  // calendar's end. The others spread over about 200 years from 1900.
  const Day Start = R.OneIn(20) ? LastCalendarDay() - days(R.Int(0, 400))
                                : Day(year(1900) / 1 / 1) + days(R.Int(0, 73000));
  S.Range.Start = Start;
  S.Range.Kind = static_cast<RangeKind>(R.Int(0, 2));
  S.Range.Count = R.Int(1, 60);
  S.Range.End = std::min(LastCalendarDay(), Start + days(R.Int(0, 4000)));
  return S;
}

int DayOfMonthOf(Day D) { return static_cast<int>(unsigned(year_month_day(D).day())); }
int LengthOfMonth(Day D) {
  const year_month_day Ymd(D);
  return static_cast<int>(unsigned((Ymd.year() / Ymd.month() / last).day()));
}
int WeekdayOf(Day D) { return static_cast<int>(weekday(D).c_encoding()); }
int MonthIndex(Day D) {
  const year_month_day Ymd(D);
  // Counting months from a fixed origin turns a year end into plain subtraction: December 2023 to
  // January 2024 gives 1.
  return static_cast<int>(Ymd.year()) * 12 + static_cast<int>(unsigned(Ymd.month()));
}

bool OnPattern(const CyclePattern& P, Day D) {
  switch (P.Kind) {
    case CycleKind::Weeks:
      return WeekdayOf(D) == P.Weekday;
    case CycleKind::Months:
      if (P.Rule == MonthRule::DayOfMonth)
        return DayOfMonthOf(D) == std::min(P.DayOfMonth, LengthOfMonth(D));
      return WeekdayOf(D) == P.Weekday &&
             (P.Occurrence == LastOccurrence ? DayOfMonthOf(D) + 7 > LengthOfMonth(D)
                                             : (DayOfMonthOf(D) - 1) / 7 == P.Occurrence);
    default:
      return true;
  }
}

// The spacing between two runs the pattern asks for.
bool Spaced(const CyclePattern& P, Moment A, Moment B) {
  const Day DA = floor<days>(A), DB = floor<days>(B);
  switch (P.Kind) {
    case CycleKind::Days:
      return DB - DA == days(P.Every);
    case CycleKind::Weeks:
      return DB - DA == days(7 * P.Every);
    case CycleKind::Months:
      return MonthIndex(DB) - MonthIndex(DA) == P.Every;
    case CycleKind::Hours:
      // Hourly spacing must be exact to the second after rounding, for example 1.5 hours is 5400
      // s.
      return B - A == seconds(std::llround(P.Hours * 3600));
  }
  return false;
}

// With N = 1 the first run is the first day on the pattern from the start.
bool NoEarlierRun(const CyclePattern& P, Day Start, Day First) {
  // Only every-1 patterns are checked, since larger N move the first run on by whole periods past
  // on-pattern days.
  if (P.Every != 1) return true;
  for (Day D = Start; D < First; D += days(1))
    if (OnPattern(P, D)) return false;
  return true;
}

TEST(ScheduleRunsProperty, RandomSchedulesRunOnTheirPatternInOrderInsideTheirRange) {
  Random R;
  int Checked = 0;
  for (int I = 0; I < 3000; ++I) {
    const ScheduleRecord S = RandomRecord(R);
    const std::string Where = "record " + std::to_string(I);
    const std::optional<Day> FirstDay = FirstRunDay(S.Pattern, S.Range.Start);
    try {
      ValidateSchedule(S);
    } catch (const EScheduleError&) {
      // Only a first run past the end date or the calendar is refused here.
      ASSERT_NE(S.Pattern.Kind, CycleKind::Hours) << Where;
      ASSERT_TRUE(!FirstDay || (S.Range.Kind == RangeKind::UntilDate && *FirstDay > S.Range.End))
          << Where;
      continue;
    }
    ++Checked;
    ASSERT_EQ(ScheduleFromText(ScheduleToText(S)), S) << ScheduleToText(S);
    ASSERT_EQ(ScheduleFromVariant(ScheduleToVariant(S)), S) << ScheduleToText(S);
    ASSERT_EQ(ComputeFirstRunDate(YmdText(S.Range.Start), CyclePatternToVariant(S.Pattern)),
              FirstDay ? YmdText(*FirstDay) : "")
        << ScheduleToText(S);

    // Submission falls up to three days either side of the start day, so hourly first runs are
    // tested both before and after it.
    const Moment Submitted = Moment(S.Range.Start) + seconds(R.Int(-86400 * 3, 86400 * 3));
    std::optional<Moment> Run = FirstRun(S, Submitted);
    if (S.Pattern.Kind == CycleKind::Hours) {
      // The hourly first run is the later of the submission and the start day's midnight, and none
      // when that day is after the end date.
      const Moment Expected = std::max(Submitted, Moment(S.Range.Start));
      if (S.Range.Kind == RangeKind::UntilDate && floor<days>(Expected) > S.Range.End) {
        ASSERT_FALSE(Run) << ScheduleToText(S);
      } else {
        ASSERT_EQ(Run, Expected) << ScheduleToText(S);
      }
    } else {
      ASSERT_TRUE(Run) << ScheduleToText(S);
      ASSERT_EQ(floor<days>(*Run), *FirstDay);
      ASSERT_GE(*FirstDay, S.Range.Start) << ScheduleToText(S);
      ASSERT_TRUE(NoEarlierRun(S.Pattern, S.Range.Start, *FirstDay)) << ScheduleToText(S);
    }
    int Done = 0;
    while (Run && Done < 40) {
      const std::string Text = ScheduleToText(S) + " run " + MomentText(*Run);
      const Day D = floor<days>(*Run);
      if (S.Pattern.Kind != CycleKind::Hours) {
        ASSERT_TRUE(OnPattern(S.Pattern, D)) << Text;
        // Day-based runs keep the record's hh:nn. Hourly runs are exempt because they start at the
        // submission moment.
        ASSERT_EQ(*Run - Moment(D), hours(S.Hour) + minutes(S.Minute)) << Text;
      }
      ASSERT_TRUE(InCalendar(D)) << Text;
      if (S.Range.Kind == RangeKind::UntilDate) {
        ASSERT_LE(D, S.Range.End) << Text;
      }
      ++Done;
      if (S.Range.Kind == RangeKind::AfterCount) {
        ASSERT_LE(Done, S.Range.Count) << Text;
      }
      const std::optional<Moment> Next = NextRun(S, *Run, Done);
      if (Next) {
        ASSERT_GT(*Next, *Run) << Text;
        ASSERT_TRUE(Spaced(S.Pattern, *Run, *Next)) << Text << " next " << MomentText(*Next);
      } else if (S.Range.Kind != RangeKind::UntilDate) {
        // Runs end with their count or at the end of the calendar only.
        const bool CalendarEnd = static_cast<int>(year_month_day(D).year()) >= 9990;
        const bool CountDone = S.Range.Kind == RangeKind::AfterCount && Done == S.Range.Count;
        ASSERT_TRUE(CalendarEnd || CountDone) << Text;
      }
      Run = Next;
    }
  }
  // Most random records are runnable; a generator gone wrong would skip them all.
  EXPECT_GT(Checked, 2000);
}

}  // namespace
