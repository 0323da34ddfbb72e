/*
 * End-to-end tests of TSocketConnection against a TSocketDispatcher serving TEchoServer on an
 * ephemeral loopback port. The fixture opens the dispatcher in SetUp and collects its log lines
 * under a mutex, and Connect returns an already opened client. Values are sent through Echo and
 * compared by kind, bounds and bits with SameVariant. Other tests cover by-reference write-back,
 * properties, how errors pass across, timeouts, malformed frames written on raw sockets,
 * concurrent clients, connection limits, closing from either side, and a TClientDataSet fetching a
 * provider's records through the connection.
 */
#include "platform/net/SocketConnection.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Automation.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataPacket.h"
#include "platform/data/Fields.h"
#include "platform/net/FrameReader.h"
#include "platform/net/Protocol.h"
#include "platform/net/SocketDispatcher.h"
#include "platform/net/WireFormat.h"

namespace {

constexpr const char* EchoName = "Test.Echo";

// Each TEchoServer constructor increments this counter, so the first object gets Id 1. It is
// atomic so that objects built at the same time still get distinct values.
std::atomic<int> NextEchoId{0};

// Nesting arrays Depth deep, the innermost holding 1.
Variant Nested(int Depth) {
  // Nested(0) is the scalar 1, and Nested(2) is a one-item array holding a one-item array holding
  // 1.
  Variant V = 1;
  for (int K = 0; K < Depth; ++K) V = VarArrayOf({V});
  return V;
}

// The server object every test connection asks for.
class TEchoServer : public TAutoObject {
 public:
  TEchoServer() : TAutoObject("TestServer.Echo"), Id_(++NextEchoId) {
    RegisterMethod("Echo", [](TDispArgs& A) { return Arg(A, 0); });
    RegisterMethod("Swap", [](TDispArgs& A) {
      // The first two arguments are swapped in place, so callers passing them by reference see the
      // exchange. The third is overwritten only to show that a by-value argument is not written
      // back.
      Arg(A, 0).Swap(Arg(A, 1));
      Arg(A, 2) = "changed, but passed by value";
      return Variant(true);
    });
    // The client receives this as an EOleException carrying this message, with the object's name
    // as Source.
    RegisterMethod("Fail", [](TDispArgs&) -> Variant { throw EConvertError("no such table"); });
    RegisterMethod("Sleep", [](TDispArgs& A) {
      std::this_thread::sleep_for(std::chrono::milliseconds(VarToInteger(Arg(A, 0))));
      return Variant();
    });
    RegisterMethod("Text", [](TDispArgs& A) {
      // Returns a string of N 'x' characters; it is used to make a reply too large for a frame.
      return Variant(std::string(static_cast<size_t>(VarToInteger(Arg(A, 0))), 'x'));
    });
    // Builds the nesting on the server side, to test replies nested too deep.
    RegisterMethod("Deep", [](TDispArgs& A) { return Nested(VarToInteger(Arg(A, 0))); });
    RegisterProperty(
        "Value", [this](TDispArgs&) { return Value_; }, [this](TDispArgs&, const Variant& V) { Value_ = V; });
    RegisterMethod("Id", [this](TDispArgs&) { return Variant(Id_); });
    // Returns the object itself as a dispatch value, which must not cross the connection.
    RegisterMethod("Self", [this](TDispArgs&) { return Variant(static_cast<IDispatch*>(this)); });
    // The one provider: two saved sets, the records counted back by reference.
    RegisterMethod("AS_GetRecords", [](TDispArgs& A) {
      // Only "pvdConSave" is known, and any other name raises. The third argument receives the
      // record count by reference.
      if (VarToStr(Arg(A, 0)) != "pvdConSave") throw EConvertError("no provider " + VarToStr(Arg(A, 0)));
      Arg(A, 2) = 2;
      // These are two records; under an index led by NCONDITION, "daily" sorts before "weekly", so
      // First lands on "daily".
      return MakeDataPacket({{"NCONDITION", ftString, 20}, {"CREATOR", ftString, 20}, {"PROGRAMME", ftString, 20}},
                            {{"weekly", "U01", "QVXB27"}, {"daily", "U01", "QVXB27"}});
    });
  }

 private:
  // Taken from NextEchoId when the object is made, so it is distinct for each connection's object.
  int Id_;
  // Holds the Value property between a put and a get.
  Variant Value_;
};

// True when A and B have the same kind, bounds and payload, bit for bit.
bool SameVariant(const Variant& A, const Variant& B) {
  // The kinds are compared first, so an integer 1 and a short 1 are different.
  if (A.VType() != B.VType()) return false;
  if (A.IsArray()) {
    // Arrays must agree in dimension count and in every dimension's bounds, with dimensions
    // numbered from 1. Their items are then compared recursively.
    if (VarArrayDimCount(A) != VarArrayDimCount(B)) return false;
    for (int D = 1; D <= VarArrayDimCount(A); ++D)
      if (VarArrayLowBound(A, D) != VarArrayLowBound(B, D) || VarArrayHighBound(A, D) != VarArrayHighBound(B, D))
        return false;
    const auto& Ia = VarArrayItems(A);
    const auto& Ib = VarArrayItems(B);
    for (size_t K = 0; K < Ia.size(); ++K)
      if (!SameVariant(Ia[K], Ib[K])) return false;
    return true;
  }
  // Strings compare by content. Empty, null and dispatch values carry nothing more to compare, so
  // any two of the same kind match.
  if (VarIsStr(A)) return *A.StrPtr() == *B.StrPtr();
  if (A.VType() == varEmpty || A.VType() == varNull || A.VType() == varDispatch) return true;
  // Scalars compare by their raw bits, so the NaN case matches its echo, which == on doubles would
  // not do.
  return VarScalarBits(A) == VarScalarBits(B);
}

// A dispatcher serving TEchoServer on an ephemeral loopback port, with its
// log kept for the test.
class SocketConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Server_.RegisterServer(EchoName, [] { return CreateAutoObject<TEchoServer>(); });
    // The dispatcher writes log lines while the test reads them, so both sides lock LogMutex_.
    Server_.SetOnLog([this](const std::string& Line) {
      std::lock_guard Lock(LogMutex_);
      Log_.push_back(Line);
    });
    Server_.Open("127.0.0.1", 0);
  }
  void TearDown() override { Server_.Close(); }

  // The client is opened with a two-second timeout, and Open's errors propagate to the caller.
  std::unique_ptr<TSocketConnection> Connect(const std::string& ServerName = EchoName) {
    auto Conn = std::make_unique<TSocketConnection>(nullptr);
    Conn->SetAddress("127.0.0.1");
    Conn->SetPort(Server_.Port());
    Conn->SetServerName(ServerName);
    Conn->SetTimeout(2000);
    Conn->Open();
    return Conn;
  }

  // Waits (bounded) for a log line containing Text.
  bool LoggedSoon(const std::string& Text) {
    // Polls up to 200 times at 10 ms intervals, about two seconds, because the server may log
    // after the client has already seen the outcome.
    for (int K = 0; K < 200; ++K) {
      {
        std::lock_guard Lock(LogMutex_);
        for (const std::string& Line : Log_)
          if (Line.find(Text) != std::string::npos) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  std::string LogText() {
    std::lock_guard Lock(LogMutex_);
    std::string All;
    for (const std::string& Line : Log_) All += Line + "\n";
    return All;
  }

  TSocketDispatcher Server_;
  std::mutex LogMutex_;
  std::vector<std::string> Log_;
};

Variant Grid() {
  // Bounds come in pairs: rows -1 to 1 and columns 5 to 6. Each element is I*10+J, so (-1, 5)
  // holds -5 and (1, 6) holds 16.
  Variant G = VarArrayCreate({-1, 1, 5, 6}, varInteger);
  for (int I = -1; I <= 1; ++I)
    for (int J = 5; J <= 6; ++J) G.SetElement(I, J, I * 10 + J);
  return G;
}

}  // namespace

TEST_F(SocketConnectionTest, EveryVariantKindCrossesUnchanged) {
  auto Conn = Connect();
  // Three dimensions with bounds 0..1, 1..2 and -3..-2; only the corner element is set.
  Variant Cube = VarArrayCreate({0, 1, 1, 2, -3, -2});
  Cube.SetElement({1, 2, -2}, VarOleStr("corner"));
  // The cases cover extreme values of each scalar kind, NaN, wide text with non-ASCII characters,
  // empty and typed arrays, negative bounds, several dimensions and the deepest nesting allowed.
  const Variant Cases[] = {
      Variant(),
      Null(),
      Variant(static_cast<short>(-12345)),
      Variant(std::numeric_limits<int>::min()),
      Variant(1.5f),
      Variant(-0.1),
      Variant(std::nan("")),
      VarFromScalarBits(varCurrency, static_cast<uint64_t>(std::numeric_limits<int64_t>::max())),
      VarFromDateTime(45000.75),
      VarOleStr("抛转 sales return"),
      Variant("ANSI text"),
      Variant(std::string()),
      VarAsError(-2147352572),
      Variant(true),
      Variant(false),
      Variant(static_cast<signed char>(-128)),
      Variant(static_cast<unsigned char>(255)),
      Variant(static_cast<unsigned short>(65535)),
      Variant(4294967295u),
      Variant(std::numeric_limits<long long>::min()),
      Variant(static_cast<IDispatch*>(nullptr)),
      VarArrayOf({1, "two", VarArrayOf({3.0, VarArrayOf({Null(), VarOleStr("four")})})}),
      VarArrayCreate({0, -1}),
      VarArrayCreate({3, 5}, varOleStr),
      Grid(),
      Cube,
      Nested(MaxVariantDepth),
  };
  for (const Variant& V : Cases) {
    const Variant Back = VarCall(Conn->AppServer(), "Echo", {V});
    EXPECT_TRUE(SameVariant(V, Back)) << V << " came back as " << Back;
  }
}

TEST_F(SocketConnectionTest, ByReferenceValuesAreWrittenBack) {
  auto Conn = Connect();
  Variant A = VarArrayOf({1, 2});
  Variant B = VarOleStr("b");
  Variant C = "by value";
  // A and B go by reference and C goes by value. Afterwards A and B must hold each other's old
  // values, while C stays unchanged.
  EXPECT_EQ(VarCall(Conn->AppServer(), "Swap", {VarRef(A), VarRef(B), C}), Variant(true));
  EXPECT_TRUE(SameVariant(A, VarOleStr("b")));
  EXPECT_TRUE(SameVariant(B, VarArrayOf({1, 2})));
  EXPECT_EQ(C, Variant("by value"));
}

TEST_F(SocketConnectionTest, PropertiesAreWrittenAndReadAcrossTheConnection) {
  auto Conn = Connect();
  VarPut(Conn->AppServer(), "Value", VarOleStr("put"));
  // The property is read back as "value" in lower case, so this assertion requires name lookup to
  // ignore case.
  EXPECT_TRUE(SameVariant(VarGet(Conn->AppServer(), "value"), VarOleStr("put")));
  // Writing to "Id", which is a method, must raise EOleError.
  EXPECT_THROW(VarPut(Conn->AppServer(), "Id", 1), EOleError) << "a method is no property to write";
}

TEST_F(SocketConnectionTest, CalleeFailuresReachTheCallerAndTheConnectionStays) {
  auto Conn = Connect();
  try {
    VarCall(Conn->AppServer(), "Fail");
    ADD_FAILURE() << "no failure";
  } catch (const EOleException& E) {
    EXPECT_EQ(E.Message(), "no such table");
    EXPECT_EQ(E.Source(), "TestServer.Echo");
  }
  try {
    VarCall(Conn->AppServer(), "NoSuchMethod");
    ADD_FAILURE() << "no failure";
  } catch (const EOleException&) {
    // An unknown name must raise a plain EOleError, as a local object would, and not the
    // EOleException that server-side failures become.
    ADD_FAILURE() << "an unknown name keeps the class a local object gives it";
  } catch (const EOleError& E) {
    EXPECT_EQ(E.Message(), "Method 'NoSuchMethod' not supported by automation object");
  }
  // Objects stay on their side, both ways; so do values the other side would
  // refuse: arrays nested too deep and messages too large for a frame.
  EXPECT_THROW(VarCall(Conn->AppServer(), "Self"), EOleError);
  // The connection's own server object, passed as an argument, must be refused before it is sent.
  EXPECT_THROW(VarCall(Conn->AppServer(), "Echo", {Conn->AppServer()}), EOleError);
  // Depth is checked on both paths: here an argument that is too deep, and on the next line a
  // reply that is too deep.
  EXPECT_THROW(VarCall(Conn->AppServer(), "Echo", {Nested(MaxVariantDepth + 1)}), EOleError);
  EXPECT_THROW(VarCall(Conn->AppServer(), "Deep", {MaxVariantDepth + 1}), EOleError);
  // A string of MaxFrameSize characters plus the message around it cannot fit in one frame. Both
  // the outgoing argument and the returned reply are refused as too large.
  const int TooLarge = static_cast<int>(MaxFrameSize);
  try {
    VarCall(Conn->AppServer(), "Echo", {std::string(MaxFrameSize, 'x')});
    ADD_FAILURE() << "sent";
  } catch (const EOleError& E) {
    EXPECT_NE(E.Message().find("too large"), std::string::npos) << E.Message();
  }
  try {
    VarCall(Conn->AppServer(), "Text", {TooLarge});
    ADD_FAILURE() << "answered";
  } catch (const EOleError& E) {
    EXPECT_NE(E.Message().find("too large"), std::string::npos) << E.Message();
  }
  // After all these refusals the same connection is still open and still answers.
  EXPECT_TRUE(Conn->Connected());
  EXPECT_EQ(VarCall(Conn->AppServer(), "Echo", {7}), Variant(7));
}

TEST_F(SocketConnectionTest, RefusalsAndUnreachableServersRaiseClearErrors) {
  try {
    Connect("No.Such.Server");
    ADD_FAILURE() << "connected";
  } catch (const ESocketError& E) {
    EXPECT_NE(E.Message().find("refused the connection: Server 'No.Such.Server' is not available"),
              std::string::npos)
        << E.Message();
  }
  // The client is told the server is "not available", while the server's log records that the name
  // is "not registered".
  EXPECT_TRUE(LoggedSoon("refused: Server 'No.Such.Server' is not registered"));

  TSocketConnection Conn(nullptr);
  Conn.SetAddress("127.0.0.1");
  // Neither a server name nor a port is set, so Open must refuse.
  EXPECT_THROW(Conn.Open(), ESocketError) << "no server name";
  // A port nobody listens on: the one just freed by a closed dispatcher.
  TSocketDispatcher Gone;
  Gone.Open("127.0.0.1", 0);
  const int FreePort = Gone.Port();
  Gone.Close();
  Conn.SetPort(FreePort);
  Conn.SetServerName(EchoName);
  try {
    Conn.Open();
    ADD_FAILURE() << "connected";
  } catch (const ESocketError& E) {
    EXPECT_NE(E.Message().find("Cannot connect to 127.0.0.1:" + std::to_string(FreePort)), std::string::npos)
        << E.Message();
  }
  EXPECT_FALSE(Conn.Connected());
}

TEST_F(SocketConnectionTest, ASilentServerTimesOut) {
  // Slow to answer a call: the call fails and the connection closes.
  auto Conn = Connect();
  // The client reopens with a 100 ms timeout, against the 500 ms that Sleep takes.
  Conn->Close();
  Conn->SetTimeout(100);
  Conn->Open();
  const auto Start = std::chrono::steady_clock::now();
  try {
    VarCall(Conn->AppServer(), "Sleep", {500});
    ADD_FAILURE() << "answered";
  } catch (const EOleError& E) {
    EXPECT_NE(E.Message().find("did not answer 'Sleep' within 100 ms"), std::string::npos) << E.Message();
  }
  // Failing in under 450 ms shows that the client gave up at its timeout rather than waiting for
  // the reply.
  EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::milliseconds(450));
  // A timed-out call closes the connection.
  EXPECT_FALSE(Conn->Connected());

  // Never answering the hello: a listener that accepts nothing.
  TSocketHandle Mute = ListenTcp("127.0.0.1", 0);
  TSocketConnection Late(nullptr);
  Late.SetAddress("127.0.0.1");
  // The listener takes connections into its backlog but never reads or replies, so the hello goes
  // unanswered.
  Late.SetPort(LocalPort(Mute.Fd()));
  Late.SetServerName(EchoName);
  Late.SetTimeout(100);
  try {
    Late.Open();
    ADD_FAILURE() << "connected";
  } catch (const ESocketError& E) {
    EXPECT_NE(E.Message().find("did not answer within 100 ms"), std::string::npos) << E.Message();
  }
}

TEST_F(SocketConnectionTest, ABadFrameEndsOnlyItsConnection) {
  auto Good = Connect();
  // Prefixes the body with its 4-byte length, low byte first: a 300-byte body gets 0x2C 0x01 0 0.
  auto Frame = [](const std::string& Body) {
    std::string Bytes;
    const auto Size = static_cast<uint32_t>(Body.size());
    for (int K = 0; K < 4; ++K) Bytes.push_back(static_cast<char>((Size >> (8 * K)) & 0xFF));
    return Bytes + Body;
  };
  // Builds a call message: the Call kind byte, a 32-bit 1 and a zero byte, followed by Tail.
  auto CallWith = [](const std::string& Tail) {
    TWireWriter W;
    W.WriteU8(static_cast<uint8_t>(TMessageKind::Call));
    W.WriteU32(1);
    W.WriteU8(0);
    return W.Bytes() + Tail;
  };
  // Writes text as a 32-bit byte count followed by the bytes.
  auto Text = [](const std::string& Bytes) {
    TWireWriter W;
    W.WriteU32(static_cast<uint32_t>(Bytes.size()));
    return W.Bytes() + Bytes;
  };
  std::string TooDeep;  // one array more than allowed, each holding the next
  for (int K = 0; K <= MaxVariantDepth; ++K) TooDeep += std::string("\x0C\x20\x01\0\0\0\0\x01\0\0\0", 11);
  TooDeep += std::string("\x03\0\x01\0\0\0", 6);
  // A proper hello frame. It opens the cases marked AfterHello and is itself the fault in the
  // "hello twice" case.
  const std::string Hello = Frame(EncodeHello({ProtocolVersion, EchoName}));
  const struct {
    const char* Fault;
    bool AfterHello;
    std::string Bytes;
    const char* Logged;
  } Cases[] = {
      {"oversized", false, std::string("\x01\0\0\x01", 4), "a frame of 16777217 bytes"},
      {"empty frame", true, std::string(4, '\0'), "a frame of 0 bytes"},
      {"truncated", true, std::string("\x64\0\0\0\x04\x01", 6), "the connection ended inside a frame"},
      {"bad UTF-8 name", true, Frame(CallWith(Text("Ec\xC3\x28ho") + std::string(4, '\0'))), "a text is not valid UTF-8"},
      {"bad UTF-8 argument", true,
       Frame(CallWith(Text("Echo") + std::string("\x01\0\0\0\0\x08\0", 7) + Text("\xFF"))), "a text is not valid UTF-8"},
      {"too deep", true, Frame(CallWith(Text("Echo") + std::string("\x01\0\0\0\0", 5) + TooDeep)), "arrays are nested deeper"},
      {"count beyond the frame", true, Frame(CallWith(Text("Echo") + std::string("\xFF\xFF\xFF\x0F", 4))),
       "a count of 268435455 items exceeds the frame"},
      {"unknown variant", true, Frame(CallWith(Text("Echo") + std::string("\x01\0\0\0\0\x77\x07", 7))),
       "unknown variant type 1911"},
      {"trailing bytes", true, Frame(CallWith(Text("Echo") + std::string("\0\0\0\0!", 5))), "bytes left over after the end of the message"},
      {"not a hello", false, Frame(CallWith(Text("Echo") + std::string(4, '\0'))), "a message of kind 4 where kind 1 was expected"},
      {"hello twice", true, Hello, "a message of kind 1 where a call was expected"},
  };
  // Each case uses a fresh raw socket and sends a hello first only when AfterHello is set. It then
  // writes the fault and shuts down its sending side, so a truncated frame meets end of stream
  // rather than waiting.
  for (const auto& C : Cases) {
    TSocketHandle Raw = ConnectTcp("127.0.0.1", Server_.Port(), DeadlineAfter(2000));
    std::string Reply;
    if (C.AfterHello) {
      ::send(Raw.Fd(), Hello.data(), Hello.size(), MSG_NOSIGNAL);
      ASSERT_EQ(ReceiveFrame(Raw.Fd(), Reply, DeadlineAfter(2000)), TReceiveResult::Frame) << C.Fault;
      ASSERT_EQ(MessageKindOf(Reply), TMessageKind::Welcome) << C.Fault;
    }
    ::send(Raw.Fd(), C.Bytes.data(), C.Bytes.size(), MSG_NOSIGNAL);
    ::shutdown(Raw.Fd(), SHUT_WR);
    // Closed means the server ended the socket without sending any frame back.
    EXPECT_EQ(ReceiveFrame(Raw.Fd(), Reply, DeadlineAfter(2000)), TReceiveResult::Closed) << C.Fault;
    // The log must name the fault, and the good connection opened earlier must still echo.
    EXPECT_TRUE(LoggedSoon(std::string("bad frame, connection ended: ") + C.Logged)) << C.Fault << "\n" << LogText();
    EXPECT_EQ(VarCall(Good->AppServer(), "Echo", {C.Fault}), Variant(C.Fault));
  }
}

TEST_F(SocketConnectionTest, SeveralClientsAreServedAtOnceEachWithItsOwnObject) {
  constexpr int Clients = 4;
  std::vector<std::unique_ptr<TSocketConnection>> Conns;
  for (int K = 0; K < Clients; ++K) Conns.push_back(Connect());
  // One client inside a slow call does not hold up the others.
  std::atomic<bool> SlowDone{false};
  // This client sleeps 800 ms on the server while the other three make 50 echo calls each.
  std::thread Slow([&] {
    VarCall(Conns[0]->AppServer(), "Sleep", {800});
    SlowDone = true;
  });
  std::vector<std::thread> Busy;
  std::atomic<int> Right{0};
  for (int K = 1; K < Clients; ++K)
    Busy.emplace_back([&, K] {
      for (int N = 0; N < 50; ++N)
        if (VarCall(Conns[static_cast<size_t>(K)]->AppServer(), "Echo", {K * 100 + N}) == Variant(K * 100 + N))
          ++Right;
    });
  for (std::thread& T : Busy) T.join();
  // The busy clients must all have finished while the slow call was still running.
  EXPECT_FALSE(SlowDone);
  Slow.join();
  EXPECT_EQ(Right, (Clients - 1) * 50);
  EXPECT_EQ(Server_.ConnectionCount(), Clients);
  std::vector<int> Ids;
  for (auto& C : Conns) Ids.push_back(VarToInteger(VarCall(C->AppServer(), "Id")));
  std::sort(Ids.begin(), Ids.end());
  // Distinct Ids show that each connection got its own TEchoServer.
  EXPECT_EQ(std::unique(Ids.begin(), Ids.end()), Ids.end()) << "one object per connection";
}

TEST_F(SocketConnectionTest, ClosingTheServerDoesNotWaitForAFrameHalfSent) {
  TSocketHandle Raw = ConnectTcp("127.0.0.1", Server_.Port(), DeadlineAfter(2000));
  const std::string Half("\x64\0\0\0\x01", 5);  // a hello of 100 bytes, one of them sent
  ::send(Raw.Fd(), Half.data(), Half.size(), MSG_NOSIGNAL);
  // Waits up to about a second for the server to count the connection, then 50 ms more so that it
  // is reading inside the frame.
  for (int K = 0; K < 200 && Server_.ConnectionCount() == 0; ++K)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto Start = std::chrono::steady_clock::now();
  Server_.Close();
  // Close must return in under two seconds rather than waiting for the rest of the frame.
  EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(2));
}

TEST_F(SocketConnectionTest, ConnectionsBeyondTheLimitAreRefusedAsBusy) {
  Server_.SetMaxConnections(1);
  auto First = Connect();
  try {
    Connect();
    ADD_FAILURE() << "connected";
  } catch (const ESocketError& E) {
    EXPECT_NE(E.Message().find("refused the connection: The server is busy; try again later"), std::string::npos)
        << E.Message();
  }
  // The client gets a generic busy message, while the server's log gives the limit.
  EXPECT_TRUE(LoggedSoon("refused: The server is busy: all 1 connections are taken"));
  First->Close();
  // Waits up to about a second for the server to notice the close before taking the freed place.
  for (int K = 0; K < 200 && Server_.ConnectionCount() > 0; ++K)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(VarCall(Connect()->AppServer(), "Echo", {1}), Variant(1)) << "a freed place is taken again";
}

TEST_F(SocketConnectionTest, ClosingEitherSideEndsTheConnection) {
  auto Conn = Connect();
  // Kept holds the server object beyond Close, and calling it afterwards raises EOleError.
  const Variant Kept = Conn->AppServer();
  Conn->Close();
  EXPECT_FALSE(Conn->Connected());
  EXPECT_THROW(VarCall(Kept, "Echo", {1}), EOleError) << "a server object kept past Close";

  Conn->Open();
  // When the server closes under an open client, the next call reports the connection "was lost"
  // and the client marks itself disconnected.
  Server_.Close();
  try {
    VarCall(Conn->AppServer(), "Echo", {1});
    ADD_FAILURE() << "answered";
  } catch (const EOleError& E) {
    EXPECT_NE(E.Message().find("was lost"), std::string::npos) << E.Message();
  }
  EXPECT_FALSE(Conn->Connected());
}

namespace {

TEST_F(SocketConnectionTest, AClientDataSetConnectsWhenNeededAndGetsTheProvidersRecords) {
  // The connection is configured but not opened; Cds.Open opens it as needed.
  TSocketConnection Conn(nullptr);
  Conn.SetAddress("127.0.0.1");
  Conn.SetPort(Server_.Port());
  Conn.SetServerName(EchoName);
  Conn.SetTimeout(2000);
  TClientDataSet Cds(nullptr);
  Cds.SetRemoteServer(&Conn);
  Cds.SetProviderName("pvdConSave");
  // The index runs over three fields, and FindKey with two values matches on the leading two.
  Cds.IndexDefs()->AddIndexDef("Index1", "NCONDITION;CREATOR;PROGRAMME");
  Cds.SetIndexName("Index1");
  // The connection's own view stays as it was: not connected, no object.
  EXPECT_TRUE(VarIsEmpty(Conn.AppServer()));
  Cds.Open();
  EXPECT_TRUE(Conn.Connected());
  ASSERT_EQ(Cds.RecordCount(), 2);
  Cds.First();
  EXPECT_EQ(Cds.FieldByName("NCONDITION")->AsString(), "daily");
  EXPECT_TRUE(Cds.FindKey({"weekly", "U01"}));

  // A provider the server does not have is the server's failure.
  Cds.Close();
  Cds.SetProviderName("pvdOther");
  // The server rejects the unknown provider, and the client sees that as an EOleException.
  EXPECT_THROW(Cds.Open(), EOleException);
}

TEST_F(SocketConnectionTest, AClientDataSetOnAnUnreachableServerGetsTheConnectionsReason) {
  TSocketConnection Conn(nullptr);
  Conn.SetAddress("127.0.0.1");
  Conn.SetPort(Server_.Port());
  // The name is not registered, so opening the data set must raise the connection's ESocketError
  // naming it, and the data set must stay inactive.
  Conn.SetServerName("Test.Missing");
  TClientDataSet Cds(nullptr);
  Cds.SetRemoteServer(&Conn);
  Cds.SetProviderName("pvdConSave");
  try {
    Cds.Open();
    ADD_FAILURE() << "opened";
  } catch (const ESocketError& E) {
    EXPECT_NE(E.Message().find("Test.Missing"), std::string::npos) << E.Message();
  }
  EXPECT_FALSE(Cds.Active());
}

}  // namespace
