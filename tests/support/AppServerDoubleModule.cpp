// The application server double as a library registered on this machine
// under its class name, so a form whose configured address is 127.0.0.1
// creates it locally.
#include <memory>

#include "tests/support/SuiteDoubles.h"

namespace {

std::shared_ptr<suitedoubles::TAppServerState>& State() {
  static auto S = std::make_shared<suitedoubles::TAppServerState>();
  return S;
}

}  // namespace

extern "C" IDispatch* CreateAutoObject(const char* /*ClassName*/) {
  return suitedoubles::NewAppServerDispatch(State());
}

// What every object of this library answers and records.
extern "C" suitedoubles::TAppServerState* AppServerDoubleState() { return State().get(); }
