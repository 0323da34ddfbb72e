#pragma once

#include <string>

// Proof that a peer holds the server key, without the key crossing the
// connection: after the hello the server sends a fresh nonce, and the
// client answers with a nonce of its own and
//
//   HMAC-SHA256(key, "TDRL-PROOF" 0x00 server name 0x00 server nonce client nonce)
//
// which the server recomputes and compares in constant time.

// NonceSize random bytes from the system's generator.
std::string NewNonce();
std::string ServerKeyProof(const std::string& Key, const std::string& ServerName, const std::string& ServerNonce,
                           const std::string& ClientNonce);
// Compares without revealing through timing where two proofs differ.
bool SameProof(const std::string& A, const std::string& B);
