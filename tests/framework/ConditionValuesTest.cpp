// The condition form's field work on a job form with conditions of its own:
// date layouts and their reading, date fields checked as the user leaves
// them, required fields marked and checked when OK is clicked, the job
// parameters, the date picker and the manager's services.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "controls/DBLabel.h"
#include "controls/ExtPageControl.h"
#include "controls/F2Button.h"
#include "controls/SelectPanel.h"
#include "env/LibStrs.h"
#include "framework/BaseGene.h"
#include "platform/core/Classes.h"
#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"
#include "platform/rtti/TypInfo.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PageControl.h"
#include "tests/framework/BaseGeneTestSupport.h"
#include "tests/framework/QvxCondForm.h"

namespace {

using frameworktest::TBaseGeneFixture;
using frameworktest::TFormPtr;

class ConditionValuesTest : public TBaseGeneFixture {
 protected:
  void SetUp() override {
    TBaseGeneFixture::SetUp();
    // Sys001 picks the date layout style and Sys002 its separator, so every test starts in style 1
    // with "/" (year/month/day); ORV002 reappears as the "[ERP]" suffix of the caption.
    State->Settings = {{"Sys001", "1"}, {"Sys002", "/"}, {"ORV002", "ERP"}};
    // Message templates the fake manager formats with %s; a code missing from this table reaches a
    // dialog as "Message" plus the code, which is why most expected dialog texts read "Message
    // E000005" and similar.
    State->Messages = {{"W000002", "%s: %s expected, %s found"},
                       {"W000003", "%s: %s expected, position %s empty"},
                       {"E000001", "Not found: %s"}};
  }
  void TearDown() override {
    // Drains queued messages while the form still exists, since some handlers, such as the panel's
    // F2 buttons, finish their work only from the queue.
    Application().ProcessMessages();
    Cond.reset();
    TBaseGeneFixture::TearDown();
  }

  TfrmQvxCond* OpenCond() {
    // The form is made through its registered class information and owned by Cond, which TearDown
    // resets after draining messages.
    Cond.reset(dynamic_cast<TfrmQvxCond*>(TfrmQvxCond::StaticClassInfo().Create(nullptr)));
    Cond->ModuleFileName = "/opt/tandrel/C_PKG/QVXB27C.so";
    // The fake manager reads and writes the shared State, so tests steer its answers (records,
    // picked day, failures) and inspect its requests through State.
    Cond->Manager = ::CreateAutoObject<frameworktest::TFakeManager>(State);
    // The 5 passed here comes back as the third environment value of the job parameters.
    EXPECT_TRUE(Cond->Initialize(HostParams(5)));
    Cond->Show();
    // Forgets the dialogs and keys recorded while the form initialised and showed, so each test
    // sees only its own.
    THeadlessDriver::Reset();
    return Cond.get();
  }
  // The settings are read again when a date field is entered, so a new layout takes effect only
  // for a field entered after this call.
  void Layout(const std::string& Style, const std::string& Separator) {
    Cond->SystemSettings->SetValues("Sys001", Style);
    Cond->SystemSettings->SetValues("Sys002", Separator);
  }
  // Asserts the move really happened, because a failed exit check keeps the focus on the field
  // being left.
  void Focus(TWinControl* Control) {
    Control->SetFocus();
    ASSERT_EQ(Cond->ActiveControl(), Control);
  }
  // Types Text into an emptied edit and leaves it with Tab.
  void TypeAndLeave(TWinControl* Edit, const std::string& Text) {
    // Focus comes first so the field's enter handler applies the current mask before the text is
    // cleared and typed.
    Focus(Edit);
    Edit->SetText("");
    THeadlessDriver::TypeText(Text);
    // Tab leaves the field, which runs the exit check and then the field's own exit handler.
    THeadlessDriver::PressKey(VK_TAB);
  }
  // Fills every checked required condition.
  void FillConditions() {
    // All values are valid in layout style 1; ClearList must run first, or the list row added here
    // piles onto earlier ones.
    Cond->meDate->SetText("2024/02/05");
    Cond->spDate->edBegin->SetText("2024/01/01");
    Cond->spDate->edFinal->SetText("2024/01/31");
    Cond->spCust->ListBox->AddRow({"C01"});
    Cond->edPrintDate->SetText("2024/03/01");
  }

  TFormPtr<TfrmQvxCond> Cond;
};

// --- layouts ------------------------------------------------------------------------------

TEST_F(ConditionValuesTest, LayoutsGiveTheMasksAndEmptyTexts) {
  // A mask is in edit-mask form (";1" keeps literals in the text, " " is the blank), and the empty
  // text is that mask with each digit place blanked.
  struct Case {
    // Style 5 has a three-digit year, styles 4 and 5 put the year first, style 7 has no year part,
    // and an unknown style or an empty separator falls back to style 1 with "/".
    const char *Style, *Sep, *DateMask, *MonthMask, *EmptyDate, *EmptyMonth;
  } Cases[] = {{"1", "/", "9999/99/99;1; ", "9999/99;1; ", "    /  /  ", "    /  "},
               {"2", "-", "99-99-9999;1; ", "99-9999;1; ", "  -  -    ", "  -    "},
               {"3", ".", "99.99.9999;1; ", "99.9999;1; ", "  .  .    ", "  .    "},
               {"4", "/", "99/99/99;1; ", "99/99;1; ", "  /  /  ", "  /  "},
               {"5", "--", "999--99--99;1; ", "999--99;1; ", "   --  --  ", "   --  "},
               {"7", "/", "/99/99;1; ", "/99;1; ", "/  /  ", "/  "},
               {"x", "", "9999/99/99;1; ", "9999/99;1; ", "    /  /  ", "    /  "}};
  OpenCond();
  for (const Case& C : Cases) {
    Layout(C.Style, C.Sep);
    EXPECT_EQ(Cond->DateEditMask(), C.DateMask) << C.Style;
    EXPECT_EQ(Cond->YearMonthEditMask(), C.MonthMask) << C.Style;
    EXPECT_EQ(Cond->EmptyDateText(), C.EmptyDate) << C.Style;
    EXPECT_EQ(Cond->EmptyYearMonthText(), C.EmptyMonth) << C.Style;
  }
  // A separator that is a mask character is kept as the literal it is.
  Layout("1", "0");
  // "0" is itself a mask digit character, so each separator is escaped with a backslash rather
  // than turned into a digit place.
  EXPECT_EQ(Cond->DateEditMask(), "9999\\099\\099;1; ");
}

TEST_F(ConditionValuesTest, TypedDatesReadAsYearMonthDay) {
  // Readable text becomes yyyymmdd; text that cannot be read comes back as typed; blank text or an
  // unknown style gives "".
  struct Case {
    const char *Style, *Sep, *Text, *Ymd;
  } Cases[] = {{"1", "/", "2024/2/5", "20240205"},
               {"4", "/", "113/02/05", "20240205"},
               {"5", "/", " 113 / 2 / 5 ", "20240205"},
               {"2", "/", "02/05/2024", "20240205"},
               {"3", "/", "05/02/2024", "20240205"},
               {"1", "--", "2024--02--05", "20240205"},
               {"1", "/", "2024/02", "2024/02"},         // the missing part reads -1
               {"1", "/", "2024/02/x", "2024/02/x"},
               {"1", "/", "2024/-1/05", "2024/-1/05"},
               {"1", "/", "2024/-2/05", "20246553405"},  // 16-bit
               {"1", "/", "0/0/0", "00000"},
               {"1", "/", "    /  /  ", ""},
               {"1", "/", "", ""},
               {"9", "/", "2024/02/05", ""}};
  OpenCond();
  for (const Case& C : Cases) {
    Layout(C.Style, C.Sep);
    EXPECT_EQ(Cond->NormalizeDate(C.Text), C.Ymd) << C.Style << " " << C.Text;
  }
  struct MonthCase {
    const char *Style, *Text, *Ym;
  } Months[] = {{"1", "2024/3", "202403"}, {"1", "2024", "202465535"}, {"2", "03/2024", "202403"},
                {"3", "3/2024", "202403"}, {"4", "113/03", "202403"},   {"1", "0/3", "0/3"},
                {"1", "    /  ", ""},      {"9", "2024/03", ""}};
  for (const MonthCase& C : Months) {
    Layout(C.Style, "/");
    EXPECT_EQ(Cond->NormalizeYearMonth(C.Text), C.Ym) << C.Style << " " << C.Text;
  }
}

// --- date fields -----------------------------------------------------------------------------

TEST_F(ConditionValuesTest, ADateFieldIsCheckedWhenTheUserLeavesIt) {
  // Year 1752 is refused while 9999 is accepted; in style 5, 113 and 112 become 2024 (leap, so
  // 02/29 passes) and 2023 (not leap); in style 4, 14 becomes 1925, also not leap.
  struct Case {
    const char* Style;
    const char* Typed;
    bool Accepted;
  } Cases[] = {{"1", "2024/2/5", true},    {"1", "2024/02/29", true},  {"1", "", true},
               {"1", "2023/02/29", false}, {"1", "1752/12/31", false}, {"1", "2024/02", false},
               {"1", "2024/13/01", false}, {"1", "0000/00/00", false}, {"5", "113/02/29", true},
               {"5", "112/02/29", false},  {"4", "14/2/29", false},    {"2", "02/29/2024", true},
               {"3", "29/02/2023", false}, {"3", "31/12/9999", true}};
  OpenCond();
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Style) + " " + C.Typed);
    // Entered anew under the layout.
    Cond->meDate->SetText("");
    Focus(Cond->edNote);
    Layout(C.Style, "/");
    THeadlessDriver::Reset();
    Cond->Log.clear();
    TypeAndLeave(Cond->meDate, C.Typed);
    EXPECT_EQ(Cond->ValidationFailed, !C.Accepted) << C.Typed;
    if (C.Accepted) {
      EXPECT_TRUE(THeadlessDriver::Dialogs().empty()) << C.Typed;
      // The field's own exit handler logs "meDate exit" only when the check passes; on a refusal
      // the log stays empty and the focus is held on the field.
      EXPECT_EQ(Cond->Log, (std::vector<std::string>{"meDate exit"})) << "its own handler runs after the check";
      EXPECT_NE(Cond->ActiveControl(), Cond->meDate);
    } else {
      EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"Message E000005"})) << C.Typed;
      EXPECT_TRUE(Cond->Log.empty()) << C.Typed;
      EXPECT_EQ(Cond->ActiveControl(), Cond->meDate) << C.Typed;
    }
  }
}

TEST_F(ConditionValuesTest, DateFieldsAreHookedByNameAndSetUpForTyping) {
  OpenCond();
  // DateFields is a comma list of control names whose enter and exit events are routed to the
  // form's date handlers.
  EXPECT_EQ(Cond->DateFields, "meDate,spDate,edPrintDate");
  for (TComponent* Field : std::initializer_list<TComponent*>{Cond->meDate, Cond->spDate, Cond->edPrintDate}) {
    EXPECT_EQ(GetPropText(Field, "OnEnter"), "OnDateFieldEnter") << Field->Name();
    EXPECT_EQ(GetPropText(Field, "OnExit"), "OnDateFieldExit") << Field->Name();
  }
  EXPECT_EQ(GetPropText(Cond.get(), "OnRequiredExit"), "OnRequiredExit");
  // The panel is set to date values in yyyymmdd form, taking its sign from the separator setting.
  EXPECT_EQ(Cond->spDate->ValueType(), vt_Date);
  EXPECT_EQ(Cond->spDate->DateType(), dt_YYYYMMDD);
  EXPECT_EQ(Cond->spDate->DateSign(), "/");
  // Entering takes the company's layout as it is now.
  Focus(Cond->edNote);
  Layout("4", ".");
  Focus(Cond->meDate);
  // Style 4 with "." gives a two-digit year first, and the panel takes the same mask when one of
  // its edits is entered.
  EXPECT_EQ(Cond->meDate->EditMask(), "99.99.99;1; ");
  Focus(Cond->spDate->edBegin);
  EXPECT_EQ(Cond->spDate->EditMask(), "99.99.99;1; ");
  // A list without the print date keeps the earlier fields; re-hooking
  // keeps the field's own handler.
  Cond->SetDateFields("spDate");
  EXPECT_EQ(Cond->DateFields, "spDate,meDate,spDate,edPrintDate");
  EXPECT_EQ(Cond->spDate->DateType(), dt_YYMMDD);
  Cond->Log.clear();
  Focus(Cond->edNote);
  Layout("1", "/");
  TypeAndLeave(Cond->meDate, "2024/02/05");
  // Re-hooking meDate still chains to its own exit handler, so exactly one "meDate exit" is
  // logged.
  EXPECT_EQ(Cond->Log, (std::vector<std::string>{"meDate exit"}));
}

// Each edit of the panel is checked on leaving; the begin date passes, the end date 2024/02/30
// does not, and the focus returns to that end edit.
TEST_F(ConditionValuesTest, APanelIsCheckedOnBothEditsAndTheWrongOneTakesTheFocus) {
  OpenCond();
  Focus(Cond->spDate->edBegin);
  THeadlessDriver::TypeText("2024/01/01");
  THeadlessDriver::PressKey(VK_TAB);
  Focus(Cond->spDate->edFinal);
  THeadlessDriver::TypeText("2024/02/30");
  // Moving focus by code, not by Tab, still runs the exit check.
  Cond->edNote->SetFocus();
  EXPECT_TRUE(Cond->ValidationFailed);
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"Message E000005"}));
  EXPECT_EQ(Cond->ActiveControl(), Cond->spDate->edFinal);
}

TEST_F(ConditionValuesTest, ChecksOfOtherControlsAndOfMembership) {
  OpenCond();
  // Not a panel, masked edit or edit: refused with a plain message box.
  EXPECT_FALSE(Cond->CheckDateField(Cond->chkAll, false));
  ASSERT_EQ(THeadlessDriver::Dialogs().size(), 1u);
  EXPECT_EQ(Trim(THeadlessDriver::Dialogs()[0].Text),
            "判断日期的函数第一个参数错误, 只能传下列三种物件:\rTSelectPanel, TMaskedit, TEdit");
  EXPECT_EQ(THeadlessDriver::Dialogs()[0].Type, mtCustom);
  // A plain edit shows the layout when entered empty and keeps a typed date.
  EXPECT_TRUE(Cond->CheckDateField(Cond->edNote, true));
  EXPECT_EQ(Cond->edNote->Text(), "    /  /  ");
  Cond->edNote->SetText("2024/2/5");
  EXPECT_TRUE(Cond->CheckYearMonthField(Cond->edNote, true));
  EXPECT_EQ(Cond->edNote->Text(), "2024/2/5");
  // Membership is a substring test: edNote counts when edNote2 is listed.
  THeadlessDriver::Reset();
  Cond->DateFields = "edNote2";
  Cond->edNote->SetText("2024/13/01");
  // The handler is called directly, with no focus move, so only the membership test decides
  // whether edNote is checked.
  Cond->OnDateFieldExit(Cond->edNote);
  EXPECT_TRUE(Cond->ValidationFailed);
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"Message E000005"}));
  // Year-month fields: a year alone is refused, an empty field is not.
  struct Case {
    const char* Text;
    bool Valid;
  } Months[] = {{"2024/3", true}, {"2024", false}, {"", true}, {"/", true}, {"2024/13", false}};
  // Clearing DateFields lets edNote be checked only as a year-month field.
  Cond->DateFields.clear();
  Cond->YearMonthFields = "edNote";
  for (const Case& C : Months) {
    Cond->edNote->SetText(C.Text);
    Cond->OnDateFieldExit(Cond->edNote);
    EXPECT_EQ(Cond->ValidationFailed, !C.Valid) << C.Text;
  }
}

// --- required fields ------------------------------------------------------------------------

TEST_F(ConditionValuesTest, RequiredFieldsAreMarkedAndTheirColoursComeBack) {
  OpenCond();
  // Taken before any change, this is the normal colour that the colour memory must hold for each
  // marked control.
  const TColor Window = Cond->edNote->Color();
  ASSERT_NE(Window, 0xAFFFFF);
  EXPECT_EQ(Cond->meDate->Color(), 0xAFFFFF);
  EXPECT_EQ(Cond->chkAll->Color(), 0xAFFFFF) << "marked though never checked";
  EXPECT_EQ(Cond->spDate->edBegin->Color(), Window) << "part 2 marks only the end";
  EXPECT_EQ(Cond->spDate->edFinal->Color(), 0xAFFFFF);
  for (TControl* Part : std::initializer_list<TControl*>{Cond->spCust->edBegin, Cond->spCust->edFinal,
                                                         Cond->spCust->ListBox})
    EXPECT_EQ(Part->Color(), 0xAFFFFF);
  // The memory keeps each original colour as a decimal value under the control's name, or
  // "panel.part" for a panel's edit or list box.
  EXPECT_EQ(Cond->ControlColours->Values("spDate.edFinal"), std::to_string(Window));
  // While required fields are hooked, OK's click goes to the check, and its own click handler is
  // kept for later.
  EXPECT_EQ(GetPropText(Cond->btnOk, "OnClick"), "OnRequiredExit");
  // An empty list unhooks: every marked control gets its remembered colour back and OK its own
  // click handler.
  Cond->SetRequiredFields("");
  const std::pair<TControl*, const char*> Remembered[] = {
      {Cond->meDate, "meDate"}, {Cond->chkAll, "chkAll"}, {Cond->spDate->edFinal, "spDate.edFinal"},
      {Cond->spCust->ListBox, "spCust.ListBox"}};
  for (const auto& [Control, Line] : Remembered)
    EXPECT_EQ(std::to_string(Control->Color()), Cond->ControlColours->Values(Line)) << Line;
  EXPECT_EQ(GetPropText(Cond->btnOk, "OnClick"), "CondOkClick");
}

TEST_F(ConditionValuesTest, ColourMemoryFindsItsLinesWithoutRegardToCase) {
  OpenCond();
  // Lines of names written in other cases: the first line of a name is the
  // one remembered into and restored from; no second line is added.
  TStringList& Lines = *Cond->ControlColours;
  // Name lookup ignores case and takes the first matching line.
  Lines.Clear();
  for (const char* Line : {"MEDATE=1", "medate=2", "SPDATE.EDFINAL=3"}) Lines.Add(Line);
  Cond->meDate->SetColor(0x123456);
  Cond->RememberColours(Cond.get());
  // Remembering rewrites that first line under the control's own spelling and leaves the later
  // "medate" line alone; the count of two shows no line was added.
  EXPECT_EQ(Lines.Strings(0), "meDate=" + std::to_string(0x123456));
  EXPECT_EQ(Lines.Strings(1), "medate=2");
  EXPECT_EQ(Lines.Strings(2), "spDate.edFinal=" + std::to_string(Cond->spDate->edFinal->Color()));
  int Named = 0;
  for (int I = 0; I < Lines.Count(); ++I) Named += SameText(Lines.Names(I), "meDate") ? 1 : 0;
  EXPECT_EQ(Named, 2);
  Lines.SetStrings(0, "MeDate=" + std::to_string(0x654321));
  Lines.SetStrings(2, "spdate.EDFINAL=" + std::to_string(0x111111));
  Cond->meDate->SetColor(0);
  Cond->spDate->edFinal->SetColor(0);
  // Restoring also matches without regard to case, reading the values just written under "MeDate"
  // and "spdate.EDFINAL".
  Cond->RestoreColours(Cond.get());
  EXPECT_EQ(Cond->meDate->Color(), 0x654321);
  EXPECT_EQ(Cond->spDate->edFinal->Color(), 0x111111);
}

TEST_F(ConditionValuesTest, OkWithARequiredFieldEmptyShowsThatField) {
  OpenCond();
  // Each pass empties one required item after filling all of them, so only that item can cause the
  // refusal.
  for (const std::string Missing : {"meDate", "spDate begin", "spDate end", "spCust"}) {
    SCOPED_TRACE(Missing);
    THeadlessDriver::Reset();
    Cond->Log.clear();
    Cond->spCust->ClearList();
    FillConditions();
    TWinControl* Expected = nullptr;
    if (Missing == "meDate") Cond->meDate->SetText(""), Expected = Cond->meDate;
    if (Missing == "spDate begin") Cond->spDate->edBegin->SetText(""), Expected = Cond->spDate->edBegin;
    // With only the panel's end empty, the expected focus is still the panel's begin edit.
    if (Missing == "spDate end") Cond->spDate->edFinal->SetText(""), Expected = Cond->spDate->edBegin;
    if (Missing == "spCust") Cond->spCust->ClearList(), Expected = Cond->spCust->ListBox;
    // Showing the second page first proves that the refusal brings back the page holding the empty
    // field.
    Cond->pgOption->SetActivePage(Cond->tsOption2);
    THeadlessDriver::Click(Cond->btnOk);
    EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"Message E000037"}));
    EXPECT_TRUE(Cond->ValidationFailed);
    // "ok" is what the button's own click logs, so its absence shows the refusal stopped the
    // click.
    EXPECT_EQ(std::count(Cond->Log.begin(), Cond->Log.end(), "ok"), 0) << "the button's own click does not run";
    EXPECT_EQ(Cond->pgOption->ActivePage(), Cond->tsOption1);
    EXPECT_EQ(Cond->ActiveControl(), Expected);
  }
  // Everything filled (the check box is only marked): the click goes through.
  THeadlessDriver::Reset();
  Cond->spCust->ClearList();
  FillConditions();
  THeadlessDriver::Click(Cond->btnOk);
  EXPECT_TRUE(THeadlessDriver::Dialogs().empty());
  EXPECT_EQ(Cond->Log.back(), "ok");
}

TEST_F(ConditionValuesTest, AFlagThatIsANumberOrNOnlyMarksTheField) {
  // A list entry reads name;flag;part with spaces trimmed; a flag of N, n or a number only marks
  // the field, any other flag checks it, and names not on the form are ignored.
  struct Case {
    const char* List;
    bool Refused;
  } Cases[] = {{"meDate", true},       {" meDate ; x ", true}, {"meDate;N", false}, {"meDate;n;1", false},
               {"meDate;1", false},    {"meDate;0;3", false},  {"nothing", false},  {"edNote,meDate", true},
               {"spDate;;2", false},   {"spDate;;1", false}};
  OpenCond();
  FillConditions();
  // Only meDate is empty, so exactly the entries that check meDate are refused, each with one
  // dialog.
  Cond->meDate->SetText("");
  for (const Case& C : Cases) {
    THeadlessDriver::Reset();
    EXPECT_EQ(Cond->CheckRequired(C.List), C.Refused) << C.List;
    EXPECT_EQ(THeadlessDriver::Dialogs().size(), C.Refused ? 1u : 0u) << C.List;
  }
  // The end edit of a panel marked alone still has the whole range checked.
  Cond->spDate->edBegin->SetText("");
  // Part 2 checks the panel as a whole, so an empty begin edit is refused even though only the end
  // edit is marked.
  EXPECT_TRUE(Cond->CheckRequired("spDate;;2"));
}

TEST_F(ConditionValuesTest, APeriodicRunRefusedForAnEmptyFieldTakesItsPageAway) {
  OpenCond();
  // A speed button with a group index and AllowAllUp can be toggled down and up, and its click is
  // hooked like OK's once the required fields are set.
  auto* Period = new TSpeedButton(Cond.get());
  Period->SetName("btnPeriod");
  Period->SetParent(Cond->Panel1);
  Period->SetGroupIndex(1);
  Period->SetAllowAllUp(true);
  Period->OnClick = TNotifyEvent::Of<&TfrmQvxCond::CondOkClick>(Cond.get());
  // An extra tab sheet on the option pages, which a refused run while the button is down must
  // hide.
  auto* Schedule = new TTabSheet(Cond.get());
  Schedule->SetPageControl(Cond->pgOption);
  Cond->SetRequiredFields(TfrmQvxCond::Required);
  EXPECT_EQ(GetPropText(Period, "OnClick"), "OnRequiredExit");

  Period->SetDown(true);
  // The conditions are still empty, so this run is refused: the button is released and the sheet
  // hidden.
  Cond->OnRequiredExit(Period);
  EXPECT_TRUE(Cond->ValidationFailed);
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"Message E000037"}));
  EXPECT_FALSE(Period->Down());
  EXPECT_FALSE(Schedule->TabVisible());
  EXPECT_TRUE(Cond->Log.empty() || Cond->Log.back() != "ok");

  // Released, it runs without a check; filled, it runs when down.
  Cond->OnRequiredExit(Period);
  EXPECT_FALSE(Cond->ValidationFailed);
  EXPECT_EQ(std::count(Cond->Log.begin(), Cond->Log.end(), "ok"), 1) << "its own click, kept when it was hooked";
  Cond->Log.clear();
  FillConditions();
  Period->SetDown(true);
  Cond->OnRequiredExit(Period);
  // With the conditions filled and the button down, the check passes and the click runs.
  EXPECT_EQ(Cond->Log, (std::vector<std::string>{"ok"}));
}

TEST_F(ConditionValuesTest, EmptyValuesAreWhatAControlShowsWithNothingTyped) {
  OpenCond();
  // With this mask the empty text is the layout's blanks, so an untouched field counts as empty.
  Cond->meDate->SetEditMask("9999/99/99;1; ");
  EXPECT_TRUE(Cond->IsEmptyValue(Cond->meDate));
  Cond->meDate->SetText("2024/02/05");
  EXPECT_FALSE(Cond->IsEmptyValue(Cond->meDate));
  EXPECT_EQ(Cond->meDate->Text(), "2024/02/05") << "the text is put back";
  Cond->edNote->SetText("  ");
  // Spaces alone count as empty in a plain edit, while a check box has no text and so is never
  // empty.
  EXPECT_TRUE(Cond->IsEmptyValue(Cond->edNote));
  EXPECT_FALSE(Cond->IsEmptyValue(Cond->chkAll)) << "no text at all";
}

// --- job parameters -------------------------------------------------------------------------

TEST_F(ConditionValuesTest, JobParametersHoldEnvironmentCaptionsAndValues) {
  OpenCond();
  FillConditions();
  Cond->chkAll->SetChecked(true);
  const TDateTime Before = Now();
  // JobParams is an array of three parts: environment values, condition captions and condition
  // values.
  ASSERT_TRUE(Cond->BuildJobParams());
  const Variant& P = Cond->JobParams;
  ASSERT_EQ(VarArrayHighBound(P, 1), 2);
  const Variant Env = P.GetElement(0);
  ASSERT_EQ(VarArrayLowBound(Env, 1), 1);
  ASSERT_EQ(VarArrayHighBound(Env, 1), 9);
  // The seventh environment value is left out of the text checks because it holds the build time
  // as a date value.
  const char* const Texts[] = {"QVXB27", "9", "5", "C01", "U01", "DB01", nullptr, "QVXB27S.Class1", "R"};
  for (int I = 1; I <= 9; ++I)
    if (Texts[I - 1] != nullptr) {
      EXPECT_EQ(Env.GetElement(I).AsString(), Texts[I - 1]) << I;
    }
  EXPECT_EQ(VarType(Env.GetElement(7)), varDate);
  EXPECT_GE(Env.GetElement(7).AsDateTime(), Before);
  const Variant Captions = P.GetElement(1), Values = P.GetElement(2);
  ASSERT_EQ(VarArrayHighBound(Captions, 1), 5);
  const char* const Names[] = {"meDate", "spDate", "spCust", "chkAll", "edPrintDate"};
  // Each caption is a pair of caption text and control name, in the order the conditions were set
  // up.
  for (int I = 1; I <= 5; ++I) EXPECT_EQ(Captions.GetElement(I).GetElement(1).AsString(), Names[I - 1]);
  EXPECT_EQ(Captions.GetElement(5).GetElement(0).AsString(), "制表日期");
  // Dates go out as yyyymmdd; the panel's value is an array whose element 1 is the end date; the
  // list sends its rows as text and a checked box sends "Y".
  EXPECT_EQ(Values.GetElement(1).AsString(), "20240205");
  EXPECT_EQ(Values.GetElement(2).GetElement(1).AsString(), "20240131");
  EXPECT_EQ(Values.GetElement(3).AsString(), Cond->spCust->RowsText());
  EXPECT_EQ(Values.GetElement(4).AsString(), "Y");
  EXPECT_EQ(Values.GetElement(5).AsString(), "20240301");
  EXPECT_TRUE(Cond->CaptionsFilled);
  // A print date missing a part is sent as no date.
  Cond->edPrintDate->SetEditMask("");
  Cond->edPrintDate->SetText("/03/01");
  ASSERT_TRUE(Cond->BuildJobParams());
  EXPECT_EQ(Cond->JobParams.GetElement(2).GetElement(5).AsString(), "");
}

TEST_F(ConditionValuesTest, JobParametersThatCannotBeBuiltSayWhy) {
  OpenCond();
  FillConditions();
  ASSERT_TRUE(Cond->BuildJobParams());
  // Skipping one value leaves position 1 empty, so W000003 is filled with the caption text, the
  // expected count 5 and that position; the parameters already built are dropped.
  Cond->SkipValue = 1;
  EXPECT_FALSE(Cond->BuildJobParams());
  EXPECT_TRUE(VarIsEmpty(Cond->JobParams)) << "no parameters of the run before";
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"选择条件信息: 5 expected, position 1 empty"}));
  EXPECT_EQ(THeadlessDriver::Dialogs()[0].Type, mtWarning);
  Cond->SkipValue = 0;

  THeadlessDriver::Reset();
  // One caption short gives W000002 with 5 expected and 4 found.
  Cond->ShortCaptions = true;
  EXPECT_FALSE(Cond->BuildJobParams());
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"选择条件文字: 5 expected, 4 found"}));
  Cond->ShortCaptions = false;

  THeadlessDriver::Reset();
  Cond->EnvironmentCount = 0;
  EXPECT_FALSE(Cond->BuildJobParams());
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"Message I000003"}));

  // No conditions but a host run: the print date has no place to go.
  THeadlessDriver::Reset();
  Cond->EnvironmentCount = 9;
  Cond->ConditionCount = 0;
  Cond->HostRunRequested = true;
  EXPECT_FALSE(Cond->BuildJobParams());
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"Message E000030"}));
  // Besides the dialog, a line of severity, number and text, each followed by ";", is queued in
  // PendingMessages.
  EXPECT_EQ(Cond->PendingMessages, "E;000030;Message I000011; ");
}

// --- the date picker ------------------------------------------------------------------------

TEST_F(ConditionValuesTest, F2PicksADateInTheCompanysLayout) {
  OpenCond();
  // Requests start from today in yyyymmdd when the edit already holds a laid-out date.
  const std::string Today = FormatDateTime("yyyymmdd", Date());
  struct Case {
    const char *Style, *Sep, *Answer, *Before, *After;
    bool Calendar;
  } Cases[] = {{"1", "/", "20240315", "2024/03/01", "2024/03/15", false},
               {"5", ".", "20240315", "113.03.01", "113.03.15", true},
               {"3", "--", "20240315", "01--03--2024", "15--03--2024", false},
               {"1", "/", "", "2024/03/01", "2024/03/01", false},
               {"1", "/", "garbage", "2024/03/01", "2024/03/01", false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Style) + " " + C.Answer);
    // Entered anew under the layout.
    Cond->pgOption->SetActivePage(Cond->tsOption1);
    Focus(Cond->edNote);
    Layout(C.Style, C.Sep);
    State->PickedDay = C.Answer;
    State->DayRequests.clear();
    Cond->pgOption->SetActivePage(Cond->tsOption2);
    Focus(Cond->edPrintDate);
    Cond->edPrintDate->SetText(C.Before);
    THeadlessDriver::PressKey(VK_F2);
    // The answer is written back in the layout: 20240315 becomes "113.03.15" in style 5 (2024 less
    // 1911) and "15--03--2024" in style 3; an empty or unreadable answer leaves the text alone.
    EXPECT_EQ(Cond->edPrintDate->Text(), C.After);
    ASSERT_EQ(State->DayRequests.size(), 1u);
    const Variant& Request = State->DayRequests[0];
    // The first request element is true only in the style 5 case.
    EXPECT_EQ(Request.GetElement(0).AsBoolean(), C.Calendar);
    EXPECT_EQ(Request.GetElement(1).AsString(), Today) << "a laid-out date starts at today";
    EXPECT_EQ(Request.GetElement(2).AsString(), "DB01");
  }
  // The panel's F2 buttons reach the picker for their edit.
  Layout("1", "/");
  State->PickedDay = "20240420";
  State->DayRequests.clear();
  Cond->pgOption->SetActivePage(Cond->tsOption1);
  THeadlessDriver::Click(Cond->spDate->btnFinal);
  // The button's work completes only once the queued messages are processed.
  Application().ProcessMessages();
  ASSERT_EQ(State->DayRequests.size(), 1u);
  EXPECT_EQ(Cond->spDate->edFinal->Text(), "2024/04/20");
  // Eight digits start the calendar at that day.
  std::string Picked;
  // Eight digits are passed through as the start day instead of today.
  Cond->PickDate("20240205", Picked);
  EXPECT_EQ(State->DayRequests.back().GetElement(1).AsString(), "20240205");
  // Without the lookup window nothing is picked.
  Cond->LookupWindow.Clear();
  Cond->PickDate("2024/02/05", Picked);
  EXPECT_EQ(Picked, "");
  Cond->pgOption->SetActivePage(Cond->tsOption2);
  Focus(Cond->edPrintDate);
  Cond->edPrintDate->SetText("2024/03/01");
  THeadlessDriver::PressKey(VK_F2);
  EXPECT_EQ(Cond->edPrintDate->Text(), "2024/03/01");
}

// --- the manager's services -----------------------------------------------------------------

TEST_F(ConditionValuesTest, TheRegisteredProgramNameTitlesTheForm) {
  // Element 0 is the name used by default, element 4 "Y" turns on the log, and element 7 is the
  // name used under code page 1252.
  State->Records["ADMMB QVXB27"] = VarArrayOf({Variant("销退抛转作业"), Variant("B"), Variant(""), Variant(""),
                                                Variant("Y"), Variant(""), Variant(""), Variant("Return transfer")});
  OpenCond();
  // The first validator call checks the program ID in ADMMB, together with "01" and the database
  // name.
  EXPECT_EQ(State->ValidatorCalls.front(), "CheckValue ADMMB 01 DB01 QVXB27");
  EXPECT_EQ(Cond->ProgramName, "销退抛转作业");
  EXPECT_EQ(Cond->ProgramTitle, "销退抛转作业");
  EXPECT_TRUE(Cond->WantLog());
  // The caption is the program name followed by the ORV002 value in brackets.
  EXPECT_EQ(Cond->Caption(), "销退抛转作业[ERP]");
  EXPECT_EQ(State->ValidatorProductID.AsInteger(), 42);
  // An English UI takes the English name; an unregistered program keeps its ID.
  Cond.reset();
  SystemCodePage("1252");
  OpenCond();
  EXPECT_EQ(Cond->ProgramName, "Return transfer");
  Cond.reset();
  State->Records.clear();
  OpenCond();
  // With no record the program ID stays as the name and the log is off.
  EXPECT_EQ(Cond->ProgramName, "QVXB27");
  EXPECT_FALSE(Cond->WantLog());
}

TEST_F(ConditionValuesTest, AValidatorThatIsMissingOrFailsFindsNothing) {
  State->Records["ADMMB QVXB27"] = VarArrayOf({Variant("named")});
  // Whether the validator is absent or fails, the name falls back to the ID, and a lookup returns
  // false and empties a value that held "stale".
  for (const bool Missing : {true, false}) {
    State->NoValidator = Missing;
    State->ValidatorFails = !Missing;
    OpenCond();
    EXPECT_EQ(Cond->ProgramName, "QVXB27");
    Variant Value("stale");
    EXPECT_FALSE(Cond->LookupValue(Variant("COPTI"), Variant("01"), "W", 0, Value, VarArrayOf({Variant("X")})));
    EXPECT_TRUE(VarIsEmpty(Value));
    Cond.reset();
  }
}

TEST_F(ConditionValuesTest, LookupValueGivesTheRecordOrItsMessage) {
  State->Records["COPTI R01"] = VarArrayOf({Variant("R01"), Variant("Return one")});
  OpenCond();
  struct Case {
    // The cases cover a field of the record, an index past its end (the whole record as an array),
    // a miss under each severity, and null keys.
    const char* Key;  // nullptr: null keys
    const char* Severity;
    int Index;
    bool Ok;
    const char* Value;  // nullptr: the whole record or nothing
    const char* Pending;
  } Cases[] = {{"R01", "E", 1, true, "Return one", ""},
               {"R01", "E", 5, true, nullptr, ""},
               {"R99", "E", 1, false, nullptr, "E;000001;Message I000008; "},
               {"R99", "W", 1, false, nullptr, "W;000004;Message I000008; "},
               {"R99", "R", 1, false, nullptr, ""},
               {nullptr, "E", 1, true, nullptr, ""}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Key ? C.Key : "null") + " " + C.Severity);
    Variant Value;
    // Pending messages start empty for each case, so PendingMessages holds only what that case
    // adds.
    Cond->ShowMessageCodes("");
    const Variant Keys = C.Key ? VarArrayOf({Variant(C.Key)}) : Null();
    EXPECT_EQ(Cond->LookupValue(Variant("COPTI"), Variant("01"), C.Severity, C.Index, Value, Keys), C.Ok);
    if (C.Value != nullptr) {
      EXPECT_EQ(Value.AsString(), C.Value);
    }
    if (C.Value == nullptr && C.Ok && C.Key != nullptr) {
      EXPECT_TRUE(VarIsArray(Value));
    }
    if (!C.Ok || C.Key == nullptr) {
      EXPECT_TRUE(VarIsEmpty(Value));
    }
    EXPECT_EQ(Cond->PendingMessages, C.Pending);
  }
  // Index -2 queries; the user cancelling looks nothing up.
  Variant Value;
  // Index -2 turns the lookup into a QueryData call with the keys appended.
  Cond->LookupValue(Variant("COPTI"), Variant("01"), "E", -2, Value, VarArrayOf({Variant("R01")}));
  EXPECT_EQ(State->ValidatorCalls.back(), "QueryData COPTI 01 DB01 R01");
  const size_t Calls = State->ValidatorCalls.size();
  // With the focus on Cancel the lookup returns true without calling the validator, as the
  // unchanged call count shows.
  Cond->btnCancel->SetFocus();
  EXPECT_TRUE(Cond->LookupValue(Variant("COPTI"), Variant("01"), "E", 1, Value, VarArrayOf({Variant("R99")})));
  EXPECT_EQ(State->ValidatorCalls.size(), Calls);
}

TEST_F(ConditionValuesTest, RightsLookupsAndCountersCarryTheFormsState) {
  OpenCond();
  // The fourth comma item of element 1 holds the flags: its seventh character N gives false and
  // its eighth Y gives true; elements 4 and 5 are packed into RightsText, and the form logs
  // "rights" once.
  Cond->ApplyRights(VarArrayOf({Variant(""), Variant("a,b,c,YYYYYYNY,e,f"), Variant(""), Variant(""),
                                Variant("HEAD"), VarArrayOf({Variant(2), Variant("x"), Variant("y")})}));
  EXPECT_FALSE(Cond->RightsChar7);
  EXPECT_TRUE(Cond->RightsChar8);
  EXPECT_EQ(Cond->RightsText, PackEtxList("HEAD", VarArrayOf({Variant(2), Variant("x"), Variant("y")})));
  EXPECT_EQ(Cond->Log, (std::vector<std::string>{"rights"}));

  State->F2Answer = VarArrayOf({Variant("C01"), Variant("Customer")});
  Variant Picked;
  Cond->LookupF2Data("COPMA", "02", Picked, true, "extra", VarArrayOf({Variant("C")}));
  EXPECT_EQ(Picked.GetElement(1).AsString(), "Customer");
  ASSERT_EQ(State->F2Requests.size(), 1u);
  const Variant& R = State->F2Requests[0];
  ASSERT_EQ(VarArrayLowBound(R, 1), 0);
  // The request has 19 elements, 0 to 18, carrying the arguments, the company and database, the
  // window handle, the product ID 42, the rights text and the user.
  ASSERT_EQ(VarArrayHighBound(R, 1), 18);
  EXPECT_EQ(R.GetElement(0).AsString(), "COPMA");
  EXPECT_EQ(R.GetElement(1).AsString(), "02");
  EXPECT_EQ(R.GetElement(2).GetElement(0).AsString(), "C");
  EXPECT_TRUE(R.GetElement(3).AsBoolean());
  EXPECT_EQ(R.GetElement(4).AsString(), "extra");
  EXPECT_EQ(R.GetElement(5).AsString(), "C01");
  EXPECT_EQ(R.GetElement(6).AsString(), "DB01");
  EXPECT_EQ(R.GetElement(7).AsInteger(), static_cast<int>(Cond->Handle()));
  EXPECT_EQ(R.GetElement(8).AsInteger(), 1);
  EXPECT_FALSE(R.GetElement(9).AsBoolean());
  EXPECT_EQ(R.GetElement(10).AsInteger(), 42);
  EXPECT_EQ(R.GetElement(14).AsString(), Cond->RightsText);
  EXPECT_TRUE(R.GetElement(15).AsBoolean());
  EXPECT_FALSE(R.GetElement(16).AsBoolean());
  EXPECT_TRUE(VarIsDispatch(R.GetElement(17)));
  EXPECT_EQ(R.GetElement(18).AsString(), "U01");

  State->CounterValue = Variant("N0007");
  Variant Counter;
  Cond->GetCounterValue("ResultConnectString", VarArrayOf({Variant("")}), Counter);
  EXPECT_EQ(Counter.AsString(), "N0007");
  ASSERT_EQ(State->CounterRequests.size(), 1u);
  // The counter name is sent in upper case, and the database name goes in element 1 of the third
  // part.
  EXPECT_EQ(State->CounterRequests[0].GetElement(0).AsString(), "RESULTCONNECTSTRING");
  EXPECT_EQ(State->CounterRequests[0].GetElement(2).GetElement(1).AsString(), "DB01");

  // Objects that fail, or none at all: unassigned results.
  State->LookupFails = true;
  State->CounterFails = true;
  Cond->LookupF2Data("COPMA", "02", Picked, true, "", Variant());
  Cond->GetCounterValue("X", Variant(), Counter);
  EXPECT_TRUE(VarIsEmpty(Picked));
  EXPECT_TRUE(VarIsEmpty(Counter));
  std::string Day;
  Cond->PickDate("2024/02/05", Day);
  EXPECT_EQ(Day, "2024/02/05");
  Cond->LookupWindow.Clear();
  Cond->Counter.Clear();
  Cond->LookupF2Data("COPMA", "02", Picked, true, "", Variant());
  Cond->GetCounterValue("X", Variant(), Counter);
  EXPECT_TRUE(VarIsEmpty(Picked));
  EXPECT_TRUE(VarIsEmpty(Counter));
  // A rights field too short to say gives no rights.
  Cond->ApplyRights(VarArrayOf({Variant(""), Variant("a,b,c,YY")}));
  EXPECT_FALSE(Cond->RightsChar7);
  EXPECT_FALSE(Cond->RightsChar8);
}

// Derived forms override the hooks by slot; the saved-set, run-option and
// batch forms rely on this order.
TEST(ConditionFormSlots, TheTemplateHooksFollowEachOther) {
  // Reads a member pointer's raw words under the Itanium C++ ABI: an odd first word marks a
  // virtual member and holds its vtable byte offset plus one.
  const auto Slot = [](auto Member) {
    struct {
      ptrdiff_t Ptr;
      ptrdiff_t Adj;
    } Raw;
    static_assert(sizeof(Member) == sizeof(Raw));
    std::memcpy(&Raw, &Member, sizeof(Raw));
    // On 64 bits, an offset of 16 is stored as 17 and gives slot (17 - 1) / 8 = 2; a non-virtual
    // member gives -1.
    return Raw.Ptr & 1 ? static_cast<int>((Raw.Ptr - 1) / static_cast<ptrdiff_t>(sizeof(void*))) : -1;
  };
  using F = TfrmBaseGene;
  const int Slots[] = {Slot(&F::ArrangeSystemPage),   Slot(&F::BuildJobParams),      Slot(&F::DefineJob),
                       Slot(&F::ApplyServerPhrase),   Slot(&F::SetRequiredFields),   Slot(&F::RunServerModule),
                       Slot(&F::LocalizeDataSets),    Slot(&F::PrepareEnvironment),  Slot(&F::Initialize),
                       Slot(&F::FillConditionValues), Slot(&F::ApplyHostValues),     Slot(&F::FillEnvironment),
                       Slot(&F::FillConditionCaptions), Slot(&F::AfterRightsApplied), Slot(&F::LookupF2Data),
                       Slot(&F::ConfigureConnection), Slot(&F::SaveConditionSet),    Slot(&F::ApplyConditionSet),
                       Slot(&F::LoadConditionSets),   Slot(&F::AfterConditionSetOpened), Slot(&F::ExecuteForHost),
                       Slot(&F::BeforeApplyValue),    Slot(&F::AfterApplyValue)};
  // The first hook must be virtual and not in slot 0, and each of the other 22 must sit in the
  // slot right after the one before it.
  ASSERT_GT(Slots[0], 0);
  for (int I = 1; I < 23; ++I) EXPECT_EQ(Slots[I], Slots[0] + I) << "hook " << I + 1;
}

}  // namespace
