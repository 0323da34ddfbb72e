/*
 * Tests ReadJobRecord on records built as a job form builds them. A plain job has three parts
 * (environment, captions, values) and a periodic one has five. Each is read into a TJobRecord
 * whose Encoded text DecodeJobRecord turns back into an equal variant. Records of any other layout
 * are refused with an EJobRecordError that names the part at fault.
 */
#include <gtest/gtest.h>

#include <functional>

#include "suite/appserver/JobRecord.h"
#include "tests/suite/appserver/JobRecords.h"

using namespace appservertest;

namespace {

TEST(JobRecordTest, ReadsTheEnvironmentOfAQueuedJob) {
  // RunTime comes from environment slot 11 (08:05), not the build time in slot 7 (08:00).
  const TJobRecord Job = ReadJobRecord(JobRecord());
  EXPECT_EQ(Job.ProgramID, "QVXB27");
  EXPECT_EQ(Job.ConditionCount, 2);
  EXPECT_EQ(Job.CompanyCode, "C01");
  EXPECT_EQ(Job.UserCode, "DS");
  EXPECT_EQ(Job.DatabaseCode, "DEMO");
  EXPECT_EQ(Job.JobKind, "B");
  EXPECT_EQ(Job.RunMode, 0);
  EXPECT_DOUBLE_EQ(Job.RunTime, EncodeDate(2026, 12, 9) + EncodeTime(8, 5, 0, 0));
  EXPECT_FALSE(Job.Periodic);
}

TEST(JobRecordTest, APeriodicJobCarriesItsSchedule) {
  // PeriodicJobRecord gives kind b and run mode 2, with the schedule and rule list as fourth and
  // fifth parts.
  const TJobRecord Job = ReadJobRecord(PeriodicJobRecord());
  EXPECT_TRUE(Job.Periodic);
  EXPECT_EQ(Job.RunMode, 2);
}

TEST(JobRecordTest, TheStoredTextGivesBackTheWholeRecord) {
  // The quote and SQL text in a value must come back unchanged.
  for (const Variant& Record : {JobRecord("O'Brien; DROP TABLE ADMJQ;--"), PeriodicJobRecord()}) {
    const TJobRecord Job = ReadJobRecord(Record);
    const Variant Back = DecodeJobRecord(Job.Encoded);
    EXPECT_EQ(Back, Record);
    // The decoded build time must be a date again, and the program ID a wide string, not plain
    // text.
    EXPECT_EQ(VarType(VarArrayGet(VarArrayGet(Back, {0}), {7})), varDate);
    EXPECT_EQ(VarType(VarArrayGet(VarArrayGet(Back, {0}), {1})), varOleStr);
  }
}

TEST(JobRecordTest, DecodingRefusesTextThatIsNoRecord) {
  for (const char* Text : {"zz", "abc", "0800"}) EXPECT_THROW(DecodeJobRecord(Text), Exception) << Text;
}

struct TBadRecord {
  const char* Name;
  std::function<Variant()> Make;
  const char* Fault;
};

// Replaces one 1-based environment slot and keeps the default captions and values, so each case
// spoils a single field.
Variant WithSlot(int Slot, const Variant& Value) {
  Variant Env = Environment();
  VarArrayPut(Env, Value, {Slot});
  return VarArrayOf({Env, Captions(), Values()});
}

TEST(JobRecordTest, RefusesRecordsOfAnotherLayout) {
  // A count of 3 against two values fails on bounds, while 100000 is refused as a condition count
  // by itself. Kind B with a schedule fails for not being lower-case.
  const TBadRecord Cases[] = {
      {"not an array", [] { return Variant("QVXB27"); }, "not a one-dimensional array"},
      {"two elements", [] { return VarArrayOf({Environment(), Captions()}); }, "bounds 0..2"},
      {"environment too short", [] { return VarArrayOf({VarArrayOf({"QVXB27"}), Captions(), Values()}); },
       "environment"},
      {"wrong environment count", [] { return WithSlot(2, 11); }, "environment count"},
      {"empty program", [] { return WithSlot(1, ""); }, "program ID"},
      {"user not a text", [] { return WithSlot(5, 7); }, "user"},
      {"build time a text", [] { return WithSlot(7, "today"); }, "build time"},
      {"run mode 3", [] { return WithSlot(10, 3); }, "run mode"},
      {"negative condition count", [] { return WithSlot(3, -1); }, "condition count"},
      {"more conditions than sent", [] { return WithSlot(3, 3); }, "bounds"},
      {"huge condition count", [] { return WithSlot(3, 100000); }, "condition count"},
      {"caption not a pair",
       [] {
         Variant C = Captions();
         // A plain string where caption 1 needs a caption and control-name pair.
         VarArrayPut(C, VarOleStr("x"), {1});
         return VarArrayOf({Environment(), C, Values()});
       },
       "caption 1"},
      {"oversized text", [] { return JobRecord(std::string(MaxRecordTextBytes + 1, 'x').c_str()); }, "longer than"},
      {"periodic without schedule", [] { return VarArrayOf({Environment("b"), Captions(), Values()}); }, "schedule"},
      {"schedule on a plain job",
       [] { return VarArrayOf({Environment(), Captions(), Values(), Schedule(), VarArrayOf({0})}); }, "lower-case"},
      {"schedule without Y",
       [] {
         Variant S = Schedule();
         // A schedule's first element must be Y.
         VarArrayPut(S, "N", {0});
         return VarArrayOf({Environment("b"), Captions(), Values(), S, VarArrayOf({0})});
       },
       "\"Y\""},
      {"rule count wrong",
       [] { return VarArrayOf({Environment("b"), Captions(), Values(), Schedule(), VarArrayOf({2, "r"})}); },
       "count"},
  };
  for (const TBadRecord& Case : Cases) {
    try {
      ReadJobRecord(Case.Make());
      ADD_FAILURE() << Case.Name << " was taken";
    } catch (const EJobRecordError& E) {
      EXPECT_NE(E.Message().find(Case.Fault), std::string::npos) << Case.Name << ": " << E.Message();
    }
  }
}

}  // namespace
