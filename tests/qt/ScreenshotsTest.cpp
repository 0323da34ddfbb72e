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
#include <string>

#include "controls/ExtPageControl.h"
#include "framework/OvNotify.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"
#include "tests/framework/BaseGeneTestSupport.h"
#include "tests/platform/TestSupport.h"
#include "tests/qt/QtTestSupport.h"

namespace {

struct TLanguage {
  const char* Tag;
  const char* CodePage;
  const char* Question;
};

constexpr TLanguage Languages[] = {
    {"zh-CN", "936", "单据 R001 已转入目的公司，是否继续转下一张？"},
    {"en", "1252", "Document R001 was transferred to the target company. Go on with the next one?"},
};

class Screenshots : public frameworktest::TBaseGeneFixture, public ::testing::WithParamInterface<TLanguage> {
 protected:
  void SetUp() override {
    TBaseGeneFixture::SetUp();
    qttest::UseQtWidgets();
    SystemCodePage(GetParam().CodePage);
    if (const char* Dir = std::getenv("TANDREL_SCREENSHOT_DIR"); Dir != nullptr && *Dir != '\0')
      Folder = std::string(Dir) + "/";
    else
      Folder = Scratch.Path();
  }
  void TearDown() override {
    TBaseGeneFixture::TearDown();
    qttest::Settle();
  }

  // Saves the picture as NAME-LANGUAGE.png and checks it shows more than a plain surface.
  void Save(const QImage& Picture, const std::string& Name) {
    std::string File = Folder + Name + "-" + GetParam().Tag + ".png";
    ASSERT_FALSE(Picture.isNull()) << File;
    ASSERT_TRUE(Picture.save(QString::fromStdString(File), "PNG")) << File;
    QImage Read(QString::fromStdString(File));
    EXPECT_EQ(Read.size(), Picture.size()) << File;
    EXPECT_GT(qttest::InkPixels(Read), 500) << File;
  }

  // The window once it has painted.
  QImage Shown(TCustomForm* Shown) {
    QWidget* Window = qttest::WindowOf(Shown);
    EXPECT_NE(Window, nullptr);
    if (Window == nullptr) return {};
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Window));
    qttest::WaitFor([&] { return qttest::QtWidgets()->FramesPainted(Shown) > 0; });
    return qttest::Grab(Shown);
  }

  std::string Folder;
};

TEST_P(Screenshots, ConditionFormPages) {
  // The form's texts have no English yet: its resource is Chinese and form
  // texts are not translated until language files can be read.
  if (std::string(GetParam().Tag) != "zh-CN") GTEST_SKIP() << "no English texts for the form yet";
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
  if (std::string(GetParam().Tag) != "zh-CN") GTEST_SKIP() << "the dialog shows the interface's language, not the system's";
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

INSTANTIATE_TEST_SUITE_P(Languages, Screenshots, ::testing::ValuesIn(Languages),
                         [](const ::testing::TestParamInfo<TLanguage>& Info) {
                           return std::string(Info.param.Tag) == "en" ? "English" : "SimplifiedChinese";
                         });

}  // namespace
