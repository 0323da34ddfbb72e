#pragma once

// Zip files made by the tests, hostile ones included.

#include <sys/stat.h>
#include <zip.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace ziptest {

struct TZipEntry {
  std::string Name;
  std::string Content;
  bool SymbolicLink = false;
};

inline void WriteZip(const std::string& FileName, const std::vector<TZipEntry>& Entries) {
  int Error = 0;
  zip_t* Archive = zip_open(FileName.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &Error);
  if (Archive == nullptr) throw std::runtime_error("cannot create " + FileName);
  for (const TZipEntry& Entry : Entries) {
    // The archive copies the bytes when it is closed; the entries outlive that.
    zip_source_t* Source = zip_source_buffer(Archive, Entry.Content.data(), Entry.Content.size(), 0);
    const zip_int64_t Index = zip_file_add(Archive, Entry.Name.c_str(), Source, ZIP_FL_ENC_RAW);
    if (Index < 0) throw std::runtime_error(std::string("cannot add ") + zip_strerror(Archive));
    if (Entry.SymbolicLink)
      zip_file_set_external_attributes(Archive, static_cast<zip_uint64_t>(Index), 0, ZIP_OPSYS_UNIX,
                                       static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
  }
  if (zip_close(Archive) != 0) throw std::runtime_error("cannot write " + FileName);
}

}  // namespace ziptest
