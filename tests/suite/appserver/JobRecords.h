#pragma once

// Job parameter records as a job form builds them.

#include "platform/core/DateUtils.h"
#include "platform/core/Variant.h"

namespace appservertest {

inline Variant Environment(const char* Kind = "B", int Conditions = 2) {
  Variant Env = VarArrayCreate({1, 12});
  const Variant Slots[] = {VarOleStr("QVXB27"), 12, Conditions, VarOleStr("C01"), VarOleStr("DS"),
                           VarOleStr("DEMO"), VarFromDateTime(EncodeDate(2026, 12, 9) + EncodeTime(8, 0, 0, 0)),
                           VarOleStr("QVXB27S.Class1"), VarOleStr(Kind), 0,
                           VarFromDateTime(EncodeDate(2026, 12, 9) + EncodeTime(8, 5, 0, 0)), VarOleStr("")};
  for (int I = 1; I <= 12; ++I) VarArrayPut(Env, Slots[I - 1], {I});
  return Env;
}

inline Variant Captions() {
  Variant C = VarArrayCreate({1, 2});
  VarArrayPut(C, VarArrayOf({VarOleStr("单据"), VarOleStr("edDoc")}), {1});
  VarArrayPut(C, VarArrayOf({VarOleStr("生成Log文档"), VarOleStr("chkLog")}), {2});
  return C;
}

inline Variant Values(const char* Document = "2401-20241201001") {
  Variant V = VarArrayCreate({1, 2});
  VarArrayPut(V, VarOleStr(Document), {1});
  VarArrayPut(V, VarOleStr("Y"), {2});
  return V;
}

// A batch job of two conditions, queued.
inline Variant JobRecord(const char* Document = "2401-20241201001") {
  return VarArrayOf({Environment(), Captions(), Values(Document)});
}

// A queued job of the test job library's program QVXT01, its first value
// steering the library (see fixtures/JobLibraryFixture.cpp).
inline Variant TestLibraryJob(const char* First) {
  Variant Record = JobRecord(First);
  Variant Env = VarArrayGet(Record, {0});
  VarArrayPut(Env, VarOleStr("QVXT01"), {1});
  VarArrayPut(Record, Env, {0});
  return Record;
}

inline Variant Schedule() {
  return VarArrayOf({"Y", "08:30", VarArrayOf({0, "1"}), VarArrayOf({"20261209", 0})});
}

// The same job made periodic: lower-case kind, a schedule and date rules.
inline Variant PeriodicJobRecord() {
  Variant Env = Environment("b");
  VarArrayPut(Env, 2, {10});
  return VarArrayOf({Env, Captions(), Values(), Schedule(), VarArrayOf({1, "rule"})});
}

}  // namespace appservertest
