#include <gtest/gtest.h>

#include "controls/ExtPageControl.h"
#include "controls/F2Button.h"
#include "framework/BaseGene.h"
#include "platform/core/Classes.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PageControl.h"
#include "tests/framework/BaseGeneTestSupport.h"

namespace {

using frameworktest::TBaseGeneFixture;

class BaseGeneKeysTest : public TBaseGeneFixture {
 protected:
  void Focus(TWinControl* Control) {
    Control->SetFocus();
    ASSERT_EQ(Form->ActiveControl(), Control);
  }
};

TEST_F(BaseGeneKeysTest, EscClosesTheForm) {
  OpenForm();
  THeadlessDriver::PressKey(VK_ESCAPE);
  ProcessMessages();
  EXPECT_TRUE(Destroyed);
}

TEST_F(BaseGeneKeysTest, CtrlAltVAsksTheShellForTheModuleFileProperties) {
  OpenForm();
  THeadlessDriver::PressKey('V', {ssCtrl, ssAlt, ssShift});
  THeadlessDriver::PressKey('V', {ssCtrl});
  EXPECT_TRUE(THeadlessDriver::ShellRequests().empty());
  THeadlessDriver::PressKey('V', {ssCtrl, ssAlt});
  ASSERT_EQ(THeadlessDriver::ShellRequests().size(), 1u);
  EXPECT_EQ(THeadlessDriver::ShellRequests()[0].Verb, "properties");
  EXPECT_EQ(THeadlessDriver::ShellRequests()[0].FileName, "/opt/tandrel/C_PKG/QVXB27C.so");
  EXPECT_EQ(Form->edCode->Text(), "");  // the V was not typed
}

TEST_F(BaseGeneKeysTest, F1AsksTheManagerForTheHelpOfTheProgram) {
  struct Case {
    const char* ProgramID;
    const char* HelpCode;  // nullptr: no help
  } Cases[] = {{"ABCB05", "13050000"}, {"ABCR12", "12120000"}, {"ABCAB7", "63B70000"},
               {"ABCMR9", "82R90000"}, {"ABCX05", nullptr},    {"ABCA", nullptr},
               {"ABCAX1", nullptr},    {"ABC", nullptr},       {"abcb05", "13050000"}};
  OpenForm();
  for (const Case& C : Cases) {
    State->HelpRequests.clear();
    Form->ProgramID = C.ProgramID;
    THeadlessDriver::PressKey(VK_F1);
    if (C.HelpCode == nullptr) {
      EXPECT_TRUE(State->HelpRequests.empty()) << C.ProgramID;
      continue;
    }
    ASSERT_EQ(State->HelpRequests.size(), 1u) << C.ProgramID;
    const Variant& Request = State->HelpRequests[0];
    EXPECT_EQ(Request.GetElement(0).AsString(), std::string(C.ProgramID).substr(0, 3));
    EXPECT_EQ(Request.GetElement(1).AsString(), C.HelpCode) << C.ProgramID;
  }
}

TEST_F(BaseGeneKeysTest, CtrlKeysTurnThePages) {
  OpenForm();
  struct Step {
    Word Key;
    TShiftState Shift;
    TTabSheet* TfrmBaseGene::*Page;
  } Steps[] = {{VK_TAB, {ssCtrl}, &TfrmBaseGene::tsOption2},
               {VK_TAB, {ssCtrl, ssShift}, &TfrmBaseGene::tsOption1},
               {VK_NEXT, {ssCtrl}, &TfrmBaseGene::tsOption2},
               {VK_PRIOR, {ssCtrl}, &TfrmBaseGene::tsOption1}};
  for (const Step& S : Steps) {
    THeadlessDriver::PressKey(S.Key, S.Shift);
    EXPECT_EQ(Form->pgOption->ActivePage(), Form.get()->*S.Page) << S.Key;
  }
  // Page Down alone is the control's own key.
  THeadlessDriver::PressKey(VK_NEXT);
  EXPECT_EQ(Form->pgOption->ActivePage(), Form->tsOption1);
}

TEST_F(BaseGeneKeysTest, AFailedExitCheckKeepsThePage) {
  OpenForm();
  // An exit check of the job's own that refuses to let the field go.
  struct TRefuse {
    TfrmBaseGene* Form;
    void Exit(TObject*) {
      Form->ShowMessageCodes("E;000005");
      Form->ValidationFailed = true;
    }
  } Refuse{Form.get()};
  Focus(Form->meNote);
  Form->meNote->OnExit = TNotifyEvent::Of<&TRefuse::Exit>(&Refuse);
  THeadlessDriver::PressKey(VK_TAB, {ssCtrl});
  EXPECT_EQ(Form->pgOption->ActivePage(), Form->tsOption1);
  // One error, and the user stays where the check failed.
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"Message E000005"}));
  EXPECT_EQ(Form->ActiveControl(), Form->meNote);
  Form->meNote->OnExit = {};
  THeadlessDriver::PressKey(VK_TAB, {ssCtrl});
  EXPECT_EQ(Form->pgOption->ActivePage(), Form->tsOption2);
}

TEST_F(BaseGeneKeysTest, EnterMovesToTheNextControl) {
  OpenForm();
  ASSERT_EQ(Form->ActiveControl(), Form->edCode);
  THeadlessDriver::PressKey(VK_RETURN);
  EXPECT_EQ(Form->ActiveControl(), Form->meNote);
}

TEST_F(BaseGeneKeysTest, EnterInAMemoMakesLinesUntilTheThirdLine) {
  OpenForm();
  Focus(Form->meNote);
  THeadlessDriver::TypeText("a");
  THeadlessDriver::PressKey(VK_RETURN);
  EXPECT_EQ(Form->ActiveControl(), Form->meNote);
  THeadlessDriver::PressKey(VK_RETURN);
  EXPECT_EQ(Form->ActiveControl(), Form->meNote);
  EXPECT_EQ(Form->meNote->CaretPos().Y, 2);
  THeadlessDriver::PressKey(VK_RETURN);  // on line 2: moves on
  EXPECT_EQ(Form->ActiveControl(), Form->grdLines);
  EXPECT_EQ(Form->meNote->Text(), "a\r\n\r\n");
}

TEST_F(BaseGeneKeysTest, EnterInAGridWalksTheCellsAndAddsARow) {
  // Also while a cell is being edited: its editor has the focus then.
  for (const bool Editing : {false, true}) {
    SCOPED_TRACE(Editing ? "editing" : "browsing");
    OpenForm();
    if (Editing) Form->grdLines->SetOptions(Form->grdLines->Options() + TGridOptions{goEditing, goAlwaysShowEditor});
    Form->grdLines->SetFocus();
    Form->grdLines->FocusCell(1, 1);
    TWinControl* const Focused = Editing ? static_cast<TWinControl*>(Form->grdLines->InplaceEditor()) : Form->grdLines;
    ASSERT_EQ(Form->ActiveControl(), Focused);
    THeadlessDriver::PressKey(VK_RETURN);
    EXPECT_EQ(Form->grdLines->Col(), 2);
    EXPECT_EQ(Form->grdLines->Row(), 1);
    THeadlessDriver::PressKey(VK_RETURN);  // last column of the last row
    EXPECT_EQ(Form->grdLines->RowCount(), 3);
    EXPECT_EQ(Form->grdLines->Row(), 2);
    EXPECT_EQ(Form->grdLines->Col(), 1);
    EXPECT_EQ(Form->ActiveControl(), Focused);
  }
}

TEST_F(BaseGeneKeysTest, EnterOnAPageEndControlTurnsThePageButNeverWraps) {
  OpenForm();
  Form->PageEndControls = {Form->edLast, Form->edPrintDate};
  Focus(Form->edLast);
  THeadlessDriver::PressKey(VK_RETURN);
  EXPECT_EQ(Form->pgOption->ActivePage(), Form->tsOption2);
  Focus(Form->edPrintDate);
  THeadlessDriver::PressKey(VK_RETURN);
  EXPECT_EQ(Form->pgOption->ActivePage(), Form->tsOption2);
  EXPECT_EQ(Form->ActiveControl(), Form->edPrintDate);
}

TEST_F(BaseGeneKeysTest, EnterOnAPageEndMemoTurnsThePageFromItsThirdLine) {
  OpenForm();
  Form->PageEndControls = {Form->meNote};
  Focus(Form->meNote);
  THeadlessDriver::PressKey(VK_RETURN);
  THeadlessDriver::PressKey(VK_RETURN);
  EXPECT_EQ(Form->pgOption->ActivePage(), Form->tsOption1);
  THeadlessDriver::PressKey(VK_RETURN);
  EXPECT_EQ(Form->pgOption->ActivePage(), Form->tsOption2);
}

TEST_F(BaseGeneKeysTest, F2AndTheDateButtonFocusTheirControl) {
  OpenForm();
  Form->pgOption->SetActivePage(Form->tsOption2);
  Focus(Form->edPrintDate);
  Form->btnOk->SetFocus();
  THeadlessDriver::Click(Form->btnPrintDate);
  EXPECT_EQ(Form->ActiveControl(), Form->edPrintDate);
}

TEST_F(BaseGeneKeysTest, FocusChangesRememberTheControlThatHadTheFocus) {
  OpenForm();
  Focus(Form->meNote);
  EXPECT_EQ(Form->LastFocused, Form->edCode);
}

// --- host commands ---------------------------------------------------------------

Variant HostCommand(int Mode, bool CheckOnly, const Variant& Values) {
  return VarArrayOf({Variant(Mode), VarArrayOf({Variant(CheckOnly), Values})});
}

TEST_F(BaseGeneKeysTest, HostCommandsFillRunOrExecuteByMode) {
  struct Case {
    int Mode;
    bool Accept;
    std::vector<std::string> Log;
    bool RunRequested;
    bool InfoMessages;
  } Cases[] = {
      {0, true, {"apply edCode=R001"}, false, true},
      {1, true, {"apply edCode=R001", "ok"}, true, true},
      {2, true, {"apply edCode=R001", "ok"}, true, false},
      {3, true, {"apply edCode=R001", "execute 3"}, true, false},
      {3, false, {"apply edCode=R001"}, false, false},
  };
  for (const Case& C : Cases) {
    OpenForm();
    Form->AcceptHostValues = C.Accept;
    Form->ExecuteHostCommand(HostCommand(C.Mode, false, VarArrayOf({Variant("edCode"), Variant("R001")})));
    EXPECT_EQ(Form->Log, C.Log) << "mode " << C.Mode;
    EXPECT_EQ(Form->HostRunRequested, C.RunRequested) << "mode " << C.Mode;
    EXPECT_EQ(Form->ShowInfoMessages, C.InfoMessages) << "mode " << C.Mode;
    EXPECT_FALSE(Form->HostCheckOnly);
    EXPECT_EQ(Form->edCode->Text(), C.Accept ? "R001" : "");
  }
}

TEST_F(BaseGeneKeysTest, HostCommandsThatAreNoArraysAreOnlyKept) {
  OpenForm();
  Form->ExecuteHostCommand(Null());
  EXPECT_TRUE(VarIsNull(Form->HostCommand));
  Form->ExecuteHostCommand(VarArrayOf({Variant(1)}));  // no inner pair
  EXPECT_TRUE(Form->Log.empty());
  EXPECT_FALSE(Form->HostRunRequested);
}

TEST_F(BaseGeneKeysTest, CheckOnlyCommandsCheckTheNamedControls) {
  auto Entries = [](std::initializer_list<const char*> Names) {
    std::vector<Variant> List;
    for (const char* N : Names) List.push_back(VarArrayOf({Variant("caption"), Variant(N)}));
    return VarArrayOf({VarArrayOf(List), VarArrayOf({Variant("v")})});
  };
  OpenForm();
  Form->ExecuteHostCommand(HostCommand(1, true, Entries({"edCode", "meNote", "edPrintDate"})));
  EXPECT_TRUE(Form->HostCheckOnly);
  EXPECT_TRUE(Form->HostRunRequested);
  EXPECT_EQ(Form->Log, (std::vector<std::string>{"ok"}));
  EXPECT_TRUE(THeadlessDriver::Dialogs().empty());

  Form->Log.clear();
  Form->ExecuteHostCommand(HostCommand(1, true, Entries({"edCode", "edMissing"})));
  EXPECT_FALSE(Form->HostRunRequested);
  EXPECT_TRUE(Form->Log.empty());
  ASSERT_EQ(THeadlessDriver::Dialogs().size(), 1u);
  EXPECT_EQ(THeadlessDriver::Dialogs()[0].Text, "Message W000014");
  EXPECT_EQ(THeadlessDriver::Dialogs()[0].Type, mtWarning);
  // A control without a text, a state or lines does not take values.
  EXPECT_FALSE(Form->CheckHostControls(Entries({"Panel1"})));

  // No entry at all: none fails, so the check passes without a word.
  THeadlessDriver::Headless().Dialogs.clear();
  Form->Log.clear();
  Form->PendingMessages = "stale";
  Form->ExecuteHostCommand(HostCommand(1, true, Entries({})));
  EXPECT_TRUE(Form->HostRunRequested);
  EXPECT_EQ(Form->Log, (std::vector<std::string>{"ok"}));
  EXPECT_TRUE(THeadlessDriver::Dialogs().empty());
  EXPECT_EQ(Form->PendingMessages, "");
}

}  // namespace
