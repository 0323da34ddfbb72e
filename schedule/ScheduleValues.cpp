/*
 * Holds the number readers and writers shared by schedule records and their stored text. Every
 * failure goes through Fail, which raises EScheduleError with the "schedule: " prefix. ReadWhole
 * and ReadHours trim, cap the length, parse with from_chars and then check limits, so each message
 * names the value and its allowed range.
 */
#include "schedule/ScheduleValues.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/core/SysUtils.h"
#include "schedule/ScheduleRecord.h"

namespace schedule::values {

namespace {
// Longer texts are no number any edit of the form can hold.
constexpr size_t MaxNumberLength = 9;
}  // namespace

void Fail(const std::string& Text) { throw EScheduleError("schedule: " + Text); }

int ReadWhole(const std::string& Text, const std::string& What, int Min, int Max) {
  const std::string T = Trim(Text);
  const std::string Range = " (" + std::to_string(Min) + ".." + std::to_string(Max) + ")";
  if (T.empty()) Fail(What + " is missing" + Range);
  // Nine characters always fit an int, so from_chars cannot overflow here. "1234567890" fails as
  // too long instead.
  if (T.size() > MaxNumberLength) Fail(What + " '" + T + "' is too long" + Range);
  int Value = 0;
  const char* End = T.data() + T.size();
  const auto [Ptr, Ec] = std::from_chars(T.data(), End, Value);
  // The whole trimmed text must parse: "12a" fails, and so does "+5", since from_chars takes a
  // leading '-' but not '+'.
  if (Ec != std::errc() || Ptr != End) Fail(What + " '" + T + "' is not a whole number" + Range);
  if (Value < Min || Value > Max) Fail(What + " " + T + " is out of range" + Range);
  return Value;
}

void CheckHours(double Hours) {
  if (!std::isfinite(Hours) || Hours <= 0) Fail("the number of hours must be above 0");
  // The limit is compared in rounded seconds. 0.0166 h rounds to 60 s and passes, while 0.016 h
  // rounds to 58 s and fails.
  if (std::llround(Hours * 3600) < std::llround(MinEveryHours * 3600))
    Fail("the number of hours " + HoursText(Hours) + " is below one minute");
  if (Hours > MaxEveryHours) Fail("the number of hours " + HoursText(Hours) + " is above 999999");
}

double ReadHours(const std::string& Text) {
  const std::string T = Trim(Text);
  if (T.empty()) Fail("the number of hours is missing");
  if (T.size() > 24) Fail("the number of hours '" + T + "' is too long");
  double Value = 0;
  const char* End = T.data() + T.size();
  // Fixed format takes no exponent: "1e3" stops parsing at 'e' and fails as not a number.
  const auto [Ptr, Ec] = std::from_chars(T.data(), End, Value, std::chars_format::fixed);
  if (Ec != std::errc() || Ptr != End) Fail("the number of hours '" + T + "' is not a number");
  CheckHours(Value);
  return Value;
}

void ReadRunTime(const std::string& Text, int& Hour, int& Minute) {
  // Exactly five characters with ':' third: "8:00" fails, while " 8:00" passes, because ReadWhole
  // trims " 8".
  if (Text.size() != 5 || Text[2] != ':') Fail("the run time '" + Text + "' is not hh:nn");
  Hour = ReadWhole(Text.substr(0, 2), "the run hour", 0, 23);
  Minute = ReadWhole(Text.substr(3, 2), "the run minute", 0, 59);
}

std::string RunTimeText(int Hour, int Minute) {
  char Buffer[16];
  // Each field is zero-padded to two digits: 8 and 5 give "08:05".
  std::snprintf(Buffer, sizeof Buffer, "%.2d:%.2d", Hour, Minute);
  return Buffer;
}

std::string HoursText(double Hours) {
  char Buffer[64];
  const auto [Ptr, Ec] =
      std::to_chars(Buffer, Buffer + sizeof Buffer, Hours, std::chars_format::fixed);
  // "?" appears only when the 64-byte buffer is too small for the fixed text.
  return Ec == std::errc() ? std::string(Buffer, Ptr) : std::string("?");
}

}  // namespace schedule::values
