#include "platform/os/FileSnapshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <mutex>
#include <unordered_map>

namespace {

// File times come from the kernel's coarse clock (a tick of a few
// milliseconds), or in whole seconds on some file systems: a file written
// within that of a read may change again with the same size and times.
constexpr long long FineMargin = 50'000'000;
constexpr long long CoarseMargin = 2'000'000'000;
constexpr size_t MaxFiles = 64;

long long Nanoseconds(const timespec& T) { return static_cast<long long>(T.tv_sec) * 1'000'000'000 + T.tv_nsec; }

struct TFileState {
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  long long Modified = 0;
  long long Changed = 0;  // the inode: moves on with any write or rename over it, and cannot be set back

  static TFileState Of(const struct stat& Info) {
    return {Info.st_dev, Info.st_ino, Info.st_size, Nanoseconds(Info.st_mtim), Nanoseconds(Info.st_ctim)};
  }
  bool operator==(const TFileState&) const = default;
};

struct TSnapshot {
  TFileState State;
  long long ReadAt = 0;  // wall clock, as file times are
  std::shared_ptr<const std::string> Bytes;

  bool Settled() const {
    // Times without nanoseconds may be those of a file system counting seconds.
    const bool Fine = State.Modified % 1'000'000'000 != 0 && State.Changed % 1'000'000'000 != 0;
    const long long Margin = Fine ? FineMargin : CoarseMargin;
    return State.Modified < ReadAt - Margin && State.Changed < ReadAt - Margin;
  }
};

long long Now() {
  timespec T{};
  clock_gettime(CLOCK_REALTIME, &T);
  return Nanoseconds(T);
}

// nullptr when the file cannot be opened or read to its end.
std::shared_ptr<std::string> ReadWhole(const std::string& FileName) {
  const int Fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) return nullptr;
  auto Bytes = std::make_shared<std::string>();
  struct stat Info {};
  if (::fstat(Fd, &Info) == 0 && S_ISREG(Info.st_mode)) Bytes->reserve(static_cast<size_t>(Info.st_size));
  char Buffer[16384];
  for (;;) {
    const ssize_t Got = ::read(Fd, Buffer, sizeof Buffer);
    if (Got == 0) break;
    if (Got < 0) {
      ::close(Fd);
      return nullptr;
    }
    Bytes->append(Buffer, static_cast<size_t>(Got));
  }
  ::close(Fd);
  return Bytes;
}

std::mutex Guard;
std::unordered_map<std::string, TSnapshot>& Snapshots() {
  static std::unordered_map<std::string, TSnapshot> All;
  return All;
}

}  // namespace

std::shared_ptr<const std::string> ReadFileSnapshot(const std::string& FileName) {
  struct stat Info {};
  if (::stat(FileName.c_str(), &Info) != 0) {
    const std::lock_guard<std::mutex> Lock(Guard);
    Snapshots().erase(FileName);
    return nullptr;
  }
  const TFileState State = TFileState::Of(Info);
  std::shared_ptr<const std::string> Known;
  {
    const std::lock_guard<std::mutex> Lock(Guard);
    auto Found = Snapshots().find(FileName);
    if (Found != Snapshots().end()) {
      if (Found->second.State == State && Found->second.Settled()) return Found->second.Bytes;
      Known = Found->second.Bytes;
    }
  }
  // Taken before reading: a write after it is newer than the read.
  const long long ReadAt = Now();
  std::shared_ptr<const std::string> Bytes = ReadWhole(FileName);
  if (Bytes == nullptr) return nullptr;
  if (Known != nullptr && *Known == *Bytes) Bytes = Known;
  const std::lock_guard<std::mutex> Lock(Guard);
  // The bound only keeps a process reading files without end from growing.
  if (Snapshots().size() >= MaxFiles && Snapshots().count(FileName) == 0) Snapshots().clear();
  Snapshots()[FileName] = TSnapshot{State, ReadAt, Bytes};
  return Bytes;
}
