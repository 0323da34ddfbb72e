/*
 * Builds a runnable demo installation in a folder. It creates the subfolders, writes the registry
 * file, the client and server ini files and a help page, then creates and fills the suite and demo
 * company databases. When a library folder is given, it also copies the built libraries and
 * language files. The returned report names the connection string, the registry file and what was
 * copied or not found. Running it again over the same folder keeps the server key and leaves
 * existing database rows as they are.
 */
#include "suite/demo/DemoInstallation.h"

#include <filesystem>
#include <fstream>
#include <random>

#include "env/KestruneU.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/SysUtils.h"
#include "platform/data/ADODB.h"
#include "platform/os/IniFiles.h"
#include "suite/db/SuiteDatabase.h"
#include "suite/demo/DemoData.h"
#include "suite/demo/TransferDemoData.h"

namespace fs = std::filesystem;

namespace {

// Written into both ini files, as is the port below.
const char* const ProductVersion = "9.0.0.0";
const char* const ServerPort = "211";

// Built library → folder of the installation it goes to.
struct TLibraryPlace {
  const char* File;
  const char* Folder;
};
// Each built file and the installation subfolder it is copied to; MakeDemoInstallation creates
// each of these folders first.
const TLibraryPlace Libraries[] = {
    {"libtandrelplatform.so", "lib/"},
    {"TandrelManager.so", "lib/"},
    {"ZedediRezevizS.so", "lib/"},
    {"tandrel-jobworker", "lib/"},
    {"Tarnick.so", "lib/"},
    {"Ravidoreva.so", "lib/"},
    {"OVDownLoad.so", "lib/"},
    {"Dorvane.so", "lib/"},
    {"TandrelQt.so", "lib/"},
    {"QVXB27C.so", "C_PKG/"},
    {"QVXB27S.so", "S_PKG/"},
};

// Truncates any existing file; a failed write shows up at the flush and is raised with errno.
void WriteText(const fs::path& File, const std::string& Text) {
  std::ofstream Out(File, std::ios::binary | std::ios::trunc);
  Out << Text;
  if (!Out.flush()) throw EInOutError("Cannot write " + File.string(), errno);
}

// A connection-string value, quoted when it holds what ends or trims one.
std::string ConnectionValue(const std::string& Text) {
  // For example, /tmp/a;b/suite.db becomes "/tmp/a;b/suite.db", and any quote inside is doubled.
  if (Text.find_first_of(";\"'") == std::string::npos && Trim(Text) == Text) return Text;
  return "\"" + StringReplaceAll(Text, "\"", "\"\"") + "\"";
}

// A .reg string value: backslashes and quotes escaped.
std::string RegString(const std::string& Text) {
  // Backslashes are escaped first, so the backslashes added for quotes are not doubled again.
  return "\"" + StringReplaceAll(StringReplaceAll(Text, "\\", "\\\\"), "\"", "\\\"") + "\"";
}

// Root ends in '/', so the library paths join it directly.
std::string RegistryText(const std::string& Root) {
  return "Windows Registry Editor Version 5.00\n\n"
         "[HKEY_LOCAL_MACHINE\\Software\\ORV\\Tandrel]\n"
         "\"ClientPath\"=" +
         RegString(Root) +
         "\n"
         "\"ServerPath\"=" +
         RegString(Root) +
         "\n"
         "\"ProfileType\"=\"0\"\n\n"
         "; New-file downloads are off: the demo's libraries are the built ones.\n"
         "[HKEY_LOCAL_MACHINE\\Software\\Zept\\Lorimand]\n"
         "\"GoAhead\"=\"0\"\n\n"
         "[HKEY_CLASSES_ROOT\\ZedediRezevizS.dmZedediRezeviz]\n"
         "\"Library\"=" +
         RegString(Root + "lib/ZedediRezevizS.so") +
         "\n\n"
         "[HKEY_CLASSES_ROOT\\Tandrel.Manager]\n"
         "\"Library\"=" +
         RegString(Root + "lib/TandrelManager.so") + "\n";
}

// The key clients prove they hold: kept when an earlier run made one.
std::string ServerKey(const fs::path& ServerIni) {
  // An existing non-empty key in TandrelS.ini is reused, so clients set up by an earlier run keep
  // matching the server.
  if (fs::exists(ServerIni)) {
    const std::string Kept = TIniFile(ServerIni.string()).ReadString("Application Server", "ServerKey", "");
    if (!Kept.empty()) return Kept;
  }
  std::random_device Random;
  std::string Key;
  // Eight draws from the random device, each formatted with %.8x, are joined into the key.
  for (int I = 0; I < 8; ++I) Key += Format("%.8x", {Variant(static_cast<int64_t>(Random()))});
  return Key;
}

std::string ClientIni(const std::string& Key) {
  return std::string("[ProductVersion]\nVersion=") + ProductVersion +
         "\n\n[CodePage]\nUICodePage=936\nDBCodePage=936\n\n"
         "[Client Components]\nLangType=CHS\n\n"
         "[Server Information]\nComputerName=127.0.0.1\nServerPort=" +
         ServerPort + "\nSupportCallBack=0\nServerKey=" + Key + "\n";
}

std::string ServerIni(const std::string& Root, const std::string& ConnectionString, const std::string& Key) {
  return std::string("[ProductVersion]\nVersion=") + ProductVersion +
         "\n\n[CodePage]\nUICodePage=936\nDBCodePage=936\n\n"
         "[DBE Setting]\nMainAlias=Tandrel\nMainUserName=tandrel\nXXXXXX=" +
         EncodePassword("") + "\nMainDBType=SQLITE\nMainDBName=" + Root +
         "Data/suite.db\nMainServerName=127.0.0.1\n\n"
         "[Application Server]\nAddress=127.0.0.1\nPort=" +
         ServerPort + "\nConnectionString=" + ConnectionString + "\nServerKey=" + Key +
         "\n; The host's local server object runs the queued jobs: no daemon serves the demo.\nLocalJobRunner=Y\n";
}

// The built language files, one folder a language, copied as they are.
void CopyLanguageFiles(const fs::path& From, const fs::path& Root, TDemoReport& Report) {
  for (const char* Language : {"CHS", "CHT", "ENG"}) {
    const fs::path Source = From / Language;
    const fs::path Target = Root / "MultiLanguage" / Language;
    // A missing language folder is reported among the missing libraries rather than failing. Only
    // .Lng files are copied, replacing older copies.
    if (!fs::is_directory(Source)) {
      Report.MissingLibraries.push_back(std::string("MultiLanguage/") + Language);
      continue;
    }
    for (const auto& Entry : fs::directory_iterator(Source)) {
      if (!Entry.is_regular_file() || Entry.path().extension() != ".Lng") continue;
      fs::copy_file(Entry.path(), Target / Entry.path().filename(), fs::copy_options::overwrite_existing);
      Report.CopiedLanguageFiles.push_back(std::string(Language) + "/" + Entry.path().filename().string());
    }
  }
}

}  // namespace

TDemoReport MakeDemoInstallation(const TDemoOptions& Options) {
  // A blank folder is refused before anything is created.
  if (Trim(Options.Folder).empty()) throw Exception("The demo installation needs a folder");
  const fs::path Root = fs::absolute(Options.Folder).lexically_normal();
  std::string RootText = Root.string();
  // The check avoids doubling a slash the normalized path may already end in.
  if (RootText.back() != '/') RootText += '/';
  for (const char* Sub : {"Data", "Log", "lib", "C_PKG", "S_PKG", "Help/QVX", "MultiLanguage/CHS", "MultiLanguage/CHT",
                          "MultiLanguage/ENG"})
    fs::create_directories(Root / Sub);

  TDemoReport Report;
  // Without a given connection string, a SQLite one points at Data/suite.db under the root, quoted
  // as needed.
  Report.ConnectionString = Options.ConnectionString.empty()
                                ? "Provider=SQLite;Data Source=" + ConnectionValue(RootText + "Data/suite.db")
                                : Options.ConnectionString;
  // The key is read before TandrelS.ini is rewritten below, so a rerun keeps it.
  const std::string Key = ServerKey(Root / "TandrelS.ini");
  Report.RegistryFile = RootText + "registry.reg";
  WriteText(Report.RegistryFile, RegistryText(RootText));
  WriteText(Root / "TandrelC.ini", ClientIni(Key));
  WriteText(Root / "TandrelS.ini", ServerIni(RootText, Report.ConnectionString, Key));
  WriteText(Root / "Help/QVX/13270000.html",
            "<html><head><meta charset=\"UTF-8\"><title>销退单抛转作业</title></head><body>"
            "<h1>销退单抛转作业</h1><p>选择销退单单号后, 按「后台处理」排入工作队列, 或按「直接处理」立即抛转。</p>"
            "</body></html>\n");

  // Create mode skips the existence checks. The demo database is registered before either fill
  // step, which the demo data needs.
  auto Db = OpenSuiteDatabase(Report.ConnectionString, TOpenMode::Create);
  AddCompanyDatabase(*Db, DemoCompany, "演示贸易公司", DemoDatabase);
  FillDemoData(*Db);
  FillTransferDemoData(*Db, DemoCompany, DemoDatabase);
  Db->SetConnected(false);

  // Library copying is optional: without a folder only the configuration and databases are made.
  // Each missing file is recorded rather than raised.
  if (!Options.LibraryFolder.empty()) {
    for (const TLibraryPlace& Library : Libraries) {
      const fs::path From = fs::path(Options.LibraryFolder) / Library.File;
      if (!fs::exists(From)) {
        Report.MissingLibraries.push_back(Library.File);
        continue;
      }
      fs::copy_file(From, Root / Library.Folder / Library.File, fs::copy_options::overwrite_existing);
      Report.CopiedLibraries.push_back(std::string(Library.Folder) + Library.File);
    }
    CopyLanguageFiles(fs::path(Options.LibraryFolder) / "MultiLanguage", Root, Report);
  }
  return Report;
}
