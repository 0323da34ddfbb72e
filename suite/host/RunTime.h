#pragma once

#include <string>

#include "platform/core/DateUtils.h"

// The time of `--at`: "YYYY-MM-DD HH:MM[:SS]" (also with "/" or a "T"), or
// "HH:MM[:SS]" for today. Raises EHostInput naming the text when it reads
// as no time, or when the time is not after Now.
TDateTime ParseRunTime(const std::string& Text, TDateTime Now);

// A date as the company writes it: layouts 1 yyyy/mm/dd, 2 mm/dd/yyyy,
// 3 dd/mm/yyyy, 4 and 5 the year counted from 1911 first (two and three
// digits at least), each with the company's separator.
std::string FormatCompanyDate(TDateTime Date, int Layout, const std::string& Separator);
