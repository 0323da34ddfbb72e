/*
 * Drives list views headlessly, both the sample form's lstCondition and standalone TListView
 * objects. The tests cover loading items and columns, large-icon layout, automatic column widths,
 * stable sorting as captions change, selection by mouse and keys, header clicks, custom sorts and
 * in-place caption editing. THeadlessDriver delivers mouse and key input. Before each test the
 * fixture resets the driver, creates and shows the form and clears its log; afterwards it frees
 * the form and processes pending messages. TListProbe records each list event as a line of text,
 * so a test can compare the whole order of events at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/core/Classes.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageList.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/HeadlessWidgetSet.h"
#include "platform/ui/InplaceEdit.h"
#include "platform/ui/Keys.h"
#include "tests/platform/ListsTestForm.h"

namespace {

using Strings = std::vector<std::string>;

// What the list's events said, in order.
struct TListProbe {
  Strings Log;
  bool Refuse = false;
  // Logs the item and the change kind as its number, then refuses the change while Refuse is set.
  void Changing(TObject*, TListItem* Item, TItemChange Change, bool& Allow) {
    Log.push_back("changing " + Item->Caption() + " " + std::to_string(Change));
    Allow = !Refuse;
  }
  void Changed(TObject*, TListItem* Item, TItemChange Change) {
    Log.push_back("change " + Item->Caption() + " " + std::to_string(Change));
  }
  void Selected(TObject*, TListItem* Item, bool Selected) {
    Log.push_back(std::string(Selected ? "select " : "deselect ") + Item->Caption());
  }
  void ColumnClicked(TObject*, TListColumn* Column) { Log.push_back("column " + Column->Caption()); }
  void Deleted(TObject*, TListItem* Item) { Log.push_back("deleted " + Item->Caption()); }
};

// Headless metrics of the form's font (height 11): characters 6 wide, rows
// 15 high under a header of 19.
class ListViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    THeadlessDriver::Reset();
    Form = CreateForm<TListsSampleForm>(nullptr);
    Form->Show();
    // The log is cleared after Show so that events raised while the form is first shown are not
    // counted by any test.
    Form->Log.clear();
    List = Form->lstCondition;
  }
  void TearDown() override {
    Form->Free();
    // Pending messages are handled here, before the next test resets the driver.
    Application().ProcessMessages();
  }

  Strings Captions() const {
    Strings Out;
    for (int I = 0; I < List->Items()->Count(); ++I) Out.push_back(List->Items()->Item(I)->Caption());
    return Out;
  }
  Strings SelectedCaptions() const {
    Strings Out;
    for (int I = 0; I < List->Items()->Count(); ++I)
      if (List->Items()->Item(I)->Selected()) Out.push_back(List->Items()->Item(I)->Caption());
    return Out;
  }
  // A full click: button down, then up, at the same point in list coordinates with the same shift
  // state.
  void ClickAt(int X, int Y, TShiftState Shift = {}) {
    THeadlessDriver::MouseDown(List, mbLeft, X, Y, Shift);
    THeadlessDriver::MouseUp(List, mbLeft, X, Y, Shift);
  }
  // Routes the five list events to Probe; tests call it after any setup they do not want logged.
  void Listen() {
    List->OnChanging = TLVChangingEvent::Of<&TListProbe::Changing>(&Probe);
    List->OnChange = TLVChangeEvent::Of<&TListProbe::Changed>(&Probe);
    List->OnSelectItem = TLVSelectItemEvent::Of<&TListProbe::Selected>(&Probe);
    List->OnColumnClick = TLVColumnClickEvent::Of<&TListProbe::ColumnClicked>(&Probe);
    List->OnDeletion = TLVDeletedEvent::Of<&TListProbe::Deleted>(&Probe);
  }

  TListsSampleForm* Form = nullptr;
  TListView* List = nullptr;
  TListProbe Probe;
};

// The form's resource gives two items sorted by caption, a date sub-item and image 0 for alpha, a
// right-aligned second column and a first column sized with its header.
TEST_F(ListViewTest, ItemsAndColumnsComeFromTheResourceSortedByCaption) {
  EXPECT_EQ(Captions(), (Strings{"alpha", "beta"}));
  EXPECT_EQ(List->Items()->Item(0)->SubItems()->Strings(0), "2023/12/31");
  EXPECT_EQ(List->Items()->Item(0)->ImageIndex(), 0);
  ASSERT_EQ(List->Columns()->Count(), 2);
  EXPECT_EQ(List->Column(1)->Alignment(), taRightJustify);
  EXPECT_EQ(List->Column(0)->WidthType(), ColumnAutoSizeUseHeader);
}

// Large icons stand one above the other in a narrow list: a caption stands
// right below its own picture, nearer to it than to the picture below.
TEST_F(ListViewTest, ALargeIconsCaptionStandsRightBelowItsPicture) {
  auto* Images = new TImageList(Form);
  Images->SetWidth(24);
  Images->SetHeight(24);
  TBitmap Picture;
  Picture.SetSize(24, 24);
  Images->Add(&Picture);
  List->SetLargeImages(Images);
  for (int I = 0; I < List->Items()->Count(); ++I) List->Items()->Item(I)->SetImageIndex(0);
  List->SetViewStyle(vsIcon);
  // Narrowing the list to 70 makes the two items stack, which the ASSERT below checks.
  List->SetWidth(70);
  // Clearing the canvas's text record before Repaint leaves only text drawn by this paint, so the
  // "alpha" found is this paint's caption.
  List->Canvas()->ClearTextDrawn();
  List->Repaint();
  const TTextRecord* Caption = nullptr;
  for (const TTextRecord& R : List->Canvas()->TextDrawn())
    if (R.Text == "alpha") Caption = &R;
  ASSERT_NE(Caption, nullptr);
  const TRect Own = List->ItemRect(0), Next = List->ItemRect(1);
  ASSERT_GE(Next.Top, Own.Bottom) << "the items stand one above the other";
  // The picture is taken to start 2 pixels below the item's top. The caption must start at or
  // below its bottom, and that gap must be smaller than the gap from the caption's bottom to 2
  // pixels below the next item's top.
  const int PictureBottom = Own.Top + 2 + Images->Height();
  EXPECT_GE(Caption->Rect.Top, PictureBottom);
  EXPECT_LT(Caption->Rect.Top - PictureBottom, Next.Top + 2 - Caption->Rect.Bottom);
}

// An auto width is the widest text times 6 plus 12, so alpha gives 5*6+12 = 42.
// ColumnAutoSizeUseHeader also counts the header, so "Project name" gives 12*6+12 = 84. On the
// last column it fills the rest: 200 less column 0's 42 is 158. A plain number is a fixed width.
TEST_F(ListViewTest, AutomaticColumnWidthsFitTextsUnderTheHeadlessMetrics) {
  struct TCase {
    int Column;
    int WidthType;
    const char* Caption;
    int Expected;
  };
  const TCase Cases[] = {
      {0, ColumnAutoSize, "Name", 5 * 6 + 12},               // "alpha"
      {0, ColumnAutoSizeUseHeader, "Name", 5 * 6 + 12},      // the items are wider
      {0, ColumnAutoSizeUseHeader, "Project name", 12 * 6 + 12},
      {0, ColumnAutoSize, "Project name", 5 * 6 + 12},
      {1, ColumnAutoSize, "Created", 10 * 6 + 12},           // "2024/01/02"
      {1, ColumnAutoSizeUseHeader, "Created", 200 - 42},     // the last one fills the rest
      {1, 70, "Created", 70},
  };
  for (const TCase& Case : Cases) {
    // Column 0 goes back to its auto width of 42 before each case, so the last column's fill
    // always starts from the same place.
    List->Column(0)->SetWidth(ColumnAutoSize);
    List->Column(Case.Column)->SetCaption(Case.Caption);
    List->Column(Case.Column)->SetWidth(Case.WidthType);
    EXPECT_EQ(List->Column(Case.Column)->Width(), Case.Expected) << Case.Column << " " << Case.WidthType;
  }
}

TEST_F(ListViewTest, ASortedListKeepsItsOrderAsCaptionsChange) {
  List->Items()->Item(0)->SetCaption("zeta");
  EXPECT_EQ(Captions(), (Strings{"beta", "zeta"}));
  // Items added inside BeginUpdate stay where they were added; EndUpdate sorts them in. Once
  // SortType is stNone, a new item is simply appended.
  List->Items()->BeginUpdate();
  List->Items()->Add()->SetCaption("gamma");
  List->Items()->Add()->SetCaption("Alpha");
  EXPECT_EQ(Captions(), (Strings{"beta", "zeta", "gamma", "Alpha"}));
  List->Items()->EndUpdate();
  EXPECT_EQ(Captions(), (Strings{"Alpha", "beta", "gamma", "zeta"}));
  List->SetSortType(stNone);
  List->Items()->Add()->SetCaption("delta");
  EXPECT_EQ(Captions().back(), "delta");
}

// An added or renamed item moves to where a stable sort of the whole list
// would put it. Added and then named, an item comes from the front (its
// empty caption sorted first), so it goes before the items that equal it.
TEST(SortedListView, ItemsTakeThePlaceAStableSortGivesThem) {
  struct TCase {
    const char* What;
    std::vector<std::string> Added;
    int Renamed;  // -1: none
    std::string NewCaption;
    std::vector<std::string> Expected;
  };
  // Captions compare without case: "A", added after "a", lands before it, and "B" before "b". A
  // renamed item keeps its side of an equal: "d" renamed "B" comes from after "b" and stays after
  // it, while "a" renamed "C" stays before "c".
  const TCase Cases[] = {
      {"adds", {"b", "B", "a", "b2", "A", "c"}, -1, "", {"A", "a", "B", "b", "b2", "c"}},
      {"rename down among equals", {"a", "b", "c", "d"}, 3, "B", {"a", "b", "B", "c"}},
      {"rename up before an equal later", {"a", "b", "c", "d"}, 0, "C", {"b", "C", "c", "d"}},
      {"rename in place", {"a", "b", "c"}, 1, "B", {"a", "B", "c"}},
      {"rename to the end", {"a", "b", "c"}, 0, "z", {"b", "c", "z"}},
  };
  for (const TCase& C : Cases) {
    TListView View(nullptr);
    View.SetSortType(stText);
    for (const std::string& Caption : C.Added) View.Items()->Add()->SetCaption(Caption);
    if (C.Renamed >= 0) View.Items()->Item(C.Renamed)->SetCaption(C.NewCaption);
    std::vector<std::string> Order;
    for (int I = 0; I < View.Items()->Count(); ++I) Order.push_back(View.Items()->Item(I)->Caption());
    EXPECT_EQ(Order, C.Expected) << C.What;
  }
}

// A long sorted list (its items in many blocks) under adds, renames and
// deletions keeps the order a stable sort of the whole list gives.
TEST(SortedListView, ALongListKeepsTheOrderAStableSortGives) {
  // The fixed seed keeps the run repeatable. Keys run from K100 to K399, so captions repeat often
  // and stability matters.
  std::mt19937 Random(3);
  auto Key = [&] { return "K" + std::to_string(100 + Random() % 300); };
  TListView View(nullptr);
  View.SetSortType(stText);
  std::vector<TListItem*> Model;
  // Model mirrors the list: after each step, std::stable_sort with plain '<' gives the order the
  // list must hold.
  auto Settle = [&] {
    std::stable_sort(Model.begin(), Model.end(),
                     [](const TListItem* A, const TListItem* B) { return A->Caption() < B->Caption(); });
  };
  for (int Step = 0; Step < 3000; ++Step) {
    // The first steps only add, until there are 50 items. After that, three in five steps add, one
    // renames and one deletes, so the list grows past the 1000 the ASSERT below checks.
    const unsigned Action = Model.size() < 50 ? 0 : Random() % 5;
    if (Action <= 2) {  // added, then named: it comes from the front
      TListItem* Item = View.Items()->Add();
      // The model puts the new item first because its empty caption sorts first; SetCaption then
      // moves it in the list, and Settle moves it the same way in the model.
      Model.insert(Model.begin(), Item);
      Item->SetCaption(Key());
    } else if (Action == 3) {
      TListItem* Item = Model[Random() % Model.size()];
      Item->SetCaption(Key());
    } else {
      const size_t At = Random() % Model.size();
      Model[At]->Delete();
      Model.erase(Model.begin() + static_cast<std::ptrdiff_t>(At));
    }
    Settle();
  }
  ASSERT_GT(Model.size(), 1000u);
  ASSERT_EQ(View.Items()->Count(), static_cast<int>(Model.size()));
  // Item(I) and IndexOf must both agree with the model at every position, so index lookup stays
  // right across the list's blocks.
  for (size_t I = 0; I < Model.size(); ++I) {
    ASSERT_EQ(View.Items()->Item(static_cast<int>(I)), Model[I]) << I;
    ASSERT_EQ(View.Items()->IndexOf(Model[I]), static_cast<int>(I)) << I;
  }
}

TEST(SortedListView, AMovedItemGoesBackAndClearEmptiesTheList) {
  TListView View(nullptr);
  View.SetSortType(stText);
  for (const char* Caption : {"c", "a", "b"}) View.Items()->Add()->SetCaption(Caption);
  // The sorted order is a, b, c; moving "a" to index 2 is undone by the re-sort.
  View.Items()->Item(0)->SetIndex(2);
  EXPECT_EQ(View.Items()->Item(0)->Caption(), "a") << "a sorted list sorts again after a move";
  View.Items()->Clear();
  EXPECT_EQ(View.Items()->Count(), 0);
  View.Items()->Add()->SetCaption("x");
  EXPECT_EQ(View.Items()->Item(0)->Caption(), "x");
}

// Rows start at y 19 and are 15 high, so y 20 hits alpha, y 36 and y 48 hit beta, and y 60 hits no
// row. Without RowSelect a click at x 100 selects nothing, while with RowSelect the same point
// selects alpha. x 150 lies past the last column.
TEST_F(ListViewTest, ClickingARowSelectsItsItem) {
  struct TCase {
    int X, Y;
    bool RowSelect;
    const char* Selected;
  };
  const TCase Cases[] = {
      {10, 20, false, "alpha"},  {10, 36, false, "beta"},  {100, 20, false, nullptr},
      {100, 20, true, "alpha"},  {10, 60, false, nullptr}, {120, 48, true, "beta"},
      {150, 48, true, nullptr},  // past the last column
  };
  for (const TCase& Case : Cases) {
    List->ClearSelection();
    List->SetRowSelect(Case.RowSelect);
    ClickAt(Case.X, Case.Y);
    EXPECT_EQ(SelectedCaptions(), Case.Selected ? Strings{Case.Selected} : Strings{}) << Case.X << "," << Case.Y;
  }
  // The clicks also leave the list focused.
  EXPECT_EQ(Form->ActiveControl(), List);
}

TEST_F(ListViewTest, AHeaderClickReportsItsColumn) {
  Listen();
  // The header is 19 high, so y 5 is inside it, and x 50 is over the Created column. Once
  // ColumnClick is off, the second click reports nothing.
  ClickAt(50, 5);
  List->SetColumnClick(false);
  ClickAt(10, 5);
  EXPECT_EQ(Probe.Log, (Strings{"column Created"}));
}

TEST_F(ListViewTest, SingleSelectionMovesWithChangingChangeAndSelectEvents) {
  List->Items()->Item(0)->SetSelected(true);
  Listen();
  // The move comes in two halves: alpha's changing, change and deselect come before beta's.
  ClickAt(10, 36);
  EXPECT_EQ(Probe.Log, (Strings{"changing alpha 2", "change alpha 2", "deselect alpha", "changing beta 2",
                                "change beta 2", "select beta"}));
  EXPECT_EQ(List->Selected()->Caption(), "beta");
  Probe.Log.clear();
  Probe.Refuse = true;
  // When Changing refuses, the log stops at the first changing event and beta stays selected.
  ClickAt(10, 20);
  EXPECT_EQ(SelectedCaptions(), (Strings{"beta"}));
  EXPECT_EQ(Probe.Log, (Strings{"changing beta 2"}));
}

TEST_F(ListViewTest, MultiSelectionTakesCtrlAndShiftClicksAndKeys) {
  List->SetMultiSelect(true);
  for (const char* Caption : {"gamma", "delta"}) List->Items()->Add()->SetCaption(Caption);
  // alpha beta delta gamma, rows from y 19 in steps of 15
  ClickAt(10, 20);
  // Shift extends from the anchor alpha to gamma at y 66. Ctrl toggles beta off, leaving three,
  // and a plain click at y 51 keeps only delta.
  ClickAt(10, 66, {ssShift});
  EXPECT_EQ(SelectedCaptions(), (Strings{"alpha", "beta", "delta", "gamma"}));
  ClickAt(10, 36, {ssCtrl});
  EXPECT_EQ(List->SelCount(), 3);
  ClickAt(10, 51);
  EXPECT_EQ(SelectedCaptions(), (Strings{"delta"}));
  // Shift+Up from delta adds beta; Home alone moves to alpha and selects only it.
  THeadlessDriver::PressKey(VK_UP, {ssShift});
  EXPECT_EQ(SelectedCaptions(), (Strings{"beta", "delta"}));
  THeadlessDriver::PressKey(VK_HOME);
  EXPECT_EQ(SelectedCaptions(), (Strings{"alpha"}));
  EXPECT_EQ(Form->ActiveControl(), List);
  // With multi-select off, SelectAll selects a single item.
  List->SetMultiSelect(false);
  List->SelectAll();
  EXPECT_EQ(List->SelCount(), 1);
}

TEST_F(ListViewTest, ColumnClickCanSortByAnyColumn) {
  // stNone keeps the added gamma at index 2, where its sub-item is added, and stops the list
  // re-sorting after each custom sort.
  List->SetSortType(stNone);
  List->Items()->Add()->SetCaption("gamma");
  List->Items()->Item(2)->SubItems()->Add("2025/06/01");
  struct TSorter {
    TListView* List;
    void ColumnClick(TObject*, TListColumn* Column) {
      // Negating CompareStr on the clicked column's text sorts it descending. The dates give
      // gamma, beta, alpha, and the captions then give the same order; AlphaSort restores
      // ascending captions.
      List->CustomSort(
          [](TListItem* A, TListItem* B, LPARAM Col) {
            return -CompareStr(A->ColumnText(static_cast<int>(Col)), B->ColumnText(static_cast<int>(Col)));
          },
          Column->Index());
    }
  } Sorter{List};
  List->OnColumnClick = TLVColumnClickEvent::Of<&TSorter::ColumnClick>(&Sorter);
  ClickAt(50, 5);
  EXPECT_EQ(Captions(), (Strings{"gamma", "beta", "alpha"}));
  ClickAt(10, 5);
  EXPECT_EQ(Captions(), (Strings{"gamma", "beta", "alpha"}));
  List->AlphaSort();
  EXPECT_EQ(Captions(), (Strings{"alpha", "beta", "gamma"}));
}

// Renaming in place: the edited handler can put the old name back.
TEST_F(ListViewTest, InPlaceEditingCanBeRevertedByTheHandler) {
  struct TCase {
    const char* Typed;
    Word EndKey;
    Strings Captions;
    Strings Log;
  };
  // Enter calls the form's edited handler, which logs to Form->Log. After typing "beta" or blanks
  // the captions stay alpha and beta, so the old name was put back. Escape ends the edit with no
  // handler call.
  const TCase Cases[] = {
      {"omega", VK_RETURN, {"beta", "omega"}, {"edited alpha to omega"}},
      {"beta", VK_RETURN, {"alpha", "beta"}, {"edited alpha to beta"}},
      {"  ", VK_RETURN, {"alpha", "beta"}, {"edited alpha to   "}},
      {"omega", VK_ESCAPE, {"alpha", "beta"}, {}},
  };
  for (const TCase& Case : Cases) {
    List->Items()->Clear();
    // Added as beta then alpha, the sorted list puts alpha at index 0.
    for (const char* Caption : {"beta", "alpha"}) List->Items()->Add()->SetCaption(Caption);
    TListItem* Alpha = List->Items()->Item(0);
    List->SetSelected(Alpha);
    Alpha->SetFocused(true);
    List->SetFocus();
    Form->Log.clear();
    // F2 starts editing the focused item: the editor takes focus and holds its caption.
    THeadlessDriver::PressKey(VK_F2);
    ASSERT_TRUE(List->IsEditing()) << Case.Typed;
    EXPECT_EQ(Form->ActiveControl(), List->Editor());
    EXPECT_EQ(List->Editor()->Text(), "alpha");
    THeadlessDriver::TypeText(Case.Typed);
    THeadlessDriver::PressKey(Case.EndKey);
    EXPECT_FALSE(List->IsEditing());
    EXPECT_EQ(Captions(), Case.Captions) << Case.Typed;
    EXPECT_EQ(Form->Log, Case.Log) << Case.Typed;
    EXPECT_EQ(Form->ActiveControl(), List);
  }
}

TEST_F(ListViewTest, LeavingTheEditorKeepsTheTextAndReadOnlyListsDoNotEdit) {
  TListItem* Beta = List->Items()->Item(1);
  // The caption starts selected, so typing "car" replaces it and Backspace removes the r. Moving
  // focus to another control commits "ca".
  ASSERT_TRUE(Beta->EditCaption());
  THeadlessDriver::TypeText("car");
  THeadlessDriver::PressKey(VK_BACK);
  Form->edFirst->SetFocus();
  EXPECT_EQ(Beta->Caption(), "ca");
  // With ReadOnly set, EditCaption returns false and no edit starts.
  List->SetReadOnly(true);
  EXPECT_FALSE(Beta->EditCaption());
  EXPECT_FALSE(List->IsEditing());
}

// The caption arrives selected; the caret keys act on it as in any edit.
TEST_F(ListViewTest, TheCaptionEditorEditsAsAnyEdit) {
  struct TCase {
    std::vector<Word> Keys;
    const char* Typed;
    const char* Caption;
  };
  // Left or Right collapses the selection to the start or the end. End, Left, Backspace removes
  // the t. Home, Delete removes the b, and 日 goes in as one character.
  const TCase Cases[] = {
      {{VK_LEFT}, "X", "Xbeta"},
      {{VK_RIGHT}, "X", "betaX"},
      {{VK_END, VK_LEFT, VK_BACK}, "", "bea"},
      {{VK_HOME, VK_DELETE}, "日", "日eta"},
  };
  for (const TCase& Case : Cases) {
    TListItem* Beta = List->Items()->Item(1);
    Beta->SetCaption("beta");
    ASSERT_TRUE(Beta->EditCaption());
    for (Word Key : Case.Keys) THeadlessDriver::PressKey(Key);
    THeadlessDriver::TypeText(Case.Typed);
    THeadlessDriver::PressKey(VK_RETURN);
    EXPECT_EQ(Beta->Caption(), Case.Caption) << Case.Caption;
  }
}

// As with the system's caption editor, a form's key preview does not see them.
TEST_F(ListViewTest, EnterAndEscInTheCaptionEditorAreItsOwn) {
  struct TPreview {
    Strings Keys;
    void KeyDown(TObject*, Word& Key, TShiftState) { Keys.push_back(std::to_string(Key)); }
  } Preview;
  Form->SetKeyPreview(true);
  Form->OnKeyDown = TKeyEvent::Of<&TPreview::KeyDown>(&Preview);
  // Escape ends the first edit without a log entry; Enter commits the second unchanged, hence the
  // single "edited alpha to alpha".
  for (Word Key : {VK_ESCAPE, VK_RETURN}) {
    ASSERT_TRUE(List->Items()->Item(0)->EditCaption());
    THeadlessDriver::PressKey(Key);
    EXPECT_FALSE(List->IsEditing());
  }
  EXPECT_TRUE(Preview.Keys.empty());
  EXPECT_EQ(Form->Log, (Strings{"edited alpha to alpha"}));
}

TEST_F(ListViewTest, DeletingTheEditedItemEndsTheEditQuietly) {
  Listen();
  ASSERT_TRUE(List->Items()->Item(0)->EditCaption());
  // Deleting the item being edited raises only OnDeletion: the editor hides, and the form's edited
  // handler is not called.
  List->Items()->Delete(0);
  EXPECT_FALSE(List->IsEditing());
  EXPECT_FALSE(List->Editor()->Visible());
  EXPECT_EQ(Probe.Log, (Strings{"deleted alpha"}));
  EXPECT_TRUE(Form->Log.empty());
  EXPECT_EQ(Captions(), (Strings{"beta"}));
}

}  // namespace
