#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/os/FileUtils.h"

// Splits a fuzzer's bytes into the parts a harness needs.
class TFuzzInput {
 public:
  TFuzzInput(const uint8_t* Data, size_t Size) : Data_(reinterpret_cast<const char*>(Data)), Size_(Size) {}

  uint8_t Byte() { return Pos_ < Size_ ? static_cast<uint8_t>(Data_[Pos_++]) : 0; }
  int Int(int Low, int High) { return Low + static_cast<int>(Byte() % static_cast<unsigned>(High - Low + 1)); }
  // Text up to the next zero byte (or the end).
  std::string Part() {
    std::string Text;
    while (Pos_ < Size_ && Data_[Pos_] != '\0') Text += Data_[Pos_++];
    if (Pos_ < Size_) ++Pos_;
    return Text;
  }
  std::string Rest() {
    std::string Text(Data_ + Pos_, Size_ - Pos_);
    Pos_ = Size_;
    return Text;
  }

 private:
  const char* Data_;
  size_t Size_;
  size_t Pos_ = 0;
};

// A folder of this process for files a reader must find on disk, removed
// when the process ends.
inline const std::string& FuzzFolder() {
  struct TFolder {
    TFolder() {
      const char* Shm = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
      Path = std::string(Shm) + "/tandrel-fuzz-" + std::to_string(::getpid()) + "/";
      ForceDirectories(Path);
    }
    ~TFolder() {
      std::error_code Ignored;
      std::filesystem::remove_all(Path, Ignored);
    }
    std::string Path;
  };
  static const TFolder Folder;
  return Folder.Path;
}

inline void WriteFuzzFile(const std::string& FileName, const std::string& Bytes) {
  std::ofstream(FileName, std::ios::binary | std::ios::trunc) << Bytes;
}
