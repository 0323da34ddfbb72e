// The real job form shown in each interface language with the language
// files the module installs: every text a user can see on it, hidden
// controls included, is in that language.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "language/Translator.h"
#include "platform/rtti/TypInfo.h"
#include "platform/ui/Label.h"
#include "tests/framework/TranslatedTexts.h"
#include "tests/job/JobTestHost.h"

namespace {

namespace fs = std::filesystem;
using frameworktest::HasCJK;

fs::path LanguageFolder() { return frameworktest::TestsFolder() / "../language/MultiLanguage"; }

class TranslatedJobForm : public jobtest::TJobHost {
 protected:
  frameworktest::TShownTexts ShownTexts(const std::string& Code, const std::string& UICodePage) {
    const fs::path Target = Install / ("MultiLanguage/" + Code);
    fs::create_directories(Target);
    for (const auto& Entry : fs::directory_iterator(LanguageFolder() / Code))
      fs::copy_file(Entry.path(), Target / Entry.path().filename(), fs::copy_options::overwrite_existing);
    WriteClientIni("[Server Information]\r\nComputerName=localhost\r\nServerPort=" +
                   std::to_string(Dispatcher.Port()) + "\r\n[CodePage]\r\nUICodePage=" + UICodePage + "\r\n");
    OpenJob();
    return frameworktest::TextsOf(Form());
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
