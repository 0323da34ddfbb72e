/*
 * Implements the client side of a socket connection. Open connects over TCP to a fixed address or
 * to computers a broker offers, one at a time. It then runs the hello, optional challenge and
 * proof, and welcome. The resulting channel is wrapped in an automation object whose Invoke sends
 * one call frame and waits for one reply with the same call id. Any transport or protocol fault
 * closes the channel, and later calls then raise "closed".
 */
#include "platform/net/SocketConnection.h"

#include <mutex>
#include <vector>

#include "platform/core/Automation.h"
#include "platform/core/SysUtils.h"
#include "platform/net/ObjectBroker.h"
#include "platform/net/Protocol.h"
#include "platform/net/ServerKey.h"
#include "platform/net/WireFormat.h"
#include "platform/rtti/Publish.h"

// One open connection, shared by the component and the server object it
// handed out, which may outlive it.
struct TClientChannel {
  // Held for a whole call, so that calls from several threads never interleave their frames or
  // call ids.
  std::mutex Mutex;
  TSocketHandle Socket;
  std::string Where;  // "address:port", for messages
  int Timeout = 30000;
  // Incremented before each call, so the first call carries id 1; replies must echo it.
  uint32_t LastCallId = 0;

  void Close() {
    std::lock_guard Lock(Mutex);
    Socket.Close();
  }
  bool IsOpen() {
    std::lock_guard Lock(Mutex);
    return Socket.IsOpen();
  }
  Variant Call(const std::string& Name, TInvokeKind Kind, TDispArgs& Args);

 private:
  // Closes the connection and raises EOleError with Text.
  [[noreturn]] void Fail(const std::string& Text);
  std::string AwaitReply(const std::string& Name, TDeadline Deadline);
  void TakeResult(const std::string& Body, uint32_t CallId, TDispArgs& Args, Variant& Result);
  [[noreturn]] void RaiseCalleeError(const std::string& Body, uint32_t CallId);
};

void TClientChannel::Fail(const std::string& Text) {
  // Socket.Close is called directly, not Close(). Fail runs while Call already holds Mutex, and
  // Close() would lock it a second time.
  Socket.Close();
  throw EOleError(Text);
}

// A call encodes the request, sends it, waits for one reply and turns that reply into either a
// raised error or a result plus by-reference values written back into Args.
Variant TClientChannel::Call(const std::string& Name, TInvokeKind Kind, TDispArgs& Args) {
  std::lock_guard Lock(Mutex);
  if (!Socket.IsOpen()) throw EOleError("The connection to the server at " + Where + " is closed");
  TCallMessage Message{++LastCallId, Kind, Name, Args};
  // Raises before anything is sent when an argument cannot cross.
  const std::string Frame = EncodeCall(Message);
  // Nothing has been sent yet, so the oversize error leaves the connection open.
  if (Frame.size() > MaxFrameSize)
    throw EOleError("The call '" + Name + "' is too large to be sent (" + std::to_string(Frame.size()) +
                    " bytes, at most " + std::to_string(MaxFrameSize) + ")");
  // One deadline covers both sending the frame and waiting for the reply.
  const TDeadline Deadline = DeadlineAfter(Timeout);
  try {
    SendFrame(Socket.Fd(), Frame, Deadline);
  } catch (const Exception& E) {
    Fail("The connection to the server at " + Where + " was lost: " + E.Message());
  }
  const std::string Reply = AwaitReply(Name, Deadline);
  // The error path never returns; it raises either the callee's exception or, for a malformed
  // reply, the channel failure.
  if (MessageKindOf(Reply) == TMessageKind::Error) RaiseCalleeError(Reply, Message.CallId);
  Variant Result;
  TakeResult(Reply, Message.CallId, Args, Result);
  return Result;
}

std::string TClientChannel::AwaitReply(const std::string& Name, TDeadline Deadline) {
  std::string Body;
  TReceiveResult Received;
  try {
    // No stop descriptor is used. Timeout serves as both the overall wait and the stall limit
    // inside a frame.
    Received = ReceiveFrame(Socket.Fd(), Body, Deadline, -1, Timeout);
  } catch (const Exception& E) {
    Fail("The server at " + Where + " sent a bad reply (" + E.Message() + "); the connection was closed");
  }
  if (Received == TReceiveResult::TimedOut)
    Fail("The server at " + Where + " did not answer '" + Name + "' within " + std::to_string(Timeout) +
         " ms; the connection was closed");
  // Closed, Stopped and Refused are all treated as a lost connection.
  if (Received != TReceiveResult::Frame) Fail("The connection to the server at " + Where + " was lost");
  return Body;
}

void TClientChannel::TakeResult(const std::string& Body, uint32_t CallId, TDispArgs& Args, Variant& Result) {
  try {
    TResultMessage M = DecodeResult(Body);
    if (M.CallId != CallId) throw EProtocolError("the answer belongs to another call");
    // Every index is checked before any value is moved, so a bad reply leaves Args untouched.
    for (const auto& [Index, Value] : M.RefValues)
      if (Index >= Args.size() || !Args[Index].ByRef) throw EProtocolError("a by-reference value for no such argument");
    for (auto& [Index, Value] : M.RefValues) Args[Index].Value = std::move(Value);
    Result = std::move(M.Result);
  } catch (const EProtocolError& E) {
    Fail("The server at " + Where + " sent a bad reply (" + E.Message() + "); the connection was closed");
  }
}

void TClientChannel::RaiseCalleeError(const std::string& Body, uint32_t CallId) {
  TErrorMessage M;
  try {
    M = DecodeError(Body);
    if (M.CallId != CallId) throw EProtocolError("the answer belongs to another call");
  } catch (const EProtocolError& E) {
    Fail("The server at " + Where + " sent a bad reply (" + E.Message() + "); the connection was closed");
  }
  // Failures of the call itself (no such method, wrong argument count) keep
  // their class, as they would on a local object.
  if (M.ExceptionClass == "EOleError") throw EOleError(M.Message, M.ErrorCode);
  throw EOleException(M.Message, M.Source.empty() ? M.ExceptionClass : M.Source, M.ErrorCode);
}

namespace {

// The server object as the client sees it.
class TRemoteServer : public TInterfacedDispatch {
 public:
  // The shared pointer keeps the channel alive as long as either this object or the component
  // holds it.
  explicit TRemoteServer(std::shared_ptr<TClientChannel> Channel) : Channel_(std::move(Channel)) {}
  Variant Invoke(const std::string& Name, TInvokeKind Kind, TDispArgs& Args) override {
    return Channel_->Call(Name, Kind, Args);
  }

 private:
  std::shared_ptr<TClientChannel> Channel_;
};

// Sends Body (when not empty) and receives the server's next message.
std::string Exchange(const TSocketHandle& Socket, const std::string& Where, const std::string& Body, int Timeout,
                     TDeadline Deadline) {
  std::string Reply;
  TReceiveResult Received;
  try {
    // Exchange always converts a send or receive failure into ESocketError, which is the type
    // Open's broker loop catches to try the next computer.
    SendFrame(Socket.Fd(), Body, Deadline);
    Received = ReceiveFrame(Socket.Fd(), Reply, Deadline, -1, Timeout);
  } catch (const Exception& E) {
    throw ESocketError("The server at " + Where + " broke off the connection: " + E.Message());
  }
  if (Received == TReceiveResult::TimedOut)
    throw ESocketError("The server at " + Where + " did not answer within " + std::to_string(Timeout) + " ms");
  if (Received != TReceiveResult::Frame) throw ESocketError("The server at " + Where + " closed the connection");
  return Reply;
}

std::shared_ptr<TClientChannel> Handshake(TSocketHandle Socket, const std::string& Where, const std::string& ServerName,
                                          const std::string& Key, int Timeout, TDeadline Deadline) {
  // Sequence: hello; if the server answers with a challenge, a proof; then either Refused or a
  // Welcome whose version must equal ours.
  std::string Reply = Exchange(Socket, Where, EncodeHello({ProtocolVersion, ServerName}), Timeout, Deadline);
  try {
    if (MessageKindOf(Reply) == TMessageKind::Challenge) {
      // Without a key, the exchange stops before the challenge is decoded or any nonce is made.
      if (Key.empty())
        throw ESocketError("The server at " + Where + " asks for the server key, and the connection has none");
      const std::string ServerNonce = DecodeChallenge(Reply);
      const std::string ClientNonce = NewNonce();
      Reply = Exchange(Socket, Where,
                       EncodeProof({ClientNonce, ServerKeyProof(Key, ServerName, ServerNonce, ClientNonce)}), Timeout,
                       Deadline);
    }
    if (MessageKindOf(Reply) == TMessageKind::Refused)
      throw ESocketError("The server at " + Where + " refused the connection: " + DecodeRefused(Reply));
    // Any reply other than a welcome makes DecodeWelcome raise EProtocolError, which the catch
    // below reports as a bad answer.
    const uint16_t Version = DecodeWelcome(Reply);
    if (Version != ProtocolVersion)
      throw ESocketError("The server at " + Where + " speaks protocol version " + std::to_string(Version));
  } catch (const EProtocolError& E) {
    throw ESocketError("The server at " + Where + " sent a bad answer: " + E.Message());
  }
  // The channel is built only after a welcome, so a half-finished handshake never leaves Channel_
  // set.
  auto Channel = std::make_shared<TClientChannel>();
  Channel->Socket = std::move(Socket);
  Channel->Where = Where;
  Channel->Timeout = Timeout;
  return Channel;
}

}  // namespace

TANDREL_PUBLISH(TSocketConnection) {
  Info.Property("Address", &TSocketConnection::Address, &TSocketConnection::SetAddress);
  Info.Property("Port", &TSocketConnection::Port, &TSocketConnection::SetPort);
  Info.Property("ServerName", &TSocketConnection::ServerName, &TSocketConnection::SetServerName);
  Info.Property("Timeout", &TSocketConnection::Timeout, &TSocketConnection::SetTimeout);
  Info.Property("SupportCallbacks", &TSocketConnection::SupportCallbacks, &TSocketConnection::SetSupportCallbacks);
  Info.Property("ObjectBroker", &TSocketConnection::ObjectBroker, &TSocketConnection::SetObjectBroker);
}

TSocketConnection::TSocketConnection(TComponent* AOwner) : TCustomRemoteServer(AOwner) {}

TSocketConnection::~TSocketConnection() {
  // The broker is detached first, so that it no longer refers to this component.
  SetObjectBroker(nullptr);
  Close();
}

void TSocketConnection::CheckClosed(const char* What) const {
  // Raises only while connected; a closed connection may change these settings.
  if (Connected()) throw ESocketError(std::string("The ") + What + " cannot change while connected");
}

void TSocketConnection::SetAddress(const std::string& Value) {
  CheckClosed("address");
  Address_ = Value;
}

void TSocketConnection::SetPort(int Value) {
  CheckClosed("port");
  if (Value < 0 || Value > 65535) throw ESocketError("Port " + std::to_string(Value) + " is out of range");
  Port_ = Value;
}

void TSocketConnection::SetServerName(const std::string& Value) {
  CheckClosed("server name");
  ServerName_ = Value;
}

void TSocketConnection::SetTimeout(int Value) {
  // A non-positive value is refused even when the connection is closed.
  if (Value <= 0) throw ESocketError("The time-out must be positive");
  CheckClosed("time-out");
  Timeout_ = Value;
}

void TSocketConnection::SetSupportCallbacks(bool Value) {
  // False is accepted and changes nothing.
  if (Value) throw ESocketError("Calls from the server back to the client are not supported");
}

void TSocketConnection::SetObjectBroker(TCustomObjectBroker* Value) {
  if (Value == ObjectBroker_) return;
  if (ObjectBroker_ != nullptr) ObjectBroker_->RemoveFreeNotification(this);
  ObjectBroker_ = Value;
  // Registering for free notification lets Notification clear the pointer if the broker is
  // destroyed first.
  if (ObjectBroker_ != nullptr) ObjectBroker_->FreeNotification(this);
}

void TSocketConnection::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomRemoteServer::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == ObjectBroker_) ObjectBroker_ = nullptr;
}

bool TSocketConnection::Connected() const {
  // With a channel, the socket's state decides. Otherwise, a dispatch value set through
  // SetAppServer counts as connected.
  if (Channel_) return Channel_->IsOpen();
  return VarIsDispatch(AppServer_);
}

void TSocketConnection::SetConnected(bool Value) {
  if (Value)
    Open();
  else
    Close();
}

void TSocketConnection::Open() {
  if (Connected()) return;
  // Drops a channel whose socket has already closed, since Connected returned false for it.
  Close();
  if (ServerName_.empty()) throw ESocketError("No server name is set for the connection");
  if (ObjectBroker_ == nullptr) {
    OpenAt(Address_, Port_);
    return;
  }
  // A simple broker runs out of servers (and raises) once each has failed;
  // a computer offered twice in one open ends it as well.
  std::vector<std::string> Tried;
  std::string LastFailure;
  // With brokered servers A and B both failing, A is marked failed, then B. The broker then has no
  // candidate left, clears the marks and raises, and the error is reported together with B's
  // failure. If the broker offers a computer that was already tried in this open, the loop ends
  // with the last failure.
  for (;;) {
    std::string Computer;
    try {
      Computer = ObjectBroker_->GetComputerForServer(ServerName_);
    } catch (const ESocketError& E) {
      // A broker that raises before any try lets its own error pass unchanged.
      if (LastFailure.empty()) throw;
      throw ESocketError(E.Message() + "; the last failure: " + LastFailure);
    }
    for (const std::string& T : Tried)
      if (SameText(T, Computer)) throw ESocketError(LastFailure);
    Tried.push_back(Computer);
    const int BrokerPort = ObjectBroker_->GetPortForComputer(Computer);
    // A broker port of 0 or less falls back to the connection's own port.
    const int Port = BrokerPort > 0 ? BrokerPort : Port_;
    try {
      OpenAt(Computer, Port);
    } catch (const ESocketError& E) {
      LastFailure = E.Message();
      ObjectBroker_->SetConnectStatus(Computer, false);
      continue;
    }
    ObjectBroker_->SetConnectStatus(Computer, true);
    // The fields are set directly, because the setters would now raise while connected. Afterwards
    // they show the server actually reached.
    Address_ = Computer;
    Port_ = Port;
    return;
  }
}

void TSocketConnection::OpenAt(const std::string& Address, int Port) {
  const std::string Where = Address + ":" + std::to_string(Port);
  // One deadline covers the TCP connect and every step of the handshake.
  const TDeadline Deadline = DeadlineAfter(Timeout_);
  Channel_ = Handshake(ConnectTcp(Address, Port, Deadline), Where, ServerName_, ServerKey_, Timeout_, Deadline);
  AppServer_ = CreateAutoObject<TRemoteServer>(Channel_);
}

void TSocketConnection::Close() {
  // The server object may keep the channel alive, but closing the socket makes its later calls
  // raise "closed".
  AppServer_.Clear();
  if (Channel_) Channel_->Close();
  Channel_.reset();
}

// Empty once the connection is lost, even though AppServer_ still holds the old object.
Variant TSocketConnection::AppServer() const { return Connected() ? AppServer_ : Variant(); }

Variant TSocketConnection::GetServer() {
  // Opens on demand, so the first use connects.
  Open();
  return AppServer_;
}

void TSocketConnection::SetAppServer(const Variant& Server) {
  // The channel is closed before the value is checked, so a rejected value still leaves the
  // connection closed and empty.
  Close();
  if (!VarIsClear(Server) && !VarIsDispatch(Server)) throw ESocketError("A server object must be an automation object");
  AppServer_ = Server;
}
