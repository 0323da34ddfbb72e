#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

// The portal web service over HTTP: a POST to any path, the method in the
// header "X-Method", the request XML as the body, the answer XML (see
// PortalRequest.h) as the body of a 200 answer. A body larger than
// MaxRequestBytes gets 413; a failing database gets 500.
//
// Every limit is bounded: a few worker threads, a short queue of accepted
// connections (a full queue holds off accepting, so the kernel's backlog
// pushes back), read and write time-outs and a bounded keep-alive.
struct TPortalServiceConfig {
  std::string ConnectionString;  // the suite database
  std::string Address = "127.0.0.1";
  int Port = 0;                  // 0: any free port
  size_t Threads = 4;
  size_t MaxQueuedConnections = 64;
  size_t MaxRequestBytes = 64 * 1024;
  int TimeoutSeconds = 10;       // reading a request, writing an answer
  std::function<void(const std::string&)> OnLog;
};

class TPortalService {
 public:
  // Opens the suite database (raises when it cannot be used).
  explicit TPortalService(TPortalServiceConfig Config);
  ~TPortalService();
  TPortalService(const TPortalService&) = delete;
  TPortalService& operator=(const TPortalService&) = delete;

  // Binds and serves on a thread of its own; raises when the address cannot
  // be bound. Port() tells the port taken.
  void Start();
  int Port() const;
  // Finishes the calls in flight and stops; also done by the destructor.
  void Stop();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl_;
};
