/*
 * Creates and appends to files and folders in places other users can write to. Each function
 * checks what it actually opened or found, not just the name, and refuses links, non-regular files
 * and folders owned by another user.
 */
#include "platform/os/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/FileUtils.h"

bool AppendToFileSafely(const std::string& FileName, const std::string& Bytes) {
  // Non-blocking, so that a fifo planted at the name cannot hold the writer.
  const int Fd = ::open(FileName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (Fd < 0) return false;
  struct stat Info {};
  // fstat checks the opened file itself, so a fifo or device found at the name is refused before
  // anything is written.
  bool Ok = ::fstat(Fd, &Info) == 0 && S_ISREG(Info.st_mode);
  for (size_t Done = 0; Ok && Done < Bytes.size();) {
    const ssize_t N = ::write(Fd, Bytes.data() + Done, Bytes.size() - Done);
    // Interrupted writes are retried; a write of zero bytes ends the loop as a failure instead of
    // spinning.
    if (N < 0 && errno == EINTR) continue;
    Ok = N > 0;
    if (Ok) Done += static_cast<size_t>(N);
  }
  return ::close(Fd) == 0 && Ok;
}

std::string PrivateFolder(const std::string& Parent, const std::string& Name) {
  const std::string Folder = IncludeTrailingPathDelimiter(Parent) + Name;
  // An existing entry is accepted here and judged by lstat, which does not follow a link, so a
  // link to a folder fails the S_ISDIR test.
  if (::mkdir(Folder.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
  struct stat Info {};
  if (::lstat(Folder.c_str(), &Info) != 0 || !S_ISDIR(Info.st_mode) || Info.st_uid != ::geteuid()) return std::string();
  // Ours, but opened up by someone (ourselves): close it again.
  if ((Info.st_mode & 077) != 0 && ::chmod(Folder.c_str(), 0700) != 0) return std::string();
  return Folder + "/";
}
