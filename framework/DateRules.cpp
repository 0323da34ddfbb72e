#include "framework/DateRules.h"

#include "env/LibStrs.h"
#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"

namespace {

int Number(const std::string& Text) { return StrToIntDef(Trim(Text), 0); }

std::string TwoDigits(int Value) { return Value < 10 ? "0" + std::to_string(Value) : std::to_string(Value); }

// The first or last day of the month of a 'yyyymmdd' text.
std::string MonthEdge(const std::string& Ymd, bool Last) {
  const TDateTime Date = YmdToDate(Ymd);
  if (Date == 0) return std::string();
  int Year = 0, Month = 0, Day = 0;
  DecodeDate(Date, Year, Month, Day);
  return Ymd.substr(0, 6) + TwoDigits(Last ? DaysOfMonth(Year, Month) : 1);
}

}  // namespace

std::string WeekBoundary(const std::string& Base, const std::string& N1, const std::string& Mode) {
  const std::string Week = ShiftYmd(Variant(Base), "D", 7 * Number(N1));
  const TDateTime Date = YmdToDate(Week);
  if (Date == 0) return std::string();
  const int Day = DayOfWeek(Date);
  return ShiftYmd(Variant(Week), "D", Mode == "1" ? 1 - Day : 7 - Day);
}

std::string RelativeDate(const std::string& Base, const std::string& N1, const std::string& Unit,
                         const std::string& Mode, const std::string& N2) {
  if (Base.size() <= 6) return ShiftYmd(Variant(Base + "01"), "M", Number(N1)).substr(0, 6);
  if (Unit == "0") {
    if (Mode == "0") return ShiftYmd(Variant(Base), "D", 7 * Number(N1) + Number(N2));
    return WeekBoundary(Base, N1, Mode);
  }
  const std::string Moved = ShiftYmd(Variant(Base), "M", Number(N1));
  if (Moved.empty()) return Moved;
  if (Mode == "0") return ShiftYmd(Variant(Moved), "D", Number(N2));
  if (Mode == "1") return MonthEdge(Moved, false);
  if (Mode == "2") return MonthEdge(Moved, true);
  return Moved;
}
