#pragma once

// The exports of the download library (OVDownLoad.so), as both the library
// and its callers declare them. Texts are zero-terminated UTF-8; a result is
// tested on its low byte only; Message points to a 256-byte buffer that
// receives the reason of a failure.

#include <cstdint>

inline constexpr const char* DownloadLibraryName = "OVDownLoad.so";
inline constexpr int DownloadMessageSize = 256;

extern "C" {
// 0: LocalFile is current for the server's version text Modify; other: a
// download is needed.
using TCompareFileToDown = int32_t (*)(const char* Modify, const char* LocalFile);
// Fetches RemoteZip into LocalZip. Vendor names the upgrader's registry key
// that holds the file service's address; Timeout is in seconds. Non-zero:
// downloaded. Size receives the bytes written.
using TOVDownLoadFileEx = int32_t (*)(int32_t Mode, const char* Session, const char* Vendor, const char* Timeout,
                                      const char* RemoteZip, const char* LocalZip, int32_t* Offset, char* Message,
                                      int32_t* Size, uint8_t Flag);
// Unpacks every entry of ZipName into TargetFolder. Non-zero: unpacked.
// Count receives the files written.
using TUnZipFilesOrDir = int32_t (*)(const char* ZipName, const char* TargetFolder, char* Message, int32_t* Count);
}
