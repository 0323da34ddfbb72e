/*
 * Converts, compares and edits std::string text read as UTF-8, and converts between text and
 * integers, floats and booleans. Utf8Decode is the shared decoder: width, case mapping, Unicode
 * comparison, case-blind replacing and the Utf8 position routines all walk strings through it. A
 * malformed byte comes back from it as kInvalidCp with a length of one, so every walk still
 * advances. Float output runs in two stages: FloatToDecimal rounds a double to a digit string plus
 * a decimal exponent, then Fixed, Scientific, General or ApplyPicture lay those digits out.
 * Overloads without a TFormatSettings argument read the process-wide object from FormatSettings(),
 * and float parsing runs under a separately created C locale rather than the process locale.
 */
#include "platform/core/SysUtils.h"

#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/SysUtilsInternal.h"

// Function-local static built on the first call. Every overload below that takes no settings reads
// it, so a field changed through the returned reference changes the output of all later such
// calls.
TFormatSettings& FormatSettings() {
  static TFormatSettings Settings;
  return Settings;
}

// --- UTF-8 ----------------------------------------------------------------

namespace tandrel::detail {

// Returns the number of bytes consumed (1 to 4) and stores the code point in Cp. It reads P[0]
// unchecked, so N must be at least 1. On any malformed lead, bad continuation or truncated
// sequence it stores kInvalidCp and returns 1, so a caller resyncs one byte later. Example: C3 A9
// gives ((0x03 << 6) | 0x29) = 0xE9, length 2. Lead bytes 0x80 to 0xC1 and 0xF5 and above all fall
// through to the invalid result at the end.
int Utf8Decode(const char* P, size_t N, uint32_t& Cp) {
  const auto B0 = static_cast<unsigned char>(P[0]);
  if (B0 < 0x80) {
    Cp = B0;
    return 1;
  }
  // The bound test comes first, so a sequence cut off at the end of the buffer is reported invalid
  // instead of being read past N.
  auto Cont = [&](size_t I) {
    return I < N && (static_cast<unsigned char>(P[I]) & 0xC0) == 0x80;
  };
  auto Byte = [&](size_t I) { return static_cast<unsigned char>(P[I]); };
  if (B0 >= 0xC2 && B0 <= 0xDF) {
    if (!Cont(1)) return Cp = kInvalidCp, 1;
    Cp = ((B0 & 0x1Fu) << 6) | (Byte(1) & 0x3Fu);
    return 2;
  }
  if (B0 >= 0xE0 && B0 <= 0xEF) {
    if (!Cont(1) || !Cont(2)) return Cp = kInvalidCp, 1;
    // After E0, a second byte below A0 would encode a value under U+0800, which has a shorter
    // form.
    if (B0 == 0xE0 && Byte(1) < 0xA0) return Cp = kInvalidCp, 1;  // overlong
    // After ED, a second byte above 9F would land in U+D800 to U+DFFF.
    if (B0 == 0xED && Byte(1) > 0x9F) return Cp = kInvalidCp, 1;  // surrogate
    Cp = ((B0 & 0x0Fu) << 12) | ((Byte(1) & 0x3Fu) << 6) | (Byte(2) & 0x3Fu);
    return 3;
  }
  if (B0 >= 0xF0 && B0 <= 0xF4) {
    if (!Cont(1) || !Cont(2) || !Cont(3)) return Cp = kInvalidCp, 1;
    // After F0, a second byte below 90 encodes a value under U+10000; after F4, one above 8F goes
    // past U+10FFFF.
    if (B0 == 0xF0 && Byte(1) < 0x90) return Cp = kInvalidCp, 1;
    if (B0 == 0xF4 && Byte(1) > 0x8F) return Cp = kInvalidCp, 1;
    Cp = ((B0 & 0x07u) << 18) | ((Byte(1) & 0x3Fu) << 12) | ((Byte(2) & 0x3Fu) << 6) |
         (Byte(3) & 0x3Fu);
    return 4;
  }
  Cp = kInvalidCp;
  return 1;
}

// Writes Cp in its shortest UTF-8 form. It does no range check, so Cp must already be a valid code
// point. Example: 0x20AC gives E2, then 0x80 | 0x02 = 82, then 0x80 | 0x2C = AC.
void Utf8Append(std::string& Out, uint32_t Cp) {
  if (Cp < 0x80) {
    Out += static_cast<char>(Cp);
  } else if (Cp < 0x800) {
    Out += static_cast<char>(0xC0 | (Cp >> 6));
    Out += static_cast<char>(0x80 | (Cp & 0x3F));
  } else if (Cp < 0x10000) {
    Out += static_cast<char>(0xE0 | (Cp >> 12));
    Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Cp & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | (Cp >> 18));
    Out += static_cast<char>(0x80 | ((Cp >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Cp & 0x3F));
  }
}

// Counts display columns as 1 for an ASCII character and 2 for any other decoded unit. Example:
// "aé" is 1 + 2 = 3.
int AnsiWidth(const std::string& S) {
  int W = 0;
  for (size_t I = 0; I < S.size();) {
    uint32_t Cp;
    const int L = Utf8Decode(S.data() + I, S.size() - I, Cp);
    W += Cp < 0x80 ? 1 : 2;
    I += static_cast<size_t>(L);
  }
  return W;
}

// Keeps the longest prefix of whole characters whose width fits, so a multi-byte sequence is never
// split. A MaxWidth of 0 or less returns an empty string. Example: "aéb" with MaxWidth 2 keeps
// "a", because adding é would make 3.
std::string AnsiTruncate(const std::string& S, int MaxWidth) {
  int W = 0;
  size_t I = 0;
  while (I < S.size()) {
    uint32_t Cp;
    const int L = Utf8Decode(S.data() + I, S.size() - I, Cp);
    const int CW = Cp < 0x80 ? 1 : 2;
    if (W + CW > MaxWidth) break;
    W += CW;
    I += static_cast<size_t>(L);
  }
  return S.substr(0, I);
}

}  // namespace tandrel::detail

using tandrel::detail::kInvalidCp;
using tandrel::detail::Utf8Append;
using tandrel::detail::Utf8Decode;

namespace {

// Every byte up to the space counts as blank, control characters included. Bytes of 0x80 and above
// never do, so trimming leaves UTF-8 characters alone.
bool IsBlank(char C) { return static_cast<unsigned char>(C) <= ' '; }

// Byte offset of the 1-based character Index (clipped to the text's end).
size_t Utf8Offset(const std::string& S, int Index) {
  // An Index of 1 or less yields offset 0. An Index past the end stops at S.size().
  size_t I = 0;
  for (int C = 1; C < Index && I < S.size(); ++C) {
    uint32_t Cp;
    I += static_cast<size_t>(Utf8Decode(S.data() + I, S.size() - I, Cp));
  }
  return I;
}

// A malformed byte is copied unchanged. An ASCII input is stored as a single char, so M must map
// ASCII to ASCII, as AsciiUpper and AsciiLower do. A non-ASCII input is re-encoded, so the byte
// length can change. Example: C4 B1 (0x131) upper-cases to the single byte 'I'.
template <typename Map>
std::string MapText(const std::string& S, Map M) {
  std::string Out;
  Out.reserve(S.size());
  for (size_t I = 0; I < S.size();) {
    uint32_t Cp;
    const int L = Utf8Decode(S.data() + I, S.size() - I, Cp);
    if (Cp == kInvalidCp)
      Out += S[I];
    else if (Cp < 0x80)
      Out += static_cast<char>(M(Cp));
    else
      Utf8Append(Out, M(Cp));
    I += static_cast<size_t>(L);
  }
  return Out;
}

// Compares code point by code point after folding each with F.
template <typename Fold>
int CompareFolded(const std::string& A, const std::string& B, Fold F) {
  // Returns -1, 0 or 1. When one string is a prefix of the other, the shorter sorts first. Example
  // with UnicodeToUpper: "abc" against "ABD" folds a/A and b/B alike, then 'C' (0x43) < 'D'
  // (0x44), giving -1.
  size_t I = 0, J = 0;
  while (I < A.size() && J < B.size()) {
    // ASCII needs no decoding, and a character equal to itself folds alike.
    const auto Ba = static_cast<unsigned char>(A[I]), Bb = static_cast<unsigned char>(B[J]);
    if ((Ba | Bb) < 0x80) {
      if (Ba != Bb) {
        const uint32_t Fa = F(Ba), Fb = F(Bb);
        if (Fa != Fb) return Fa < Fb ? -1 : 1;
      }
      ++I;
      ++J;
      continue;
    }
    uint32_t Ca, Cb;
    const int La = Utf8Decode(A.data() + I, A.size() - I, Ca);
    const int Lb = Utf8Decode(B.data() + J, B.size() - J, Cb);
    // A malformed byte compares as itself, above every code point.
    const uint32_t Fa = Ca == kInvalidCp ? 0x110000u + static_cast<unsigned char>(A[I]) : F(Ca);
    const uint32_t Fb = Cb == kInvalidCp ? 0x110000u + static_cast<unsigned char>(B[J]) : F(Cb);
    if (Fa != Fb) return Fa < Fb ? -1 : 1;
    I += static_cast<size_t>(La);
    J += static_cast<size_t>(Lb);
  }
  if (I < A.size()) return 1;
  if (J < B.size()) return -1;
  return 0;
}

// Only a-z and A-Z move; every other value, non-ASCII included, is returned as is.
uint32_t AsciiUpper(uint32_t C) { return (C >= 'a' && C <= 'z') ? C - 32 : C; }
uint32_t AsciiLower(uint32_t C) { return (C >= 'A' && C <= 'Z') ? C + 32 : C; }

// Used by the case tables for ranges where the upper and lower forms of each letter sit next to
// each other.
bool Odd(uint32_t C) { return (C & 1u) != 0; }

}  // namespace

// --- trimming and case ---------------------------------------------------

std::string Trim(const std::string& S) {
  // A string made only of blanks yields an empty result.
  size_t B = 0, E = S.size();
  while (B < E && IsBlank(S[B])) ++B;
  while (E > B && IsBlank(S[E - 1])) --E;
  return S.substr(B, E - B);
}

std::string TrimLeft(const std::string& S) {
  size_t B = 0;
  while (B < S.size() && IsBlank(S[B])) ++B;
  return S.substr(B);
}

std::string TrimRight(const std::string& S) {
  size_t E = S.size();
  while (E > 0 && IsBlank(S[E - 1])) --E;
  return S.substr(0, E);
}

// ASCII-only. Bytes of multi-byte UTF-8 sequences are never in 'a'..'z', so they pass through
// untouched. AnsiUpperCase handles the Unicode case.
std::string UpperCase(const std::string& S) {
  std::string R = S;
  for (char& C : R)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 32);
  return R;
}

std::string LowerCase(const std::string& S) {
  std::string R = S;
  for (char& C : R)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C + 32);
  return R;
}

// Covers Latin-1, parts of Latin Extended-A and -B, Greek, Cyrillic, Armenian, Latin Extended
// Additional and full-width Latin. Any other value is returned unchanged.
uint32_t UnicodeToUpper(uint32_t C) {
  if (C < 0x80) return AsciiUpper(C);
  if (C < 0x250) {
    // The 0xF7 exclusion matters because it is not a letter. 0xDF lies below 0xE0, so it stays
    // unchanged.
    if (C >= 0xE0 && C <= 0xFE && C != 0xF7) return C - 0x20;
    if (C == 0xFF) return 0x178;
    if (C == 0xB5) return 0x39C;
    // In this range the upper form is even and the lower form odd, so an odd value maps to C - 1.
    // Example: 0x101 gives 0x100.
    if (C >= 0x100 && C <= 0x12F) return Odd(C) ? C - 1 : C;
    if (C == 0x131) return 'I';
    if (C >= 0x132 && C <= 0x137) return Odd(C) ? C - 1 : C;
    // Here the parity is reversed: the upper form is odd, so an even value maps to C - 1. Example:
    // 0x13A gives 0x139.
    if (C >= 0x139 && C <= 0x148) return Odd(C) ? C : C - 1;
    if (C >= 0x14A && C <= 0x177) return Odd(C) ? C - 1 : C;
    if (C >= 0x179 && C <= 0x17E) return Odd(C) ? C : C - 1;
    if (C == 0x17F) return 'S';
    // Each of these triples has an upper form, a title form and a lower form. Both the title and
    // the lower form map to the upper one.
    if (C == 0x1C5 || C == 0x1C6) return 0x1C4;
    if (C == 0x1C8 || C == 0x1C9) return 0x1C7;
    if (C == 0x1CB || C == 0x1CC) return 0x1CA;
    if (C >= 0x1CD && C <= 0x1DC) return Odd(C) ? C : C - 1;
    if (C >= 0x1DE && C <= 0x1EF) return Odd(C) ? C - 1 : C;
    if (C == 0x1F2 || C == 0x1F3) return 0x1F1;
    if (C == 0x1F5) return 0x1F4;
    if (C >= 0x1F8 && C <= 0x21F) return Odd(C) ? C - 1 : C;
    if (C >= 0x222 && C <= 0x233) return Odd(C) ? C - 1 : C;
    return C;
  }
  if (C >= 0x370 && C <= 0x3FF) {
    // Tested before the range below. Subtracting 0x20 would otherwise give 0x3A2, a value that
    // UnicodeToLower excludes from its own range.
    if (C == 0x3C2) return 0x3A3;
    if (C >= 0x3B1 && C <= 0x3CB) return C - 0x20;
    if (C == 0x3AC) return 0x386;
    // 0x3AD to 0x3AF map to 0x388 to 0x38A, and 0x3CD to 0x3CE map to 0x38E to 0x38F. These are
    // the exact inverses of the offsets used in UnicodeToLower.
    if (C >= 0x3AD && C <= 0x3AF) return C - 0x25;
    if (C == 0x3CC) return 0x38C;
    if (C >= 0x3CD && C <= 0x3CE) return C - 0x3F;
    if (C == 0x371 || C == 0x373 || C == 0x377) return C - 1;
    // 0x37B to 0x37D go up by 0x82 to 0x3FD to 0x3FF.
    if (C >= 0x37B && C <= 0x37D) return C + 0x82;
    if (C == 0x3D7) return 0x3CF;
    if (C >= 0x3D8 && C <= 0x3EF) return Odd(C) ? C - 1 : C;
    return C;
  }
  if (C >= 0x400 && C <= 0x52F) {
    // Two separate blocks. 0x430 to 0x44F map to 0x410 to 0x42F, and 0x450 to 0x45F map to 0x400
    // to 0x40F.
    if (C >= 0x430 && C <= 0x44F) return C - 0x20;
    if (C >= 0x450 && C <= 0x45F) return C - 0x50;
    if (C >= 0x460 && C <= 0x481) return Odd(C) ? C - 1 : C;
    if (C >= 0x48A && C <= 0x4BF) return Odd(C) ? C - 1 : C;
    // Tested before 0x4C1 to 0x4CE, a range whose parity is reversed (the upper form is odd).
    if (C == 0x4CF) return 0x4C0;
    if (C >= 0x4C1 && C <= 0x4CE) return Odd(C) ? C : C - 1;
    if (C >= 0x4D0 && C <= 0x52F) return Odd(C) ? C - 1 : C;
    return C;
  }
  // 0x561 to 0x586 map down to 0x531 to 0x556.
  if (C >= 0x561 && C <= 0x586) return C - 0x30;  // Armenian
  if (C >= 0x1E00 && C <= 0x1E95) return Odd(C) ? C - 1 : C;
  if (C >= 0x1EA0 && C <= 0x1EFF) return Odd(C) ? C - 1 : C;
  if (C >= 0xFF41 && C <= 0xFF5A) return C - 0x20;  // full-width Latin
  return C;
}

// Mirrors UnicodeToUpper range for range, but the two are not exact inverses. 0x1C5 lowers to
// 0x1C6 but uppers to 0x1C4. 0x130 lowers to 'i', which uppers to 'I'. 0x1E9E lowers to 0xDF,
// which UnicodeToUpper leaves as it is.
uint32_t UnicodeToLower(uint32_t C) {
  if (C < 0x80) return AsciiLower(C);
  if (C < 0x250) {
    if (C >= 0xC0 && C <= 0xDE && C != 0xD7) return C + 0x20;
    if (C == 0x178) return 0xFF;
    if (C >= 0x100 && C <= 0x12F) return Odd(C) ? C : C + 1;
    if (C == 0x130) return 'i';
    if (C >= 0x132 && C <= 0x137) return Odd(C) ? C : C + 1;
    if (C >= 0x139 && C <= 0x148) return Odd(C) ? C + 1 : C;
    if (C >= 0x14A && C <= 0x177) return Odd(C) ? C : C + 1;
    if (C >= 0x179 && C <= 0x17E) return Odd(C) ? C + 1 : C;
    if (C == 0x1C4 || C == 0x1C5) return 0x1C6;
    if (C == 0x1C7 || C == 0x1C8) return 0x1C9;
    if (C == 0x1CA || C == 0x1CB) return 0x1CC;
    if (C >= 0x1CD && C <= 0x1DC) return Odd(C) ? C + 1 : C;
    if (C >= 0x1DE && C <= 0x1EF) return Odd(C) ? C : C + 1;
    if (C == 0x1F1 || C == 0x1F2) return 0x1F3;
    if (C == 0x1F4) return 0x1F5;
    if (C >= 0x1F8 && C <= 0x21F) return Odd(C) ? C : C + 1;
    if (C >= 0x222 && C <= 0x233) return Odd(C) ? C : C + 1;
    return C;
  }
  if (C >= 0x370 && C <= 0x3FF) {
    if (C >= 0x391 && C <= 0x3AB && C != 0x3A2) return C + 0x20;
    if (C == 0x386) return 0x3AC;
    if (C >= 0x388 && C <= 0x38A) return C + 0x25;
    if (C == 0x38C) return 0x3CC;
    if (C >= 0x38E && C <= 0x38F) return C + 0x3F;
    if (C == 0x370 || C == 0x372 || C == 0x376) return C + 1;
    // Inside the Greek block this catches only 0x3FD to 0x3FF, sending them to 0x37B to 0x37D.
    if (C >= 0x3FD) return C - 0x82;
    if (C == 0x3CF) return 0x3D7;
    if (C >= 0x3D8 && C <= 0x3EF) return Odd(C) ? C : C + 1;
    return C;
  }
  if (C >= 0x400 && C <= 0x52F) {
    if (C >= 0x410 && C <= 0x42F) return C + 0x20;
    if (C >= 0x400 && C <= 0x40F) return C + 0x50;
    if (C >= 0x460 && C <= 0x481) return Odd(C) ? C : C + 1;
    if (C >= 0x48A && C <= 0x4BF) return Odd(C) ? C : C + 1;
    if (C == 0x4C0) return 0x4CF;
    if (C >= 0x4C1 && C <= 0x4CE) return Odd(C) ? C + 1 : C;
    if (C >= 0x4D0 && C <= 0x52F) return Odd(C) ? C : C + 1;
    return C;
  }
  if (C >= 0x531 && C <= 0x556) return C + 0x30;  // Armenian
  if (C >= 0x1E00 && C <= 0x1E95) return Odd(C) ? C : C + 1;
  if (C == 0x1E9E) return 0xDF;
  if (C >= 0x1EA0 && C <= 0x1EFF) return Odd(C) ? C : C + 1;
  if (C >= 0xFF21 && C <= 0xFF3A) return C + 0x20;
  return C;
}

// Maps case over the whole UTF-8 text through MapText. Malformed bytes pass through unchanged.
std::string AnsiUpperCase(const std::string& S) { return MapText(S, UnicodeToUpper); }
std::string AnsiLowerCase(const std::string& S) { return MapText(S, UnicodeToLower); }

// --- comparison ----------------------------------------------------------

int CompareStr(const std::string& A, const std::string& B) {
  // std::string::compare orders char data as unsigned bytes, so bytes of 0x80 and above sort after
  // ASCII. The result is narrowed to -1, 0 or 1.
  const int R = A.compare(B);
  return R < 0 ? -1 : (R > 0 ? 1 : 0);
}

// Folds only ASCII letters, and folds them to upper case. Because of that, '_' (0x5F) sorts after
// every letter. Example: "a_" against "aZ" gives 1.
int CompareText(const std::string& A, const std::string& B) {
  const size_t N = std::min(A.size(), B.size());
  for (size_t I = 0; I < N; ++I) {
    const auto Ca = AsciiUpper(static_cast<unsigned char>(A[I]));
    const auto Cb = AsciiUpper(static_cast<unsigned char>(B[I]));
    if (Ca != Cb) return Ca < Cb ? -1 : 1;
  }
  if (A.size() == B.size()) return 0;
  return A.size() < B.size() ? -1 : 1;
}

// Case-blind in Unicode, using UnicodeToUpper on each decoded code point.
int AnsiCompareText(const std::string& A, const std::string& B) {
  return CompareFolded(A, B, UnicodeToUpper);
}

// Equal bytes, or bytes that are the two cases of one ASCII letter.
bool SameText(const std::string& A, const std::string& B) {
  // Strings with different byte lengths are never equal here, so only ASCII case differences are
  // forgiven.
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I) {
    const auto Ca = static_cast<unsigned char>(A[I]);
    const auto Cb = static_cast<unsigned char>(B[I]);
    if (Ca == Cb) continue;
    // Ca | 0x20 is the lower-case form if Ca is a letter. The XOR test requires the two bytes to
    // differ only in bit 5, and the range test rejects non-letter pairs. Example: '@' (0x40)
    // against '`' (0x60) gives Lower = 0x60 < 'a', so the result is false.
    const unsigned Lower = Ca | 0x20u;
    if ((Ca ^ Cb) != 0x20u || Lower < 'a' || Lower > 'z') return false;
  }
  return true;
}

// Unlike SameText, strings of different byte lengths can match here. Example: 'I' against the
// two-byte 0x131 both fold to 'I'.
bool AnsiSameText(const std::string& A, const std::string& B) {
  return AnsiCompareText(A, B) == 0;
}

// --- positions -----------------------------------------------------------

int Pos(const std::string& Sub, const std::string& S, int Offset) {
  // 1-based. Returns 0 for an empty Sub, an Offset below 1 or past the end, or no match. Example:
  // Pos("lo", "hello", 1) finds byte 3 and returns 4.
  if (Sub.empty() || Offset < 1 || static_cast<size_t>(Offset) > S.size()) return 0;
  const size_t P = S.find(Sub, static_cast<size_t>(Offset - 1));
  return P == std::string::npos ? 0 : static_cast<int>(P) + 1;
}

// An Index below 1 is clamped to 1. A Count running past the end is cut by substr. Example:
// Copy("hello", 2, 3) gives "ell".
std::string Copy(const std::string& S, int Index, int Count) {
  if (Index < 1) Index = 1;
  if (Count <= 0 || static_cast<size_t>(Index) > S.size()) return std::string();
  return S.substr(static_cast<size_t>(Index - 1), static_cast<size_t>(Count));
}

// Unlike Copy, an Index below 1 makes this a no-op instead of being clamped. A Count past the end
// erases to the end.
void Delete(std::string& S, int Index, int Count) {
  if (Index < 1 || Count <= 0 || static_cast<size_t>(Index) > S.size()) return;
  S.erase(static_cast<size_t>(Index - 1), static_cast<size_t>(Count));
}

// An Index below 1 inserts at the front. An Index past the end appends.
void Insert(const std::string& Sub, std::string& S, int Index) {
  if (Index < 1) Index = 1;
  const size_t At = std::min(static_cast<size_t>(Index - 1), S.size());
  S.insert(At, Sub);
}

// Counts decoded units, so each malformed byte counts as one character.
int Utf8Length(const std::string& S) {
  int N = 0;
  for (size_t I = 0; I < S.size(); ++N) {
    uint32_t Cp;
    I += static_cast<size_t>(Utf8Decode(S.data() + I, S.size() - I, Cp));
  }
  return N;
}

// Returns the 1-based character index of the first exact, case-sensitive byte match, or 0.
// Example: "llo" in "héllo" matches at the third character start and returns 3.
int Utf8Pos(const std::string& Sub, const std::string& S) {
  if (Sub.empty()) return 0;
  // Walk character starts so a match inside a character is never reported.
  int N = 1;
  for (size_t I = 0; I < S.size(); ++N) {
    if (S.compare(I, Sub.size(), Sub) == 0) return N;
    uint32_t Cp;
    I += static_cast<size_t>(Utf8Decode(S.data() + I, S.size() - I, Cp));
  }
  return 0;
}

// Index and Count are in characters. An Index past the end, or a Count of 0 or less, gives an
// empty string.
std::string Utf8Copy(const std::string& S, int Index, int Count) {
  if (Index < 1) Index = 1;
  if (Count <= 0) return std::string();
  const size_t B = Utf8Offset(S, Index);
  size_t E = B;
  for (int C = 0; C < Count && E < S.size(); ++C) {
    uint32_t Cp;
    E += static_cast<size_t>(Utf8Decode(S.data() + E, S.size() - E, Cp));
  }
  return S.substr(B, E - B);
}

// Checks without decoding, eight ASCII bytes at a step: every text that
// crosses a connection passes here.
bool IsValidUtf8(const std::string& S) {
  // Applies the same lead-byte and second-byte ranges as Utf8Decode, so text that passes here
  // decodes with no kInvalidCp.
  const auto* P = reinterpret_cast<const unsigned char*>(S.data());
  const size_t N = S.size();
  size_t I = 0;
  while (I < N) {
    if (N - I >= 8) {
      uint64_t Word;
      // memcpy reads eight bytes with no alignment requirement. The mask test is zero only if all
      // eight bytes are below 0x80.
      std::memcpy(&Word, P + I, 8);
      if ((Word & 0x8080808080808080ull) == 0) {
        I += 8;
        continue;
      }
    }
    const unsigned B0 = P[I];
    if (B0 < 0x80) {
      ++I;
      continue;
    }
    // The second byte's range rules out overlong forms, surrogates and
    // code points above U+10FFFF.
    size_t Length;
    unsigned Low = 0x80, High = 0xBF;
    if (B0 >= 0xC2 && B0 <= 0xDF) {
      Length = 2;
    } else if (B0 >= 0xE0 && B0 <= 0xEF) {
      Length = 3;
      if (B0 == 0xE0) Low = 0xA0;
      if (B0 == 0xED) High = 0x9F;
    } else if (B0 >= 0xF0 && B0 <= 0xF4) {
      Length = 4;
      if (B0 == 0xF0) Low = 0x90;
      if (B0 == 0xF4) High = 0x8F;
    } else {
      return false;
    }
    // The length test comes first, so the reads at I + 1 and beyond stay inside the buffer.
    if (N - I < Length || P[I + 1] < Low || P[I + 1] > High) return false;
    for (size_t K = 2; K < Length; ++K)
      if ((P[I + K] & 0xC0) != 0x80) return false;
    I += Length;
  }
  return true;
}

// A Count of 0 or less yields an empty string.
std::string StringOfChar(char C, int Count) {
  return Count > 0 ? std::string(static_cast<size_t>(Count), C) : std::string();
}

namespace {
// Byte length of the match of Sub at S[I] ignoring Unicode case; 0 when none.
size_t MatchIgnoreCase(const std::string& S, size_t I, const std::string& Sub) {
  // Returns the bytes consumed in S, which can differ from Sub.size(). Example: 'I' in Sub matches
  // the two-byte 0x131 in S. A malformed byte on either side must match byte for byte.
  size_t J = 0, K = I;
  while (J < Sub.size()) {
    if (K >= S.size()) return 0;
    uint32_t Ca, Cb;
    const int La = Utf8Decode(S.data() + K, S.size() - K, Ca);
    const int Lb = Utf8Decode(Sub.data() + J, Sub.size() - J, Cb);
    if (Ca == kInvalidCp || Cb == kInvalidCp) {
      if (S[K] != Sub[J]) return 0;
    } else if (UnicodeToUpper(Ca) != UnicodeToUpper(Cb)) {
      return 0;
    }
    K += static_cast<size_t>(La);
    J += static_cast<size_t>(Lb);
  }
  return K - I;
}
}  // namespace

std::string StringReplaceAll(const std::string& S, const std::string& From,
                             const std::string& To, bool IgnoreCase) {
  // An empty From returns S unchanged; searching for it would never advance. Matches are found
  // left to right without overlap, and inserted text is never rescanned. Example: "aaa" with From
  // "aa" and To "b" gives "ba".
  if (From.empty()) return S;
  std::string Out;
  Out.reserve(S.size());
  if (!IgnoreCase) {
    size_t I = 0;
    for (;;) {
      const size_t P = S.find(From, I);
      if (P == std::string::npos) break;
      Out.append(S, I, P - I);
      Out += To;
      I = P + From.size();
    }
    Out.append(S, I, std::string::npos);
    return Out;
  }
  // When nothing matches, a whole character is copied, so a case-blind match can only start on a
  // character boundary.
  for (size_t I = 0; I < S.size();) {
    const size_t M = MatchIgnoreCase(S, I, From);
    if (M > 0) {
      Out += To;
      I += M;
      continue;
    }
    uint32_t Cp;
    const int L = Utf8Decode(S.data() + I, S.size() - I, Cp);
    Out.append(S, I, static_cast<size_t>(L));
    I += static_cast<size_t>(L);
  }
  return Out;
}

// Wraps S in single quotes and doubles each quote inside it. Example: it's becomes 'it''s'.
std::string QuotedStr(const std::string& S) {
  std::string R = "'";
  for (char C : S) {
    R += C;
    if (C == '\'') R += '\'';
  }
  R += '\'';
  return R;
}

// --- integers --------------------------------------------------------------

std::string IntToStr(int64_t Value) { return std::to_string(Value); }

// Upper-case hex, left-padded with zeros to Digits and never truncated. Example: 255 with Digits 4
// gives "00FF". -1 gives "FFFFFFFF". A value below INT32_MIN prints all 16 digits. Buf holds the
// at most 16 digits.
std::string IntToHex(int64_t Value, int Digits) {
  // A negative value that fits in 32 bits prints as the 32-bit pattern, as
  // the classic Integer overload does.
  uint64_t U = static_cast<uint64_t>(Value);
  if (Value < 0 && Value >= INT32_MIN) U &= 0xFFFFFFFFull;
  char Buf[20];
  auto R = std::to_chars(Buf, Buf + sizeof Buf, U, 16);
  std::string S(Buf, R.ptr);
  for (char& C : S) C = static_cast<char>(AsciiUpper(static_cast<unsigned char>(C)));
  if (static_cast<int>(S.size()) < Digits) S.insert(0, static_cast<size_t>(Digits) - S.size(), '0');
  return S;
}

namespace {

// Bits = 32 or 64. Hexadecimal values take the full unsigned range of the
// width and wrap, as the classic Val does ("$FFFFFFFF" is -1 as an Integer).
bool ParseInteger(const std::string& Text, int Bits, int64_t& Value) {
  // Accepts outer blanks, an optional sign, then "$" or "0x"/"0X" followed by hex digits, or plain
  // decimal digits. Text with no digits after the prefix fails, and so does any other character,
  // inner blanks included.
  const std::string S = Trim(Text);
  size_t I = 0;
  bool Neg = false;
  if (I < S.size() && (S[I] == '+' || S[I] == '-')) Neg = S[I++] == '-';
  bool Hex = false;
  if (I < S.size() && S[I] == '$') {
    Hex = true;
    ++I;
  } else if (I + 1 < S.size() && S[I] == '0' && (S[I + 1] == 'x' || S[I + 1] == 'X')) {
    Hex = true;
    I += 2;
  }
  if (I >= S.size()) return false;
  uint64_t U = 0;
  if (Hex) {
    const uint64_t Max = Bits == 32 ? 0xFFFFFFFFull : ~0ull;
    for (; I < S.size(); ++I) {
      const char C = S[I];
      int D;
      if (C >= '0' && C <= '9') D = C - '0';
      else if (C >= 'a' && C <= 'f') D = C - 'a' + 10;
      else if (C >= 'A' && C <= 'F') D = C - 'A' + 10;
      else return false;
      // Rejects the digit when U * 16 + D would exceed Max. Example for 32 bits: "$100000000" has
      // U = 0x10000000 before its ninth digit, which is above 0xFFFFFFFF / 16 = 0x0FFFFFFF, so it
      // fails.
      if (U > (Max - static_cast<uint64_t>(D)) / 16) return false;
      U = U * 16 + static_cast<uint64_t>(D);
    }
    int64_t V = Bits == 32 ? static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(U)))
                           : static_cast<int64_t>(U);
    Value = Neg ? static_cast<int64_t>(0ull - static_cast<uint64_t>(V)) : V;
    // Negation is done in unsigned 64 bits, so the result is wrapped back to 32 bits. Example:
    // "-$80000000" gives V = -2147483648, whose negation is +2147483648, and that wraps back to
    // -2147483648.
    if (Bits == 32) Value = static_cast<int32_t>(Value);
    return true;
  }
  // A negative number may reach one more in magnitude. "-2147483648" parses for 32 bits, while
  // "2147483648" fails.
  const uint64_t Limit = Bits == 32 ? (Neg ? 0x80000000ull : 0x7FFFFFFFull)
                                    : (Neg ? 0x8000000000000000ull : 0x7FFFFFFFFFFFFFFFull);
  for (; I < S.size(); ++I) {
    const char C = S[I];
    if (C < '0' || C > '9') return false;
    const auto D = static_cast<uint64_t>(C - '0');
    if (U > (Limit - D) / 10) return false;
    U = U * 10 + D;
  }
  // Negating through unsigned arithmetic turns a magnitude of 2^63 into INT64_MIN without signed
  // overflow.
  Value = Neg ? static_cast<int64_t>(0ull - U) : static_cast<int64_t>(U);
  return true;
}

// The message quotes the text as the caller passed it, before trimming.
[[noreturn]] void InvalidInteger(const std::string& S) {
  throw EConvertError("'" + S + "' is not a valid integer value");
}

}  // namespace

// On failure Value is left untouched.
bool TryStrToInt(const std::string& S, int& Value) {
  int64_t V;
  if (!ParseInteger(S, 32, V)) return false;
  Value = static_cast<int>(V);
  return true;
}

bool TryStrToInt64(const std::string& S, int64_t& Value) { return ParseInteger(S, 64, Value); }

// Throws EConvertError for text that TryStrToInt rejects.
int StrToInt(const std::string& S) {
  int V;
  if (!TryStrToInt(S, V)) InvalidInteger(S);
  return V;
}

int64_t StrToInt64(const std::string& S) {
  int64_t V;
  if (!TryStrToInt64(S, V)) InvalidInteger(S);
  return V;
}

// Any text TryStrToInt rejects, including an out-of-range number, gives Default.
int StrToIntDef(const std::string& S, int Default) {
  int V;
  return TryStrToInt(S, V) ? V : Default;
}

int64_t StrToInt64Def(const std::string& S, int64_t Default) {
  int64_t V;
  return TryStrToInt64(S, V) ? V : Default;
}

// --- floats ----------------------------------------------------------------

namespace {

// Created on the first call and kept for the life of the process.
locale_t CLocale() {
  static locale_t L = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return L;
}

}  // namespace

// Checks the grammar itself: optional sign, digits, optionally Settings.DecimalSeparator and more
// digits, then an optional e or E with optional sign and at least one digit. At least one mantissa
// digit is required. The text is then rewritten with '.' and parsed by strtod_l under the C
// locale. Example with a ',' separator: "1,5e3" becomes "1.5e3", giving 1500. ",5" and "5," are
// both accepted. Thousands separators, hex, INF and NAN are rejected.
bool TryStrToFloat(const std::string& Text, double& Value, const TFormatSettings& Settings) {
  const std::string S = Trim(Text);
  std::string C;  // the number rewritten for the C locale
  C.reserve(S.size());
  size_t I = 0;
  if (I < S.size() && (S[I] == '+' || S[I] == '-')) C += S[I++];
  int Digits = 0;
  while (I < S.size() && S[I] >= '0' && S[I] <= '9') C += S[I++], ++Digits;
  if (I < S.size() && S[I] == Settings.DecimalSeparator) {
    C += '.';
    ++I;
    while (I < S.size() && S[I] >= '0' && S[I] <= '9') C += S[I++], ++Digits;
  }
  if (Digits == 0) return false;
  if (I < S.size() && (S[I] == 'e' || S[I] == 'E')) {
    C += 'e';
    ++I;
    if (I < S.size() && (S[I] == '+' || S[I] == '-')) C += S[I++];
    int ExpDigits = 0;
    while (I < S.size() && S[I] >= '0' && S[I] <= '9') C += S[I++], ++ExpDigits;
    if (ExpDigits == 0) return false;
  }
  if (I != S.size()) return false;
  errno = 0;
  char* End = nullptr;
  const double V = strtod_l(C.c_str(), &End, CLocale());
  if (End != C.c_str() + C.size()) return false;
  // Underflow also sets ERANGE but returns a tiny or zero value, which is accepted. Only an
  // infinite overflow fails.
  if (errno == ERANGE && std::isinf(V)) return false;  // overflow
  Value = V;
  return true;
}

// Uses the shared settings from FormatSettings().
bool TryStrToFloat(const std::string& S, double& Value) {
  return TryStrToFloat(S, Value, FormatSettings());
}

// Throws EConvertError quoting the untrimmed text.
double StrToFloat(const std::string& S, const TFormatSettings& Settings) {
  double V;
  if (!TryStrToFloat(S, V, Settings))
    throw EConvertError("'" + S + "' is not a valid floating point value");
  return V;
}

double StrToFloat(const std::string& S) { return StrToFloat(S, FormatSettings()); }

double StrToFloatDef(const std::string& S, double Default) {
  double V;
  return TryStrToFloat(S, V) ? V : Default;
}

namespace tandrel::detail {

// Produces digits with no trailing zeros and an Exponent such that the value is 0.Digits ×
// 10^Exponent. Special is 1 for NaN and 2 for infinity, and zero leaves Digits empty. to_chars
// first gives Significant digits, clamped to 1..17. They are then cut to Keep = min(Precision,
// Exponent + Decimals) digits. Example: 0.125 with Decimals 2 gives "125" with Exponent 0, Keep 2;
// the dropped '5' rounds "12" up to "13", so 0.13.
TDecimal FloatToDecimal(double Value, int Precision, int Decimals, int Significant) {
  TDecimal R;
  R.Negative = std::signbit(Value);
  if (std::isnan(Value)) {
    R.Special = 1;
    return R;
  }
  if (std::isinf(Value)) {
    R.Special = 2;
    return R;
  }
  if (Value == 0) return R;
  Significant = std::clamp(Significant, 1, 17);
  char Buf[40];
  auto Res = std::to_chars(Buf, Buf + sizeof Buf, std::fabs(Value), std::chars_format::scientific,
                           Significant - 1);
  std::string Txt(Buf, Res.ptr);  // d.ddde+XX
  const size_t E = Txt.find('e');
  std::string Digits;
  for (size_t I = 0; I < E; ++I)
    if (Txt[I] != '.') Digits += Txt[I];
  // Scientific d.ddd × 10^x equals 0.dddd × 10^(x+1). For "1.234e+02" the result is Digits "1234"
  // with Exponent 3.
  int Exponent = std::atoi(Txt.c_str() + E + 1) + 1;
  // Round to the wanted number of digits, half away from zero.
  long Keep = std::min<long>(Precision, static_cast<long>(Exponent) + Decimals);
  if (Keep < static_cast<long>(Digits.size())) {
    // A negative Keep means the first digit lies beyond the last wanted place, so the value rounds
    // to zero. A Keep of 0 still rounds up when the first digit is 5 or more. Example: 0.6 with
    // Decimals 0 becomes "1" with Exponent 1.
    if (Keep < 0) {
      Digits.clear();
    } else {
      const bool Up = Digits[static_cast<size_t>(Keep)] >= '5';
      Digits.resize(static_cast<size_t>(Keep));
      if (Up) {
        int I = static_cast<int>(Keep) - 1;
        for (; I >= 0; --I) {
          if (Digits[static_cast<size_t>(I)] == '9') {
            Digits[static_cast<size_t>(I)] = '0';
          } else {
            ++Digits[static_cast<size_t>(I)];
            break;
          }
        }
        // The carry ran past the first digit. Example: "9995" kept to 3 digits becomes "000", then
        // "1000" with one more Exponent, then trims back to 3 digits as "100". Trailing zeros then
        // drop, leaving "1" with Exponent 2, which is 10.
        if (I < 0) {
          Digits.insert(Digits.begin(), '1');
          ++Exponent;
          if (static_cast<long>(Digits.size()) > std::max<long>(Keep, 1)) Digits.pop_back();
        }
      }
    }
  }
  while (!Digits.empty() && Digits.back() == '0') Digits.pop_back();
  if (Digits.empty()) {
    R.Exponent = 0;
    return R;  // rounded to zero; Negative kept for the caller to ignore
  }
  R.Digits = Digits;
  R.Exponent = Exponent;
  return R;
}

// Puts Separator before each group of three digits counted from the right. Example: "1234567" with
// ',' gives "1,234,567". Three digits or fewer get none.
std::string GroupThousands(const std::string& IntDigits, char Separator) {
  std::string R;
  const size_t N = IntDigits.size();
  for (size_t I = 0; I < N; ++I) {
    R += IntDigits[I];
    const size_t Left = N - 1 - I;
    if (Left > 0 && Left % 3 == 0) R += Separator;
  }
  return R;
}

}  // namespace tandrel::detail

using tandrel::detail::FloatToDecimal;
using tandrel::detail::GroupThousands;
using tandrel::detail::TDecimal;

namespace {

// NaN prints as "NAN" whatever its sign bit.
std::string SpecialText(const TDecimal& D) {
  if (D.Special == 1) return "NAN";
  return D.Negative ? "-INF" : "INF";
}

// Pads the magnitude with zeros to MinDigits. Example: Exp 5, MinDigits 3 and PlusSign give
// "+005".
std::string ExponentText(int Exp, int MinDigits, bool PlusSign) {
  std::string R;
  if (Exp < 0) R += '-';
  else if (PlusSign) R += '+';
  std::string N = std::to_string(Exp < 0 ? -Exp : Exp);
  if (static_cast<int>(N.size()) < MinDigits) N.insert(0, static_cast<size_t>(MinDigits) - N.size(), '0');
  return R + N;
}

// Scientific text of D: first digit, then (when there are more) the others.
std::string Scientific(const TDecimal& D, int MinDigitsAfter, int ExpDigits, bool PlusSign,
                       const TFormatSettings& Fs) {
  // The printed exponent is D.Exponent - 1, since D is 0.ddd form. Example: Digits "1234" with
  // Exponent 3 and MinDigitsAfter 0 give "1.234E2". A zero value prints no '-', even with the sign
  // bit set.
  std::string Digits = D.Digits.empty() ? std::string("0") : D.Digits;
  if (static_cast<int>(Digits.size()) < MinDigitsAfter + 1)
    Digits.append(static_cast<size_t>(MinDigitsAfter + 1) - Digits.size(), '0');
  std::string R;
  if (D.Negative && !D.Digits.empty()) R += '-';
  R += Digits[0];
  if (Digits.size() > 1) {
    R += Fs.DecimalSeparator;
    R.append(Digits, 1, std::string::npos);
  }
  R += 'E';
  R += ExponentText(D.Digits.empty() ? 0 : D.Exponent - 1, ExpDigits, PlusSign);
  return R;
}

// Fixed text: integer part and exactly Decimals digits after the point.
std::string Fixed(const TDecimal& D, int Decimals, bool Group, const TFormatSettings& Fs) {
  // The integer part takes the first E digits, padded with '0' when E exceeds the digit count. The
  // fraction takes the digits from index E onward, with '0' outside the string. Example: Digits
  // "125" with E -1 and Decimals 4 give "0.0125".
  std::string IntPart, Frac;
  const int E = D.Exponent;
  const auto& G = D.Digits;
  if (G.empty() || E <= 0) {
    IntPart = "0";
  } else {
    for (int I = 0; I < E; ++I)
      IntPart += I < static_cast<int>(G.size()) ? G[static_cast<size_t>(I)] : '0';
  }
  for (int I = 0; I < Decimals; ++I) {
    const int Idx = E + I;  // digit index in G
    Frac += (!G.empty() && Idx >= 0 && Idx < static_cast<int>(G.size())) ? G[static_cast<size_t>(Idx)]
                                                                        : '0';
  }
  std::string R;
  if (D.Negative && !G.empty()) R += '-';
  R += Group ? GroupThousands(IntPart, Fs.ThousandSeparator) : IntPart;
  if (Decimals > 0) {
    R += Fs.DecimalSeparator;
    R += Frac;
  }
  return R;
}

// Decimals 9999 never limits, so only Precision significant digits are kept. Scientific form is
// chosen when the exponent is above Precision or below -4. Otherwise exactly the remaining digits
// follow the point. Examples with Precision 15: 1e-5 has Exponent -4 and prints "0.00001". 1e-6
// has Exponent -5 and prints "1E-6". 1e15 has Exponent 16 and prints "1E15".
std::string General(double Value, int Precision, int ExpDigits, const TFormatSettings& Fs) {
  const TDecimal D = FloatToDecimal(Value, Precision, 9999, std::max(Precision, 15));
  if (D.Special) return SpecialText(D);
  if (D.Digits.empty()) return "0";
  if (D.Exponent > Precision || D.Exponent < -4)
    return Scientific(D, 0, ExpDigits, false, Fs);
  const int Decimals = std::max(0, static_cast<int>(D.Digits.size()) - D.Exponent);
  return Fixed(D, Decimals, false, Fs);
}

}  // namespace

std::string FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits,
                        const TFormatSettings& Fs) {
  // Precision is clamped to 1..18, then to 17 for the formats that produce significant digits.
  Precision = std::clamp(Precision, 1, 18);
  switch (Format) {
    case TFloatFormat::ffGeneral:
      return General(Value, std::min(Precision, 17), std::clamp(Digits, 0, 4), Fs);
    // Always P - 1 digits after the point and a signed exponent of at least Digits digits.
    // Example: 1234.5 with Precision 4 and Digits 2 rounds to "1235" and prints "1.235E+03".
    case TFloatFormat::ffExponent: {
      const int P = std::min(Precision, 17);
      const TDecimal D = FloatToDecimal(Value, P, 9999, std::max(P, 15));
      if (D.Special) return SpecialText(D);
      return Scientific(D, P - 1, std::clamp(Digits, 0, 4), true, Fs);
    }
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber:
    case TFloatFormat::ffCurrency: {
      Digits = std::clamp(Digits, 0, 18);
      // Rounds to Digits decimals within 15 significant digits. If the integer part needs more
      // than Precision digits, the general form is used instead. Example: 1e20 with Precision 15
      // has Exponent 21 and prints "1E20". ffNumber and ffCurrency group thousands, and the
      // currency text goes after any leading '-'.
      const TDecimal D = FloatToDecimal(Value, 15, Digits, 15);
      if (D.Special) return SpecialText(D);
      if (D.Exponent > Precision) return General(Value, std::min(Precision, 17), 0, Fs);
      std::string R = Fixed(D, Digits, Format != TFloatFormat::ffFixed, Fs);
      if (Format == TFloatFormat::ffCurrency && !Fs.CurrencyString.empty()) {
        if (!R.empty() && R[0] == '-') R.insert(1, Fs.CurrencyString);
        else R.insert(0, Fs.CurrencyString);
      }
      return R;
    }
  }
  // Reached only for a Format value the switch does not list.
  return std::string();
}

std::string FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits) {
  return FloatToStrF(Value, Format, Precision, Digits, FormatSettings());
}

// General form with 15 significant digits and no minimum exponent width.
std::string FloatToStr(double Value, const TFormatSettings& Settings) {
  return General(Value, 15, 0, Settings);
}

std::string FloatToStr(double Value) { return FloatToStr(Value, FormatSettings()); }

// --- FormatFloat -------------------------------------------------------------

namespace {

// One element of a parsed picture. Text holds literal text, or for an exponent its two marker
// characters. ExpDigits holds the zeros that follow the exponent sign.
struct TPicToken {
  enum Kind { Digit0, DigitHash, Point, Literal, Exponent } K;
  std::string Text;       // Literal text; for Exponent: "E+" / "e-" ...
  int ExpDigits = 0;      // for Exponent: count of '0' after the sign
};

// Slot counts and forced-digit counts gathered by ParsePicture for ApplyPicture. Example:
// "#,##0.00#" gives IntSlots 4, IntForced 1, FracSlots 3, FracForced 2 and Group true.
struct TPicture {
  std::vector<TPicToken> Tokens;
  bool Group = false;
  bool HasPoint = false;
  bool HasExponent = false;
  int IntSlots = 0;       // digit placeholders before the point
  int IntForced = 0;      // from the first '0' before the point to the point
  int FracSlots = 0;      // digit placeholders after the point
  int FracForced = 0;     // up to the last '0' after the point
};

// Reads the picture in one pass. Quoted text becomes a literal, and an unclosed quote runs to the
// end. Only the first '.' is a point. A ',' before the point turns on grouping and is otherwise
// dropped. E+ or e- starts the exponent, and after it '0', '#', '.' and ',' are kept as literals.
TPicture ParsePicture(const std::string& S) {
  TPicture P;
  bool AfterPoint = false, AfterExp = false;
  int FirstZeroInt = -1;  // index among int slots
  for (size_t I = 0; I < S.size(); ++I) {
    const char C = S[I];
    if (C == '"' || C == '\'') {
      const size_t E = S.find(C, I + 1);
      const size_t End = E == std::string::npos ? S.size() : E;
      P.Tokens.push_back({TPicToken::Literal, S.substr(I + 1, End - I - 1)});
      I = End;
      continue;
    }
    if (!AfterExp && (C == '0' || C == '#')) {
      P.Tokens.push_back({C == '0' ? TPicToken::Digit0 : TPicToken::DigitHash, {}});
      if (AfterPoint) {
        ++P.FracSlots;
        if (C == '0') P.FracForced = P.FracSlots;
      } else {
        if (C == '0' && FirstZeroInt < 0) FirstZeroInt = P.IntSlots;
        ++P.IntSlots;
      }
      continue;
    }
    if (!AfterExp && C == '.' && !AfterPoint) {
      AfterPoint = true;
      P.HasPoint = true;
      P.Tokens.push_back({TPicToken::Point, {}});
      continue;
    }
    if (!AfterExp && C == ',') {
      if (!AfterPoint) P.Group = true;
      continue;
    }
    if (!AfterExp && (C == 'E' || C == 'e') && I + 1 < S.size() &&
        (S[I + 1] == '+' || S[I + 1] == '-')) {
      AfterExp = true;
      P.HasExponent = true;
      TPicToken T{TPicToken::Exponent, S.substr(I, 2)};
      I += 2;
      while (I < S.size() && S[I] == '0') ++T.ExpDigits, ++I;
      --I;
      P.Tokens.push_back(T);
      continue;
    }
    P.Tokens.push_back({TPicToken::Literal, std::string(1, C)});
  }
  // Counts the int slots from the first '0' through the point. Example: "#0#" gives 3 - 1 = 2.
  P.IntForced = FirstZeroInt < 0 ? 0 : P.IntSlots - FirstZeroInt;
  return P;
}

// The sections of a picture split at ';' outside quotes.
std::vector<std::string> PictureSections(const std::string& S) {
  // Always returns at least one section. Quote characters stay in the section text so ParsePicture
  // still sees them. Example: "0.00;(0.00);zero" gives three sections.
  std::vector<std::string> R(1);
  char Quote = 0;
  for (char C : S) {
    if (Quote) {
      if (C == Quote) Quote = 0;
    } else if (C == '"' || C == '\'') {
      Quote = C;
    } else if (C == ';') {
      R.emplace_back();
      continue;
    }
    R.back() += C;
  }
  return R;
}

// Value must be non-negative. The minus sign comes only from WithSign, and it is dropped when the
// value rounds to zero. Example: -0.001 with "0.00" prints "0.00".
std::string ApplyPicture(const TPicture& P, double Value, bool WithSign,
                         const TFormatSettings& Fs) {
  std::string IntDigits, FracDigits;
  int Exp10 = 0;
  bool Zero;
  if (P.HasExponent) {
    // The exponent form keeps one significant digit per slot, capped at 15. Example: "0.00E+00"
    // with 1234 keeps "123" (Exponent 4). One digit goes before the point, so Exp10 is 3 and the
    // output is "1.23E+03".
    const int Sig = std::max(1, P.IntSlots + P.FracSlots);
    const TDecimal D = FloatToDecimal(Value, std::min(Sig, 15), 9999, 15);
    Zero = D.Digits.empty();
    const int IntCount = P.IntSlots;  // digits placed before the point
    if (!Zero) Exp10 = D.Exponent - IntCount;
    std::string G = D.Digits;
    if (static_cast<int>(G.size()) < IntCount + P.FracSlots)
      G.append(static_cast<size_t>(IntCount + P.FracSlots) - G.size(), '0');
    IntDigits = G.substr(0, static_cast<size_t>(IntCount));
    FracDigits = G.substr(static_cast<size_t>(IntCount), static_cast<size_t>(P.FracSlots));
    while (!IntDigits.empty() && IntDigits[0] == '0') IntDigits.erase(0, 1);
  } else {
    // The fixed form rounds to FracSlots decimals, with the integer digits taken from the rounded
    // value.
    const TDecimal D = FloatToDecimal(Value, 15, P.FracSlots, 15);
    Zero = D.Digits.empty();
    if (!Zero) {
      for (int I = 0; I < D.Exponent; ++I)
        IntDigits += I < static_cast<int>(D.Digits.size()) ? D.Digits[static_cast<size_t>(I)] : '0';
      for (int I = 0; I < P.FracSlots; ++I) {
        const int Idx = D.Exponent + I;
        FracDigits += (Idx >= 0 && Idx < static_cast<int>(D.Digits.size()))
                          ? D.Digits[static_cast<size_t>(Idx)]
                          : '0';
      }
    } else {
      FracDigits.assign(static_cast<size_t>(P.FracSlots), '0');
    }
  }
  // Trailing zeros after the point go, down to the forced places.
  while (static_cast<int>(FracDigits.size()) > P.FracForced && !FracDigits.empty() &&
         FracDigits.back() == '0')
    FracDigits.pop_back();
  // Forced leading zeros.
  if (static_cast<int>(IntDigits.size()) < P.IntForced)
    IntDigits.insert(0, static_cast<size_t>(P.IntForced) - IntDigits.size(), '0');

  std::string Out;
  if (WithSign && !Zero) Out += '-';
  const int N = static_cast<int>(IntDigits.size());
  int Slot = 0;      // int slot index
  int Emitted = 0;   // int digits emitted
  int FracSlot = 0;
  bool InFrac = false;
  // Grouping counts the digits still to come, so separators fall every three real digits wherever
  // the picture's commas sat.
  auto EmitDigit = [&](char D) {
    Out += D;
    ++Emitted;
    const int Left = N - Emitted;
    if (P.Group && Left > 0 && Left % 3 == 0) Out += Fs.ThousandSeparator;
  };
  for (const TPicToken& T : P.Tokens) {
    switch (T.K) {
      case TPicToken::Digit0:
      case TPicToken::DigitHash:
        if (!InFrac) {
          // The first slot takes every digit the later slots cannot hold.
          const int SlotsLeft = P.IntSlots - Slot;  // including this one
          // The first slot takes all surplus digits. Example: "#0" with 1234 has the first slot
          // emit "123" and the second "4". Later slots emit only when the digits left are at least
          // the slots left, so surplus '#' slots on the left print nothing.
          if (Slot == 0) {
            while (N - Emitted > SlotsLeft - 1 && Emitted < N) EmitDigit(IntDigits[static_cast<size_t>(Emitted)]);
          } else if (N - Emitted >= SlotsLeft) {
            EmitDigit(IntDigits[static_cast<size_t>(Emitted)]);
          }
          ++Slot;
        } else {
          if (FracSlot < static_cast<int>(FracDigits.size())) Out += FracDigits[static_cast<size_t>(FracSlot)];
          ++FracSlot;
        }
        break;
      case TPicToken::Point:
        if (P.IntSlots == 0)  // no slots before the point: the digits go here
          while (Emitted < N) EmitDigit(IntDigits[static_cast<size_t>(Emitted)]);
        InFrac = true;
        // The separator appears only when fraction digits survive the trimming. Example: "0.##"
        // with 3 prints "3".
        if (!FracDigits.empty()) Out += Fs.DecimalSeparator;
        break;
      case TPicToken::Literal:
        Out += T.Text;
        break;
      case TPicToken::Exponent: {
        if (P.IntSlots == 0)  // no int slots: the digits still need a home
          while (Emitted < N) EmitDigit(IntDigits[static_cast<size_t>(Emitted)]);
        // The exponent letter keeps the picture's case, and a '+' in the picture asks for a sign
        // on positive exponents too.
        Out += T.Text[0];
        Out += ExponentText(Exp10, T.ExpDigits, T.Text[1] == '+');
        break;
      }
    }
  }
  // A picture with no slots, point or exponent still prints the integer digits, placed after all
  // literals.
  if (P.IntSlots == 0 && !P.HasExponent && !P.HasPoint)
    while (Emitted < N) EmitDigit(IntDigits[static_cast<size_t>(Emitted)]);
  return Out;
}

}  // namespace

std::string FormatFloat(const std::string& Picture, double Value, const TFormatSettings& Fs) {
  // NaN and infinity skip the picture entirely, and an empty picture falls back to FloatToStr.
  if (std::isnan(Value)) return "NAN";
  if (std::isinf(Value)) return Value < 0 ? "-INF" : "INF";
  if (Picture.empty()) return FloatToStr(Value, Fs);
  const auto Sections = PictureSections(Picture);
  auto Section = [&](size_t I) -> const std::string& {
    return (I < Sections.size() && !Sections[I].empty()) ? Sections[I] : Sections[0];
  };
  // The zero section is chosen by the exact value, not the rounded one. -0.0 also compares equal
  // to 0 here. An empty third section falls back to the first.
  if (Value == 0 && Sections.size() > 2) return ApplyPicture(ParsePicture(Section(2)), 0, false, Fs);
  // The second section formats negatives with no automatic '-'. When it is missing or empty, the
  // first section is used and prints a '-'.
  if (Value < 0 && Sections.size() > 1 && !Sections[1].empty())
    return ApplyPicture(ParsePicture(Sections[1]), -Value, false, Fs);
  return ApplyPicture(ParsePicture(Sections[0]), std::fabs(Value), Value < 0, Fs);
}

std::string FormatFloat(const std::string& Picture, double Value) {
  return FormatFloat(Picture, Value, FormatSettings());
}

// --- booleans -------------------------------------------------------------------

bool TryStrToBool(const std::string& S, bool& Value) {
  // Accepts "True" and "False" ignoring ASCII case. Any other text is read as a number with the
  // shared settings, and any nonzero value is true. Example: "-1" gives true and "0.0" gives
  // false.
  const std::string T = Trim(S);
  if (SameText(T, "True")) return Value = true, true;
  if (SameText(T, "False")) return Value = false, true;
  double D;
  if (TryStrToFloat(T, D)) return Value = D != 0, true;
  return false;
}

bool StrToBool(const std::string& S) {
  bool V;
  if (!TryStrToBool(S, V)) throw EConvertError("'" + S + "' is not a valid boolean value");
  return V;
}

bool StrToBoolDef(const std::string& S, bool Default) {
  bool V;
  return TryStrToBool(S, V) ? V : Default;
}

// Without UseBoolStrs the result is "-1" or "0", which TryStrToBool reads back as true and false.
std::string BoolToStr(bool Value, bool UseBoolStrs) {
  if (UseBoolStrs) return Value ? "True" : "False";
  return Value ? "-1" : "0";
}
