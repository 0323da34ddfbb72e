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

// The last 1 to 7 bytes as a word, read without a call for the odd size.
uint64_t Tail(const char* P, size_t Count) {
  uint64_t Word = 0;
  if (Count >= 4) {
    uint32_t Low, High;
    std::memcpy(&Low, P, 4);
    std::memcpy(&High, P + Count - 4, 4);
    return Low | (uint64_t{High} << ((Count - 4) * 8));
  }
  for (size_t I = 0; I < Count; ++I) Word |= uint64_t{static_cast<unsigned char>(P[I])} << (I * 8);
  return Word;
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
  if (I < Name.size()) Hash = Mix(Hash, Tail(Name.data() + I, Name.size() - I));
  return Hash ^ (Hash >> 32);
}

bool SameFoldedName(const std::string& A, const std::string& B) {
  // Names are mostly written as they were published.
  return A.size() == B.size() && (std::memcmp(A.data(), B.data(), A.size()) == 0 || SameText(A, B));
}
