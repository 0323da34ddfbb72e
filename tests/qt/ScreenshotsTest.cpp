// Pictures of the forms as their windows show them, in Simplified Chinese
// and in English: PNG files for the README (tools/screenshots writes them
// into docs/screenshots through TANDREL_SCREENSHOT_DIR), else into a scratch
// folder, where the test checks they were written and show something.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "controls/ExtPageControl.h"
#include "framework/OvNotify.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"
#include "tests/framework/BaseGeneTestSupport.h"
#include "tests/platform/TestSupport.h"
#include "tests/qt/QtTestSupport.h"

namespace {

namespace fs = std::filesystem;

struct TLanguage {
  const char* Tag;
  const char* CodePage;
  const char* Question;
};

constexpr TLanguage Languages[] = {
    {"zh-CN", "936", "单据 R001 已转入目的公司，是否继续转下一张？"},
    {"en", "1252", "Document R001 was transferred to the target company. Go on with the next one?"},
};

void PrintTo(const TLanguage& Language, std::ostream* Out) { *Out << Language.Tag; }

std::string LanguageName(const ::testing::TestParamInfo<TLanguage>& Info) {
  return std::string(Info.param.Tag) == "en" ? "English" : "SimplifiedChinese";
}

class Screenshots : public frameworktest::TBaseGeneFixture, public ::testing::WithParamInterface<TLanguage> {
 protected:
  void SetUp() override {
    TBaseGeneFixture::SetUp();
    qttest::UseQtWidgets();
    SystemCodePage(GetParam().CodePage);
    if (std::string(GetParam().Tag) == "en") UseEnglishInterface();
    if (const char* Dir = std::getenv("TANDREL_SCREENSHOT_DIR"); Dir != nullptr && *Dir != '\0')
      Folder = std::string(Dir) + "/";
    else
      Folder = Scratch.Path();
  }
  void TearDown() override {
    TBaseGeneFixture::TearDown();
    qttest::Settle();
  }

  // The installed English language files and the client's interface code
  // page: the framework's dialogs take their texts from them.
  void UseEnglishInterface() {
    const fs::path Target = Install / "MultiLanguage/ENG";
    fs::create_directories(Target);
    const char* Data = std::getenv("TANDREL_TEST_DATA");
    const fs::path Source = (Data != nullptr ? fs::path(Data) : fs::path("tests")) / "../language/MultiLanguage/ENG";
    for (const auto& Entry : fs::directory_iterator(Source))
      fs::copy_file(Entry.path(), Target / Entry.path().filename(), fs::copy_options::overwrite_existing);
    WriteClientIni("[Server Information]\r\nComputerName=127.0.0.1\r\nServerPort=211\r\n[CodePage]\r\nUICodePage=437\r\n");
  }

  // Saves the picture as NAME-LANGUAGE.png and checks it shows more than a plain surface.
  void Save(const QImage& Picture, const std::string& Name) {
    qttest::SavePicture(Picture, Folder + Name + "-" + GetParam().Tag + ".png");
  }

  QImage Shown(TCustomForm* Shown) { return qttest::PaintedPicture(Shown); }

  std::string Folder;
};

// The test condition form has no language files: its pictures are the
// Simplified Chinese of its resource only.
class ConditionFormScreenshots : public Screenshots {};

TEST_P(ConditionFormScreenshots, BothPages) {
  OpenForm();
  Save(Shown(Form.get()), "condition-form-options");
  Form->pgOption->SetActivePage(Form->tsOption2);
  Save(Shown(Form.get()), "condition-form-system");
}

TEST_P(Screenshots, MessageDialog) {
  OpenForm();
  QImage Picture;
  auto Dialog = [] { return dynamic_cast<TMessageForm*>(Screen().ActiveForm()); };
  qttest::WhenReady([&] { return Dialog() != nullptr && Dialog()->Modal(); }, [&] {
    Picture = Shown(Dialog());
    Dialog()->SetModalResult(mrNo);
  });
  Form->ShowMessageDialog(GetParam().Question, mtConfirmation, TMsgDlgButtons(mbYesNo).Bits());
  Save(Picture, "message-dialog");
}

TEST_P(Screenshots, RecipientsDialog) {
  OpenForm();
  QImage Picture;
  auto Dialog = [] { return dynamic_cast<TfrmNotify*>(Screen().ActiveForm()); };
  qttest::WhenReady([&] { return Dialog() != nullptr && Dialog()->Modal(); }, [&] {
    Picture = Shown(Dialog());
    Dialog()->SetModalResult(mrCancel);
  });
  PickRecipients(Form.get(),
                 "<?xml version=\"1.0\" encoding=\"GB2312\"?><Root><R1 ID=\"DS\" Name=\"演示用户\" Mob=\"13800000001\" "
                 "Mail=\"ds@demo.example\" Type=\"1\" Msg=\"YNY\"/><R2 ID=\"TW\" Name=\"臺灣用戶\" Type=\"1\" "
                 "Msg=\"YNN\"/></Root>",
                 "N", "");
  Save(Picture, "recipients-dialog");
}

INSTANTIATE_TEST_SUITE_P(Languages, Screenshots, ::testing::ValuesIn(Languages), LanguageName);
INSTANTIATE_TEST_SUITE_P(Languages, ConditionFormScreenshots, ::testing::Values(Languages[0]), LanguageName);

}  // namespace
