#pragma once

#include <cstdint>
#include <string>

// Unpacks a zip archive into a folder, or nothing of it: every entry is
// checked before anything is written (names that would leave the folder,
// symbolic links, more entries or bytes than the bounds allow), each file is
// written beside its target under a temporary name, and only when all were
// written are they renamed into place. False with Message on failure.
struct TUnzipLimits {
  int64_t MaxEntries = 4096;
  int64_t MaxTotalBytes = int64_t{512} << 20;
  // Bytes out per byte in, above which an archive counts as a bomb (when it
  // unpacks to more than one MiB).
  int64_t MaxRatio = 200;
};

bool SafeUnzip(const std::string& ZipName, const std::string& TargetFolder, std::string& Message, int32_t& Files,
               const TUnzipLimits& Limits = {});
