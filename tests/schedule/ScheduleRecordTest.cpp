/*
 * Tests the text and Variant forms of a ScheduleRecord. ScheduleFromText and ScheduleToText must
 * round-trip every pattern and range, and a refused text must raise EScheduleError with a message
 * that names the fault. ScheduleToVariant and ScheduleFromVariant must write and read the nested
 * arrays a job form sends, including wide texts and numbers where the form uses texts. ErrorOf
 * turns a parse into its message, or "(read)" when the text is accepted, so the tables match
 * substrings.
 */
#include "schedule/ScheduleRecord.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "schedule/ScheduleText.h"

namespace {

using namespace schedule;
using ::testing::HasSubstr;

std::string ErrorOf(const std::string& Text) {
  try {
    ScheduleFromText(Text);
  } catch (const EScheduleError& E) {
    return E.Message();
  }
  return "(read)";
}

TEST(ScheduleText, ReadsAndWritesEveryPatternAndRange) {
  const char* Texts[] = {
      "Y|08:30|0,3|20240110,0",          "Y|00:00|1,2,5|20240110,1,10",
      "Y|23:59|2,0,1,31|20240110,2,20241231", "Y|07:05|2,1,99,4,6|17530101,0",
      "Y|12:00|3,1.5|20240110,1,999",    "Y|12:00|3,999999|99991231,2,99991231",
  };
  // Each text must come back unchanged, including leading zeros in hh:nn and the hourly 1.5.
  // 17530101 is accepted while the day before, 17521231, is refused below, so it is the earliest
  // start. The largest hourly interval, 999999, is used with the last calendar day.
  for (const char* Text : Texts) EXPECT_EQ(ScheduleToText(ScheduleFromText(Text)), Text);

  // "2,1,3,4,6" is months, weekday rule, every 3, occurrence 4 (LastOccurrence), Saturday. Range
  // kind 2 is UntilDate, with the end date after the second comma.
  const ScheduleRecord R = ScheduleFromText("Y|07:05|2,1,3,4,6|20240110,2,20241231");
  EXPECT_EQ(R.Hour, 7);
  EXPECT_EQ(R.Minute, 5);
  EXPECT_EQ(R.Pattern.Kind, CycleKind::Months);
  EXPECT_EQ(R.Pattern.Rule, MonthRule::NthWeekday);
  EXPECT_EQ(R.Pattern.Every, 3);
  EXPECT_EQ(R.Pattern.Occurrence, LastOccurrence);
  EXPECT_EQ(R.Pattern.Weekday, 6);
  EXPECT_EQ(R.Range.Kind, RangeKind::UntilDate);
  EXPECT_EQ(YmdText(R.Range.Start), "20240110");
  EXPECT_EQ(YmdText(R.Range.End), "20241231");
}

TEST(ScheduleText, RefusesBadTextsNamingWhatIsWrong) {
  struct Case { std::string Text; const char* Error; };
  // The messages show the accepted ranges: hour 0..23, minute 0..59, days and repetitions 1..999,
  // weeks 1..99, weekday 0..6, day 1..31, occurrence 0..4, and hours from one minute up to 999999.
  // Whole texts longer than 256 characters, 11-digit counts and fractional day counts are refused.
  // The element count of each part must match its kind.
  const Case Cases[] = {
      {"", "not 4"},
      {"Y|08:30|0,1|20240110,0|x", "not 4"},
      {std::string(300, 'Y'), "above 256"},
      {"N|08:30|0,1|20240110,0", "not marked periodic"},
      {"Y|8:30|0,1|20240110,0", "not hh:nn"},
      {"Y|24:00|0,1|20240110,0", "run hour 24 is out of range"},
      {"Y|08:60|0,1|20240110,0", "run minute 60 is out of range"},
      {"Y|08:30|0,0|20240110,0", "number of days 0 is out of range (1..999)"},
      {"Y|08:30|0,-4|20240110,0", "number of days -4 is out of range"},
      {"Y|08:30|0,1000|20240110,0", "number of days 1000 is out of range"},
      {"Y|08:30|0,99999999999|20240110,0", "'99999999999' is too long"},
      {"Y|08:30|0,1.5|20240110,0", "'1.5' is not a whole number"},
      {"Y|08:30|0,|20240110,0", "number of days is missing"},
      {"Y|08:30|0|20240110,0", "has no detail"},
      {"Y|08:30|0,1,2|20240110,0", "extra fields"},
      {"Y|08:30|1,100,1|20240110,0", "number of weeks 100 is out of range (1..99)"},
      {"Y|08:30|1,1,7|20240110,0", "weekday 7 is out of range (0..6)"},
      {"Y|08:30|2,0,1,32|20240110,0", "day of the month 32 is out of range (1..31)"},
      {"Y|08:30|2,0,0,5|20240110,0", "number of months 0"},
      {"Y|08:30|2,1,1,5,5|20240110,0", "occurrence 5 is out of range (0..4)"},
      {"Y|08:30|2,1,1,4|20240110,0", "monthly detail has 3 elements, not 4"},
      {"Y|08:30|2,2,1,4|20240110,0", "month rule 2"},
      {"Y|08:30|4,1|20240110,0", "cycle kind"},
      {"Y|08:30|3,0|20240110,0", "hours must be above 0"},
      {"Y|08:30|3,-1|20240110,0", "hours must be above 0"},
      {"Y|08:30|3,1/2|20240110,0", "hours '1/2' is not a number"},
      {"Y|08:30|3,abc|20240110,0", "not a number"},
      {"Y|08:30|3,0.001|20240110,0", "below one minute"},
      {"Y|08:30|3,1000000|20240110,0", "above 999999"},
      {"Y|08:30|0,1|20230229,0", "start date '20230229' is no date"},
      {"Y|08:30|0,1|17521231,0", "start date '17521231' is no date"},
      {"Y|08:30|0,1|2024011,0", "start date '2024011' is no date"},
      {"Y|08:30|0,1|20240110", "cycle range has 1 elements"},
      {"Y|08:30|0,1|20240110,3", "range kind 3 is out of range"},
      {"Y|08:30|0,1|20240110,1", "cycle range has 2 elements, not 3"},
      {"Y|08:30|0,1|20240110,0,5", "cycle range has 3 elements, not 2"},
      {"Y|08:30|0,1|20240110,1,0", "repetitions 0 is out of range (1..999)"},
      {"Y|08:30|0,1|20240110,2,20240109", "end date 20240109 is before the start date 20240110"},
      {"Y|08:30|2,0,1,31|20240110,2,20240130", "falls after the end date"},
      {"Y|08:30|1,1,5|20240110,2,20240111", "first run 20240112 falls after the end date"},
      {"Y|08:30|2,0,1,5|99991215,0", "past 99991231"},
  };
  // The last rows check the first run against the end date. For example, day 31 monthly from
  // 20240110 first runs on 20240131, after the end 20240130, so the record is refused even though
  // the end follows the start.
  for (const Case& C : Cases) EXPECT_THAT(ErrorOf(C.Text), HasSubstr(C.Error)) << C.Text;
}

// The record has high bound 3: the Y mark, hh:nn, the pattern as [kind, detail] and the range as
// [start text, kind, end or count]. Counts inside the detail are texts, while the rule, occurrence
// and weekday are integers.
TEST(ScheduleVariant, IsTheRecordTheJobFormSends) {
  const ScheduleRecord R = ScheduleFromText("Y|08:05|2,1,2,4,5|20240110,2,20241231");
  const Variant V = ScheduleToVariant(R);
  ASSERT_EQ(VarArrayHighBound(V, 1), 3);
  EXPECT_EQ(VarToStr(VarArrayGet(V, {0})), "Y");
  EXPECT_EQ(VarToStr(VarArrayGet(V, {1})), "08:05");
  const Variant Style = VarArrayGet(V, {2});
  EXPECT_EQ(VarToInteger(VarArrayGet(Style, {0})), 2);
  const Variant Detail = VarArrayGet(Style, {1});
  EXPECT_EQ(VarToInteger(VarArrayGet(Detail, {0})), 1);
  EXPECT_TRUE(VarIsStr(VarArrayGet(Detail, {1})));  // the text of the months edit
  EXPECT_EQ(VarToStr(VarArrayGet(Detail, {1})), "2");
  EXPECT_EQ(VarToInteger(VarArrayGet(Detail, {2})), 4);
  EXPECT_EQ(VarToInteger(VarArrayGet(Detail, {3})), 5);
  const Variant Range = VarArrayGet(V, {3});
  EXPECT_EQ(VarToStr(VarArrayGet(Range, {0})), "20240110");
  EXPECT_EQ(VarToInteger(VarArrayGet(Range, {1})), 2);
  EXPECT_EQ(VarToStr(VarArrayGet(Range, {2})), "20241231");
  EXPECT_EQ(ScheduleFromVariant(V), R);

  const Variant Hourly = ScheduleToVariant(ScheduleFromText("Y|00:00|3,1.5|20240110,1,3"));
  // Hourly details are doubles rather than texts, so 1.5 comes back exactly.
  EXPECT_EQ(VarType(VarArrayGet(VarArrayGet(Hourly, {2}), {1})), varDouble);
  EXPECT_EQ(VarToDouble(VarArrayGet(VarArrayGet(Hourly, {2}), {1})), 1.5);
}

TEST(ScheduleVariant, ReadsWhatAFormOrTheWireDelivers) {
  // Wide texts, numbers where the form has texts, any low bound.
  Variant Record = VarArrayCreate({1, 4});
  VarArrayPut(Record, VarOleStr("Y"), {1});
  VarArrayPut(Record, VarOleStr("21:45"), {2});
  // The weeks count " 2 " with spaces is read as 2, and the range count 4.0 as 4, as the written
  // text shows. The array's low bound of 1 is also accepted.
  VarArrayPut(Record, VarArrayOf({1, VarArrayOf({VarOleStr(" 2 "), 3})}), {3});
  VarArrayPut(Record, VarArrayOf({VarOleStr("20240110"), 1, 4.0}), {4});
  const ScheduleRecord R = ScheduleFromVariant(Record);
  EXPECT_EQ(ScheduleToText(R), "Y|21:45|1,2,3|20240110,1,4");

  struct Case { Variant Record; const char* Error; };
  const Case Cases[] = {
      {Variant("Y"), "record is not an array"},
      {VarArrayOf({"Y", "08:00", VarArrayOf({0, "1"})}), "has 3 elements, not 4"},
      {VarArrayOf({"Y", 830, VarArrayOf({0, "1"}), VarArrayOf({"20240110", 0})}),
       "run time is not a text"},
      {VarArrayOf({"Y", "08:00", VarArrayOf({0, 2.5}), VarArrayOf({"20240110", 0})}),
       "2.5 is not a whole number"},
      {VarArrayOf({"Y", "08:00", VarArrayOf({3, true}), VarArrayOf({"20240110", 0})}),
       "hours is not a number"},
      {VarArrayOf({"Y", "08:00", VarArrayOf({3, Variant()}), VarArrayOf({"20240110", 0})}),
       "hours is not a number"},
      {VarArrayOf({"Y", "08:00", VarArrayOf({1, "2"}), VarArrayOf({"20240110", 0})}),
       "weekly detail is not an array"},
      {VarArrayOf({"Y", "08:00", VarArrayOf({0, "1"}), VarArrayOf({45300, 0})}),
       "start date is not a 'yyyymmdd' text"},
  };
  // Each record must raise EScheduleError. One that is read without an error is reported with the
  // message it should have raised.
  for (const Case& C : Cases) {
    try {
      ScheduleFromVariant(C.Record);
      ADD_FAILURE() << "read: " << C.Error;
    } catch (const EScheduleError& E) {
      EXPECT_THAT(E.Message(), HasSubstr(C.Error));
    }
  }
}

}  // namespace
