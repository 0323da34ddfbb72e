/*
 * Makes the random nonces of the server-key challenge and computes the HMAC proof from a key, the
 * server name and both nonces. The proofs are compared in constant time. Both sides call
 * ServerKeyProof with the same inputs, so their results match only when the keys match.
 */
#include "platform/net/ServerKey.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include "platform/core/Exceptions.h"
#include "platform/net/Protocol.h"
#include "platform/net/SocketIO.h"

std::string NewNonce() {
  std::string Nonce(NonceSize, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(Nonce.data()), static_cast<int>(Nonce.size())) != 1) {
    throw ESocketError("The system's random generator failed");
  }
  return Nonce;
}

std::string ServerKeyProof(const std::string& Key, const std::string& ServerName, const std::string& ServerNonce,
                           const std::string& ClientNonce) {
  std::string Message = "TDRL-PROOF";
  // The zero bytes mark where the label and the name end. The two nonces have a fixed size, so
  // they need no separator.
  Message += '\0';
  Message += ServerName;
  Message += '\0';
  Message += ServerNonce;
  Message += ClientNonce;
  unsigned char Mac[EVP_MAX_MD_SIZE];
  unsigned int Size = 0;
  if (HMAC(EVP_sha256(), Key.data(), static_cast<int>(Key.size()), reinterpret_cast<const unsigned char*>(Message.data()),
           Message.size(), Mac, &Size) == nullptr) {
    throw ESocketError("The server key's proof could not be computed");
  }
  // For SHA-256, Size is 32, the same as ProofSize, which DecodeProof reads.
  return std::string(reinterpret_cast<const char*>(Mac), Size);
}

bool SameProof(const std::string& A, const std::string& B) {
  // Proofs of different lengths are unequal at once; only same-length proofs reach the
  // constant-time comparison.
  return A.size() == B.size() && CRYPTO_memcmp(A.data(), B.data(), A.size()) == 0;
}
