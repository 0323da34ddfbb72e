#pragma once

#include <chrono>
#include <optional>
#include <string>

// Calendar arithmetic on whole days for schedules. Days are std::chrono
// sys_days taken as local calendar dates; only 1753-01-01 .. 9999-12-31 are
// dates a schedule may use.
namespace schedule {

using Day = std::chrono::sys_days;

// The first and last days a schedule may name ("17530101", "99991231").
Day FirstCalendarDay();
Day LastCalendarDay();
bool InCalendar(Day D);

// An exact eight-digit 'yyyymmdd' text of a real date inside the calendar;
// nothing for anything else.
std::optional<Day> ParseYmd(const std::string& Text);
std::string YmdText(Day D);

// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(Day D);
int DaysInMonth(std::chrono::year_month YM);
std::chrono::year_month MonthOf(Day D);
// D moved by Count months keeping the day of month, or the month's last day
// when it is shorter ("20240131" plus one month is "20240229").
Day ShiftMonths(Day D, int Count);
// Day DayOfMonth of YM, or the month's last day when it has fewer days.
Day DayOfMonthOrLast(std::chrono::year_month YM, int DayOfMonth);
// The Occurrence-th (0 first .. 3 fourth) weekday Weekday (0 Sunday .. 6
// Saturday) of YM, or its last such weekday for Occurrence 4.
Day NthWeekdayOfMonth(std::chrono::year_month YM, int Occurrence, int Weekday);

}  // namespace schedule
