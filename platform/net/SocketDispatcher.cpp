/*
 * Hosts automation objects for socket clients: an accept thread waits on the listener, and each
 * accepted connection gets its own thread that runs the hello, the optional key proof and then a
 * loop of call frames answered by Execute. Configuration (factories, log handler, key, connection
 * limit) sits in TState under Mutex, so it can change while open. The frame time-out and the
 * listener, stop signal and thread list change only while closed. Close signals the shared stop
 * pipe, which both the accept loop and every connection's receive watch, and then joins all
 * threads.
 */
#include "platform/net/SocketDispatcher.h"

#include <atomic>
#include <iostream>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/core/Automation.h"
#include "platform/core/SysUtils.h"
#include "platform/net/Protocol.h"
#include "platform/net/ServerKey.h"
#include "platform/net/SocketIO.h"
#include "platform/net/WireFormat.h"

namespace {

// Comparator for the factory map; with CompareText, names that differ only in case find the same
// entry.
struct TNameLess {
  bool operator()(const std::string& A, const std::string& B) const { return CompareText(A, B) < 0; }
};

// One served connection: its thread sets Done as its last step, which tells ReapFinished the
// thread can be joined without blocking.
struct TConnection {
  std::thread Thread;
  std::atomic<bool> Done{false};
};

// The reply to one call: its result and by-reference values, or the failure
// the callee raised, with the class names the caller needs to raise it again.
std::string Execute(const Variant& Object, TCallMessage& Call) {
  // Built before the try so every catch can fill it and the common tail can clean its texts.
  TErrorMessage Error;
  Error.CallId = Call.CallId;
  try {
    TResultMessage Result;
    Result.CallId = Call.CallId;
    Result.Result = VarToDispatch(Object)->Invoke(Call.Name, Call.Kind, Call.Args);
    // Only by-reference arguments are sent back, tagged with their position, so the caller can
    // write each one back into the right argument.
    for (size_t K = 0; K < Call.Args.size(); ++K)
      if (Call.Args[K].ByRef) Result.RefValues.emplace_back(static_cast<uint32_t>(K), Call.Args[K].Value);
    std::string Reply = EncodeResult(Result);
    // The caller learns of it; the connection stays.
    if (Reply.size() > MaxFrameSize)
      throw EOleError("The result of '" + Call.Name + "' is too large to be sent (" + std::to_string(Reply.size()) +
                      " bytes, at most " + std::to_string(MaxFrameSize) + ")");
    return Reply;
  } catch (const EOleException& E) {
    Error = {Call.CallId, E.ClassName(), E.Source(), E.Message(), E.ErrorCode()};
  } catch (const EOleError& E) {
    Error = {Call.CallId, E.ClassName(), "", E.Message(), E.ErrorCode()};
  } catch (const Exception& E) {
    // Plain exceptions carry no source, so the class name stands in for it.
    Error = {Call.CallId, E.ClassName(), E.ClassName(), E.Message(), 0};
  } catch (const std::exception& E) {
    Error = {Call.CallId, "Exception", "", E.what(), 0};
  }
  // Texts from the callee may not be UTF-8; the caller still learns of the failure.
  if (!IsValidUtf8(Error.Message)) Error.Message = "The call failed with a message that is not valid UTF-8";
  if (!IsValidUtf8(Error.Source)) Error.Source.clear();
  return EncodeError(Error);
}

}  // namespace

struct TSocketDispatcher::TState {
  mutable std::mutex Mutex;
  std::map<std::string, TServerFactory, TNameLess> Factories;
  TLogEvent OnLog;
  int MaxConnections = 64;
  int FrameTimeout = 30000;
  std::string ServerKey;

  std::mutex LogMutex;
  std::atomic<int> ConnectionCount{0};

  // Set while open.
  TSocketHandle Listener;
  std::optional<TStopSignal> Stop;
  std::thread AcceptThread;
  std::list<TConnection> Connections;  // touched by the accept thread and Close only
  int Port = 0;

  void Log(const std::string& Line);
  void AcceptLoop();
  void ReapFinished();
  void Serve(TSocketHandle Socket, std::string Peer);
  // The object the client's hello asks for, or empty after a refusal.
  Variant Handshake(int Fd, const std::string& Peer);
  bool ProvesKey(int Fd, const std::string& Peer, const std::string& ServerName);
  void Refuse(int Fd, const std::string& Peer, const std::string& Reason);
};

// The handler is copied under Mutex and called under LogMutex only, so a slow handler never blocks
// configuration calls, and log lines from different threads still arrive one at a time.
void TSocketDispatcher::TState::Log(const std::string& Line) {
  TLogEvent Handler;
  {
    std::lock_guard Lock(Mutex);
    Handler = OnLog;
  }
  std::lock_guard Lock(LogMutex);
  if (Handler)
    Handler(Line);
  else
    std::cerr << "TSocketDispatcher: " << Line << std::endl;
}

void TSocketDispatcher::TState::AcceptLoop() {
  for (;;) {
    // Waking now and then lets finished connections be reaped on an idle server.
    const TWaitResult Wait = WaitReadable(Listener.Fd(), Stop->Fd(), DeadlineAfter(1000));
    ReapFinished();
    if (Wait == TWaitResult::Stopped) return;
    if (Wait == TWaitResult::TimedOut) continue;
    // A failed accept yields a closed handle and the loop just waits again.
    TSocketHandle Socket = AcceptConnection(Listener.Fd());
    if (!Socket.IsOpen()) continue;
    std::string Peer = PeerName(Socket.Fd());
    int Limit;
    {
      std::lock_guard Lock(Mutex);
      Limit = MaxConnections;
    }
    // With the default limit of 64 and 64 connections served, the 65th is refused here and its
    // socket is never handed to a thread.
    if (ConnectionCount >= Limit) {
      Refuse(Socket.Fd(), Peer, "The server takes no more than " + std::to_string(Limit) + " connections");
      continue;
    }
    ++ConnectionCount;
    // The lambda holds a reference to this list node; std::list never moves nodes, and a node is
    // erased only after its thread has set Done and been joined.
    TConnection& C = Connections.emplace_back();
    C.Thread = std::thread([this, &C, S = std::move(Socket), P = std::move(Peer)]() mutable {
      Serve(std::move(S), std::move(P));
      // The count drops before Done is set, so a reaped connection is never still counted.
      --ConnectionCount;
      C.Done = true;
    });
  }
}

void TSocketDispatcher::TState::ReapFinished() {
  for (auto It = Connections.begin(); It != Connections.end();) {
    if (It->Done) {
      It->Thread.join();
      It = Connections.erase(It);
    } else {
      ++It;
    }
  }
}

void TSocketDispatcher::TState::Refuse(int Fd, const std::string& Peer, const std::string& Reason) {
  Log(Peer + ": refused: " + Reason);
  try {
    // A short fixed deadline keeps a stalled client from holding up the accept thread.
    SendFrame(Fd, EncodeRefused(Reason), DeadlineAfter(1000));
  } catch (const Exception&) {
    // The client may be gone already; the refusal is logged either way.
  }
}

Variant TSocketDispatcher::TState::Handshake(int Fd, const std::string& Peer) {
  std::string Body;
  // A hello that does not arrive in time throws and is logged as a bad frame; any other result
  // without a frame ends the connection quietly.
  const TReceiveResult Received = ReceiveFrame(Fd, Body, DeadlineAfter(FrameTimeout), Stop->Fd(), FrameTimeout);
  if (Received == TReceiveResult::TimedOut) throw EProtocolError("no hello within " + std::to_string(FrameTimeout) + " ms");
  if (Received != TReceiveResult::Frame) return Variant();
  const THelloMessage Hello = DecodeHello(Body);
  if (Hello.Version != ProtocolVersion) {
    Refuse(Fd, Peer, "Protocol version " + std::to_string(Hello.Version) + " is not supported (this server speaks version " +
                         std::to_string(ProtocolVersion) + ")");
    return Variant();
  }
  // The key is checked before the name is looked up, so a client without the key cannot tell
  // registered names from unregistered ones.
  if (!ProvesKey(Fd, Peer, Hello.ServerName)) return Variant();
  TServerFactory Factory;
  {
    std::lock_guard Lock(Mutex);
    const auto It = Factories.find(Hello.ServerName);
    if (It != Factories.end()) Factory = It->second;
  }
  if (!Factory) {
    Refuse(Fd, Peer, "Server '" + Hello.ServerName + "' is not registered");
    return Variant();
  }
  Variant Object;
  try {
    Object = Factory();
  } catch (const Exception& E) {
    Refuse(Fd, Peer, "Server '" + Hello.ServerName + "' could not be created: " + E.Message());
    return Variant();
  }
  if (!VarIsDispatch(Object)) {
    Refuse(Fd, Peer, "Server '" + Hello.ServerName + "' could not be created: its factory gave no object");
    return Variant();
  }
  // The welcome is sent only once a usable object exists, so the client never sees a welcome
  // followed by a refusal.
  SendFrame(Fd, EncodeWelcome(), DeadlineAfter(FrameTimeout));
  return Object;
}

// With a server key, the client must prove it holds the key before any
// server is named to it or made for it.
bool TSocketDispatcher::TState::ProvesKey(int Fd, const std::string& Peer, const std::string& ServerName) {
  std::string Key;
  {
    std::lock_guard Lock(Mutex);
    Key = ServerKey;
  }
  // No key configured means every client passes without a challenge.
  if (Key.empty()) return true;
  const std::string Nonce = NewNonce();
  SendFrame(Fd, EncodeChallenge(Nonce), DeadlineAfter(FrameTimeout));
  std::string Body;
  const TReceiveResult Received = ReceiveFrame(Fd, Body, DeadlineAfter(FrameTimeout), Stop->Fd(), FrameTimeout);
  if (Received == TReceiveResult::TimedOut) throw EProtocolError("no proof within " + std::to_string(FrameTimeout) + " ms");
  if (Received != TReceiveResult::Frame) return false;
  const TProofMessage Proof = DecodeProof(Body);
  // The expected proof is computed from the key, the server name from the hello, this server's
  // fresh nonce and the client's nonce.
  if (SameProof(Proof.Proof, ServerKeyProof(Key, ServerName, Nonce, Proof.ClientNonce))) return true;
  Refuse(Fd, Peer, "The client did not prove the server key");
  return false;
}

void TSocketDispatcher::TState::Serve(TSocketHandle Socket, std::string Peer) {
  const int Fd = Socket.Fd();
  try {
    const Variant Object = Handshake(Fd, Peer);
    if (!VarIsDispatch(Object)) return;
    for (;;) {
      std::string Body;
      // No deadline between calls, so an idle client may wait indefinitely; the stop pipe still
      // ends the wait when Close is called.
      if (ReceiveFrame(Fd, Body, NoDeadline, Stop->Fd(), FrameTimeout) != TReceiveResult::Frame) return;
      if (MessageKindOf(Body) != TMessageKind::Call)
        throw EProtocolError("a message of kind " + std::to_string(static_cast<int>(MessageKindOf(Body))) +
                             " where a call was expected");
      TCallMessage Call = DecodeCall(Body);
      // Calls on one connection run one at a time, each reply sent before the next frame is read.
      SendFrame(Fd, Execute(Object, Call), DeadlineAfter(FrameTimeout));
    }
  } catch (const EProtocolError& E) {
    Log(Peer + ": bad frame, connection ended: " + E.Message());
  } catch (const Exception& E) {
    Log(Peer + ": connection ended: " + E.Message());
  } catch (const std::exception& E) {
    Log(Peer + ": connection ended: " + E.what());
  }
}

TSocketDispatcher::TSocketDispatcher() : State_(std::make_unique<TState>()) {}

TSocketDispatcher::~TSocketDispatcher() { Close(); }

void TSocketDispatcher::RegisterServer(const std::string& ServerName, TServerFactory Factory) {
  std::lock_guard Lock(State_->Mutex);
  State_->Factories[ServerName] = std::move(Factory);
}

void TSocketDispatcher::SetOnLog(TLogEvent Handler) {
  std::lock_guard Lock(State_->Mutex);
  State_->OnLog = std::move(Handler);
}

void TSocketDispatcher::SetServerKey(const std::string& Key) {
  std::lock_guard Lock(State_->Mutex);
  State_->ServerKey = Key;
}

void TSocketDispatcher::SetMaxConnections(int Value) {
  std::lock_guard Lock(State_->Mutex);
  State_->MaxConnections = Value;
}

void TSocketDispatcher::SetFrameTimeout(int Milliseconds) {
  // Connection threads read FrameTimeout without the lock, which is only sound while none is
  // running.
  if (Active()) throw ESocketError("The frame time-out cannot change while the server is open");
  State_->FrameTimeout = Milliseconds;
}

void TSocketDispatcher::Open(const std::string& Address, int Port) {
  if (Active()) throw ESocketError("The server is open already");
  State_->Listener = ListenTcp(Address, Port);
  // Read back from the socket, so Open with port 0 reports the ephemeral port actually taken.
  State_->Port = LocalPort(State_->Listener.Fd());
  State_->Stop.emplace();
  // The thread uses the raw TState pointer; the destructor calls Close and joins it before State_
  // is freed.
  State_->AcceptThread = std::thread([S = State_.get()] { S->AcceptLoop(); });
}

// Joinable exactly from Open until Close joins the accept thread.
bool TSocketDispatcher::Active() const { return State_->AcceptThread.joinable(); }

int TSocketDispatcher::Port() const { return Active() ? State_->Port : 0; }

void TSocketDispatcher::Close() {
  if (!Active()) return;
  State_->Stop->Signal();
  // The accept thread is joined first, so no connection is added to the list while the loop below
  // walks it.
  State_->AcceptThread.join();
  for (TConnection& C : State_->Connections) C.Thread.join();
  State_->Connections.clear();
  State_->Listener.Close();
  // Reset only after every thread that polls the stop pipe has been joined.
  State_->Stop.reset();
  State_->Port = 0;
}

int TSocketDispatcher::ConnectionCount() const { return State_->ConnectionCount; }
