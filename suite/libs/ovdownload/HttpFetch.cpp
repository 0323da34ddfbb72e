/*
 * Downloads a URL into a file without ever exposing a partial copy. The body streams through
 * WriteChunk into a file made by mkstemp beside LocalFile, limited to MaxBytes, and is renamed
 * over LocalFile only after curl and fclose both succeed. Every failure removes the temporary file
 * and leaves LocalFile untouched. Size stays 0 unless the download succeeds.
 */
#include "suite/libs/ovdownload/HttpFetch.h"

#include <curl/curl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Written counts bytes fwrite accepted; TooLarge records that the callback stopped at the cap.
struct TSink {
  FILE* File;
  int64_t Written = 0;
  int64_t MaxBytes;
  bool TooLarge = false;
};

// Any return below Bytes, whether 0 at the cap or a short fwrite, makes curl abort with a write
// error.
size_t WriteChunk(char* Data, size_t Size, size_t Count, void* User) {
  auto* Sink = static_cast<TSink*>(User);
  const size_t Bytes = Size * Count;
  if (Sink->Written + static_cast<int64_t>(Bytes) > Sink->MaxBytes) {
    Sink->TooLarge = true;
    return 0;  // stops the transfer
  }
  const size_t Done = std::fwrite(Data, 1, Bytes, Sink->File);
  Sink->Written += static_cast<int64_t>(Done);
  return Done;
}

struct TCurlCloser {
  void operator()(CURL* Handle) const { curl_easy_cleanup(Handle); }
};

}  // namespace

bool HttpFetch(const std::string& Url, const std::string& LocalFile, long TimeoutSeconds, int64_t MaxBytes,
               std::string& Message, int64_t& Size) {
  Size = 0;
  const std::unique_ptr<CURL, TCurlCloser> Curl(curl_easy_init());
  if (!Curl) {
    Message = "cannot start an HTTP transfer";
    return false;
  }
  // A name of its own, so two downloads of one file never share it.
  std::string Part = LocalFile + ".XXXXXX";
  // mkstemp fills in the XXXXXX in place, so it needs a writable buffer, and it creates the file
  // exclusively.
  const int Descriptor = mkstemp(Part.data());
  FILE* File = Descriptor >= 0 ? fdopen(Descriptor, "wb") : nullptr;
  if (File == nullptr) {
    if (Descriptor >= 0) close(Descriptor);
    Message = "cannot write " + Part + ": " + std::strerror(errno);
    return false;
  }
  TSink Sink{File, 0, MaxBytes};
  char Error[CURL_ERROR_SIZE] = {};
  CURL* C = Curl.get();
  curl_easy_setopt(C, CURLOPT_URL, Url.c_str());
  curl_easy_setopt(C, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(C, CURLOPT_NOSIGNAL, 1L);
  // Makes an HTTP status of 400 or more a failure, so an error page is never saved as the file.
  curl_easy_setopt(C, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(C, CURLOPT_TIMEOUT, TimeoutSeconds);
  curl_easy_setopt(C, CURLOPT_CONNECTTIMEOUT, TimeoutSeconds);
  // Refuses early when the server declares a larger size; WriteChunk enforces the cap when no size
  // is declared.
  curl_easy_setopt(C, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(MaxBytes));
  curl_easy_setopt(C, CURLOPT_WRITEFUNCTION, WriteChunk);
  curl_easy_setopt(C, CURLOPT_WRITEDATA, &Sink);
  curl_easy_setopt(C, CURLOPT_ERRORBUFFER, Error);
  const CURLcode Result = curl_easy_perform(C);
  // Buffered data is flushed by fclose, so a full disk can first appear here.
  const bool Closed = std::fclose(File) == 0;
  if (Result != CURLE_OK || !Closed) {
    std::remove(Part.c_str());
    if (Sink.TooLarge || Result == CURLE_FILESIZE_EXCEEDED)
      Message = Url + " is larger than " + std::to_string(MaxBytes) + " bytes";
    else if (!Closed)
      Message = "cannot write " + Part + ": " + std::strerror(errno);
    else
      Message = Url + ": " + (Error[0] != '\0' ? Error : curl_easy_strerror(Result));
    return false;
  }
  // Same directory, so rename replaces LocalFile in one step.
  if (std::rename(Part.c_str(), LocalFile.c_str()) != 0) {
    Message = "cannot replace " + LocalFile + ": " + std::strerror(errno);
    std::remove(Part.c_str());
    return false;
  }
  Size = Sink.Written;
  return true;
}
