/*
 * Date helpers for schedules over std::chrono days, limited to the span from 1753-01-01 to
 * 9999-12-31. Days are read and written as eight-digit YYYYMMDD text, weekdays are numbered from
 * Sunday, and moving by months clamps the day to the target month's last day.
 */
#include "schedule/CalendarDays.h"

#include <cstdio>

namespace schedule {

using namespace std::chrono;

Day FirstCalendarDay() { return year(1753) / January / 1; }
Day LastCalendarDay() { return year(9999) / December / 31; }
bool InCalendar(Day D) { return D >= FirstCalendarDay() && D <= LastCalendarDay(); }

std::optional<Day> ParseYmd(const std::string& Text) {
  // Exactly eight digits are required, so stoi never sees a sign or blanks.
  if (Text.size() != 8) return std::nullopt;
  for (char C : Text)
    if (C < '0' || C > '9') return std::nullopt;
  const int Y = std::stoi(Text.substr(0, 4));
  const unsigned M = static_cast<unsigned>(std::stoi(Text.substr(4, 2)));
  const unsigned D = static_cast<unsigned>(std::stoi(Text.substr(6, 2)));
  const year_month_day Ymd{year(Y), month(M), day(D)};
  // This rejects impossible dates: "20230229" fails here, while "20240229" passes.
  if (!Ymd.ok()) return std::nullopt;
  const Day Result{Ymd};
  // A valid date outside the span, such as "00010101", is still refused.
  if (!InCalendar(Result)) return std::nullopt;
  return Result;
}

std::string YmdText(Day D) {
  const year_month_day Ymd{D};
  char Buffer[16];
  std::snprintf(Buffer, sizeof Buffer, "%04d%02u%02u", static_cast<int>(Ymd.year()),
                static_cast<unsigned>(Ymd.month()), static_cast<unsigned>(Ymd.day()));
  return Buffer;
}

// The C encoding counts Sunday as 0, so this gives Sunday 1 through Saturday 7.
int DayOfWeek(Day D) { return static_cast<int>(weekday(D).c_encoding()) + 1; }

int DaysInMonth(year_month YM) {
  return static_cast<int>(static_cast<unsigned>((YM / last).day()));
}

year_month MonthOf(Day D) {
  const year_month_day Ymd{D};
  return Ymd.year() / Ymd.month();
}

Day ShiftMonths(Day D, int Count) {
  const year_month_day Ymd{D};
  const year_month Target = MonthOf(D) + months(Count);
  // Example: 2024-01-31 shifted by 1 becomes 2024-02-29; a negative Count moves back the same way.
  return DayOfMonthOrLast(Target, static_cast<int>(static_cast<unsigned>(Ymd.day())));
}

Day DayOfMonthOrLast(year_month YM, int DayOfMonth) {
  const int Last = DaysInMonth(YM);
  // The day is clamped to the month's length, so 31 in April gives April 30.
  return YM / day(static_cast<unsigned>(DayOfMonth < Last ? DayOfMonth : Last));
}

// Occurrence counts from 0 and Weekday uses 0 for Sunday, unlike DayOfWeek; Occurrence 1 and
// Weekday 1 in March 2024 give the second Monday, the 11th.
Day NthWeekdayOfMonth(year_month YM, int Occurrence, int Weekday) {
  const weekday W{static_cast<unsigned>(Weekday)};
  // 4 or more means the last such weekday of the month.
  if (Occurrence >= 4) return Day{YM / W[last]};
  return Day{YM / W[static_cast<unsigned>(Occurrence + 1)]};
}

}  // namespace schedule
