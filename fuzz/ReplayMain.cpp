/*
 * Replays stored inputs through every harness in the FuzzTargets table, for builds without
 * libFuzzer. For each harness it visits the corpus folder and then the regressions folder, skips a
 * folder that does not exist, and runs the regular files in sorted path order. A usage error
 * returns 2; otherwise the program returns 0 after printing the counts.
 */
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzTarget.h"

// Runs every harness on every input of its corpus and regression folders
// (FOLDER/corpus/<Name>/, FOLDER/regressions/<Name>/): a crash found once
// stays found.
int main(int Argc, char** Argv) {
  if (Argc != 2) {
    std::fprintf(stderr, "usage: fuzz_replay FUZZ_FOLDER\n");
    return 2;
  }
  namespace fs = std::filesystem;
  int Inputs = 0;
  for (const auto& [Name, Body] : FuzzTargets()) {
    for (const char* Kind : {"corpus", "regressions"}) {
      const fs::path Folder = fs::path(Argv[1]) / Kind / Name;
      if (!fs::is_directory(Folder)) continue;
      std::vector<fs::path> Files;
      for (const auto& Entry : fs::directory_iterator(Folder))
        if (Entry.is_regular_file()) Files.push_back(Entry.path());
      std::sort(Files.begin(), Files.end());
      for (const fs::path& File : Files) {
        std::ifstream In(File, std::ios::binary);
        const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
        std::printf("%s: %s\n", Name.c_str(), File.filename().c_str());
        // The name is flushed before the run, so an input that crashes the process is still the
        // last line of output.
        std::fflush(stdout);
        Body(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size());
        ++Inputs;
      }
    }
  }
  std::printf("%d inputs replayed through %zu harnesses\n", Inputs, FuzzTargets().size());
  return 0;
}
