/*
 * Serves the library files of one folder as single-entry zip archives over HTTP with cpp-httplib.
 * The constructor configures the server and its one GET route. Start binds and runs the listener
 * on a thread of its own, Stop stops it and joins, and the destructor calls Stop. A request goes
 * through ZipOf, which turns "<name>.zip" into a case-insensitive lookup of a plain file in the
 * folder. It then goes through MakeZip, which builds the archive in memory with libzip. The folder
 * is written only in the constructor; the listener thread reads it afterwards.
 */
#include "suite/fileservice/FileService.h"

#include <httplib.h>
#include <zip.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/core/SysUtils.h"

namespace {

// 256 << 20 = 268,435,456 bytes. Larger files are refused, since the whole zip is built and sent
// from memory.
constexpr std::uintmax_t MaxLibraryBytes = std::uintmax_t{256} << 20;
constexpr const char* ZipSuffix = ".zip";

// Rejects the empty name, "." and "..", and any name with '/', '\\' or ':'.
bool IsPlainName(const std::string& Name) {
  return !Name.empty() && Name != "." && Name != ".." && Name.find_first_of("/\\:") == std::string::npos;
}

// The zip holding File under its own name and time.
bool MakeZip(const std::filesystem::path& File, std::string& Zip, std::string& Message) {
  zip_error_t Error;
  zip_error_init(&Error);
  // An empty in-memory source. Opening it with ZIP_TRUNCATE starts a new archive there.
  zip_source_t* Buffer = zip_source_buffer_create(nullptr, 0, 0, &Error);
  zip_t* Archive = Buffer != nullptr ? zip_open_from_source(Buffer, ZIP_TRUNCATE, &Error) : nullptr;
  if (Archive == nullptr) {
    Message = zip_error_strerror(&Error);
    // The archive never took the buffer, so it is freed here.
    if (Buffer != nullptr) zip_source_free(Buffer);
    zip_error_fini(&Error);
    return false;
  }
  zip_error_fini(&Error);
  // zip_close frees the archive's source. The extra reference keeps the buffer alive so the
  // finished bytes can be read back afterwards.
  zip_source_keep(Buffer);
  const std::string Name = File.filename().string();
  // Start 0 and length -1 take the whole file. libzip reads the file's contents when zip_close
  // writes the archive.
  zip_source_t* Content = zip_source_file(Archive, File.c_str(), 0, -1);
  const zip_int64_t Index = Content != nullptr ? zip_file_add(Archive, Name.c_str(), Content, ZIP_FL_ENC_UTF_8) : -1;
  if (Index < 0) {
    Message = zip_strerror(Archive);
    // A source that was not added still belongs to the caller. The buffer's kept reference is
    // dropped as well.
    if (Content != nullptr) zip_source_free(Content);
    zip_discard(Archive);
    zip_source_free(Buffer);
    return false;
  }
  // The file's write time is converted from the file clock to the system clock and truncated to
  // whole seconds, then set as the entry's time.
  const auto Time = std::chrono::file_clock::to_sys(std::filesystem::last_write_time(File));
  zip_file_set_mtime(Archive, static_cast<zip_uint64_t>(Index),
                     static_cast<time_t>(std::chrono::duration_cast<std::chrono::seconds>(Time.time_since_epoch()).count()),
                     0);
  // A failed zip_close leaves the archive open. The message is read before it is discarded.
  if (zip_close(Archive) != 0) {
    Message = zip_strerror(Archive);
    zip_discard(Archive);
    zip_source_free(Buffer);
    return false;
  }
  // The finished archive is read back by seeking to the end for its size, returning to the start
  // and reading it whole.
  bool Ok = zip_source_open(Buffer) == 0;
  if (Ok) {
    zip_source_seek(Buffer, 0, SEEK_END);
    const zip_int64_t Size = zip_source_tell(Buffer);
    zip_source_seek(Buffer, 0, SEEK_SET);
    // A negative size leaves Zip empty, and Ok then turns false.
    Zip.resize(Size > 0 ? static_cast<std::size_t>(Size) : 0);
    Ok = Size >= 0 && zip_source_read(Buffer, Zip.data(), Zip.size()) == Size;
    zip_source_close(Buffer);
  }
  // Drops the reference taken by zip_source_keep, which frees the buffer.
  zip_source_free(Buffer);
  if (!Ok) Message = "cannot read the zip back";
  return Ok;
}

}  // namespace

struct TFileService::TImpl {
  std::filesystem::path Folder;
  httplib::Server Server;
  std::thread Listener;
};

TFileService::TFileService(std::string LibraryFolder) : Impl_(std::make_unique<TImpl>()) {
  Impl_->Folder = std::move(LibraryFolder);
  httplib::Server& Server = Impl_->Server;
  // Only GETs are served, so request bodies are capped at 4096 bytes. Reads time out after 10 s,
  // writes after 60 s for large zips, and a kept-alive connection serves at most 10 requests.
  Server.set_payload_max_length(4096);
  Server.set_read_timeout(10, 0);
  Server.set_write_timeout(60, 0);
  Server.set_keep_alive_max_count(10);
  // The pattern takes one path segment after /files/, and matches[1] is that segment. The handler
  // uses this, so the server must be stopped before the object goes, which the destructor does.
  Server.Get(R"(/files/([^/]+))", [this](const httplib::Request& Request, httplib::Response& Response) {
    std::string Zip;
    std::string Message;
    if (!ZipOf(Request.matches[1], Zip, Message)) {
      // Every refusal answers 404 with the message as text: a wrong suffix, a bad name, no match,
      // a file too big or a libzip failure.
      Response.status = 404;
      Response.set_content(Message, "text/plain");
      return;
    }
    Response.set_content(std::move(Zip), "application/zip");
  });
}

TFileService::~TFileService() { Stop(); }

bool TFileService::ZipOf(const std::string& Name, std::string& Zip, std::string& Message) const {
  const std::string Suffix = ZipSuffix;
  // The name must be longer than ".zip" and end with it in any case: "QVXB27C.ZIP" gives the
  // library "QVXB27C".
  if (Name.size() <= Suffix.size() || !SameText(Name.substr(Name.size() - Suffix.size()), Suffix)) {
    Message = "no such file";
    return false;
  }
  const std::string Library = Name.substr(0, Name.size() - Suffix.size());
  if (!IsPlainName(Library)) {
    Message = "no such file";
    return false;
  }
  std::error_code Ec;
  // Entries are compared case-insensitively, so "qvxb27c" finds QVXB27C. A folder that cannot be
  // opened sets Ec and yields no entries, which gives "no such file".
  for (const auto& Entry : std::filesystem::directory_iterator(Impl_->Folder, Ec)) {
    if (!SameText(Entry.path().filename().string(), Library)) continue;
    // Only regular files of the folder itself, never what a link points at.
    if (!Entry.is_regular_file(Ec) || Entry.is_symlink(Ec) || Entry.file_size(Ec) > MaxLibraryBytes) break;
    return MakeZip(Entry.path(), Zip, Message);
  }
  Message = "no such file";
  return false;
}

int TFileService::Start(const std::string& Host, int Port) {
  // Stopping first keeps one object to a single listener thread.
  Stop();
  httplib::Server& Server = Impl_->Server;
  // Port 0 lets httplib pick a free port and returns that port. Otherwise the given port is
  // returned when binding succeeds, and -1 when it fails.
  const int Bound = Port == 0 ? Server.bind_to_any_port(Host) : (Server.bind_to_port(Host, Port) ? Port : -1);
  if (Bound < 0) return -1;
  // The thread holds Server by reference. Impl_ lives as long as this object, and Stop joins the
  // thread before that ends.
  Impl_->Listener = std::thread([&Server] { Server.listen_after_bind(); });
  // Stop can only end a server that is running.
  for (int Waited = 0; !Server.is_running() && Waited < 500; ++Waited)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // After at most 500 waits of 10 ms (5 s), the port is returned whether or not the server reports
  // running.
  return Bound;
}

void TFileService::Stop() {
  // A listener that never started, or one already joined, leaves nothing to do, which makes the
  // destructor's call harmless.
  if (!Impl_->Listener.joinable()) return;
  Impl_->Server.stop();
  Impl_->Listener.join();
}
