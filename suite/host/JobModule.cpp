/*
 * Locates and loads a job module's shared library and keeps its GetController entry point.
 * FindModuleFile treats text holding a '/' or ending in ".so" as a path. Any other text is a name,
 * looked up as <name>.so in each work-library folder in turn, and the first folder holding it
 * wins. The constructor turns an empty result into an EHostInput that tells which case failed,
 * then loads the library and resolves GetController.
 */
#include "suite/host/JobModule.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "suite/host/HostOptions.h"

namespace fs = std::filesystem;

namespace {

// A name, not a path: nothing that could lead out of the folders.
bool IsPlainName(const std::string& Text) {
  // Up to 64 letters, digits and '_': "QVXB27C" passes, while "../x" and "a.b" do not.
  return !Text.empty() && Text.size() <= 64 && std::all_of(Text.begin(), Text.end(), [](unsigned char C) {
           return std::isalnum(C) != 0 || C == '_';
         });
}

// "QVXB27C.so" counts as a path, so it is looked for relative to the working directory, not in the
// folders.
bool IsPath(const std::string& Text) { return Text.find('/') != std::string::npos || Text.ends_with(".so"); }

std::string JoinFolders(const std::vector<std::string>& Folders) {
  std::string Text;
  // {"/a", "/b"} gives "/a, /b". An empty list gives a sentence that reads in the error message.
  for (const std::string& Folder : Folders) Text += (Text.empty() ? "" : ", ") + Folder;
  return Text.empty() ? "no work-library folder is configured" : Text;
}

}  // namespace

std::string FindModuleFile(const std::string& NameOrPath, const std::vector<std::string>& Folders) {
  std::error_code Ec;
  // A path must name a regular file and is returned made absolute against the current working
  // directory.
  if (IsPath(NameOrPath)) return fs::is_regular_file(NameOrPath, Ec) ? fs::absolute(NameOrPath).string() : "";
  // A name that is not plain gets no folder search.
  if (!IsPlainName(NameOrPath)) return "";
  for (const std::string& Folder : Folders) {
    const fs::path File = fs::path(Folder) / (NameOrPath + ".so");
    if (fs::is_regular_file(File, Ec)) return File.string();
  }
  return "";
}

TJobModule::TJobModule(const std::string& NameOrPath, const std::vector<std::string>& Folders) {
  // After a failed search, the same two tests run again only to choose the message.
  FileName_ = FindModuleFile(NameOrPath, Folders);
  if (FileName_.empty()) {
    if (IsPath(NameOrPath)) throw EHostInput("The job module file " + NameOrPath + " does not exist");
    if (!IsPlainName(NameOrPath))
      throw EHostInput("'" + NameOrPath + "' is no module name: use letters, digits and '_', or a file's path");
    throw EHostInput("The job module " + NameOrPath + " is not installed (looked for " + NameOrPath +
                     ".so in " + JoinFolders(Folders) + ")");
  }
  std::string Error;
  Handle_ = LoadLibrary(FileName_, &Error);
  if (Handle_ == nullptr) throw EHostInput("The job module " + FileName_ + " cannot be loaded: " + Error);
  GetController_ = GetProc<TDLLBaseController* (*)()>(Handle_, "GetController");
  if (GetController_ == nullptr) {
    // A constructor that throws gets no destructor call, so the library is freed here before
    // throwing.
    FreeLibrary(Handle_);
    Handle_ = nullptr;
    throw EHostInput(FileName_ + " is no job module: it has no GetController export");
  }
}

TJobModule::~TJobModule() {
  if (Handle_ != nullptr) FreeLibrary(Handle_);
}

TDLLBaseController* TJobModule::NewController() const { return GetController_(); }
