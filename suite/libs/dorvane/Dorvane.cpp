/*
 * Implements the exported DorvaneFx: it POSTs the request with libcurl, keeps the answer body in
 * memory up to DorvaneMaxAnswerBytes, and writes either that body or an XML failure answer into
 * the answer file. DorvaneFx checks its arguments and calls Post. Post builds the headers and
 * options, runs one blocking transfer, and sorts the outcome in a fixed order into a TCallResult.
 * WriteFile then writes that result's text. The only state shared between calls is libcurl's
 * global initialisation, which InitCurlOnce performs once per process.
 */
#include "suite/libs/dorvane/Dorvane.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>

namespace {

constexpr long ConnectTimeoutMs = 10'000;
constexpr long DefaultTimeoutMs = 60'000;
constexpr long MinTimeoutMs = 100;
constexpr long MaxTimeoutMs = 600'000;

// Reads DORVANE_TIMEOUT_MS as decimal milliseconds. Unset, empty, zero, negative or trailing
// characters give the 60 s default, and anything else is clamped: "50" gives 100, "900000" gives
// 600000, and a number too large for long also ends at 600000.
long TotalTimeoutMs() {
  const char* Text = std::getenv("DORVANE_TIMEOUT_MS");
  if (Text == nullptr || *Text == '\0') return DefaultTimeoutMs;
  char* End = nullptr;
  const long Value = std::strtol(Text, &End, 10);
  if (*End != '\0' || Value <= 0) return DefaultTimeoutMs;
  return std::clamp(Value, MinTimeoutMs, MaxTimeoutMs);
}

// Escapes text for a double-quoted XML attribute. Tab, CR and LF become character references so
// attribute normalisation does not turn them into spaces. Bytes from 0x80 up pass unchanged, so
// UTF-8 survives.
std::string XmlAttributeText(const std::string& Text) {
  std::string Out;
  for (const char C : Text) {
    switch (C) {
      case '&': Out += "&amp;"; break;
      case '<': Out += "&lt;"; break;
      case '>': Out += "&gt;"; break;
      case '"': Out += "&quot;"; break;
      case '\r': Out += "&#13;"; break;
      case '\n': Out += "&#10;"; break;
      case '\t': Out += "&#9;"; break;
      default:
        // Other control characters are not allowed in XML at all.
        if (static_cast<unsigned char>(C) >= 0x20) Out += C;
    }
  }
  return Out;
}

std::string FailureAnswer(const std::string& Code, const std::string& Description) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Response><Status code=\"" + XmlAttributeText(Code) +
         "\" Description=\"" + XmlAttributeText(Description) + "\"/></Response>";
}

// curl reports a refused write only as a write error, so TooLarge is what tells the size cap apart
// from other write failures.
struct TAnswer {
  std::string Body;
  bool TooLarge = false;
};

// curl's write callback. Returning 0 instead of Bytes aborts the transfer. A body of exactly the
// cap is kept, and one byte more sets TooLarge and drops the whole answer.
size_t KeepBody(char* Data, size_t Size, size_t Count, void* User) {
  auto* Answer = static_cast<TAnswer*>(User);
  const size_t Bytes = Size * Count;
  if (Answer->Body.size() + Bytes > static_cast<size_t>(DorvaneMaxAnswerBytes)) {
    Answer->TooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  Answer->Body.append(Data, Bytes);
  return Bytes;
}

// curl_global_init must run once before any handle is made; call_once keeps concurrent first
// callers from racing on it.
void InitCurlOnce() {
  static std::once_flag Once;
  std::call_once(Once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Answered is true only for a non-empty 2xx body; otherwise Text holds a failure answer.
struct TCallResult {
  bool Answered = false;
  std::string Text;  // the body, or the failure answer
};

// Rejects every byte below 0x20, CR, LF and tab included.
bool IsHeaderText(const std::string& Text) {
  return std::none_of(Text.begin(), Text.end(), [](char C) { return static_cast<unsigned char>(C) < 0x20; });
}

TCallResult Post(const std::string& Address, const std::string& Method, const std::string& Request) {
  // A line break in the method would smuggle headers into the request.
  if (!IsHeaderText(Method)) return {false, FailureAnswer("-1", "The method name holds control characters")};
  InitCurlOnce();
  CURL* Curl = curl_easy_init();
  if (Curl == nullptr) return {false, FailureAnswer("-1", "The web-service call could not be prepared")};
  TAnswer Answer;
  // curl writes its detailed message here during curl_easy_perform, so the buffer must outlive
  // that call.
  char ErrorText[CURL_ERROR_SIZE] = {};
  curl_slist* Headers = nullptr;
  Headers = curl_slist_append(Headers, "Content-Type: text/xml; charset=utf-8");
  Headers = curl_slist_append(Headers, ("X-Method: " + Method).c_str());
  // No "Expect: 100-continue" round trip for larger requests.
  Headers = curl_slist_append(Headers, "Expect:");
  // Read once, so the time-out message reports the same bound the transfer used.
  const long TimeoutMs = TotalTimeoutMs();
  curl_easy_setopt(Curl, CURLOPT_URL, Address.c_str());
  curl_easy_setopt(Curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(Curl, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps curl from using signals for its time-outs, which a multithreaded caller could not
  // tolerate.
  curl_easy_setopt(Curl, CURLOPT_NOSIGNAL, 1L);
  // A whole-call bound below 10 s also caps connecting: 2000 ms gives a 2000 ms connect limit.
  curl_easy_setopt(Curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(ConnectTimeoutMs, TimeoutMs));
  curl_easy_setopt(Curl, CURLOPT_TIMEOUT_MS, TimeoutMs);
  curl_easy_setopt(Curl, CURLOPT_HTTPHEADER, Headers);
  curl_easy_setopt(Curl, CURLOPT_POST, 1L);
  // curl sends from Request's own buffer, so Request must stay alive until perform returns. The
  // explicit size also sends embedded NUL bytes.
  curl_easy_setopt(Curl, CURLOPT_POSTFIELDS, Request.data());
  curl_easy_setopt(Curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(Request.size()));
  curl_easy_setopt(Curl, CURLOPT_WRITEFUNCTION, KeepBody);
  curl_easy_setopt(Curl, CURLOPT_WRITEDATA, &Answer);
  curl_easy_setopt(Curl, CURLOPT_ERRORBUFFER, ErrorText);
  const CURLcode Code = curl_easy_perform(Curl);
  long Status = 0;
  curl_easy_getinfo(Curl, CURLINFO_RESPONSE_CODE, &Status);
  // The header list is freed only after perform, because curl reads it during the transfer.
  curl_slist_free_all(Headers);
  curl_easy_cleanup(Curl);

  const std::string Where = "The web service at " + Address;
  // Checked first, since the cap shows up as a write error and would otherwise read as an
  // unreachable service.
  if (Answer.TooLarge)
    return {false, FailureAnswer("-1", Where + " answered more than " +
                                           std::to_string(DorvaneMaxAnswerBytes >> 20) + " MB")};
  if (Code == CURLE_OPERATION_TIMEDOUT)
    return {false, FailureAnswer("-1", Where + " did not answer within " + std::to_string(TimeoutMs) + " ms")};
  if (Code != CURLE_OK)
    return {false, FailureAnswer("-1", Where + " cannot be reached: " +
                                           (ErrorText[0] != '\0' ? ErrorText : curl_easy_strerror(Code)))};
  // Status stays 0 when no response arrived, but that case already left through the Code checks
  // above. Here the code attribute carries the real status, such as 404.
  if (Status < 200 || Status > 299)
    return {false, FailureAnswer(std::to_string(Status), Where + " answered HTTP " + std::to_string(Status))};
  if (Answer.Body.empty()) return {false, FailureAnswer("-1", Where + " gave an empty answer")};
  return {true, std::move(Answer.Body)};
}

// Truncates or creates the file. False when it cannot be opened or when the write or flush fails.
bool WriteFile(const char* FileName, const std::string& Text) {
  std::ofstream File(FileName, std::ios::binary | std::ios::trunc);
  if (!File) return false;
  File.write(Text.data(), static_cast<std::streamsize>(Text.size()));
  return static_cast<bool>(File.flush());
}

}  // namespace

// Without an answer file nothing can be reported, so that check comes first and gives 2. A null
// method or request is sent as empty text.
extern "C" __attribute__((visibility("default"))) int DorvaneFx(const char* Address, const char* Method,
                                                                 const char* Request, const char* AnswerFile) {
  if (AnswerFile == nullptr || *AnswerFile == '\0') return 2;
  TCallResult Result;
  try {
    if (Address == nullptr || *Address == '\0')
      Result = {false, FailureAnswer("-1", "No web-service address is configured")};
    else
      Result = Post(Address, Method != nullptr ? Method : "", Request != nullptr ? Request : "");
  } catch (const std::exception& E) {
    // Nothing may escape into a caller that cannot know our exceptions.
    Result = {false, FailureAnswer("-1", std::string("The web-service call failed: ") + E.what())};
  }
  // A failed write gives 2 whatever the call's outcome was.
  if (!WriteFile(AnswerFile, Result.Text)) return 2;
  return Result.Answered ? 0 : 1;
}
