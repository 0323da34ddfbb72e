#pragma once

#include <memory>
#include <string>

// The suite's file service: serves the job libraries of one folder as zip
// files over HTTP, "GET /files/<name>.zip" (the name in any case), for the
// download library of the clients. The application server daemon hosts it.
class TFileService {
 public:
  explicit TFileService(std::string LibraryFolder);
  ~TFileService();
  TFileService(const TFileService&) = delete;
  TFileService& operator=(const TFileService&) = delete;

  // Listens on Host:Port (0: a free port) in a thread of its own; the port
  // taken, or -1 when it cannot listen.
  int Start(const std::string& Host, int Port);
  // Stops listening and waits for the requests in progress.
  void Stop();

  // The zip of the library Name in the folder; false when there is none.
  bool ZipOf(const std::string& Name, std::string& Zip, std::string& Message) const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl_;
};
