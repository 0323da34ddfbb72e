/*
 * Turns the text of a run time into a TDateTime that must lie after now, and writes dates in the
 * company's numbered layouts; the two helpers zero-pad integers through printf precision.
 */
#include "suite/host/RunTime.h"

#include <cstdio>
#include <regex>

#include "suite/host/HostOptions.h"

namespace {

std::string Two(int Value) {
  char Buffer[16];
  std::snprintf(Buffer, sizeof Buffer, "%.2d", Value);
  return Buffer;
}

std::string Padded(int Value, int Width) {
  char Buffer[16];
  // The precision is a minimum digit count: 89 with width 3 gives '089', while 113 with width 2
  // stays '113'.
  std::snprintf(Buffer, sizeof Buffer, "%.*d", Width, Value);
  return Buffer;
}

}  // namespace

TDateTime ParseRunTime(const std::string& Text, TDateTime NowTime) {
  static const std::regex Full(R"(^\s*(\d{4})[-/](\d{1,2})[-/](\d{1,2})[ T]+(\d{1,2}):(\d{2})(?::(\d{2}))?\s*$)");
  static const std::regex TimeOnly(R"(^\s*(\d{1,2}):(\d{2})(?::(\d{2}))?\s*$)");
  std::smatch M;
  int Year = 0;
  int Month = 0;
  int Day = 0;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  if (std::regex_match(Text, M, Full)) {
    Year = std::stoi(M[1]);
    Month = std::stoi(M[2]);
    Day = std::stoi(M[3]);
    Hour = std::stoi(M[4]);
    Minute = std::stoi(M[5]);
    Second = M[6].matched ? std::stoi(M[6]) : 0;
  } else if (std::regex_match(Text, M, TimeOnly)) {
    // A bare time takes its day from NowTime, so a time already past today is refused below rather
    // than moved to tomorrow.
    DecodeDate(NowTime, Year, Month, Day);
    Hour = std::stoi(M[1]);
    Minute = std::stoi(M[2]);
    Second = M[3].matched ? std::stoi(M[3]) : 0;
  } else {
    throw EHostInput("'" + Text + "' is no time: write YYYY-MM-DD HH:MM[:SS], or HH:MM[:SS] for today");
  }
  TDateTime Result = 0;
  // The patterns allow hours and minutes up to 99, so the ranges are checked here; TryEncodeDate
  // refuses days such as the 31st of a 30-day month.
  if (!TryEncodeDate(Year, Month, Day, Result) || Hour > 23 || Minute > 59 || Second > 59)
    throw EHostInput("'" + Text + "' is no time of a real day");
  // The time is added as a fraction of a day: 14:30 adds 52200 / 86400, about 0.604. A result
  // equal to now is refused as well.
  Result += (Hour * 3600.0 + Minute * 60.0 + Second) / 86400.0;
  if (Result <= NowTime) throw EHostInput("The time " + Text + " has passed: a job can only be set to run later");
  return Result;
}

std::string FormatCompanyDate(TDateTime Date, int Layout, const std::string& Separator) {
  int Year = 0;
  int Month = 0;
  int Day = 0;
  DecodeDate(Date, Year, Month, Day);
  const std::string& S = Separator;
  switch (Layout) {
    case 2: return Two(Month) + S + Two(Day) + S + Padded(Year, 4);
    case 3: return Two(Day) + S + Two(Month) + S + Padded(Year, 4);
    case 4: return Padded(Year - 1911, 2) + S + Two(Month) + S + Two(Day);
    case 5: return Padded(Year - 1911, 3) + S + Two(Month) + S + Two(Day);
    default: return Padded(Year, 4) + S + Two(Month) + S + Two(Day);
  }
}
