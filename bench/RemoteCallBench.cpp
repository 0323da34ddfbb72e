// A remote call through the socket connection beside a raw TCP round trip of
// the same loopback, each with the median (p50) of its calls as a counter.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Automation.h"
#include "platform/core/SysUtils.h"
#include "platform/net/SocketConnection.h"
#include "platform/net/SocketDispatcher.h"

namespace {

// An automation object registered under "Bench.Echo" whose Echo method returns Arg(A, 0), so each
// timed call carries the argument to the server and the same value back.
class TEchoServer : public TAutoObject {
 public:
  TEchoServer() : TAutoObject("Bench.Echo") {
    RegisterMethod("Echo", [](TDispArgs& A) { return Arg(A, 0); });
  }
};

// A job's parameters as the module sends them: about 2.5 KB of texts and numbers.
Variant JobParameters() {
  // Each of the 40 rounds pushes one text and one number, so the array holds 80 elements; for I =
  // 3 the pair is the text starting "field 3" and the number 3000.
  std::vector<Variant> Fields;
  for (int I = 0; I < 40; ++I) {
    Fields.push_back(Variant("field " + IntToStr(I) + " 销货退回 transfer parameter text"));
    Fields.push_back(Variant(I * 1000));
  }
  return VarArrayOf(Fields);
}

// Keeps one duration per timed iteration, in microseconds, and reports their median. Each Stop
// measures from the most recent Start, so the two must be called in pairs.
class TTimer {
 public:
  void Start() { Began_ = std::chrono::steady_clock::now(); }
  void Stop() {
    Samples_.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - Began_).count());
  }
  void Report(benchmark::State& State) {
    // With no samples, for example after zero iterations, no counter is set, which keeps the index
    // below in range.
    if (Samples_.empty()) return;
    // nth_element puts only the middle element in its sorted place, in linear time. With 5
    // samples, index 2 holds the third smallest; with 4 samples, index 2 is the upper of the two
    // middle values, not their mean.
    std::nth_element(Samples_.begin(), Samples_.begin() + static_cast<std::ptrdiff_t>(Samples_.size() / 2),
                     Samples_.end());
    State.counters["p50_us"] = Samples_[Samples_.size() / 2];
  }

 private:
  std::chrono::steady_clock::time_point Began_;
  std::vector<double> Samples_;
};

void RemoteCall(benchmark::State& State, const Variant& Argument) {
  TSocketDispatcher Server;
  Server.RegisterServer("Bench.Echo", [] { return CreateAutoObject<TEchoServer>(); });
  // Port 0 lets the system choose a free port, which Server.Port() then gives to the client.
  Server.Open("127.0.0.1", 0);
  TSocketConnection Connection(nullptr);
  Connection.SetAddress("127.0.0.1");
  Connection.SetPort(Server.Port());
  Connection.SetServerName("Bench.Echo");
  Connection.Open();
  // The server proxy is fetched once, before the loop, so connecting and creating the object are
  // not timed; each iteration times one Echo round trip.
  const Variant AppServer = Connection.AppServer();
  TTimer Timer;
  for (auto _ : State) {
    Timer.Start();
    // DoNotOptimize keeps the returned Variant from being dropped as unused.
    benchmark::DoNotOptimize(VarCall(AppServer, "Echo", {Argument}));
    Timer.Stop();
  }
  Timer.Report(State);
  Connection.Close();
  Server.Close();
}

void RemoteCallSmall(benchmark::State& State) { RemoteCall(State, Variant(42)); }
// UseRealTime reports wall time, because most of each call is spent waiting on the other side and
// not on this thread's CPU.
BENCHMARK(RemoteCallSmall)->Unit(benchmark::kMicrosecond)->UseRealTime();

void RemoteCallJobParameters(benchmark::State& State) { RemoteCall(State, JobParameters()); }
BENCHMARK(RemoteCallJobParameters)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Loops because read may return fewer bytes than asked. It returns false on end of stream (0) or
// on an error, which is how the echo thread sees that the client has closed.
bool ReadAll(int Socket, char* Buffer, size_t Size) {
  while (Size > 0) {
    const ssize_t Got = read(Socket, Buffer, Size);
    if (Got <= 0) return false;
    Buffer += Got;
    Size -= static_cast<size_t>(Got);
  }
  return true;
}

// Loops because write may accept only part of the buffer; a zero or negative result ends with
// false.
bool WriteAll(int Socket, const char* Buffer, size_t Size) {
  while (Size > 0) {
    const ssize_t Put = write(Socket, Buffer, Size);
    if (Put <= 0) return false;
    Buffer += Put;
    Size -= static_cast<size_t>(Put);
  }
  return true;
}

// The plain loop: the client writes Size bytes, an echo thread reads and
// writes them back.
void RawRoundTrip(benchmark::State& State, size_t Size) {
  const int Listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in Address{};
  Address.sin_family = AF_INET;
  Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t Length = sizeof(Address);
  // Port 0 in the zeroed address makes bind pick a free port; getsockname then writes that port
  // back into Address so connect can use it.
  bind(Listener, reinterpret_cast<sockaddr*>(&Address), sizeof(Address));
  listen(Listener, 1);
  getsockname(Listener, reinterpret_cast<sockaddr*>(&Address), &Length);
  std::thread Echo([Listener, Size] {
    const int Peer = accept(Listener, nullptr, nullptr);
    const int On = 1;
    // TCP_NODELAY, set on both ends, sends small writes at once instead of holding them for the
    // previous write's acknowledgement, which would add delay to every round trip.
    setsockopt(Peer, IPPROTO_TCP, TCP_NODELAY, &On, sizeof(On));
    std::string Buffer(Size, '\0');
    // Echoes Size bytes at a time until ReadAll fails, which happens once the client closes its
    // socket after the timed loop.
    while (ReadAll(Peer, Buffer.data(), Size) && WriteAll(Peer, Buffer.data(), Size)) {
    }
    close(Peer);
  });
  const int Client = socket(AF_INET, SOCK_STREAM, 0);
  connect(Client, reinterpret_cast<sockaddr*>(&Address), sizeof(Address));
  const int On = 1;
  setsockopt(Client, IPPROTO_TCP, TCP_NODELAY, &On, sizeof(On));
  std::string Out(Size, 'x'), In(Size, '\0');
  TTimer Timer;
  for (auto _ : State) {
    Timer.Start();
    // On a short or failed transfer, the run is marked with an error instead of reporting a time.
    if (!WriteAll(Client, Out.data(), Size) || !ReadAll(Client, In.data(), Size)) State.SkipWithError("echo failed");
    Timer.Stop();
  }
  Timer.Report(State);
  // The client must be closed before the join: only then does the echo thread's read return 0 and
  // leave its loop, so joining first would block forever.
  close(Client);
  Echo.join();
  close(Listener);
}

void RawTcpSmall(benchmark::State& State) { RawRoundTrip(State, 64); }
BENCHMARK(RawTcpSmall)->Unit(benchmark::kMicrosecond)->UseRealTime();

// 2560 bytes is 2.5 KiB, the size of the job parameters, so this run lines up with
// RemoteCallJobParameters.
void RawTcpJobParameters(benchmark::State& State) { RawRoundTrip(State, 2560); }
BENCHMARK(RawTcpJobParameters)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
