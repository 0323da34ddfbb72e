#pragma once

#include <memory>

#include "platform/core/Automation.h"
#include "suite/manager/ManagerSession.h"

// The host's manager object, on the suite database: its counter, validator
// and lookup-window objects, message texts in the user's language, help
// pages and the versions of the server's job libraries.
class TSuiteManager : public TAutoObject {
 public:
  explicit TSuiteManager(std::shared_ptr<TManagerSession> Session);

 private:
  Variant GetMessage(TDispArgs& Args);
  Variant CallHelp(TDispArgs& Args);
  Variant GetFileList(TDispArgs& Args);

  std::shared_ptr<TManagerSession> Session_;
};

// A new manager in a variant; raises when the suite database cannot be
// opened or the user is not known.
Variant CreateSuiteManager(const TManagerOptions& Options);
