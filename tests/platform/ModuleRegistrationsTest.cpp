// Classes and form resources registered by module: a library that carries
// classes and forms of the names the test program uses registers its own
// beside the program's, its forms read its own classes, and unloading it
// takes away only what it registered.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/components/Resources.h"
#include "platform/os/DynLib.h"
#include "platform/os/FileUtils.h"
#include "platform/rtti/TypInfo.h"
#include "tests/platform/SampleClasses.h"

namespace {

std::string FixturePath() { return ExtractFilePath(ProgramFileName()) + "fixtures/TandrelFixtureClasses.so"; }

std::unique_ptr<TSampleBase> CreateSampleBase() {
  return std::unique_ptr<TSampleBase>(static_cast<TSampleBase*>(FindClass("TSampleBase").Create(nullptr)));
}

class ModuleRegistrations : public testing::Test {
 protected:
  void SetUp() override {
    std::string Error;
    Library = LoadLibrary(FixturePath(), &Error);
    ASSERT_NE(Library, nullptr) << Error;
    LibraryControl = GetProc<const TClassInfo* (*)()>(Library, "FixtureSampleControlClass")();
    LibraryForm = GetProc<const TClassInfo* (*)()>(Library, "FixtureFormClass")();
    ReadLibraryForm = GetProc<const char* (*)()>(Library, "FixtureReadForm");
  }

  void TearDown() override {
    if (Library != nullptr) FreeLibrary(Library);
  }

  // Unloads the library for good: the checks after it need it gone.
  void Unload() {
    ASSERT_TRUE(FreeLibrary(Library));
    Library = nullptr;
    ASSERT_EQ(dlopen(FixturePath().c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << "the library stays loaded";
  }

  HMODULE Library = nullptr;
  const TClassInfo* LibraryControl = nullptr;
  const TClassInfo* LibraryForm = nullptr;
  const char* (*ReadLibraryForm)() = nullptr;
};

TEST_F(ModuleRegistrations, EachModuleFindsItsOwnClassesOfASharedName) {
  const TClassInfo* Own = &TSampleControl::StaticClassInfo();
  ASSERT_NE(LibraryControl, Own);
  EXPECT_EQ(GetClass("TSampleControl"), Own) << "the first registration still comes first";
  EXPECT_EQ(GetModuleClass("TSampleControl", Own), Own);
  EXPECT_EQ(GetModuleClass("tsamplecontrol", LibraryControl), LibraryControl);
  EXPECT_EQ(GetModuleClass("TFixtureForm", Own), nullptr) << "the program has no such class";
  EXPECT_EQ(GetClass("TFixtureForm"), LibraryForm);
}

TEST_F(ModuleRegistrations, FormsReadTheirOwnModulesClassesAndResources) {
  EXPECT_STREQ(ReadLibraryForm(), "");
  // The library's shorter version of the sample form is not the program's.
  std::unique_ptr<TSampleBase> Form = CreateSampleBase();
  EXPECT_EQ(Form->Caption, "Sample");
  EXPECT_EQ(Form->ComponentCount(), 3);
}

TEST_F(ModuleRegistrations, UnloadingAModuleRemovesOnlyWhatItRegistered) {
  const std::string* Text = FindResource("TSampleBase");
  ASSERT_NE(Text, nullptr);
  const std::string ProgramText = *Text;
  Unload();

  EXPECT_EQ(GetClass("TSampleControl"), &TSampleControl::StaticClassInfo());
  EXPECT_EQ(GetClass("TFixtureForm"), nullptr) << "no class info of the unloaded library is left";
  EXPECT_EQ(FindResource("TFixtureForm"), nullptr);
  ASSERT_NE(FindResource("TSampleBase"), nullptr);
  EXPECT_EQ(*FindResource("TSampleBase"), ProgramText);
  EXPECT_EQ(CreateSampleBase()->ComponentCount(), 3);
}

TEST(ClassRegistry, RegistrationsOfOneClassAreCounted) {
  TClassInfo Counted("TCountedSample", &TComponent::StaticClassInfo(), nullptr, nullptr);
  RegisterClass(Counted);
  RegisterClass(Counted);
  UnregisterClass(Counted);
  EXPECT_EQ(GetClass("TCountedSample"), &Counted) << "one registration is still there";
  UnregisterClass(Counted);
  EXPECT_EQ(GetClass("TCountedSample"), nullptr);
}

// A type named by two classes keeps each class's own shape, so one module's
// type cannot stand in for another's (or outlive it).
TEST(ClassRegistry, TypesOfOneNameKeepEachClassesShape) {
  const TTypeInfo Two = MakeEnumTypeInfo("TTwo", {"taA", "taB"});
  const TTypeInfo Three = MakeEnumTypeInfo("TThree", {"taA", "taB", "taC"});
  TClassInfo First("TFirstNaming", &TComponent::StaticClassInfo(), nullptr, nullptr);
  TClassInfo Second("TSecondNaming", &TComponent::StaticClassInfo(), nullptr, nullptr);
  const TTypeInfo& OfFirst = First.NamedType("TSampleAlign", Two);
  const TTypeInfo& OfSecond = Second.NamedType("TSampleAlign", Three);
  EXPECT_EQ(OfFirst.Name, "TSampleAlign");
  EXPECT_EQ(OfFirst.EnumNames.size(), 2u);
  EXPECT_EQ(OfSecond.Name, "TSampleAlign");
  EXPECT_EQ(OfSecond.EnumNames.size(), 3u);
  EXPECT_EQ(&First.NamedType("TSampleAlign", Two), &OfFirst) << "one record per name and shape";
}

}  // namespace
