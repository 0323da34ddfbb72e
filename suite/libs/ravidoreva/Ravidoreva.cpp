/*
 * Exposes two C entry points that convert UTF-8 text between Simplified and Traditional Chinese
 * through OpenCC. Each entry point reaches a function-local TConverter for its direction. That
 * converter checks the input as strict UTF-8, opens its OpenCC handle once while holding its
 * mutex, converts, and copies the result into the caller's buffer only when it fits. Any exception
 * is stopped at the C boundary and turned into -1.
 */
#include "suite/libs/ravidoreva/Ravidoreva.h"

#include <opencc.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// Strict UTF-8: OpenCC's behaviour on broken bytes is not ours to rely on.
bool IsValidUtf8(const unsigned char* S, size_t Length) {
  // The lead byte gives the number of continuation bytes and their first payload bits; for
  // example, a lead 0xE4 gives More 2 and Code 4, and each continuation byte then adds six bits.
  size_t I = 0;
  while (I < Length) {
    const unsigned char C = S[I];
    size_t More = 0;
    uint32_t Code = 0;
    if (C < 0x80) {
      ++I;
      continue;
    }
    if ((C & 0xE0) == 0xC0) {
      More = 1;
      Code = C & 0x1F;
    } else if ((C & 0xF0) == 0xE0) {
      More = 2;
      Code = C & 0x0F;
    } else if ((C & 0xF8) == 0xF0) {
      More = 3;
      Code = C & 0x07;
    } else {
      return false;
    }
    // The last continuation byte sits at I + More, so that index must be below Length or the
    // sequence is cut off.
    if (I + More >= Length) return false;
    for (size_t K = 1; K <= More; ++K) {
      if ((S[I + K] & 0xC0) != 0x80) return false;
      Code = (Code << 6) | (S[I + K] & 0x3F);
    }
    // Rejects overlong forms: C0 80 decodes to 0, which is below Least[1] = 0x80. Also rejects
    // surrogates and anything past 0x10FFFF.
    static constexpr uint32_t Least[] = {0, 0x80, 0x800, 0x10000};
    if (Code < Least[More] || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return false;
    I += More + 1;
  }
  return true;
}

// One OpenCC converter a direction, opened on first use and kept for the
// life of the library; nil when its configuration cannot be opened.
class TConverter {
 public:
  explicit TConverter(const char* Config) : Config_(Config) {}
  ~TConverter() {
    if (Handle_ != Invalid()) opencc_close(Handle_);
  }
  TConverter(const TConverter&) = delete;
  TConverter& operator=(const TConverter&) = delete;

  int Convert(const char* Source, char* Target, int TargetSize) {
    // Target may be null only together with TargetSize 0, which is a pure length query.
    if (Source == nullptr || TargetSize < 0 || (Target == nullptr && TargetSize > 0)) return -1;
    const size_t Length = std::strlen(Source);
    if (!IsValidUtf8(reinterpret_cast<const unsigned char*>(Source), Length)) return -1;
    // The lock is taken before call_once, so opening the handle and every conversion on this one
    // shared handle run one at a time.
    std::lock_guard<std::mutex> Lock(Mutex_);
    std::call_once(Opened_, [this] { Handle_ = opencc_open(Config_); });
    if (Handle_ == Invalid()) return -1;
    char* Result = opencc_convert_utf8(Handle_, Source, Length);
    // Both null and -1 count as a failed conversion.
    if (Result == nullptr || Result == reinterpret_cast<char*>(-1)) return -1;
    const size_t ResultLength = std::strlen(Result);
    int Answer = -1;
    // The length, plus the NUL, must fit in an int; otherwise the result is still freed and -1 is
    // returned.
    if (ResultLength <= static_cast<size_t>(INT_MAX - 1)) {
      Answer = static_cast<int>(ResultLength);
      // Copies only when TargetSize exceeds the length, leaving room for the NUL; a 9-byte result
      // needs TargetSize 10, and with 9 nothing is written but 9 is returned.
      if (static_cast<size_t>(TargetSize) > ResultLength) std::memcpy(Target, Result, ResultLength + 1);
    }
    opencc_convert_utf8_free(Result);
    return Answer;
  }

 private:
  static opencc_t Invalid() { return reinterpret_cast<opencc_t>(-1); }

  const char* Config_;
  opencc_t Handle_ = Invalid();
  std::once_flag Opened_;
  std::mutex Mutex_;
};

TConverter& SimplifiedToTraditional() {
  // Built on the first call and destroyed at exit, and the destructor closes the handle if it was
  // opened.
  static TConverter Converter("s2t.json");
  return Converter;
}

TConverter& TraditionalToSimplified() {
  static TConverter Converter("t2s.json");
  return Converter;
}

}  // namespace

extern "C" {

int GBtoBIG5(const char* Source, char* Target, int TargetSize) {
  // The catch keeps any exception from crossing into a C caller.
  try {
    return SimplifiedToTraditional().Convert(Source, Target, TargetSize);
  } catch (...) {
    return -1;
  }
}

int BIG5toGB(const char* Source, char* Target, int TargetSize) {
  try {
    return TraditionalToSimplified().Convert(Source, Target, TargetSize);
  } catch (...) {
    return -1;
  }
}

}  // extern "C"
