#pragma once

#include <string>

#include "platform/core/DateUtils.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Variant.h"

// The job parameter record a form submits with Request and Request1:
//
//   [0] environment, bounds 1..n (n its own slot 2, at least 9):
//       1 program ID, 2 n, 3 condition count, 4 company, 5 user,
//       6 database, 7 build time, 8 server class, 9 job kind (lower case for
//       a periodic job), 10 run mode (0 queue, 1 at once, 2 timed),
//       11 run time, 12 recipients
//   [1] condition captions, 1..count, each [caption, control name]
//   [2] condition values, 1..count
//   [3] schedule and [4] date-rule list, only for a periodic job
//
// ReadJobRecord checks the whole layout before anything is stored and
// raises EJobRecordError naming the first fault.
TANDREL_EXCEPTION(EJobRecordError, Exception);

// Bounds that keep one record small enough for any queue.
constexpr int MaxConditionCount = 1000;
constexpr size_t MaxRecordTextBytes = 64 * 1024;
constexpr size_t MaxRecordBytes = 4 * 1024 * 1024;

struct TJobRecord {
  std::string ProgramID;
  int ConditionCount = 0;
  std::string CompanyCode;
  std::string UserCode;
  std::string DatabaseCode;
  TDateTime BuildTime = 0;
  std::string ServerClass;
  std::string JobKind;       // as sent: lower case marks a periodic job
  int RunMode = 0;           // 0 when the record has no slot 10
  TDateTime RunTime = 0;     // the build time when the record has no slot 11
  std::string Recipients;
  bool Periodic = false;
  Variant Values;            // element [2], as sent
  Variant Schedule;          // element [3] of a periodic job
  std::string Encoded;       // the whole record, for storage (EncodeJobRecord)
};

TJobRecord ReadJobRecord(const Variant& Record);

// The whole record as text a database column holds, and back. Every
// variant kind a record may carry survives the round trip.
std::string EncodeJobRecord(const Variant& Record);
Variant DecodeJobRecord(const std::string& Text);
