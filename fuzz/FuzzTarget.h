#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

// One harness per file: FUZZ_TARGET(Name) { ...Data, Size... }. Built with
// TANDREL_LIBFUZZER it is the libFuzzer entry of its own program; otherwise
// it joins the replay program's table under Name.

using TFuzzBody = void (*)(const uint8_t* Data, size_t Size);

inline std::map<std::string, TFuzzBody>& FuzzTargets() {
  static std::map<std::string, TFuzzBody> Targets;
  return Targets;
}

struct TFuzzRegistration {
  TFuzzRegistration(const char* Name, TFuzzBody Body) { FuzzTargets()[Name] = Body; }
};

#ifdef TANDREL_LIBFUZZER
#define TANDREL_FUZZ_ENTRY(Name)                                                  \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {     \
    Name##Fuzz(Data, Size);                                                       \
    return 0;                                                                     \
  }
#else
#define TANDREL_FUZZ_ENTRY(Name) static const TFuzzRegistration Name##Registration(#Name, Name##Fuzz);
#endif

#define FUZZ_TARGET(Name)                                 \
  static void Name##Fuzz(const uint8_t* Data, size_t Size); \
  TANDREL_FUZZ_ENTRY(Name)                                \
  static void Name##Fuzz(const uint8_t* Data, size_t Size)
