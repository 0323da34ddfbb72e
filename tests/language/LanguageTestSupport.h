#pragma once

// The installation the language tests configure, with language folders.

#include <filesystem>
#include <string>

#include "tests/env/InstallationTest.h"

namespace languagetest {

using envtest::TFormPtr;

class TLanguageConfiguration : public envtest::TInstallationTest {
 protected:
  // Creates Install/MultiLanguage/<Code>/ and gives its path.
  std::string MakeLanguageFolder(const std::string& Code) {
    const std::string Folder = Install / ("MultiLanguage/" + Code + "/");
    std::filesystem::create_directories(Folder);
    return Folder;
  }
};

}  // namespace languagetest
