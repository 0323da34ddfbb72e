/*
 * Serves the portal over HTTP with cpp-httplib. Every POST goes to TImpl::Answer, which uses the
 * single database connection under a mutex and sends back the text AnswerPortalRequest builds, or
 * a 500 when that call raises. The server's task queue is TBoundedPool, so connections the
 * listener thread accepts wait in a bounded queue for a fixed set of workers. Start binds the
 * address and launches the listener thread, Stop stops the server and joins that thread, and the
 * destructor calls Stop.
 */
#include "suite/portal/PortalService.h"

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/data/ADODB.h"
#include "suite/db/SuiteDatabase.h"
#include "suite/portal/PortalRequest.h"

namespace {

// A fixed pool of workers over a bounded queue: when the queue is full the
// accepting thread waits instead of piling up connections.
class TBoundedPool : public httplib::TaskQueue {
 public:
  // The workers start at once and each runs Work until shutdown.
  TBoundedPool(size_t Threads, size_t MaxQueued) : MaxQueued_(MaxQueued) {
    for (size_t I = 0; I < Threads; ++I) Workers_.emplace_back([this] { Work(); });
  }

  void enqueue(std::function<void()> Task) override {
    {
      std::unique_lock Lock(Mutex_);
      // Holds the accepting thread while MaxQueued_ tasks are waiting: with the default 64, the
      // next connection stalls accept until a worker takes one. Shutdown also ends the wait.
      NotFull_.wait(Lock, [this] { return Tasks_.size() < MaxQueued_ || Stopping_; });
      if (!Stopping_) Tasks_.push_back(std::move(Task));
    }
    // Only after shutdown: the task still owns its socket and closes it.
    if (Task) {
      Task();
      return;
    }
    // Wakes one worker for the task just queued.
    NotEmpty_.notify_one();
  }

  void shutdown() override {
    {
      std::lock_guard Lock(Mutex_);
      Stopping_ = true;
    }
    NotEmpty_.notify_all();
    NotFull_.notify_all();
    // Joining waits for every worker, and a worker leaves only once the queue is empty, so tasks
    // queued before shutdown still run.
    for (auto& Worker : Workers_) Worker.join();
  }

 private:
  void Work() {
    for (;;) {
      std::function<void()> Task;
      {
        std::unique_lock Lock(Mutex_);
        NotEmpty_.wait(Lock, [this] { return !Tasks_.empty() || Stopping_; });
        // The queue can be empty here only when stopping, so each worker drains the queued tasks
        // before it returns.
        if (Tasks_.empty()) return;
        Task = std::move(Tasks_.front());
        Tasks_.pop_front();
      }
      // Once a slot is free, this lets an enqueue that is blocked on a full queue continue.
      NotFull_.notify_one();
      Task();
    }
  }

  const size_t MaxQueued_;
  std::mutex Mutex_;
  std::condition_variable NotEmpty_, NotFull_;
  std::deque<std::function<void()>> Tasks_;
  std::vector<std::thread> Workers_;
  bool Stopping_ = false;
};

}  // namespace

struct TPortalService::TImpl {
  TPortalServiceConfig Config;
  std::unique_ptr<TADOConnection> Db;
  std::mutex DbMutex;  // one connection, one call at a time
  httplib::Server Server;
  std::thread Listener;
  int Port = 0;

  void Log(const std::string& Line) const {
    if (Config.OnLog) Config.OnLog(Line);
  }

  void Answer(const httplib::Request& Request, httplib::Response& Response) {
    const std::string Method = Request.get_header_value("X-Method");
    try {
      std::string Text;
      {
        // The lock spans the whole call, so even with several workers only one call reaches the
        // database at a time, and a slow query delays the rest.
        std::lock_guard Lock(DbMutex);
        Text = AnswerPortalRequest(*Db, Method, Request.body);
      }
      Response.set_content(Text, "text/xml; charset=utf-8");
    } catch (const std::exception& E) {
      // The log gets the method, the caller's address and the error; the caller gets only a plain
      // 500.
      Log("Call " + Method + " from " + Request.remote_addr + " failed: " + E.what());
      Response.status = 500;
      Response.set_content("The portal cannot answer now", "text/plain; charset=utf-8");
    }
  }
};

TPortalService::TPortalService(TPortalServiceConfig Config) : Impl_(std::make_unique<TImpl>()) {
  Impl_->Config = std::move(Config);
  Impl_->Db = OpenSuiteDatabase(Impl_->Config.ConnectionString, TOpenMode::Existing);
  httplib::Server& Server = Impl_->Server;
  const TPortalServiceConfig& C = Impl_->Config;
  // Zero for Threads or MaxQueuedConnections is raised to one, so the pool always has a worker and
  // a queue slot. The lambda keeps a reference into Impl_, which outlives the server it belongs
  // to.
  Server.new_task_queue = [&C] { return new TBoundedPool(std::max<size_t>(C.Threads, 1), std::max<size_t>(C.MaxQueuedConnections, 1)); };
  Server.set_payload_max_length(C.MaxRequestBytes);
  Server.set_read_timeout(C.TimeoutSeconds, 0);
  Server.set_write_timeout(C.TimeoutSeconds, 0);
  Server.set_keep_alive_max_count(16);
  Server.set_keep_alive_timeout(C.TimeoutSeconds);
  // Any path is accepted; the method is read from the X-Method header.
  Server.Post(".*", [this](const httplib::Request& Request, httplib::Response& Response) {
    Impl_->Answer(Request, Response);
  });
}

TPortalService::~TPortalService() { Stop(); }

void TPortalService::Start() {
  // Calling Start again while the listener runs does nothing.
  if (Impl_->Listener.joinable()) return;
  const TPortalServiceConfig& C = Impl_->Config;
  // Port 0 lets the system pick a port and returns the one taken; a fixed port is kept when
  // binding succeeds, and a failure in either branch ends as -1.
  const int Port = C.Port == 0 ? Impl_->Server.bind_to_any_port(C.Address)
                               : (Impl_->Server.bind_to_port(C.Address, C.Port) ? C.Port : -1);
  if (Port < 0) throw std::runtime_error("The portal cannot listen on " + C.Address + ":" + std::to_string(C.Port));
  Impl_->Port = Port;
  Impl_->Listener = std::thread([this] { Impl_->Server.listen_after_bind(); });
  Impl_->Log("Listening on " + C.Address + ":" + std::to_string(Port));
}

int TPortalService::Port() const { return Impl_->Port; }

// Does nothing before Start or after an earlier Stop, so the destructor's call after an explicit
// Stop does nothing.
void TPortalService::Stop() {
  if (!Impl_->Listener.joinable()) return;
  Impl_->Server.stop();
  Impl_->Listener.join();
  Impl_->Log("Stopped");
}
