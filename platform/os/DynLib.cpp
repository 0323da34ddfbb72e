/*
 * Loads shared libraries, finds their exports and unloads them through the dynamic loader. Each
 * thread keeps its last failure text for LastLibraryError, and that text is also copied to the
 * caller's ErrorText when one is given. LoadLibrary settles the file name first. A bare name is
 * then looked for in the program's folder, the calling module's folder and this module's folder
 * before the loader's own search is used. ModuleFileName maps an address to the file of the module
 * that holds it.
 */
#include "platform/os/DynLib.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/os/FileUtils.h"

namespace {

// thread_local, so one thread's failure never overwrites another's; each success clears it.
thread_local std::string LastError;

void Fail(const std::string& Text, std::string* ErrorText) {
  LastError = Text;
  if (ErrorText != nullptr) *ErrorText = Text;
}

void Succeed(std::string* ErrorText) {
  LastError.clear();
  if (ErrorText != nullptr) ErrorText->clear();
}

std::string DlError(const std::string& Fallback) {
  const char* E = dlerror();
  return E != nullptr ? std::string(E) : Fallback;
}

// The folder (with "/") of the module containing Address, "" when unknown.
std::string ModuleFolder(const void* Address) { return ExtractFilePath(ModuleFileName(Address)); }

// Its address lies in this module, so ModuleFolder can find where this code was loaded from.
void PlatformAnchor() {}

HMODULE Open(const std::string& Name, std::string* ErrorText) {
  // Clears any earlier loader message so DlError reports this call and not an older one.
  dlerror();
  // RTLD_NOW makes an unresolved symbol fail here rather than at first use; RTLD_LOCAL keeps the
  // library's symbols from serving later loads.
  HMODULE H = dlopen(Name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (H == nullptr)
    Fail(DlError(Name + ": cannot be loaded"), ErrorText);
  else
    Succeed(ErrorText);
  return H;
}

}  // namespace

// noinline keeps __builtin_return_address(0) in the real caller's module, so that module's folder
// is searched.
__attribute__((noinline)) HMODULE LoadLibrary(const std::string& FileName, std::string* ErrorText) {
  const void* Caller = __builtin_return_address(0);
  if (FileName.empty()) {
    Fail("empty library name", ErrorText);
    return nullptr;
  }
  std::string Name = FileName;
  // A trailing "." means no extension: "foo." loads "foo" and "foo" loads "foo.so", while
  // "foo.so.1" keeps its ".1".
  if (Name.back() == '.')
    Name.pop_back();
  else if (ExtractFileExt(Name).empty())
    Name += ".so";
  // A name with a "/" goes straight to dlopen, with no folder search.
  if (Name.find('/') != std::string::npos) return Open(Name, ErrorText);

  std::vector<std::string> Folders;
  Folders.push_back(ExtractFilePath(ProgramFileName()));
  Folders.push_back(ModuleFolder(Caller));
  Folders.push_back(ModuleFolder(reinterpret_cast<const void*>(&PlatformAnchor)));
  for (const std::string& Folder : Folders) {
    if (Folder.empty()) continue;
    const std::string Candidate = IncludeTrailingPathDelimiter(Folder) + Name;
    // The first folder holding the file wins; if that open fails, no later folder is tried.
    if (FileExists(Candidate)) return Open(Candidate, ErrorText);
  }
  return Open(Name, ErrorText);
}

void* GetProcAddress(HMODULE Module, const std::string& ProcName, std::string* ErrorText) {
  if (Module == nullptr) {
    Fail("invalid module handle", ErrorText);
    return nullptr;
  }
  dlerror();
  void* P = dlsym(Module, ProcName.c_str());
  if (P == nullptr) {
    Fail(DlError(ProcName + ": no such export"), ErrorText);
    return nullptr;
  }
  Succeed(ErrorText);
  return P;
}

bool FreeLibrary(HMODULE Module, std::string* ErrorText) {
  if (Module == nullptr) {
    Fail("invalid module handle", ErrorText);
    return false;
  }
  dlerror();
  if (dlclose(Module) != 0) {
    Fail(DlError("the module could not be unloaded"), ErrorText);
    return false;
  }
  Succeed(ErrorText);
  return true;
}

std::string LastLibraryError() { return LastError; }

std::string ModuleFileName(const void* Address) {
  dl_find_object Found{};
  if (Address == nullptr || _dl_find_object(const_cast<void*>(Address), &Found) != 0 ||
      Found.dlfo_link_map == nullptr)
    return std::string();
  // The program itself: the loader gives it no usable name.
  dl_find_object Main{};
  // AT_PHDR points into the running program, so the program is the module it falls in; matching
  // link maps means Address lies in the program.
  const auto Phdr = reinterpret_cast<void*>(getauxval(AT_PHDR));
  if (Phdr != nullptr && _dl_find_object(Phdr, &Main) == 0 && Main.dlfo_link_map == Found.dlfo_link_map)
    return ProgramFileName();
  const char* Name = Found.dlfo_link_map->l_name;
  if (Name == nullptr || *Name == '\0') return std::string();
  // A relative loader name is made absolute against the working directory.
  return ExpandFileName(Name);
}

std::string ProgramFileName() {
  std::error_code Ec;
  const std::filesystem::path P = std::filesystem::read_symlink("/proc/self/exe", Ec);
  return Ec ? std::string() : P.string();
}
