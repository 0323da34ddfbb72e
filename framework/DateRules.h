#pragma once

#include <string>

// Dates moved by the rules of dynamic date conditions. Every argument is a
// text as the rules keep it; numbers that do not read count as 0.

// Base ('yyyymmdd', or 'yyyymm' for a year and month) moved by N1 weeks
// (Unit "0") or months (another Unit), then by Mode: "0" N2 days more,
// "1" the first day of the week or month, "2" the last (months); for weeks
// any Mode but "0" goes to the week's Saturday unless it is "1". A year and
// month moves by N1 months only. '' when Base is no date.
std::string RelativeDate(const std::string& Base, const std::string& N1, const std::string& Unit,
                         const std::string& Mode, const std::string& N2);
// Base moved by N1 weeks, then back to its Sunday (Mode "1") or on to its
// Saturday (any other Mode).
std::string WeekBoundary(const std::string& Base, const std::string& N1, const std::string& Mode);
