/*
 * Parses the whole input as one connection string and queries one value and one key, treating any
 * Exception as an accepted refusal.
 */
#include "fuzz/FuzzTarget.h"
#include "platform/core/Exceptions.h"
#include "platform/data/ConnectionString.h"

// A connection string of any bytes.
FUZZ_TARGET(ConnectionString) {
  try {
    const TConnectionString S(std::string(reinterpret_cast<const char*>(Data), Size));
    S.Value("Provider");
    S.HasKey("Data Source");
  } catch (const Exception&) {
  }
}
