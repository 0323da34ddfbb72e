#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <string>

#include "platform/core/Automation.h"
#include "platform/net/Protocol.h"
#include "platform/net/SocketIO.h"
#include "platform/net/WireFormat.h"

// Raw clients for the socket tests: frames built by hand, sockets from any
// loopback address (Linux routes all of 127/8 to the loopback device).
namespace sockettest {

inline std::string Framed(const std::string& Body) {
  std::string Bytes;
  const auto Size = static_cast<uint32_t>(Body.size());
  for (int K = 0; K < 4; ++K) Bytes.push_back(static_cast<char>((Size >> (8 * K)) & 0xFF));
  return Bytes + Body;
}

// A blocking connection to 127.0.0.1:Port from the address From.
inline TSocketHandle ConnectFrom(const std::string& From, int Port) {
  TSocketHandle S(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in Local{};
  Local.sin_family = AF_INET;
  inet_pton(AF_INET, From.c_str(), &Local.sin_addr);
  if (::bind(S.Fd(), reinterpret_cast<sockaddr*>(&Local), sizeof Local) != 0) throw ESocketError("bind " + From);
  sockaddr_in Remote{};
  Remote.sin_family = AF_INET;
  Remote.sin_port = htons(static_cast<uint16_t>(Port));
  inet_pton(AF_INET, "127.0.0.1", &Remote.sin_addr);
  if (::connect(S.Fd(), reinterpret_cast<sockaddr*>(&Remote), sizeof Remote) != 0) throw ESocketError("connect");
  return S;
}

inline bool SendAll(int Fd, const std::string& Bytes) {
  size_t Done = 0;
  while (Done < Bytes.size()) {
    const ssize_t N = ::send(Fd, Bytes.data() + Done, Bytes.size() - Done, MSG_NOSIGNAL);
    if (N <= 0) return false;
    Done += static_cast<size_t>(N);
  }
  return true;
}

inline std::string HelloFrame(const std::string& ServerName) {
  return Framed(EncodeHello({ProtocolVersion, ServerName}));
}

inline std::string CallFrame(uint32_t Id, const std::string& Name, const TDispArgs& Args) {
  return Framed(EncodeCall({Id, TInvokeKind::Method, Name, Args}));
}

// A call whose one argument is an array of Count empty variants: two bytes
// each on the wire, sixteen each once decoded.
inline std::string EmptiesCallBody(uint32_t Id, uint32_t Count) {
  TWireWriter W;
  W.WriteU8(static_cast<uint8_t>(TMessageKind::Call));
  W.WriteU32(Id);
  W.WriteU8(0);
  W.WriteText("Echo");
  W.WriteU32(1);
  W.WriteU8(0);
  W.WriteU16(varArray | varVariant);
  W.WriteU8(1);
  W.WriteI32(0);
  W.WriteU32(Count);
  return W.Bytes() + std::string(static_cast<size_t>(Count) * 2, '\0');
}

}  // namespace sockettest
