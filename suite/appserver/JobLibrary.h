#pragma once

#include <string>
#include <vector>

#include "platform/core/Variant.h"

// Runs a job through its server library (ProgramID + "S.so", found in the
// work-library folders) on this machine, as a direct run on the server does.
struct TJobLibraryRun {
  std::string JobNumber;
  std::string ProgramID;
  std::string Reserved;
  std::string CompanyCode;
  std::string UserCode;
  std::string JobKind;
  std::string DatabaseCode;
  Variant Values;
  int Flag = 1;
  std::string RunNumber;
  int ProductCode = 0;
  bool CaptionsFilled = true;
  std::string UICodePage = "936";
};

// The parameter array the controller's Execute gets: seven elements for a
// batch job (kind "B" in any case), twelve for any other.
Variant JobLibraryParams(const TJobLibraryRun& Run);

// The library's file in the first folder holding it; empty when none does,
// or when the program ID is no plain name (letters, digits, "_").
std::string FindJobLibrary(const std::vector<std::string>& Folders, const std::string& ProgramID);

// Loads the library, runs the job and unloads it. True when Execute
// returned normally; ErrorText receives what went wrong (a missing library
// or export, the exception of Execute) followed by the controller's own
// error text.
bool RunJobLibrary(const std::string& LibraryFile, const TJobLibraryRun& Run, std::string& ErrorText);
// The same with the parameter array made already (JobLibraryParams).
bool RunJobLibraryWith(const std::string& LibraryFile, const Variant& Params, std::string& ErrorText);
