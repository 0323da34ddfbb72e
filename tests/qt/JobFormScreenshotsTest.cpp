// Pictures of the real job form's two pages as a host shows them in real
// windows, in Simplified Chinese and in English from the installed language
// files: PNG files for the README (tools/screenshots writes them into
// docs/screenshots through TANDREL_SCREENSHOT_DIR), else into a scratch
// folder, where the test checks they were written and show something.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/os/DynLib.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PageControl.h"
#include "plugin/DLLBaseCtrller.h"
#include "tests/framework/BaseGeneTestSupport.h"
#include "tests/qt/QtTestSupport.h"

namespace {

namespace fs = std::filesystem;

struct TJobLanguage {
  const char* Tag;
  const char* Folder;
  const char* UICodePage;
};

constexpr TJobLanguage JobLanguages[] = {{"zh-CN", "CHS", "936"}, {"en", "ENG", "437"}};

class JobFormScreenshots : public frameworktest::TBaseGeneFixture,
                           public ::testing::WithParamInterface<TJobLanguage> {
 protected:
  using TGetController = TDLLBaseController* (*)();

  void SetUp() override {
    TBaseGeneFixture::SetUp();
    qttest::UseQtWidgets();
    if (const char* Dir = std::getenv("TANDREL_SCREENSHOT_DIR"); Dir != nullptr && *Dir != '\0')
      Folder = std::string(Dir) + "/";
    else
      Folder = Scratch.Path();
    const char* Data = std::getenv("TANDREL_TEST_DATA");
    const fs::path Source = (Data != nullptr ? fs::path(Data) : fs::path("tests")) / "../language/MultiLanguage" /
                            GetParam().Folder;
    const fs::path Target = Install / (std::string("MultiLanguage/") + GetParam().Folder);
    fs::create_directories(Target);
    for (const auto& Entry : fs::directory_iterator(Source))
      fs::copy_file(Entry.path(), Target / Entry.path().filename(), fs::copy_options::overwrite_existing);
    WriteClientIni(std::string("[Server Information]\r\nComputerName=127.0.0.1\r\nServerPort=211\r\n[CodePage]\r\n"
                               "UICodePage=") +
                   GetParam().UICodePage + "\r\n");
  }
  void TearDown() override {
    Controller.reset();
    TBaseGeneFixture::TearDown();
    qttest::Settle();
  }

  void Save(const QImage& Picture, const std::string& Name) {
    qttest::SavePicture(Picture, Folder + Name + "-" + GetParam().Tag + ".png");
  }

  QImage Shown(TCustomForm* Shown) { return qttest::PaintedPicture(Shown); }

  std::string Folder;
  std::unique_ptr<TDLLBaseController> Controller;
};

TEST_P(JobFormScreenshots, JobFormPages) {
  std::string Error;
  HMODULE Module = LoadLibrary(ExtractFilePath(ProgramFileName()) + "QVXB27C.so", &Error);
  ASSERT_NE(Module, nullptr) << Error;
  const auto GetController = GetProc<TGetController>(Module, "GetController");
  ASSERT_NE(GetController, nullptr);
  // The document shown exists: leaving it for the other page raises no
  // message box, which would wait for a person.
  State->Records["COPTI 2401"] = VarArrayOf({Variant("2401"), Variant("20249011")});
  Controller.reset(GetController());
  Controller->Manager = CreateAutoObject<frameworktest::TFakeManager>(State);
  ASSERT_EQ(Controller->OpenJob(VarArrayOf({Variant("DS"), Variant("DEMO"), Variant("DEMO"), Variant(0), Variant()})),
            0);
  Controller->SetFormVisible(1);
  auto* Form = dynamic_cast<TCustomForm*>(FindControl(Controller->GetFormHandle()));
  ASSERT_NE(Form, nullptr);
  dynamic_cast<TMaskEdit*>(Form->FindComponent("me01"))->SetText("240120249011   ");
  Save(Shown(Form), "job-form-options");
  dynamic_cast<TPageControl*>(Form->FindComponent("pgOption"))
      ->SetActivePage(dynamic_cast<TTabSheet*>(Form->FindComponent("tsOption2")));
  Save(Shown(Form), "job-form-system");
  Controller->CloseJob();
}

INSTANTIATE_TEST_SUITE_P(Languages, JobFormScreenshots, ::testing::ValuesIn(JobLanguages),
                         [](const ::testing::TestParamInfo<TJobLanguage>& Info) {
                           return std::string(Info.param.Tag) == "en" ? "English" : "SimplifiedChinese";
                         });

}  // namespace
