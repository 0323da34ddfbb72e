#pragma once

// Portals that fail on purpose, for the callers' tests: one that answers
// every request with a handler of the test's, and a port nobody listens on.

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>
#include <utility>

namespace portaltest {

// A portal that misbehaves in one way, on a free loopback port.
class FaultyPortal {
 public:
  explicit FaultyPortal(httplib::Server::Handler Handler) {
    Server_.Post(".*", std::move(Handler));
    Port_ = Server_.bind_to_any_port("127.0.0.1");
    // Bound already: connections wait in the backlog until the loop runs.
    Thread_ = std::thread([this] { Server_.listen_after_bind(); });
  }
  ~FaultyPortal() {
    Server_.stop();
    Thread_.join();
  }
  int Port() const { return Port_; }

 private:
  httplib::Server Server_;
  std::thread Thread_;
  int Port_ = 0;
};

// A loopback port that was free a moment ago and that nobody listens on.
inline int ClosedPort() {
  const int Socket = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in Address{};
  Address.sin_family = AF_INET;
  Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t Length = sizeof Address;
  bind(Socket, reinterpret_cast<sockaddr*>(&Address), Length);
  getsockname(Socket, reinterpret_cast<sockaddr*>(&Address), &Length);
  close(Socket);
  return ntohs(Address.sin_port);
}

}  // namespace portaltest
