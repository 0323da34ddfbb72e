// The rules of dynamic date conditions: the dates they give, their text
// with its bad forms, the rule list a periodic job carries and the values
// the rules move for a run date.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/DateRules.h"
#include "platform/core/Variant.h"

namespace {

// A rule text from fields written with "|" for #3.
std::string R(std::string Text) {
  // Swaps each "|" for DateRuleSep and leaves every other character as it is, so the cases below
  // can write a rule's fields in a readable form.
  for (char& C : Text)
    if (C == '|') C = DateRuleSep;
  return Text;
}

TEST(RelativeDateTest, MovesByWeeksMonthsAndDays) {
  // Unit 0 moves by weeks and 1 by months. Mode 0 adds N2 days. Mode 1 takes the week's Sunday or
  // the month's first day, and mode 2 the week's Saturday or the month's last day. For example,
  // 20240315 less one week is 20240308, and two days on is 20240310.
  struct Case {
    const char *Base, *N1, *Unit, *Mode, *N2, *Result;
  } Cases[] = {
      // weeks, plus/minus days
      {"20240315", "-1", "0", "0", "2", "20240310"},
      {"20231230", "1", "0", "0", "3", "20240109"},
      {"20240101", "-1", "0", "0", "0", "20231225"},
      {"20240228", "0", "0", "0", "1", "20240229"},
      {"20230228", "0", "0", "0", "1", "20230301"},
      // the week's Sunday and Saturday, over year ends
      {"20240101", "0", "0", "1", "0", "20231231"},
      {"20240101", "0", "0", "2", "0", "20240106"},
      {"20241231", "0", "0", "2", "0", "20250104"},
      {"20240315", "1", "0", "1", "5", "20240317"},
      // months: plus/minus days, first and last day
      {"20240315", "-1", "1", "1", "0", "20240201"},
      {"20240315", "-1", "1", "2", "0", "20240229"},
      {"20230315", "-1", "1", "2", "0", "20230228"},
      {"20241215", "1", "1", "1", "0", "20250101"},
      {"20250115", "-1", "1", "2", "0", "20241231"},
      {"20241231", "0", "1", "0", "1", "20250101"},
      {"20240131", "1", "1", "0", "0", "20240229"},
      {"20240229", "12", "1", "0", "0", "20250228"},
      {"20240229", "-12", "1", "0", "0", "20230228"},
      {"20240229", "48", "1", "0", "0", "20280229"},
      // N1 and N2 at their limits
      {"20240101", "99", "0", "0", "999", "20280819"},
      {"20241231", "-99", "0", "0", "-999", "20200514"},
      {"20240131", "99", "1", "0", "0", "20320430"},
      {"20240331", "-99", "1", "0", "0", "20151231"},
      {"20240301", "0", "1", "0", "-999", "20210606"},
      // a year and month moves by months only
      {"202403", "-1", "0", "2", "9", "202402"},
      {"202401", "-1", "1", "0", "0", "202312"},
      {"202412", "1", "1", "1", "0", "202501"},
      {"202402", "99", "0", "0", "0", "203205"},
      {"202402", "-99", "1", "2", "0", "201511"},
      // no date, unreadable numbers
      {"", "1", "0", "0", "0", ""},
      {"20240315", "x", "0", "0", "y", "20240315"},
  };
  // On a failure each case prints all five inputs, so the broken row can be found without counting
  // through the table.
  for (const Case& C : Cases)
    EXPECT_EQ(RelativeDate(C.Base, C.N1, C.Unit, C.Mode, C.N2), C.Result)
        << C.Base << " N1 " << C.N1 << " unit " << C.Unit << " mode " << C.Mode << " N2 " << C.N2;
}

// A single rule has 8 fields: 1, the control, the change flag, N1, unit, mode, N2 and the
// granularity. A 9th field is the position. Granularity M marks a year and month. Without a 9th
// field Position stays 0, and DateRuleText then writes no position back.
TEST(DateRuleTextTest, ReadsBothLayoutsAndWritesThemBack) {
  std::string Error;
  const auto Single = ParseDateRule(R("1|meDate|Y|-1|1|2|0|D"), Error);
  ASSERT_TRUE(Single) << Error;
  EXPECT_FALSE(Single->Range);
  EXPECT_EQ(Single->Control, "meDate");
  EXPECT_TRUE(Single->Begin.Changes);
  EXPECT_EQ(Single->Begin.N1, -1);
  EXPECT_EQ(Single->Begin.Unit, 1);
  EXPECT_EQ(Single->Begin.Mode, 2);
  EXPECT_FALSE(Single->YearMonth);
  EXPECT_EQ(Single->Position, 0);
  EXPECT_EQ(DateRuleText(*Single), R("1|meDate|Y|-1|1|2|0|D"));

  // A position appended twice by two submissions: the first counts.
  const auto Range = ParseDateRule(R("0|spDate|N|0|0|0|0|Y|1|1|0|-3|M|4|4"), Error);
  // A range has 13 fields: 0, the control, the begin's flag, N1, unit, mode and N2, then the end's
  // five, then the granularity. Any position comes after these.
  ASSERT_TRUE(Range) << Error;
  EXPECT_TRUE(Range->Range);
  EXPECT_FALSE(Range->Begin.Changes);
  EXPECT_TRUE(Range->End.Changes);
  EXPECT_EQ(Range->End.N2, -3);
  EXPECT_TRUE(Range->YearMonth);
  EXPECT_EQ(Range->Position, 4);
  // Only one position is written back, so reading and writing this text drops the second 4.
  EXPECT_EQ(DateRuleText(*Range), R("0|spDate|N|0|0|0|0|Y|1|1|0|-3|M|4"));
}

// Each refusal leaves a reason in Error that names the failing field and its text. The cases show
// that N1 is limited to -99..99, N2 to -999..999, unit to 0..1 and mode to 0..2. They also show
// that the flags and the granularity are case-sensitive and that a position must be a number above
// 0.
TEST(DateRuleTextTest, RefusesRulesThatCannotBeRead) {
  struct Case {
    const char *Text, *Why;
  } Cases[] = {
      {"", "is not 0 (range) or 1"},
      {"2|meDate|Y|0|0|0|0|D", "is not 0 (range) or 1"},
      {"1|meDate|Y|0|0|0|0", "has 7 fields of 8"},
      {"0|spDate|Y|0|0|0|0|D", "has 8 fields of 13"},
      {"1| |Y|0|0|0|0|D", "names no control"},
      {"1|meDate|y|0|0|0|0|D", "change flag is not Y or N"},
      {"0|spDate|N|0|0|0|0|X|0|0|0|0|D", "change flag is not Y or N (field 8)"},
      {"1|meDate|Y|100|0|0|0|D", "N1 '100'"},
      {"1|meDate|Y|-100|0|0|0|D", "N1 '-100'"},
      {"1|meDate|Y|1.5|0|0|0|D", "N1 '1.5'"},
      {"1|meDate|Y||0|0|0|D", "N1 ''"},
      {"1|meDate|Y|0|2|0|0|D", "the unit '2'"},
      {"1|meDate|Y|0|w|0|0|D", "the unit 'w'"},
      {"1|meDate|Y|0|0|3|0|D", "the mode '3'"},
      {"1|meDate|Y|0|0|-1|0|D", "the mode '-1'"},
      {"1|meDate|Y|0|0|0|1000|D", "N2 '1000'"},
      {"1|meDate|Y|0|0|0|-1000|D", "N2 '-1000'"},
      {"1|meDate|Y|0|0|0|abc|D", "N2 'abc'"},
      {"1|meDate|Y|0|0|0|0|d", "granularity 'd'"},
      {"1|meDate|Y|0|0|0|0|", "granularity ''"},
      {"1|meDate|Y|0|0|0|0|D|0", "position '0'"},
      {"1|meDate|Y|0|0|0|0|D|x", "position 'x'"},
  };
  // Error is fresh for each case, so a match can only come from that case's own refusal.
  for (const Case& C : Cases) {
    std::string Error;
    EXPECT_FALSE(ParseDateRule(R(C.Text), Error)) << C.Text;
    EXPECT_NE(Error.find(C.Why), std::string::npos) << C.Text << ": " << Error;
  }
  std::string Error;
  // A position of 2000 digits is refused as well.
  EXPECT_FALSE(ParseDateRule(R("1|meDate|Y|0|0|0|0|D|") + std::string(2000, '1'), Error));
  // The limits themselves are fine.
  EXPECT_TRUE(ParseDateRule(R("1|meDate|Y|-99|1|2|999|D"), Error)) << Error;
  EXPECT_TRUE(ParseDateRule(R("1|meDate|Y|99|0|0|-999|D"), Error)) << Error;
}

// With Changes false, MoveDate returns the base as it is. All zeros also give the base, and an
// empty base stays empty whatever the move. {true, 0, 0, 1, 0} on Friday 20240315 gives that
// week's Sunday, 20240310.
TEST(DateRuleMoveTest, SwitchedOffOrAllZeroKeepsTheBase) {
  struct Case {
    TDateMove Move;
    const char *Base, *Result;
  } Cases[] = {
      {{false, -1, 1, 1, 0}, "20240315", "20240315"},
      {{true, 0, 0, 0, 0}, "20240315", "20240315"},
      {{true, 0, 1, 0, 0}, "202403", "202403"},
      {{true, -1, 0, 0, 2}, "20240315", "20240310"},
      {{true, -1, 1, 2, 0}, "202403", "202402"},
      {{true, 0, 0, 1, 0}, "20240315", "20240310"},
      {{true, 0, 0, 0, 0}, "", ""},
      {{true, -1, 1, 1, 0}, "", ""},
  };
  for (const Case& C : Cases) EXPECT_EQ(MoveDate(C.Base, C.Move), C.Result) << C.Base;
}

// Captions as a job form fills them: [caption, control name] from 1.
Variant Captions(const std::vector<std::string>& Names) {
  // The array runs from 1 to the number of names. Each element is [name with a "c" before it,
  // name], and the rules are matched on that second element.
  Variant Result = VarArrayCreate({1, static_cast<int>(Names.size())});
  for (size_t I = 0; I < Names.size(); ++I)
    Result.SetElement(static_cast<int>(I) + 1, VarArrayOf({Variant("c" + Names[I]), Variant(Names[I])}));
  return Result;
}

// DateRuleList gives an array from 0 whose element 0 counts the rules kept. Each kept rule gets
// the 1-based index of the first caption naming its control. meGone is named by no caption, and
// "1|meDate|Y|0|0" is too short, so both are dropped and the count is 3. meDate is named at 3 and
// 5, and 3 is the one it gets.
TEST(DateRuleListTest, GivesEveryRuleTheFirstPositionOfItsCondition) {
  const Variant List = DateRuleList({R("1|meDate|Y|0|0|0|-1|D"), R("0|spDate|N|0|0|0|0|Y|0|1|2|0|D|9"),
                                     R("1|meGone|Y|0|0|0|0|D"), R("1|meDate|Y|0|0"),
                                     R("1|meMonth|Y|-1|1|0|0|M")},
                                    Captions({"spCust", "spDate", "meDate", "meMonth", "meDate"}));
  ASSERT_EQ(VarArrayLowBound(List, 1), 0);
  ASSERT_EQ(VarArrayHighBound(List, 1), 3);
  EXPECT_EQ(List.GetElement(0).AsInteger(), 3);
  EXPECT_EQ(List.GetElement(1).AsString(), R("1|meDate|Y|0|0|0|-1|D|3"));
  // An old position gives way to the one the captions tell.
  EXPECT_EQ(List.GetElement(2).AsString(), R("0|spDate|N|0|0|0|0|Y|0|1|2|0|D|2"));
  EXPECT_EQ(List.GetElement(3).AsString(), R("1|meMonth|Y|-1|1|0|0|M|4"));

  // Without rules the list still has element 0, holding the count 0.
  const Variant Empty = DateRuleList({}, Captions({"meDate"}));
  ASSERT_EQ(VarArrayHighBound(Empty, 1), 0);
  EXPECT_EQ(Empty.GetElement(0).AsInteger(), 0);
}

Variant Source(const Variant& Values, const std::vector<std::string>& Rules) {
  // The rule list uses the same layout DateRuleList gives: element 0 holds the count and the rule
  // texts follow from 1.
  Variant List = VarArrayCreate({0, static_cast<int>(Rules.size())});
  List.SetElement(0, Variant(static_cast<int>(Rules.size())));
  for (size_t I = 0; I < Rules.size(); ++I) List.SetElement(static_cast<int>(I) + 1, Variant(Rules[I]));
  // ApplyDateRules reads a source of three elements from 1: the values, a fixed "Y" and the rule
  // list.
  Variant Result = VarArrayCreate({1, 3});
  Result.SetElement(1, Values);
  Result.SetElement(2, Variant("Y"));
  Result.SetElement(3, List);
  return Result;
}

Variant JobValues() {
  // Of the five values, 2 is a range with bounds from 0 to 1, 3 is a year and month, and 4 is no
  // date at all.
  Variant Values = VarArrayCreate({1, 5});
  Values.SetElement(1, Variant("20240101"));
  Values.SetElement(2, VarArrayOf({Variant("20240102"), Variant("20240103")}));
  Values.SetElement(3, Variant("202401"));
  Values.SetElement(4, Variant("C01"));
  Values.SetElement(5, Variant("20240104"));
  return Values;
}

TEST(ApplyDateRulesTest, MovesTheSwitchedOnDatesFromTheRunDate) {
  // A rule moves the run date, not the stored value. Zero months gives 20240315 for value 1. The
  // range's begin moves one month back to its first day, 20240201. meMonth at granularity M gives
  // 202402. meOther is switched off, and value 4 is named by no rule.
  const Variant Values = ApplyDateRules(
      Source(JobValues(), {R("1|meDate|Y|0|1|0|0|D|1"), R("0|spDate|Y|-1|1|1|0|N|0|0|0|0|D|2"),
                           R("1|meMonth|Y|-1|0|2|9|M|3"), R("1|meOther|N|-1|0|0|0|D|5")}),
      "20240315");
  EXPECT_EQ(Values.GetElement(1).AsString(), "20240315");
  EXPECT_EQ(Values.GetElement(2).GetElement(0).AsString(), "20240201");
  EXPECT_EQ(Values.GetElement(2).GetElement(1).AsString(), "20240103");
  EXPECT_EQ(Values.GetElement(3).AsString(), "202402");
  EXPECT_EQ(Values.GetElement(4).AsString(), "C01");
  EXPECT_EQ(Values.GetElement(5).AsString(), "20240104");

  // The end of a range, on a value array from 1; a second rule of the same
  // condition works on what the first left.
  Variant OneBased = JobValues();
  Variant Range = VarArrayCreate({1, 2});
  Range.SetElement(1, Variant("20240102"));
  Range.SetElement(2, Variant("20240103"));
  OneBased.SetElement(2, Range);
  const Variant Ended = ApplyDateRules(
      Source(OneBased, {R("0|spDate|N|0|0|0|0|Y|0|1|2|0|D|2"), R("1|meDate|Y|-1|0|0|2|D|1"),
                        R("1|meDate|Y|0|0|0|1|D|1")}),
      "20240131");
  EXPECT_EQ(Ended.GetElement(2).GetElement(1).AsString(), "20240102");
  EXPECT_EQ(Ended.GetElement(2).GetElement(2).AsString(), "20240131");
  // Both meDate rules start from the run date. The first would give 20240131 - 7 + 2 = 20240126,
  // but value 1 ends as the second's 20240131 + 1 = 20240201.
  EXPECT_EQ(Ended.GetElement(1).AsString(), "20240201");
}

TEST(ApplyDateRulesTest, AnHourlyScheduleEmptiesEverySwitchedOnDate) {
  // An empty run date empties each switched-on date, including a range's end. The switched-off
  // begin and meOther keep 20240102 and 20240104.
  const Variant Values =
      ApplyDateRules(Source(JobValues(), {R("1|meDate|Y|0|0|0|0|D|1"), R("0|spDate|N|0|0|0|0|Y|-1|1|2|0|D|2"),
                                          R("1|meMonth|Y|-1|1|0|0|M|3"), R("1|meOther|N|0|0|0|0|D|5")}),
                     "");
  EXPECT_EQ(Values.GetElement(1).AsString(), "");
  EXPECT_EQ(Values.GetElement(2).GetElement(0).AsString(), "20240102");
  EXPECT_EQ(Values.GetElement(2).GetElement(1).AsString(), "");
  EXPECT_EQ(Values.GetElement(3).AsString(), "");
  EXPECT_EQ(Values.GetElement(5).AsString(), "20240104");
}

TEST(ApplyDateRulesTest, SkipsRulesItCannotApplyAndAppliesTheOthers) {
  const std::string Good = R("1|meDate|Y|0|0|0|1|D|1");
  struct Case {
    const char* Bad;
  } Cases[] = {
      {"1|meDate|Y|0|0|0|1|D"},          // no position
      {"1|meDate|Y|0|0|0|1|D|6"},        // beyond the values
      {"1|meDate|Y|0|0|0|1|D|99999999"},  // far beyond
      {"0|meDate|Y|0|0|0|1|N|0|0|0|0|D|4"},  // a range rule on a value that is no range
      {"1|meDate|Y|1000|0|0|1|D|5"},     // N1 out of range
      {"1|meDate|Y|0"},                  // fields missing
  };
  // The bad rule comes first, and the good one after it still turns value 1 into 20240315 + 1 =
  // 20240316. The bad rule aimed at 4 or 5 leaves C01 and 20240104 as they are.
  for (const Case& C : Cases) {
    const Variant Values = ApplyDateRules(Source(JobValues(), {R(C.Bad), Good}), "20240315");
    EXPECT_EQ(Values.GetElement(1).AsString(), "20240316") << C.Bad;
    EXPECT_EQ(Values.GetElement(4).AsString(), "C01") << C.Bad;
    EXPECT_EQ(Values.GetElement(5).AsString(), "20240104") << C.Bad;
  }
  // A count beyond the rules the list holds, or one that does not read.
  Variant Short = Source(JobValues(), {Good});
  Variant List = Short.GetElement(3);
  List.SetElement(0, Variant(7));
  Short.SetElement(3, List);
  // A count of 7 over a list holding one rule still applies that rule.
  EXPECT_EQ(ApplyDateRules(Short, "20240315").GetElement(1).AsString(), "20240316");
  List.SetElement(0, Variant("many"));
  Short.SetElement(3, List);
  // A count that cannot be read as a number applies no rule, so value 1 keeps 20240101.
  EXPECT_EQ(ApplyDateRules(Short, "20240315").GetElement(1).AsString(), "20240101");
  // No source at all.
  EXPECT_TRUE(VarIsEmpty(ApplyDateRules(Variant(), "20240315")));
  EXPECT_TRUE(VarIsEmpty(ApplyDateRules(VarArrayOf({Variant(1)}), "20240315")));
}

}  // namespace
