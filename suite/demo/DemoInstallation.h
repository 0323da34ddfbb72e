#pragma once

#include <string>
#include <vector>

// A complete installation in one folder, for trying the suite and for the
// end-to-end tests:
//
//   registry.reg        the installation's keys and the classes created by
//                       name (the manager, the application server object)
//   TandrelC.ini        client: the application server on 127.0.0.1
//   TandrelS.ini        server: the suite database and the server key
//   Data/suite.db       the suite database, Data/demo.db the company's
//   C_PKG/ S_PKG/ lib/  the work-library folders and the built libraries
//   MultiLanguage/CHS|CHT|ENG/   language files
//   Log/ Help/
//
// Made from nothing, or made again over an earlier one: files are rewritten
// (the server key kept), databases upgraded and only missing rows added.
struct TDemoOptions {
  std::string Folder;
  // The suite database; empty: SQLite in Data/ of the folder.
  std::string ConnectionString;
  // Where the built libraries and language files are; empty: none are copied.
  std::string LibraryFolder;
};

struct TDemoReport {
  std::string RegistryFile;
  std::string ConnectionString;
  std::vector<std::string> CopiedLibraries;
  std::vector<std::string> MissingLibraries;
  std::vector<std::string> CopiedLanguageFiles;
};

TDemoReport MakeDemoInstallation(const TDemoOptions& Options);
