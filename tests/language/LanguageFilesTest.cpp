// The module's language files: well-formed, the same elements and
// attributes in every language, English free of Chinese, Traditional texts
// the Traditional form of the Simplified ones.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "language/Translator.h"
#include "platform/xml/XMLDoc.h"

namespace {

namespace fs = std::filesystem;

fs::path LanguageFiles() {
  const char* Data = std::getenv("TANDREL_TEST_DATA");
  return (Data != nullptr ? fs::path(Data) : fs::path("tests")) / "../language/MultiLanguage";
}

// Element path and attribute name → text, for every attribute of the file.
std::map<std::string, std::string> AttributesOf(const fs::path& File) {
  auto Document = CoDOMDocument::Create();
  EXPECT_TRUE(Document->Load(File.string())) << File << ": " << Document->ParseError().Reason;
  std::map<std::string, std::string> Texts;
  for (TXMLNode* Attribute : Document->SelectNodes("//@*")) {
    std::string Path;
    for (TXMLNode* Node = Attribute->ParentNode(); Node != nullptr && Node->NodeType() == ntElement;
         Node = Node->ParentNode())
      Path = "/" + Node->NodeName() + Path;
    Texts[Path + "/@" + Attribute->NodeName()] = Attribute->Text();
  }
  return Texts;
}

bool HasCJK(const std::string& Text) {
  for (unsigned char C : Text)
    if (C >= 0xE3 && C <= 0xE9) return true;
  return false;
}

TEST(LanguageFiles, EveryLanguageCarriesTheSameTextsTranslated) {
  TTranslator Translator;
  ASSERT_TRUE(fs::is_directory(LanguageFiles() / "CHS"));
  for (const auto& Entry : fs::directory_iterator(LanguageFiles() / "CHS")) {
    const fs::path Name = Entry.path().filename();
    SCOPED_TRACE(Name.string());
    ASSERT_EQ(Name.extension(), ".Lng");
    const auto Simplified = AttributesOf(Entry.path());
    const auto Traditional = AttributesOf(LanguageFiles() / "CHT" / Name);
    const auto English = AttributesOf(LanguageFiles() / "ENG" / Name);
    ASSERT_EQ(Simplified.size(), Traditional.size());
    // English may carry more: what the design language need not say again.
    ASSERT_GE(English.size(), Simplified.size());
    for (const auto& [Path, Text] : English) EXPECT_FALSE(HasCJK(Text)) << Path << " = " << Text;
    for (const auto& [Path, Text] : Simplified) {
      SCOPED_TRACE(Path);
      ASSERT_EQ(Traditional.count(Path), 1u);
      ASSERT_EQ(English.count(Path), 1u);
      EXPECT_EQ(Translator.BIG5toGB(Traditional.at(Path)), Text);
      EXPECT_EQ(Translator.GBtoBIG5(Traditional.at(Path)), Traditional.at(Path));
      EXPECT_FALSE(English.at(Path).empty());
    }
  }
  for (const char* Code : {"CHT", "ENG"})
    for (const auto& Entry : fs::directory_iterator(LanguageFiles() / Code)) AttributesOf(Entry.path());
}

// A form whose design texts need no Simplified file still has its
// Traditional texts in Traditional characters, each said in English too.
TEST(LanguageFiles, TraditionalFilesWithoutASimplifiedOneAreTraditionalAndTranslated) {
  TTranslator Translator;
  for (const auto& Entry : fs::directory_iterator(LanguageFiles() / "CHT")) {
    const fs::path Name = Entry.path().filename();
    if (fs::exists(LanguageFiles() / "CHS" / Name)) continue;
    SCOPED_TRACE(Name.string());
    const auto Traditional = AttributesOf(Entry.path());
    const auto English = AttributesOf(LanguageFiles() / "ENG" / Name);
    for (const auto& [Path, Text] : Traditional) {
      SCOPED_TRACE(Path);
      EXPECT_EQ(Translator.GBtoBIG5(Text), Text);
      ASSERT_EQ(English.count(Path), 1u);
      EXPECT_FALSE(English.at(Path).empty());
    }
  }
}

}  // namespace
