/*
 * Checks how TfrmBaseGene turns message codes of the form kind;number;arguments into texts, with
 * the manager double's GetMessage giving the texts from State->Messages, else "Message " plus kind
 * and number. Each code is recorded in PendingMessages and its text in PendingErrorTexts, each
 * entry followed by "; ". A dialog is shown by kind, while a negative number records without one,
 * and an empty code clears both records. Further tests cover where the focus goes around error
 * dialogs, the silence while the user is cancelling or a page is changing, the buttons each kind
 * gets and the button captions.
 */
#include <gtest/gtest.h>

#include "controls/ExtPageControl.h"
#include "framework/BaseGene.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Edit.h"
#include "tests/framework/BaseGeneTestSupport.h"

namespace {

using frameworktest::TBaseGeneFixture;

class MessageCodesTest : public TBaseGeneFixture {
 protected:
  void SetUp() override {
    TBaseGeneFixture::SetUp();
    // Keys are kind plus number. The %s texts take the code's arguments, and R000001 has ten slots
    // for the argument-count test.
    State->Messages = {{"I000004", "Job %s submitted"},
                       {"E000013", "Submission failed: %s"},
                       {"W000002", "%s: %s expected, %s found"},
                       {"E000099", "Bad %d"},
                       {"R000001", "Ten: %s%s%s%s%s%s%s%s%s%s"}};
    OpenForm();
    // The caption is set because every message dialog takes the form's caption.
    Form->SetCaption("Transfer");
  }
};

TEST_F(MessageCodesTest, CodesAreRecordedAndShownByTheirKind) {
  struct Case {
    const char* Codes;
    TMsgDlgType Type;
    const char* Text;
  } Cases[] = {{"E;000013;queue full", mtError, "Submission failed: queue full"},
               {"W;000014", mtWarning, "Message W000014"},
               {"C;000001", mtWarning, "Message C000001"},
               {"D;000001", mtWarning, "Message D000001"},
               {"I;000002", mtInformation, "Message I000002"},
               {"Q;000003", mtConfirmation, "Message Q000003"},
               {"R;000005", mtCustom, "Message R000005"}};
  for (const Case& C : Cases) {
    THeadlessDriver::Reset();
    // An empty code clears what the previous case recorded, so each case's records hold just its
    // own entry.
    Form->ShowMessageCodes("");
    Form->ShowMessageCodes(C.Codes);
    // C and D are shown as warnings and R as a custom dialog. A number with no text uses the
    // fake's "Message " fallback.
    EXPECT_EQ(Form->PendingMessages, std::string(C.Codes) + "; ");
    EXPECT_EQ(Form->PendingErrorTexts, std::string(C.Text) + "; ");
    ASSERT_EQ(THeadlessDriver::Dialogs().size(), 1u) << C.Codes;
    const TRecordedDialog& D = THeadlessDriver::Dialogs()[0];
    EXPECT_EQ(D.Type, C.Type) << C.Codes;
    EXPECT_EQ(D.Text, C.Text);
    EXPECT_EQ(D.Caption, "Transfer");
    EXPECT_EQ(D.ButtonNames, (std::vector<std::string>{"OK"}));
    EXPECT_EQ(D.ButtonCaptions, (std::vector<std::string>{"确定"}));
  }
}

TEST_F(MessageCodesTest, ANegativeNumberIsRecordedWithoutADialog) {
  // The negative number still formats the text with J0815 and records it, but shows nothing.
  Form->ShowMessageCodes("I;-000004;J0815");
  EXPECT_TRUE(THeadlessDriver::Dialogs().empty());
  EXPECT_EQ(Form->PendingMessages, "I;-000004;J0815; ");
  EXPECT_EQ(Form->PendingErrorTexts, "Job J0815 submitted; ");
  // The same text again is not recorded twice; an empty code clears both.
  Form->ShowMessageCodes("I;-000004;J0815");
  EXPECT_EQ(Form->PendingErrorTexts, "Job J0815 submitted; ");
  Form->ShowMessageCodes("");
  EXPECT_EQ(Form->PendingMessages, "");
  EXPECT_EQ(Form->PendingErrorTexts, "");
}

TEST_F(MessageCodesTest, TextsThatDoNotFormatShowTheirArguments) {
  // "Bad %d" cannot take string arguments, so the text is followed by \r and ten argument slots,
  // each ending in ";": abc, def and eight empty ones.
  Form->ShowMessageCodes("E;000099;abc;def");
  ASSERT_EQ(THeadlessDriver::Dialogs().size(), 1u);
  EXPECT_EQ(THeadlessDriver::Dialogs()[0].Text, "Bad %d\rabc;def;;;;;;;;;");
}

TEST_F(MessageCodesTest, MoreThanTenArgumentsStillGiveTheMessage) {
  // Twelve arguments are given, but only the first ten fill the slots, giving "0123456789".
  Form->ShowMessageCodes("R;000001;0;1;2;3;4;5;6;7;8;9;10;11");
  ASSERT_EQ(THeadlessDriver::Dialogs().size(), 1u);
  EXPECT_EQ(THeadlessDriver::Dialogs()[0].Text, "Ten: 0123456789");
  EXPECT_EQ(Form->PendingErrorTexts, "Ten: 0123456789; ");
}

TEST_F(MessageCodesTest, WithoutAManagerTheTextNamesTheCode) {
  // With no manager the text is built locally, naming the kind and the number.
  Form->Manager.Clear();
  std::string Text;
  Form->GetMessageText("E", "000006", Text);
  EXPECT_EQ(Text, "Can not Get Message\rType= E, ID= 000006 ");
}

TEST_F(MessageCodesTest, AManagerThatCannotAnswerStillLetsTheMessageShow) {
  State->GetMessageFails = true;
  // When GetMessage raises, the same local text is shown instead of the error.
  Form->ShowMessageCodes("E;000006");
  ASSERT_EQ(THeadlessDriver::Dialogs().size(), 1u);
  EXPECT_EQ(THeadlessDriver::Dialogs()[0].Text, "Can not Get Message\rType= E, ID= 000006 ");
}

TEST_F(MessageCodesTest, ErrorTextsAreRecordedOnceAndNeverShown) {
  // The text is trimmed, so the second call matches it and adds only another "E;-1; " to
  // PendingMessages.
  Form->AddErrorText("  socket closed ");
  Form->AddErrorText("socket closed");
  EXPECT_EQ(Form->PendingMessages, "E;-1; E;-1; ");
  EXPECT_EQ(Form->PendingErrorTexts, "socket closed; ");
  EXPECT_TRUE(THeadlessDriver::Dialogs().empty());
  // A blank text clears both records, as an empty code does.
  Form->AddErrorText(" ");
  EXPECT_EQ(Form->PendingMessages, "");
  EXPECT_EQ(Form->PendingErrorTexts, "");
}

TEST_F(MessageCodesTest, NothingIsRecordedWhileTheUserIsCancelling) {
  // While the Cancel button has the focus, codes and error texts are neither shown nor recorded.
  Form->btnCancel->SetFocus();
  Form->ShowMessageCodes("E;000013;x");
  Form->AddErrorText("lost");
  EXPECT_EQ(Form->PendingMessages, "");
  EXPECT_TRUE(THeadlessDriver::Dialogs().empty());
}

TEST_F(MessageCodesTest, OnlyErrorsAppearDuringAPageChange) {
  // During a page change a non-error returns 0 with no dialog, while an error is still shown and
  // returns mrOk.
  Form->PageChanging = true;
  EXPECT_EQ(Form->ShowMessageDialog("warn", mtWarning, 4), 0);
  EXPECT_EQ(Form->ShowMessageDialog("fail", mtError, 4), mrOk);
  ASSERT_EQ(THeadlessDriver::Dialogs().size(), 1u);
  EXPECT_EQ(THeadlessDriver::Dialogs()[0].Text, "fail");
}

TEST_F(MessageCodesTest, AnErrorDialogGivesTheFocusBack) {
  Form->meNote->SetFocus();
  Form->edCode->SetFocus();  // LastFocused is the memo now
  // After the error dialog the focus goes back to LastFocused, the memo, not to the control that
  // had it.
  Form->ShowMessageDialog("fail", mtError, 4);
  EXPECT_EQ(Form->ActiveControl(), Form->meNote);
}

TEST_F(MessageCodesTest, AControlFreedSinceItHadTheFocusIsNotFocusedAgain) {
  auto* Extra = new TEdit(Form.get());
  Extra->SetParent(Form->tsOption1);
  Extra->SetFocus();
  Form->edCode->SetFocus();
  ASSERT_EQ(Form->LastFocused, Extra);
  // Freeing the control resets LastFocused to the form, so the dialog leaves the focus on edCode.
  delete Extra;
  EXPECT_EQ(Form->LastFocused, Form.get());
  Form->ShowMessageDialog("fail", mtError, 4);
  EXPECT_EQ(Form->ActiveControl(), Form->edCode);
}

TEST_F(MessageCodesTest, AFailedCheckDoesNotClickTheButtonTheUserPresses) {
  struct TRefuse {
    TfrmBaseGene* Form;
    void Exit(TObject*) { Form->ShowMessageCodes("E;000005"); }
  } Refuse{Form.get()};
  Form->edCode->SetFocus();
  // edCode's exit check shows an error each time the field loses the focus.
  Form->edCode->OnExit = TNotifyEvent::Of<&TRefuse::Exit>(&Refuse);
  // Pressing OK takes the focus from the field, whose check shows an error.
  THeadlessDriver::MouseDown(Form->btnOk, mbLeft, 5, 5);
  Form->btnOk->SetFocus();
  ASSERT_EQ(THeadlessDriver::Dialogs().size(), 1u);
  EXPECT_EQ(Form->ActiveControl(), Form->edCode);
  // Queued messages run before the mouse is released, as they would between the press and the
  // release.
  ProcessMessages();
  THeadlessDriver::MouseUp(Form->btnOk, mbLeft, 5, 5);
  // An empty Log shows the release did not click OK after the failed check.
  EXPECT_TRUE(Form->Log.empty());
  // Refuse is a local, so the handler pointing at it must not outlive this test.
  Form->edCode->OnExit = {};
}

TEST_F(MessageCodesTest, ShowMessageCodeTakesTheButtonsOfTheKind) {
  struct Case {
    const char* Kind;
    std::vector<std::string> Buttons;
  } Cases[] = {{"C", {"OK", "Cancel"}},        {"D", {"Yes", "No", "Cancel"}}, {"W", {"OK", "Cancel"}},
               {"E", {"OK"}},                  {"I", {"OK"}},                  {"Q", {"OK", "Cancel"}},
               {"X", {"OK"}}};
  for (const Case& C : Cases) {
    THeadlessDriver::Reset();
    // Buttons 0 lets the kind choose the buttons; unknown X gets OK alone.
    Form->ShowMessageCode(C.Kind, "000002", 0, {Variant("a"), Variant(3), Variant(2)});
    ASSERT_EQ(THeadlessDriver::Dialogs().size(), 1u);
    EXPECT_EQ(THeadlessDriver::Dialogs()[0].ButtonNames, C.Buttons) << C.Kind;
  }
  THeadlessDriver::Reset();
  THeadlessDriver::QueueAnswer(mrNo);
  // Buttons 3 gives Yes and No whatever the kind, and the queued mrNo is returned. ShowMessageCode
  // records nothing in PendingMessages.
  EXPECT_EQ(Form->ShowMessageCode("W", "000002", 3, {Variant("Options"), Variant(3), Variant(2)}), mrNo);
  EXPECT_EQ(THeadlessDriver::Dialogs()[0].Text, "Options: 3 expected, 2 found");
  EXPECT_EQ(THeadlessDriver::Dialogs()[0].ButtonNames, (std::vector<std::string>{"Yes", "No"}));
  EXPECT_EQ(Form->PendingMessages, "");
}

TEST_F(MessageCodesTest, AnEnglishUIKeepsTheButtonNames) {
  SystemCodePage("1252");
  // The form is opened again so it takes the changed code page.
  OpenForm();
  Form->ShowMessageCodes("E;000013;x");
  ASSERT_EQ(THeadlessDriver::Dialogs().size(), 1u);
  // Under this code page the caption stays "OK" instead of the localized one.
  EXPECT_EQ(THeadlessDriver::Dialogs()[0].ButtonCaptions, (std::vector<std::string>{"OK"}));
}

}  // namespace
