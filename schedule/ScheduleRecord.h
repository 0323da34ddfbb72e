#pragma once

#include <string>

#include "platform/core/Exceptions.h"
#include "platform/core/Variant.h"
#include "schedule/CalendarDays.h"

// The schedule of a periodic job, as the job form sends it with the job and
// the application server keeps it: run time, cycle pattern and cycle range.
namespace schedule {

// Raised for a record or a text that is no schedule a job could run on.
TANDREL_EXCEPTION(EScheduleError, Exception);

enum class CycleKind : int { Days = 0, Weeks = 1, Months = 2, Hours = 3 };
enum class MonthRule : int { DayOfMonth = 0, NthWeekday = 1 };
enum class RangeKind : int { NoEnd = 0, AfterCount = 1, UntilDate = 2 };

// Occurrence index meaning "the last one in the month".
inline constexpr int LastOccurrence = 4;

// The limits the job form's edits allow.
inline constexpr int MaxEveryDays = 999;
inline constexpr int MaxEveryWeeks = 99;
inline constexpr int MaxEveryMonths = 99;
inline constexpr int MaxRepetitions = 999;
inline constexpr double MaxEveryHours = 999999;  // six characters
// Shorter hourly intervals would have the server run the job back to back.
inline constexpr double MinEveryHours = 1.0 / 60;

struct CyclePattern {
  CycleKind Kind = CycleKind::Days;
  int Every = 1;         // N days, weeks or months
  int Weekday = 0;       // 0 Sunday .. 6 Saturday, for weeks and the n-th weekday
  MonthRule Rule = MonthRule::DayOfMonth;
  int DayOfMonth = 1;    // 1..31; shorter months use their last day
  int Occurrence = 0;    // 0..3 first to fourth, LastOccurrence for the last
  double Hours = 1;      // every N hours
};

struct CycleRange {
  RangeKind Kind = RangeKind::NoEnd;
  Day Start{};
  int Count = 1;  // runs in all, for AfterCount
  Day End{};      // last day a run may fall on, for UntilDate
};

struct ScheduleRecord {
  int Hour = 0;    // run time of the day patterns
  int Minute = 0;
  CyclePattern Pattern;
  CycleRange Range;
};

bool operator==(const CyclePattern& A, const CyclePattern& B);
bool operator==(const CycleRange& A, const CycleRange& B);
bool operator==(const ScheduleRecord& A, const ScheduleRecord& B);

// Raises EScheduleError naming the first value out of its limits, an end
// date before the start, or a schedule whose first run lies past its end.
void ValidateSchedule(const ScheduleRecord& Record);

// The cycle pattern of a CycleStyle array [kind, detail] whose detail holds
// texts or numbers as the job form builds them; raises EScheduleError.
CyclePattern CyclePatternFromVariant(const Variant& Style);
Variant CyclePatternToVariant(const CyclePattern& Pattern);

// The record element of the job parameters: ["Y", "hh:nn", CycleStyle,
// range], the range being [start, 0], [start, 1, count] or [start, 2, end]
// with 'yyyymmdd' dates. Reading validates and raises EScheduleError.
ScheduleRecord ScheduleFromVariant(const Variant& Record);
Variant ScheduleToVariant(const ScheduleRecord& Record);

}  // namespace schedule
