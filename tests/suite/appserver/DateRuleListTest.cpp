// The server's reading of a periodic job's date rules and the dates they
// move the conditions to.
#include <gtest/gtest.h>

#include "suite/appserver/DateRuleList.h"

namespace {

// Joins one rule's fields with the \x03 separator and nothing before the first, so {"1", "ed1"}
// gives "1", \x03, "ed1".
std::string Rule(std::initializer_list<const char*> Fields) {
  std::string Text;
  for (const char* F : Fields) Text += (Text.empty() ? "" : "\x03") + std::string(F);
  return Text;
}

TEST(DateRuleListTest, ShiftsDatesByWeeksMonthsAndBoundaries) {
  struct TCase {
    const char* Base;
    TDateShift Shift;
    const char* Expected;
  };
  // The failure message prints a shift as N1/Unit/Mode/N2: N1 whole weeks (Unit 0) or months (Unit
  // 1), then Mode 1 or 2 to that week's or month's first or last day, then N2 days. The first
  // case: 20260315 less a week is 20260308, plus two days is 20260310.
  const TCase Cases[] = {
      {"20260315", {true, -1, 0, 0, 2}, "20260310"},   // a week back, two days on
      {"20261209", {true, 0, 0, 1, 0}, "20261206"},    // the week's Sunday
      {"20261209", {true, 0, 0, 2, 0}, "20261212"},    // its Saturday
      {"20260315", {true, -1, 1, 1, 0}, "20260201"},   // the month before, first day
      {"20240315", {true, -1, 1, 2, 0}, "20240229"},   // its last day, leap year
      {"20250315", {true, -1, 1, 2, 0}, "20250228"},
      {"20260131", {true, 1, 1, 0, 0}, "20260228"},    // a month on keeps to the month's end
      {"20261231", {true, 0, 0, 0, 1}, "20270101"},    // over the year end
      {"202603", {true, -1, 1, 2, 9}, "202602"},       // a year and month moves by months only
      {"202601", {true, -1, 0, 0, 0}, "202512"},
      {"", {true, 0, 0, 0, 1}, ""},                    // no run date (hourly): no date
      {"17530101", {true, 0, 0, 0, -1}, ""},           // before the calendar
  };
  for (const TCase& C : Cases) {
    // A six-digit year and month ignores unit, mode and days, so 202603 less one gives 202602 even
    // with N2 at 9; an empty base, or a result before 1753, gives an empty text.
    EXPECT_EQ(ShiftedDate(C.Base, C.Shift), C.Expected) << C.Base << " " << C.Shift.N1 << "/" << C.Shift.Unit << "/"
                                                         << C.Shift.Mode << "/" << C.Shift.N2;
  }
}

// A list is the rule count followed by that many texts. A kind 1 rule reads kind, name, Y or N,
// four shift numbers, D or M, then the condition's position. A kind 0 rule has a second shift
// group, so with ten fields it fails on field 11.
TEST(DateRuleListTest, RefusesRulesThatDoNotReadNamingTheField) {
  struct TCase {
    Variant List;
    const char* Message;
  };
  const TCase Cases[] = {
      {Variant("rules"), "The date-rule list is no list"},
      {VarArrayOf({2, VarOleStr(Rule({"1", "ed1", "Y", "0", "0", "0", "0", "D", "1"}))}), "count '2' does not match its 1 rules"},
      {VarArrayOf({1, 7}), "Date rule 1 is no text"},
      {VarArrayOf({1, VarOleStr(Rule({"2", "ed1"}))}), "field 1 '2' is no rule kind"},
      {VarArrayOf({1, VarOleStr(Rule({"1", "ed1", "X", "0", "0", "0", "0", "D", "1"}))}), "field 3 'X' is neither Y nor N"},
      {VarArrayOf({1, VarOleStr(Rule({"1", "ed1", "Y", "100", "0", "0", "0", "D", "1"}))}), "field 4 '100' is no whole number from -99 to 99"},
      {VarArrayOf({1, VarOleStr(Rule({"1", "ed1", "Y", "0", "2", "0", "0", "D", "1"}))}), "field 5 '2'"},
      {VarArrayOf({1, VarOleStr(Rule({"1", "ed1", "Y", "0", "0", "0", "1000", "D", "1"}))}), "field 7 '1000'"},
      {VarArrayOf({1, VarOleStr(Rule({"1", "ed1", "Y", "0", "0", "0", "0", "Y", "1"}))}), "field 8 'Y' is neither D nor M"},
      {VarArrayOf({1, VarOleStr(Rule({"1", "ed1", "Y", "0", "0", "0", "0", "D", "x"}))}), "field 9 'x'"},
      {VarArrayOf({1, VarOleStr(Rule({"0", "sp1", "Y", "0", "0", "0", "0", "Y", "0", "0"}))}), "field 11 is missing"},
  };
  for (const TCase& C : Cases) {
    try {
      ReadDateRules(C.List);
      ADD_FAILURE() << "accepted: " << C.Message;
    } catch (const EDateRuleError& E) {
      // Matched as a substring, so each expected text need only hold the field number and the
      // value that failed.
      EXPECT_NE(std::string(E.Message()).find(C.Message), std::string::npos) << E.Message();
    }
  }
}

// 20260315 is a Sunday. So the range rule's end, which moves to its week's Saturday (mode 2),
// becomes 20260321, while its start, flagged N, stays 20260101.
TEST(DateRuleListTest, MovesOnlyTheConditionsWhoseRulesMoveThem) {
  Variant Values = VarArrayCreate({1, 4});
  VarArrayPut(Values, "20260101", {1});
  VarArrayPut(Values, VarArrayOf({"20260101", "20260131"}), {2});
  VarArrayPut(Values, "202601", {3});
  VarArrayPut(Values, "Y", {4});
  // The third rule writes month form (M): March less one gives 202602, and its week unit, mode and
  // five days have no effect.
  const std::vector<TDateRule> Rules = ReadDateRules(VarArrayOf(
      {4, VarOleStr(Rule({"1", "ed1", "Y", "0", "0", "0", "0", "D", "1", "1"})),  // the run date itself; a second position
       VarOleStr(Rule({"0", "sp2", "N", "0", "0", "0", "0", "Y", "0", "0", "2", "0", "D", "2"})),  // only the end moves
       VarOleStr(Rule({"1", "ym3", "Y", "-1", "0", "2", "5", "M", "3"})),
       VarOleStr(Rule({"1", "edX", "Y", "0", "0", "0", "0", "D"}))}));  // no condition: moves nothing
  const Variant Moved = ApplyDateRules(Values, Rules, "20260315");
  EXPECT_EQ(VarToStr(VarArrayGet(Moved, {1})), "20260315");
  EXPECT_EQ(VarToStr(VarArrayGet(VarArrayGet(Moved, {2}), {0})), "20260101");
  EXPECT_EQ(VarToStr(VarArrayGet(VarArrayGet(Moved, {2}), {1})), "20260321");
  EXPECT_EQ(VarToStr(VarArrayGet(Moved, {3})), "202602");
  EXPECT_EQ(VarToStr(VarArrayGet(Moved, {4})), "Y");

  // Reading does not check positions against the values; position 9 of four conditions is refused
  // only by ApplyDateRules.
  const std::vector<TDateRule> Outside = ReadDateRules(VarArrayOf({1, VarOleStr(Rule({"1", "ed9", "Y", "0", "0", "0", "0", "D", "9"}))}));
  EXPECT_THROW(ApplyDateRules(Values, Outside, "20260315"), EDateRuleError);
  // A start and end pair aimed at condition 1, which holds one date rather than a pair, is
  // likewise refused only when applied.
  const std::vector<TDateRule> NoRange =
      ReadDateRules(VarArrayOf({1, VarOleStr(Rule({"0", "ed1", "Y", "0", "0", "0", "0", "N", "0", "0", "0", "0", "D", "1"}))}));
  EXPECT_THROW(ApplyDateRules(Values, NoRange, "20260315"), EDateRuleError);
}

}  // namespace
