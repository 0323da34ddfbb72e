// The real job form shown in each interface language with the language
// files the module installs: every text a user can see on it, hidden
// controls included, is in that language.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "language/Translator.h"
#include "platform/components/Collection.h"
#include "platform/core/Classes.h"
#include "platform/ui/Label.h"
#include "tests/job/JobTestHost.h"

namespace {

namespace fs = std::filesystem;

using TTexts = std::vector<std::pair<std::string, std::string>>;

fs::path LanguageFolder() {
  const char* Data = std::getenv("TANDREL_TEST_DATA");
  return (Data != nullptr ? fs::path(Data) : fs::path("tests")) / "../language/MultiLanguage";
}

bool HasCJK(const std::string& Text) {
  for (unsigned char C : Text)
    if (C >= 0xE3 && C <= 0xE9) return true;  // lead bytes of U+3000..U+9FFF
  return false;
}

// Every text a published property holds, through object properties,
// string lists and collections, with where it was found.
void CollectTexts(const TObject* Object, const std::string& Where, std::set<const TObject*>& Seen, TTexts& Texts) {
  if (Object == nullptr || !Seen.insert(Object).second) return;
  if (const auto* Lines = dynamic_cast<const TStrings*>(Object)) {
    Texts.emplace_back(Where, Lines->Text());
    return;
  }
  if (const auto* Collection = dynamic_cast<const TCollection*>(Object))
    for (int I = 0; I < Collection->Count(); ++I)
      CollectTexts(Collection->Items(I), Where + "[" + std::to_string(I) + "]", Seen, Texts);
  for (const TPropInfo* Prop : GetPropList(Object)) {
    const std::string Path = Where + "." + Prop->Name;
    if (Prop->Kind() == tkString) {
      Texts.emplace_back(Path, GetStrProp(Object, *Prop));
    } else if (Prop->Kind() == tkClass) {
      const TObject* Inner = GetObjectProp(Object, *Prop);
      if (dynamic_cast<const TComponent*>(Inner) == nullptr) CollectTexts(Inner, Path, Seen, Texts);
    }
  }
}

void CollectComponentTexts(const TComponent* Component, const std::string& Where, std::set<const TObject*>& Seen,
                           TTexts& Texts) {
  CollectTexts(Component, Where, Seen, Texts);
  for (int I = 0; I < Component->ComponentCount(); ++I) {
    const TComponent* Child = Component->Components(I);
    CollectComponentTexts(Child, Where + "/" + (Child->Name().empty() ? "?" : Child->Name()), Seen, Texts);
  }
}

class TranslatedJobForm : public jobtest::TJobHost {
 protected:
  TTexts ShownTexts(const std::string& Code, const std::string& UICodePage) {
    const fs::path Target = Install / ("MultiLanguage/" + Code);
    fs::create_directories(Target);
    for (const auto& Entry : fs::directory_iterator(LanguageFolder() / Code))
      fs::copy_file(Entry.path(), Target / Entry.path().filename(), fs::copy_options::overwrite_existing);
    WriteClientIni("[Server Information]\r\nComputerName=localhost\r\nServerPort=" +
                   std::to_string(Dispatcher.Port()) + "\r\n[CodePage]\r\nUICodePage=" + UICodePage + "\r\n");
    OpenJob();
    std::set<const TObject*> Seen;
    TTexts Texts;
    CollectComponentTexts(Form(), Form()->Name(), Seen, Texts);
    return Texts;
  }
  std::string Caption(const std::string& Name) { return GetStrProp(Part(Name), "Caption"); }
};

TEST_F(TranslatedJobForm, EnglishLeavesNoDesignText) {
  for (const auto& [Where, Text] : ShownTexts("ENG", "437")) EXPECT_FALSE(HasCJK(Text)) << Where << " = " << Text;
  EXPECT_EQ(Caption("lbl01"), "Sales return");
  EXPECT_EQ(GetStrProp(Part("me01"), "Hint"), "[F2] Look up sales returns");
}

// Traditional texts are what the translator makes of them: nothing is left
// in Simplified characters.
TEST_F(TranslatedJobForm, TraditionalChineseLeavesNoSimplifiedText) {
  TTranslator Translator;
  for (const auto& [Where, Text] : ShownTexts("CHT", "950")) EXPECT_EQ(Translator.GBtoBIG5(Text), Text) << Where;
  EXPECT_EQ(Caption("lbl01"), "選擇銷退單單號");
}

TEST_F(TranslatedJobForm, SimplifiedChineseShowsTheDesignTexts) {
  ShownTexts("CHS", "936");
  EXPECT_EQ(Caption("lbl01"), "选择销退单单号");
  EXPECT_EQ(Caption("lbl03"), "抛转状态");
  EXPECT_EQ(Caption("chkLog"), "生成Log文档");
}

}  // namespace
