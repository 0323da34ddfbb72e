#include "platform/rtti/FoldedNameTable.h"

#include <cstring>

#include "platform/core/SysUtils.h"

namespace {

// Clearing bit 0x20 of every byte folds ASCII case (and makes some other
// bytes alike, which only costs a comparison more now and then).
constexpr uint64_t Fold = 0xDFDFDFDFDFDFDFDFull;
constexpr uint64_t Multiplier = 0x9E3779B97F4A7C15ull;

uint64_t Mix(uint64_t Hash, uint64_t Word) {
  Hash = (Hash ^ (Word & Fold)) * Multiplier;
  return Hash ^ (Hash >> 29);
}

}  // namespace

uint64_t FoldedNameHash(const std::string& Name) {
  // Eight bytes a step: names are looked up by the thousand when a form opens.
  uint64_t Hash = Name.size() * Multiplier;
  size_t I = 0;
  for (; I + 8 <= Name.size(); I += 8) {
    uint64_t Word;
    std::memcpy(&Word, Name.data() + I, 8);
    Hash = Mix(Hash, Word);
  }
  if (I < Name.size()) {
    uint64_t Word = 0;
    std::memcpy(&Word, Name.data() + I, Name.size() - I);
    Hash = Mix(Hash, Word);
  }
  return Hash ^ (Hash >> 32);
}

bool SameFoldedName(const std::string& A, const std::string& B) {
  // Names are mostly written as they were published.
  return A.size() == B.size() && (std::memcmp(A.data(), B.data(), A.size()) == 0 || SameText(A, B));
}
