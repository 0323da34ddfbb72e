#include "platform/rtti/FoldedNameTable.h"

uint64_t FoldedNameHash(const std::string& Name) {
  // FNV-1a over the upper-cased bytes.
  uint64_t Hash = 14695981039346656037ull;
  for (const char C : Name) {
    const auto Byte = static_cast<unsigned char>(C);
    Hash ^= (Byte >= 'a' && Byte <= 'z') ? Byte - 32 : Byte;
    Hash *= 1099511628211ull;
  }
  return Hash;
}
