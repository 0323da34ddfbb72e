// The application server as a local automation object: a host whose
// configured server address is 127.0.0.1 creates it by class name through
// the registry, and it works in the host's process on the installation's
// database.
#include <memory>

#include "platform/core/SysUtils.h"
#include "suite/appserver/AppServer.h"
#include "suite/appserver/JobRunner.h"
#include "suite/common/DailyLog.h"

namespace {

// Where no daemon serves the installation (LocalJobRunner=Y), the local
// object runs the queued jobs while it lives.
class TLocalAppServer : public TAppServer {
 public:
  explicit TLocalAppServer(const TAppServerConfig& Config) : TAppServer(Config) {
    if (!Config.LocalJobRunner) return;
    Log_ = std::make_unique<TDailyLog>(Config.LogFolder, "AppServer");
    Runner_ = std::make_unique<TJobRunner>(Config, SystemClock(), [this](const std::string& Line) { Log_->Write(Line); });
    Runner_->Start();
    SetOnJobQueued([this] { Runner_->Wake(); });
  }
  ~TLocalAppServer() override {
    if (Runner_) Runner_->Stop();
  }

 private:
  std::unique_ptr<TDailyLog> Log_;
  std::unique_ptr<TJobRunner> Runner_;
};

}  // namespace

extern "C" IDispatch* CreateAutoObject(const char* ClassName) {
  if (ClassName == nullptr || !SameText(ClassName, AppServerClassName)) return nullptr;
  try {
    IDispatch* Object = new TLocalAppServer(ReadAppServerConfig());
    Object->AddRef();
    return Object;
  } catch (...) {
    return nullptr;
  }
}
