#pragma once

#include <string>

// GB-to-BIG5 (Simplified to Traditional) and BIG5-to-GB conversion of
// text through the language library, loaded by name when created and
// unloaded when destroyed.
class TTranslator {
 public:
  static constexpr const char* DefaultLibrary = "Ravidoreva.so";

  // Raises Exception "Load Library %s Error!" when the library cannot be
  // loaded, "Get Library Procedure Address Error!" when it lacks GBtoBIG5
  // or BIG5toGB.
  explicit TTranslator(const std::string& LibraryName = DefaultLibrary);
  ~TTranslator();
  TTranslator(const TTranslator&) = delete;
  TTranslator& operator=(const TTranslator&) = delete;

  // A text the library cannot convert comes back as it is; the first such
  // failure of the process is logged.
  std::string GBtoBIG5(const std::string& Text) const;
  std::string BIG5toGB(const std::string& Text) const;

  // The optional exports the library may have; never called.
  bool HasGetBIG5Data() const { return GetBIG5Data_ != nullptr; }
  bool HasGetGBData() const { return GetGBData_ != nullptr; }
  bool HasSaveOrder() const { return SaveOrder_ != nullptr; }

 private:
  using TConvertFn = int (*)(const char* Source, char* Target, int TargetSize);
  std::string Convert(TConvertFn Fn, const char* FnName, const std::string& Text) const;

  void* Library_ = nullptr;
  TConvertFn GBtoBIG5_ = nullptr;
  TConvertFn BIG5toGB_ = nullptr;
  void* GetBIG5Data_ = nullptr;
  void* GetGBData_ = nullptr;
  void* SaveOrder_ = nullptr;
};
