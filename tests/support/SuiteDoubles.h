#pragma once

// Doubles of the suite's outside objects for tests and benchmarks: the
// host's manager with its counter, validator and lookup window, and the
// application server. Each answers by method name as the real one does
// and records every call it answered, in order, in a shared log.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Variant.h"

class IDispatch;

namespace suitedoubles {

struct TRecordedCall {
  std::string Object;  // "Manager", "Counter", "Validator", "LookupWindow", "AppServer"
  std::string Method;
  std::vector<Variant> Args;
};

class TCallLog {
 public:
  void Add(TRecordedCall Call) { Calls.push_back(std::move(Call)); }
  int CountOf(const std::string& Method) const;
  // The calls' "Object.Method" names in order.
  std::vector<std::string> Names() const;
  std::vector<TRecordedCall> Calls;
};

// What the manager double answers; change it before or between calls.
struct TManagerState {
  int ProductID = 27;
  // A missing object makes its Com_ call raise, as a manager without it does.
  bool WithCounter = true;
  bool WithValidator = true;
  bool WithLookupWindow = true;
  // GetMessage(kind, number): the text under "kind;number", else
  // "kind;number" itself, so a shown dialog tells which code it was.
  std::map<std::string, std::string> Messages;
  // GetSysInfo answers these name/value pairs for every company.
  std::vector<std::pair<std::string, std::string>> SystemSettings;
  // CheckValue/QueryData find the record under "TABLE;KIND;first key".
  std::map<std::string, Variant> Records;
  // ShowInputDay answers this date ("" = cancelled); GetPhrase this text.
  std::string PickedDate;
  std::string Phrase;
  TCallLog Log;
};

// A new manager automation object answering from State.
Variant NewManager(std::shared_ptr<TManagerState> State);

// What the application server double answers.
struct TAppServerState {
  // Request/Request1 answer this job number, or "ERROR".
  std::string JobNumber = "JOB00001";
  std::string ErrorText;
  int SQLType = 1;
  Variant Rights;
  TCallLog Log;
};

// The application server "ZedediRezevizS.dmZedediRezeviz" as a double.
Variant NewAppServer(std::shared_ptr<TAppServerState> State);
// The same with one reference taken for the caller, as a factory of local
// automation objects hands it out.
IDispatch* NewAppServerDispatch(std::shared_ptr<TAppServerState> State);

}  // namespace suitedoubles
