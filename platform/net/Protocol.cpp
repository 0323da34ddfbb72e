/*
 * Encodes and decodes message bodies. Each starts with its kind byte, followed by fixed-order
 * fields written with TWireWriter and read back with TWireReader. Every decoder first checks the
 * kind byte through Open, reads the fields in the order the matching encoder wrote them, and calls
 * ExpectEnd, so surplus bytes count as a fault. The hello carries a four-byte mark and a version,
 * and only a hello of this version is read past its version.
 */
#include "platform/net/Protocol.h"

#include "platform/net/WireFormat.h"

namespace {

// Opens every hello, so that a stray client speaking something else is
// told apart from a client of another version.
constexpr char Magic[4] = {'T', 'D', 'R', 'L'};

// Each encoder starts here, which is why MessageKindOf can tell messages apart by their first
// byte.
TWireWriter Begin(TMessageKind Kind) {
  TWireWriter W;
  W.WriteU8(static_cast<uint8_t>(Kind));
  return W;
}

// A reader placed after the kind byte, which must be Kind.
TWireReader Open(const std::string& Body, TMessageKind Kind) {
  TWireReader R(Body);
  // The message names the kind actually found as well as the kind expected.
  if (R.ReadU8() != static_cast<uint8_t>(Kind))
    throw EProtocolError("a message of kind " + std::to_string(static_cast<int>(MessageKindOf(Body))) +
                         " where kind " + std::to_string(static_cast<int>(Kind)) + " was expected");
  return R;
}

// Names of methods and servers: texts that cannot be empty.
std::string ReadName(TWireReader& R, const char* What) {
  std::string Name = R.ReadText();
  // Empty names are refused here. Texts read with ReadText elsewhere, such as reasons and error
  // fields, may be empty.
  if (Name.empty()) throw EProtocolError(std::string("an empty ") + What);
  return Name;
}

}  // namespace

TMessageKind MessageKindOf(const std::string& Body) {
  // An empty body yields value 0, which no listed kind has, so comparing it with any kind fails.
  return Body.empty() ? TMessageKind{} : static_cast<TMessageKind>(static_cast<uint8_t>(Body[0]));
}

std::string EncodeHello(const THelloMessage& M) {
  TWireWriter W = Begin(TMessageKind::Hello);
  // The mark goes right after the kind byte and before the version, in the order DecodeHello
  // checks it.
  for (char C : Magic) W.WriteU8(static_cast<uint8_t>(C));
  W.WriteU16(M.Version);
  W.WriteText(M.ServerName);
  return W.Bytes();
}

std::string EncodeWelcome() {
  TWireWriter W = Begin(TMessageKind::Welcome);
  W.WriteU16(ProtocolVersion);
  return W.Bytes();
}

std::string EncodeRefused(const std::string& Reason) {
  TWireWriter W = Begin(TMessageKind::Refused);
  W.WriteText(Reason);
  return W.Bytes();
}

std::string EncodeCall(const TCallMessage& M) {
  TWireWriter W = Begin(TMessageKind::Call);
  // Layout: call id, invoke kind, name, argument count, then a flag byte (1 for by-reference) and
  // a variant for each argument.
  W.WriteU32(M.CallId);
  W.WriteU8(static_cast<uint8_t>(M.Kind));
  W.WriteText(M.Name);
  W.WriteU32(static_cast<uint32_t>(M.Args.size()));
  for (const TDispArg& A : M.Args) {
    W.WriteU8(A.ByRef ? 1 : 0);
    W.WriteVariant(A.Value);
  }
  return W.Bytes();
}

std::string EncodeResult(const TResultMessage& M) {
  TWireWriter W = Begin(TMessageKind::Result);
  W.WriteU32(M.CallId);
  W.WriteVariant(M.Result);
  // The pairs are preceded by their count; each index refers to a position in the call's argument
  // list.
  W.WriteU32(static_cast<uint32_t>(M.RefValues.size()));
  for (const auto& [Index, Value] : M.RefValues) {
    W.WriteU32(Index);
    W.WriteVariant(Value);
  }
  return W.Bytes();
}

std::string EncodeError(const TErrorMessage& M) {
  TWireWriter W = Begin(TMessageKind::Error);
  W.WriteU32(M.CallId);
  W.WriteText(M.ExceptionClass);
  W.WriteText(M.Source);
  W.WriteText(M.Message);
  W.WriteI32(M.ErrorCode);
  return W.Bytes();
}

namespace {

// The bytes are written raw with no length, so the reader must know the count. Nonces and proofs
// have fixed sizes for this reason.
void WriteBytes(TWireWriter& W, const std::string& Bytes) {
  for (char C : Bytes) W.WriteU8(static_cast<uint8_t>(C));
}

std::string ReadBytes(TWireReader& R, size_t Count) {
  std::string Bytes(Count, '\0');
  // Exactly Count bytes are taken, in order.
  for (char& C : Bytes) C = static_cast<char>(R.ReadU8());
  return Bytes;
}

}  // namespace

std::string EncodeChallenge(const std::string& ServerNonce) {
  TWireWriter W = Begin(TMessageKind::Challenge);
  // The body is the kind byte followed by the nonce's raw bytes.
  WriteBytes(W, ServerNonce);
  return W.Bytes();
}

std::string EncodeProof(const TProofMessage& M) {
  TWireWriter W = Begin(TMessageKind::Proof);
  // Both parts are written unprefixed, so DecodeProof splits them at NonceSize.
  WriteBytes(W, M.ClientNonce);
  WriteBytes(W, M.Proof);
  return W.Bytes();
}

std::string DecodeChallenge(const std::string& Body) {
  TWireReader R = Open(Body, TMessageKind::Challenge);
  std::string Nonce = ReadBytes(R, NonceSize);
  // A body with more bytes than the kind and one nonce fails here.
  R.ExpectEnd();
  return Nonce;
}

TProofMessage DecodeProof(const std::string& Body) {
  TWireReader R = Open(Body, TMessageKind::Proof);
  TProofMessage M;
  M.ClientNonce = ReadBytes(R, NonceSize);
  M.Proof = ReadBytes(R, ProofSize);
  R.ExpectEnd();
  return M;
}

THelloMessage DecodeHello(const std::string& Body) {
  TWireReader R = Open(Body, TMessageKind::Hello);
  // The mark is checked before the version, so a sender of another protocol is told apart before
  // any field is read.
  for (char C : Magic)
    if (R.ReadU8() != static_cast<uint8_t>(C)) throw EProtocolError("the hello lacks the protocol's mark");
  THelloMessage M;
  M.Version = R.ReadU16();
  // A client of another version may say more; its version alone decides.
  if (M.Version != ProtocolVersion) return M;
  M.ServerName = ReadName(R, "server name");
  R.ExpectEnd();
  return M;
}

uint16_t DecodeWelcome(const std::string& Body) {
  TWireReader R = Open(Body, TMessageKind::Welcome);
  const uint16_t Version = R.ReadU16();
  R.ExpectEnd();
  return Version;
}

std::string DecodeRefused(const std::string& Body) {
  TWireReader R = Open(Body, TMessageKind::Refused);
  std::string Reason = R.ReadText();
  R.ExpectEnd();
  return Reason;
}

TCallMessage DecodeCall(const std::string& Body) {
  TWireReader R = Open(Body, TMessageKind::Call);
  TCallMessage M;
  M.CallId = R.ReadU32();
  const uint8_t Kind = R.ReadU8();
  // The raw byte is range-checked before it is cast, so values above PropertyPut never become a
  // TInvokeKind.
  if (Kind > static_cast<uint8_t>(TInvokeKind::PropertyPut))
    throw EProtocolError("unknown call kind " + std::to_string(Kind));
  M.Kind = static_cast<TInvokeKind>(Kind);
  M.Name = ReadName(R, "method name");
  // A flag byte and a variant tag at least.
  const uint32_t Count = R.ReadCount(3);
  M.Args.reserve(Count);
  for (uint32_t K = 0; K < Count; ++K) {
    const uint8_t Flags = R.ReadU8();
    // 0 means by value and 1 by reference; any other byte is a fault.
    if (Flags > 1) throw EProtocolError("unknown argument flags " + std::to_string(Flags));
    M.Args.push_back({R.ReadVariant(), Flags == 1});
  }
  R.ExpectEnd();
  return M;
}

TResultMessage DecodeResult(const std::string& Body) {
  TWireReader R = Open(Body, TMessageKind::Result);
  TResultMessage M;
  M.CallId = R.ReadU32();
  M.Result = R.ReadVariant();
  // An index and a variant tag at least.
  const uint32_t Count = R.ReadCount(6);
  for (uint32_t K = 0; K < Count; ++K) {
    // Indexes are not checked against any argument list here. TClientChannel::TakeResult checks
    // them against its own call.
    const uint32_t Index = R.ReadU32();
    M.RefValues.emplace_back(Index, R.ReadVariant());
  }
  R.ExpectEnd();
  return M;
}

TErrorMessage DecodeError(const std::string& Body) {
  TWireReader R = Open(Body, TMessageKind::Error);
  TErrorMessage M;
  M.CallId = R.ReadU32();
  // None of these texts is required to be non-empty, unlike the names in calls and hellos.
  M.ExceptionClass = R.ReadText();
  M.Source = R.ReadText();
  M.Message = R.ReadText();
  M.ErrorCode = R.ReadI32();
  R.ExpectEnd();
  return M;
}
