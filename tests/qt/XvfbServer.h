#pragma once

#include <sys/types.h>

#include <string>

// A private X server (Xvfb) on a display number it picks itself, stopped
// with the object. Without Xvfb, Error() says why.
class TXvfbServer {
 public:
  TXvfbServer();
  ~TXvfbServer();
  TXvfbServer(const TXvfbServer&) = delete;
  TXvfbServer& operator=(const TXvfbServer&) = delete;

  bool Running() const { return Pid_ > 0; }
  // ":N"
  const std::string& Display() const { return Display_; }
  const std::string& Error() const { return Error_; }
  void Stop();

 private:
  pid_t Pid_ = -1;
  std::string Display_;
  std::string Error_;
};
