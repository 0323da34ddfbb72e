#include "platform/net/SocketDispatcher.h"

#include <atomic>
#include <cstdio>
#include <iostream>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/core/Automation.h"
#include "platform/core/SysUtils.h"
#include "platform/net/FrameReader.h"
#include "platform/net/MemoryBudget.h"
#include "platform/net/Protocol.h"
#include "platform/net/ServerKey.h"
#include "platform/net/SocketIO.h"
#include "platform/net/WireFormat.h"

namespace {

struct TNameLess {
  bool operator()(const std::string& A, const std::string& B) const { return CompareText(A, B) < 0; }
};

struct TConnection {
  std::thread Thread;
  std::atomic<bool> Done{false};
};

// What each connection keeps for itself, so a small call always goes through.
constexpr size_t ConnectionReserve = 256 * 1024;
// A text from the network is cut to this length in the log.
constexpr size_t LoggedTextLimit = 200;

// One line whatever it holds: control characters as \xNN.
std::string EscapeLogLine(const std::string& Line) {
  std::string Out;
  Out.reserve(Line.size());
  for (const char C : Line) {
    const auto Byte = static_cast<unsigned char>(C);
    if (Byte < 0x20 || Byte == 0x7F || C == '\\') {
      char Code[5];
      std::snprintf(Code, sizeof Code, "\\x%02X", Byte);
      Out += Code;
    } else {
      Out += C;
    }
  }
  return Out;
}

// A name a client sent, as the log shows it.
std::string Quoted(const std::string& Text) {
  if (Text.size() <= LoggedTextLimit) return "'" + Text + "'";
  return "'" + Text.substr(0, LoggedTextLimit) + "'...";
}

// The reply to one call: its result and by-reference values, or the failure
// the callee raised, with the class names the caller needs to raise it again.
std::string Execute(const Variant& Object, TCallMessage& Call) {
  TErrorMessage Error;
  Error.CallId = Call.CallId;
  try {
    TResultMessage Result;
    Result.CallId = Call.CallId;
    Result.Result = VarToDispatch(Object)->Invoke(Call.Name, Call.Kind, Call.Args);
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
    Error = {Call.CallId, E.ClassName(), E.ClassName(), E.Message(), 0};
  } catch (const std::exception& E) {
    Error = {Call.CallId, "Exception", "", E.what(), 0};
  }
  // Texts from the callee may not be UTF-8; the caller still learns of the failure.
  if (!IsValidUtf8(Error.Message)) Error.Message = "The call failed with a message that is not valid UTF-8";
  if (!IsValidUtf8(Error.Source)) Error.Source.clear();
  return EncodeError(Error);
}

// The answer to a call the server has no memory for; the connection stays.
std::string NoMemoryReply(uint32_t CallId, size_t FrameSize) {
  return EncodeError({CallId, "EOleError", "",
                      "The server has no memory for this call of " + std::to_string(FrameSize) +
                          " bytes now; it was not carried out",
                      0});
}

}  // namespace

struct TSocketDispatcher::TState {
  mutable std::mutex Mutex;
  std::map<std::string, TServerFactory, TNameLess> Factories;
  TLogEvent OnLog;
  int MaxConnections = 64;
  int MaxPerAddress = 32;
  std::map<std::string, int> PerAddress;  // open connections by peer address
  // Fixed while open.
  int HelloTimeout = 5000;
  int FrameTimeout = 30000;
  int IdleTimeout = 600000;
  size_t ConnectionMemory = 64u << 20;
  TMemoryBudget Memory{256u << 20};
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
  // False (and the reason) when the connection is over a limit.
  bool Admit(const std::string& Address, std::string& Reason);
  void Leave(const std::string& Address);
  void ReapFinished();
  void Serve(TSocketHandle Socket, const std::string& Peer);
  void ServeCalls(int Fd, TFrameReader& Reader, TMemoryAllowance& Allowance, const Variant& Object,
                  const std::string& Peer);
  std::string Answer(const Variant& Object, std::string_view Body, TMemoryAllowance& Allowance,
                     const std::string& Peer);

  // The steps of the hello: each either passes or refuses (and the
  // connection ends). The object the client asks for, or empty after a
  // refusal.
  Variant Handshake(int Fd, TFrameReader& Reader, const std::string& Peer);
  std::optional<THelloMessage> ReceiveHello(int Fd, TFrameReader& Reader, const std::string& Peer);
  // With a server key, the client must prove it holds the key before any
  // server is named to it or made for it.
  bool ProvesKey(int Fd, TFrameReader& Reader, const std::string& Peer, const std::string& ServerName);
  Variant CreateServer(int Fd, const THelloMessage& Hello, const std::string& Peer);
  void Refuse(int Fd, const std::string& Peer, const std::string& Reason, const std::string& Logged = "");
};

void TSocketDispatcher::TState::Log(const std::string& Line) {
  TLogEvent Handler;
  {
    std::lock_guard Lock(Mutex);
    Handler = OnLog;
  }
  const std::string Safe = EscapeLogLine(Line);
  std::lock_guard Lock(LogMutex);
  if (Handler)
    Handler(Safe);
  else
    std::cerr << "TSocketDispatcher: " << Safe << std::endl;
}

bool TSocketDispatcher::TState::Admit(const std::string& Address, std::string& Reason) {
  std::lock_guard Lock(Mutex);
  int& FromAddress = PerAddress[Address];
  if (ConnectionCount >= MaxConnections) {
    Reason = "all " + std::to_string(MaxConnections) + " connections are taken";
  } else if (FromAddress >= MaxPerAddress) {
    Reason = "its address has " + std::to_string(FromAddress) + " connections already";
  } else {
    ++FromAddress;
    ++ConnectionCount;
    return true;
  }
  if (FromAddress == 0) PerAddress.erase(Address);
  return false;
}

void TSocketDispatcher::TState::Leave(const std::string& Address) {
  std::lock_guard Lock(Mutex);
  const auto It = PerAddress.find(Address);
  if (It != PerAddress.end() && --It->second <= 0) PerAddress.erase(It);
  --ConnectionCount;
}

void TSocketDispatcher::TState::AcceptLoop() {
  for (;;) {
    // Waking now and then lets finished connections be reaped on an idle server.
    const TWaitResult Wait = WaitReadable(Listener.Fd(), Stop->Fd(), DeadlineAfter(1000));
    ReapFinished();
    if (Wait == TWaitResult::Stopped) return;
    if (Wait == TWaitResult::TimedOut) continue;
    TSocketHandle Socket = AcceptConnection(Listener.Fd());
    if (!Socket.IsOpen()) continue;
    std::string Peer = PeerName(Socket.Fd());
    std::string Address = PeerAddress(Socket.Fd());
    std::string Reason;
    if (!Admit(Address, Reason)) {
      Refuse(Socket.Fd(), Peer, "The server is busy; try again later", "The server is busy: " + Reason);
      continue;
    }
    TConnection& C = Connections.emplace_back();
    C.Thread = std::thread([this, &C, S = std::move(Socket), P = std::move(Peer), A = std::move(Address)]() mutable {
      Serve(std::move(S), P);
      Leave(A);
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

void TSocketDispatcher::TState::Refuse(int Fd, const std::string& Peer, const std::string& Reason,
                                       const std::string& Logged) {
  Log(Peer + ": refused: " + (Logged.empty() ? Reason : Logged));
  try {
    SendFrame(Fd, EncodeRefused(Reason), DeadlineAfter(1000));
  } catch (const Exception&) {
    // The client may be gone already; the refusal is logged either way.
  }
}

std::optional<THelloMessage> TSocketDispatcher::TState::ReceiveHello(int Fd, TFrameReader& Reader,
                                                                     const std::string& Peer) {
  switch (Reader.Receive(DeadlineAfter(HelloTimeout), Stop->Fd(), HelloTimeout)) {
    case TReceiveResult::Frame: break;
    case TReceiveResult::TimedOut: throw EProtocolError("no hello within " + std::to_string(HelloTimeout) + " ms");
    case TReceiveResult::Refused: throw EProtocolError("a hello of " + std::to_string(Reader.FrameSize()) + " bytes");
    default: return std::nullopt;
  }
  THelloMessage Hello = DecodeHello(Reader.Frame());
  if (Hello.Version != ProtocolVersion) {
    Refuse(Fd, Peer, "Protocol version " + std::to_string(Hello.Version) + " is not supported (this server speaks version " +
                         std::to_string(ProtocolVersion) + ")");
    return std::nullopt;
  }
  return Hello;
}

Variant TSocketDispatcher::TState::CreateServer(int Fd, const THelloMessage& Hello, const std::string& Peer) {
  // A stranger learns the same whether the name is unknown or its server
  // failed; the log tells which.
  const std::string Unavailable = "Server '" + Hello.ServerName + "' is not available";
  TServerFactory Factory;
  {
    std::lock_guard Lock(Mutex);
    const auto It = Factories.find(Hello.ServerName);
    if (It != Factories.end()) Factory = It->second;
  }
  if (!Factory) {
    Refuse(Fd, Peer, Unavailable, "Server " + Quoted(Hello.ServerName) + " is not registered");
    return Variant();
  }
  Variant Object;
  try {
    Object = Factory();
  } catch (const Exception& E) {
    Refuse(Fd, Peer, Unavailable, "Server " + Quoted(Hello.ServerName) + " could not be created: " + E.Message());
    return Variant();
  }
  if (!VarIsDispatch(Object)) {
    Refuse(Fd, Peer, Unavailable,
           "Server " + Quoted(Hello.ServerName) + " could not be created: its factory gave no object");
    return Variant();
  }
  return Object;
}

bool TSocketDispatcher::TState::ProvesKey(int Fd, TFrameReader& Reader, const std::string& Peer,
                                          const std::string& ServerName) {
  std::string Key;
  {
    std::lock_guard Lock(Mutex);
    Key = ServerKey;
  }
  if (Key.empty()) return true;
  const std::string Nonce = NewNonce();
  SendFrame(Fd, EncodeChallenge(Nonce), DeadlineAfter(FrameTimeout));
  switch (Reader.Receive(DeadlineAfter(HelloTimeout), Stop->Fd(), HelloTimeout)) {
    case TReceiveResult::Frame: break;
    case TReceiveResult::TimedOut: throw EProtocolError("no proof within " + std::to_string(HelloTimeout) + " ms");
    case TReceiveResult::Refused: throw EProtocolError("a proof of " + std::to_string(Reader.FrameSize()) + " bytes");
    default: return false;
  }
  const TProofMessage Proof = DecodeProof(Reader.Frame());
  if (SameProof(Proof.Proof, ServerKeyProof(Key, ServerName, Nonce, Proof.ClientNonce))) return true;
  Refuse(Fd, Peer, "The client did not prove the server key");
  return false;
}

Variant TSocketDispatcher::TState::Handshake(int Fd, TFrameReader& Reader, const std::string& Peer) {
  const std::optional<THelloMessage> Hello = ReceiveHello(Fd, Reader, Peer);
  if (!Hello || !ProvesKey(Fd, Reader, Peer, Hello->ServerName)) return Variant();
  Variant Object = CreateServer(Fd, *Hello, Peer);
  if (!VarIsDispatch(Object)) return Variant();
  // Idle clients speak up three times within the idle limit.
  SendFrame(Fd, EncodeWelcome({ProtocolVersion, static_cast<uint32_t>(IdleTimeout / 3)}), DeadlineAfter(FrameTimeout));
  return Object;
}

std::string TSocketDispatcher::TState::Answer(const Variant& Object, std::string_view Body,
                                              TMemoryAllowance& Allowance, const std::string& Peer) {
  // The hold outlives the call's values: they are destroyed first.
  TMemoryHold Hold(&Allowance);
  TCallMessage Call;
  try {
    Call = DecodeCall(Body, &Hold);
  } catch (const EWireMemoryError& E) {
    Log(Peer + ": call refused: " + E.Message());
    return NoMemoryReply(CallIdOf(Body), Body.size());
  }
  return Execute(Object, Call);
}

void TSocketDispatcher::TState::ServeCalls(int Fd, TFrameReader& Reader, TMemoryAllowance& Allowance,
                                           const Variant& Object, const std::string& Peer) {
  for (;;) {
    const TDeadline Idle = IdleTimeout > 0 ? DeadlineAfter(IdleTimeout) : NoDeadline;
    switch (Reader.Receive(Idle, Stop->Fd(), FrameTimeout)) {
      case TReceiveResult::Frame: break;
      case TReceiveResult::Refused:
        if (MessageKindOf(Reader.Frame()) != TMessageKind::Call)
          throw EProtocolError("a message of " + std::to_string(Reader.FrameSize()) + " bytes that is no call");
        Log(Peer + ": call refused: no memory for a frame of " + std::to_string(Reader.FrameSize()) + " bytes");
        SendFrame(Fd, NoMemoryReply(CallIdOf(Reader.Frame()), Reader.FrameSize()), DeadlineAfter(FrameTimeout));
        continue;
      case TReceiveResult::TimedOut:
        Log(Peer + ": connection ended: idle for " + std::to_string(IdleTimeout) + " ms");
        return;
      default: return;
    }
    const std::string_view Body = Reader.Frame();
    switch (MessageKindOf(Body)) {
      case TMessageKind::KeepAlive: DecodeKeepAlive(Body); break;
      case TMessageKind::Call: SendFrame(Fd, Answer(Object, Body, Allowance, Peer), DeadlineAfter(FrameTimeout)); break;
      default:
        throw EProtocolError("a message of kind " + std::to_string(static_cast<int>(MessageKindOf(Body))) +
                             " where a call was expected");
    }
  }
}

void TSocketDispatcher::TState::Serve(TSocketHandle Socket, const std::string& Peer) {
  const int Fd = Socket.Fd();
  EnableKeepAlive(Fd);
  TConnectionAllowance Allowance(Memory, ConnectionMemory, ConnectionReserve);
  TFrameReader Reader(Fd, &Allowance);
  try {
    const Variant Object = Handshake(Fd, Reader, Peer);
    if (VarIsDispatch(Object)) ServeCalls(Fd, Reader, Allowance, Object, Peer);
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

void TSocketDispatcher::SetMaxConnectionsPerAddress(int Value) {
  std::lock_guard Lock(State_->Mutex);
  State_->MaxPerAddress = Value;
}

namespace {

void CheckClosed(bool Active, const char* What) {
  if (Active) throw ESocketError(std::string("The ") + What + " cannot change while the server is open");
}

void CheckTime(int Milliseconds, bool ZeroAllowed) {
  if (Milliseconds < 0 || (Milliseconds == 0 && !ZeroAllowed))
    throw ESocketError("A time-out of " + std::to_string(Milliseconds) + " ms is not allowed");
}

}  // namespace

void TSocketDispatcher::SetHelloTimeout(int Milliseconds) {
  CheckClosed(Active(), "hello time-out");
  CheckTime(Milliseconds, false);
  State_->HelloTimeout = Milliseconds;
}

void TSocketDispatcher::SetFrameTimeout(int Milliseconds) {
  CheckClosed(Active(), "frame time-out");
  CheckTime(Milliseconds, false);
  State_->FrameTimeout = Milliseconds;
}

void TSocketDispatcher::SetIdleTimeout(int Milliseconds) {
  CheckClosed(Active(), "idle time-out");
  CheckTime(Milliseconds, true);
  State_->IdleTimeout = Milliseconds;
}

void TSocketDispatcher::SetCallMemoryLimits(size_t PerConnection, size_t Total) {
  CheckClosed(Active(), "memory limits");
  if (PerConnection < ConnectionReserve || Total < PerConnection)
    throw ESocketError("Memory limits of " + std::to_string(PerConnection) + " per connection and " +
                       std::to_string(Total) + " in all are not allowed");
  State_->ConnectionMemory = PerConnection;
  State_->Memory.SetLimit(Total);
}

size_t TSocketDispatcher::PeakCallMemory() const { return State_->Memory.Peak(); }

void TSocketDispatcher::Open(const std::string& Address, int Port) {
  if (Active()) throw ESocketError("The server is open already");
  State_->Listener = ListenTcp(Address, Port);
  State_->Port = LocalPort(State_->Listener.Fd());
  State_->Stop.emplace();
  State_->AcceptThread = std::thread([S = State_.get()] { S->AcceptLoop(); });
}

bool TSocketDispatcher::Active() const { return State_->AcceptThread.joinable(); }

int TSocketDispatcher::Port() const { return Active() ? State_->Port : 0; }

void TSocketDispatcher::Close() {
  if (!Active()) return;
  State_->Stop->Signal();
  State_->AcceptThread.join();
  for (TConnection& C : State_->Connections) C.Thread.join();
  State_->Connections.clear();
  State_->Listener.Close();
  State_->Stop.reset();
  State_->Port = 0;
}

int TSocketDispatcher::ConnectionCount() const { return State_->ConnectionCount; }
