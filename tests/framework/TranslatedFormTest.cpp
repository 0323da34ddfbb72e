// The condition form shown in each interface language with the language
// files the module installs (and the test job form's own file): every text
// a user can see is in that language.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/GSpeedButton.h"
#include "controls/SelectPanel.h"
#include "language/Translator.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ToolBar.h"
#include "framework/OvNotify.h"
#include "platform/ui/AlignGrid.h"
#include "tests/framework/BaseGeneTestSupport.h"
#include "tests/framework/TranslatedTexts.h"

namespace {

using frameworktest::HasCJK;

class TranslatedForm : public frameworktest::TBaseGeneFixture {
 protected:
  std::vector<std::pair<std::string, std::string>> ShownTexts(const std::string& Code, const std::string& Ini) {
    frameworktest::InstallLanguage(Install.Path(), Code);
    UseServer("127.0.0.1", 211);
    testsupport::WriteFile(Install / "TandrelC.ini",
                           envtest::ReadBytes(Install / "TandrelC.ini") + "[CodePage]\r\n" + Ini);
    OpenForm();
    Form->ConvertTexts();
    return frameworktest::TextsOf(Form.get());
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
  EXPECT_EQ(Form->btnDelete->Caption(), "&Delete");
  EXPECT_EQ(Form->spCode->btnDelete->Caption(), "") << "the panel's button of the toolbar button's name";
  EXPECT_EQ(Form->spCode->btnDelete->Hint(), "List: remove the chosen value");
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
  EXPECT_EQ(Form->btnDelete->Caption(), "刪除(&D)");
  EXPECT_EQ(Form->spCode->btnDelete->Caption(), "");
}

TEST_F(TranslatedForm, SimplifiedChineseShowsTheDesignTexts) {
  ShownTexts("CHS", "UICodePage=936\r\n");
  EXPECT_EQ(Form->tsOption2->Caption(), "系统选项");
  EXPECT_EQ(Form->lblCondition->Caption(), " 条件方案");
  EXPECT_EQ(Form->spCode->btnDelete->Caption(), "") << "the panel's button of the toolbar button's name";
  EXPECT_EQ(Form->spCode->btnDelete->Hint(), "多选-删除一笔信息");
}

}  // namespace

// The recipients dialog and the portal-user picker in English: headers,
// buttons, the type list and the user column's hint, every text they hold,
// and what OK refuses.
TEST_F(TranslatedForm, TheRecipientsDialogSpeaksEnglish) {
  ShownTexts("ENG", "UICodePage=437\r\n");
  std::vector<std::string> Headers;
  std::string Caption, Ok, TypeShown, TypeList, UserHint;
  frameworktest::TShownTexts Texts;
  THeadlessDriver::SetModalHandler([&](TCustomForm& F) {
    auto* D = dynamic_cast<TfrmNotify*>(&F);
    if (D == nullptr) return F.SetModalResult(mrCancel);
    Texts = frameworktest::TextsOf(D);
    for (int Col = 0; Col < 8; ++Col) Headers.push_back(D->grReceive->Cells(Col, 0));
    Caption = D->Caption();
    Ok = D->BitBtn1->Caption();
    TypeShown = D->grReceive->Cells(4, 1);
    if (const TCellProperties* Type = D->grReceive->ColProperties(4); Type != nullptr && Type->PickList() != nullptr)
      TypeList = Type->PickList()->Text();
    if (const TCellProperties* User = D->grReceive->ColProperties(0); User != nullptr)
      UserHint = User->Hint().value_or("");
    D->grReceive->SetCells(0, 1, "U01");
    D->grReceive->SetCells(3, 1, "nobody");
    THeadlessDriver::Click(D->BitBtn1);
    D->SetModalResult(mrCancel);
  });
  PickRecipients(Form.get(), "<R><R1 ID=\"U02\" Name=\"Lee\" Type=\"1\" Msg=\"YNN\"/></R>", "N", "");
  EXPECT_EQ(Headers, (std::vector<std::string>{"User", "Name", "Mobile", "E-mail", "Type", "Msg", "SMS", "Mail"}));
  EXPECT_EQ(Caption, "Recipients");
  EXPECT_EQ(Ok, "OK");
  EXPECT_EQ(TypeShown, "1.System");
  EXPECT_EQ(TypeList, "1.System\r\n");
  EXPECT_EQ(UserHint, "[F2] Pick a system user");
  ASSERT_FALSE(Texts.empty());
  for (const auto& [Where, Text] : Texts) EXPECT_FALSE(HasCJK(Text)) << Where << " = " << Text;
  ASSERT_EQ(DialogTexts().size(), 1u);
  EXPECT_TRUE(DialogTexts()[0].starts_with("Row 1: this is not an e-mail address: nobody")) << DialogTexts()[0];

  auto* Picker = CreateForm<TfrmPortalUser>(Form.get());
  Picker->Show();
  EXPECT_EQ(Picker->grUser->Cells(0, 0), "User No.");
  EXPECT_EQ(Picker->grUser->Cells(1, 0), "User Name");
  EXPECT_EQ(Picker->Caption(), "Portal users");
  for (const auto& [Where, Text] : frameworktest::TextsOf(Picker)) EXPECT_FALSE(HasCJK(Text)) << Where << " = " << Text;
  Picker->Free();
}

// The type lines come from the memo's lines in the dialog's file, by their
// designed positions, in either mode: the portal mode keeps only the
// second line, which the translation on show must not overwrite with the
// first. A line that lost its type number leaves the design line: the grid
// is read by that number.
TEST_F(TranslatedForm, TheTypeLinesAreTheMemosTranslatedLines) {
  struct Case {
    const char* File;  // nullptr: the installed English file
    const char* PortalEnabled;
    const char* Type;
    const char* Shown;
    const char* Listed;
  } Cases[] = {
      {nullptr, "N", "1", "1.System", "1.System\r\n"},
      {nullptr, "Y", "5", "5.Portal", "5.Portal\r\n"},
      {"<frmNotify><me01 Lines_0=\"System user\"/></frmNotify>", "N", "1", "1.系统用户", "1.系统用户\r\n"},
      {"<frmNotify><me01 Lines_3=\"3.Guest\"/></frmNotify>", "N", "1", "1.系统用户", "1.系统用户\r\n"},
  };
  ShownTexts("ENG", "UICodePage=437\r\n");
  const std::string Installed = envtest::ReadBytes(Install / "MultiLanguage/ENG/TfrmNotify.Lng");
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.File != nullptr ? C.File : std::string("installed file, portal ") + C.PortalEnabled);
    testsupport::WriteFile(Install / "MultiLanguage/ENG/TfrmNotify.Lng", C.File != nullptr ? C.File : Installed);
    std::string Shown, Listed, Kept;
    THeadlessDriver::SetModalHandler([&](TCustomForm& F) {
      if (auto* D = dynamic_cast<TfrmNotify*>(&F)) {
        Shown = D->grReceive->Cells(4, 1);
        if (const TCellProperties* Type = D->grReceive->ColProperties(4); Type != nullptr && Type->PickList() != nullptr)
          Listed = Type->PickList()->Text();
        Kept = D->me01->Lines()->Text();
      }
      F.SetModalResult(mrCancel);
    });
    PickRecipients(Form.get(), std::string("<R><R1 ID=\"U02\" Name=\"Lee\" Type=\"") + C.Type + "\" Msg=\"YNN\"/></R>",
                   C.PortalEnabled, "http://127.0.0.1:9/portal");
    EXPECT_EQ(Shown, C.Shown);
    EXPECT_EQ(Listed, C.Listed);
    EXPECT_EQ(Kept, Listed) << "the memo holds the one type of the mode";
  }
}
