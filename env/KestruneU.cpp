/*
 * Writes dated lines to a component log in a per-user folder, turns exceptions into multi-line
 * error reports, and reversibly scrambles passwords into hexadecimal text. GetKestruneHome chooses
 * the folder and WriteKestruneLog stamps and appends each line under it. WriteErrorReport writes
 * its header and each line of ExceptionLines through WriteKestruneLog, one call per line.
 * DecodePassword undoes EncodePassword pair by pair and reports an unreadable pair through
 * WriteErrorReport.
 */
#include "env/KestruneU.h"

#include <cxxabi.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <vector>

#include "env/LibStrs.h"
#include "platform/core/DateUtils.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/SysUtils.h"
#include "platform/os/PrivateFiles.h"

namespace {

// Everyone may write to the temporary folder: the logs go to the user's own
// folder there.
std::string PrivateTempFolder(const std::string& Temp) {
  // The effective user id in the folder name keeps each user's logs in a folder of their own.
  return PrivateFolder(Temp, "tandrel-" + std::to_string(::geteuid()));
}

}  // namespace

std::string GetKestruneHome() {
  // The registry folder wins; an empty temporary directory or any exception falls through to
  // "/tmp".
  try {
    const std::string Folder = RegisteredTandrelFolder();
    if (!Folder.empty()) return Folder;
    const std::string Temp = GetTempDirectory();
    if (!Temp.empty()) return PrivateTempFolder(Temp);
  } catch (...) {
    // Falls back below, whatever went wrong.
  }
  return PrivateTempFolder("/tmp");
}

bool WriteKestruneLog(const std::string& Text) {
  try {
    const std::string Home = GetKestruneHome();
    // No folder could be made safe: the line is skipped.
    if (Home.empty()) return false;
    const TDateTime Stamp = Now();
    // One file per day, so every line stamped on the same day goes to the same file.
    const std::string FileName = "Alert_Kestrune_" + FormatDateTime("yyyymmdd", Stamp) + ".log";
    const std::string Line = "[" + FormatDateTime("ddddd tt", Stamp) + "] " + Text;
    return AppendLogLine(Home, FileName, Line);
  } catch (...) {
    return false;
  }
}

namespace {

const std::string Hyphens(34, '-');

std::string ClassNameOf(const std::exception& E) {
  // The platform's own exceptions give their class name; any other is named by its demangled type
  // name, or the raw type name when demangling fails.
  if (const auto* Own = dynamic_cast<const Exception*>(&E)) return Own->ClassName();
  int Status = 0;
  // The demangled name is allocated by the ABI call, so the pointer releases it with std::free.
  std::unique_ptr<char, void (*)(void*)> Name(
      abi::__cxa_demangle(typeid(E).name(), nullptr, nullptr, &Status), std::free);
  return Status == 0 && Name ? Name.get() : typeid(E).name();
}

std::string CodedLine(const char* Kind, int Index, int Code, const std::string& Message) {
  // "%.2d" pads the index, so the third engine error reads "EDBEngineError Error 03: Code: ...".
  return Format(std::string(Kind) + " Error %.2d: Code: %d, Message: %s", {Index, Code, Message});
}

// The lines describing E, the last one giving their count.
std::vector<std::string> ExceptionLines(const std::exception& E) {
  std::vector<std::string> Lines;
  const auto* Engine = dynamic_cast<const EDBEngineError*>(&E);
  // An engine error holding no errors takes the last branch instead.
  if (Engine != nullptr && Engine->ErrorCount() > 0) {
    for (int I = 0; I < Engine->ErrorCount(); ++I)
      Lines.push_back(CodedLine("EDBEngineError", I + 1, Engine->Errors(I).ErrorCode,
                                Engine->Errors(I).Message));
  } else if (const auto* System = dynamic_cast<const EOSError*>(&E)) {
    Lines.push_back(CodedLine("EWin32Error", 1, System->ErrorCode(), System->Message()));
  } else if (const auto* InOut = dynamic_cast<const EInOutError*>(&E)) {
    Lines.push_back(CodedLine("EInOutError", 1, InOut->ErrorCode(), InOut->Message()));
  } else {
    // An engine error without engine errors is told like any other, so its
    // message is kept.
    Lines.push_back(Format("Exception is %s\r\nMessage %.2d: ", {ClassNameOf(E), 1}) + E.what());
  }
  // The count covers only the lines before it: an engine error holding two errors gives two lines,
  // then "ErrorMessage Count: 2".
  Lines.push_back(Format("ErrorMessage Count: %d", {static_cast<int>(Lines.size())}));
  return Lines;
}

}  // namespace

void WriteErrorReport(const std::exception* E, const std::string& Where,
                      const std::string& ProgrammerMessage) noexcept {
  try {
    // A blank Where gives a plain rule of 68 hyphens; otherwise Where sits between two runs of 34.
    WriteKestruneLog(Trim(Where).empty() ? Hyphens + Hyphens
                                         : Hyphens + " on " + Where + " " + Hyphens);
    if (E != nullptr) {
      WriteKestruneLog("讯息信息:");
      for (const std::string& Line : ExceptionLines(*E)) WriteKestruneLog(Line);
    }
    if (!Trim(ProgrammerMessage).empty()) WriteKestruneLog("Programer Message: " + ProgrammerMessage);
  } catch (...) {
    // A report that cannot be written is lost, never raised.
  }
}

namespace {

const std::string BlankPasswordMarker = "QZ_Mark_Blank_CredentialsValueIsNone";
const std::string BadPasswordMarker = "QZ_Mark_CredentialBad";

unsigned char RotateRight(unsigned char Value, int Places) {
  Places %= 8;
  // The "% 8" keeps a zero rotation from shifting by 8. For example, 0x81 rotated right by 1 gives
  // 0x40 | 0x80 = 0xC0.
  return static_cast<unsigned char>((Value >> Places) | (Value << ((8 - Places) % 8)));
}

// Rotating left by n is rotating right by 8 - n % 8; n = 9 becomes a right rotation by 7, the same
// as left by 1.
unsigned char RotateLeft(unsigned char Value, int Places) { return RotateRight(Value, 8 - Places % 8); }

int HexDigitValue(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  return -1;
}

}  // namespace

std::string EncodePassword(const std::string& Plain) {
  // An empty password is scrambled as the marker, so a stored form is never empty.
  const std::string& Text = Plain.empty() ? BlankPasswordMarker : Plain;
  std::string Scrambled;
  for (size_t I = 0; I < Text.size(); ++I) {
    // Positions count from 1, so the first character turns by 1 and the ninth by 9, the same as by
    // 1.
    const unsigned char Rotated = RotateRight(static_cast<unsigned char>(Text[I]), static_cast<int>(I + 1));
    Scrambled += Format("%.2x", {static_cast<int>(Rotated)});
  }
  return Scrambled;
}

std::string DecodePassword(const std::string& Scrambled) {
  std::string Plain;
  // A counts pairs from 1, and a trailing odd digit never forms a pair: "4142F" decodes two
  // characters.
  for (size_t A = 1; 2 * A <= Scrambled.size(); ++A) {
    const int High = HexDigitValue(Scrambled[2 * A - 2]);
    const int Low = HexDigitValue(Scrambled[2 * A - 1]);
    if (High < 0 || Low < 0) {
      const EConvertError Failure("'$" + Scrambled.substr(2 * A - 2, 2) + "' is not a valid integer value");
      // The report's Where is itself the scrambled form of a fixed name, not plain text.
      WriteErrorReport(&Failure, EncodePassword("DecodeSQLSa"), "解析 Sa 时发生错误!");
      return BadPasswordMarker;
    }
    // Left rotation by the pair's position undoes EncodePassword's right rotation.
    Plain += static_cast<char>(RotateLeft(static_cast<unsigned char>(High * 16 + Low), static_cast<int>(A)));
  }
  // Decoding the marker yields '', so an empty password round-trips.
  return Plain == BlankPasswordMarker ? std::string() : Plain;
}
