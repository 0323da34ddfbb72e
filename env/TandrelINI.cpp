/*
 * Loads the client or the server settings of an installation from its INI file. LocateIniFile
 * resets every shared field of TTandrelIniBase to its default, finds the installation folder in
 * the registry, and picks a per-user profile INI or the installation's own. Each Load then reads
 * its sections into fields, the server's into a 4×8 DBSettings grid, and derives the code-page
 * conversion modes from the UI, system and database code pages. The constructors call Load and
 * catch std::exception, so a half-read file leaves the remaining fields at their defaults.
 * ErrorCode carries a code for the two failures that have one.
 */
#include "env/TandrelINI.h"

#include <cstdlib>
#include <exception>
#include <vector>

#include "env/KestruneU.h"
#include "env/LibStrs.h"
#include "platform/core/Classes.h"
#include "platform/core/CodePage.h"
#include "platform/core/SysUtils.h"
#include "platform/os/FileUtils.h"
#include "platform/os/IniFiles.h"
#include "platform/os/Registry.h"
#include "platform/os/SystemInfo.h"

namespace {

constexpr int MaxUserNameLength = 31;

std::string SystemCodePageText() {
  const std::string CodePage = IntToStr(GetSystemCodePage());
  // Any system code page other than 936 or 950 is reported as "437".
  return CodePage == "936" || CodePage == "950" ? CodePage : "437";
}

uint8_t UIConvertModeOf(const std::string& UICodePage, const std::string& SysCodePage) {
  // The UI code page decides first: UI "950" gives 2 on any system, UI "936" on a "950" system
  // gives 4, and everything else gives 0.
  if (UICodePage == "950") return 2;
  if (UICodePage == "936" && SysCodePage == "950") return 4;
  return 0;
}

uint8_t DBConvertModeOf(const std::string& UICodePage, const std::string& DBCodePage) {
  // Only a mismatch between 936 and 950 converts: UI "950" with DB "936" gives 2, the reverse
  // gives 1, and equal or other pages give 0.
  if (UICodePage == "950" && DBCodePage == "936") return 2;
  if (UICodePage == "936" && DBCodePage == "950") return 1;
  return 0;
}

void ComputeConvertModes(TTandrelIniBase& Reader) {
  // Reads the three code-page fields, so it must run after they are set; each Load calls it again
  // after ReadCodePages.
  Reader.UIConvertMode = UIConvertModeOf(Reader.UICodePage, Reader.SysCodePage);
  Reader.DBConvertMode = DBConvertModeOf(Reader.UICodePage, Reader.DBCodePage);
}

// A host that runs one job in a chosen language names it in the process's
// environment; the installation's files stay as they are.
const char* const UICodePageVariable = "TANDREL_UI_CODEPAGE";

void ReadCodePages(TTandrelIniBase& Reader, const TIniFile& Ini) {
  // The UI code page defaults to the system's, not to a fixed value.
  Reader.UICodePage = Ini.ReadString("CodePage", "UICodePage", Reader.SysCodePage);
  const char* Chosen = std::getenv(UICodePageVariable);
  // The environment overrides the INI only for "936", "950" or "437"; any other value is ignored.
  if (Chosen != nullptr && (std::string(Chosen) == "936" || std::string(Chosen) == "950" || std::string(Chosen) == "437"))
    Reader.UICodePage = Chosen;
  Reader.DBCodePage = Ini.ReadString("CodePage", "DBCodePage", "936");
}

bool IsTruthy(const std::string& Text) {
  const std::string Upper = UpperCase(Text);
  // The comparison ignores case: "yes", "True", "y" and "1" are true, while everything else,
  // including '' and "0", is false.
  return Upper == "1" || Upper == "Y" || Upper == "YES" || Upper == "TRUE";
}

// A value that cannot be read as text counts as missing.
std::string ReadRegistryText(const TRegistry& Registry, const std::string& Name) {
  try {
    return Registry.ReadString(Name);
  } catch (const std::exception&) {
    return std::string();
  }
}

// The defaults, then the installation folder (BaseValue of the registry key,
// into BasePath), the profile folder and the INI file's name. False when
// loading stops here.
bool LocateIniFile(TTandrelIniBase& Reader, const char* BaseValue, const char* IniName, std::string& BasePath) {
  // Every shared field is reset before the registry is touched. An early false thus leaves
  // defaults, and conversion modes matching them, rather than values from an earlier Load.
  Reader.ErrorCode.clear();
  BasePath.clear();
  Reader.ProfilePath.clear();
  Reader.ProfileType = "0";
  Reader.UserName = "Default";
  Reader.DBCodePage = "936";
  Reader.SysCodePage = SystemCodePageText();
  Reader.UICodePage = Reader.SysCodePage;
  Reader.SupportCallBack = false;
  ComputeConvertModes(Reader);
  Reader.IniFileName.clear();

  TRegistry Registry;
  Registry.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!Registry.OpenKeyReadOnly(TandrelRegistryKey)) {
    // Only an unopenable key sets an error code; an empty installation value below returns false
    // with ErrorCode still empty.
    Reader.ErrorCode = "E;000015";
    return false;
  }
  BasePath = ReadRegistryText(Registry, BaseValue);
  // A ProfileType that cannot be read becomes '', which is treated as "0" below.
  Reader.ProfileType = ReadRegistryText(Registry, "ProfileType");
  Registry.CloseKey();
  if (BasePath.empty()) return false;
  BasePath = IncludeTrailingPathDelimiter(BasePath);

  if (Reader.ProfileType.empty() || Reader.ProfileType == "0") {
    Reader.ProfilePath = BasePath;
  } else {
    // The login name is cut to MaxUserNameLength characters as Utf8Copy counts them. It serves
    // both as the profile subfolder and as UserName.
    const std::string User = Utf8Copy(GetUserName(), 1, MaxUserNameLength);
    Reader.ProfilePath = BasePath + "Profile/" + User + "/";
    Reader.UserName = User;
  }
  Reader.IniFileName = Reader.ProfilePath + IniName;
  // Without a per-user INI the installation's own is used, yet UserName keeps the login name.
  if (!FileExists(Reader.IniFileName)) {
    Reader.ProfilePath = BasePath;
    Reader.IniFileName = BasePath + IniName;
  }
  return true;
}

// A configured folder below the installation unless it has a root, a drive
// or a network name.
std::string ResolveFolder(const std::string& BasePath, const std::string& Folder) {
  // A folder counts as relative only when it has no drive and starts with neither separator; an
  // empty folder is not relative.
  const bool Relative = ExtractFileDrive(Folder).empty() && !Folder.empty() && Folder[0] != '\\' &&
                        Folder[0] != '/';
  // Relative folders get forward slashes: "Pkg\Jobs\" under "/opt/t/" gives "/opt/t/Pkg/Jobs/".
  return Relative ? BasePath + StringReplaceAll(Folder, "\\", "/")
                  : ResolveConfiguredPath(BasePath, Folder);
}

// The configured folder with its closing "\" (either separator counts). An
// empty value thus becomes "\": the installation folder, never the root.
std::string WithFolderEnd(const std::string& Folder) {
  if (!Folder.empty() && (Folder.back() == '\\' || Folder.back() == '/')) return Folder;
  return Folder + '\\';
}

// The "WorkDLLPath" lines' folders, or DefaultFolder below the installation.
void FillWorkDLLPaths(TStrings& Paths, const TIniFile& Ini, const std::string& BasePath,
                      const char* DefaultFolder) {
  TStringList Lines;
  Ini.ReadSectionValues("WorkDLLPath", &Lines);
  // Paths is cleared even when the section is empty, so a reload never keeps old entries.
  Paths.Clear();
  if (Lines.Count() == 0) {
    // An empty or missing section yields exactly one entry, the default folder below the
    // installation.
    Paths.Add(BasePath + DefaultFolder);
    return;
  }
  for (int I = 0; I < Lines.Count(); ++I)
    Paths.Add(ResolveFolder(BasePath, WithFolderEnd(Lines.ValueFromIndex(I))));
}

}  // namespace

// The list exists before any Load, which writes into it through this pointer.
TTandrelIniBase::TTandrelIniBase() : WorkDLLPaths(std::make_unique<TStringList>()) {}

TTandrelIniBase::~TTandrelIniBase() = default;

// --- client ---------------------------------------------------------------

TTandrelIniC::TTandrelIniC() {
  try {
    // Only std::exception is caught, and the values read before the throw stay.
    Load();
  } catch (const std::exception&) {
    // What could not be read keeps its default.
  }
}

TTandrelIniC::~TTandrelIniC() = default;

bool TTandrelIniC::Load() {
  // ClientPath receives the installation folder that FillWorkDLLPaths below resolves against.
  if (!LocateIniFile(*this, "ClientPath", "TandrelC.ini", ClientPath)) return false;
  const TIniFile Ini(IniFileName);
  LangType = Ini.ReadString("Client Components", "LangType", "ENG");
  Version = Ini.ReadString("ProductVersion", "Version", "");
  CreateGifBeforeSendEF = Ini.ReadString("UserDefine", "CreateGifBeforeSendEF", "Y");
  ReadCodePages(*this, Ini);
  SupportCallBack = IsTruthy(Ini.ReadString("Server Information", "SupportCallBack", "0"));
  const std::string Names = Trim(Ini.ReadString("Server Information", "ComputerName", "127.0.0.1"));
  const int Port = Ini.ReadInteger("Server Information", "ServerPort", 211);
  ServerKey = Ini.ReadString("Server Information", "ServerKey", "");
  AutoCheckNewMsg = Ini.ReadString("TaskMessageCenter Setting", "AutoCheckNewMsg", "1");
  CheckInterval = Ini.ReadString("TaskMessageCenter Setting", "CheckInterval", "1");
  PopupMsg = Ini.ReadString("TaskMessageCenter Setting", "PopupMsg", "1");
  LoginCheck = Ini.ReadString("TaskMessageCenter Setting", "LoginCheck", "0");
  // Recomputed here because ReadCodePages may have changed both the UI and the DB code page.
  ComputeConvertModes(*this);
  if (!FillServerList(Names, Port)) {
    ErrorCode = "E;000016";
    // After this failure the work paths are not read, and WorkDLLPaths keeps what it held.
    return false;
  }
  FillWorkDLLPaths(*WorkDLLPaths, Ini, ClientPath, "C_PKG/");
  return true;
}

// Names separated by ";", every one with the same port; the names are not
// trimmed and may be empty. False when there is no name at all.
bool TTandrelIniC::FillServerList(std::string Names, int Port) {
  // One trailing ";" is dropped, so "h1;h2;" gives two names, and "a;;b" gives "a", '' and "b".
  if (!Names.empty() && Names.back() == ';') Names.pop_back();
  if (Names.empty()) return false;
  std::vector<std::string> Computers;
  while (!Names.empty()) Computers.push_back(CutSepField(Names, ";"));
  ServerList = VarArrayCreate({0, 1, 0, static_cast<int>(Computers.size()) - 1});
  for (int I = 0; I < static_cast<int>(Computers.size()); ++I) {
    ServerList.SetElement(0, I, Computers[static_cast<size_t>(I)]);
    ServerList.SetElement(1, I, Port);
  }
  return true;
}

// --- server ---------------------------------------------------------------

TTandrelIniS::TTandrelIniS() {
  try {
    Load();
  } catch (const std::exception&) {
    // What could not be read keeps its default.
  }
}

TTandrelIniS::~TTandrelIniS() = default;

void TTandrelIniS::GetWorkDLLPaths(TStrings* List) const {
  // A null list is ignored; otherwise its contents are replaced by a copy of the work paths.
  if (List != nullptr) List->Assign(WorkDLLPaths.get());
}

bool TTandrelIniS::Load() {
  if (!LocateIniFile(*this, "ServerPath", "TandrelS.ini", ServerPath)) return false;
  // The grid is created before any read. Row 0 holds the main database, row 1 the temporary one,
  // row 2 mostly the DBPasswordCtrl values and row 3 the Ect values, in up to eight columns.
  DBSettings = VarArrayCreate({0, 3, 0, 7});
  const TIniFile Ini(IniFileName);
  const auto Text = [&Ini](const char* Section, const char* Key, const char* Default) {
    return Variant(Ini.ReadString(Section, Key, Default));
  };
  const auto Number = [&Ini](const char* Section, const char* Key, int Default) {
    return Variant(Ini.ReadInteger(Section, Key, Default));
  };
  const auto Password = [&Ini](const char* Key) {
    return Variant(DecodePassword(Ini.ReadString("DBE Setting", Key, "")));
  };
  // Reads column 5 of row 0, so MainServerName must be stored before either address is resolved; a
  // blank address takes the main server's name.
  const auto MainServerOr = [this](const std::string& Address) {
    return Trim(Address).empty() ? VarToStr(DBSettings.GetElement(0, 5)) : Address;
  };
  const char* const Dbe = "DBE Setting";

  Version = Ini.ReadString("ProductVersion", "Version", "");
  ReadCodePages(*this, Ini);
  DBSettings.SetElement(0, 1, Text(Dbe, "MainUserName", "sa"));
  // The main password is kept under this very name.
  DBSettings.SetElement(0, 2, Password("XXXXXX"));
  DBSettings.SetElement(0, 0, Text(Dbe, "MainAlias", "Dravik"));
  DBSettings.SetElement(0, 3, Text(Dbe, "MainDBType", "MSSQL"));
  DBSettings.SetElement(0, 4, Text(Dbe, "MainDBName", ""));
  DBSettings.SetElement(0, 5, Text(Dbe, "MainServerName", ""));
  SystemControlAddress = MainServerOr(Ini.ReadString(Dbe, "SystemControlAddress", ""));
  OtherSystemControlAddress = MainServerOr(Ini.ReadString(Dbe, "OtherSystemControlAddress", ""));
  DBSettings.SetElement(0, 6, Number(Dbe, "MainConnectionTimeOut", 300));
  DBSettings.SetElement(0, 7, Number(Dbe, "MainCommandTimeOut", 3000));
  DBSettings.SetElement(1, 0, Text(Dbe, "TempAlias", "DravikTemp"));
  DBSettings.SetElement(1, 1, Text(Dbe, "TempUserName", "sa"));
  DBSettings.SetElement(1, 2, Password("TempPassword"));
  DBSettings.SetElement(1, 3, Text(Dbe, "TempDBType", "PARADOX"));
  DBSettings.SetElement(1, 4, Text(Dbe, "TempDBName", ""));
  DBSettings.SetElement(1, 5, Text(Dbe, "TempDriverName", "PostgreSQL"));
  DBSettings.SetElement(1, 6, Number(Dbe, "TempConnectionTimeOut", 300));
  DBSettings.SetElement(1, 7, Number(Dbe, "TempCommandTimeOut", 3000));
  // The computer name is trimmed here, unlike the other texts.
  DBSettings.SetElement(2, 0, Trim(Ini.ReadString("DBPasswordCtrl", "ComputerName", "")));
  DBSettings.SetElement(2, 1, Number("DBPasswordCtrl", "ServerPort", 211));
  DBSettings.SetElement(2, 2, Number("DBPasswordCtrl", "ClientSocketPort", 1024));
  // The server takes SupportCallBack from DBPasswordCtrl, not from a "Server Information" section.
  SupportCallBack = IsTruthy(Ini.ReadString("DBPasswordCtrl", "SupportCallBack", "0"));
  DBSettings.SetElement(2, 3, Text(Dbe, "DataBaseCodeOrder", "Chinese_Taiwan_Stroke_BIN"));
  DBSettings.SetElement(3, 0, Text(Dbe, "EctAlias", "EDIDATA"));
  DBSettings.SetElement(3, 1, Text(Dbe, "EctUserName", "sa"));
  DBSettings.SetElement(3, 2, Text(Dbe, "EctPassword", ""));  // kept as stored
  FillWorkDLLPaths(*WorkDLLPaths, Ini, ServerPath, "S_PKG/");

  const std::string DBType = VarToStr(DBSettings.GetElement(0, 3));
  // Matching ignores case: "Oracle" gives 1, "db2" gives 2, and MSSQL or anything else gives 0.
  MainDBKind = SameText(DBType, "ORACLE") ? 1 : SameText(DBType, "DB2") ? 2 : 0;
  // This runs last, after ReadCodePages, so the modes match the INI's code pages.
  ComputeConvertModes(*this);
  return true;
}
