// Saved condition sets on a job form with every kind of condition: the
// values text the conditions are saved as, restoring it, the list of sets
// with its open, delete and rename operations and its views, against the
// application server double as a local object and over a loopback socket.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "controls/SelectPanel.h"
#include "env/LibStrs.h"
#include "framework/BaseGene.h"
#include "framework/DateRules.h"
#include "platform/core/Classes.h"
#include "platform/core/DateUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageList.h"
#include "platform/net/SocketConnection.h"
#include "platform/net/SocketDispatcher.h"
#include "platform/ui/Application.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/InplaceEdit.h"
#include "platform/ui/Keys.h"
#include "platform/ui/ListView.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Panels.h"
#include "platform/ui/ToolBar.h"
#include "tests/framework/BaseGeneTestSupport.h"
#include "tests/framework/ConditionSetsSupport.h"
#include "tests/framework/QvxSetsForm.h"

namespace {

using frameworktest::TAppServerState;
using frameworktest::TAppServerStatePtr;
using frameworktest::TBaseGeneFixture;
using frameworktest::TFakeAppServer;
using frameworktest::TFormPtr;
using frameworktest::TStoredSet;
using namespace frameworktest;

// This is the date in the layout with no separator, which is the form CreateDate is stored in. It
// is computed once, when the tests start.
const std::string Today = FormatDateLayout(dt_YYYYMMDD, "", Date());

class ConditionSetsTest : public TBaseGeneFixture {
 protected:
  void SetUp() override {
    TBaseGeneFixture::SetUp();
    // R200235 is the message the form shows when a stored set does not fit it; the stale-set test
    // expects exactly this text.
    State->Messages = {{"R200235", "The set does not fit this form"}};
  }
  void TearDown() override {
    // Pending messages are handled while the forms still exist. The forms are then destroyed
    // before the base fixture removes the installation they used.
    Application().ProcessMessages();
    Forms.clear();
    TBaseGeneFixture::TearDown();
  }

  // A form of the user U01, initialized and shown with the double as its
  // server object, as a local server object is held.
  TfrmQvxSets* OpenSets(const std::string& Style = "1", const std::string& Separator = "/") {
    TfrmQvxSets* F = NewSets(Style, Separator);
    // The double is handed to the form only after Initialize, both as AppServer and to MainMidas.
    // Every OpenSets form therefore shares the one Server state.
    F->AppServer = CreateAutoObject<TFakeAppServer>(Server);
    F->MainMidas->SetAppServer(F->AppServer);
    F->Show();
    // Dialogs shown during showing, such as a failed load, are dropped, so each test counts only
    // what its own actions raise.
    THeadlessDriver::Reset();
    return F;
  }
  TfrmQvxSets* NewSets(const std::string& Style, const std::string& Separator) {
    // Each call replaces the shared settings with the given date style and separator. A form reads
    // them at Initialize, so a form opened later can use another layout than an earlier one.
    State->Settings = {{"Sys001", Style}, {"Sys002", Separator}, {"ORV002", "ERP"}};
    Forms.emplace_back(dynamic_cast<TfrmQvxSets*>(TfrmQvxSets::StaticClassInfo().Create(nullptr)));
    TfrmQvxSets* F = Forms.back().get();
    F->ModuleFileName = "/opt/tandrel/C_PKG/QVXB27C.so";
    F->Manager = ::CreateAutoObject<frameworktest::TFakeManager>(State);
    EXPECT_TRUE(F->Initialize(HostParams(5)));
    return F;
  }

  // The form's Chinese dialogs carry a margin of blanks.
  std::vector<std::string> DialogTexts() const {
    std::vector<std::string> Texts;
    for (const TRecordedDialog& D : THeadlessDriver::Dialogs()) Texts.push_back(TrimRight(D.Text));
    return Texts;
  }

  // Forms own every form in creation order until TearDown. Server is the state the double works
  // on, so tests read its Sets and Calls directly.
  std::vector<TFormPtr<TfrmQvxSets>> Forms;
  TAppServerStatePtr Server = std::make_shared<TAppServerState>();
};

// --- the values text ---------------------------------------------------------------------------

TEST_F(ConditionSetsTest, SavingEncodesEveryKindOfConditionOneLineEach) {
  TfrmQvxSets* F = OpenSets();
  Fill(F);
  ASSERT_TRUE(F->SaveConditionSet(F->SavedFieldList, "周报", false));
  ASSERT_EQ(Server->Sets.size(), 1u);
  const TStoredSet& Set = Server->Sets[0];
  EXPECT_EQ(Set.Name, "周报");
  EXPECT_EQ(Set.Creator, "U01");
  EXPECT_EQ(Set.Program, "QVXB27");
  EXPECT_EQ(Set.CreateDate, Today);
  EXPECT_EQ(Set.Fields, TfrmQvxSets::FieldList);
  // There is one CRLF-ended line per entry of the field list. Dates lose their separators. A panel
  // line starts with its style, and its parts are split by \x03 with each row ending in \x04.
  EXPECT_EQ(Set.Values,
            "20240205\r\n"
            "sp_Range\x03" "20240101\x03" "20240131\r\n"
            "sp_Discrete\x03" "C01\x04" "C02\x04\r\n"
            "True\r\n"
            "1\r\n"
            "备注;\"急\"\r\n"
            "sp_UserChoice\x03" "False\x03" "A1\x04\r\n"
            "202403\r\n");

  // Entries that name nothing keep their lines; a panel without rows, a
  // user-choice panel in range mode, an unchecked box, no item chosen.
  F->spCust->ClearList();
  F->spArea->SetUserChoice(true);
  F->spArea->edBegin->SetText("N");
  F->spArea->edFinal->SetText("S");
  F->chkAll->SetChecked(false);
  F->cboKind->SetItemIndex(-1);
  // Entries are matched without regard to case, and blanks around names are ignored. An entry
  // naming no control or no property gives an empty line, while a combo box gives its index
  // whatever property is named. A panel gives its style line for "style" and its caption
  // otherwise. spArea in range mode stores True followed by its begin and end edits.
  struct Case {
    const char *Entry, *Line;
  } Cases[] = {{"edGone.text", ""},       {"chkAll", ""},          {".text", ""},
               {"chkAll. ", ""},          {" CHKALL . Checked ", "False"},
               {"cboKind.itemindex", "-1"}, {"cboKind.NoSuchProp", "-1"},
               {"edNote.NoSuchProp", ""}, {"spCust.style", "sp_Discrete\x03"},
               {"spArea.style", "sp_UserChoice\x03True\x03N\x03S"},
               {"spArea.caption", "地区"}, {"edNote.Font", ""},
               {"meDate.text", "20240205"}};
  for (const Case& C : Cases) EXPECT_EQ(F->EncodeConditionField(C.Entry), C.Line) << C.Entry;

  // The missing control still gets an empty line, so later lines stay paired with their entries.
  ASSERT_TRUE(F->SaveConditionSet("edGone.text;chkAll.checked;", "gone", false));
  EXPECT_EQ(Server->Sets[1].Values, "\r\nFalse\r\n");
}

TEST_F(ConditionSetsTest, SavingFailsQuietlyOnAServerAnswerOrWithoutServer) {
  TfrmQvxSets* F = OpenSets();
  Fill(F);
  ASSERT_TRUE(F->SaveConditionSet(F->SavedFieldList, "a", false));
  // The double refuses an existing name unless it is to be replaced.
  EXPECT_FALSE(F->SaveConditionSet(F->SavedFieldList, "a", false));
  F->chkAll->SetChecked(false);
  // Replace overwrites the existing set in place, so the count stays at one while its values now
  // carry chkAll's False line.
  EXPECT_TRUE(F->SaveConditionSet(F->SavedFieldList, "a", true));
  EXPECT_NE(Server->Sets[0].Values.find("\r\nFalse\r\n"), std::string::npos);
  // Neither a server error answer nor a missing server object shows a dialog or adds a set; both
  // just return false.
  Server->ErrorAnswer = "disk full";
  EXPECT_FALSE(F->SaveConditionSet(F->SavedFieldList, "b", false));
  F->AppServer.Clear();
  EXPECT_FALSE(F->SaveConditionSet(F->SavedFieldList, "b", false));
  EXPECT_TRUE(THeadlessDriver::Dialogs().empty());
  EXPECT_EQ(Server->Sets.size(), 1u);
}

TEST_F(ConditionSetsTest, DateFieldsStoreTheDateTheirRuleGives) {
  TfrmQvxSets* F = OpenSets();
  F->meDate->SetText("2024/03/15");
  F->spDate->edBegin->SetText("2024/03/15");
  F->spDate->edFinal->SetText("2024/03/20");
  // Rule fields are split by \x03: the single or range flag, the control name, then a Y or N flag
  // with N1, unit, mode and N2 for each date, then D. The base is the typed date 20240315. N keeps
  // it, and Y with N2 = -1 gives 20240314. N1 = -1 with unit 1 and mode 2 gives 20240229. Unit 0
  // with mode 1 gives Sunday 20240310. A control name in a different case matches nothing. The
  // second range rule gives 20240201 for its begin and 20240320 plus 2, that is 20240322, for its
  // end.
  struct Case {
    const char* Rule;
    const char* Field;  // meDate or spDate
    const char* Value;
  } Cases[] = {
      // single date: flag, N1, unit, mode, N2
      {"1\x03meDate\x03Y\x03" "0\x03" "0\x03" "0\x03-1\x03" "D", "meDate", "20240314"},
      {"1\x03meDate\x03N\x03" "0\x03" "0\x03" "0\x03-1\x03" "D", "meDate", "20240315"},
      {"1\x03meDate\x03Y\x03" "0\x03" "0\x03" "0\x03" "0\x03" "D", "meDate", "20240315"},
      {"1\x03meDate\x03Y\x03-1\x03" "1\x03" "2\x03" "0\x03" "D", "meDate", "20240229"},
      {"1\x03meDate\x03Y\x03" "0\x03" "0\x03" "1\x03" "0\x03" "D", "meDate", "20240310"},
      {"1\x03MEDATE\x03Y\x03" "0\x03" "0\x03" "0\x03-1\x03" "D", "meDate", ""},
      // range: begin row fields 3-7, end row 8-12
      {"0\x03spDate\x03N\x03" "0\x03" "0\x03" "0\x03" "0\x03N\x03" "0\x03" "0\x03" "0\x03" "0\x03" "D", "spDate",
       "20240315\x03" "20240320"},
      {"0\x03spDate\x03Y\x03-1\x03" "1\x03" "1\x03" "0\x03Y\x03" "0\x03" "0\x03" "0\x03" "2\x03" "D", "spDate",
       "20240201\x03" "20240322"},
  };
  for (const Case& C : Cases) {
    // Clearing before each case ensures only the case's own rule applies.
    F->DateRules->Clear();
    F->DateRules->Add(C.Rule);
    TControl* Control = C.Field == std::string("meDate") ? static_cast<TControl*>(F->meDate) : F->spDate;
    EXPECT_EQ(F->DateRuleValue(Control), C.Value) << C.Rule;
  }
  // The stored line follows the rule; without one the typed dates are kept.
  F->DateRules->Clear();
  F->DateRules->Add("1\x03meDate\x03Y\x03" "0\x03" "0\x03" "0\x03-1\x03" "D");
  // With a rule, meDate's line is the rule's date, not the typed one. spDate has no rule, so its
  // typed dates are kept, and an empty end edit leaves an empty last part.
  EXPECT_EQ(F->EncodeConditionField("meDate.text"), "20240314");
  EXPECT_EQ(F->EncodeConditionField("spDate.style"), "sp_Range\x03" "20240315\x03" "20240320");
  F->spDate->edFinal->SetText("");
  EXPECT_EQ(F->EncodeConditionField("spDate.style"), "sp_Range\x03" "20240315\x03");
}

TEST(DateRulesTest, RelativeDatesMoveByWeeksAndMonths) {
  // Worked cases. 20240315 minus one week is 20240308, and two days more give 20240310. A month
  // from 20240131 ends at 20240229. Mode 7 acts like mode 0. An empty base stays empty, and
  // non-numeric counts leave the base unchanged.
  struct Case {
    const char *Base, *N1, *Unit, *Mode, *N2, *Result;
  } Cases[] = {{"20240315", "-1", "0", "0", "2", "20240310"}, {"20240315", "0", "0", "1", "0", "20240310"},
               {"20240315", "0", "0", "2", "0", "20240316"}, {"20240315", "-1", "1", "1", "0", "20240201"},
               {"20240315", "-1", "1", "2", "0", "20240229"}, {"20240131", "1", "1", "0", "0", "20240229"},
               {"20240131", "1", "1", "7", "0", "20240229"}, {"202403", "-1", "0", "2", "9", "202402"},
               {"202401", "-1", "1", "0", "0", "202312"},     {"", "1", "0", "0", "0", ""},
               {"20240315", "x", "0", "0", "y", "20240315"}};
  for (const Case& C : Cases)
    EXPECT_EQ(RelativeDate(C.Base, C.N1, C.Unit, C.Mode, C.N2), C.Result) << C.Base << " " << C.N1 << " " << C.Mode;
}

// --- restoring --------------------------------------------------------------------------------

TEST_F(ConditionSetsTest, ASavedSetOpensBackIntoTheConditions) {
  TfrmQvxSets* F = OpenSets();
  // Typed as a user types them.
  F->meDate->SetFocus();
  // The date first passes through the mask edit's keys and the Tab that leaves it, before Fill
  // sets the same text along with the rest.
  F->meDate->SetText("");
  THeadlessDriver::TypeText("2024/02/05");
  THeadlessDriver::PressKey(VK_TAB);
  Fill(F);
  ASSERT_TRUE(Save(F, "周报"));
  ASSERT_EQ(Captions(F), std::vector<std::string>{"周报"});
  Scramble(F);
  // Applied records the form's hook calls; it is cleared so that only the open's calls are
  // compared.
  F->Applied.clear();
  Pick(F, "周报");
  THeadlessDriver::Click(F->btnOpen);
  ExpectFilled(F, "2024/02/05", "2024/01/01", "2024/01/31", "2024/03");
  EXPECT_EQ(F->meDate->EditMask(), F->DateEditMask());
  EXPECT_EQ(F->spDate->EditMask(), F->DateEditMask());
  EXPECT_EQ(F->meMonth->EditMask(), F->YearMonthEditMask());
  EXPECT_TRUE(THeadlessDriver::Dialogs().empty());
  // Panels get no after-hook; a year-month field's hook sees the formatted text.
  EXPECT_EQ(F->Applied, (std::vector<std::string>{"before meDate 20240205", "after meDate 20240205",
                                                  "before spDate sp_Range\x03" "20240101\x03" "20240131",
                                                  "before spCust sp_Discrete\x03" "C01\x04" "C02\x04",
                                                  "before chkAll True", "after chkAll True", "before cboKind 1",
                                                  "after cboKind 1", "before edNote 备注;\"急\"",
                                                  "after edNote 备注;\"急\"",
                                                  "before spArea sp_UserChoice\x03" "False\x03" "A1\x04",
                                                  "before meMonth 202403", "after meMonth 2024/03", "opened"}));

  // The list's double click and the pop-up menu's item open it too.
  for (int Way = 0; Way < 2; ++Way) {
    Scramble(F);
    Pick(F, "周报");
    if (Way == 0)
      F->lstCondition->OnDblClick(F->lstCondition);
    else
      F->N2->Click();
    ExpectFilled(F, "2024/02/05", "2024/01/01", "2024/01/31", "2024/03");
  }
}

TEST_F(ConditionSetsTest, ASetSavedInOneFormOpensInAnotherInItsDateLayout) {
  TfrmQvxSets* First = OpenSets();
  Fill(First);
  ASSERT_TRUE(Save(First, "月报"));
  First->Hide();
  // The second form is opened after the company took another layout.
  TfrmQvxSets* Second = OpenSets("3", ".");
  Pick(Second, "月报");
  THeadlessDriver::Click(Second->btnOpen);
  // Stored dates carry no layout, so the second form, with style 3 and separator ".", shows them
  // as day.month.year.
  ExpectFilled(Second, "05.02.2024", "01.01.2024", "31.01.2024", "03.2024");
  EXPECT_EQ(Second->spDate->EditMask(), "99.99.9999;1; ");
  EXPECT_TRUE(THeadlessDriver::Dialogs().empty());
}

TEST_F(ConditionSetsTest, AValuesTextThatDoesNotFitStopsTheRestore) {
  TfrmQvxSets* F = OpenSets();
  const std::string List = "edNote.text;cboKind.itemindex;chkAll.checked;";
  struct Case {
    const char* Name;
    std::string Values;
    bool Restored;
    const char *Note;  // edNote afterwards
    int Kind;          // cboKind afterwards
  } Cases[] = {
      {"fits", "n1\r\n2\r\nTrue\r\n", true, "n1", 2},
      {"number that is none", "n2\r\nx\r\nTrue\r\n", false, "n2", 0},
      {"Boolean that is none", "n3\r\n1\r\nMaybe\r\n", false, "n3", 1},
      {"lines missing", "n4\r\n1\r\n", false, "n4", 1},
      {"no line end", "n5\r\n2\r\nTrue", false, "n5", 2},
  };
  // Lines are applied in order, and the restore stops at the first one that does not fit, keeping
  // what came before. "x" fails on cboKind after edNote is set, so Kind stays at the reset 0.
  // "Maybe" fails after Kind 1 is applied. A last line without CRLF counts as missing.
  for (const Case& C : Cases) {
    F->edNote->SetText("");
    F->cboKind->SetItemIndex(0);
    F->chkAll->SetChecked(false);
    EXPECT_EQ(F->ApplyConditionSet(List, C.Values), C.Restored) << C.Name;
    EXPECT_EQ(F->edNote->Text(), C.Note) << C.Name;
    EXPECT_EQ(F->cboKind->ItemIndex(), C.Kind) << C.Name;
  }
  // Skipped entries keep their lines paired; a property of a kind without
  // a text ends the restore there, as done.
  F->edNote->SetText("");
  // The missing control, the entry with no property and the empty entry each use up one line (x,
  // y, z), so edNote still receives "kept".
  EXPECT_TRUE(F->ApplyConditionSet("edGone.text;bad;;edNote.text;", "x\r\ny\r\nz\r\nkept\r\n"));
  EXPECT_EQ(F->edNote->Text(), "kept");
  EXPECT_TRUE(F->ApplyConditionSet("edNote.Font;edNote.text;", "f\r\nnot reached\r\n"));
  EXPECT_EQ(F->edNote->Text(), "kept");
  // Panels: a user choice that is no Boolean fails; an unknown style does nothing.
  EXPECT_FALSE(F->ApplyConditionSet("spArea.style;", "sp_UserChoice\x03Perhaps\x03\r\n"));
  EXPECT_TRUE(F->ApplyConditionSet("spArea.style;", "sp_Other\x03x\r\n"));
  // A discrete panel skips empty rows, and an empty rows text empties it;
  // a user-choice panel in range mode gets its edits as stored.
  EXPECT_TRUE(F->ApplyConditionSet("spCust.style;", "sp_Discrete\x03" "C1\x04\x04" "C2\x04\r\n"));
  EXPECT_EQ(F->spCust->RowsText(), "C1\x04" "C2\x04");
  EXPECT_TRUE(F->ApplyConditionSet("spCust.style;", "sp_Discrete\x03\r\n"));
  EXPECT_EQ(F->spCust->RowsText(), "");
  F->spArea->SetUserChoice(false);
  // The stored True switches spArea into range mode, and its edits get the stored texts without
  // any date formatting.
  EXPECT_TRUE(F->ApplyConditionSet("spArea.style;", "sp_UserChoice\x03True\x03" "2024/01\x03N\r\n"));
  EXPECT_TRUE(F->spArea->UserChoice());
  EXPECT_EQ(F->spArea->edBegin->Text(), "2024/01");
  EXPECT_EQ(F->spArea->edFinal->Text(), "N");
}

TEST_F(ConditionSetsTest, OpeningAStaleSetShowsTheMessageAndKeepsTheStoredSet) {
  TfrmQvxSets* F = OpenSets();
  // edRenamed names no control on the form, and "three" is no number for cboKind, so this set does
  // not fit.
  Server->Sets.push_back({"old", "U01", "QVXB27", "20240101", "edNote.text;cboKind.itemindex;edRenamed.text;",
                          "from set\r\nthree\r\nx\r\n"});
  // The sets of another user and another job are not listed.
  Server->Sets.push_back({"other user", "U02", "QVXB27", "20240101", "edNote.text;", "x\r\n"});
  Server->Sets.push_back({"other job", "U01", "QVXB28", "20240101", "edNote.text;", "x\r\n"});
  ASSERT_TRUE(F->LoadConditionSets());
  ASSERT_EQ(Captions(F), std::vector<std::string>{"old"});
  const TStoredSet Before = Server->Sets[0];
  F->Applied.clear();
  Pick(F, "old");
  // The restore stops at cboKind, after edNote. The message is shown and "opened" is still
  // recorded, while the stored values are left as they were.
  THeadlessDriver::Click(F->btnOpen);
  EXPECT_EQ(F->edNote->Text(), "from set");
  EXPECT_EQ(DialogTexts(), std::vector<std::string>{"The set does not fit this form"});
  EXPECT_EQ(F->Applied.back(), "opened");
  EXPECT_EQ(Server->Sets[0].Values, Before.Values);

  // Without a selection, or with a set no longer cached, nothing happens.
  THeadlessDriver::Reset();
  F->Applied.clear();
  F->lstCondition->SetSelected(nullptr);
  THeadlessDriver::Click(F->btnOpen);
  // The form finds the cached set by the item's caption, so a changed caption finds none and
  // opening does nothing.
  ItemNamed(F, "old")->SetCaption("not cached");
  Pick(F, "not cached");
  THeadlessDriver::Click(F->btnOpen);
  EXPECT_TRUE(F->Applied.empty());
  EXPECT_TRUE(THeadlessDriver::Dialogs().empty());
}

// --- the list ----------------------------------------------------------------------------------

TEST_F(ConditionSetsTest, TheListShowsTheUsersSetsOfTheJob) {
  Server->Sets.push_back({"b", "U01", "QVXB27", "20240105", "", ""});
  Server->Sets.push_back({"A", "U01", "QVXB27", "20240301", "", ""});
  Server->Sets.push_back({"c", "U01", "QVXB27", "bad", "", ""});
  TfrmQvxSets* F = OpenSets();
  // Sets placed before OpenSets are loaded at show with a single LoadTable call for the user and
  // program. They are listed by name, not in insertion order.
  EXPECT_EQ(Server->Calls, std::vector<std::string>{"LoadTable U01 QVXB27"});
  EXPECT_EQ(Captions(F), (std::vector<std::string>{"A", "b", "c"}));
  TListItem* Item = ItemNamed(F, "A");
  EXPECT_EQ(Item->ImageIndex(), 0);
  ASSERT_EQ(Item->SubItems()->Count(), 1);
  // The date column shows CreateDate through DateToStr; a CreateDate that cannot be read shows as
  // empty.
  EXPECT_EQ(Item->SubItems()->Strings(0), DateToStr(EncodeDate(2024, 3, 1)));
  EXPECT_EQ(ItemNamed(F, "c")->SubItems()->Strings(0), "");
  EXPECT_EQ(F->lstCondition->ViewStyle(), vsIcon);
  ASSERT_EQ(F->lstCondition->Columns()->Count(), 2);
  EXPECT_EQ(F->lstCondition->Column(0)->Caption(), "方案名称");
  EXPECT_EQ(F->lstCondition->Column(0)->Alignment(), taRightJustify);
  EXPECT_EQ(F->lstCondition->Column(1)->Caption(), "创建时间");
  EXPECT_EQ(F->lstCondition->Column(1)->Alignment(), taLeftJustify);
  EXPECT_EQ(F->lstCondition->Column(1)->WidthType(), ColumnAutoSizeUseHeader);

  // A failing server: the load raises its message, the form records it at show.
  Server->LoadFails = true;
  // The failing load throws Exception, and the view falls back to vsList. The cursor is back to
  // default despite the exception. A form shown while the server fails keeps the message in
  // PendingErrorTexts instead of throwing.
  EXPECT_THROW(F->LoadConditionSets(), Exception);
  EXPECT_EQ(F->lstCondition->ViewStyle(), vsList);
  EXPECT_EQ(Screen().Cursor(), crDefault);
  TfrmQvxSets* G = OpenSets();
  EXPECT_NE(G->PendingErrorTexts.find("condition table unavailable"), std::string::npos);
  // Without a server object nothing changes.
  Server->LoadFails = false;
  // With no server object, LoadConditionSets returns false and leaves the hand-added item in
  // place.
  F->ViewIconExecute(nullptr);
  F->lstCondition->Items()->Add()->SetCaption("kept");
  F->AppServer.Clear();
  EXPECT_FALSE(F->LoadConditionSets());
  EXPECT_EQ(Captions(F), std::vector<std::string>{"kept"});
}

TEST_F(ConditionSetsTest, DeletingAsksFirst) {
  TfrmQvxSets* F = OpenSets();
  Fill(F);
  ASSERT_TRUE(Save(F, "a"));
  ASSERT_TRUE(Save(F, "b"));
  Pick(F, "a");
  // Answering mrNo keeps both sets. The question is the fixed text followed by the set's name.
  THeadlessDriver::QueueAnswer(mrNo);
  THeadlessDriver::Click(F->btnDelete);
  ASSERT_EQ(THeadlessDriver::Dialogs().size(), 1u);
  EXPECT_EQ(DialogTexts()[0], "确实要删除此方案吗？a");
  EXPECT_EQ(THeadlessDriver::Dialogs()[0].Type, mtConfirmation);
  EXPECT_EQ(Server->Sets.size(), 2u);

  THeadlessDriver::QueueAnswer(mrYes);
  THeadlessDriver::Click(F->btnDelete);
  EXPECT_EQ(Captions(F), std::vector<std::string>{"b"});
  ASSERT_EQ(Server->Sets.size(), 1u);
  EXPECT_EQ(Server->Sets[0].Name, "b");

  // The server's refusal is shown; the list stays as it was.
  THeadlessDriver::Reset();
  // The server's refusal is shown after the question with a period added. N3 runs the same handler
  // as the delete button.
  Server->ErrorAnswer = "set is in use";
  Pick(F, "b");
  THeadlessDriver::QueueAnswer(mrYes);
  F->N3->Click();
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"确实要删除此方案吗？b", "set is in use."}));
  EXPECT_EQ(Captions(F), std::vector<std::string>{"b"});
  // Nothing selected: no question.
  THeadlessDriver::Reset();
  F->lstCondition->SetSelected(nullptr);
  THeadlessDriver::Click(F->btnDelete);
  EXPECT_TRUE(THeadlessDriver::Dialogs().empty());
}

TEST_F(ConditionSetsTest, RenamingInPlaceChecksTheNewName) {
  TfrmQvxSets* F = OpenSets();
  Fill(F);
  ASSERT_TRUE(Save(F, "Week"));
  ASSERT_TRUE(Save(F, "day"));
  // A name of blanks is refused. Ten of these characters pass the limit of 20, but one more letter
  // fails it. An existing name is refused, and since "DAY" is accepted while "day" exists, the
  // duplicate check is case-sensitive. Keeping the same name makes no call and shows no dialog.
  struct Case {
    const char *From, *To, *Message, *Result;
  } Cases[] = {{"Week", "  ", "方案名不可空白!", "Week"},
               {"Week", "一二三四五六七八九十a", "方案名长度不可大于20!", "Week"},
               {"Week", "day", "此方案名称已经存在！", "Week"},
               {"Week", "Week", "", "Week"},
               {"Week", "一二三四五六七八九十", "", "一二三四五六七八九十"},
               {"一二三四五六七八九十", "DAY", "", "DAY"}};
  for (const Case& C : Cases) {
    THeadlessDriver::Reset();
    Server->Calls.clear();
    Rename(F, C.From, C.To);
    EXPECT_NE(ItemNamed(F, C.Result), nullptr) << C.To;
    if (*C.Message != 0) {
      EXPECT_EQ(DialogTexts(), std::vector<std::string>{C.Message}) << C.To;
      EXPECT_EQ(THeadlessDriver::Dialogs()[0].Type, mtError);
    } else {
      EXPECT_TRUE(THeadlessDriver::Dialogs().empty()) << C.To;
    }
    // The server is called exactly once, and only when the name actually changes.
    EXPECT_EQ(Server->Calls.size(), std::string(C.From) != C.Result ? 1u : 0u) << C.To;
  }
  EXPECT_NE(Server->Find("DAY", "U01", "QVXB27"), nullptr);
  // The renamed set opens without a reload.
  Scramble(F);
  Pick(F, "DAY");
  THeadlessDriver::Click(F->btnOpen);
  ExpectFilled(F, "2024/02/05", "2024/01/01", "2024/01/31", "2024/03");

  // The server refuses: its message follows the form's, the old name stays.
  THeadlessDriver::Reset();
  Server->ErrorAnswer = "name locked";
  Rename(F, "DAY", "night");
  EXPECT_NE(ItemNamed(F, "DAY"), nullptr);
  // On a server refusal, the form's own message comes first, then the server's with a period, and
  // the old name stays.
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"更改方案名失败!", "name locked."}));
}

TEST_F(ConditionSetsTest, NamesOfAnyTextRoundTrip) {
  TfrmQvxSets* F = OpenSets();
  Fill(F);
  // The names include \x01 and \x03, the character that splits fields in the values text.
  const std::string Names[] = {"繁體 名稱", "it's \"q\"", "a;b;c", std::string("x\x01y\x03z"), "名;'\""};
  for (const std::string& Name : Names) ASSERT_TRUE(Save(F, Name)) << Name;
  for (const std::string& Name : Names) {
    Scramble(F);
    Pick(F, Name);
    THeadlessDriver::Click(F->btnOpen);
    ExpectFilled(F, "2024/02/05", "2024/01/01", "2024/01/31", "2024/03");
    THeadlessDriver::QueueAnswer(mrYes);
    THeadlessDriver::Click(F->btnDelete);
    EXPECT_EQ(ItemNamed(F, Name), nullptr) << Name;
  }
  EXPECT_TRUE(Server->Sets.empty());
  // Five questions and no other dialog prove every save, open and delete was silent.
  EXPECT_EQ(DialogTexts().size(), 5u);  // the five questions, nothing else
}

// --- views and the save button --------------------------------------------------------------------

TEST_F(ConditionSetsTest, TheToolButtonCyclesTheViewsApartFromTheMenu) {
  TfrmQvxSets* F = OpenSets();
  struct Step {
    TViewStyle Style;
    TMenuItem* TfrmQvxSets::*Item;
  } Cycle[] = {{vsSmallIcon, &TfrmQvxSets::N8},
               {vsList, &TfrmQvxSets::N9},
               {vsReport, &TfrmQvxSets::N10},
               {vsIcon, &TfrmQvxSets::N7}};
  for (const Step& S : Cycle) {
    // Starting from the icon view, each click moves to the next view in the cycle, and exactly one
    // of N7 to N10 is checked after each.
    THeadlessDriver::Click(F->ToolButton1);
    EXPECT_EQ(F->lstCondition->ViewStyle(), S.Style);
    EXPECT_TRUE((F->*S.Item)->Checked());
    int Checked = 0;
    for (TMenuItem* Item : {F->N7, F->N8, F->N9, F->N10}) Checked += Item->Checked() ? 1 : 0;
    EXPECT_EQ(Checked, 1);
  }
  // Choosing details from the menu leaves the button's cycle where it was.
  F->N10->Click();
  EXPECT_EQ(F->lstCondition->ViewStyle(), vsReport);
  THeadlessDriver::Click(F->ToolButton1);
  EXPECT_EQ(F->lstCondition->ViewStyle(), vsSmallIcon);
  EXPECT_TRUE(F->N8->Checked());
}

TEST_F(ConditionSetsTest, TheSaveButtonStopsOnAConditionThatFailsItsCheck) {
  TfrmQvxSets* F = OpenSets();
  F->meDate->SetFocus();
  // The check fails on 2024/13/45, and focus returns to meDate. With a valid date the check
  // passes, and the click records no dialog and no set in the double.
  F->meDate->SetText("2024/13/45");
  THeadlessDriver::Click(F->btnInsert);
  EXPECT_TRUE(F->ValidationFailed);
  EXPECT_EQ(F->ActiveControl(), F->meDate);
  THeadlessDriver::Reset();
  F->meDate->SetText("2024/02/05");
  THeadlessDriver::Click(F->btnInsert);
  EXPECT_FALSE(F->ValidationFailed);
  EXPECT_TRUE(THeadlessDriver::Dialogs().empty());
  EXPECT_TRUE(Server->Sets.empty());
}

TEST_F(ConditionSetsTest, ThePanelIsDesignedWithItsPicturesAndHandlers) {
  TfrmQvxSets* F = OpenSets();
  EXPECT_EQ(F->pnlCondition->Width(), 151);
  EXPECT_EQ(F->ImageList1->Width(), 18);
  EXPECT_EQ(F->ImageList1->Count(), 5);
  EXPECT_EQ(F->ImageList2->Width(), 24);
  EXPECT_EQ(F->ImageList2->Count(), 1);
  // The condition set's small picture stands in the middle of its large
  // icon's place.
  for (TImageList* List : {F->ImageList1, F->ImageList2}) {
    TBitmap Shown;
    Shown.SetSize(List->Width(), List->Height());
    Shown.Canvas()->Brush()->SetColor(clFuchsia);
    // The bitmap is filled with fuchsia before image 0 is drawn, so every other pixel belongs to
    // the picture. Right stays -1 if nothing was drawn.
    Shown.Canvas()->FillRect({0, 0, List->Width(), List->Height()});
    List->Draw(Shown.Canvas(), 0, 0, 0);
    int Left = List->Width(), Right = -1, Top = List->Height(), Bottom = -1;
    for (int Y = 0; Y < List->Height(); ++Y)
      for (int X = 0; X < List->Width(); ++X)
        if (Shown.Pixel(X, Y) != ColorToRGB(clFuchsia)) {
          Left = std::min(Left, X), Right = std::max(Right, X);
          Top = std::min(Top, Y), Bottom = std::max(Bottom, Y);
        }
    ASSERT_GE(Right, 0) << "the picture shows";
    // The left and right margins may differ by two pixels at most, and likewise the top and bottom
    // margins.
    EXPECT_LE(std::abs(Left - (List->Width() - 1 - Right)), 2) << List->Width();
    EXPECT_LE(std::abs(Top - (List->Height() - 1 - Bottom)), 2) << List->Height();
  }
  EXPECT_EQ(F->ClientDataSet1->ProviderName(), "pvdConSave");
  EXPECT_EQ(F->ClientDataSet1->IndexName(), "Index1");
  struct Binding {
    TComponent* Component;
    const char *Event, *Handler;
  } Bindings[] = {{F->btnInsert, "OnClick", "btnInsertClick"},   {F->btnOpen, "OnClick", "btnOpenClick"},
                  {F->btnDelete, "OnClick", "btnDeleteClick"},   {F->ToolButton1, "OnClick", "ToolButton1Click"},
                  {F->lstCondition, "OnDblClick", "btnOpenClick"}, {F->lstCondition, "OnEdited", "lstConditionEdited"},
                  {F->lstCondition, "OnKeyDown", "lstConditionKeyDown"}, {F->N2, "OnClick", "btnOpenClick"},
                  {F->N3, "OnClick", "btnDeleteClick"},          {F->N7, "OnClick", "ViewIconExecute"},
                  {F->N8, "OnClick", "ViewSmallIconExecute"},    {F->N9, "OnClick", "ViewListExecute"},
                  {F->N10, "OnClick", "ViewReportExecute"}};
  // Each event property's text must name the handler bound to it.
  for (const Binding& B : Bindings) EXPECT_EQ(GetPropText(B.Component, B.Event), B.Handler) << B.Handler;
}

// --- over the socket connection --------------------------------------------------------------------

TEST_F(ConditionSetsTest, TheRoundTripWorksOverTheLoopbackConnection) {
  TSocketDispatcher Dispatcher;
  Dispatcher.SetOnLog([](const std::string&) {});
  const TAppServerStatePtr Store = Server;
  // The factory captures the shared state, so every server object created for a connection writes
  // to the Sets this test inspects.
  Dispatcher.RegisterServer(TfrmQvxSets::ServerName, [Store] { return CreateAutoObject<TFakeAppServer>(Store); });
  Dispatcher.Open("127.0.0.1", 0);
  UseServer("localhost", Dispatcher.Port());
  // NewSets injects no double, so the form connects by itself, which the two assertions below
  // confirm.
  TfrmQvxSets* F = NewSets("1", "/");
  ASSERT_FALSE(F->LocalServer);
  ASSERT_TRUE(F->MainMidas->Connected());
  F->Show();
  THeadlessDriver::Reset();

  Fill(F);
  ASSERT_TRUE(Save(F, "远程"));
  ASSERT_TRUE(Save(F, "second"));
  EXPECT_EQ(Captions(F), (std::vector<std::string>{"second", "远程"}));
  Scramble(F);
  Pick(F, "远程");
  THeadlessDriver::Click(F->btnOpen);
  ExpectFilled(F, "2024/02/05", "2024/01/01", "2024/01/31", "2024/03");
  Rename(F, "远程", "近程");
  EXPECT_NE(Server->Find("近程", "U01", "QVXB27"), nullptr);
  THeadlessDriver::QueueAnswer(mrYes);
  Pick(F, "近程");
  THeadlessDriver::Click(F->btnDelete);
  EXPECT_EQ(Captions(F), std::vector<std::string>{"second"});
  EXPECT_EQ(DialogTexts().size(), 1u);

  (void)Forms.back().release();
  F->Close();
  Application().ProcessMessages();
  for (int I = 0; I < 200 && Dispatcher.ConnectionCount() > 0; ++I) usleep(10000);
  EXPECT_EQ(Dispatcher.ConnectionCount(), 0);
}

}  // namespace
