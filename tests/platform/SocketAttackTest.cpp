#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Automation.h"
#include "platform/net/FrameReader.h"
#include "platform/net/SocketConnection.h"
#include "platform/net/SocketDispatcher.h"
#include "tests/platform/SocketTestSupport.h"

using namespace sockettest;

// A served object under every attack at once while a well-behaved client
// keeps calling: huge headers, amplifying arrays, silent sockets, idle
// sessions and peers vanishing mid-call, each from its own loopback address.
namespace {

constexpr const char* ServerName = "Test.Attacked";
constexpr size_t PerConnection = 8u << 20;
constexpr size_t Total = 32u << 20;
constexpr int MaxConnections = 64;
constexpr size_t Reserve = 256u << 10;

class TTarget : public TAutoObject {
 public:
  TTarget() : TAutoObject("TestServer.Attacked") {
    RegisterMethod("Echo", [](TDispArgs& A) { return Arg(A, 0); });
    RegisterMethod("Sleep", [](TDispArgs& A) {
      std::this_thread::sleep_for(std::chrono::milliseconds(VarToInteger(Arg(A, 0))));
      return Variant(true);
    });
  }
};

// Resident memory of this process in bytes.
size_t ResidentBytes() {
  std::ifstream Status("/proc/self/status");
  std::string Line;
  while (std::getline(Status, Line))
    if (Line.rfind("VmRSS:", 0) == 0) return std::stoul(Line.substr(6)) * 1024;
  return 0;
}

// Runs Attack over and over on its own thread until stopped.
class TAttacker {
 public:
  TAttacker(std::atomic<bool>& Stop, std::function<void()> Attack)
      : Thread_([&Stop, Attack = std::move(Attack)] {
          while (!Stop) {
            try {
              Attack();
            } catch (const std::exception&) {
              // Refused or cut off: the attacker tries again.
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          }
        }) {}
  void Join() { Thread_.join(); }

 private:
  std::thread Thread_;
};

}  // namespace

TEST(SocketAttack, AWellBehavedClientIsServedThroughEveryAttackAndMemoryStaysBounded) {
  TSocketDispatcher Server;
  Server.RegisterServer(ServerName, [] { return CreateAutoObject<TTarget>(); });
  Server.SetOnLog([](const std::string&) {});
  Server.SetMaxConnections(MaxConnections);
  Server.SetMaxConnectionsPerAddress(8);
  Server.SetHelloTimeout(300);
  Server.SetFrameTimeout(2000);
  Server.SetIdleTimeout(1000);
  Server.SetCallMemoryLimits(PerConnection, Total);
  Server.Open("127.0.0.1", 0);
  const int Port = Server.Port();

  // Built before measuring: the attackers' own bytes are not the server's.
  const std::string Amplifier = Framed(EmptiesCallBody(7, (MaxFrameSize - 64) / 2));  // 8.4 M empty variants
  const std::string SmallAmplifier = Framed(EmptiesCallBody(8, 1u << 20));           // 2 MB, 16 MB decoded
  const std::string Hello = HelloFrame(ServerName);
  auto Session = [&](const std::string& From) {
    TSocketHandle S = ConnectFrom(From, Port);
    if (!SendAll(S.Fd(), Hello)) throw ESocketError("hello");
    std::string Reply;
    if (ReceiveFrame(S.Fd(), Reply, DeadlineAfter(2000)) != TReceiveResult::Frame ||
        MessageKindOf(Reply) != TMessageKind::Welcome)
      throw ESocketError("no welcome");
    return S;
  };
  auto Drain = [](int Fd, int Milliseconds) {
    std::string Reply;
    while (ReceiveFrame(Fd, Reply, DeadlineAfter(Milliseconds), -1, Milliseconds) == TReceiveResult::Frame) {
    }
  };

  const size_t Baseline = ResidentBytes();
  std::atomic<size_t> PeakResident{Baseline};
  std::atomic<bool> Stop{false};
  std::thread Monitor([&] {
    while (!Stop) {
      const size_t Now = ResidentBytes();
      if (Now > PeakResident) PeakResident = Now;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });

  std::vector<TAttacker> Attackers;
  for (int K = 0; K < 8; ++K)  // a header announcing 16 MiB, then nothing
    Attackers.emplace_back(Stop, [&] {
      TSocketHandle S = Session("127.0.0.2");
      SendAll(S.Fd(), std::string("\0\0\0\x01\x04", 5));
      Drain(S.Fd(), 3000);
    });
  for (int K = 0; K < 6; ++K)  // amplifying arrays, large and small, again and again
    Attackers.emplace_back(Stop, [&, K] {
      TSocketHandle S = Session("127.0.0.3");
      for (int N = 0; N < 4 && !Stop; ++N) {
        SendAll(S.Fd(), K % 2 == 0 ? Amplifier : SmallAmplifier);
        std::string Reply;
        ReceiveFrame(S.Fd(), Reply, DeadlineAfter(5000), -1, 5000);
      }
    });
  for (int K = 0; K < 12; ++K)  // silent sockets, more than one address may hold
    Attackers.emplace_back(Stop, [&] {
      TSocketHandle S = ConnectFrom("127.0.0.4", Port);
      Drain(S.Fd(), 3000);
    });
  for (int K = 0; K < 8; ++K)  // idle sessions
    Attackers.emplace_back(Stop, [&] {
      TSocketHandle S = Session("127.0.0.5");
      Drain(S.Fd(), 3000);
    });
  for (int K = 0; K < 4; ++K)  // peers vanishing mid-call
    Attackers.emplace_back(Stop, [&] {
      TSocketHandle S = Session("127.0.0.6");
      SendAll(S.Fd(), CallFrame(1, "Sleep", {{Variant(50), false}}));
    });

  TSocketConnection Good(nullptr);
  Good.SetAddress("127.0.0.1");
  Good.SetPort(Port);
  Good.SetServerName(ServerName);
  Good.SetTimeout(5000);
  int Calls = 0, Right = 0;
  std::string Failure;
  const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  while (std::chrono::steady_clock::now() < End) {
    try {
      Good.Open();
      ++Calls;
      if (VarCall(Good.AppServer(), "Echo", {Calls}) == Variant(Calls)) ++Right;
    } catch (const Exception& E) {
      Failure = E.Message();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Stop = true;
  for (TAttacker& A : Attackers) A.Join();
  Monitor.join();

  const size_t Growth = PeakResident - Baseline;
  // The shared budget, each connection's reserve and read step, and room
  // for the threads' stacks and the allocator's own.
  const size_t Bound = Total + MaxConnections * (Reserve + (64u << 10)) + (24u << 20);
  std::printf("good client: %d of %d calls answered; call memory peak %zu bytes of %zu allowed; "
              "resident memory grew by %zu bytes (bound %zu)\n",
              Right, Calls, Server.PeakCallMemory(), Total, Growth, Bound);
  EXPECT_GT(Calls, 20);
  EXPECT_EQ(Right, Calls) << Failure;
  EXPECT_LE(Server.PeakCallMemory(), Total);
  EXPECT_LE(Growth, Bound);

  // Served again at once: a new connection, a call, well within a second.
  const auto Start = std::chrono::steady_clock::now();
  TSocketConnection After(nullptr);
  After.SetAddress("127.0.0.1");
  After.SetPort(Port);
  After.SetServerName(ServerName);
  After.Open();
  EXPECT_EQ(VarCall(After.AppServer(), "Echo", {"after"}), Variant("after"));
  EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::milliseconds(500));
}
