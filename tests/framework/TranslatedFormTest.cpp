// The condition form shown in each interface language with the language
// files the module installs (and the test job form's own file): every text
// a user can see is in that language.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "controls/GSpeedButton.h"
#include "controls/SelectPanel.h"
#include "language/Translator.h"
#include "platform/components/Collection.h"
#include "platform/core/Classes.h"
#include "platform/rtti/TypInfo.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "framework/OvNotify.h"
#include "platform/ui/AlignGrid.h"
#include "tests/framework/BaseGeneTestSupport.h"

namespace {

namespace fs = std::filesystem;

// The tests folder; the module's language files lie beside it.
fs::path TestsFolder() {
  const char* Data = std::getenv("TANDREL_TEST_DATA");
  return Data != nullptr ? fs::path(Data) : fs::path("tests");
}

bool HasCJK(const std::string& Text) {
  for (unsigned char C : Text)
    if (C >= 0xE3 && C <= 0xE9) return true;  // lead bytes of U+3000..U+9FFF
  return false;
}

// Every text a published property holds, through object properties,
// string lists and collections, with where it was found.
void CollectTexts(const TObject* Object, const std::string& Where, std::set<const TObject*>& Seen,
                  std::vector<std::pair<std::string, std::string>>& Texts) {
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
      // Components named by a property are walked as components.
      if (dynamic_cast<const TComponent*>(Inner) == nullptr) CollectTexts(Inner, Path, Seen, Texts);
    }
  }
}

void CollectComponentTexts(const TComponent* Component, const std::string& Where, std::set<const TObject*>& Seen,
                           std::vector<std::pair<std::string, std::string>>& Texts) {
  CollectTexts(Component, Where, Seen, Texts);
  for (int I = 0; I < Component->ComponentCount(); ++I) {
    const TComponent* Child = Component->Components(I);
    CollectComponentTexts(Child, Where + "/" + (Child->Name().empty() ? "?" : Child->Name()), Seen, Texts);
  }
}

class TranslatedForm : public frameworktest::TBaseGeneFixture {
 protected:
  // Installs the module's files of Code and the test form's.
  void InstallLanguage(const std::string& Code) {
    const fs::path Target = Install / ("MultiLanguage/" + Code);
    fs::create_directories(Target);
    for (const fs::path& Source : {TestsFolder() / "../language/MultiLanguage" / Code,
                                   TestsFolder() / "framework/MultiLanguage" / Code})
      for (const auto& Entry : fs::directory_iterator(Source))
        fs::copy_file(Entry.path(), Target / Entry.path().filename(), fs::copy_options::overwrite_existing);
  }

  std::vector<std::pair<std::string, std::string>> ShownTexts(const std::string& Code, const std::string& Ini) {
    InstallLanguage(Code);
    UseServer("127.0.0.1", 211);
    testsupport::WriteFile(Install / "TandrelC.ini",
                           envtest::ReadBytes(Install / "TandrelC.ini") + "[CodePage]\r\n" + Ini);
    OpenForm();
    Form->ConvertTexts();
    std::set<const TObject*> Seen;
    std::vector<std::pair<std::string, std::string>> Texts;
    CollectComponentTexts(Form.get(), Form->Name(), Seen, Texts);
    return Texts;
  }
};

TEST_F(TranslatedForm, EnglishLeavesNoDesignText) {
  const auto Texts = ShownTexts("ENG", "UICodePage=437\r\n");
  size_t Checked = 0;
  for (const auto& [Where, Text] : Texts) {
    if (!Text.empty()) ++Checked;
    EXPECT_FALSE(HasCJK(Text)) << Where << " = " << Text;
  }
  EXPECT_GT(Checked, 0u);
  EXPECT_EQ(Form->btnCancel->Caption(), "Cancel");
  std::string Phrase;
  Form->GetPhrase("TfrmBaseGene", "sDeleteProj", Phrase, true, "确实要删除此方案吗？");
  EXPECT_EQ(Phrase, "Delete this condition set? ");
}

// Traditional texts are what the translator makes of them: nothing is left
// in Simplified characters.
TEST_F(TranslatedForm, TraditionalChineseLeavesNoSimplifiedText) {
  const auto Texts = ShownTexts("CHT", "UICodePage=950\r\n");
  TTranslator Translator;
  for (const auto& [Where, Text] : Texts) EXPECT_EQ(Translator.GBtoBIG5(Text), Text) << Where;
  EXPECT_EQ(Form->btnCancel->Caption(), "取消");
  EXPECT_EQ(Form->tsOption2->Caption(), "系統選項");
}

TEST_F(TranslatedForm, SimplifiedChineseShowsTheDesignTexts) {
  ShownTexts("CHS", "UICodePage=936\r\n");
  EXPECT_EQ(Form->tsOption2->Caption(), "系统选项");
  EXPECT_EQ(Form->lblCondition->Caption(), " 条件方案");
  EXPECT_EQ(Form->spCode->btnDelete->Caption(), "") << "the panel's button of the toolbar button's name";
}

}  // namespace

// The recipients dialog and the portal-user picker in English: headers,
// buttons and what OK refuses.
TEST_F(TranslatedForm, TheRecipientsDialogSpeaksEnglish) {
  ShownTexts("ENG", "UICodePage=437\r\n");
  std::vector<std::string> Headers;
  std::string Caption, Ok;
  THeadlessDriver::SetModalHandler([&](TCustomForm& F) {
    auto* D = dynamic_cast<TfrmNotify*>(&F);
    if (D == nullptr) return F.SetModalResult(mrCancel);
    for (int Col = 0; Col < 8; ++Col) Headers.push_back(D->grReceive->Cells(Col, 0));
    Caption = D->Caption();
    Ok = D->BitBtn1->Caption();
    D->grReceive->SetCells(0, 1, "U01");
    D->grReceive->SetCells(3, 1, "nobody");
    THeadlessDriver::Click(D->BitBtn1);
    D->SetModalResult(mrCancel);
  });
  PickRecipients(Form.get(), "", "N", "");
  EXPECT_EQ(Headers, (std::vector<std::string>{"User", "Name", "Mobile", "E-mail", "Type", "Msg", "SMS", "Mail"}));
  EXPECT_EQ(Caption, "Recipients");
  EXPECT_EQ(Ok, "OK");
  ASSERT_EQ(DialogTexts().size(), 1u);
  EXPECT_TRUE(DialogTexts()[0].starts_with("Row 1: this is not an e-mail address: nobody")) << DialogTexts()[0];

  auto* Picker = CreateForm<TfrmPortalUser>(Form.get());
  EXPECT_EQ(Picker->grUser->Cells(0, 0), "User No.");
  EXPECT_EQ(Picker->grUser->Cells(1, 0), "User Name");
  Picker->Free();
}
