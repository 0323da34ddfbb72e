// Several job modules in one host process. Each module carries its own copy
// of the framework while the platform library's class registry and form
// resources are shared by name: two copies of the test module open their
// forms at once, close them in either order, and the first one loaded is
// unloaded for good while the other goes on working, then loaded again.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "platform/ui/Forms.h"
#include "platform/ui/Messages.h"
#include "tests/plugin/PluginHost.h"

using plugintest::FixtureDir;
using plugintest::FormOf;
using plugintest::HostParams;

namespace {

// [check only, [control name, text]]: values a host command hands over.
Variant Fill(const char* Control, const char* Text) {
  return VarArrayOf({false, VarArrayOf({Variant(Control), Variant(Text)})});
}

using TController = std::unique_ptr<TDLLBaseController>;

// Only the two copies are loaded: the first of them is the first module of
// the process.
class TTwoModules : public frameworktest::TFrameworkConfiguration {
 protected:
  using TGetController = TDLLBaseController* (*)();

  // A copy of the test module under its own file name, loaded by the host.
  struct TModule {
    std::string FileName;
    HMODULE Handle = nullptr;
    TGetController GetController = nullptr;
    TTestModuleProbe* Probe = nullptr;
  };

  void SetUp() override {
    frameworktest::TFrameworkConfiguration::SetUp();
    WriteRegistry(plugintest::LocalServerRegistry());
    WriteClientIni("[Server Information]\r\nComputerName=127.0.0.1\r\nServerPort=211\r\n");
    Manager = CreateAutoObject<frameworktest::TFakeManager>(ManagerState);
    // The libraries the module links sit beside the test program, not the copies.
    Tarnick = LoadLibrary(ExtractFilePath(ProgramFileName()) + "Tarnick.so");
    ASSERT_NE(Tarnick, nullptr);
    Copies[0].FileName = Scratch / "PLGT02C.so";
    Copies[1].FileName = Scratch / "PLGT03C.so";
    for (TModule& Copy : Copies) {
      std::filesystem::copy_file(FixtureDir() + "PLGT01C.so", Copy.FileName);
      Load(Copy);
    }
  }

  void TearDown() override {
    Application().ProcessMessages();
    for (TModule& Copy : Copies)
      if (Copy.Handle != nullptr) FreeLibrary(Copy.Handle);
    if (Tarnick != nullptr) FreeLibrary(Tarnick);
  }

  static void Load(TModule& Copy) {
    std::string Error;
    Copy.Handle = LoadLibrary(Copy.FileName, &Error);
    ASSERT_NE(Copy.Handle, nullptr) << Error;
    Copy.GetController = GetProc<TGetController>(Copy.Handle, "GetController");
    GetProc<TTestModuleRegisterFn>(Copy.Handle, TestModuleRegisterExport)(true, true);
    Copy.Probe = GetProc<TTestModuleProbeFn>(Copy.Handle, TestModuleProbeExport)();
    *Copy.Probe = TTestModuleProbe{};
  }

  // Unloads for good: what follows must run without the module's code.
  static void Unload(TModule& Copy) {
    ASSERT_TRUE(FreeLibrary(Copy.Handle));
    Copy.Handle = nullptr;
    ASSERT_EQ(dlopen(Copy.FileName.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << "the module stays loaded";
  }

  // Opens the module's job form with the document filled in.
  TController OpenJob(const TModule& Copy, const char* Document) {
    TController C(Copy.GetController());
    C->Manager = Manager;
    EXPECT_EQ(C->OpenJob(HostParams()), 0) << Copy.FileName;
    EXPECT_EQ(C->ExecuteEvent(5, 0, Fill("edDocument", Document)), 0) << Copy.FileName;
    return C;
  }

  // The form and its components are made of the module's own classes (or
  // the platform library's), and it knows the module by its file name.
  static void ExpectOwnForm(TDLLBaseController* C, const TModule& Copy) {
    TCustomForm* Form = FormOf(C);
    ASSERT_NE(Form, nullptr) << Copy.FileName;
    const std::string Platform = ModuleFileName(&TCustomForm::StaticClassInfo());
    EXPECT_EQ(ModuleFileName(Form->ClassInfo()), Copy.FileName);
    for (int I = 0; I < Form->ComponentCount(); ++I) {
      const std::string Module = ModuleFileName(Form->Components(I)->ClassInfo());
      if (Module == Platform) continue;
      EXPECT_EQ(Module, Copy.FileName) << Form->Components(I)->Name() << ": " << Form->Components(I)->ClassName();
    }
    Variant Info;
    ASSERT_EQ(C->GetJobInfo(Info), 0);
    EXPECT_EQ(Info.GetElement(2).AsString(), ExtractFileName(Copy.FileName).substr(0, 6));
  }

  frameworktest::TDoubleStatePtr ManagerState = std::make_shared<frameworktest::TDoubleState>();
  Variant Manager;
  HMODULE Tarnick = nullptr;
  TModule Copies[2];
};

TEST_F(TTwoModules, FormsOfBothModulesOpenAtOnceAndCloseInEitherOrder) {
  for (const auto& [First, Second] : {std::pair{0, 1}, std::pair{1, 0}}) {
    SCOPED_TRACE("closing " + Copies[First].FileName + " first");
    for (TModule& Copy : Copies) *Copy.Probe = TTestModuleProbe{};
    TController Controllers[2] = {OpenJob(Copies[0], "SR-2"), OpenJob(Copies[1], "SR-3")};
    ExpectOwnForm(Controllers[0].get(), Copies[0]);
    ExpectOwnForm(Controllers[1].get(), Copies[1]);

    Controllers[First]->CloseJob();
    Application().ProcessMessages();
    EXPECT_TRUE(Controllers[First]->IsClosed());
    ASSERT_FALSE(Controllers[Second]->IsClosed());
    ExpectOwnForm(Controllers[Second].get(), Copies[Second]);
    Controllers[Second]->CloseJob();

    EXPECT_EQ(Copies[0].Probe->DocumentText, "SR-2");
    EXPECT_EQ(Copies[1].Probe->DocumentText, "SR-3");
    for (TModule& Copy : Copies) EXPECT_EQ(Copy.Probe->OwnDestroys, 1) << Copy.FileName;
  }
}

TEST_F(TTwoModules, OneModuleUnloadsWhileTheOtherWorksOnAndLoadsAgain) {
  TController Staying = OpenJob(Copies[1], "SR-3");
  OpenJob(Copies[0], "SR-2")->CloseJob();
  Unload(Copies[0]);

  // The staying module's open form and a new one keep their classes and
  // form resources.
  ExpectOwnForm(Staying.get(), Copies[1]);
  EXPECT_EQ(Staying->ExecuteCommand(VarArrayOf({Variant(1), Fill("edDocument", "SR-3b")})), 0);
  Application().ProcessMessages();
  EXPECT_TRUE(Staying->IsClosed());
  EXPECT_EQ(Staying->ResultValue.AsString(), "SR-3b");
  TController Next = OpenJob(Copies[1], "SR-4");
  ExpectOwnForm(Next.get(), Copies[1]);
  Next->CloseJob();
  EXPECT_EQ(Copies[1].Probe->DocumentText, "SR-4");

  Load(Copies[0]);
  TController Again[2] = {OpenJob(Copies[0], "SR-5"), OpenJob(Copies[1], "SR-6")};
  ExpectOwnForm(Again[0].get(), Copies[0]);
  ExpectOwnForm(Again[1].get(), Copies[1]);
  for (TController& C : Again) C->CloseJob();
  EXPECT_EQ(Copies[0].Probe->DocumentText, "SR-5");
  EXPECT_EQ(Copies[1].Probe->DocumentText, "SR-6");
}

}  // namespace
