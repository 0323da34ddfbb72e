/*
 * Builds the parameter array a job's server library takes, finds that library by program ID and
 * runs it in this process. RunJobLibraryWith loads the file and asks its exported function for a
 * controller. It calls Execute and then reads the controller's own error text, gathering every
 * problem into one text joined by "; ".
 */
#include "suite/appserver/JobLibrary.h"

#include <algorithm>

#include "framework/SvrCtrller.h"
#include "platform/core/SysUtils.h"
#include "platform/os/DynLib.h"
#include "platform/os/FileUtils.h"

namespace {

// Empty texts add nothing, so the separator appears only between two real messages.
void AppendError(std::string& ErrorText, const std::string& Text) {
  if (Text.empty()) return;
  if (!ErrorText.empty()) ErrorText += "; ";
  ErrorText += Text;
}

// Frees the library however the run ends.
class TLoadedLibrary {
 public:
  explicit TLoadedLibrary(HMODULE Handle) : Handle_(Handle) {}
  ~TLoadedLibrary() { FreeLibrary(Handle_); }
  TLoadedLibrary(const TLoadedLibrary&) = delete;
  TLoadedLibrary& operator=(const TLoadedLibrary&) = delete;

 private:
  HMODULE Handle_;
};

}  // namespace

Variant JobLibraryParams(const TJobLibraryRun& Run) {
  const std::string Kind = UpperCase(Run.JobKind);
  // A batch job gets seven elements with the values fourth; any other kind gets twelve, with the
  // values sixth and the upper-cased kind eighth.
  if (Kind == "B") {
    return VarArrayOf({Run.JobNumber, Run.CompanyCode, Run.UserCode, Run.Values, Run.DatabaseCode, Run.RunNumber,
                       Run.ProductCode});
  }
  return VarArrayOf({Run.JobNumber, Run.Reserved, Run.CompanyCode, Run.UserCode, Run.DatabaseCode, Run.Values,
                     Run.Flag, Kind, Run.RunNumber, Run.ProductCode, Run.CaptionsFilled ? 1 : 0, Run.UICodePage});
}

std::string FindJobLibrary(const std::vector<std::string>& Folders, const std::string& ProgramID) {
  // The name becomes part of a path: nothing but a plain name may lead
  // outside the work-library folders.
  const bool Plain = !ProgramID.empty() && std::all_of(ProgramID.begin(), ProgramID.end(), [](char C) {
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '_';
  });
  // Dots, slashes and every other character are refused, so "../x" or an empty ID finds no
  // library.
  if (!Plain) return "";
  const std::string FileName = ProgramID + "S.so";
  for (const std::string& Folder : Folders) {
    const std::string Candidate = IncludeTrailingPathDelimiter(Folder) + FileName;
    if (FileExists(Candidate)) return Candidate;
  }
  return "";
}

bool RunJobLibrary(const std::string& LibraryFile, const TJobLibraryRun& Run, std::string& ErrorText) {
  return RunJobLibraryWith(LibraryFile, JobLibraryParams(Run), ErrorText);
}

bool RunJobLibraryWith(const std::string& LibraryFile, const Variant& Params, std::string& ErrorText) {
  std::string LoadError;
  const HMODULE Handle = LoadLibrary(LibraryFile, &LoadError);
  if (Handle == nullptr) {
    AppendError(ErrorText, "Cannot load the job library " + LibraryFile + ": " + LoadError);
    return false;
  }
  // Declared before the controller is deleted below, so the library stays loaded until after that
  // delete has run its code.
  TLoadedLibrary Library(Handle);
  const auto GetController = GetProc<TGetSvrController>(Handle, GetSvrControllerExport);
  if (GetController == nullptr) {
    AppendError(ErrorText, "The job library " + LibraryFile + " lacks the function " + GetSvrControllerExport);
    return false;
  }
  TSvrCtrller* Controller = GetController();
  if (Controller == nullptr) {
    AppendError(ErrorText, "The job library " + LibraryFile + " gave no controller");
    return false;
  }
  bool Done = false;
  try {
    Controller->Execute(Params);
    Done = true;
  } catch (const std::exception& E) {
    AppendError(ErrorText, E.what());
  } catch (...) {
    AppendError(ErrorText, "The job library failed with an unknown exception");
  }
  // The controller's error text is read whether or not Execute succeeded, so a true result may
  // still come with a non-empty ErrorText.
  try {
    std::string Own;
    Controller->GetErrorText(Own);
    AppendError(ErrorText, Own);
  } catch (...) {
    AppendError(ErrorText, "The job library's error text could not be read");
  }
  delete Controller;
  return Done;
}
