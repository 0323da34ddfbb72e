// The download library: tells whether a local file is older than the
// server's version, fetches a file's zip from the suite's file service and
// unpacks it safely.

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "env/OVDownLoadApi.h"
#include "platform/core/SysUtils.h"
#include "platform/os/Registry.h"
#include "suite/libs/ovdownload/HttpFetch.h"
#include "suite/libs/ovdownload/SafeUnzip.h"

#define OVDOWNLOAD_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int64_t MaxDownloadBytes = int64_t{256} << 20;
constexpr long DefaultTimeout = 60;
constexpr long MaxTimeout = 600;

void PutMessage(char* Buffer, const std::string& Text) {
  if (Buffer == nullptr) return;
  const std::size_t Length = std::min(Text.size(), static_cast<std::size_t>(DownloadMessageSize - 1));
  std::memcpy(Buffer, Text.data(), Length);
  Buffer[Length] = '\0';
}

// The server's version text: the file's time, "yyyy-mm-dd hh:nn:ss" in
// universal time. False when it is not one.
bool ParseServerTime(const std::string& Text, time_t& Time) {
  std::tm Parts{};
  char Rest = 0;
  if (std::sscanf(Text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &Parts.tm_year, &Parts.tm_mon, &Parts.tm_mday,
                  &Parts.tm_hour, &Parts.tm_min, &Parts.tm_sec, &Rest) != 6)
    return false;
  Parts.tm_year -= 1900;
  Parts.tm_mon -= 1;
  Time = timegm(&Parts);
  return Time != static_cast<time_t>(-1);
}

// The file service's address from the upgrader's registry key of Vendor.
std::string FileServiceAddress(const std::string& Vendor) {
  if (Vendor.empty() || Vendor.find('\\') != std::string::npos) return "";
  try {
    TRegistry Registry;
    Registry.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!Registry.OpenKeyReadOnly("Software\\" + Vendor + "\\Lorimand") || !Registry.ValueExists("FileServer"))
      return "";
    return Trim(Registry.ReadString("FileServer"));
  } catch (const std::exception&) {
    return "";
  }
}

std::string UrlEscape(const std::string& Text) {
  static const char* const Hex = "0123456789ABCDEF";
  std::string Out;
  for (const unsigned char C : Text) {
    if (std::isalnum(C) || C == '.' || C == '-' || C == '_') {
      Out += static_cast<char>(C);
    } else {
      Out += '%';
      Out += Hex[C >> 4];
      Out += Hex[C & 15];
    }
  }
  return Out;
}

// The service serves every library under its name alone.
std::string BaseName(const std::string& Name) {
  const auto Slash = Name.find_last_of("/\\");
  return Slash == std::string::npos ? Name : Name.substr(Slash + 1);
}

long TimeoutOf(const char* Text) {
  const long Seconds = Text != nullptr ? std::strtol(Text, nullptr, 10) : 0;
  return Seconds <= 0 ? DefaultTimeout : std::min(Seconds, MaxTimeout);
}

}  // namespace

// A local file is current when it exists and is not older than the server's
// version. The server that has no version for it has nothing newer to give.
OVDOWNLOAD_EXPORT int32_t CompareFileToDown(const char* Modify, const char* LocalFile) {
  const std::string Version = Modify != nullptr ? Trim(Modify) : std::string();
  if (Version.empty()) return 0;
  struct stat Info;
  if (LocalFile == nullptr || stat(LocalFile, &Info) != 0) return 1;
  time_t ServerTime = 0;
  if (!ParseServerTime(Version, ServerTime)) return 1;
  return Info.st_mtime < ServerTime ? 1 : 0;
}

OVDOWNLOAD_EXPORT int32_t OVDownLoadFileEx(int32_t /*Mode*/, const char* /*Session*/, const char* Vendor,
                                           const char* Timeout, const char* RemoteZip, const char* LocalZip,
                                           int32_t* /*Offset*/, char* Message, int32_t* Size, uint8_t /*Flag*/) {
  try {
    const std::string Address = FileServiceAddress(Vendor != nullptr ? Vendor : "");
    if (Address.empty()) {
      PutMessage(Message, std::string("no file service address (FileServer) under Software\\") +
                              (Vendor != nullptr ? Vendor : "") + "\\Lorimand");
      return 0;
    }
    const std::string Name = BaseName(RemoteZip != nullptr ? RemoteZip : "");
    if (Name.empty() || LocalZip == nullptr || *LocalZip == '\0') {
      PutMessage(Message, "no file to download");
      return 0;
    }
    std::string Url = Address;
    while (!Url.empty() && Url.back() == '/') Url.pop_back();
    Url += "/files/" + UrlEscape(Name);
    std::string Text;
    int64_t Bytes = 0;
    const bool Done = HttpFetch(Url, LocalZip, TimeoutOf(Timeout), MaxDownloadBytes, Text, Bytes);
    if (Size != nullptr) *Size = static_cast<int32_t>(std::min<int64_t>(Bytes, INT32_MAX));
    if (!Done) PutMessage(Message, Text);
    return Done ? 1 : 0;
  } catch (const std::exception& E) {
    PutMessage(Message, E.what());
    return 0;
  }
}

OVDOWNLOAD_EXPORT int32_t UnZipFilesOrDir(const char* ZipName, const char* TargetFolder, char* Message,
                                          int32_t* Count) {
  try {
    std::string Text;
    int32_t Files = 0;
    const bool Done = ZipName != nullptr && TargetFolder != nullptr &&
                      SafeUnzip(ZipName, TargetFolder, Text, Files);
    if (ZipName == nullptr || TargetFolder == nullptr) Text = "no archive or folder given";
    if (Count != nullptr) *Count = Files;
    if (!Done) PutMessage(Message, Text);
    return Done ? 1 : 0;
  } catch (const std::exception& E) {
    PutMessage(Message, E.what());
    return 0;
  }
}
