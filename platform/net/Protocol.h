#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Dispatch.h"

// The messages of the connection (PROTOCOL.md), encoded to and decoded from
// frame bodies. Decoding raises EProtocolError for any fault.

constexpr uint16_t ProtocolVersion = 1;

enum class TMessageKind : uint8_t {
  Hello = 1, Welcome = 2, Refused = 3, Call = 4, Result = 5, Error = 6,
  Challenge = 7, Proof = 8,  // the server key's challenge and the client's answer
  KeepAlive = 9
};

// Bytes of a challenge's nonce and of a proof.
constexpr size_t NonceSize = 32;
constexpr size_t ProofSize = 32;

class TMemoryHold;

struct THelloMessage {
  uint16_t Version = ProtocolVersion;
  std::string ServerName;
};

struct TWelcomeMessage {
  uint16_t Version = ProtocolVersion;
  // How often an idle client says it is alive; 0: it need not.
  uint32_t KeepAliveMilliseconds = 0;
};

struct TCallMessage {
  uint32_t CallId = 0;
  TInvokeKind Kind = TInvokeKind::Method;
  std::string Name;
  TDispArgs Args;
};

struct TResultMessage {
  uint32_t CallId = 0;
  Variant Result;
  // The by-reference arguments as the callee left them: index and value.
  std::vector<std::pair<uint32_t, Variant>> RefValues;
};

struct TErrorMessage {
  uint32_t CallId = 0;
  std::string ExceptionClass;
  std::string Source;
  std::string Message;
  int32_t ErrorCode = 0;
};

struct TProofMessage {
  std::string ClientNonce;  // NonceSize bytes
  std::string Proof;        // ProofSize bytes
};

// The kind byte of a frame body (not checked against the known kinds).
TMessageKind MessageKindOf(std::string_view Body);
// The id of a call from the first bytes of its body; 0 when they hold none.
uint32_t CallIdOf(std::string_view Body);

std::string EncodeHello(const THelloMessage& M);
std::string EncodeWelcome(const TWelcomeMessage& M);
std::string EncodeKeepAlive();
std::string EncodeRefused(const std::string& Reason);
std::string EncodeCall(const TCallMessage& M);
std::string EncodeResult(const TResultMessage& M);
std::string EncodeError(const TErrorMessage& M);
std::string EncodeChallenge(const std::string& ServerNonce);
std::string EncodeProof(const TProofMessage& M);

THelloMessage DecodeHello(std::string_view Body);
TWelcomeMessage DecodeWelcome(std::string_view Body);
std::string DecodeRefused(std::string_view Body);
// The memory the call's values take is drawn from Hold (see TWireReader).
TCallMessage DecodeCall(std::string_view Body, TMemoryHold* Hold = nullptr);
TResultMessage DecodeResult(std::string_view Body);
TErrorMessage DecodeError(std::string_view Body);
void DecodeKeepAlive(std::string_view Body);
// The server's nonce.
std::string DecodeChallenge(std::string_view Body);
TProofMessage DecodeProof(std::string_view Body);
