// The batch form's own texts in each interface language, from the language
// files the module installs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "controls/BitCheckBox.h"
#include "controls/DBLabel.h"
#include "framework/BaseBatchCF.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Panels.h"
#include "tests/framework/BaseGeneTestSupport.h"
#include "tests/framework/QvxBatchForm.h"

namespace {

namespace fs = std::filesystem;

// Finds a language's source folder under TANDREL_TEST_DATA, or under the relative tests folder
// when that variable is unset; for CHS unset this gives tests/../language/MultiLanguage/CHS.
fs::path LanguageFolder(const std::string& Code) {
  const char* Data = std::getenv("TANDREL_TEST_DATA");
  return (Data != nullptr ? fs::path(Data) : fs::path("tests")) / "../language/MultiLanguage" / Code;
}

class BatchFormLanguage : public frameworktest::TBaseGeneFixture {
 protected:
  // Installs the language's files under Install/MultiLanguage, overwriting copies from an earlier
  // case, and sets the UI code page in the client configuration. It then creates, initializes and
  // shows the batch form the way NewForm does for the base form.
  TfrmQvxBatch* Open(const std::string& Code, const std::string& UICodePage) {
    const fs::path Target = Install / ("MultiLanguage/" + Code);
    fs::create_directories(Target);
    for (const auto& Entry : fs::directory_iterator(LanguageFolder(Code)))
      fs::copy_file(Entry.path(), Target / Entry.path().filename(), fs::copy_options::overwrite_existing);
    WriteClientIni("[Server Information]\r\nComputerName=127.0.0.1\r\nServerPort=211\r\n[CodePage]\r\nUICodePage=" +
                   UICodePage + "\r\n");
    Batch.reset(dynamic_cast<TfrmQvxBatch*>(TfrmQvxBatch::StaticClassInfo().Create(nullptr)));
    Batch->ModuleFileName = "/opt/tandrel/C_PKG/QVXT27C.so";
    Batch->Manager = CreateAutoObject<frameworktest::TFakeManager>(State);
    EXPECT_TRUE(Batch->Initialize(HostParams(5)));
    Batch->Show();
    return Batch.get();
  }
  // Batch is freed before the base teardown handles posted messages and frees Form.
  void TearDown() override {
    Batch.reset();
    TBaseGeneFixture::TearDown();
  }

  frameworktest::TFormPtr<TfrmQvxBatch> Batch;
};

// Each case pairs a language folder with its UI code page; only the English hint differs from the
// button's caption.
TEST_F(BatchFormLanguage, ShowsItsOwnTextsInTheUsersLanguage) {
  struct Case {
    const char* Code;
    const char* UICodePage;
    const char* Background;
    const char* Direct;
    const char* Log;
    const char* JobDate;
    const char* RunWay;
    const char* Over;
  } Cases[] = {
      {"CHS", "936", "后台处理", "直接处理", "生成Log文档", "作业日期", "运行方式", "处理完毕! "},
      {"CHT", "950", "後臺處理", "直接處理", "生成Log文檔", "作業日期", "運行方式", "處理完畢! "},
      {"ENG", "437", "Background", "Run Now", "Write a log file", "Job date", "How it runs", "Finished. "},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Code);
    Open(C.Code, C.UICodePage);
    EXPECT_EQ(Batch->btnOk->Caption(), C.Background);
    EXPECT_EQ(Batch->btnQuery->Caption(), C.Direct);
    EXPECT_EQ(Batch->btnQuery->Hint(), C.Direct == std::string("Run Now") ? "Run the job at once" : C.Direct);
    EXPECT_EQ(Batch->chkLog->Caption(), C.Log);
    EXPECT_EQ(Batch->lblToday->Caption(), C.JobDate);
    EXPECT_EQ(Batch->grpGenTime->Caption(), C.RunWay);
    std::string Phrase;
    // The last argument is the default phrase, used when the language file gives none.
    Batch->GetPhrase("TfrmBaseBatch", "sOver", Phrase, true, "处理完毕! ");
    EXPECT_EQ(Phrase, C.Over);
    // Freed at the end of each case so the next language starts with a new form.
    Batch.reset();
  }
}

}  // namespace
