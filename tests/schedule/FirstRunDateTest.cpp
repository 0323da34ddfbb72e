/*
 * Table tests for schedule::ComputeFirstRunDate, which takes a yyyymmdd start text and a pattern
 * Variant and returns the first run day as yyyymmdd, or an empty text. The helpers build patterns
 * as nested Variant arrays with the cycle kind first. The first test crosses month ends, leap
 * years and year ends for each kind. The second expects an empty result for starts or details that
 * cannot be read.
 */
#include "schedule/RunDates.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Patterns as the job form builds them: counts and days as texts, list
// indexes as integers.
Variant Daily(const char* N) { return VarArrayOf({0, N}); }
// Kind 1: the every-N count as text and a weekday, 0 for Sunday through 6 for Saturday.
Variant Weekly(const char* N, int Weekday) { return VarArrayOf({1, VarArrayOf({N, Weekday})}); }
// Kind 2 with rule 0: the every-N months count and the day of the month, both as texts.
Variant MonthDay(const char* N, const char* Day) { return VarArrayOf({2, VarArrayOf({0, N, Day})}); }
// Kind 2 with rule 1: the every-N months text, the occurrence K (0 is the first, Last the last)
// and the weekday.
Variant MonthNth(const char* N, int K, int Weekday) {
  return VarArrayOf({2, VarArrayOf({1, N, K, Weekday})});
}
constexpr int Sun = 0, Mon = 1, Thu = 4, Fri = 5, Last = 4;

// When N is above 1, the rows expect the day an every-1 pattern would pick, moved on by N-1
// periods. From Wednesday 20240110, Friday every 1 week gives 20240112 and every 2 weeks gives
// 20240119. From 20231130, day 31 every month gives 20231130 (clamped to November's 30 days), and
// every 3 months gives 20240131.
TEST(ComputeFirstRunDate, EveryPatternAcrossMonthEndsLeapYearsAndYearEnds) {
  struct Case { const char* Start; Variant Style; const char* First; const char* Why; };
  const Case Cases[] = {
      {"20240110", Daily("3"), "20240110", "daily: the start itself"},
      {"20240110", Weekly("1", Mon), "20240115", "Wednesday start, Monday: five days on"},
      {"20240110", Weekly("1", Fri), "20240112", "Wednesday start, Friday: two days on"},
      {"20240110", Weekly("1", 3), "20240110", "the start's own weekday"},
      {"20240110", Weekly("2", Fri), "20240119", "every 2 weeks: the Friday of next week"},
      {"20240110", Weekly("2", Mon), "20240122", "every 2 weeks, weekday already past"},
      {"20231229", Weekly("1", Mon), "20240101", "over the year end"},
      {"20230210", MonthDay("1", "31"), "20230228", "day 31 in a common February"},
      {"20230210", MonthDay("1", "5"), "20230305", "day already past: next month"},
      {"20240210", MonthDay("1", "31"), "20240229", "day 31 in a leap February"},
      {"20240131", MonthDay("1", "30"), "20240229", "from a 31st into February"},
      {"20240110", MonthDay("1", "10"), "20240110", "the start's own day"},
      {"20231215", MonthDay("1", "10"), "20240110", "over the year end"},
      {"20231130", MonthDay("3", "31"), "20240131", "every 3 months: two months on"},
      {"20230430", MonthDay("1", "31"), "20230430", "day 31 in April is its last day"},
      {"20240127", MonthNth("1", Last, Fri), "20240223", "after the month's last Friday"},
      {"20240126", MonthNth("1", Last, Fri), "20240126", "on the month's last Friday"},
      {"20240201", MonthNth("1", Last, Sun), "20240225", "last Sunday of a leap February"},
      {"20231205", MonthNth("1", 0, Mon), "20240101", "first Monday, over the year end"},
      {"20240101", MonthNth("2", 3, Thu), "20240222", "every 2 months: next month's fourth"},
      {"20241201", MonthNth("1", 2, Sun), "20241215", "third Sunday"},
      {"20240110", VarArrayOf({3, 1.5}), "", "hourly: no first run date"},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(schedule::ComputeFirstRunDate(C.Start, C.Style), C.First) << C.Why;
}

// Each row breaks one thing: an impossible or seven-digit start, a count that is zero, negative or
// overlong, a weekday, day or occurrence past its top, hours given as text, a pattern that is no
// array, or a first run that would fall after 99991231.
TEST(ComputeFirstRunDate, IsEmptyWhenTheStartOrPatternCannotBeRead) {
  struct Case { const char* Start; Variant Style; const char* Why; };
  const Case Cases[] = {
      {"20230229", Daily("1"), "no such day"},
      {"2024011", Daily("1"), "seven digits"},
      {"", Daily("1"), "no start"},
      {"20240110", Daily("0"), "zero days"},
      {"20240110", Daily("-2"), "negative days"},
      {"20240110", Daily("1234567890123"), "overlong count"},
      {"20240110", Weekly("1", 7), "weekday past Saturday"},
      {"20240110", MonthDay("1", "32"), "day 32"},
      {"20240110", MonthNth("1", 5, Fri), "a fifth weekday"},
      {"20240110", VarArrayOf({3, "x"}), "hours as text"},
      {"20240110", Variant("0"), "no array"},
      {"99991215", MonthDay("1", "5"), "past the calendar"},
  };
  for (const Case& C : Cases) EXPECT_EQ(schedule::ComputeFirstRunDate(C.Start, C.Style), "") << C.Why;
}

}  // namespace
