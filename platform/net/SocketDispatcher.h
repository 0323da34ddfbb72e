#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Variant.h"

// The server side of socket connections: hosts automation objects by server
// name. Each accepted connection names the server it wants in its hello; the
// factory of that name makes one object for the connection, whose calls the
// connection then carries. Every connection is served on its own thread, so
// factories and the objects they make must bear being used on several
// threads at once (one object is only ever used by its own connection).
//
// A connection that sends a bad frame, or a hello naming no registered
// server, is ended and the reason logged; every other connection goes on.
// Every time, buffer and count a stranger could stretch is bounded (see the
// setters); refusals tell the client no more than it needs, and texts from
// the network are escaped in the log.
//
//   TSocketDispatcher Server;
//   Server.RegisterServer("Suite.AppServer", [] { return CreateAutoObject<TAppServer>(); });
//   Server.Open("127.0.0.1", 0);   // Server.Port() tells the port taken
//   ...
//   Server.Close();                // also done by the destructor

class TSocketDispatcher {
 public:
  // Returns a variant holding a new automation object.
  using TServerFactory = std::function<Variant()>;
  // Receives one line of the server's log; may be called on any thread, one
  // call at a time.
  using TLogEvent = std::function<void(const std::string& Line)>;

  TSocketDispatcher();
  ~TSocketDispatcher();
  TSocketDispatcher(const TSocketDispatcher&) = delete;
  TSocketDispatcher& operator=(const TSocketDispatcher&) = delete;

  // Names are matched without regard to case; registering a name again
  // replaces its factory. Allowed while open.
  void RegisterServer(const std::string& ServerName, TServerFactory Factory);
  // Without a handler, log lines go to stderr.
  void SetOnLog(TLogEvent Handler);

  // With a key (not empty), a client is served only after it proves it
  // holds the same key (ServerKey.h); the key itself never crosses the
  // connection. Without one every client is served. Allowed while open.
  void SetServerKey(const std::string& Key);

  // Connections beyond this many are refused (default 64).
  void SetMaxConnections(int Value);
  // Connections from one address beyond this many are refused (default 32:
  // the users of a terminal server share its address).
  void SetMaxConnectionsPerAddress(int Value);
  // A connection must complete its hello within this time (default 5000 ms).
  void SetHelloTimeout(int Milliseconds);
  // Any frame, once begun, must arrive completely within this time (default
  // 30000 ms).
  void SetFrameTimeout(int Milliseconds);
  // A session that sends nothing for this long is ended (default 600000 ms;
  // 0: never). Clients learn it in the welcome and say they are alive
  // (keep-alive messages) while they sit idle, so a live session stays open
  // however long its form is, and a vanished one is noticed.
  void SetIdleTimeout(int Milliseconds);
  // Memory for calls in flight (frames and their decoded values): at most
  // PerConnection for one connection (default 64 MiB) and Total for all
  // (default 256 MiB). Beyond a small reserve each connection keeps for
  // itself (256 KiB), memory comes from Total; a call that finds none is
  // answered with an error and its connection goes on.
  void SetCallMemoryLimits(size_t PerConnection, size_t Total);
  // The most memory calls in flight have taken from Total at once.
  size_t PeakCallMemory() const;

  // Starts listening; Port 0 takes a free ephemeral port. Raises
  // ESocketError when the address cannot be bound or the dispatcher is open.
  void Open(const std::string& Address, int Port);
  bool Active() const;
  int Port() const;
  // Stops listening, ends every connection and waits for their threads; a
  // call in progress is finished first.
  void Close();

  // Connections being served now.
  int ConnectionCount() const;

 private:
  struct TState;
  std::unique_ptr<TState> State_;
};
