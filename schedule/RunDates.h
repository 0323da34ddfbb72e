#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/core/Variant.h"
#include "schedule/ScheduleRecord.h"

// When a periodic job runs: its first run date as the job form works it out,
// and the run after any run as the application server repeats it.
namespace schedule {

// Local wall-clock time, to the second.
using Moment = std::chrono::sys_seconds;

// The first run date, 'yyyymmdd', of a job starting on Start ('yyyymmdd')
// with the cycle pattern Style ([kind, detail] as the job form builds it).
// '' for the hourly pattern and whenever it cannot be worked out (an
// unreadable start or pattern, a date past the calendar).
std::string ComputeFirstRunDate(const std::string& Start, const Variant& Style);

// The same on a read pattern; nothing for the hourly pattern or past the calendar.
std::optional<Day> FirstRunDay(const CyclePattern& Pattern, Day Start);
// The run day of a day, week or month pattern following Previous.
std::optional<Day> NextRunDay(const CyclePattern& Pattern, Day Previous);

// The first run of Record: the first run day at the run time; for the hourly
// pattern the submission, or the start day's midnight when that is later.
// Nothing when it falls past the end date. Raises EScheduleError for an
// invalid record.
std::optional<Moment> FirstRun(const ScheduleRecord& Record, Moment SubmittedAt);
// The run after Previous once RunsDone runs (Previous included) are done;
// nothing when the range is used up or the next run falls past the end date
// or the calendar. Always later than Previous.
std::optional<Moment> NextRun(const ScheduleRecord& Record, Moment Previous, int RunsDone);

Moment MomentOf(Day D, int Hour, int Minute);
// "yyyymmdd hh:nn:ss".
std::string MomentText(Moment M);

}  // namespace schedule
