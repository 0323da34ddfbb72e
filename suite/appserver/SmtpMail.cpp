/*
 * Sends one plain-text mail through an SMTP relay with libcurl's easy interface. SendMail first
 * refuses addresses and headers that could inject lines and credentials that would go out in
 * clear, then builds the whole message in memory: headers, with a non-ASCII subject as a base64
 * encoded word, and a body whose line ends become CR LF. libcurl pulls that message through
 * ReadPayload, and a failed transfer becomes an EMailError carrying libcurl's reason and the
 * relay's code.
 */
#include "suite/appserver/SmtpMail.h"

#include <curl/curl.h>

#include <algorithm>
#include <ctime>
#include <mutex>

namespace {

bool HasLineBreak(const std::string& Text) { return Text.find_first_of("\r\n") != std::string::npos; }

bool IsAscii(const std::string& Text) {
  return std::all_of(Text.begin(), Text.end(), [](char C) { return static_cast<unsigned char>(C) < 0x80; });
}

// Standard base64 with '=' padding: each three input bytes become four digits.
std::string Base64(const std::string& Bytes) {
  static const char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string Out;
  size_t I = 0;
  for (; I + 2 < Bytes.size(); I += 3) {
    const unsigned N = (static_cast<unsigned char>(Bytes[I]) << 16) | (static_cast<unsigned char>(Bytes[I + 1]) << 8) |
                       static_cast<unsigned char>(Bytes[I + 2]);
    Out += {Digits[N >> 18], Digits[(N >> 12) & 63], Digits[(N >> 6) & 63], Digits[N & 63]};
  }
  // Leftover bytes at the end: one gives two digits and "==", two give three digits and one "=".
  if (I < Bytes.size()) {
    unsigned N = static_cast<unsigned char>(Bytes[I]) << 16;
    if (I + 1 < Bytes.size()) N |= static_cast<unsigned char>(Bytes[I + 1]) << 8;
    Out += {Digits[N >> 18], Digits[(N >> 12) & 63], I + 1 < Bytes.size() ? Digits[(N >> 6) & 63] : '=', '='};
  }
  return Out;
}

// A header text in UTF-8 as an encoded word when it is not plain ASCII.
std::string HeaderText(const std::string& Text) { return IsAscii(Text) ? Text : "=?UTF-8?B?" + Base64(Text) + "?="; }

std::string MailDate() {
  char Buffer[64];
  const std::time_t Now = std::time(nullptr);
  std::tm Local{};
  localtime_r(&Now, &Local);
  // The %z offset makes the Date header correct for the local zone.
  std::strftime(Buffer, sizeof Buffer, "%a, %d %b %Y %H:%M:%S %z", &Local);
  return Buffer;
}

// Lines end in CR LF on the wire.
std::string WireText(const std::string& Text) {
  std::string Out;
  for (size_t I = 0; I < Text.size(); ++I) {
    // Bare CR are dropped and every LF becomes CR LF, so "a\r\nb" and "a\nb" both go out as "a",
    // CR LF, "b".
    if (Text[I] == '\r') continue;
    if (Text[I] == '\n') {
      Out += "\r\n";
    } else {
      Out += Text[I];
    }
  }
  return Out;
}

struct TPayload {
  std::string Text;
  size_t Sent = 0;
};

size_t ReadPayload(char* Buffer, size_t Size, size_t Count, void* User) {
  auto* Payload = static_cast<TPayload*>(User);
  // Copies as much of the rest of the message as libcurl's buffer holds; returning 0 once all is
  // sent tells libcurl the upload is over.
  const size_t N = std::min(Size * Count, Payload->Text.size() - Payload->Sent);
  std::copy_n(Payload->Text.data() + Payload->Sent, N, Buffer);
  Payload->Sent += N;
  return N;
}

// curl_global_init runs once per process, before the first mail.
std::once_flag CurlReady;

bool IsLoopbackRelay(const std::string& Url) {
  for (const char* Host : {"smtp://127.0.0.1", "smtp://localhost", "smtp://[::1]"}) {
    const std::string Prefix = Host;
    // The host must end the URL or be followed by a port or a path, so a host name that merely
    // begins with "localhost" is not taken for loopback.
    if (Url.rfind(Prefix, 0) == 0 && (Url.size() == Prefix.size() || Url[Prefix.size()] == ':' || Url[Prefix.size()] == '/')) {
      return true;
    }
  }
  return false;
}

}  // namespace

void SendMail(const TMailRelay& Relay, const std::string& To, const std::string& Subject, const std::string& Body) {
  // Angle brackets are refused because the address is itself wrapped in them in the To header and
  // the recipient command.
  if (To.empty() || HasLineBreak(To) || To.find_first_of("<>") != std::string::npos) {
    throw EMailError("'" + To + "' is no e-mail address");
  }
  if (HasLineBreak(Relay.From) || HasLineBreak(Subject)) throw EMailError("A mail header holds a line break");
  const bool Secure = Relay.Url.rfind("smtps://", 0) == 0 || Relay.RequireTls;
  // Credentials may travel without TLS only to a loopback relay.
  if (!Relay.User.empty() && !Secure && !IsLoopbackRelay(Relay.Url)) {
    throw EMailError("The mail relay " + Relay.Url +
                     " would get the credentials in clear: use smtps:// or require STARTTLS (SmtpTls=Y)");
  }
  std::call_once(CurlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  TPayload Payload;
  Payload.Text = "Date: " + MailDate() + "\r\nFrom: <" + Relay.From + ">\r\nTo: <" + To + ">\r\nSubject: " +
                 HeaderText(Subject) +
                 "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n"
                 "Content-Transfer-Encoding: 8bit\r\n\r\n" +
                 WireText(Body) + "\r\n";

  CURL* Curl = curl_easy_init();
  if (Curl == nullptr) throw EMailError("libcurl could not start a transfer");
  curl_slist* Recipients = curl_slist_append(nullptr, ("<" + To + ">").c_str());
  char Error[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(Curl, CURLOPT_URL, Relay.Url.c_str());
  // Only smtp and smtps transfers are allowed, whatever scheme Relay.Url names.
  curl_easy_setopt(Curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  curl_easy_setopt(Curl, CURLOPT_MAIL_FROM, ("<" + Relay.From + ">").c_str());
  curl_easy_setopt(Curl, CURLOPT_MAIL_RCPT, Recipients);
  curl_easy_setopt(Curl, CURLOPT_READFUNCTION, ReadPayload);
  curl_easy_setopt(Curl, CURLOPT_READDATA, &Payload);
  curl_easy_setopt(Curl, CURLOPT_UPLOAD, 1L);
  // libcurl is told to use no signals, so its timeouts do not rely on them in a threaded process.
  curl_easy_setopt(Curl, CURLOPT_NOSIGNAL, 1L);
  // Connecting gets at most 10 s of the limit; the whole transfer gets TimeoutMs.
  curl_easy_setopt(Curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::min(Relay.TimeoutMs, 10000)));
  curl_easy_setopt(Curl, CURLOPT_TIMEOUT_MS, static_cast<long>(Relay.TimeoutMs));
  curl_easy_setopt(Curl, CURLOPT_ERRORBUFFER, Error);
  // With RequireTls the session must switch to TLS, or the transfer fails.
  if (Relay.RequireTls) curl_easy_setopt(Curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  if (!Relay.User.empty()) {
    curl_easy_setopt(Curl, CURLOPT_USERNAME, Relay.User.c_str());
    curl_easy_setopt(Curl, CURLOPT_PASSWORD, Relay.Password.c_str());
  }
  const CURLcode Code = curl_easy_perform(Curl);
  long Response = 0;
  // The relay's last reply code is read before the handle is freed, so it can be added to the
  // reason.
  curl_easy_getinfo(Curl, CURLINFO_RESPONSE_CODE, &Response);
  curl_slist_free_all(Recipients);
  curl_easy_cleanup(Curl);
  if (Code != CURLE_OK) {
    // libcurl's detailed message is preferred; its generic text for the code is the fallback.
    std::string Reason = Error[0] != '\0' ? Error : curl_easy_strerror(Code);
    if (Response >= 400) Reason += " (the relay answered " + std::to_string(Response) + ")";
    throw EMailError("The mail relay " + Relay.Url + " did not take the mail: " + Reason);
  }
}
