#include "framework/OvWebService.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"
#include "platform/os/DynLib.h"
#include "platform/os/FileUtils.h"
#include "platform/os/SystemInfo.h"
#include "platform/ui/Dialogs.h"
#include "platform/xml/XMLDoc.h"

namespace {

using TDorvaneFx = int (*)(const char* Address, const char* Method, const char* Request, const char* AnswerFile);

constexpr const char* LibraryName = "Dorvane";
constexpr const char* ExportName = "DorvaneFx";

// The last argument of the host's command line; '' without one.
std::string LastCommandLineArgument() {
  std::ifstream In("/proc/self/cmdline", std::ios::binary);
  const std::string Line((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  std::string Last;
  size_t Start = 0;
  for (size_t End = Line.find('\0'); End != std::string::npos; End = Line.find('\0', Start)) {
    Last = Line.substr(Start, End - Start);
    Start = End + 1;
  }
  return Last;
}

// The answer file is made here, empty and only for this user, so that a
// link planted at its predictable name is never written through or read.
// Calls made in the same millisecond (two users, two jobs) would share the
// time-based name and one would read or delete the other's answer, so a
// name already taken gets a number instead.
std::string CreateAnswerFile(const std::string& FileName) {
  constexpr int MaxTries = 100;
  const std::string Stem = FileName.substr(0, FileName.size() - std::string(".tmp").size());
  for (int Try = 0; Try < MaxTries; ++Try) {
    const std::string Name = Try == 0 ? FileName : Stem + "_" + std::to_string(Try) + ".tmp";
    const int Fd = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (Fd >= 0) {
      ::close(Fd);
      return Name;
    }
    if (errno != EEXIST) break;
  }
  throw EWebServiceError("Cannot create the answer file " + FileName + ": " + std::strerror(errno));
}

std::string ReadAnswerFile(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary);
  std::string Text;
  // The DOM takes no more, so more is never read.
  Text.resize(TXMLDocument::MaxTextBytes + 1);
  In.read(Text.data(), static_cast<std::streamsize>(Text.size()));
  Text.resize(static_cast<size_t>(In.gcount()));
  return Text;
}

}  // namespace

std::string WebServiceAnswerFileName() {
  return GetTempDirectory() + "~Vemora_" + FormatDateTime("yyyymmddhhnnsszzz", Now()) + ".tmp";
}

std::string InvokeWebService(const std::string& Address, const std::string& Method, const std::string& Request) {
  std::string Answer;
  std::string Error;
  HMODULE Library = LoadLibrary(LibraryName, &Error);
  if (UpperCase(LastCommandLineArgument()) == "T")
    MessageDlg("跟踪测试中断!可在此时设置Dll之Modules。点\"OK\"继续。", mtInformation, {mbOK});
  // Without the library no portal user can ever be offered: say why.
  if (Library == nullptr) throw EWebServiceError("Cannot load the library " + std::string(LibraryName) + ": " + Error);
  auto Fx = GetProc<TDorvaneFx>(Library, ExportName, &Error);
  if (Fx == nullptr)
    throw EWebServiceError("The library " + std::string(LibraryName) + " has no function " + ExportName);
  const std::string FileName = CreateAnswerFile(WebServiceAnswerFileName());
  Fx(Address.c_str(), Method.c_str(), Request.c_str(), FileName.c_str());
  Answer = ReadAnswerFile(FileName);
  DeleteFile(FileName);
  return Answer;
}
