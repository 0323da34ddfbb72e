/*
 * Runs an SMTP server on a kernel-chosen loopback port, on a thread that the constructor starts
 * and the destructor joins. Serve accepts connections one at a time while Stop_ is false and hands
 * each one to Session. Session answers the verbs line by line according to Mode_ and copies each
 * finished mail into Mails_ under Mutex_. Mails copies that list under the same lock, so a test
 * may read it while a session is running.
 */
#include "tests/suite/appserver/SmtpListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace appservertest {

namespace {

// Port 0 in the zeroed address lets the kernel pick a free port, which getsockname then reports
// through Port.
int ListenOnLoopback(int& Port) {
  const int Fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in Address{};
  Address.sin_family = AF_INET;
  Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t Size = sizeof Address;
  if (Fd < 0 || bind(Fd, reinterpret_cast<sockaddr*>(&Address), Size) != 0 || listen(Fd, 16) != 0 ||
      getsockname(Fd, reinterpret_cast<sockaddr*>(&Address), &Size) != 0) {
    throw std::runtime_error("the SMTP listener cannot listen");
  }
  Port = ntohs(Address.sin_port);
  return Fd;
}

// Base64 decoding that skips any character outside the alphabet, padding included. For example,
// "AQ==" gives A=0 then Q=16, collecting 12 bits, and emits one byte (16 >> 4) = 1, dropping the
// four leftover bits.
std::string Decode64(const std::string& Text) {
  static const std::string Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string Out;
  unsigned Bits = 0;
  int Count = 0;
  for (const char C : Text) {
    const size_t At = Digits.find(C);
    if (At == std::string::npos) continue;
    Bits = (Bits << 6) | static_cast<unsigned>(At);
    Count += 6;
    if (Count >= 8) {
      Count -= 8;
      Out += static_cast<char>((Bits >> Count) & 0xFF);
    }
  }
  return Out;
}

// MSG_NOSIGNAL turns a write to a closed client into an error result instead of SIGPIPE, and that
// result is discarded.
void Send(int Fd, const std::string& Line) { (void)!send(Fd, Line.data(), Line.size(), MSG_NOSIGNAL); }

// One line (without CR LF); false when the client went away or 10 s passed.
bool ReadLine(int Fd, std::string& Pending, std::string& Line) {
  // Waits counts idle 100 ms polls over the whole call and is not reset by data, so 100 of them
  // make the 10 s limit. A buffer already over 1 MiB also ends the read.
  for (int Waits = 0; Waits < 100; ) {
    const size_t End = Pending.find("\r\n");
    if (End != std::string::npos) {
      Line = Pending.substr(0, End);
      Pending.erase(0, End + 2);
      return true;
    }
    pollfd P{Fd, POLLIN, 0};
    if (poll(&P, 1, 100) <= 0) {
      ++Waits;
      continue;
    }
    char Buffer[4096];
    const ssize_t N = read(Fd, Buffer, sizeof Buffer);
    if (N <= 0 || Pending.size() > (1 << 20)) return false;
    Pending.append(Buffer, static_cast<size_t>(N));
  }
  return false;
}

}  // namespace

// The port is bound before the thread starts, so Port and Url are valid once the constructor
// returns.
TSmtpListener::TSmtpListener(TMode Mode) : Mode_(Mode) {
  Listener_ = ListenOnLoopback(Port_);
  Thread_ = std::thread([this] { Serve(); });
}

TSmtpListener::~TSmtpListener() {
  // Serve sees Stop_ within its 50 ms poll, but a session in progress finishes first, which can
  // take up to the 10 s read limit.
  Stop_ = true;
  Thread_.join();
  close(Listener_);
}

std::vector<TReceivedMail> TSmtpListener::Mails() {
  std::lock_guard<std::mutex> Guard(Mutex_);
  return Mails_;
}

void TSmtpListener::Serve() {
  while (!Stop_) {
    pollfd P{Listener_, POLLIN, 0};
    if (poll(&P, 1, 50) <= 0) continue;
    const int Fd = accept4(Listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (Fd < 0) continue;
    Session(Fd);
    close(Fd);
  }
}

void TSmtpListener::Session(int Fd) {
  std::string Pending;
  std::string Line;
  TReceivedMail Mail;
  Send(Fd, "220 test SMTP listener\r\n");
  while (ReadLine(Fd, Pending, Line)) {
    const std::string Verb = Line.substr(0, 4);
    if (Verb == "EHLO" || Verb == "HELO") {
      Send(Fd, Mode_ == OfferAuth ? "250-test\r\n250 AUTH PLAIN\r\n" : "250 test\r\n");
    } else if (Verb == "AUTH") {
      // "AUTH PLAIN " is 11 characters. Credentials after it are used at once; otherwise a 334
      // asks for them on the next line.
      std::string Encoded = Line.size() > 11 ? Line.substr(11) : "";
      if (Encoded.empty()) {
        Send(Fd, "334 \r\n");
        if (!ReadLine(Fd, Pending, Encoded)) return;
      }
      Mail.Auth = Decode64(Encoded);
      Send(Fd, "235 accepted\r\n");
    } else if (Verb == "MAIL") {
      // A new MAIL starts a fresh mail but keeps the credentials of an earlier AUTH. From is the
      // text after "MAIL FROM:".
      Mail = {Mail.Auth, "", {}, ""};
      Mail.From = Line.substr(10);
      Send(Fd, "250 OK\r\n");
    } else if (Verb == "RCPT") {
      if (Mode_ == RefuseRecipients) {
        Send(Fd, "550 no such mailbox\r\n");
      } else {
        // Text after "RCPT TO:", kept as sent.
        Mail.To.push_back(Line.substr(8));
        Send(Fd, "250 OK\r\n");
      }
    } else if (Verb == "DATA") {
      Send(Fd, "354 go on\r\n");
      while (ReadLine(Fd, Pending, Line) && Line != ".") Mail.Data += Line + "\n";
      {
        // The mail is stored once the data ends, with each data line followed by "\n".
        std::lock_guard<std::mutex> Guard(Mutex_);
        Mails_.push_back(Mail);
      }
      Send(Fd, "250 queued\r\n");
    } else if (Verb == "QUIT") {
      Send(Fd, "221 bye\r\n");
      return;
    } else {
      // Any other verb, e.g. RSET or NOOP, gets a plain 250.
      Send(Fd, "250 OK\r\n");
    }
  }
}

// Binds a free loopback port and closes it at once, returning a port this process no longer
// listens on.
int ClosedPort() {
  int Port = 0;
  const int Fd = ListenOnLoopback(Port);
  close(Fd);
  return Port;
}

}  // namespace appservertest
