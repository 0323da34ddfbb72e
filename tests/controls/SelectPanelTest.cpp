// The selection panel worked as a user works it: typing a range and leaving
// the panel, adding rows, clicking column headers and the list's buttons,
// switching styles and modes. Headless metrics: the default font is 11
// high, ASCII characters 6 wide, Chinese ones 11.

#include <gtest/gtest.h>

#include "controls/F2Button.h"
#include "controls/GSpeedButton.h"
#include "controls/SelectPanel.h"
#include "platform/components/FormReader.h"
#include "platform/core/Classes.h"
#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtti/TypInfo.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panels.h"
#include "suite/libs/tarnick/Tarnick.h"
#include "tests/controls/LookupForm.h"
#include "tests/platform/DragLog.h"

namespace {

using Strings = std::vector<std::string>;

// What the panel's events said, in order.
struct TPanelProbe {
  // Each handler appends one line, so a test can compare the whole sequence of events at once.
  Strings Log;
  // The answer every Allow-style handler gives; tests flip it to make the panel's requests be
  // refused.
  bool Accept = true;
  // Used only while Redirecting is set; StyleChanging then swaps the requested style for this one.
  TSelectStyle Redirect = sp_Range;
  bool Redirecting = false;

  static std::string NameOf(TObject* Sender) {
    // A sender that is not a component logs as a question mark instead of failing.
    auto* Component = dynamic_cast<TComponent*>(Sender);
    return Component != nullptr ? Component->Name() : "?";
  }
  void Exit(TObject* Sender) { Log.push_back("exit " + NameOf(Sender)); }
  void OpenWin(TSelectPanel* Panel, TObject* Target) {
    Log.push_back("openwin " + Panel->Name() + " " + NameOf(Target));
  }
  void Cleared(TObject* Sender) { Log.push_back("clear " + NameOf(Sender)); }
  void Deleting(TObject* Sender, bool& Allow) {
    Log.push_back("delete " + NameOf(Sender));
    // Delete clicks go ahead only when Accept is true.
    Allow = Accept;
  }
  void Typed(TObject* Sender) { Log.push_back("type " + NameOf(Sender)); }
  void StyleChanging(TObject*, TSelectStyle Now, TSelectStyle& New, bool& Allow) {
    // Styles are logged as their ordinals, so sp_Range shows as 0, sp_Discrete as 1 and
    // sp_UserChoice as 2.
    Log.push_back("changing " + std::to_string(Now) + ">" + std::to_string(New));
    if (Redirecting) New = Redirect;
    Allow = Accept;
  }
  void StyleChanged(TObject* Sender, TSelectStyle Old, TSelectStyle New) {
    auto* Panel = static_cast<TSelectPanel*>(Sender);
    // The style is read back inside the handler, so the log shows whether the change had already
    // been made.
    Log.push_back("change " + std::to_string(Old) + ">" + std::to_string(New) + " style " +
                  std::to_string(Panel->Style()));
  }
  void KeyDown(TObject* Sender, Word& Key, TShiftState) {
    Log.push_back("keydown " + NameOf(Sender) + " " + std::to_string(Key));
  }
  void Clicked(TObject* Sender) { Log.push_back("click " + NameOf(Sender)); }
  void MouseDown(TObject* Sender, TMouseButton, TShiftState, int X, int Y) {
    // Coordinates are logged so tests can tell which control's coordinate system an event arrived
    // in.
    Log.push_back("down " + NameOf(Sender) + " " + std::to_string(X) + "," + std::to_string(Y));
  }
  void ItemChanging(TObject* Sender, TListItem* Item, TItemChange, bool& Allow) {
    Log.push_back("changing " + NameOf(Sender) + " " + Item->Caption());
    Allow = Accept;
  }
  void ItemChanged(TObject* Sender, TListItem* Item, TItemChange) {
    Log.push_back("changed " + NameOf(Sender) + " " + Item->Caption());
  }
  void ItemSelected(TObject* Sender, TListItem* Item, int Index, bool Selected) {
    Log.push_back("select " + NameOf(Sender) + " " + Item->Caption() + " " + std::to_string(Index) + " " +
                  (Selected ? "on" : "off"));
  }
};

struct TBounds {
  // Height is left out and checked separately where a test needs it.
  int Left, Top, Width;
  friend bool operator==(const TBounds&, const TBounds&) = default;
};
TBounds BoundsOf(const TControl* Control) { return {Control->Left(), Control->Top(), Control->Width()}; }
// Lets gtest print a TBounds in failure messages.
std::ostream& operator<<(std::ostream& Out, const TBounds& B) {
  return Out << "(" << B.Left << ", " << B.Top << ", " << B.Width << ")";
}

class SelectPanelTest : public ::testing::Test {
 protected:
  // Panel and Outside already exist here, made by their member initializers on Host's form.
  SelectPanelTest() {
    Panel->SetName("spOrder");
    // Moves the panel to (8, 8) and keeps its default size.
    Panel->SetBounds(8, 8, Panel->Width(), Panel->Height());
    Outside->SetName("edOutside");
    // An edit well below the panel, used as a place to send the focus when leaving the panel.
    Outside->SetBounds(8, 200, 100, 21);
  }

  // Types the two texts into the edits and moves the focus out of the panel.
  void EnterRange(const std::string& Begin, const std::string& End) {
    // Both edits get the same treatment, begin first, so the tidying on leaving sees both typed
    // texts.
    for (auto [Edit, Text] : {std::pair{Panel->edBegin, Begin}, std::pair{Panel->edFinal, End}}) {
      THeadlessDriver::Click(Edit);
      // Entering selects the whole text, which typing replaces.
      THeadlessDriver::PressKey(VK_DELETE);
      THeadlessDriver::TypeText(Text);
    }
    // Clicking outside moves the focus out of the panel, which is what makes it put the range in
    // order.
    THeadlessDriver::Click(Outside);
  }
  void AddRows(const std::vector<Strings>& Rows) {
    // AddRow answers false for a row it rejects. ASSERT_TRUE here ends only this helper, so the
    // test itself goes on.
    for (const Strings& Row : Rows) ASSERT_TRUE(Panel->ListBox->AddRow(Row));
  }
  Strings Captions() const {
    Strings Out;
    for (int I = 0; I < Panel->Items()->Count(); ++I) Out.push_back(Panel->Items()->Item(I)->Caption());
    return Out;
  }
  void ClickRow(int Index, TShiftState Shift = {}) {
    // Presses and releases 2 pixels inside the row's rectangle. Shift is passed through so that
    // Ctrl can add to the selection.
    TRect R = Panel->ListBox->ItemRect(Index);
    THeadlessDriver::MouseDown(Panel->ListBox, mbLeft, R.Left + 2, R.Top + 2, Shift);
    THeadlessDriver::MouseUp(Panel->ListBox, mbLeft, R.Left + 2, R.Top + 2, Shift);
  }
  void ClickHeader(int Column) {
    int X = 2;
    // X starts 2 pixels inside the first header and steps over the widths of the columns before
    // the wanted one; y 3 lies within the header row.
    for (int I = 0; I < Column; ++I) X += Panel->ListBox->Column(I)->Width();
    THeadlessDriver::MouseDown(Panel->ListBox, mbLeft, X, 3);
    THeadlessDriver::MouseUp(Panel->ListBox, mbLeft, X, 3);
  }
  TSize SizeOf() const { return {Panel->Width(), Panel->Height()}; }
  TSize OtherSize() const { return {Panel->OtherWidth(), Panel->OtherHeight()}; }

  // Host must stay declared before Panel and Outside, because their initializers use Host.Form and
  // members are made in declaration order.
  TShownForm<> Host;
  TSelectPanel* Panel = Host.Form->Add<TSelectPanel>();
  TEdit* Outside = Host.Form->Add<TEdit>();
  TPanelProbe Probe;
};

TEST_F(SelectPanelTest, StartsAsAHorizontalRangeWithItsPartsAndDefaults) {
  // The range shape is 353 x 45. The list shape, 200 x 105, waits in OtherWidth and OtherHeight.
  EXPECT_EQ(SizeOf(), (TSize{353, 45}));
  EXPECT_EQ(OtherSize(), (TSize{200, 105}));
  Strings Names;
  for (int I = 0; I < Panel->ComponentCount(); ++I) Names.push_back(Panel->Components(I)->Name());
  // The parts are listed in the order in which the panel makes and owns them.
  EXPECT_EQ(Names, (Strings{"chkType", "pnRange", "lblBegin", "edBegin", "btnBegin", "lblFinal", "edFinal",
                            "btnFinal", "pnList", "btnList", "btnDelete", "btnClear", "ListBox"}));
  // At the start only the range frame shows: the check box and the list frame are hidden.
  EXPECT_FALSE(Panel->chkType->Visible());
  EXPECT_TRUE(Panel->pnRange->Visible());
  EXPECT_FALSE(Panel->pnList->Visible());
  EXPECT_TRUE(Panel->RangeActive());
  EXPECT_EQ(Panel->chkType->Caption(), "区间选择");
  EXPECT_EQ(Panel->lblBegin->Caption(), "起");
  EXPECT_EQ(Panel->lblFinal->Caption(), "止");
  EXPECT_EQ(Panel->GlyphIndex(), 8);
  for (TGSpeedButton* Button : {static_cast<TGSpeedButton*>(Panel->btnBegin),
                                static_cast<TGSpeedButton*>(Panel->btnFinal), static_cast<TGSpeedButton*>(Panel->btnList)})
    EXPECT_EQ(Button->GlyphIndex(), BmpLookup) << Button->Name();
  EXPECT_EQ(Panel->btnDelete->GlyphIndex(), BmpDelete);
  EXPECT_EQ(Panel->btnClear->GlyphIndex(), BmpClear);
  EXPECT_EQ(Panel->btnClear->NumGlyphs(), 2);
  EXPECT_EQ(Panel->edBegin->Height(), 24);
  EXPECT_EQ(Panel->edFinal->Height(), 24);
  TVexListView* List = Panel->ListBox;
  // The list starts in report view with multiple, whole-row selection. It is read only, has no
  // headers, is unsorted and has no columns until rows arrive.
  EXPECT_EQ(List->ViewStyle(), vsReport);
  EXPECT_TRUE(List->MultiSelect());
  EXPECT_TRUE(List->RowSelect());
  EXPECT_TRUE(List->ReadOnly());
  EXPECT_FALSE(List->ShowColumnHeaders());
  EXPECT_FALSE(List->HideSelection());
  EXPECT_EQ(List->SortType(), stNone);
  EXPECT_EQ(List->Cursor(), crHandPoint);
  EXPECT_EQ(List->Columns()->Count(), 0);
  EXPECT_TRUE(List->ColumnsAutoSize());
  EXPECT_EQ(Panel->DateSign(), "/");
  EXPECT_EQ(Panel->ValueType(), vt_String);
  EXPECT_TRUE(Panel->UserChoice());
  EXPECT_TRUE(Panel->CanOpenWin());
  EXPECT_TRUE(Panel->AutoChangeDateSite());
}

// By name, as a form resource reads and writes them.
TEST_F(SelectPanelTest, PublishedPropertiesStartAtTheirDefaults) {
  // Each value is read back by name as the text a form resource would store.
  const std::pair<const char*, const char*> Defaults[] = {
      {"AutoChangeDateSite", "True"}, {"ColumnsAutoSize", "True"},    {"CanOpenWin", "True"},
      {"CheckDuplicate", "cd_None"},  {"DateType", "dt_NoneCare"},    {"DateSign", "/"},
      {"Discard", ""},                {"EditMask", ""},               {"GlyphIndex", "8"},
      {"HintWord", "区间选择"},       {"HideSelection", "False"},     {"OtherHeight", "105"},
      {"OtherWidth", "200"},          {"ShowColumnHeader", "False"},  {"SortListBox", "False"},
      {"Style", "sp_Range"},          {"UseDiscard", "False"},        {"UserChoice", "True"},
      {"UseVertical", "False"},       {"ValueType", "vt_String"},
  };
  for (auto [Name, Default] : Defaults) EXPECT_EQ(GetPropText(Panel, Name), Default) << Name;
  const std::pair<const char*, const char*> Lists[] = {
      {"BeginWords", "起\r\n起\r\n"}, {"FinalWords", "止\r\n止\r\n"}, {"ColumnCaptions", ""}};
  for (auto [Name, Default] : Lists)
    EXPECT_EQ(dynamic_cast<TStrings*>(GetObjectProp(Panel, Name))->Text(), Default) << Name;
  // ChildHints holds 9 entries by default.
  EXPECT_EQ(dynamic_cast<TStrings*>(GetObjectProp(Panel, "ChildHints"))->Count(), 9);
}

TEST_F(SelectPanelTest, ChildHintsGoToTheirPartsByIndex) {
  EXPECT_EQ(Panel->chkType->Hint(), "用户自定输入方式");
  EXPECT_EQ(Panel->btnClear->Hint(), "多选-删除己选信息");
  TStringList Hints;
  // Only six hints are given for the seven parts listed below, so the seventh keeps its own hint.
  for (const char* Hint : {"h0", "h1", "h2", "h3", "h4", "h5"}) Hints.Add(Hint);
  Panel->SetChildHints(&Hints);
  Strings Shown;
  // The order of this list follows ChildHints: index 0 goes to chkType, 1 to edBegin, and so on up
  // to 5 for ListBox.
  for (TControl* Part : std::initializer_list<TControl*>{Panel->chkType, Panel->edBegin, Panel->btnBegin,
                                                         Panel->edFinal, Panel->btnFinal, Panel->ListBox,
                                                         Panel->btnList})
    Shown.push_back(Part->Hint());
  // Entries the list lacks leave their parts' hints alone.
  EXPECT_EQ(Shown, (Strings{"h0", "h1", "h2", "h3", "h4", "h5", "多选-信息开窗"}));
  // Editing one entry of the panel's own list applies it at once.
  Panel->ChildHints()->SetStrings(1, "begin");
  EXPECT_EQ(Panel->edBegin->Hint(), "begin");
}

TEST_F(SelectPanelTest, EnumerationsArePublishedWithTheirNamesInOrder) {
  struct TCase {
    const char* Property;
    Strings Names;
  };
  const TCase Cases[] = {
      {"Style", {"sp_Range", "sp_Discrete", "sp_UserChoice"}},
      {"ValueType", {"vt_String", "vt_Number", "vt_Date", "vt_Time", "vt_Float", "vt_OtherMask"}},
      {"DateType", {"dt_NoneCare", "dt_YYYYMMDD", "dt_MMDDYYYY", "dt_DDMMYYYY", "dt_YYMMDD", "dt_YYYMMDD"}},
      {"CheckDuplicate", {"cd_None", "cd_CheckCase", "cd_CaseInsensitive"}},
  };
  for (const TCase& Case : Cases) {
    // Type is dereferenced directly, so each property named here must exist.
    const TTypeInfo& Type = *FindPropInfo(Panel, Case.Property).Type;
    // Enumeration names are looked up by ordinal, so they must come in this order.
    for (size_t I = 0; I < Case.Names.size(); ++I)
      EXPECT_EQ(GetEnumName(Type, static_cast<int64_t>(I)), Case.Names[I]) << Case.Property;
  }
}

// --- leaving the panel tidies the range ------------------------------------------------------

TEST_F(SelectPanelTest, LeavingThePanelPutsTheSmallerValueFirstByValueType) {
  struct TCase {
    const char* Name;
    TValueType Type;
    TDateType Dates;
    const char* Begin;
    const char* End;
    const char* WantBegin;
    const char* WantEnd;
  };
  // Strings compare by character codes, so 20 comes before 3 as text. A number that cannot be read
  // counts as 0, so x goes before 5. A year and month reads as the first of that month, so
  // 2003/04/30 precedes 2003/05.
  const TCase Cases[] = {
      {"strings by character codes", vt_String, dt_NoneCare, "3", "20", "20", "3"},
      {"numbers by value", vt_Number, dt_NoneCare, "3", "20", "3", "20"},
      {"numbers exchanged", vt_Number, dt_NoneCare, "20", "3", "3", "20"},
      {"unreadable number is 0", vt_Number, dt_NoneCare, "5", "x", "x", "5"},
      {"blanks trimmed", vt_String, dt_NoneCare, "  a ", " b", "a", "b"},
      {"times", vt_Time, dt_NoneCare, "12:00", "09:30", "09:30", "12:00"},
      {"a year and month is the first", vt_Date, dt_YYYYMMDD, "2003/05", "2003/04/30", "2003/04/30", "2003/05"},
      {"dates in order stay", vt_Date, dt_YYYYMMDD, "2003/04/30", "2003/05", "2003/04/30", "2003/05"},
      {"years from 1911 read as dates", vt_Date, dt_YYMMDD, "92/01/01", "100/01/01", "92/01/01", "100/01/01"},
      {"day first", vt_Date, dt_DDMMYYYY, "02/01/2003", "31/12/2002", "31/12/2002", "02/01/2003"},
      {"unreadable end goes first", vt_Date, dt_YYYYMMDD, "2003/01/01", "soon", "soon", "2003/01/01"},
      {"dates without layout by characters", vt_Date, dt_NoneCare, "9/1", "10/1", "10/1", "9/1"},
      {"floats", vt_Float, dt_NoneCare, "1.05", "0.5", "0.5", "1.05"},
      {"float parts tidied, sign kept", vt_Float, dt_NoneCare, " 2. 5", "-0.5", "-0.5", "2.5"},
      {"float without point", vt_Float, dt_NoneCare, "7", "2.5", "2.5", "7"},
      {"float too long for a whole number", vt_Float, dt_NoneCare, "123456789012345678901234.5", "-99999999999999999999.25",
       "-99999999999999999999.25", "123456789012345678901234.5"},
      {"other masks never", vt_OtherMask, dt_NoneCare, "b", "a", "b", "a"},
      {"one text empty", vt_String, dt_NoneCare, "b", "", "b", ""},
  };
  // Under dt_YYMMDD the year counts from 1911, so 92 is 2003 and 100 is 2011. Without a date
  // layout, dates compare as text, which puts 10/1 first. Floats lose inner blanks but keep their
  // sign, and an empty or other-mask text stays where it was typed.
  for (const TCase& Case : Cases) {
    Panel->SetValueType(Case.Type);
    Panel->SetDateType(Case.Dates);
    // The same panel serves every case, and each EnterRange replaces both texts.
    EnterRange(Case.Begin, Case.End);
    EXPECT_EQ(Panel->edBegin->Text(), Case.WantBegin) << Case.Name;
    EXPECT_EQ(Panel->edFinal->Text(), Case.WantEnd) << Case.Name;
  }
}

TEST_F(SelectPanelTest, TheExitEventFollowsTheTidyingAndOnlyWhenTheFocusLeavesThePanel) {
  Panel->OnExit = TNotifyEvent::Of<&TPanelProbe::Exit>(&Probe);
  std::string BeginAtExit;
  THeadlessDriver::Click(Panel->edBegin);
  THeadlessDriver::TypeText("3");
  THeadlessDriver::Click(Panel->edFinal);
  THeadlessDriver::TypeText("20");
  // Moving from one edit to the other stays inside the panel, so there is no exit and no
  // reordering yet.
  EXPECT_TRUE(Probe.Log.empty()) << "moving inside the panel is no exit";
  EXPECT_EQ(Panel->edBegin->Text(), "3");
  THeadlessDriver::Click(Outside);
  EXPECT_EQ(Probe.Log, (Strings{"exit spOrder"}));
  // By the time OnExit runs, the texts are already in order: compared as strings, 3 and 20 put 20
  // first.
  EXPECT_EQ(Panel->edBegin->Text(), "20");
}

TEST_F(SelectPanelTest, DiscardAndDateSiteSwitchesStopTheReordering) {
  // Discard only has an effect once UseDiscard is on. Before that, the asterisk is compared as
  // text and sorts after #1.
  Panel->SetDiscard("*");
  EnterRange("*", "#1");
  EXPECT_EQ(Panel->edBegin->Text(), "#1") << "without UseDiscard an asterisk is a text";
  Panel->SetUseDiscard(true);
  // With UseDiscard on, an asterisk on either side keeps both texts where they were, for strings
  // and dates alike.
  for (TValueType Type : {vt_String, vt_Date}) {
    Panel->SetValueType(Type);
    EnterRange("*", "#1");
    EXPECT_EQ(Panel->edBegin->Text(), "*") << Type;
    EnterRange("5", "*");
    EXPECT_EQ(Panel->edBegin->Text(), "5") << Type;
  }
  Panel->SetUseDiscard(false);
  Panel->SetValueType(vt_Date);
  Panel->SetDateType(dt_YYYYMMDD);
  // With AutoChangeDateSite off, dates out of order are left as typed.
  Panel->SetAutoChangeDateSite(false);
  EnterRange("2003/05/01", "2003/04/01");
  EXPECT_EQ(Panel->edBegin->Text(), "2003/05/01");
}

TEST_F(SelectPanelTest, AMaskBeginningWithExclamationKeepsTheBlanks) {
  // A leading ! keeps the blank typed before the text. Without it the leading blank is dropped and
  // the text starts at the front.
  for (const char* Mask : {"!cccc;1;_", "cccc;1;_"}) {
    Panel->SetEditMask(Mask);
    EnterRange(" a", " b");
    bool Kept = Mask[0] == '!';
    EXPECT_EQ(Panel->edBegin->Text().substr(0, 2), Kept ? " a" : "a ") << Mask;
    EXPECT_EQ(Panel->edFinal->Text().substr(0, 2), Kept ? " b" : "b ") << Mask;
  }
}

TEST_F(SelectPanelTest, AnEmptyMaskedEndNeverTakesTheBeginsPlace) {
  Panel->SetValueType(vt_Date);
  Panel->SetDateType(dt_YYYYMMDD);
  Panel->SetEditMask("9999/99/99;1;_");
  // The mask's literals with nothing entered: four blanks, a slash, two blanks, a slash, two
  // blanks.
  ASSERT_EQ(Panel->EmptyMaskText(), "    /  /  ");
  for (TValueType Type : {vt_Date, vt_String}) {
    Panel->SetValueType(Type);
    // Only digits are typed and the mask supplies the slashes. An empty end stays in place under
    // the date and the string value types alike.
    EnterRange("20030501", "");
    EXPECT_EQ(Panel->edBegin->Text(), "2003/05/01") << Type;
    EXPECT_EQ(Panel->edFinal->Text(), Panel->EmptyMaskText()) << Type;
  }
}

TEST_F(SelectPanelTest, NumbersKeepAnEmptyMaskedOrDiscardedTextWhereItIs) {
  Panel->SetEditMask("99999;1;_");
  for (TValueType Type : {vt_Number, vt_Float}) {
    Panel->SetValueType(Type);
    // An empty masked end is not read as a number and swapped with 12.
    EnterRange("12", "");
    EXPECT_EQ(Trim(Panel->edBegin->Text()), "12") << Type;
    EXPECT_EQ(Panel->edFinal->Text(), Panel->EmptyMaskText()) << Type;
  }
  Panel->SetEditMask("");
  Panel->SetDiscard("*");
  Panel->SetUseDiscard(true);
  for (TValueType Type : {vt_Number, vt_Float}) {
    Panel->SetValueType(Type);
    // The discard sign keeps its place with numbers too.
    EnterRange("5", "*");
    EXPECT_EQ(Panel->edBegin->Text(), "5") << Type;
    EXPECT_EQ(Panel->edFinal->Text(), "*") << Type;
  }
}

TEST_F(SelectPanelTest, AMaskedFloatRangeComparesItsValuesAndKeepsAnEmptyEnd) {
  Panel->SetValueType(vt_Float);
  Panel->SetEditMask("9999.99;1;_");
  // The mask's empty text: four blanks, the point, two blanks.
  ASSERT_EQ(Panel->EmptyMaskText(), "    .  ");
  struct TCase {
    const char* Begin;
    const char* End;
    const char* WantBegin;
    const char* WantEnd;
  };
  // The mask puts the blanks back between the whole part and the point.
  const TCase Cases[] = {
      {"3.25", "1.5", "1   .5 ", "3   .25"},
      {"1.5", "3.25", "1   .5 ", "3   .25"},
      {"12.5", "", "12  .5 ", "    .  "},
      {"", "12.5", "    .  ", "12  .5 "},
  };
  // Values compare as numbers, so 1.5 comes before 3.25 whichever edit it was typed into. An empty
  // side stays where it was, on either side.
  for (const TCase& Case : Cases) {
    EnterRange(Case.Begin, Case.End);
    EXPECT_EQ(Panel->edBegin->Text(), Case.WantBegin) << Case.Begin << " " << Case.End;
    EXPECT_EQ(Panel->edFinal->Text(), Case.WantEnd) << Case.Begin << " " << Case.End;
  }
}

TEST(SelectDateTest, DateTextsReadByTheirLayout) {
  struct TCase {
    const char* Text;
    TDateType Type;
    const char* Sign;
    TDateTime Want;
  };
  // A missing day reads as the first, and blanks around the parts are ignored. In the two- and
  // three-digit year layouts the year counts from 1911, so 92 and 092 are both 2003.
  const TCase Cases[] = {
      {"2003/05/06", dt_YYYYMMDD, "/", EncodeDate(2003, 5, 6)},
      {" 2003 / 5 ", dt_YYYYMMDD, "/", EncodeDate(2003, 5, 1)},
      {"05/06/2003", dt_MMDDYYYY, "/", EncodeDate(2003, 5, 6)},
      {"05/2003", dt_MMDDYYYY, "/", EncodeDate(2003, 5, 1)},
      {"06.05.2003", dt_DDMMYYYY, ".", EncodeDate(2003, 5, 6)},
      {"05.2003", dt_DDMMYYYY, ".", EncodeDate(2003, 5, 1)},
      {"92/01/01", dt_YYMMDD, "/", EncodeDate(2003, 1, 1)},
      {"92/01", dt_YYMMDD, "/", EncodeDate(2003, 1, 1)},
      {"092-01-01", dt_YYYMMDD, "-", EncodeDate(2003, 1, 1)},
      {"2003-05-06", dt_YYYYMMDD, "/", 0},
      {"2003/05/06/07", dt_YYYYMMDD, "/", 0},
      {"2003/02/30", dt_YYYYMMDD, "/", 0},
      {"2003/xx/01", dt_YYYYMMDD, "/", 0},
      {"2003//01", dt_YYYYMMDD, "/", 0},
      {"", dt_YYYYMMDD, "/", 0},
      {"2003/05/06", dt_NoneCare, "/", 0},
  };
  // A wrong sign, a fourth part, a day the month lacks, a part with letters, an empty part, an
  // empty text and dt_NoneCare all give 0.
  for (const TCase& Case : Cases)
    EXPECT_EQ(ReadSelectDate(Case.Text, Case.Type, Case.Sign), Case.Want) << Case.Text;
  // With the mask's empty text as the fourth argument, a text holding only the mask's signs and
  // blanks also gives 0.
  EXPECT_EQ(ReadSelectDate(" /  / ", dt_YYYYMMDD, "/", "    /  /  "), 0) << "the empty mask text";
}

// --- the edits ------------------------------------------------------------------------------

TEST_F(SelectPanelTest, AnEditMaskKeepsTheBeginTextWithoutChangeNotifications) {
  // Counts the OnChange calls of edBegin through the local TCounter.
  int Changes = 0;
  struct TCounter {
    int* Count;
    void Changed(TObject*) { ++*Count; }
  } Counter{&Changes};
  Panel->edBegin->SetText("2003/05/01");
  Panel->edBegin->OnChange = TNotifyEvent::Of<&TCounter::Changed>(&Counter);
  // Applying a mask keeps edBegin's text and sets the mask on both edits, yet no change is
  // notified.
  Panel->SetEditMask("9999/99/99;1;_");
  EXPECT_EQ(Changes, 0);
  EXPECT_EQ(Panel->edBegin->Text(), "2003/05/01");
  EXPECT_EQ(Panel->edBegin->EditMask(), "9999/99/99;1;_");
  EXPECT_EQ(Panel->edFinal->EditMask(), "9999/99/99;1;_");
  EXPECT_EQ(Panel->EmptyMaskText(), "    /  /  ");
  // Removing the mask empties EmptyMaskText too.
  Panel->SetEditMask("");
  EXPECT_EQ(Panel->EmptyMaskText(), "");
  THeadlessDriver::Click(Panel->edBegin);
  THeadlessDriver::TypeText("x");
  // Only the typed x is counted, so the mask changes really were silent.
  EXPECT_EQ(Changes, 1) << "typing notifies again";
}

// --- rows -----------------------------------------------------------------------------------

TEST_F(SelectPanelTest, RowsOfDifferentLengthsGetColumnsAndPadding) {
  TVexListView* List = Panel->ListBox;
  // An empty row is refused.
  EXPECT_FALSE(List->AddRow({}));
  AddRows({{"a", "b", "c"}});
  Strings Columns;
  for (int I = 0; I < List->Columns()->Count(); ++I) Columns.push_back(List->Column(I)->Caption());
  // Columns are made as rows need them and are named Data1, Data2 and so on.
  EXPECT_EQ(Columns, (Strings{"Data1", "Data2", "Data3"}));
  AddRows({{"d"}});
  // A shorter row is padded with empty sub-items up to the column count, here 2 for three columns.
  EXPECT_EQ(List->Items()->Item(1)->SubItems()->Count(), 2);
  AddRows({{"e", "f", "g", "h"}});
  EXPECT_EQ(List->Columns()->Count(), 4);
  EXPECT_EQ(List->Column(3)->Caption(), "Data4");
  // A longer row adds a column, and all earlier rows are padded up to it.
  for (int I = 0; I < List->Items()->Count(); ++I) EXPECT_EQ(List->Items()->Item(I)->SubItems()->Count(), 3);
  // RowsText joins a row's cells with \x01 and ends each row with \x04, so padded cells show as
  // empty runs between the \x01 separators.
  EXPECT_EQ(Panel->RowsText(), "a\x01" "b\x01" "c\x01\x04"
                               "d\x01\x01\x01\x04"
                               "e\x01" "f\x01" "g\x01" "h\x04");
}

TEST_F(SelectPanelTest, ColumnsTakeTheWidthOfTheirLongestTextInWs) {
  TVexListView* List = Panel->ListBox;
  AddRows({{"abcdefgh", "x"}, {"中文", ""}});
  // "W" is 6 wide; the captions Data1 and Data2 count 5 characters.
  EXPECT_EQ(List->Column(0)->Width(), 6 * 8);
  EXPECT_EQ(List->Column(1)->Width(), 6 * 5);
  AddRows({{"b", "一二三四五六七"}});
  // Seven characters now beat the caption's five, giving 42.
  EXPECT_EQ(List->Column(1)->Width(), 6 * 7);
  // With autosize off, a width set by hand survives a longer row.
  Panel->SetColumnsAutoSize(false);
  List->Column(0)->SetWidth(10);
  AddRows({{"averyveryverylongone"}});
  EXPECT_EQ(List->Column(0)->Width(), 10);
}

TEST_F(SelectPanelTest, DuplicateCaptionsAreRemovedAsCheckDuplicateSays) {
  Panel->SetStyle(sp_Discrete);
  Panel->SetCheckDuplicate(cd_CaseInsensitive);
  // Turning on duplicate checks in sp_Discrete also turned on SortListBox.
  EXPECT_TRUE(Panel->SortListBox());
  // Ignoring case, abc is a twin of ABC, so only the first one added stays.
  AddRows({{"ABC"}, {"abc"}});
  EXPECT_EQ(Captions(), (Strings{"ABC"}));

  Panel->ClearList();
  Panel->SetCheckDuplicate(cd_CheckCase);
  // Sorting without regard to case may put abc between the two ABC.
  AddRows({{"ABC"}, {"abc"}, {"ABC"}, {"b"}});
  // With case checked, only the second ABC is a duplicate, so abc and b stay.
  EXPECT_EQ(Captions(), (Strings{"ABC", "abc", "b"}));
}

// AddRow looks only at the new row while the list is as it left it; a change
// from elsewhere makes it look at all rows again.
TEST_F(SelectPanelTest, RowsAddedAfterOtherChangesOfTheListAreSettledAgainstAllRows) {
  TVexListView* List = Panel->ListBox;
  Panel->SetStyle(sp_Discrete);
  Panel->SetCheckDuplicate(cd_CheckCase);
  AddRows({{"averylongcaption"}, {"b"}});
  // Deleting straight from the list is a change from elsewhere, so the next AddRow looks at every
  // row.
  List->Items()->Item(0)->Delete();
  // Adding the deleted row's caption again is allowed, because its twin is gone.
  AddRows({{"averylongcaption"}, {"c"}});
  EXPECT_EQ(Captions(), (Strings{"averylongcaption", "b", "c"})) << "the deleted row's twin is no duplicate";
  List->Items()->Item(0)->Delete();
  // After the long row goes, column 0 shrinks back to the caption's 5 characters: 30.
  AddRows({{"d"}});
  EXPECT_EQ(List->Column(0)->Width(), 6 * 5) << "the width went with the longest row";

  // Sorted by column 1, a new row lands before its twin, which goes.
  Panel->ClearList();
  Panel->SetShowColumnHeader(true);
  AddRows({{"k", "5"}, {"m", "3"}});
  // Sorting by column 1 orders the rows m 3, then k 5, until the new row arrives.
  ClickHeader(1);
  // k 1 sorts first, ahead of its twin k 5, and the later twin is the one removed.
  AddRows({{"k", "1"}});
  EXPECT_EQ(Panel->RowsText(), "k\x01" "1\x04" "m\x01" "3\x04");
  // k 9 sorts after k 1, so this time the new row is the one removed. n's third cell adds a column
  // and pads the other rows with an extra \x01.
  AddRows({{"k", "9"}, {"n", "2", "wide"}});
  EXPECT_EQ(Panel->RowsText(), "k\x01" "1\x01\x04" "n\x01" "2\x01" "wide\x04" "m\x01" "3\x01\x04");
}

TEST_F(SelectPanelTest, SettingCheckDuplicateRemovesAtOnceOnlyWhileTheListIsActive) {
  // In sp_Range the list is inactive and the duplicate stays; in sp_Discrete, setting
  // CheckDuplicate removes it at once.
  for (TSelectStyle Style : {sp_Range, sp_Discrete}) {
    Panel->SetStyle(Style);
    Panel->SetCheckDuplicate(cd_None);
    Panel->ClearList();
    AddRows({{"x"}, {"X"}});
    Panel->SetCheckDuplicate(cd_CaseInsensitive);
    EXPECT_EQ(Captions().size(), Style == sp_Range ? 2u : 1u) << Style;
  }
}

TEST_F(SelectPanelTest, ClickingAColumnHeaderSortsByItAndAgainReverses) {
  Panel->SetStyle(sp_Discrete);
  Panel->SetShowColumnHeader(true);
  AddRows({{"b", "2"}, {"a", "3"}, {"c", "1"}, {"D", "2"}});
  // Ascending by column 1: c has 1, b and D tie on 2 and go by caption ignoring case, and a has 3.
  ClickHeader(1);
  EXPECT_EQ(Captions(), (Strings{"c", "b", "D", "a"})) << "ties go by caption, without regard to case";
  // A second click on the same header reverses the whole order, ties included.
  ClickHeader(1);
  EXPECT_EQ(Captions(), (Strings{"a", "D", "b", "c"}));
  // A different column sorts ascending again. Column 0 ignores case, so D follows c.
  ClickHeader(0);
  EXPECT_EQ(Captions(), (Strings{"a", "b", "c", "D"}));
  ClickHeader(0);
  EXPECT_EQ(Captions(), (Strings{"D", "c", "b", "a"}));
}

TEST_F(SelectPanelTest, DeleteAsksFirstAndClearEmptiesTheListAndFocusesIt) {
  Panel->SetStyle(sp_Discrete);
  Panel->OnDeleteClick = TDeleteClickEvent::Of<&TPanelProbe::Deleting>(&Probe);
  Panel->OnClearClick = TNotifyEvent::Of<&TPanelProbe::Cleared>(&Probe);
  AddRows({{"a", "1"}, {"b", "2"}, {"c", "3"}});
  // Selects row 0, then the Ctrl-click adds row 2 to the selection.
  ClickRow(0);
  ClickRow(2, TShiftState{ssCtrl});
  Probe.Accept = false;
  // The delete handler refuses, so nothing goes; the handler is still asked, and that is logged.
  THeadlessDriver::Click(Panel->btnDelete);
  EXPECT_EQ(Captions(), (Strings{"a", "b", "c"}));
  Probe.Accept = true;
  // Once accepted, both selected rows go.
  THeadlessDriver::Click(Panel->btnDelete);
  EXPECT_EQ(Captions(), (Strings{"b"}));
  // The focus is moved elsewhere first, so the test can see the clear button move it to the list.
  Outside->SetFocus();
  THeadlessDriver::Click(Panel->btnClear);
  EXPECT_TRUE(Captions().empty());
  EXPECT_EQ(Panel->Columns()->Count(), 2) << "the columns stay";
  EXPECT_TRUE(Panel->ListBox->Focused());
  // The sender of both handlers is the button that was pressed.
  EXPECT_EQ(Probe.Log, (Strings{"delete btnDelete", "delete btnDelete", "clear btnClear"}));
}

TEST_F(SelectPanelTest, AListPressGoesOnOnlyWhenTheListHasTheFocus) {
  Panel->SetStyle(sp_Discrete);
  AddRows({{"a"}, {"b"}});
  // A click on a row focuses the list and selects the row.
  ClickRow(1);
  EXPECT_TRUE(Panel->ListBox->Focused());
  EXPECT_TRUE(Panel->Items()->Item(1)->Selected());
  // A list whose entering sends the focus elsewhere keeps its selection.
  struct TBouncer {
    TEdit* To;
    void Entered(TObject*) { To->SetFocus(); }
  } Bouncer{Outside};
  Outside->SetFocus();
  // Entering the list now sends the focus straight back out, so the click must leave the selection
  // as it was.
  Panel->ListBox->OnEnter = TNotifyEvent::Of<&TBouncer::Entered>(&Bouncer);
  ClickRow(0);
  EXPECT_TRUE(Outside->Focused());
  EXPECT_FALSE(Panel->Items()->Item(0)->Selected());
  EXPECT_TRUE(Panel->Items()->Item(1)->Selected());
}

TEST_F(SelectPanelTest, ListEventsArePassedOnWithTheListAsSender) {
  Panel->SetStyle(sp_Discrete);
  Panel->OnItemSelect = TListViewSelectItemEvent::Of<&TPanelProbe::ItemSelected>(&Probe);
  AddRows({{"a"}, {"b"}});
  // Moving from row 1 to row 0 reports b selected, b deselected, then a selected, all with the
  // list as sender.
  ClickRow(1);
  ClickRow(0);
  EXPECT_EQ(Probe.Log, (Strings{"select ListBox b 1 on", "select ListBox b 1 off", "select ListBox a 0 on"}));

  Panel->OnItemChanging = TListViewDataChangingEvent::Of<&TPanelProbe::ItemChanging>(&Probe);
  Panel->OnItemChange = TListViewDataChangeEvent::Of<&TPanelProbe::ItemChanged>(&Probe);
  Probe.Log.clear();
  Probe.Accept = false;
  // With Accept false the changing handler refuses, so this Ctrl-click logs only its changing line
  // and b stays unselected.
  ClickRow(1, TShiftState{ssCtrl});
  EXPECT_FALSE(Panel->Items()->Item(1)->Selected()) << "the changing handler refused";
  Probe.Accept = true;
  ClickRow(1, TShiftState{ssCtrl});
  EXPECT_TRUE(Panel->Items()->Item(1)->Selected());
  // The accepted second try logs the changing line, the changed line and the selection.
  EXPECT_EQ(Probe.Log, (Strings{"changing ListBox b", "changing ListBox b", "changed ListBox b", "select ListBox b 1 on"}));
}

TEST_F(SelectPanelTest, ColumnCaptionsNameTheColumnsAddingThoseMissing) {
  AddRows({{"a", "b"}});
  TStringList Captions;
  for (const char* Caption : {"单号", "名称", "日期"}) Captions.Add(Caption);
  // Three captions for two columns add a third column.
  Panel->SetColumnCaptions(&Captions);
  Strings Shown;
  for (int I = 0; I < Panel->Columns()->Count(); ++I) Shown.push_back(Panel->ListBox->Column(I)->Caption());
  EXPECT_EQ(Shown, (Strings{"单号", "名称", "日期"}));
  // The width counts the two characters of the caption, in units of 6.
  EXPECT_EQ(Panel->ListBox->Column(0)->Width(), 6 * 2) << "two characters, in Ws";
  AddRows({{"c", "d"}});
  EXPECT_EQ(Panel->Columns()->Count(), 3);
  EXPECT_EQ(Panel->Items()->Item(1)->SubItems()->Count(), 1) << "rows pad to the widest row, not to the columns";
}

// --- lookups, keys, pointer -------------------------------------------------------------------

TEST_F(SelectPanelTest, F2ButtonsFocusTheirTargetAndAskTheFormForItsLookup) {
  Panel->OnOpenWinClick = TOpenWinClickEvent::Of<&TPanelProbe::OpenWin>(&Probe);
  struct TCase {
    TSelectStyle Style;
    TF2Button* Button;
    TWinControl* Target;
  };
  // Each lookup button works on its own input: the two edits in the range style, and the list in
  // the discrete style.
  const TCase Cases[] = {{sp_Range, Panel->btnBegin, Panel->edBegin},
                         {sp_Range, Panel->btnFinal, Panel->edFinal},
                         {sp_Discrete, Panel->btnList, Panel->ListBox}};
  for (const TCase& Case : Cases) {
    Panel->SetStyle(Case.Style);
    Outside->SetFocus();
    Host.Form->Lookups.clear();
    Probe.Log.clear();
    // The click focuses the target and sends the form one lookup request, with the target as
    // control and WParam 0. It also raises OnOpenWinClick with the panel and the target.
    THeadlessDriver::Click(Case.Button);
    EXPECT_TRUE(Case.Target->Focused()) << Case.Target->Name();
    EXPECT_EQ(Host.Form->Lookups, (std::vector<TLookupRequest>{{Case.Target, 0}})) << Case.Target->Name();
    EXPECT_EQ(Probe.Log, (Strings{"openwin spOrder " + Case.Target->Name()}));
  }
}

TEST_F(SelectPanelTest, KeysOfThePartsReachThePanelsKeyEventsWithThePartAsSender) {
  // The panel's OnKeyDown gets the keys pressed in its parts, named by the part that had the
  // focus.
  Panel->OnKeyDown = TKeyEvent::Of<&TPanelProbe::KeyDown>(&Probe);
  Panel->edFinal->SetFocus();
  THeadlessDriver::PressKey(VK_F2);
  // The list must be active before it can take the focus.
  Panel->SetStyle(sp_Discrete);
  Panel->ListBox->SetFocus();
  THeadlessDriver::PressKey(VK_DOWN);
  EXPECT_EQ(Probe.Log, (Strings{"keydown edFinal " + std::to_string(VK_F2), "keydown ListBox " + std::to_string(VK_DOWN)}));
}

TEST_F(SelectPanelTest, PointerEventsOfOtherPartsComeFromThePanelInItsCoordinates) {
  Panel->TControl::OnClick = TNotifyEvent::Of<&TPanelProbe::Clicked>(&Probe);
  Panel->TControl::OnMouseDown = TMouseEvent::Of<&TPanelProbe::MouseDown>(&Probe);
  // The label's press comes from the panel, and the edit's press from the edit itself in its own
  // coordinates.
  THeadlessDriver::MouseDown(Panel->lblBegin, mbLeft, 1, 1);
  THeadlessDriver::MouseDown(Panel->edBegin, mbLeft, 1, 1);
  THeadlessDriver::Click(Panel->lblFinal);
  THeadlessDriver::Click(Panel->edFinal);
  // lblBegin sits at (2, 2) in pnRange, which sits at (2, 14) in the panel.
  int LabelX = 2 + 2 + 1, LabelY = 14 + 2 + 1;
  // Guards the indexing below.
  ASSERT_GE(Probe.Log.size(), 4u);
  EXPECT_EQ(Probe.Log[0], "down spOrder " + std::to_string(LabelX) + "," + std::to_string(LabelY));
  EXPECT_EQ(Probe.Log[1], "down edBegin 1,1");
  // Clicks may bring other lines, so only their presence is checked: the label's click comes from
  // the panel, the edit's from the edit.
  EXPECT_NE(std::find(Probe.Log.begin(), Probe.Log.end(), "click spOrder"), Probe.Log.end());
  EXPECT_NE(std::find(Probe.Log.begin(), Probe.Log.end(), "click edFinal"), Probe.Log.end());
}

// --- drag and dock events of the parts ---------------------------------------------------------------

// A panel on a form that stands at (50, 40) on the screen, a control to drag
// from beside it, and the panel's drag and dock events logged.
class SelectPanelDragTest : public SelectPanelTest {
 protected:
  SelectPanelDragTest() {
    // Placing the form on the screen makes the conversions through screen coordinates matter.
    Host.Form->SetBounds(50, 40, 500, 400);
    for (auto [Control, Name] : {std::pair{Source, "pnlSource"}, std::pair{Target, "pnlTarget"}}) {
      Control->SetName(Name);
      // Source stands at (8, 300) and Target at (200, 300), both 40 x 30, below the panel.
      Control->SetBounds(Control == Source ? 8 : 200, 300, 40, 30);
    }
    // Automatic drag mode lets a mouse press on Source start a drag.
    Source->SetDragMode(dmAutomatic);
    Source->OnEndDrag = TEndDragEvent::Of<&TDragLog::EndDrag>(&SourceLog);
    // Target's drag-over handler writes into SourceLog, as Source's end-drag handler does.
    Target->OnDragOver = TDragOverEvent::Of<&TDragLog::DragOver>(&SourceLog);
    PanelLog.Watch(Panel);
  }
  // A point of a part in the panel's coordinates.
  std::string InPanel(TControl* Part, int X, int Y) const {
    // The part's point goes to the screen and back into the panel's client area, matching how the
    // panel reports the events it passes on.
    TPoint S = Part->ClientToScreen({X, Y}), O = Panel->ClientOrigin();
    return TDragLog::At(S.X - O.X, S.Y - O.Y);
  }

  TPanel* Source = Host.Form->Add<TPanel>();
  TPanel* Target = Host.Form->Add<TPanel>();
  TDragLog SourceLog;
  TDragLog PanelLog;
};

TEST_F(SelectPanelDragTest, DragsOverTheInputsAndTheirFramesComeFromThePanelInItsCoordinates) {
  struct TCase {
    TSelectStyle Style;
    TControl* Part;
    bool Passed;
  };
  const TCase Cases[] = {
      {sp_Range, Panel->pnRange, true},          {sp_Range, Panel->edBegin, true},
      {sp_Range, Panel->edFinal, true},          {sp_Range, Panel->lblBegin, false},
      {sp_Range, Panel->btnBegin, false},        {sp_UserChoice, Panel->chkType, true},
      {sp_UserChoice, Panel->pnList, true},      {sp_UserChoice, Panel->ListBox, true},
      {sp_UserChoice, Panel->btnList, false},    {sp_UserChoice, Panel->btnDelete, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Part->Name());
    Panel->SetStyle(C.Style);
    // In sp_UserChoice this turns to the list, so chkType, pnList and ListBox show; in sp_Range
    // the setting is ignored.
    Panel->SetUserChoice(false);
    // A part that is not showing could take no drag, and the case would prove nothing.
    ASSERT_TRUE(C.Part->Showing());
    // A point of the part that no child covers: pnList's lies between the
    // list and its buttons.
    TPoint At = C.Part == Panel->pnList ? TPoint{Panel->ListBox->Width() + 1, 1} : TPoint{1, 1};
    THeadlessDriver::MouseDown(Source, mbLeft, 2, 2);
    // Only what happens over the part is compared, not the start of the drag.
    PanelLog.Log.clear();
    THeadlessDriver::MouseMove(C.Part, At.X, At.Y);
    Strings Expected;
    // When a part passes the drag on, the panel reports it as entering, at the point converted to
    // the panel's coordinates. Labels and buttons report nothing.
    if (C.Passed) Expected.push_back("over spOrder enter " + InPanel(C.Part, At.X, At.Y));
    EXPECT_EQ(PanelLog.Log, Expected);
    // Cancelling ends the drag, so the next case starts its own.
    Source->EndDrag(false);
  }
}

TEST_F(SelectPanelDragTest, APartTakesADropOnlyWhenThePanelsHandlerTakesIt) {
  struct TCase {
    const char* Name;
    bool Handler;
    bool Refuse;
    Strings Panel;
    std::string SourceEnd;
  };
  // The drop point is (3, 4) in edBegin, expressed in the panel's coordinates.
  const std::string P = InPanel(Panel->edBegin, 3, 4);
  const TCase Cases[] = {
      {"no handler", false, false, {}, "end pnlSource nil 0,0"},
      {"a handler that refuses", true, true, {"over spOrder enter " + P, "over spOrder leave " + P},
       "end pnlSource nil 0,0"},
      {"a handler that takes it", true, false, {"over spOrder enter " + P, "drop spOrder pnlSource " + P},
       "end pnlSource edBegin 3,4"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // An empty event removes any handler left by the previous case.
    Panel->TControl::OnDragOver = C.Handler ? TDragOverEvent::Of<&TDragLog::DragOver>(&PanelLog) : TDragOverEvent{};
    // Putting the panel in Refusing makes its drag-over answer no.
    PanelLog.Refusing = C.Refuse ? std::set<TObject*>{Panel} : std::set<TObject*>{};
    PanelLog.Log.clear();
    THeadlessDriver::MouseDown(Source, mbLeft, 2, 2);
    // Releasing over edBegin drops there. With no handler, or with one that refuses, the drag ends
    // on nothing; only an accepting panel makes edBegin the target.
    THeadlessDriver::MouseUp(Panel->edBegin, mbLeft, 3, 4);
    EXPECT_EQ(PanelLog.Log, C.Panel);
    EXPECT_EQ(SourceLog.Log.back(), C.SourceEnd);
  }
}

TEST_F(SelectPanelDragTest, ADragFromAPartStartsAndEndsAtThePanel) {
  // Both an edit and a label may start drags.
  for (TControl* Part : std::initializer_list<TControl*>{Panel->edBegin, Panel->lblBegin})
    Part->SetDragMode(dmAutomatic);
  const std::string P = InPanel(Panel->edBegin, 3, 4), OnTarget = InPanel(Target, 5, 6);
  // A drag begun from the label is started on behalf of the panel.
  THeadlessDriver::MouseDown(Panel->lblBegin, mbLeft, 1, 1);
  Panel->lblBegin->EndDrag(false);
  EXPECT_EQ(PanelLog.Log, (Strings{"start spOrder"}));

  // Dropped on pnlTarget, on the edit itself, and cancelled: an end on
  // nothing has no place.
  PanelLog.Log.clear();
  // Three drags from edBegin follow: one dropped on pnlTarget, one dropped back on edBegin, and
  // one cancelled with Escape.
  THeadlessDriver::MouseDown(Panel->edBegin, mbLeft, 3, 4);
  THeadlessDriver::MouseUp(Target, mbLeft, 5, 6);
  THeadlessDriver::MouseDown(Panel->edBegin, mbLeft, 3, 4);
  THeadlessDriver::MouseUp(Panel->edBegin, mbLeft, 3, 4);
  THeadlessDriver::MouseDown(Panel->edBegin, mbLeft, 3, 4);
  THeadlessDriver::PressKey(VK_ESCAPE);
  // Each drag starts at the panel, and the edit's over events come from the panel too. So does the
  // end: at the drop's place, or nil 0,0 when cancelled.
  EXPECT_EQ(PanelLog.Log, (Strings{"start spOrder", "over spOrder enter " + P, "over spOrder leave " + OnTarget,
                                   "end spOrder pnlTarget " + OnTarget, "start spOrder", "over spOrder enter " + P,
                                   "over spOrder move " + P, "drop spOrder edBegin " + P, "end spOrder edBegin " + P,
                                   "start spOrder", "over spOrder enter " + P, "over spOrder leave " + P,
                                   "end spOrder nil 0,0"}));
}

TEST_F(SelectPanelDragTest, DockingIntoAPartIsThePanelsAndSoIsLeavingIt) {
  Panel->SetStyle(sp_Discrete);
  // pnList becomes a dock site, and the panel's site info events are watched as well.
  Panel->pnList->SetDockSite(true);
  PanelLog.WatchSiteInfo(Panel);
  // Source now docks instead of dragging.
  Source->SetDragKind(dkDock);
  auto* Other = Host.Form->Add<TPanel>();
  Other->SetName("pnlDock");
  Other->SetBounds(300, 200, 100, 80);
  Other->SetDockSite(true);

  THeadlessDriver::MouseDown(Source, mbLeft, 0, 0);
  PanelLog.Log.clear();
  THeadlessDriver::MouseUp(Panel->pnList, mbLeft, 5, 6);
  const std::string P = InPanel(Panel->pnList, 5, 6);
  // The site's area spans pnList from its client origin to its far corner, in the panel's
  // coordinates.
  const std::string Area = InPanel(Panel->pnList, 0, 0) + "-" +
                           InPanel(Panel->pnList, Panel->pnList->Width(), Panel->pnList->Height());
  // Dropping into pnList logs site info, dock over and dock drop, all from the panel in its
  // coordinates.
  EXPECT_EQ(PanelLog.Log, (Strings{"siteinfo spOrder pnlSource " + P + " " + Area,
                                   "dockover spOrder enter " + P + " pnlSource", "dockdrop spOrder " + P + " in pnList"}));
  EXPECT_EQ(Source->HostDockSite(), Panel->pnList);

  // With the panel refusing, the undock to pnlDock is still logged from the panel, but Source
  // stays a child of pnList.
  PanelLog.Refusing.insert(Panel);
  PanelLog.Log.clear();
  THeadlessDriver::MouseDown(Source, mbLeft, 0, 0);
  THeadlessDriver::MouseUp(Other, mbLeft, 10, 10);
  EXPECT_EQ(PanelLog.Log.back(), "undock spOrder pnlSource pnlDock");
  EXPECT_EQ(Source->Parent(), Panel->pnList);
}

// --- styles, shapes and layouts ------------------------------------------------------------------

TEST_F(SelectPanelTest, SwitchingToTheListAndBackRestoresTheFirstSize) {
  // Changing to the list exchanges the size with OtherWidth and OtherHeight.
  Panel->SetStyle(sp_Discrete);
  EXPECT_EQ(SizeOf(), (TSize{200, 105}));
  EXPECT_EQ(OtherSize(), (TSize{353, 45}));
  EXPECT_FALSE(Panel->pnRange->Visible());
  EXPECT_TRUE(Panel->pnList->Visible());
  // Moving between the two non-range styles exchanges nothing.
  Panel->SetStyle(sp_UserChoice);
  EXPECT_EQ(SizeOf(), (TSize{200, 105})) << "neither style is the range";
  Panel->SetStyle(sp_Range);
  EXPECT_EQ(SizeOf(), (TSize{353, 45}));
  EXPECT_EQ(OtherSize(), (TSize{200, 105}));
}

TEST_F(SelectPanelTest, UseVerticalChangesOnlyInTheRangeStyleAndThenExchangesShapes) {
  Panel->SetStyle(sp_Discrete);
  // Outside sp_Range, UseVertical refuses the change.
  Panel->SetUseVertical(true);
  EXPECT_FALSE(Panel->UseVertical());
  EXPECT_EQ(SizeOf(), (TSize{200, 105}));
  Panel->SetStyle(sp_Range);
  // In sp_Range it takes the other shape, 200 x 105.
  Panel->SetUseVertical(true);
  EXPECT_TRUE(Panel->UseVertical());
  EXPECT_EQ(SizeOf(), (TSize{200, 105}));
  // A vertical range is already the other shape: no exchange to the list.
  Panel->SetStyle(sp_Discrete);
  EXPECT_EQ(SizeOf(), (TSize{200, 105}));
}

TEST_F(SelectPanelTest, StyleChangingMayRefuseOrRedirectAndStyleChangeSeesTheOldStyle) {
  Panel->OnStyleChanging = TStyleChangingEvent::Of<&TPanelProbe::StyleChanging>(&Probe);
  Panel->OnStyleChange = TStyleChangeEvent::Of<&TPanelProbe::StyleChanged>(&Probe);
  // A refused change leaves both the style and the size alone.
  Probe.Accept = false;
  Panel->SetStyle(sp_Discrete);
  EXPECT_EQ(Panel->Style(), sp_Range);
  EXPECT_EQ(SizeOf(), (TSize{353, 45}));
  Probe.Accept = true;
  Probe.Redirecting = true;
  Probe.Redirect = sp_UserChoice;
  // The redirected change logs the request 0>1 and then the change 0>2, with the style still 0
  // inside OnStyleChange.
  Panel->SetStyle(sp_Discrete);
  EXPECT_EQ(Panel->Style(), sp_UserChoice);
  EXPECT_EQ(Probe.Log, (Strings{"changing 0>1", "changing 0>1", "change 0>2 style 0"}));
}

TEST_F(SelectPanelTest, RangeLayoutsPlaceThePartsByTheHeadlessMetrics) {
  struct TCase {
    bool Vertical;
    bool CanOpenWin;
    TBounds Begin, EdBegin, BtnBegin, Final, EdFinal, BtnFinal;
  };
  // Horizontal: pnRange is 348 x 28 at (2, 14); vertical: 195 x 88.
  const TCase Cases[] = {
      {false, true, {2, 2, 11}, {14, 2, 134}, {150, 2, 23}, {175, 2, 11}, {188, 2, 134}, {324, 2, 23}},
      {false, false, {2, 2, 11}, {14, 2, 159}, {}, {177, 2, 11}, {190, 2, 159}, {}},
      {true, true, {2, 13, 11}, {15, 13, 155}, {171, 13, 23}, {2, 50, 11}, {15, 50, 155}, {171, 50, 23}},
      {true, false, {2, 13, 11}, {15, 13, 180}, {}, {2, 50, 11}, {15, 50, 180}, {}},
  };
  // Horizontally, the two edits share what is left after the labels and buttons: 134 each with
  // buttons, and 134 + 23 + 2 = 159 without. Vertically, the rows sit at 13 and 50, and 155 + 23 +
  // 2 = 180.
  for (const TCase& Case : Cases) {
    Panel->SetUseVertical(Case.Vertical);
    Panel->SetCanOpenWin(Case.CanOpenWin);
    SCOPED_TRACE(std::string(Case.Vertical ? "vertical" : "horizontal") + (Case.CanOpenWin ? " with" : " without") +
                 " buttons");
    EXPECT_EQ(BoundsOf(Panel->pnRange), (TBounds{2, 14, Case.Vertical ? 195 : 348}));
    EXPECT_EQ(Panel->pnRange->Height(), Case.Vertical ? 88 : 28);
    EXPECT_EQ(BoundsOf(Panel->lblBegin), Case.Begin);
    EXPECT_EQ(BoundsOf(Panel->edBegin), Case.EdBegin);
    EXPECT_EQ(BoundsOf(Panel->lblFinal), Case.Final);
    EXPECT_EQ(BoundsOf(Panel->edFinal), Case.EdFinal);
    // CanOpenWin shows or hides the lookup buttons, btnList included.
    EXPECT_EQ(Panel->btnBegin->Visible(), Case.CanOpenWin);
    EXPECT_EQ(Panel->btnList->Visible(), Case.CanOpenWin);
    if (Case.CanOpenWin) {
      EXPECT_EQ(BoundsOf(Panel->btnBegin), Case.BtnBegin);
      EXPECT_EQ(BoundsOf(Panel->btnFinal), Case.BtnFinal);
    }
  }
}

TEST_F(SelectPanelTest, ResizingAndAFontChangeLayTheFrameOutAgain) {
  Panel->SetBounds(Panel->Left(), Panel->Top(), 400, 60);
  // pnRange keeps margins of 2 on the left, 3 on the right, 14 above and 3 below, which gives 395
  // x 43 here.
  EXPECT_EQ(BoundsOf(Panel->pnRange), (TBounds{2, 14, 400 - 5}));
  EXPECT_EQ(Panel->pnRange->Height(), 60 - 14 - 3);
  TFont Big;
  Big.SetHeight(-20);
  Panel->SetFont(&Big);
  // A 20-pixel font pushes pnRange down to 20 + 3.
  EXPECT_EQ(Panel->pnRange->Top(), 20 + 3);
  EXPECT_EQ(Panel->chkType->Font()->Height(), -20) << "the check box follows the panel's font";
  // The box is 2 pixels taller than its font.
  EXPECT_EQ(Panel->chkType->Height(), 20 + 2);
}

TEST_F(SelectPanelTest, TheListLayoutPutsTheButtonsBesideTheList) {
  Panel->SetStyle(sp_Discrete);
  // pnList: 195 x 88 at (2, 14).
  EXPECT_EQ(BoundsOf(Panel->pnList), (TBounds{2, 14, 195}));
  // The list fills pnList except for the 23-wide button column and a 3-pixel gap, leaving 169.
  EXPECT_EQ(BoundsOf(Panel->ListBox), (TBounds{0, 0, 195 - 23 - 3}));
  EXPECT_EQ(Panel->ListBox->Height(), 88);
  // The three buttons stand one above the other at x 171, 23 apart.
  EXPECT_EQ(BoundsOf(Panel->btnList), (TBounds{171, 0, 23}));
  EXPECT_EQ(BoundsOf(Panel->btnDelete), (TBounds{171, 23, 23}));
  EXPECT_EQ(BoundsOf(Panel->btnClear), (TBounds{171, 46, 23}));
}

TEST_F(SelectPanelTest, TheCheckBoxSwitchesBetweenRangeAndListInUserChoice) {
  Panel->OnTypeClick = TNotifyEvent::Of<&TPanelProbe::Typed>(&Probe);
  // Outside sp_UserChoice the setting is ignored.
  Panel->SetUserChoice(false);
  EXPECT_TRUE(Panel->UserChoice()) << "only in sp_UserChoice";
  Panel->SetStyle(sp_UserChoice);
  EXPECT_TRUE(Panel->chkType->Visible());
  EXPECT_TRUE(Panel->chkType->Checked()) << "the box agrees with UserChoice";
  EXPECT_TRUE(Panel->pnRange->Visible());
  EXPECT_TRUE(Panel->RangeActive());
  // "区间选择" is 44 wide and 11 high; the box below the caption line.
  EXPECT_EQ(BoundsOf(Panel->chkType), (TBounds{16, 12, 68}));
  // The box is 13 high, so the frames start at 12 + 13 = 25.
  EXPECT_EQ(Panel->chkType->Height(), 13);
  EXPECT_EQ(BoundsOf(Panel->pnRange), (TBounds{2, 25, 196}));
  EXPECT_EQ(Panel->pnRange->Height(), 105 - 25 - 2);
  EXPECT_EQ(BoundsOf(Panel->pnList), (TBounds{2, 25, 196}));

  // A click unchecks the box, which turns off UserChoice, shows the list and runs OnTypeClick
  // once.
  THeadlessDriver::Click(Panel->chkType);
  EXPECT_FALSE(Panel->UserChoice());
  EXPECT_FALSE(Panel->RangeActive());
  EXPECT_FALSE(Panel->pnRange->Visible());
  EXPECT_TRUE(Panel->pnList->Visible());
  EXPECT_EQ(Probe.Log, (Strings{"type spOrder"}));
  // Setting UserChoice from code also runs OnTypeClick.
  Panel->SetUserChoice(true);
  EXPECT_TRUE(Panel->pnRange->Visible());
  EXPECT_EQ(Probe.Log.size(), 2u);

  // The box's accelerator switches as a click does.
  Panel->SetHintWord("区间(&R)");
  THeadlessDriver::PressKey('R', {ssAlt});
  EXPECT_FALSE(Panel->chkType->Checked());
  EXPECT_FALSE(Panel->UserChoice());
  EXPECT_TRUE(Panel->pnList->Visible());
  // With the list active and empty, the value text ends right after the separator that follows
  // False.
  EXPECT_EQ(Panel->ValueText(), "sp_UserChoice\x03" "False\x03");
  EXPECT_EQ(Probe.Log.size(), 3u);
}

TEST_F(SelectPanelTest, WordsShowTheEntryOfTheLayout) {
  TStringList Words;
  for (const char* W : {"从", "自", "extra"}) Words.Add(W);
  Panel->SetBeginWords(&Words);
  // Only the first two words are kept.
  EXPECT_EQ(Panel->BeginWords()->Count(), 2);
  EXPECT_EQ(Panel->lblBegin->Caption(), "从");
  // Passing the panel its own list leaves the words intact.
  Panel->SetBeginWords(Panel->BeginWords());
  EXPECT_EQ(Panel->BeginWords()->Text(), "从\r\n自\r\n") << "a list given itself keeps its words";
  // The vertical layout shows the second word.
  Panel->SetUseVertical(true);
  EXPECT_EQ(Panel->lblBegin->Caption(), "自");
  // One word stands in every layout; none leaves the label empty.
  TStringList One;
  One.Add("到");
  Panel->SetFinalWords(&One);
  EXPECT_EQ(Panel->lblFinal->Caption(), "到");
  Panel->SetUseVertical(false);
  EXPECT_EQ(Panel->lblFinal->Caption(), "到");
  TStringList None;
  Panel->SetFinalWords(&None);
  EXPECT_EQ(Panel->lblFinal->Caption(), "");
  // Editing a list re-lays out with the new word.
  Panel->BeginWords()->SetStrings(0, "自从");
  EXPECT_EQ(Panel->lblBegin->Caption(), "自从");
  // The label is 22 wide for two characters, so the edit starts at 2 + 22 + 1.
  EXPECT_EQ(Panel->edBegin->Left(), 2 + 22 + 1);
  // A list panel lays out no range, yet its labels take the edited words.
  Panel->SetStyle(sp_Discrete);
  Panel->BeginWords()->SetStrings(0, "From");
  Panel->FinalWords()->Add("To");
  EXPECT_EQ(Panel->lblBegin->Caption(), "From");
  EXPECT_EQ(Panel->lblFinal->Caption(), "To");
}

TEST_F(SelectPanelTest, TheRangeLayoutsMakeRoomForTheEndWord) {
  TStringList Words;
  for (const char* W : {"Until", "To"}) Words.Add(W);
  Panel->SetFinalWords(&Words);
  // The vertical layout of the user choice leaves the shorter word shown.
  Panel->SetStyle(sp_UserChoice);
  ASSERT_EQ(Panel->lblFinal->Caption(), "To");
  Panel->SetStyle(sp_Range);
  // "Until" is 30 wide: (348 - 2 - 11 - 2 - 23 - 2 - 30 - 2 - 23 - 2) div 2 - 1 = 124.
  EXPECT_EQ(BoundsOf(Panel->lblFinal), (TBounds{165, 2, 30}));
  EXPECT_EQ(BoundsOf(Panel->edFinal), (TBounds{197, 2, 124}));
  EXPECT_EQ(BoundsOf(Panel->btnFinal), (TBounds{323, 2, 23}));
  // Standing one above the other, both edits start after the wider word.
  Words.Clear();
  for (const char* W : {"Finish", "Finish"}) Words.Add(W);
  Panel->SetFinalWords(&Words);
  Panel->SetUseVertical(true);
  // Finish is 36 wide, so both edits start at 40 and are 195 - 2 - 36 - 2 - 23 - 2 = 130 wide.
  EXPECT_EQ(BoundsOf(Panel->edBegin), (TBounds{2 + 36 + 2, 13, 195 - 2 - 36 - 2 - 23 - 2}));
  EXPECT_EQ(BoundsOf(Panel->edFinal), (TBounds{40, 50, 130}));
  EXPECT_EQ(BoundsOf(Panel->btnFinal), (TBounds{171, 50, 23}));
}

TEST_F(SelectPanelTest, HintWordRenamesAndResizesTheCheckBox) {
  Panel->SetHintWord("Range");
  EXPECT_EQ(Panel->chkType->Caption(), "Range");
  // Five characters of 6, plus 24 for the box.
  EXPECT_EQ(Panel->chkType->Width(), 5 * 6 + 24);
}

TEST_F(SelectPanelTest, GlyphIndexGoesToTheThreeLookupButtonsAndFallsBackToZero) {
  // The glyph goes to all three lookup buttons.
  Panel->SetGlyphIndex(BmpDate);
  EXPECT_EQ(Panel->GlyphIndex(), BmpDate);
  EXPECT_EQ(Panel->btnFinal->GlyphIndex(), BmpDate);
  EXPECT_EQ(Panel->btnList->GlyphIndex(), BmpDate);
  // 20 lies below the library's highest without a picture; no picture has a negative number.
  for (int Missing : {20, -5}) {
    Panel->SetGlyphIndex(BmpDate);
    size_t Shown = THeadlessDriver::Dialogs().size();
    // A number without a picture brings one dialog, leaves the panel's GlyphIndex unchanged and
    // makes the buttons show picture 0.
    Panel->SetGlyphIndex(Missing);
    EXPECT_EQ(THeadlessDriver::Dialogs().size(), Shown + 1) << Missing << ": the button reports it once";
    EXPECT_EQ(Panel->GlyphIndex(), BmpDate) << Missing;
    for (TGSpeedButton* Button : {static_cast<TGSpeedButton*>(Panel->btnBegin),
                                  static_cast<TGSpeedButton*>(Panel->btnFinal),
                                  static_cast<TGSpeedButton*>(Panel->btnList)})
      EXPECT_EQ(Button->GlyphIndex(), 0) << Missing << " " << Button->Name();
    // Asking again for the number the panel still reports brings its picture back.
    Panel->SetGlyphIndex(BmpDate);
    for (TGSpeedButton* Button : {static_cast<TGSpeedButton*>(Panel->btnBegin),
                                  static_cast<TGSpeedButton*>(Panel->btnFinal),
                                  static_cast<TGSpeedButton*>(Panel->btnList)})
      EXPECT_EQ(Button->GlyphIndex(), BmpDate) << Missing << " " << Button->Name();
  }
  // The delete button's glyph is left as it was.
  EXPECT_EQ(Panel->btnDelete->GlyphIndex(), BmpDelete);
}

TEST_F(SelectPanelTest, EnabledReachesEveryPartAndFocusGoesToTheActiveInput) {
  // Disabling reaches windowed and plain parts alike, whether or not they are showing.
  Panel->SetEnabled(false);
  for (TControl* Part : std::initializer_list<TControl*>{Panel->edBegin, Panel->btnBegin, Panel->ListBox,
                                                         Panel->btnClear, Panel->pnList, Panel->lblFinal})
    EXPECT_FALSE(Part->Enabled()) << Part->Name();
  Panel->SetEnabled(true);
  EXPECT_TRUE(Panel->ListBox->Enabled());
  Panel->SetStyle(sp_Discrete);
  Panel->SetFocus();
  // In the list styles, focusing the panel hands the focus to the list.
  EXPECT_TRUE(Panel->ListBox->Focused());
  Panel->SetStyle(sp_Range);
  Outside->SetFocus();
  Panel->SetFocus();
  // In the range style the panel keeps the focus itself.
  EXPECT_TRUE(Panel->Focused());
}

// --- the value text ---------------------------------------------------------------------------

TEST_F(SelectPanelTest, TheValueTextOfEveryStyle) {
  EnterRange("A01", "B02");
  // The style name comes first, then the begin and end texts, each after a \x03.
  EXPECT_EQ(Panel->ValueText(), "sp_Range\x03" "A01\x03" "B02");
  Panel->SetStyle(sp_Discrete);
  EXPECT_EQ(Panel->ValueText(), "sp_Discrete\x03");
  AddRows({{"x", "1"}, {"y"}});
  // The rows follow as RowsText gives them; y's padded cell leaves an empty run.
  EXPECT_EQ(Panel->ValueText(), "sp_Discrete\x03x\x01" "1\x04y\x01\x04");
  Panel->SetStyle(sp_UserChoice);
  // sp_UserChoice adds True or False after the style, then the range or the rows that the choice
  // selects.
  EXPECT_EQ(Panel->ValueText(), "sp_UserChoice\x03True\x03" "A01\x03" "B02");
  THeadlessDriver::Click(Panel->chkType);
  EXPECT_EQ(Panel->ValueText(), "sp_UserChoice\x03" "False\x03x\x01" "1\x04y\x01\x04");
  Panel->ClearList();
  AddRows({{"solo"}});
  // With the columns and sub-items gone, the row is just its caption and the row end.
  Panel->ListBox->Columns()->Clear();
  Panel->Items()->Item(0)->SubItems()->Clear();
  EXPECT_EQ(Panel->RowsText(), "solo\x04") << "a row without sub-items has no separator";
}

TEST_F(SelectPanelTest, TheValueTextHoldsTheRangeAsShownWithTheMasksLiterals) {
  // Whether or not the mask saves its literals, the value text holds the slashes as the edits show
  // them.
  for (const char* Mask : {"9999/99/99;0;_", "9999/99/99;1;_"}) {
    Panel->SetEditMask(Mask);
    EnterRange("20030501", "20031231");
    EXPECT_EQ(Panel->ValueText(), "sp_Range\x03" "2003/05/01\x03" "2003/12/31") << Mask;
  }
}

// --- form resources ----------------------------------------------------------------------------

TEST_F(SelectPanelTest, AStoredShapeIsNotExchangedWhileAResourceIsRead) {
  // The resource stores the list shape for sp_UserChoice with UserChoice False. Reading it must
  // not exchange the sizes as SetStyle would.
  ReadComponentText(Host.Form,
                    "object Host: TLookupForm\n"
                    "  object spStored: TSelectPanel\n"
                    "    Left = 8\n"
                    "    Top = 60\n"
                    "    Width = 200\n"
                    "    Height = 105\n"
                    "    Caption = '选择订单单号'\n"
                    "    OtherHeight = 45\n"
                    "    OtherWidth = 353\n"
                    "    Style = sp_UserChoice\n"
                    "    UserChoice = False\n"
                    "    ValueType = vt_Date\n"
                    "    CheckDuplicate = cd_CaseInsensitive\n"
                    "    ColumnCaptions.Strings = (\n"
                    "      '单号'\n"
                    "      '名称')\n"
                    "  end\n"
                    "  object spVertical: TSelectPanel\n"
                    "    Width = 200\n"
                    "    Height = 105\n"
                    "    OtherHeight = 45\n"
                    "    OtherWidth = 353\n"
                    "    UseVertical = True\n"
                    "  end\n"
                    "end\n",
                    "stored");
  auto* Stored = dynamic_cast<TSelectPanel*>(Host.Form->FindComponent("spStored"));
  ASSERT_NE(Stored, nullptr);
  EXPECT_EQ(Stored->Width(), 200);
  EXPECT_EQ(Stored->Height(), 105);
  EXPECT_EQ(Stored->OtherWidth(), 353);
  EXPECT_EQ(Stored->Style(), sp_UserChoice);
  EXPECT_FALSE(Stored->UserChoice());
  EXPECT_FALSE(Stored->chkType->Checked());
  EXPECT_TRUE(Stored->pnList->Visible());
  EXPECT_EQ(Stored->ValueType(), vt_Date);
  // SortListBox comes on, as it does when CheckDuplicate is set in code.
  EXPECT_TRUE(Stored->SortListBox());
  EXPECT_EQ(Stored->Caption(), "选择订单单号");
  ASSERT_EQ(Stored->Columns()->Count(), 2) << "stored column captions name the columns";
  EXPECT_EQ(Stored->ListBox->Column(1)->Caption(), "名称");
  auto* Vertical = dynamic_cast<TSelectPanel*>(Host.Form->FindComponent("spVertical"));
  ASSERT_NE(Vertical, nullptr);
  // UseVertical is read while the style is still sp_Range, and the stored sizes stay.
  EXPECT_TRUE(Vertical->UseVertical());
  EXPECT_EQ(Vertical->Width(), 200);
  EXPECT_EQ(Vertical->OtherWidth(), 353);
  // The edits stand in the vertical rows.
  EXPECT_EQ(Vertical->edFinal->Top(), 50) << "laid out vertically after loading";
}

}  // namespace
