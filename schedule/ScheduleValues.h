#pragma once

#include <string>

// Reading the numbers of a schedule from the texts a form or a stored record
// holds, with errors that name the value. Internal to the schedule library.
namespace schedule::values {

// Raises EScheduleError with "schedule: " before Text.
[[noreturn]] void Fail(const std::string& Text);

// A whole number between Min and Max from Text (blanks around it allowed),
// else EScheduleError naming What.
int ReadWhole(const std::string& Text, const std::string& What, int Min, int Max);
// The hourly interval: a decimal number with '.' as the point, within the
// hourly limits.
double ReadHours(const std::string& Text);
void CheckHours(double Hours);
// "hh:nn" with hour 0..23 and minute 0..59.
void ReadRunTime(const std::string& Text, int& Hour, int& Minute);
std::string RunTimeText(int Hour, int Minute);
// The shortest text that reads back as Hours.
std::string HoursText(double Hours);

}  // namespace schedule::values
