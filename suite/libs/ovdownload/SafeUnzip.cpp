/*
 * Unpacks a zip archive into an existing folder in two passes. ReadEntries first checks every
 * entry (name, symbolic link, entry count, total size, compression ratio) before anything is
 * written. Then, for each entry, MakeFolders creates its parent folders and WriteEntry writes the
 * file's content to a temporary file beside its target. The temporaries are renamed into place
 * only after all of them are complete. On failure the pending temporaries are unlinked, while
 * folders already created stay. Files counts only renamed entries.
 */
#include "suite/libs/ovdownload/SafeUnzip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The archive is opened read-only, so it is discarded, never written back.
struct TZipCloser {
  void operator()(zip_t* Archive) const { zip_discard(Archive); }
};
struct TZipFileCloser {
  void operator()(zip_file_t* File) const { zip_fclose(File); }
};

struct TEntry {
  zip_uint64_t Index;
  std::string Name;  // relative, "/"-separated
  bool Directory;
  zip_uint64_t Size;
};

// Must be called straight after the failing call, before errno changes.
std::string SystemError(const std::string& What, const std::string& Name) {
  return What + " " + Name + ": " + std::strerror(errno);
}

// A relative name that stays inside the folder: no absolute path, drive,
// backslash, "..", empty or control-character part.
bool IsSafeName(const std::string& Name) {
  // Examples: "a/b/" and "a/b" pass; "/a", "C:x", "a\b", "./x", "a//b" and "a/../b" fail.
  if (Name.empty() || Name.front() == '/') return false;
  for (const char C : Name)
    if (C == '\\' || C == ':' || static_cast<unsigned char>(C) < 0x20) return false;
  std::size_t Start = 0;
  // A trailing slash marks a folder, so it is left out of the parts. For "a/b", End is 3, giving
  // the parts "a" and "b", and then Start becomes 4 and the loop ends.
  const std::size_t End = Name.back() == '/' ? Name.size() - 1 : Name.size();
  while (Start <= End) {
    std::size_t Next = Name.find('/', Start);
    if (Next == std::string::npos || Next > End) Next = End;
    const std::string Part = Name.substr(Start, Next - Start);
    if (Part.empty() || Part == "." || Part == "..") return false;
    Start = Next + 1;
  }
  return true;
}

// On Unix the file mode sits in the high 16 bits of the external attributes. When the attributes
// cannot be read, the entry counts as no link.
bool IsSymbolicLink(zip_t* Archive, zip_uint64_t Index) {
  zip_uint8_t System = 0;
  zip_uint32_t Attributes = 0;
  if (zip_file_get_external_attributes(Archive, Index, 0, &System, &Attributes) != 0) return false;
  return System == ZIP_OPSYS_UNIX && ((Attributes >> 16) & S_IFMT) == S_IFLNK;
}

bool ReadEntries(zip_t* Archive, const TUnzipLimits& Limits, std::vector<TEntry>& Entries, std::string& Message) {
  const zip_int64_t Count = zip_get_num_entries(Archive, 0);
  if (Count > Limits.MaxEntries) {
    Message = "the archive holds more than " + std::to_string(Limits.MaxEntries) + " entries";
    return false;
  }
  zip_uint64_t Total = 0;
  zip_uint64_t Packed = 0;
  for (zip_int64_t I = 0; I < Count; ++I) {
    zip_stat_t Stat;
    zip_stat_init(&Stat);
    if (zip_stat_index(Archive, static_cast<zip_uint64_t>(I), 0, &Stat) != 0 || (Stat.valid & ZIP_STAT_NAME) == 0) {
      Message = std::string("corrupt archive: ") + zip_strerror(Archive);
      return false;
    }
    const std::string Name = Stat.name;
    if (!IsSafeName(Name)) {
      Message = "refused entry '" + Name + "': it would be written outside the folder";
      return false;
    }
    if (IsSymbolicLink(Archive, static_cast<zip_uint64_t>(I))) {
      Message = "refused entry '" + Name + "': symbolic links are not unpacked";
      return false;
    }
    Total += Stat.size;
    Packed += Stat.comp_size;
    // An entry is a folder when its name ends with "/".
    Entries.push_back({static_cast<zip_uint64_t>(I), Name, Name.back() == '/', Stat.size});
  }
  // The ratio test applies only above 1 MB, and Packed + 1 avoids dividing by zero. For example,
  // 100 MB from 100 KB is a ratio of about 1000.
  if (Total > static_cast<zip_uint64_t>(Limits.MaxTotalBytes) ||
      (Total > (zip_uint64_t{1} << 20) && Total / (Packed + 1) > static_cast<zip_uint64_t>(Limits.MaxRatio))) {
    Message = "refused archive: it unpacks to " + std::to_string(Total) + " bytes from " + std::to_string(Packed);
    return false;
  }
  return true;
}

// Creates the folders of Relative below Root; refuses to pass through
// anything that is not a real folder (a symbolic link could lead outside).
bool MakeFolders(const std::string& Root, const std::string& Relative, std::string& Message) {
  // Handles only the parts before the last slash: "a/b/c" yields a and a/b, and the folder entry
  // "a/b/" yields a and a/b as well. lstat does not follow links, so an existing link in the path
  // is refused.
  std::string Path = Root;
  std::size_t Start = 0;
  for (std::size_t Slash; (Slash = Relative.find('/', Start)) != std::string::npos; Start = Slash + 1) {
    Path += "/" + Relative.substr(Start, Slash - Start);
    struct stat Info;
    if (lstat(Path.c_str(), &Info) == 0) {
      if (!S_ISDIR(Info.st_mode)) {
        Message = "refused: " + Path + " is not a folder";
        return false;
      }
      continue;
    }
    if (mkdir(Path.c_str(), 0755) != 0) {
      Message = SystemError("cannot create", Path);
      return false;
    }
  }
  return true;
}

// Writes an entry to a temporary file beside Target; its name in Temp.
bool WriteEntry(zip_t* Archive, const TEntry& Entry, const std::string& Target, const TUnzipLimits& Limits,
                std::string& Temp, std::string& Message) {
  // Temp is set as soon as the file exists, so the caller can remove it even after a failed write.
  std::unique_ptr<zip_file_t, TZipFileCloser> In(zip_fopen_index(Archive, Entry.Index, 0));
  if (!In) {
    Message = "cannot read entry '" + Entry.Name + "': " + zip_strerror(Archive);
    return false;
  }
  std::string Pattern = Target + ".XXXXXX";
  const int Out = mkstemp(Pattern.data());
  if (Out < 0) {
    Message = SystemError("cannot create", Pattern);
    return false;
  }
  Temp = Pattern;
  char Buffer[65536];
  zip_uint64_t Written = 0;
  bool Ok = true;
  for (;;) {
    const zip_int64_t Read = zip_fread(In.get(), Buffer, sizeof Buffer);
    if (Read < 0) {
      Message = "corrupt entry '" + Entry.Name + "': " + zip_file_strerror(In.get());
      Ok = false;
      break;
    }
    if (Read == 0) break;
    Written += static_cast<zip_uint64_t>(Read);
    // The header's size is not trusted.
    if (Written > Entry.Size || Written > static_cast<zip_uint64_t>(Limits.MaxTotalBytes)) {
      Message = "refused entry '" + Entry.Name + "': it unpacks to more than it declares";
      Ok = false;
      break;
    }
    // Retries on EINTR and carries on after partial writes; a return of 0 counts as a failure.
    for (zip_int64_t Done = 0; Ok && Done < Read;) {
      const ssize_t N = write(Out, Buffer + Done, static_cast<size_t>(Read - Done));
      if (N < 0 && errno == EINTR) continue;
      if (N <= 0) {
        Message = SystemError("cannot write", Target);
        Ok = false;
      } else {
        Done += N;
      }
    }
    if (!Ok) break;
  }
  // mkstemp creates the file with mode 0600, so it is widened to 0644. fsync puts the data on disk
  // before the rename.
  if (Ok && (fchmod(Out, 0644) != 0 || fsync(Out) != 0)) {
    Message = SystemError("cannot write", Target);
    Ok = false;
  }
  // A close error is reported only when nothing failed earlier, so the first message is kept.
  if (close(Out) != 0 && Ok) {
    Message = SystemError("cannot write", Target);
    Ok = false;
  }
  return Ok;
}

}  // namespace

bool SafeUnzip(const std::string& ZipName, const std::string& TargetFolder, std::string& Message, int32_t& Files,
               const TUnzipLimits& Limits) {
  Files = 0;
  int Error = 0;
  // ZIP_CHECKCONS makes libzip check the archive's consistency more strictly while opening it.
  std::unique_ptr<zip_t, TZipCloser> Archive(zip_open(ZipName.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &Error));
  if (!Archive) {
    zip_error_t Reason;
    zip_error_init_with_code(&Reason, Error);
    Message = "cannot open " + ZipName + ": " + zip_error_strerror(&Reason);
    zip_error_fini(&Reason);
    return false;
  }
  std::vector<TEntry> Entries;
  if (!ReadEntries(Archive.get(), Limits, Entries, Message)) return false;

  std::string Root = TargetFolder;
  while (Root.size() > 1 && Root.back() == '/') Root.pop_back();
  struct stat Info;
  if (stat(Root.c_str(), &Info) != 0 || !S_ISDIR(Info.st_mode)) {
    Message = "the folder " + TargetFolder + " does not exist";
    return false;
  }
  // Written files wait under temporary names until every one is complete.
  std::vector<std::pair<std::string, std::string>> Pending;
  const auto Discard = [&Pending] {
    for (const auto& Item : Pending) unlink(Item.first.c_str());
    return false;
  };
  for (const TEntry& Entry : Entries) {
    if (!MakeFolders(Root, Entry.Name, Message)) return Discard();
    if (Entry.Directory) continue;
    const std::string Target = Root + "/" + Entry.Name;
    std::string Temp;
    const bool Written = WriteEntry(Archive.get(), Entry, Target, Limits, Temp, Message);
    // Added before Written is checked, so a half-written temporary is also removed.
    if (!Temp.empty()) Pending.emplace_back(Temp, Target);
    if (!Written) return Discard();
  }
  // If a rename fails, the remaining temporaries are unlinked, but files already renamed stay in
  // place and are not counted after the failure.
  for (std::size_t I = 0; I < Pending.size(); ++I) {
    if (rename(Pending[I].first.c_str(), Pending[I].second.c_str()) != 0) {
      Message = SystemError("cannot replace", Pending[I].second);
      for (std::size_t J = I; J < Pending.size(); ++J) unlink(Pending[J].first.c_str());
      return false;
    }
    ++Files;
  }
  return true;
}
