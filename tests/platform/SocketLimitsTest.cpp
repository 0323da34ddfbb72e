/*
 * Exercises the limits of the socket layer. It checks how the frame reader grows its buffer and
 * skips frames a memory allowance refuses, how much memory a decoded call may hold, and how a
 * shared budget splits between per-connection reserves. A dispatcher fixture is set to short hello
 * and idle timeouts, three connections per address and small call-memory limits. Raw sockets from
 * the sockettest helpers play misbehaving peers, and a TSocketConnection plays an ordinary client,
 * so each dispatcher test checks that the bad peer is dropped or refused while the good client is
 * still answered. The fixture gathers the dispatcher's log lines under a mutex so tests can poll
 * them.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Automation.h"
#include "platform/net/FrameReader.h"
#include "platform/net/MemoryBudget.h"
#include "platform/net/Protocol.h"
#include "platform/net/SocketConnection.h"
#include "platform/net/SocketDispatcher.h"
#include "platform/net/WireFormat.h"
#include "tests/platform/SocketTestSupport.h"

using namespace sockettest;

namespace {

// A connected pair of sockets: the reader's end (non-blocking, as the
// connections' are) and the writer's.
struct TSocketPair {
  // Only the reader's end is made non-blocking. The writer's end stays blocking, so Send and
  // SendAll wait until the peer has read enough for every byte to go out.
  TSocketPair() {
    int Fds[2];
    socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, Fds);
    fcntl(Fds[0], F_SETFL, O_NONBLOCK);
    Read = TSocketHandle(Fds[0]);
    Write = TSocketHandle(Fds[1]);
  }
  // ASSERT_TRUE inside a void member returns only from Send, so a failed send marks the test
  // failed but the calling test body keeps running.
  void Send(const std::string& Bytes) const { ASSERT_TRUE(SendAll(Write.Fd(), Bytes)); }
  TSocketHandle Read;
  TSocketHandle Write;
};

// An allowance of a fixed number of bytes.
class TFixedAllowance : public TMemoryAllowance {
 public:
  // Take and Give go straight to one TMemoryBudget of Limit bytes. A test can hand a reader or a
  // memory hold a hard cap this way, then read back through Used how much is still taken.
  explicit TFixedAllowance(size_t Limit) : Budget_(Limit) {}
  bool Take(size_t Bytes) override { return Budget_.Take(Bytes); }
  void Give(size_t Bytes) override { Budget_.Give(Bytes); }
  size_t Used() const { return Budget_.Used(); }

 private:
  TMemoryBudget Budget_;
};

}  // namespace

// A header that announces far more than is sent must not make the reader reserve that size up
// front. With only three body bytes arriving and 100 ms to wait, Receive throws EProtocolError,
// and the buffer must stay within 64 KiB.
TEST(FrameReader, AHeaderAloneTakesNoMoreThanAStep) {
  TSocketPair Pair;
  Pair.Send(std::string("\0\0\0\x01", 4) + "abc");  // 16 MiB announced, 3 bytes sent
  TFrameReader Reader(Pair.Read.Fd());
  EXPECT_THROW(Reader.Receive(DeadlineAfter(1000), -1, 100), EProtocolError) << "stalled";
  EXPECT_LE(Reader.Capacity(), 64u * 1024u);
}

// The same three-frame stream is written whole, one byte per send, and in 7777-byte pieces. In
// each case the frames must come out whole and in order, followed by Closed.
TEST(FrameReader, FramesComeOutWholeHoweverTheBytesArrive) {
  const std::string Big(200000, 'b');
  const std::string Stream = Framed("one") + Framed(Big) + Framed("x");
  const struct {
    const char* Case;
    size_t Piece;  // bytes per write; 0: all at once
  } Cases[] = {{"all at once", 0}, {"byte by byte", 1}, {"odd pieces", 7777}};
  for (const auto& C : Cases) {
    TSocketPair Pair;
    std::thread Writer([&] {
      // Piece 0 means one write of the whole stream. Otherwise substr takes whatever is left at
      // the last step: the 200016-byte stream gives 25 full pieces of 7777 and a 5591-byte tail.
      const size_t Piece = C.Piece == 0 ? Stream.size() : C.Piece;
      for (size_t At = 0; At < Stream.size(); At += Piece) SendAll(Pair.Write.Fd(), Stream.substr(At, Piece));
      // Closing the write end is what lets Receive return Closed instead of waiting out its
      // deadline.
      Pair.Write.Close();
    });
    TFrameReader Reader(Pair.Read.Fd());
    std::vector<std::string> Frames;
    // R starts as TimedOut, so if Receive throws, the Closed check below still fails.
    TReceiveResult R = TReceiveResult::TimedOut;
    try {
      // Receive is called until it returns anything but Frame. An exception fails only this case,
      // so the writer is still joined and the other cases still run.
      while ((R = Reader.Receive(DeadlineAfter(5000), -1, 5000)) == TReceiveResult::Frame)
        Frames.emplace_back(Reader.Frame());
    } catch (const Exception& E) {
      ADD_FAILURE() << C.Case << ": " << E.Message();
    }
    Writer.join();
    EXPECT_EQ(R, TReceiveResult::Closed) << C.Case;
    EXPECT_TRUE(Frames == (std::vector<std::string>{"one", Big, "x"})) << C.Case << ": " << Frames.size() << " frames";
    // 2 × 64 KiB is 131072 bytes, less than the 200000-byte frame, so passing shows the buffer
    // shrank after holding it.
    EXPECT_LE(Reader.Capacity(), 2u * 64u * 1024u) << C.Case << ": a large frame's memory goes back";
  }
}

// A 300005-byte frame against a 100 KiB allowance is refused. Receive reports the frame's size and
// keeps its head so the call can be answered, and the frame after it is then read normally.
TEST(FrameReader, AFrameTheAllowanceRefusesIsSkippedAndTheNextIsRead) {
  TSocketPair Pair;
  TFixedAllowance Allowance(100 * 1024);
  // The write runs on its own thread because a blocking send of over 300 KB can wait on the
  // reader, and the reader runs only on this thread.
  std::thread Writer([&] {
    SendAll(Pair.Write.Fd(), Framed(std::string("\x04\x2A\0\0\0", 5) + std::string(300000, 'z')) + Framed("next"));
  });
  TFrameReader Reader(Pair.Read.Fd(), &Allowance);
  ASSERT_EQ(Reader.Receive(DeadlineAfter(5000), -1, 5000), TReceiveResult::Refused);
  // The 5 head bytes plus the 300000 filler bytes give 300005.
  EXPECT_EQ(Reader.FrameSize(), 300005u);
  EXPECT_EQ(CallIdOf(Reader.Frame()), 42u) << "the head is kept to answer the call";
  ASSERT_EQ(Reader.Receive(DeadlineAfter(5000), -1, 5000), TReceiveResult::Frame);
  EXPECT_EQ(Reader.Frame(), "next");
  Writer.join();
}

// Each body is decoded into a TMemoryHold with no allowance. The memory it records must be more
// than the body's size but at most MaxDecodeFactor times it, which bounds how far a frame can
// inflate.
TEST(WireMemory, DecodedValuesStayWithinASmallMultipleOfTheirBytes) {
  // The kinds of frame that grow most when decoded.
  auto Strings = [](uint32_t Count) {
    TDispArgs Args;
    // Each argument is an empty string paired with false, so 20000 of them make one call with many
    // small decoded values.
    for (uint32_t K = 0; K < Count; ++K) Args.push_back({Variant(std::string()), false});
    return EncodeCall({1, TInvokeKind::Method, "Echo", Args});
  };
  auto StringArray = [](int Count) {
    Variant A = VarArrayCreate({0, Count - 1}, varOleStr);
    return EncodeCall({1, TInvokeKind::Method, "Echo", {{A, false}}});
  };
  const struct {
    const char* Case;
    std::string Body;
  } Cases[] = {
      {"empty variants", EmptiesCallBody(1, 100000)},
      {"empty text arguments", Strings(20000)},
      {"array of empty texts", StringArray(20000)},
  };
  for (const auto& C : Cases) {
    TMemoryHold Hold;
    const TCallMessage Call = DecodeCall(C.Body, &Hold);
    EXPECT_GT(Hold.Held(), C.Body.size()) << C.Case;
    EXPECT_LE(Hold.Held(), C.Body.size() * MaxDecodeFactor) << C.Case;
  }
}

// With a 1 MiB allowance, decoding a far larger call must throw EWireMemoryError and hand every
// byte back. A small call decoded afterwards through a new hold must still succeed.
TEST(WireMemory, DecodingBeyondTheAllowanceIsRefusedBeforeAllocating) {
  TFixedAllowance Allowance(1024 * 1024);
  {
    // The braces end this hold's life before Used is checked.
    TMemoryHold Hold(&Allowance);
    // Eight million empty variants would take 128 MB.
    EXPECT_THROW(DecodeCall(EmptiesCallBody(1, 8u << 20), &Hold), EWireMemoryError);
  }
  EXPECT_EQ(Allowance.Used(), 0u) << "all given back";
  TMemoryHold Hold(&Allowance);
  // By the support header's figures, 1000 empties are 2000 bytes on the wire and 16000 once
  // decoded, well within 1 MiB.
  EXPECT_NO_THROW(DecodeCall(EmptiesCallBody(1, 1000), &Hold));
}

// Two connections share a 1000-byte budget, and each may hold up to 1500 bytes, 200 of them its
// own reserve. B then has its 200 reserve plus the 100 shared bytes A left, so 400 fails and 300
// fits. Giving back A's 1100 leaves only B's 100 in Shared, while Peak keeps 1000.
TEST(MemoryBudget, AConnectionsReserveIsItsOwnAndTheRestIsShared) {
  TMemoryBudget Shared(1000);
  TConnectionAllowance A(Shared, 1500, 200);
  TConnectionAllowance B(Shared, 1500, 200);
  EXPECT_TRUE(A.Take(1100));  // 200 reserve + 900 shared
  EXPECT_EQ(Shared.Used(), 900u);
  EXPECT_FALSE(B.Take(400)) << "100 shared left";
  EXPECT_TRUE(B.Take(300)) << "200 reserve + 100 shared";
  EXPECT_FALSE(A.Take(1)) << "the shared budget is spent";
  // A.Take(500) would bring A to 1600, past its 1500.
  EXPECT_FALSE(A.Take(500)) << "beyond the connection's limit";
  A.Give(1100);
  EXPECT_EQ(Shared.Used(), 100u);
  EXPECT_EQ(Shared.Peak(), 1000u);
}

namespace {

constexpr const char* ServerName = "Test.Limits";

// Echo returns its first argument. Sleep blocks the calling thread for the given number of
// milliseconds and returns true, which lets a test leave a call running after its peer goes.
class TSleepy : public TAutoObject {
 public:
  TSleepy() : TAutoObject("TestServer.Limits") {
    RegisterMethod("Echo", [](TDispArgs& A) { return Arg(A, 0); });
    RegisterMethod("Sleep", [](TDispArgs& A) {
      std::this_thread::sleep_for(std::chrono::milliseconds(VarToInteger(Arg(A, 0))));
      return Variant(true);
    });
  }
};

// A dispatcher with short limits, its log kept.
class SocketLimits : public ::testing::Test {
 protected:
  // Registers the sleepy server and one whose factory always throws, and collects log lines. It
  // then sets a 200 ms hello timeout, a 600 ms idle timeout, three connections per address and
  // call-memory limits of 4 MiB and 16 MiB. Port 0 lets the system pick a free port, which Port()
  // later returns.
  void SetUp() override {
    Server_.RegisterServer(ServerName, [] { return CreateAutoObject<TSleepy>(); });
    Server_.RegisterServer("Test.Broken", []() -> Variant { throw EOleError("database down"); });
    // The callback may run on dispatcher threads, hence the mutex that LogText also takes.
    Server_.SetOnLog([this](const std::string& Line) {
      std::lock_guard Lock(LogMutex_);
      Log_.push_back(Line);
    });
    Server_.SetHelloTimeout(200);
    Server_.SetIdleTimeout(600);
    Server_.SetMaxConnectionsPerAddress(3);
    Server_.SetCallMemoryLimits(4u << 20, 16u << 20);
    Server_.Open("127.0.0.1", 0);
  }

  // Open is called before returning, so a refused hello surfaces here as an exception, which the
  // refusal tests rely on.
  std::unique_ptr<TSocketConnection> Connect(const std::string& Name = ServerName) {
    auto Conn = std::make_unique<TSocketConnection>(nullptr);
    Conn->SetAddress("127.0.0.1");
    Conn->SetPort(Server_.Port());
    Conn->SetServerName(Name);
    Conn->SetTimeout(3000);
    Conn->Open();
    return Conn;
  }

  // A raw session from From past its welcome.
  TSocketHandle Session(const std::string& From) {
    // EXPECT is used rather than ASSERT because this helper returns a value.
    TSocketHandle S = ConnectFrom(From, Server_.Port());
    SendAll(S.Fd(), HelloFrame(ServerName));
    std::string Reply;
    EXPECT_EQ(ReceiveFrame(S.Fd(), Reply, DeadlineAfter(2000)), TReceiveResult::Frame);
    EXPECT_EQ(MessageKindOf(Reply), TMessageKind::Welcome);
    return S;
  }

  // The server closes S within Milliseconds.
  static bool ClosedWithin(int Fd, int Milliseconds) {
    std::string Reply;
    try {
      for (;;) {
        // Frames that arrive are read and dropped. Only Closed or a reset counts as closed, and a
        // timeout returns false. The deadline is renewed after every frame.
        const TReceiveResult R = ReceiveFrame(Fd, Reply, DeadlineAfter(Milliseconds));
        if (R == TReceiveResult::Closed) return true;
        if (R != TReceiveResult::Frame) return false;
      }
    } catch (const ESocketError&) {
      return true;  // reset
    }
  }

  // Log lines come from the server's threads some time after the event, so the log is polled up to
  // 200 times, 10 ms apart, about 2 s.
  bool LoggedSoon(const std::string& Text) {
    for (int K = 0; K < 200; ++K) {
      if (LogText().find(Text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // Every line in the result ends with \n, which lets a search for "\nforged" find any line that
  // begins with forged.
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

}  // namespace

TEST_F(SocketLimits, SilentSocketsAreDroppedSoonAndOneAddressCannotTakeEveryPlace) {
  std::vector<TSocketHandle> Silent;
  for (int K = 0; K < 3; ++K) Silent.push_back(ConnectFrom("127.0.0.2", Server_.Port()));
  for (int K = 0; K < 200 && Server_.ConnectionCount() < 3; ++K)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // A fourth from the same address is refused at once; another address is served.
  TSocketHandle Fourth = ConnectFrom("127.0.0.2", Server_.Port());
  std::string Reply;
  ASSERT_EQ(ReceiveFrame(Fourth.Fd(), Reply, DeadlineAfter(2000)), TReceiveResult::Frame);
  EXPECT_EQ(DecodeRefused(Reply), "The server is busy; try again later");
  // The temporary from Connect() lives until the end of the full expression, so the connection
  // stays open through the call.
  EXPECT_EQ(VarCall(Connect()->AppServer(), "Echo", {1}), Variant(1));
  const auto Start = std::chrono::steady_clock::now();
  for (TSocketHandle& S : Silent) EXPECT_TRUE(ClosedWithin(S.Fd(), 2000));
  EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::milliseconds(1500));
  EXPECT_TRUE(LoggedSoon("no hello within 200 ms"));
  EXPECT_TRUE(LoggedSoon("its address has 3 connections already"));
}

// After 1.5 s, over twice the 600 ms idle timeout, the raw session that sent nothing past its
// hello must be closed. The client connected alongside it must still answer.
TEST_F(SocketLimits, AnIdleSessionEndsButAClientThatKeepsAliveStays) {
  TSocketHandle Idle = Session("127.0.0.3");
  auto Client = Connect();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_TRUE(ClosedWithin(Idle.Fd(), 1000));
  EXPECT_TRUE(LoggedSoon("connection ended: idle for 600 ms"));
  EXPECT_EQ(VarCall(Client->AppServer(), "Echo", {"still here"}), Variant("still here"));
}

// An unknown name and a registered one whose factory throws must give the same refusal text, so
// the reason appears only in the server log.
TEST_F(SocketLimits, RefusalsTellAStrangerNothingOfWhichNamesExist) {
  std::vector<std::string> Messages;
  for (const char* Name : {"Test.Unknown", "Test.Broken"}) {
    try {
      Connect(Name);
      ADD_FAILURE() << Name << " connected";
    } catch (const ESocketError& E) {
      // Only the text from "refused" on is compared, which leaves out whatever the client puts
      // before it.
      Messages.push_back(E.Message().substr(E.Message().find("refused")));
    }
  }
  ASSERT_EQ(Messages.size(), 2u);
  EXPECT_EQ(Messages[0], "refused the connection: Server 'Test.Unknown' is not available");
  EXPECT_EQ(Messages[1], "refused the connection: Server 'Test.Broken' is not available");
  EXPECT_TRUE(LoggedSoon("Server 'Test.Broken' could not be created: database down"));
}

TEST_F(SocketLimits, TextsFromTheNetworkCannotForgeLogLines) {
  try {
    // No such server is registered, so the connect fails. The exception is swallowed because only
    // the log is checked.
    Connect("X\r\n127.0.0.1:1: forged\\line");
  } catch (const ESocketError&) {
  }
  EXPECT_TRUE(LoggedSoon("Server 'X\\x0D\\x0A127.0.0.1:1: forged\\x5Cline' is not registered")) << LogText();
  EXPECT_EQ(LogText().find("\nforged"), std::string::npos);
  EXPECT_EQ(LogText().find('\r'), std::string::npos);
}

// Each oversized Echo argument must come back as a no-memory error, and the same connection must
// then still answer an ordinary Echo. The peak call memory must stay within the 16 MiB set in
// SetUp.
TEST_F(SocketLimits, ACallBeyondTheMemoryLimitsGetsAnErrorAndTheConnectionGoesOn) {
  auto Client = Connect();
  const struct {
    const char* Case;
    Variant Argument;
  } Cases[] = {
      // A million empty variants: a 2 MB frame, 16 MB once decoded.
      {"amplifying array", VarArrayCreate({0, (1 << 20) - 1})},
      // Larger than one connection may hold at all.
      {"large text", Variant(std::string(6u << 20, 't'))},
  };
  for (const auto& C : Cases) {
    try {
      VarCall(Client->AppServer(), "Echo", {C.Argument});
      ADD_FAILURE() << C.Case << " answered";
    } catch (const EOleError& E) {
      EXPECT_NE(E.Message().find("no memory for this call"), std::string::npos) << C.Case << ": " << E.Message();
    }
    EXPECT_EQ(VarCall(Client->AppServer(), "Echo", {C.Case}), Variant(C.Case));
  }
  EXPECT_LE(Server_.PeakCallMemory(), 16u << 20);
}

// Three raw sessions from one address each start a 100 ms Sleep and close at once. The server must
// still answer a new client, then within about 1.5 s count only that client's connection.
TEST_F(SocketLimits, APeerVanishingMidCallLeavesTheServerServing) {
  for (int K = 0; K < 3; ++K) {
    TSocketHandle S = Session("127.0.0.4");
    SendAll(S.Fd(), CallFrame(1, "Sleep", {{Variant(100), false}}));
    S.Close();
  }
  auto Client = Connect();
  EXPECT_EQ(VarCall(Client->AppServer(), "Echo", {5}), Variant(5));
  for (int K = 0; K < 300 && Server_.ConnectionCount() > 1; ++K)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(Server_.ConnectionCount(), 1);
}
