#include <sys/socket.h>

#include "fuzz/FuzzTarget.h"
#include "platform/net/FrameReader.h"
#include "platform/net/MemoryBudget.h"
#include "platform/net/Protocol.h"
#include "platform/net/WireFormat.h"

// The connection's decoders on any frame body, and the frame reader on any
// byte stream, as a hostile peer would send them.
namespace {

void DecodeEveryWay(std::string_view Body, TMemoryAllowance& Allowance) {
  const auto Try = [](auto&& Decode) {
    try {
      Decode();
    } catch (const Exception&) {
      // Refusing bad input is the decoders' job.
    }
  };
  Try([&] {
    TMemoryHold Hold(&Allowance);
    DecodeCall(Body, &Hold);
  });
  Try([&] { DecodeHello(Body); });
  Try([&] { DecodeWelcome(Body); });
  Try([&] { DecodeRefused(Body); });
  Try([&] { DecodeResult(Body); });
  Try([&] { DecodeError(Body); });
  Try([&] { DecodeKeepAlive(Body); });
  CallIdOf(Body);
}

}  // namespace

FUZZ_TARGET(Wire) {
  TMemoryBudget Budget(4u << 20);
  const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
  DecodeEveryWay(Bytes, Budget);

  // The same bytes as a stream of frames (within one socket buffer).
  int Fds[2];
  if (Size > 100000 || socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, Fds) != 0) return;
  TSocketHandle Read(Fds[0]), Write(Fds[1]);
  if (send(Write.Fd(), Data, Size, MSG_NOSIGNAL) != static_cast<ssize_t>(Size)) return;
  Write.Close();
  TConnectionAllowance Allowance(Budget, 1u << 20, 64u << 10);
  TFrameReader Reader(Read.Fd(), &Allowance);
  try {
    for (int K = 0; K < 100; ++K) {
      const TReceiveResult R = Reader.Receive(DeadlineAfter(100), -1, 100);
      if (R != TReceiveResult::Frame && R != TReceiveResult::Refused) break;
      DecodeEveryWay(Reader.Frame(), Allowance);
    }
  } catch (const Exception&) {
  }
}
