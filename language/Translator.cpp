/*
 * Loads the conversion library by name and resolves its two required conversion functions; if
 * either is missing, the library is unloaded and an exception is raised. The three optional
 * exports are only recorded. Both public conversions pass through Convert, which sizes a buffer,
 * retries once at the size the library reports, and otherwise returns the input unchanged.
 */
#include "language/Translator.h"

#include <atomic>
#include <vector>

#include "env/KestruneU.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/os/DynLib.h"

// The library is freed before throwing because the destructor does not run for a constructor that
// throws.
TTranslator::TTranslator(const std::string& LibraryName) {
  Library_ = LoadLibrary(LibraryName);
  if (Library_ == nullptr) throw Exception(Format("Load Library %s Error!", {LibraryName}));
  GBtoBIG5_ = GetProc<TConvertFn>(Library_, "GBtoBIG5");
  BIG5toGB_ = GetProc<TConvertFn>(Library_, "BIG5toGB");
  if (GBtoBIG5_ == nullptr || BIG5toGB_ == nullptr) {
    FreeLibrary(Library_);
    throw Exception("Get Library Procedure Address Error!");
  }
  GetBIG5Data_ = GetProcAddress(Library_, "GetBIG5Data");
  GetGBData_ = GetProcAddress(Library_, "GetGBData");
  SaveOrder_ = GetProcAddress(Library_, "SaveOrder");
}

TTranslator::~TTranslator() { FreeLibrary(Library_); }

std::string TTranslator::GBtoBIG5(const std::string& Text) const { return Convert(GBtoBIG5_, "GBtoBIG5", Text); }

std::string TTranslator::BIG5toGB(const std::string& Text) const { return Convert(BIG5toGB_, "BIG5toGB", Text); }

std::string TTranslator::Convert(TConvertFn Fn, const char* FnName, const std::string& Text) const {
  // The library takes C strings: a text with a NUL would lose its tail.
  if (Text.empty() || Text.size() > (1u << 28) || Text.find('\0') != std::string::npos) return Text;
  // Most conversions keep the length; one more call fits any other.
  std::vector<char> Buffer(Text.size() + Text.size() / 2 + 16);
  // For example, a 100-byte text gets a buffer of 100 + 50 + 16 = 166 bytes.
  int Length = Fn(Text.c_str(), Buffer.data(), static_cast<int>(Buffer.size()));
  // A result at or past the buffer size is taken as the length needed. The buffer grows to Length
  // + 1 for the terminating NUL, so a result of 200 means 201 bytes, and the call runs once more.
  if (Length >= 0 && static_cast<size_t>(Length) >= Buffer.size()) {
    Buffer.resize(static_cast<size_t>(Length) + 1);
    Length = Fn(Text.c_str(), Buffer.data(), static_cast<int>(Buffer.size()));
  }
  if (Length < 0 || static_cast<size_t>(Length) >= Buffer.size()) {
    // Showing the text unconverted beats losing it or the form.
    static std::atomic<bool> FailureLogged{false};
    // exchange lets only one thread log, even when several fail at the same time.
    if (!FailureLogged.exchange(true)) {
      WriteKestruneLog(Format("The language library could not convert a text with %s; texts it cannot convert "
                              "are shown as they are.",
                              {std::string(FnName)}));
    }
    return Text;
  }
  // Exactly Length bytes are copied, without searching for a NUL.
  return std::string(Buffer.data(), static_cast<size_t>(Length));
}
