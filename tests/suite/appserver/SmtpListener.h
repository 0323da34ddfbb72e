#pragma once

// A small SMTP server on loopback for the notice tests: it takes mails (or
// refuses every recipient) and keeps what it was sent.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace appservertest {

struct TReceivedMail {
  std::string Auth;  // the decoded AUTH PLAIN credentials, "\0user\0password"
  std::string From;
  std::vector<std::string> To;
  std::string Data;
};

class TSmtpListener {
 public:
  enum TMode {
    Accept,
    RefuseRecipients,  // every RCPT is answered 550
    OfferAuth,         // offers AUTH PLAIN and keeps the credentials
  };
  explicit TSmtpListener(TMode Mode = Accept);
  ~TSmtpListener();
  TSmtpListener(const TSmtpListener&) = delete;
  TSmtpListener& operator=(const TSmtpListener&) = delete;

  int Port() const { return Port_; }
  std::string Url() const { return "smtp://127.0.0.1:" + std::to_string(Port_); }
  std::vector<TReceivedMail> Mails();

 private:
  void Serve();
  void Session(int Fd);

  TMode Mode_;
  int Listener_ = -1;
  int Port_ = 0;
  std::atomic<bool> Stop_{false};
  std::mutex Mutex_;
  std::vector<TReceivedMail> Mails_;
  std::thread Thread_;
};

// A loopback port nothing listens on.
int ClosedPort();

}  // namespace appservertest
