#pragma once

#include <memory>

#include "platform/core/Automation.h"

class TManagerSession;

// The manager's counter object: the company's system settings (GetSysInfo)
// and named counters (GetCounter): "RESULTCONNECTSTRING" (the database the
// completion alerts go to), "SIMPLESQL" (a read of a fixed list of tables,
// see SimpleSql.h) and the counters of the ADMCN table.
class TSuiteCounter : public TAutoObject {
 public:
  explicit TSuiteCounter(std::shared_ptr<TManagerSession> Session);

 private:
  Variant GetSysInfo(TDispArgs& Args);
  Variant GetCounter(TDispArgs& Args);
  Variant SimpleSql(const Variant& Keys, const std::string& DatabaseCode);
  Variant StoredCounter(const std::string& Name, const std::string& Company);

  std::shared_ptr<TManagerSession> Session_;
};
