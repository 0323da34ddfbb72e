#pragma once

#include <memory>
#include <string>

#include "platform/core/Automation.h"

class TManagerSession;

// The manager's validator object: CheckValue answers whether keys name a
// record (and gives the record), QueryData gives every matching record.
// Both answer the fixed lookups of SuiteLookups.h. The rights text written
// to BaseLimited limits document lookups to the types it lists.
class TSuiteValidator : public TAutoObject {
 public:
  explicit TSuiteValidator(std::shared_ptr<TManagerSession> Session);

 private:
  Variant Look(TDispArgs& Args, bool AllRows);

  std::shared_ptr<TManagerSession> Session_;
  int ProductCode_ = 0;
  std::string RightsText_;
};
