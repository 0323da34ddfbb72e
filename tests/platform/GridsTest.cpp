/*
 * Exercises TStringGrid under the headless driver on the lists sample form: the form's people
 * grid, which always shows its editor, and a plain 5 x 5 grid that the fixture adds to the same
 * page. Tests cover focus passing to the in-place editor, key and Tab movement within the
 * non-fixed cells, the form's key handlers running before the grid's own, editing, errors for bad
 * sizes and indexes, resizing and row deletion, mouse hit testing with OnSelectCell, and painted
 * pixels of lines and fixed cells. Current reads a grid's position as a (column, row) pair.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

#include "platform/ui/Application.h"
#include "platform/ui/HeadlessWidgetSet.h"
#include "platform/ui/Keys.h"
#include "tests/platform/ListsTestForm.h"

namespace {

using Strings = std::vector<std::string>;
using Cell = std::pair<int, int>;

// The form's grid of people (8 columns, a header row and one data row,
// editing with the editor always shown) and a plain 5 x 5 grid beside it.
class GridsTest : public ::testing::Test {
 protected:
  // Activating tsOption2 shows the page holding grReceive. Plain sits below it at y 200, 400 x
  // 150, owned by the form so TearDown frees it with the form.
  void SetUp() override {
    THeadlessDriver::Reset();
    Form = CreateForm<TListsSampleForm>(nullptr);
    Form->Show();
    Form->pgOption->SetActivePage(Form->tsOption2);
    Grid = Form->grReceive;
    Plain = new TStringGrid(Form);
    Plain->SetParent(Form->tsOption2);
    Plain->SetBounds(0, 200, 400, 150);
    Form->Log.clear();
  }
  void TearDown() override {
    Form->Free();
    Application().ProcessMessages();
  }

  static Cell Current(const TCustomGrid* G) { return {G->Col(), G->Row()}; }

  TListsSampleForm* Form = nullptr;
  TStringGrid* Grid = nullptr;
  TStringGrid* Plain = nullptr;
};

// Focusing the grid hands the focus to its editor, which covers cell (1, 1), the first non-fixed
// cell.
TEST_F(GridsTest, FocusingAnAlwaysEditingGridFocusesItsEditor) {
  Grid->SetFocus();
  EXPECT_TRUE(Grid->EditorMode());
  ASSERT_NE(Grid->InplaceEditor(), nullptr);
  EXPECT_EQ(Form->ActiveControl(), Grid->InplaceEditor());
  EXPECT_EQ(Grid->InplaceEditor()->BoundsRect(), Grid->CellRect(1, 1));
}

// Down on the last row reaches the grid's handler (and the form's preview)
// before the grid, which would stay on the row.
TEST_F(GridsTest, ADownKeyOnTheLastRowCanBeHandledByTheForm) {
  // Preview forwards the form's key-down to the grid's own handler, so the second round reaches
  // the same handler through key preview with the grid's OnKeyDown cleared.
  struct TPreview {
    TListsSampleForm* Form;
    void KeyDown(TObject* Sender, Word& Key, TShiftState Shift) { Form->grReceiveKeyDown(Sender, Key, Shift); }
  } Preview{Form};
  // Each round restores two rows and focuses edSecond first, so focusing the grid goes through its
  // enter path again. Down on the last data row lets the handler add row 2 and move there with the
  // editor still focused.
  for (bool ByPreview : {false, true}) {
    Grid->SetRowCount(2);
    if (ByPreview) {
      Grid->OnKeyDown = {};
      Form->SetKeyPreview(true);
      Form->OnKeyDown = TKeyEvent::Of<&TPreview::KeyDown>(&Preview);
    }
    Form->edSecond->SetFocus();
    Grid->SetFocus();
    THeadlessDriver::PressKey(VK_DOWN);
    EXPECT_EQ(Grid->RowCount(), 3) << ByPreview;
    EXPECT_EQ(Current(Grid), Cell(1, 2)) << ByPreview;
    EXPECT_EQ(Form->ActiveControl(), Grid->InplaceEditor());
    THeadlessDriver::PressKey(VK_UP);
    EXPECT_EQ(Current(Grid), Cell(1, 1));
  }
  // Plain has no such handler: Down on its last row, 4, stays put.
  Plain->SetFocus();
  Plain->SetRow(4);
  THeadlessDriver::PressKey(VK_DOWN);
  EXPECT_EQ(Current(Plain), Cell(1, 4));
}

TEST_F(GridsTest, KeysMoveTheCurrentCellWithinTheMovablePart) {
  struct TCase {
    Word Key;
    TShiftState Shift;
    Cell From, To;
  };
  // Column 0 and row 0 are fixed, so Left from column 1 and Up from row 1 stay put. End and Home
  // go to columns 4 and 1; with Ctrl they go to rows 4 and 1 in the same column. PageDown from row
  // 1 reaches row 4 here.
  const TCase Cases[] = {
      {VK_RIGHT, {}, {1, 1}, {2, 1}},       {VK_LEFT, {}, {1, 1}, {1, 1}},      {VK_UP, {}, {2, 1}, {2, 1}},
      {VK_DOWN, {}, {2, 1}, {2, 2}},        {VK_END, {}, {2, 3}, {4, 3}},       {VK_HOME, {}, {4, 3}, {1, 3}},
      {VK_END, {ssCtrl}, {2, 1}, {2, 4}},   {VK_HOME, {ssCtrl}, {2, 4}, {2, 1}}, {VK_NEXT, {}, {1, 1}, {1, 4}},
  };
  Plain->SetFocus();
  for (const TCase& Case : Cases) {
    Plain->FocusCell(Case.From.first, Case.From.second);
    THeadlessDriver::PressKey(Case.Key, Case.Shift);
    EXPECT_EQ(Current(Plain), Case.To) << Case.Key;
    EXPECT_EQ(Form->ActiveControl(), Plain);
  }
}

// Column 7 is the last of the eight, so Tab wraps to column 1 of the next row and Shift+Tab wraps
// back.
TEST_F(GridsTest, TabWalksTheCellsRowByRowWithGoTabs) {
  Grid->SetRowCount(3);
  Grid->SetFocus();
  Grid->FocusCell(7, 1);
  THeadlessDriver::PressKey(VK_TAB);
  EXPECT_EQ(Current(Grid), Cell(1, 2));
  THeadlessDriver::PressKey(VK_TAB, {ssShift});
  EXPECT_EQ(Current(Grid), Cell(7, 1));
  // Without goTabs, Tab leaves the grid.
  Plain->SetFocus();
  THeadlessDriver::PressKey(VK_TAB);
  EXPECT_NE(Form->ActiveControl(), Plain);
}

// Typing in the editor writes straight into the current cell. After Tab the editor shows (2, 1)'s
// text.
TEST_F(GridsTest, TheEditorWritesTheCurrentCellAndFollowsIt) {
  Grid->SetCells(2, 1, "Li");
  Grid->SetFocus();
  THeadlessDriver::TypeText("U01");
  EXPECT_EQ(Grid->Cells(1, 1), "U01");
  THeadlessDriver::PressKey(VK_TAB);
  EXPECT_EQ(Grid->InplaceEditor()->Text(), "Li");
  THeadlessDriver::TypeText("n");  // the whole text is selected on arrival
  EXPECT_EQ(Grid->Cells(2, 1), "n");
  THeadlessDriver::PressKey(VK_LEFT);  // within the text
  EXPECT_EQ(Current(Grid), Cell(2, 1));
  THeadlessDriver::PressKey(VK_HOME);
  THeadlessDriver::PressKey(VK_LEFT);  // from its start: the cell before
  EXPECT_EQ(Current(Grid), Cell(1, 1));
  // A lookup filling the edited cell shows in the editor.
  Grid->SetCells(1, 1, "U02");
  EXPECT_EQ(Grid->InplaceEditor()->Text(), "U02");
  // A cell's text is selected on arrival with the caret at its end: Right
  // goes on at once, Left first goes into the text.
  THeadlessDriver::PressKey(VK_RIGHT);
  EXPECT_EQ(Current(Grid), Cell(2, 1));
  THeadlessDriver::PressKey(VK_LEFT);
  EXPECT_EQ(Current(Grid), Cell(2, 1));
  THeadlessDriver::PressKey(VK_LEFT);
  EXPECT_EQ(Current(Grid), Cell(1, 1));
}

// With goEditing, Enter turns the editor on and off and moves the focus between the editor and the
// grid. A typed character starts the editor and replaces "old", and key preview counts that press
// once. Leaving the grid ends editing, and goRowSelect keeps the editor off.
TEST_F(GridsTest, EnterAndTypingStartTheEditorOfAnEditingGrid) {
  Plain->SetOptions(Plain->Options() + TGridOptions{goEditing});
  Plain->SetCells(1, 1, "old");
  Plain->SetFocus();
  THeadlessDriver::PressKey(VK_RETURN);
  EXPECT_TRUE(Plain->EditorMode());
  EXPECT_EQ(Form->ActiveControl(), Plain->InplaceEditor());
  THeadlessDriver::PressKey(VK_RETURN);
  EXPECT_FALSE(Plain->EditorMode());
  EXPECT_EQ(Form->ActiveControl(), Plain);
  struct TPreview {
    int Presses = 0;
    void KeyPress(TObject*, char32_t&) { ++Presses; }
  } Preview;
  Form->SetKeyPreview(true);
  Form->OnKeyPress = TKeyPressEvent::Of<&TPreview::KeyPress>(&Preview);
  THeadlessDriver::TypeText("x");
  EXPECT_TRUE(Plain->EditorMode());
  EXPECT_EQ(Plain->Cells(1, 1), "x");
  EXPECT_EQ(Preview.Presses, 1);
  Form->edSecond->SetFocus();
  EXPECT_FALSE(Plain->EditorMode());
  Plain->SetOptions(Plain->Options() + TGridOptions{goRowSelect});
  Plain->SetEditorMode(true);
  EXPECT_FALSE(Plain->EditorMode());
}

TEST_F(GridsTest, BadSizesAndCellsAreRefusedWithClearErrors) {
  struct TCase {
    const char* Name;
    void (*Act)(TStringGrid*);
    const char* Message;
  };
  // Plain has 5 rows and 5 columns, so 5 fixed rows or columns are too many, column 0 is fixed,
  // row 5 is past the end, and width index 5 and cell column -1 are out of range.
  const TCase Cases[] = {
      {"fixed rows", [](TStringGrid* G) { G->SetFixedRows(5); }, "Fixed row count must be less than row count"},
      {"fixed cols", [](TStringGrid* G) { G->SetFixedCols(5); }, "Fixed column count must be less than column count"},
      {"fixed col", [](TStringGrid* G) { G->SetCol(0); }, "Grid index out of range"},
      {"row past", [](TStringGrid* G) { G->SetRow(5); }, "Grid index out of range"},
      {"width", [](TStringGrid* G) { G->SetColWidths(5, 10); }, "Grid index out of range"},
      {"cell", [](TStringGrid* G) { G->SetCells(-1, 0, "x"); }, "Grid index out of range"},
  };
  for (const TCase& Case : Cases) {
    try {
      Case.Act(Plain);
      ADD_FAILURE() << Case.Name;
    } catch (const EInvalidGridOperation& E) {
      EXPECT_STREQ(E.what(), Case.Message) << Case.Name;
    }
  }
  EXPECT_EQ(Current(Plain), Cell(1, 1));
}

TEST_F(GridsTest, ResizingKeepsWhatFitsAndDeletingARowMovesTheRestUp) {
  // Cell (6, 7) is written while the grid is still 5 x 5, and must show once it grows to 7 x 8.
  Plain->SetCells(6, 7, "beyond");
  Plain->SetCells(1, 2, "two");
  Plain->SetCells(1, 3, "three");
  Plain->FocusCell(4, 4);
  Plain->SetRowCount(8);
  Plain->SetColCount(7);
  EXPECT_EQ(Plain->Cells(6, 7), "beyond");
  // Deleting row 2 moves each later row up one: "three" lands in row 2 and "beyond" in row 6.
  Plain->DeleteRow(2);
  EXPECT_EQ(Plain->Cells(1, 2), "three");
  EXPECT_EQ(Plain->Cells(6, 6), "beyond");
  EXPECT_EQ(Plain->RowCount(), 7);
  // Shrinking to 3 rows moves the current row 4 to the last row, 2, and drops row 6 for good:
  // growing back leaves it empty. A row count of 0 becomes 1 with no fixed rows.
  Plain->SetRowCount(3);
  EXPECT_EQ(Current(Plain), Cell(4, 2));
  EXPECT_EQ(Plain->Cells(6, 6), "");
  Plain->SetRowCount(7);
  EXPECT_EQ(Plain->Cells(6, 6), "");
  Plain->SetRowCount(0);
  EXPECT_EQ(Plain->RowCount(), 1);
  EXPECT_EQ(Plain->FixedRows(), 0);
}

TEST_F(GridsTest, ClicksChooseTheCellUnderTheMouseUnlessRefused) {
  // Default columns 64 and rows 24 wide, with 1-pixel lines.
  EXPECT_EQ(Plain->CellRect(2, 1), Bounds(130, 25, 64, 24));
  // Column 2 starts at 2 x (64 + 1) = 130 and row 1 at 24 + 1 = 25. Five columns end at 325, so
  // (399, 149) lies on no cell and gives (-1, -1). y 55 falls in row 2 (50 to 73).
  EXPECT_EQ(Plain->MouseCoord(135, 30), (TGridCoord{2, 1}));
  EXPECT_EQ(Plain->MouseCoord(399, 149), (TGridCoord{-1, -1}));
  THeadlessDriver::MouseDown(Plain, mbLeft, 135, 55);
  EXPECT_EQ(Current(Plain), Cell(2, 2));
  EXPECT_EQ(Form->ActiveControl(), Plain);
  struct TRefuse {
    void SelectCell(TObject*, int, int ARow, bool& CanSelect) { CanSelect = ARow != 3; }
  } Refuse;
  // The handler refuses row 3, so neither a click at y 80 (row 3) nor Down moves the current cell.
  Plain->OnSelectCell = TSelectCellEvent::Of<&TRefuse::SelectCell>(&Refuse);
  THeadlessDriver::MouseDown(Plain, mbLeft, 135, 80);
  EXPECT_EQ(Current(Plain), Cell(2, 2));
  THeadlessDriver::PressKey(VK_DOWN);
  EXPECT_EQ(Current(Plain), Cell(2, 2));
}

// The grid paints its lines in the gaps after the cells (black beside fixed
// cells, silver between the others, only for the options that ask), fixed
// cells raised, and its own colour beyond the last column and row.
TEST_F(GridsTest, LinesFixedCellsAndTheRestOfTheGridArePainted) {
  struct TCase {
    const char* Where;
    TGridOptions Options;
    std::function<TPoint(const TCustomGrid*)> Point;
    TColor Expected;
  } Cases[] = {
      {"beyond the last column", {goVertLine, goHorzLine}, [](const TCustomGrid* G) { return TPoint{G->Width() - 2, 30}; },
       clInfoBk},
      {"beyond the last row", {goVertLine, goHorzLine}, [](const TCustomGrid* G) { return TPoint{30, G->Height() - 2}; },
       clInfoBk},
      {"right of a cell", {goVertLine}, [](const TCustomGrid* G) { return TPoint{G->CellRect(1, 1).Right, G->CellRect(1, 1).Top + 5}; },
       clSilver},
      {"below a cell", {goHorzLine}, [](const TCustomGrid* G) { return TPoint{G->CellRect(1, 1).Left + 5, G->CellRect(1, 1).Bottom}; },
       clSilver},
      {"right of a cell without vertical lines", {goHorzLine}, [](const TCustomGrid* G) { return TPoint{G->CellRect(1, 1).Right, G->CellRect(1, 1).Top + 5}; },
       clInfoBk},
      {"right of a fixed cell", {goFixedVertLine}, [](const TCustomGrid* G) { return TPoint{G->CellRect(1, 0).Right, G->CellRect(1, 0).Top + 5}; },
       clBlack},
      {"below a fixed cell", {goFixedHorzLine}, [](const TCustomGrid* G) { return TPoint{G->CellRect(1, 0).Left + 5, G->CellRect(1, 0).Bottom}; },
       clBlack},
      {"a fixed cell's top edge", {}, [](const TCustomGrid* G) { return TPoint{G->CellRect(1, 0).Left + 5, G->CellRect(1, 0).Top}; },
       clBtnHighlight},
      {"a fixed cell's bottom edge", {}, [](const TCustomGrid* G) { return TPoint{G->CellRect(1, 0).Left + 5, G->CellRect(1, 0).Bottom - 1}; },
       clBtnShadow},
  };
  // clInfoBk sets the area beyond the cells apart from the lines. Each case sets its options and
  // repaints, then compares against ColorToRGB because the expected values include system colours.
  Plain->SetColor(clInfoBk);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Where);
    Plain->SetOptions(C.Options);
    Plain->Repaint();
    const TPoint At = C.Point(Plain);
    EXPECT_EQ(Plain->Canvas()->Surface()->Pixel(At.X, At.Y), ColorToRGB(C.Expected));
  }
}

}  // namespace
