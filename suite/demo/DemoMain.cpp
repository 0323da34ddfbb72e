// tandrel-demo: makes the demo installation in a folder.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>

#include "suite/demo/DemoInstallation.h"

// The default folder is relative to the working directory. Exit status: CLI11's own code for help
// or bad arguments, 0 when the installation was made, and 1 when MakeDemoInstallation throws.
int main(int Argc, char** Argv) {
  TDemoOptions Options;
  Options.Folder = "tandrel-demo";
  std::error_code Ec;
  // The default library folder is the one holding the running program, read through
  // /proc/self/exe. If that link cannot be read, Ec is set and the path is empty, so by default no
  // libraries are copied.
  Options.LibraryFolder = std::filesystem::read_symlink("/proc/self/exe", Ec).parent_path().string();
  CLI::App App{"Makes a complete Tandrel installation with demo data in a folder (again over an earlier one)."};
  App.add_option("folder", Options.Folder, "the installation folder")->capture_default_str();
  App.add_option("--database", Options.ConnectionString,
                 "the suite database's connection string (default: SQLite in the folder's Data/)");
  App.add_option("--libraries", Options.LibraryFolder, "where the built libraries are")->capture_default_str();
  // Help or a parse error ends main here with CLI11's exit code, before anything is written.
  CLI11_PARSE(App, Argc, Argv);
  try {
    const TDemoReport Report = MakeDemoInstallation(Options);
    std::cout << "Installation: " << std::filesystem::absolute(Options.Folder).string() << "\n"
              << "Suite database: " << Report.ConnectionString << "\n";
    for (const std::string& Library : Report.CopiedLibraries) std::cout << "Library: " << Library << "\n";
    std::cout << "Language files: " << Report.CopiedLanguageFiles.size() << "\n";
    // Libraries listed as not built are reported but do not change the exit status.
    for (const std::string& Library : Report.MissingLibraries) std::cout << "Not built: " << Library << "\n";
    std::cout << "Use it with: export TANDREL_REGISTRY=" << Report.RegistryFile << "\n";
    return 0;
  } catch (const std::exception& E) {
    std::cerr << "tandrel-demo: " << E.what() << "\n";
    return 1;
  }
}
