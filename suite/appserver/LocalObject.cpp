// The application server as a local automation object: a host whose
// configured server address is 127.0.0.1 creates it by class name through
// the registry, and it works in the host's process on the installation's
// database.
#include "platform/core/SysUtils.h"
#include "suite/appserver/AppServer.h"

extern "C" IDispatch* CreateAutoObject(const char* ClassName) {
  if (ClassName == nullptr || !SameText(ClassName, AppServerClassName)) return nullptr;
  try {
    IDispatch* Object = new TAppServer(ReadAppServerConfig());
    Object->AddRef();
    return Object;
  } catch (...) {
    return nullptr;
  }
}
