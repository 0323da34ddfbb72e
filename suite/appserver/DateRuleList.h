#pragma once

#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/Variant.h"

// The date rules a periodic job carries (element [4] of its record): [n,
// rule 1 .. rule n], each rule a text of fields separated by 0x03. The
// server moves the job's date conditions by them for every run date.
//
//   single date: 1, control, moves Y/N, N1, unit, mode, N2, granularity, position
//   range:       0, control, begin (moves, N1, unit, mode, N2),
//                end (moves, N1, unit, mode, N2), granularity, position
//
// N1 counts weeks (unit 0) or months (unit 1); the mode is 0 "N2 days
// more", 1 the first day, 2 the last day of the week or month; the
// granularity is D (a day 'yyyymmdd') or M (a year and month 'yyyymm'); the
// position is the condition's place (1-based) among the job's values. A
// rule sent again keeps a second position after the first; the first counts.
TANDREL_EXCEPTION(EDateRuleError, Exception);

struct TDateShift {
  bool Moves = false;
  int N1 = 0;    // -99..99 weeks or months
  int Unit = 0;  // 0 weeks, 1 months
  int Mode = 0;  // 0 plus N2 days, 1 first day, 2 last day
  int N2 = 0;    // -999..999 days
};

struct TDateRule {
  bool Range = false;
  std::string Control;
  TDateShift Begin;  // the single date, or a range's begin
  TDateShift End;    // a range's end
  bool YearMonth = false;
  int Position = 0;  // 0: the rule names no condition and moves nothing
};

// Raises EDateRuleError naming the rule and field that cannot be read.
std::vector<TDateRule> ReadDateRules(const Variant& List);

// The date Shift makes of Base ('yyyymmdd', or 'yyyymm' for a year and
// month, which moves by N1 months only); '' when Base is no date.
std::string ShiftedDate(const std::string& Base, const TDateShift& Shift);

// Values (the job's condition values, 1-based) with every moving date
// replaced for RunDate ('yyyymmdd'). Raises EDateRuleError when a rule's
// position lies outside Values or a range rule's value is no range.
Variant ApplyDateRules(const Variant& Values, const std::vector<TDateRule>& Rules, const std::string& RunDate);
