#pragma once

// An installation the tests configure: a registry file naming one folder as
// client and server installation, its TandrelC.ini and TandrelS.ini, the
// system code page, and a fresh headless widgetset.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/HeadlessWidgetSet.h"
#include "tests/env/EnvTestSupport.h"

namespace envtest {

// Forms are freed with Free, so their destroy handlers run.
struct TFreeComponent {
  void operator()(TComponent* Component) const {
    if (Component != nullptr) Component->Free();
  }
};
template <class T>
using TFormPtr = std::unique_ptr<T, TFreeComponent>;

class TInstallationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteRegistry({});
    THeadlessDriver::Reset();
  }
  // The registry with the installation key and Extra lines (class names of
  // local automation objects and the like).
  void WriteRegistry(const std::string& Extra) {
    testsupport::WriteFile(RegistryFile, RegistryText({RegString("ClientPath", Install.Path()),
                                                       RegString("ServerPath", Install.Path())}) +
                                             Extra);
  }
  void SystemCodePage(const char* CodePage) {
    CodePageEnv.reset();  // puts the old value back before the new one is set
    CodePageEnv = std::make_unique<testsupport::TScopedEnv>("TANDREL_SYSTEM_CODEPAGE", CodePage);
  }
  void WriteClientIni(const std::string& Text) { testsupport::WriteFile(Install / "TandrelC.ini", Text); }
  void WriteServerIni(const std::string& Text) { testsupport::WriteFile(Install / "TandrelS.ini", Text); }

  testsupport::TTempFolder Scratch;
  testsupport::TTempFolder Install;
  std::string RegistryFile = Scratch / "registry.reg";
  testsupport::TScopedEnv RegistryEnv{"TANDREL_REGISTRY", RegistryFile};
  std::unique_ptr<testsupport::TScopedEnv> CodePageEnv =
      std::make_unique<testsupport::TScopedEnv>("TANDREL_SYSTEM_CODEPAGE", "936");
};

}  // namespace envtest
