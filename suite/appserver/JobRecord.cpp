/*
 * Checks a form's job parameter record against its layout, and turns the record into hexadecimal
 * text of its wire form for storage, and back. ReadJobRecord checks the outer bounds and every
 * text's size first. It then reads the environment, the conditions and, for a periodic job, the
 * schedule and date rules, filling one TJobRecord as it goes. The size of the encoded form is
 * checked last. Every check raises EJobRecordError through Fault, so the first fault found ends
 * the read and no partly filled record is returned.
 */
#include "suite/appserver/JobRecord.h"

#include "platform/core/SysUtils.h"
#include "platform/net/WireFormat.h"

namespace {

// Fault is noreturn, so a caller such as Nibble may end on it without returning a value.
[[noreturn]] void Fault(const std::string& Text) { throw EJobRecordError("Bad job record: " + Text); }

// A one-dimensional array; Low and High receive its bounds.
void ExpectArray(const Variant& V, const std::string& What, int& Low, int& High) {
  // Only the first dimension's bounds are read below, so arrays of any other dimension count are
  // refused here first.
  if (!VarIsArray(V) || VarArrayDimCount(V) != 1) Fault(What + " is not a one-dimensional array");
  Low = VarArrayLowBound(V, 1);
  High = VarArrayHighBound(V, 1);
}

// For example, ExpectBounds(V, "x", 0, 3) on an array 1..4 raises "x has bounds 1..4, not 0..3".
void ExpectBounds(const Variant& V, const std::string& What, int Low, int High) {
  int L = 0;
  int H = 0;
  ExpectArray(V, What, L, H);
  if (L != Low || H != High) {
    Fault(What + " has bounds " + std::to_string(L) + ".." + std::to_string(H) + ", not " +
          std::to_string(Low) + ".." + std::to_string(High));
  }
}

// Every text anywhere in V is valid in size.
void CheckTexts(const Variant& V, const std::string& What) {
  // Recurses into nested arrays to any depth, so an oversized text inside a caption pair is still
  // found; the size and object checks apply only to non-array leaves.
  if (VarIsArray(V)) {
    for (const Variant& Item : VarArrayItems(V)) CheckTexts(Item, What);
    return;
  }
  if (VarIsStr(V) && VarToStr(V).size() > MaxRecordTextBytes) {
    Fault(What + " holds a text longer than " + std::to_string(MaxRecordTextBytes) + " bytes");
  }
  if (VarType(V) == varDispatch) Fault(What + " holds an object");
}

// A required slot counts as empty after trimming, so " " is refused, but the untrimmed text is
// what is returned.
std::string Text(const Variant& Env, int Slot, const char* Name, bool Required) {
  const Variant V = VarArrayGet(Env, {Slot});
  if (!VarIsStr(V)) Fault("environment slot " + std::to_string(Slot) + " (" + Name + ") is not a text");
  std::string S = VarToStr(V);
  if (Required && Trim(S).empty()) Fault("environment slot " + std::to_string(Slot) + " (" + Name + ") is empty");
  return S;
}

int Integer(const Variant& Env, int Slot, const char* Name) {
  const Variant V = VarArrayGet(Env, {Slot});
  // Booleans are ordinal variants too, so they are excluded explicitly; without this, true would
  // read as an integer.
  if (!VarIsOrdinal(V) || VarIsType(V, varBoolean)) {
    Fault("environment slot " + std::to_string(Slot) + " (" + Name + ") is not an integer");
  }
  return VarToInteger(V);
}

TDateTime DateTime(const Variant& Env, int Slot, const char* Name) {
  const Variant V = VarArrayGet(Env, {Slot});
  // A double is accepted as well as a date because a TDateTime is a day count held in a double.
  if (!VarIsType(V, varDate) && !VarIsType(V, varDouble)) {
    Fault("environment slot " + std::to_string(Slot) + " (" + Name + ") is not a date-time");
  }
  return VarToDateTime(V);
}

void ReadEnvironment(const Variant& Env, TJobRecord& Job) {
  int Low = 0;
  int High = 0;
  ExpectArray(Env, "the environment [0]", Low, High);
  // Slots 1..9 are required; slots 10..12 are read further down only when High reaches them.
  if (Low != 1 || High < 9) Fault("the environment [0] needs bounds 1..9 or more");
  const int Count = Integer(Env, 2, "environment count");
  // Slot 2 must equal the high bound: an environment 1..11 must carry 11 there.
  if (Count != High) Fault("the environment count says " + std::to_string(Count) + " but it holds " + std::to_string(High));
  Job.ProgramID = Text(Env, 1, "program ID", true);
  Job.ConditionCount = Integer(Env, 3, "condition count");
  if (Job.ConditionCount < 0 || Job.ConditionCount > MaxConditionCount) {
    Fault("the condition count " + std::to_string(Job.ConditionCount) + " is outside 0.." +
          std::to_string(MaxConditionCount));
  }
  Job.CompanyCode = Text(Env, 4, "company", true);
  Job.UserCode = Text(Env, 5, "user", true);
  Job.DatabaseCode = Text(Env, 6, "database", true);
  Job.BuildTime = DateTime(Env, 7, "build time");
  Job.ServerClass = Text(Env, 8, "server class", false);
  Job.JobKind = Text(Env, 9, "job kind", true);
  // The run time defaults to the build time and is replaced only when slot 11 is present.
  Job.RunTime = Job.BuildTime;
  if (High >= 10) {
    Job.RunMode = Integer(Env, 10, "run mode");
    if (Job.RunMode < 0 || Job.RunMode > 2) Fault("the run mode " + std::to_string(Job.RunMode) + " is not 0, 1 or 2");
  }
  if (High >= 11) Job.RunTime = DateTime(Env, 11, "run time");
  if (High >= 12) Job.Recipients = Text(Env, 12, "recipients", false);
  // Periodic when upper-casing changes the kind: "d" or "Daily" is periodic, while "DAILY" or
  // "123" is not.
  Job.Periodic = Job.JobKind != UpperCase(Job.JobKind);
}

void ReadConditions(const Variant& Captions, const Variant& Values, int Count) {
  // With no conditions, captions and values may be missing or empty arrays, but any element in
  // either is refused.
  if (Count == 0) {
    // An empty array or none at all.
    for (const Variant* V : {&Captions, &Values}) {
      if (VarIsArray(*V) && !VarArrayItems(*V).empty()) Fault("a job without conditions carries condition elements");
    }
    return;
  }
  ExpectBounds(Captions, "the condition captions [1]", 1, Count);
  ExpectBounds(Values, "the condition values [2]", 1, Count);
  for (int I = 1; I <= Count; ++I) {
    const Variant Pair = VarArrayGet(Captions, {I});
    const std::string What = "caption " + std::to_string(I);
    int Low = 0;
    int High = 0;
    ExpectArray(Pair, What, Low, High);
    // Any two-element array counts as a pair whatever its low bound, e.g. 0..1 or 1..2, so both
    // ends are read through Low and High.
    if (High - Low != 1) Fault(What + " is not a pair [caption, control name]");
    if (!VarIsStr(VarArrayGet(Pair, {Low})) || !VarIsStr(VarArrayGet(Pair, {High}))) {
      Fault(What + " is not a pair of texts");
    }
  }
}

void ReadSchedule(const Variant& Schedule, const Variant& Rules) {
  // The schedule is [0] "Y", [1] a run-time text, [2] a cycle style array 0..1 and [3] a cycle
  // range array.
  ExpectBounds(Schedule, "the schedule [3]", 0, 3);
  if (VarToStr(VarArrayGet(Schedule, {0})) != "Y") Fault("the schedule [3] does not begin with \"Y\"");
  if (!VarIsStr(VarArrayGet(Schedule, {1}))) Fault("the schedule's run time is not a text");
  ExpectBounds(VarArrayGet(Schedule, {2}), "the cycle style", 0, 1);
  int Low = 0;
  int High = 0;
  // The cycle range need only be a one-dimensional array; Low and High are then overwritten by the
  // rule list's own bounds.
  ExpectArray(VarArrayGet(Schedule, {3}), "the cycle range", Low, High);
  ExpectArray(Rules, "the date-rule list [4]", Low, High);
  if (Low != 0) Fault("the date-rule list [4] does not start at 0");
  const Variant Count = VarArrayGet(Rules, {0});
  // Element 0 holds the rule count, which equals the high bound: three rules give a list 0..3 with
  // 3 at [0].
  if (!VarIsOrdinal(Count) || VarToInteger(Count) != High) Fault("the date-rule list [4] does not hold its count");
}

}  // namespace

TJobRecord ReadJobRecord(const Variant& Record) {
  int Low = 0;
  int High = 0;
  ExpectArray(Record, "the record", Low, High);
  // Whether 0..4 fits is decided only after the environment is read, by comparing it with the job
  // kind.
  if (Low != 0 || (High != 2 && High != 4)) Fault("the record needs bounds 0..2, or 0..4 for a periodic job");
  // Runs before any slot is read, so an oversized text anywhere faults before layout checks.
  CheckTexts(Record, "the record");
  TJobRecord Job;
  ReadEnvironment(VarArrayGet(Record, {0}), Job);
  ReadConditions(VarArrayGet(Record, {1}), VarArrayGet(Record, {2}), Job.ConditionCount);
  // A lower-case kind needs elements 3 and 4, and an upper-case kind must not have them.
  if (Job.Periodic != (High == 4)) {
    Fault(Job.Periodic ? "a periodic job (lower-case job kind) lacks its schedule"
                       : "a job with a schedule needs a lower-case job kind");
  }
  if (Job.Periodic) {
    ReadSchedule(VarArrayGet(Record, {3}), VarArrayGet(Record, {4}));
    Job.Schedule = VarArrayGet(Record, {3});
  }
  Job.Values = VarArrayGet(Record, {2});
  Job.Encoded = EncodeJobRecord(Record);
  // The limit applies to the hex text, so 4 MiB of text is 2 MiB of wire bytes.
  if (Job.Encoded.size() > MaxRecordBytes) Fault("the record is larger than " + std::to_string(MaxRecordBytes) + " bytes");
  return Job;
}

std::string EncodeJobRecord(const Variant& Record) {
  TWireWriter Writer;
  try {
    // Errors from the wire writer are turned into EJobRecordError so that callers see one
    // exception type.
    Writer.WriteVariant(Record);
  } catch (const Exception& E) {
    Fault(E.Message());
  }
  static const char Digits[] = "0123456789abcdef";
  std::string Text;
  Text.reserve(Writer.Bytes().size() * 2);
  // Each byte becomes two lower-case hex digits, high nibble first: byte 0xA7 becomes "a7".
  for (const char C : Writer.Bytes()) {
    const auto B = static_cast<unsigned char>(C);
    Text += Digits[B >> 4];
    Text += Digits[B & 15];
  }
  return Text;
}

Variant DecodeJobRecord(const std::string& Text) {
  // Only the lower-case digits EncodeJobRecord writes are accepted, so "A7" is refused.
  auto Nibble = [](char C) -> int {
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    Fault("the stored record is not hexadecimal text");
  };
  if (Text.size() % 2 != 0) Fault("the stored record has an odd length");
  std::string Bytes;
  Bytes.reserve(Text.size() / 2);
  for (size_t I = 0; I < Text.size(); I += 2) Bytes += static_cast<char>(Nibble(Text[I]) * 16 + Nibble(Text[I + 1]));
  TWireReader Reader(Bytes);
  Variant Record = Reader.ReadVariant();
  // Trailing bytes after the one variant are refused rather than ignored.
  Reader.ExpectEnd();
  return Record;
}
