// The in-process run of a job: its server library is located in the
// work-library folders, brought up to date, loaded and asked to execute.

#include <algorithm>
#include <memory>
#include <string>

#include "env/OVDownLoadNewFileU.h"
#include "env/TandrelINI.h"
#include "framework/BaseGene.h"
#include "framework/SvrCtrller.h"
#include "platform/core/Automation.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"
#include "platform/os/DynLib.h"
#include "platform/os/FileUtils.h"
#include "platform/ui/Application.h"

namespace {

constexpr const char* ServerLibrarySuffix = "S.so";
// The folder a missing library is installed into, when one is configured.
constexpr const char* InstallFolderMark = "S_PKG";

// The program ID becomes part of a path: only a plain name may, so that no
// name leads outside the work-library folders.
bool IsPlainProgramID(const std::string& ProgramID) {
  return !ProgramID.empty() && std::all_of(ProgramID.begin(), ProgramID.end(), [](char C) {
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '_';
  });
}

// The manager's version answer for a library; "" when it has none.
std::string AskFileList(const Variant& Manager, const std::string& FileName, std::string& Failure) {
  if (!VarIsDispatch(Manager)) return "";
  try {
    Variant Request = VarArrayCreate({0, 0});
    Request.SetElement(0, Variant(LowerCase(FileName)));
    return VarToStr(VarCall(Manager, "GetFileList", {Request}));
  } catch (const std::exception& E) {
    // The local copy is used as it is.
    Failure = E.what();
    return "";
  }
}

bool IsUpToDate(const Variant& Manager, const std::string& FileName, const std::string& Candidate,
                std::string& Failure) {
  const std::string Answer = AskFileList(Manager, FileName, Failure);
  std::string Message;
  if (UpdateFileFromList(Answer, Candidate, Message, true)) return true;
  Failure = Message;
  return false;
}

// The first folder holding an up-to-date copy; else the copy installed into
// the install folder. "" when neither exists.
std::string LocateServerLibrary(const Variant& Manager, const TStrings& Folders, const std::string& FileName,
                                std::string& Failure) {
  if (Folders.Count() == 0) {
    Failure = "No work-library folder is configured for " + FileName;
    return "";
  }
  std::string InstallFolder;
  for (int I = 0; I < Folders.Count(); ++I) {
    const std::string& Folder = Folders.Strings(I);
    if (InstallFolder.empty() && UpperCase(Folder).find(InstallFolderMark) != std::string::npos)
      InstallFolder = Folder;
    const std::string Candidate = Folder + FileName;
    if (FileExists(Candidate) && IsUpToDate(Manager, FileName, Candidate, Failure)) return Candidate;
  }
  if (InstallFolder.empty()) InstallFolder = Folders.Strings(0);
  const std::string Candidate = InstallFolder + FileName;
  if (!IsUpToDate(Manager, FileName, Candidate, Failure)) return "";
  return Candidate;
}

// Unloads the library when the run ends, however it ends.
struct TLoadedLibrary {
  HMODULE Handle;
  ~TLoadedLibrary() { FreeLibrary(Handle); }
};

// Lets queued window messages through when the run ends, however it ends.
struct TProcessMessagesAfter {
  ~TProcessMessagesAfter() {
    try {
      Application().ProcessMessages();
    } catch (...) {
      // A handler's failure must not hide the run's outcome.
    }
  }
};

struct TControllerDeleter {
  void operator()(TSvrCtrller* Controller) const { delete Controller; }
};

// The parameter array of Execute, by the job kind.
Variant ServerModuleParams(const TfrmBaseGene& Form, const std::string& JobNumber, const std::string& Reserved,
                           const std::string& Company, const std::string& User, const std::string& Kind,
                           const std::string& Database, const Variant& Values, int Flag,
                           const std::string& RunNumber) {
  const std::string UpperKind = UpperCase(Kind);
  if (UpperKind == "B")
    return VarArrayOf({Variant(JobNumber), Variant(Company), Variant(User), Values, Variant(Database),
                       Variant(RunNumber), Variant(Form.ProductCode)});
  return VarArrayOf({Variant(JobNumber), Variant(Reserved), Variant(Company), Variant(User), Variant(Database),
                     Values, Variant(Flag), Variant(UpperKind), Variant(RunNumber), Variant(Form.ProductCode),
                     Variant(Form.CaptionsFilled ? 1 : 0), Variant(Form.GetUICodePage())});
}

// Hands the controller's error text to the form. An empty text clears the
// form's pending messages, but never those of a run that failed.
void ReportErrorText(TfrmBaseGene& Form, TSvrCtrller& Controller, bool Ran) {
  std::string Text;
  try {
    Controller.GetErrorText(Text);
  } catch (const std::exception& E) {
    Text = E.what();
  }
  if (Ran || !Trim(Text).empty()) Form.AddErrorText(Text);
}

}  // namespace

bool TfrmBaseGene::RunServerModule(const std::string& JobNumber, const std::string& ProgramCode,
                                   const std::string& Reserved, const std::string& Company,
                                   const std::string& User, const std::string& /*ServerClassName*/,
                                   const std::string& Kind, const std::string& Database, const Variant& Values,
                                   int Flag, const std::string& RunNumber) {
  Application().ProcessMessages();
  const TProcessMessagesAfter Pending;
  TStringList Folders;
  {
    const TTandrelIniS Ini;
    Ini.GetWorkDLLPaths(&Folders);
  }
  if (!IsPlainProgramID(ProgramCode)) {
    AddErrorText("'" + ProgramCode + "' names no server library");
    return false;
  }
  const std::string FileName = ProgramCode + ServerLibrarySuffix;
  std::string Failure;
  const std::string LibraryFile = LocateServerLibrary(Manager, Folders, FileName, Failure);
  if (LibraryFile.empty()) {
    AddErrorText(Failure.empty() ? "The server library " + FileName + " cannot be found" : Failure);
    return false;
  }
  std::string LoadError;
  const TLoadedLibrary Library{LoadLibrary(LibraryFile, &LoadError)};
  if (Library.Handle == nullptr) {
    AddErrorText("The server library " + LibraryFile + " cannot be loaded: " + LoadError);
    return false;
  }
  const std::string Function = "function " + ExtractFileName(LibraryFile) + "." + GetSvrControllerExport;
  const auto GetController = GetProc<TGetSvrController>(Library.Handle, GetSvrControllerExport);
  if (GetController == nullptr) {
    AddErrorText(Function + " not found!");
    return false;
  }
  const std::unique_ptr<TSvrCtrller, TControllerDeleter> Controller(GetController());
  if (Controller == nullptr) {
    AddErrorText(Function + " gave no controller");
    return false;
  }

  bool Ran = false;
  try {
    Controller->Execute(
        ServerModuleParams(*this, JobNumber, Reserved, Company, User, Kind, Database, Values, Flag, RunNumber));
    Ran = true;
  } catch (const Exception& E) {
    AddErrorText(E.Message());
  } catch (...) {
    ReportErrorText(*this, *Controller, false);
    throw;
  }
  ReportErrorText(*this, *Controller, Ran);
  return Ran;
}
