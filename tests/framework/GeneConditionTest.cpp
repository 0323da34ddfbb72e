// The dialog that names a condition set: its date-rule editor acted on as
// a user does, the rules it leaves in the owner's DateRules, the checks of
// the set name, and a set saved with its rules storing the moved dates.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/BitCheckBox.h"
#include "controls/DBLabel.h"
#include "controls/OvSpinEdit.h"
#include "controls/SelectPanel.h"
#include "framework/DateRules.h"
#include "framework/GeneConditionCF.h"
#include "platform/core/Classes.h"
#include "platform/core/DateUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Panels.h"
#include "tests/framework/BaseGeneTestSupport.h"
#include "tests/framework/QvxSetsForm.h"

namespace {

using namespace frameworktest;

// "|" stands for #3.
std::string R(std::string Text) {
  // Swaps each "|" for DateRuleSep, so an expected rule can be written on one readable line; text
  // without "|" comes back unchanged.
  for (char& C : Text)
    if (C == '|') C = DateRuleSep;
  return Text;
}

// Copies the list into a vector, so one EXPECT_EQ compares a whole rule list and prints both sides
// when it fails.
std::vector<std::string> Lines(const TStringList& List) {
  std::vector<std::string> Result;
  for (int I = 0; I < List.Count(); ++I) Result.push_back(List.Strings(I));
  return Result;
}

class GeneConditionTest : public TBaseGeneFixture {
 protected:
  // The modal handler goes first because its lambdas capture locals of the finished test. The
  // dialog, created over the owner, is freed before the owner, and the queued messages run between
  // the two while the owner still exists.
  void TearDown() override {
    THeadlessDriver::SetModalHandler(nullptr);
    Dialog.reset();
    Application().ProcessMessages();
    Owner.reset();
    TBaseGeneFixture::TearDown();
  }

  TfrmQvxSets* OpenOwner() {
    // These pairs are what the fake counter's GetSysInfo returns, in this order, so they must be
    // in place before Initialize runs below.
    State->Settings = {{"Sys001", "1"}, {"Sys002", "/"}, {"ORV002", "ERP"}};
    Owner.reset(dynamic_cast<TfrmQvxSets*>(TfrmQvxSets::StaticClassInfo().Create(nullptr)));
    Owner->ModuleFileName = "/opt/tandrel/C_PKG/QVXB27C.so";
    // The manager double answers from the fixture's State, and it is set before Initialize so that
    // call can reach it.
    Owner->Manager = ::CreateAutoObject<TFakeManager>(State);
    EXPECT_TRUE(Owner->Initialize(HostParams(5)));
    // The app server double shares Server with the test, which reads the stored condition sets
    // from it after a save.
    Owner->AppServer = CreateAutoObject<TFakeAppServer>(Server);
    Owner->Show();
    // Clears whatever was recorded while the owner opened, so a test's dialog checks see only its
    // own dialogs.
    THeadlessDriver::Reset();
    return Owner.get();
  }
  // The dialog over the owner's date fields, the print date being the framework's.
  TfrmGeneCondition* OpenDialog(const std::string& Fields = "", bool Shown = true) {
    Dialog.reset();
    // An empty Fields means the owner's DateFields. Creating the dialog rebuilds the owner's
    // DateRules, and the previous dialog is freed first so only one dialog stands over the owner.
    Dialog.reset(TfrmGeneCondition::Create(Owner.get(), Fields.empty() ? Owner->DateFields : Fields, 1));
    // Tests that call Execute pass false, because Execute shows the dialog modally itself.
    if (Shown) Dialog->Show();
    return Dialog.get();
  }
  // Chooses by keyboard as a user would, so the combo's change handling runs: Home goes to item 0,
  // then one Down per step, e.g. Index 2 is Home and two Downs.
  void Choose(TComboBox* Combo, int Index) {
    Combo->SetFocus();
    THeadlessDriver::PressKey(VK_HOME);
    for (int I = 0; I < Index; ++I) THeadlessDriver::PressKey(VK_DOWN);
  }
  // SelectAll makes the typed text replace the edit's value instead of being inserted into it.
  void Type(TOvSpinEdit* Edit, const std::string& Text) {
    Edit->SetFocus();
    Edit->SelectAll();
    THeadlessDriver::TypeText(Text);
  }

  TFormPtr<TfrmQvxSets> Owner;
  TFormPtr<TfrmGeneCondition> Dialog;
  TAppServerStatePtr Server = std::make_shared<TAppServerState>();
};

TEST_F(GeneConditionTest, OpeningBuildsANeutralRuleForEveryDateCondition) {
  TfrmQvxSets* F = OpenOwner();
  // The print date is in DateFields but gets no rule and no item below; only meDate and spDate do.
  ASSERT_EQ(F->DateFields, "meDate,spDate,edPrintDate");
  // The stale line must be gone afterwards: opening replaces the whole list instead of appending.
  F->DateRules->Add("stale");
  TfrmGeneCondition* D = OpenDialog();
  // A single-date rule starts with 1 and carries one group, a range rule starts with 0 and carries
  // two. The N in each group means that group moves nothing yet.
  EXPECT_EQ(Lines(*F->DateRules), (std::vector<std::string>{R("1|meDate|N|0|0|0|0|D"),
                                                             R("0|spDate|N|0|0|0|0|N|0|0|0|0|D")}));
  ASSERT_EQ(D->cbodatecondition->Items()->Count(), 2);
  EXPECT_EQ(D->cbodatecondition->Items()->Strings(0), "订单日期");
  EXPECT_EQ(D->cbodatecondition->Items()->Strings(1), "交货日期");
  EXPECT_EQ(D->cbodatecondition->ItemIndex(), 0);
  EXPECT_TRUE(D->gbDateFields->Enabled());
  EXPECT_TRUE(D->pnEdit->Visible());
  EXPECT_FALSE(D->pnSp->Visible());
  EXPECT_EQ(D->Caption(), F->Caption());
  // The editor's fields stay disabled until the move box is checked.
  for (TControl* C : std::initializer_list<TControl*>{D->seSetDay1, D->cboSetDay1, D->cboSetDay2, D->seSetDay2})
    EXPECT_FALSE(C->Enabled()) << C->Name();
}

TEST_F(GeneConditionTest, EditsThatAreNoConditionAndControlsThatAreGone) {
  TfrmQvxSets* F = OpenOwner();
  // The note is no condition: a label that focuses it names it, else its name.
  TfrmGeneCondition* D = OpenDialog("meGone,edNote,spDate,meDate,edPrintDate");
  EXPECT_EQ(Lines(*F->DateRules), (std::vector<std::string>{R("1|edNote|N|0|0|0|0|D"),
                                                             R("0|spDate|N|0|0|0|0|N|0|0|0|0|D"),
                                                             R("1|meDate|N|0|0|0|0|D")}));
  // With no label focusing it, the edit is listed by its control name.
  EXPECT_EQ(D->cbodatecondition->Items()->Strings(0), "edNote");
  F->lblToday->SetFocusControl(F->edNote);
  D = OpenDialog("edNote,edPrintDate");
  EXPECT_EQ(D->cbodatecondition->Items()->Strings(0), F->lblToday->Caption());
  // Nothing to move: the group is off and no rule is left.
  D = OpenDialog("chkAll,edPrintDate");
  EXPECT_FALSE(D->gbDateFields->Enabled());
  EXPECT_EQ(F->DateRules->Count(), 0);
}

TEST_F(GeneConditionTest, TheEditorWritesEveryChangeIntoTheSelectedRule) {
  TfrmQvxSets* F = OpenOwner();
  TfrmGeneCondition* D = OpenDialog();
  // The single date: one month back, its last day.
  THeadlessDriver::Click(D->edSetDate);
  EXPECT_TRUE(D->seSetDay1->Enabled());
  EXPECT_TRUE(D->seSetDay2->Enabled());
  EXPECT_EQ(F->DateRules->Strings(0), R("1|meDate|Y|0|0|0|0|D"));
  // The typed -1 is taken into the rule when the focus leaves the edit for the combo below.
  Type(D->seSetDay1, "-1");
  Choose(D->cboSetDay1, 1);
  Choose(D->cboSetDay2, 2);
  // Choosing item 2 of the second combo disables the second spin edit, whose field stays 0.
  EXPECT_FALSE(D->seSetDay2->Enabled());
  // Reading the fields: -1 from the spin edit, then the indexes 1 and 2 of the two combos, then 0
  // from the disabled edit.
  EXPECT_EQ(F->DateRules->Strings(0), R("1|meDate|Y|-1|1|2|0|D"));

  // The range: its begin a week back plus two days, its end untouched.
  Choose(D->cbodatecondition, 1);
  EXPECT_TRUE(D->pnSp->Visible());
  EXPECT_FALSE(D->pnEdit->Visible());
  EXPECT_FALSE(D->seSetDay_B1->Enabled());
  THeadlessDriver::Click(D->spDate_B);
  Type(D->seSetDay_B1, "-1");
  Type(D->seSetDay_B2, "2");
  // Only the begin group changes, to Y|-1|0|0|2; the end group keeps its N and zeros.
  EXPECT_EQ(F->DateRules->Strings(1), R("0|spDate|Y|-1|0|0|2|N|0|0|0|0|D"));
  EXPECT_FALSE(D->seSetDay_E1->Enabled());
  // Switching the box off again keeps the numbers but moves nothing.
  THeadlessDriver::Click(D->spDate_B);
  EXPECT_FALSE(D->seSetDay_B1->Enabled());
  EXPECT_EQ(F->DateRules->Strings(1), R("0|spDate|N|-1|0|0|2|N|0|0|0|0|D"));

  // Back on the single date, the editor shows what was set.
  Choose(D->cbodatecondition, 0);
  EXPECT_TRUE(D->edSetDate->Checked());
  EXPECT_EQ(D->seSetDay1->Text(), "-1");
  EXPECT_EQ(D->cboSetDay1->ItemIndex(), 1);
  EXPECT_EQ(D->cboSetDay2->ItemIndex(), 2);
  EXPECT_FALSE(D->seSetDay2->Enabled());
  EXPECT_EQ(F->DateRules->Strings(0), R("1|meDate|Y|-1|1|2|0|D"));
}

TEST_F(GeneConditionTest, NumbersLeftEmptyOrUnreadableBecomeZero) {
  TfrmQvxSets* F = OpenOwner();
  TfrmGeneCondition* D = OpenDialog();
  THeadlessDriver::Click(D->edSetDate);
  struct Case {
    const char *Typed, *Shown, *Rule;
  } Cases[] = {
      {"-", "0", "1|meDate|Y|0|0|0|0|D"},
      {"", "0", "1|meDate|Y|0|0|0|0|D"},
      {"-99", "-99", "1|meDate|Y|-99|0|0|0|D"},
      {"+", "0", "1|meDate|Y|0|0|0|0|D"},
  };
  for (const Case& C : Cases) {
    Type(D->seSetDay1, C.Typed);
    // An empty Typed types nothing, so Backspace is what clears the selected text.
    if (std::string(C.Typed).empty()) THeadlessDriver::PressKey(VK_BACK);
    // Moving the focus away makes the edit commit its text, which is when an unreadable text
    // becomes 0.
    D->seSetDay2->SetFocus();
    EXPECT_EQ(D->seSetDay1->Text(), C.Shown) << C.Typed;
    EXPECT_EQ(F->DateRules->Strings(0), R(C.Rule)) << C.Typed;
  }
  // The edit takes three characters, so 100 cannot be typed.
  Type(D->seSetDay1, "1000");
  D->seSetDay2->SetFocus();
  // The edit ends at 99 after the longer input, and the rule takes the same number.
  EXPECT_EQ(D->seSetDay1->Text(), "99");
  EXPECT_EQ(F->DateRules->Strings(0), R("1|meDate|Y|99|0|0|0|D"));
}

// --- the set name -----------------------------------------------------------------------

TEST_F(GeneConditionTest, TheSetNameIsCheckedBeforeTheDialogCloses) {
  OpenOwner();
  // The validator finds records by table and first key, so this record makes the name count as an
  // existing set.
  State->Records["GENES 周报"] = VarArrayOf({Variant("周报")});
  struct Case {
    const char* Name;
    std::vector<int> Answers;  // to the message boxes, in order
    std::vector<std::string> Dialogs;
    bool Closes;
    bool Replace;
  } Cases[] = {
      {"", {}, {"方案名不可空白!"}, false, false},
      {"   ", {}, {"方案名不可空白!"}, false, false},
      {"一二三四五六七八九十甲", {}, {"方案名长度不可大于20!"}, false, false},
      {"月报", {}, {}, true, false},
      {" 周报 ", {mrCancel}, {"此方案名已存在！是否将原来的方案替换为此方案?"}, false, false},
      {"周报", {mrOk}, {"此方案名已存在！是否将原来的方案替换为此方案?"}, true, true},
  };
  for (const Case& C : Cases) {
    // Not shown here, because Execute shows the dialog and runs the handler inside its modal loop.
    TfrmGeneCondition* D = OpenDialog("", false);
    // Clears the dialogs recorded by the previous case before this case queues its answers.
    THeadlessDriver::Reset();
    // The message boxes take the queued answers in order: mrCancel keeps the dialog open, mrOk
    // accepts the replacement.
    for (int A : C.Answers) THeadlessDriver::QueueAnswer(A);
    bool Closed = true;
    THeadlessDriver::SetModalHandler([&](TCustomForm&) {
      D->edConName->SetText(C.Name);
      THeadlessDriver::Click(D->btnOk);
      // Pressing OK leaves mrOk only when the name passes every check; otherwise the dialog stays
      // up.
      Closed = D->ModalResult() == mrOk;
      if (!Closed) {
        // A rejected name gives the focus back to the name edit.
        EXPECT_EQ(D->ActiveControl(), D->edConName) << C.Name;
        // Cancelling ends the modal loop, so Execute returns for the next checks.
        D->SetModalResult(mrCancel);
      }
    });
    // Execute returns an array of name, date fields and replace flag.
    const Variant Result = D->Execute();
    std::vector<std::string> Texts;
    for (const TRecordedDialog& Shown : THeadlessDriver::Dialogs()) Texts.push_back(Trim(Shown.Text));
    EXPECT_EQ(Texts, C.Dialogs) << C.Name;
    EXPECT_EQ(Closed, C.Closes) << C.Name;
    if (C.Closes) {
      // The name comes back trimmed; " 周报 " was trimmed before the existence check too, which is
      // why it raised the replace prompt.
      EXPECT_EQ(Result.GetElement(0).AsString(), Trim(C.Name));
      EXPECT_EQ(Result.GetElement(1).AsString(), "meDate,spDate,edPrintDate");
      // The flag is true only when the user confirmed replacing an existing set.
      EXPECT_EQ(Result.GetElement(2).AsBoolean(), C.Replace) << C.Name;
    } else {
      // A cancelled dialog returns all three elements empty.
      for (int I = 0; I < 3; ++I) EXPECT_EQ(Result.GetElement(I).AsString(), "") << C.Name;
    }
  }
  // The last lookup went to table GENES with the trimmed name as key.
  EXPECT_EQ(State->ValidatorCalls.back(), "CheckValue GENES 01 DB01 周报");
}

TEST_F(GeneConditionTest, AnEnglishDialogShowsItsTextsAndPhrasesInEnglish) {
  namespace fs = std::filesystem;
  const char* Data = std::getenv("TANDREL_TEST_DATA");
  // Without TANDREL_TEST_DATA the language files are looked for relative to "tests".
  const fs::path Source = (Data != nullptr ? fs::path(Data) : fs::path("tests")) / "../language/MultiLanguage/ENG";
  const fs::path Target = Install / "MultiLanguage/ENG";
  fs::create_directories(Target);
  for (const auto& Entry : fs::directory_iterator(Source))
    fs::copy_file(Entry.path(), Target / Entry.path().filename(), fs::copy_options::overwrite_existing);
  UseServer("127.0.0.1", 211);
  // Together with the files copied above, this setting is the setup under which the captions below
  // are expected in English.
  WriteClientIni(envtest::ReadBytes(Install / "TandrelC.ini") + "[CodePage]\r\nUICodePage=437\r\n");
  OpenOwner();
  TfrmGeneCondition* D = OpenDialog("", false);
  THeadlessDriver::SetModalHandler([&](TCustomForm&) {
    EXPECT_EQ(D->lblCondition->Caption(), "Set name");
    EXPECT_EQ(D->spDate_E->Caption(), "End moves");
    EXPECT_EQ(D->cboSetDay_B2->Items()->Strings(2), "Last day");
    EXPECT_EQ(D->btnCancel->Caption(), "Cancel");
    // OK with an empty name raises the blank-name message, the one dialog checked after Execute.
    THeadlessDriver::Click(D->btnOk);
    D->SetModalResult(mrCancel);
  });
  D->Execute();
  ASSERT_EQ(THeadlessDriver::Dialogs().size(), 1u);
  EXPECT_EQ(Trim(THeadlessDriver::Dialogs()[0].Text), "The name of the set cannot be blank!");
}

TEST_F(GeneConditionTest, EnterMovesToTheNextControl) {
  OpenOwner();
  TfrmGeneCondition* D = OpenDialog();
  D->edConName->SetFocus();
  // Enter moves the focus without closing the dialog, so ModalResult stays mrNone.
  THeadlessDriver::PressKey(VK_RETURN);
  EXPECT_NE(D->ActiveControl(), D->edConName);
  EXPECT_EQ(D->ModalResult(), mrNone);
}

TEST_F(GeneConditionTest, ASetSavedWithItsRulesStoresTheMovedDates) {
  TfrmQvxSets* F = OpenOwner();
  // The owner's current dates are what the saved rules move.
  F->meDate->SetText("2024/03/15");
  F->spDate->edBegin->SetText("2024/03/15");
  F->spDate->edFinal->SetText("2024/03/20");
  TfrmGeneCondition* D = OpenDialog("", false);
  THeadlessDriver::SetModalHandler([&](TCustomForm&) {
    THeadlessDriver::Click(D->edSetDate);
    Choose(D->cboSetDay1, 1);
    Choose(D->cboSetDay2, 1);
    // Typed after the combos, this value is committed when Choose moves the focus to the condition
    // combo.
    Type(D->seSetDay1, "-1");
    Choose(D->cbodatecondition, 1);
    THeadlessDriver::Click(D->spDate_E);
    // The end of the range moves three days forward; its begin box stays unchecked.
    Type(D->seSetDay_E2, "3");
    D->edConName->SetFocus();
    THeadlessDriver::TypeText("月报");
    // OK with a fresh name closes the dialog, so Execute returns the name and a false replace
    // flag.
    THeadlessDriver::Click(D->btnOk);
  });
  const Variant Result = D->Execute();
  ASSERT_EQ(Result.GetElement(0).AsString(), "月报");
  // Element 2 is the replace flag from the dialog, passed straight to the save.
  ASSERT_TRUE(F->SaveConditionSet(F->SavedFieldList, "月报", Result.GetElement(2).AsBoolean()));
  ASSERT_EQ(Server->Sets.size(), 1u);
  const std::string Values = Server->Sets[0].Values;
  // Worked example: 2024/03/15 one month back, on the month's first day, gives 20240201. The range
  // begin stays 20240315 because its box is off, and the end 2024/03/20 plus three days gives
  // 20240323. Only the part before sp_Discrete is compared.
  EXPECT_EQ(Values.substr(0, Values.find("sp_Discrete")),
            "20240201\r\nsp_Range\x03" "20240315\x03" "20240323\r\n");
}

}  // namespace
