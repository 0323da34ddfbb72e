#pragma once

#include <string>

#include "schedule/ScheduleRecord.h"

// The stored text of a schedule record, one line the application server keeps
// with the job: "Y|hh:nn|pattern|range", where the pattern is
//   0,N          every N days
//   1,N,W        every N weeks on weekday W (0 Sunday .. 6 Saturday)
//   2,0,N,D      every N months on day D
//   2,1,N,K,W    every N months on occurrence K (0..3 first to fourth, 4 last) of weekday W
//   3,H          every H hours ('.' as the decimal point)
// and the range is "yyyymmdd,0" (no end), "yyyymmdd,1,N" (N runs) or
// "yyyymmdd,2,yyyymmdd" (until the end date), the first date being the start.
namespace schedule {

std::string ScheduleToText(const ScheduleRecord& Record);
// Raises EScheduleError naming what is wrong with Text.
ScheduleRecord ScheduleFromText(const std::string& Text);

}  // namespace schedule
