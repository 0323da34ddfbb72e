/*
 * Checks that schedule::FirstRun and NextRun, given a record read by ScheduleFromText, produce the
 * expected run moments. Records are texts of the form Y|hh:nn|pattern|start,range kind[,count or
 * end date]. Runs asks FirstRun for the first moment given a submission moment, then chains
 * NextRun until nothing is returned or a limit is hit. The tests cover day, week and month
 * patterns, hourly intervals, count and end-date limits, and runs made late.
 */
#include "schedule/RunDates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "schedule/ScheduleText.h"

namespace {

using namespace schedule;

// Ymd must be a valid yyyymmdd text.
Moment At(const std::string& Ymd, int Hour, int Minute) {
  return MomentOf(*ParseYmd(Ymd), Hour, Minute);
}

// Every run of a schedule from its first, at most Limit of them.
std::vector<std::string> Runs(const std::string& Text, Moment SubmittedAt, size_t Limit) {
  const ScheduleRecord R = ScheduleFromText(Text);
  std::vector<std::string> Result;
  std::optional<Moment> Run = FirstRun(R, SubmittedAt);
  while (Run && Result.size() < Limit) {
    Result.push_back(MomentText(*Run));
    // The third argument is the number of runs made so far, which lets NextRun end a record
    // limited by count. With "1,3", the call after the third run returns nothing.
    Run = NextRun(R, *Run, static_cast<int>(Result.size()));
  }
  return Result;
}

// Example row: "2,1,1,4,5" reads as months, weekday rule, every 1, occurrence 4 (last), weekday 5
// (Friday). Starting 20240127, January's last Friday (the 26th) has passed, so the first run is
// 20240223.
TEST(ScheduleRuns, FollowTheirPatternAcrossMonthEndsLeapYearsAndYearEnds) {
  // Complete rows list every run; the others their first runs.
  struct Case { const char* Record; std::vector<std::string> Runs; const char* Why; bool Complete = false; };
  const Case Cases[] = {
      {"Y|08:30|0,3|20240225,0",
       {"20240225 08:30:00", "20240228 08:30:00", "20240302 08:30:00", "20240305 08:30:00"},
       "every 3 days over a leap February"},
      {"Y|00:00|0,1|20230227,0",
       {"20230227 00:00:00", "20230228 00:00:00", "20230301 00:00:00", "20230302 00:00:00"},
       "daily over a common February"},
      {"Y|23:59|1,2,5|20231220,0",
       {"20231229 23:59:00", "20240112 23:59:00", "20240126 23:59:00", "20240209 23:59:00"},
       "every 2 weeks on Friday, from the Friday of the next week, over the year end"},
      {"Y|06:00|2,0,1,31|20240110,0",
       {"20240131 06:00:00", "20240229 06:00:00", "20240331 06:00:00", "20240430 06:00:00",
        "20240531 06:00:00"},
       "day 31 comes back after short months"},
      {"Y|06:00|2,0,12,29|20240301,0",
       {"20250228 06:00:00", "20260228 06:00:00", "20270228 06:00:00", "20280229 06:00:00",
        "20290228 06:00:00"},
       "yearly on 29 February"},
      {"Y|09:15|2,1,1,4,5|20240127,0",
       {"20240223 09:15:00", "20240329 09:15:00", "20240426 09:15:00", "20240531 09:15:00"},
       "last Friday of each month"},
      {"Y|09:15|2,1,1,0,1|20231205,0",
       {"20240101 09:15:00", "20240205 09:15:00", "20240304 09:15:00"},
       "first Monday over the year end"},
      {"Y|09:15|2,1,3,3,4|20231101,0",
       {"20240125 09:15:00", "20240425 09:15:00", "20240725 09:15:00"},
       "fourth Thursday every 3 months, the first two months on"},
      {"Y|08:00|0,7|20240201,2,20240222",
       {"20240201 08:00:00", "20240208 08:00:00", "20240215 08:00:00", "20240222 08:00:00"},
       "the end date is the last day a run may fall on", true},
      {"Y|08:00|2,0,1,15|20240101,1,3",
       {"20240115 08:00:00", "20240215 08:00:00", "20240315 08:00:00"},
       "three runs in all", true},
      {"Y|08:00|0,1|99991230,0", {"99991230 08:00:00", "99991231 08:00:00"},
       "no run past the calendar", true},
  };
  for (const Case& C : Cases) {
    // The submission lies long before every start, so first runs follow the pattern alone. A
    // complete row asks for one run more than it lists, so any extra run would make the vectors
    // differ.
    EXPECT_EQ(Runs(C.Record, At("20000101", 0, 0), C.Runs.size() + (C.Complete ? 1 : 0)), C.Runs)
        << C.Why;
  }
}

TEST(ScheduleRuns, HourlyRunsStartAtSubmissionAndAddTheInterval) {
  // Hourly runs begin at the submission moment, 22:00, rather than at the run time 00:00. They add
  // 1.5 hours each, cross into 2025, and stop after the count of 3.
  EXPECT_EQ(Runs("Y|00:00|3,1.5|20241231,1,3", At("20241231", 22, 0), 8),
            (std::vector<std::string>{"20241231 22:00:00", "20241231 23:30:00",
                                      "20250101 01:00:00"}));
  // Submitted before the start day: the first run waits for it.
  EXPECT_EQ(Runs("Y|00:00|3,0.25|20240301,2,20240301", At("20240228", 12, 0), 2),
            (std::vector<std::string>{"20240301 00:00:00", "20240301 00:15:00"}));
  // The end day's last run, then nothing.
  const std::vector<std::string> Day = Runs("Y|00:00|3,8|20240229,2,20240229", At("20240229", 1, 0), 8);
  // From 01:00 in steps of 8 hours, the next run would be 20240301 01:00, past the end day, so
  // only three runs remain.
  EXPECT_EQ(Day, (std::vector<std::string>{"20240229 01:00:00", "20240229 09:00:00",
                                           "20240229 17:00:00"}));
  // Submitted after the end date: no run at all.
  EXPECT_FALSE(FirstRun(ScheduleFromText("Y|00:00|3,1|20240101,2,20240105"), At("20240106", 0, 0)));
}

TEST(ScheduleRuns, NextRunFromAnyRunIsLaterAndBackOnItsPattern) {
  // A run the server made late (moved off the pattern's day) does not shift
  // the later ones.
  const ScheduleRecord Weekly = ScheduleFromText("Y|08:00|1,1,1|20240101,0");
  // A Monday run made late on Wednesday at 10:00 is followed by the next Monday at 08:00, not by a
  // moment seven days after the late run.
  EXPECT_EQ(MomentText(*NextRun(Weekly, At("20240103", 10, 0), 1)), "20240108 08:00:00");
  const ScheduleRecord Monthly = ScheduleFromText("Y|08:00|2,0,1,31|20240101,0");
  // From a run on 20240229, day 31 monthly goes on to 20240331, not to the 29th.
  EXPECT_EQ(MomentText(*NextRun(Monthly, At("20240229", 8, 0), 2)), "20240331 08:00:00");
  // Range "1,2" allows two runs: after one run another follows, and after two none does.
  const ScheduleRecord Counted = ScheduleFromText("Y|08:00|0,1|20240101,1,2");
  EXPECT_TRUE(NextRun(Counted, At("20240101", 8, 0), 1));
  EXPECT_FALSE(NextRun(Counted, At("20240102", 8, 0), 2));
}

}  // namespace
