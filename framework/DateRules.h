#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Variant.h"

// Dynamic date conditions: the rules that move a condition's date with the
// day a job runs, their text, and the dates they give.

// Dates moved by the rules. Every argument is a text as the rules keep it;
// numbers that do not read count as 0.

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

// --- the rule text ------------------------------------------------------------------
// Fields separated by #3. A single-date rule (an edit):
//   "1", control, flag, N1, unit, mode, N2, granularity[, position]
// a range rule (a selection panel):
//   "0", control, begin flag, N1, unit, mode, N2, end flag, N1, unit, mode, N2,
//   granularity[, position]
// flag "Y" when the date moves with the run date, else "N"; unit "0" weeks,
// "1" months; mode "0" plus/minus N2 days, "1" first day, "2" last day;
// granularity "D" a day, "M" a year and month; position 1-based in the
// job's condition arrays, added when a periodic job is submitted.

inline constexpr char DateRuleSep = '\x03';
// The limits of the rule editor's spin edits.
inline constexpr int DateRuleMaxN1 = 99;
inline constexpr int DateRuleMaxN2 = 999;

// How one date of a rule moves.
struct TDateMove {
  bool Changes = false;
  int N1 = 0;
  int Unit = 0;  // 0 weeks, 1 months
  int Mode = 0;  // 0 plus/minus N2 days, 1 first day, 2 last day
  int N2 = 0;
};

struct TDateRule {
  bool Range = false;
  std::string Control;
  TDateMove Begin;  // the single date, or the range's begin
  TDateMove End;    // the range's end
  bool YearMonth = false;  // granularity "M"
  int Position = 0;        // 0: none
};

// The rule of a text; nothing, with Error saying why, for a text with
// fields missing, a layout other than "0"/"1", a flag other than "Y"/"N",
// numbers that do not read or lie outside the editor's limits, or another
// granularity. Fields after the position (a position appended again by an
// earlier submission) are ignored.
std::optional<TDateRule> ParseDateRule(const std::string& Text, std::string& Error);
// The text of a rule; the position only when it has one.
std::string DateRuleText(const TDateRule& Rule);

// Base ('yyyymmdd' or 'yyyymm') as Move gives it: unchanged unless the
// date changes; Base itself when N1, mode and N2 are all 0.
std::string MoveDate(const std::string& Base, const TDateMove& Move);

// --- rules of a periodic job ------------------------------------------------------
// The rule list a periodic job carries: [0] the count n, [1..n] the rule
// texts, each with the first position of Captions (the job's caption
// array, each element [caption, control name]) naming its control.
// A rule that does not read or names no condition cannot be applied: it is
// left out and written to the component log.
Variant DateRuleList(const std::vector<std::string>& Rules, const Variant& Captions);

// The condition values Source[1] (Source: [values, schedule, rule list],
// from 1) with the dates of the switched-on rules moved from RunDate
// ('yyyymmdd'; '' gives empty dates). The base is RunDate for a day rule,
// its year and month for a year-month rule. A range rule moves the first
// and second elements of its value array. A rule that does not read, has
// no position or one outside the values, or whose value is no range for a
// range rule, is skipped and written to the component log.
Variant ApplyDateRules(const Variant& Source, const std::string& RunDate);
