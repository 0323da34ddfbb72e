// The run-options form shown in each interface language with the language
// files the module installs (and the test job form's own file): every text
// a user can see is in that language, and what the form says in code too.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/BitCheckBox.h"
#include "controls/ExtPageControl.h"
#include "controls/F2Button.h"
#include "controls/OvRadio.h"
#include "controls/SelectPanel.h"
#include "language/Translator.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"
#include "tests/framework/RunOptionsSupport.h"
#include "tests/framework/TranslatedTexts.h"

namespace {

using frameworktest::HasCJK;

class TranslatedRunOptions : public frameworktest::TRunOptionsFixture {
 protected:
  TfrmQvxOpt* OpenIn(const std::string& Code, const std::string& CodePage) {
    frameworktest::InstallLanguage(Install.Path(), Code);
    ClientIni("[CodePage]\r\nUICodePage=" + CodePage + "\r\n");
    OpenForm();
    Form->ConvertTexts();
    return Form.get();
  }
};

TEST_F(TranslatedRunOptions, EveryTextIsInTheInterfaceLanguage) {
  struct Case {
    const char* Code;
    const char* CodePage;
    // What a text left in another script looks like here.
    bool (*Foreign)(TTranslator&, const std::string&);
    const char* QueueCaption;
    const char* CloseItem;
    const char* SchedulePage;
  };
  const std::vector<Case> Cases = {
      {"ENG", "437", [](TTranslator&, const std::string& T) { return HasCJK(T); }, "Put it in the job queue",
       "Submit and &close the job", "Schedule"},
      {"CHT", "950", [](TTranslator& Tr, const std::string& T) { return Tr.GBtoBIG5(T) != T; }, "放入工作佇列",
       "處理後直接退出作業(&C)", "週期性設定"},
      {"CHS", "936", [](TTranslator& Tr, const std::string& T) { return Tr.BIG5toGB(T) != T; }, "放入工作队列",
       "处理后直接退出作业(&C)", "周期性设置"},
  };
  TTranslator Translator;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Code);
    TfrmQvxOpt* F = OpenIn(C.Code, C.CodePage);
    size_t Shown = 0;
    for (const auto& [Where, Text] : frameworktest::TextsOf(F)) {
      if (!Text.empty()) ++Shown;
      EXPECT_FALSE(C.Foreign(Translator, Text)) << Where << " = " << Text;
    }
    EXPECT_GT(Shown, 0u);
    EXPECT_EQ(F->rdoQueue->Caption(), C.QueueCaption);
    EXPECT_EQ(F->miOKExit->Caption(), C.CloseItem);
    EXPECT_EQ(F->tsPeriodOption->Caption(), C.SchedulePage);
  }
}

// A text the form builds in code comes from the language file too.
TEST_F(TranslatedRunOptions, ASubmissionWithoutAJobNumberSaysSoInEnglish) {
  TfrmQvxOpt* F = OpenIn("ENG", "437");
  F->meDate->SetText("2024/02/05");
  F->spCust->ListBox->AddRow({"C01"});
  Server->RequestAnswer = "";
  THeadlessDriver::Click(F->btnOk);
  ASSERT_EQ(DialogTexts().size(), 1u);
  EXPECT_EQ(DialogTexts()[0].rfind("Not submitted: The application server gave no job number", 0), 0u)
      << DialogTexts()[0];
}

// English captions are longer: the notify button moves right and the check
// box beside it reaches no further than the button.
TEST_F(TranslatedRunOptions, TheEnglishNotifyCaptionFitsBesideItsButton) {
  TfrmQvxOpt* F = OpenIn("ENG", "437");
  F->pgOption->SetActivePage(F->tsOption2);
  EXPECT_EQ(F->btnNotify->Left(), 160);
  EXPECT_EQ(F->chkNotify->Caption(), "Notify when done");
  EXPECT_LE(F->chkNotify->Left() + F->chkNotify->Width(), F->btnNotify->Left());
}

// On the schedule page each English word ends before the control after it.
TEST_F(TranslatedRunOptions, TheEnglishScheduleWordsLeaveRoomForTheirControls) {
  const std::vector<std::pair<const char*, const char*>> Rows = {
      {"lblDay1", "meDay"},          {"meDay", "lblDay2"},           {"lblWeek1", "meWeek"},
      {"lblWeek2", "cboDayofWeek"},  {"rdomonth_1", "meMonth_M1"},   {"lblMonth1", "meMonth_D"},
      {"rdomonth_2", "meMonth_M2"},  {"lblMonth3", "cbo1Month_M2"},  {"cbo1Month_M2", "cbo2Month_M2"},
      {"lblEveryHour", "edEveryHour"}, {"edEveryHour", "lblEveryHourEx"},
  };
  TfrmQvxOpt* F = OpenIn("ENG", "437");
  for (const auto& [Word, Next] : Rows) {
    SCOPED_TRACE(std::string(Word) + " / " + Next);
    const auto* Left = dynamic_cast<const TControl*>(F->FindComponent(Word));
    const auto* Right = dynamic_cast<const TControl*>(F->FindComponent(Next));
    ASSERT_NE(Left, nullptr);
    ASSERT_NE(Right, nullptr);
    EXPECT_EQ(Left->Parent(), Right->Parent());
    EXPECT_LE(Left->Left() + Left->Width(), Right->Left());
    // Nothing runs past the right side of its panel.
    EXPECT_LE(Right->Left() + Right->Width(), Right->Parent()->ClientWidth());
  }
}

}  // namespace
