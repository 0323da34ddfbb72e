/*
 * Tests TStringAlignGrid under a headless widget driver. A small form is read from a text
 * resource, columns get ellipsis and pick-list edit styles, then simulated keys and clicks are
 * checked against cell texts, editor state, per-cell settings and drawn text. The form publishes
 * its grid field and click handler so that the resource reader can bind grReceive and
 * OnEditButtonClick by name. SetUp shows the form and focuses the grid, so goAlwaysShowEditor
 * opens the editor on cell (0,1). A separate test reads size lists for a plain TStringGrid and
 * checks the error messages for bad ones.
 */
#include "platform/ui/AlignGrid.h"

#include <gtest/gtest.h>

#include "platform/components/FormReader.h"
#include "platform/core/Classes.h"
#include "platform/graphics/Canvas.h"
#include "platform/rtti/Publish.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/HeadlessWidgetSet.h"
#include "platform/ui/Keys.h"

// A recipients dialog in small: the grid with its columns and widths from a
// form resource, the edit button on column 0, a pick list of types on
// column 4 and "Y"/"N" on columns 5 to 7.
class TRecipientsTestForm : public TForm {
  TANDREL_CLASS(TRecipientsTestForm, TForm)

  using TForm::TForm;

  TStringAlignGrid* grReceive = nullptr;
  // Each (column, row) that an edit-button press reports, in order.
  std::vector<std::pair<int, int>> ButtonClicks;

  void grReceiveEditButtonClick(TObject* /*Sender*/, int ACol, int ARow) { ButtonClicks.emplace_back(ACol, ARow); }
};

// The names here are the ones the resource uses: grReceive for the object and
// grReceiveEditButtonClick for OnEditButtonClick.
TANDREL_PUBLISH(TRecipientsTestForm) {
  Info.Field("grReceive", &TRecipientsTestForm::grReceive);
  Info.Method<&TRecipientsTestForm::grReceiveEditButtonClick>("grReceiveEditButtonClick");
}

namespace {

using Cell = std::pair<int, int>;

// The eight widths match ColCount 8. Row 0 is the header row and row 1 the only data row, with
// every row 18 pixels high.
const char* const RecipientsResource =
    "object frmNotify: TRecipientsTestForm\n"
    "  Width = 600\n  Height = 300\n"
    "  object grReceive: TStringAlignGrid\n"
    "    Left = 8\n    Top = 8\n    Width = 560\n    Height = 200\n"
    "    ColCount = 8\n    DefaultRowHeight = 18\n    FixedCols = 0\n    RowCount = 2\n"
    "    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goEditing, goTabs, goAlwaysShowEditor]\n"
    "    Alignment = taCenter\n"
    "    OnEditButtonClick = grReceiveEditButtonClick\n"
    "    ColWidths = (\n      47\n      50\n      80\n      133\n      68\n      33\n      32\n      32)\n"
    "  end\n"
    "end\n";

class AlignGridTest : public ::testing::Test {
 protected:
  // The driver is reset before anything is created, so no input or focus carries over from an
  // earlier test. The Make calls create settings on demand. Setting column 5 to 7's pick-list text
  // splits it on CRLF into the two lines Y and N.
  void SetUp() override {
    THeadlessDriver::Reset();
    Form = CreateForm<TRecipientsTestForm>(nullptr);
    ReadComponentText(Form, RecipientsResource, "recipients");
    Grid = Form->grReceive;
    Grid->MakeColProperties(0).SetEditStyle(esEllipsis);
    TCellProperties& Type = Grid->MakeColProperties(4);
    Type.SetEditStyle(esPickList);
    Type.MakePickList()->Add("1.系统用户");
    for (int Col = 5; Col <= 7; ++Col) {
      TCellProperties& Flag = Grid->MakeColProperties(Col);
      Flag.SetEditStyle(esPickList);
      Flag.MakePickList()->SetText("Y\r\nN");
    }
    Form->Show();
    Grid->SetFocus();
  }
  // The message queue is processed after the form is freed, before the next test resets the
  // driver.
  void TearDown() override {
    Form->Free();
    Application().ProcessMessages();
  }

  Cell Current() const { return {Grid->Col(), Grid->Row()}; }
  TInplaceEditList* Editor() const { return Grid->InplaceEditList(); }
  // A fatal assertion inside a helper ends only the helper, so a caller's later checks still run
  // after a failed move.
  void GoTo(int ACol, int ARow) {
    Grid->FocusCell(ACol, ARow);
    ASSERT_EQ(Current(), Cell(ACol, ARow));
  }

  TRecipientsTestForm* Form = nullptr;
  TStringAlignGrid* Grid = nullptr;
};

TEST_F(AlignGridTest, ResourceGivesColumnsWidthsOptionsAndEvents) {
  EXPECT_EQ(Grid->ColCount(), 8);
  std::vector<int> Widths;
  for (int Col = 0; Col < Grid->ColCount(); ++Col) Widths.push_back(Grid->ColWidths(Col));
  EXPECT_EQ(Widths, (std::vector<int>{47, 50, 80, 133, 68, 33, 32, 32}));
  EXPECT_EQ(Grid->RowHeights(1), 18);
  EXPECT_EQ(Grid->Alignment(), taCenter);
  EXPECT_TRUE(Grid->Options().Contains(goAlwaysShowEditor));
  // Column 1 starts at 48: column 0's width of 47 plus one pixel of grid line. Its height of 18
  // comes from DefaultRowHeight.
  EXPECT_EQ(Grid->CellRect(1, 0), Bounds(48, 0, 50, 18));
  // Focused, the grid edits its first data cell.
  EXPECT_TRUE(Grid->EditorMode());
  EXPECT_EQ(Form->ActiveControl(), Editor());
}

// Typing goes into the cell; Tab, the arrows and Enter move or stay as a
// user expects from an always-editing grid.
TEST_F(AlignGridTest, TypingAndMovingFillTheCells) {
  // Three rows let Down from row 1 reach row 2. Traced: u01 goes into (0,1); Tab then 张三 into
  // (1,1); Right into (2,1) for 139; Down into (2,2), where x is typed and erased before m@x;
  // Shift+Tab to (1,2); Up to (1,1). The first Home only moves the caret, the second moves to
  // (0,1).
  Grid->SetRowCount(3);
  THeadlessDriver::TypeText("u01");
  THeadlessDriver::PressKey(VK_TAB);
  THeadlessDriver::TypeText("张三");
  THeadlessDriver::PressKey(VK_RIGHT);  // the caret is at the end: on to the next cell
  EXPECT_EQ(Current(), Cell(2, 1));
  THeadlessDriver::TypeText("139");
  THeadlessDriver::PressKey(VK_DOWN);
  THeadlessDriver::TypeText("x");
  THeadlessDriver::PressKey(VK_BACK);
  THeadlessDriver::TypeText("m@x");
  THeadlessDriver::PressKey(VK_RETURN);  // the editor stays
  EXPECT_TRUE(Grid->EditorMode());
  THeadlessDriver::PressKey(VK_TAB, {ssShift});
  EXPECT_EQ(Current(), Cell(1, 2));
  THeadlessDriver::PressKey(VK_UP);
  THeadlessDriver::PressKey(VK_HOME);  // to the start of the text
  EXPECT_EQ(Current(), Cell(1, 1));
  THeadlessDriver::PressKey(VK_HOME);  // from there on to the first cell
  EXPECT_EQ(Current(), Cell(0, 1));
  EXPECT_EQ(Grid->Cells(0, 1), "u01");
  EXPECT_EQ(Grid->Cells(1, 1), "张三");
  EXPECT_EQ(Grid->Cells(2, 1), "139");
  EXPECT_EQ(Grid->Cells(2, 2), "m@x");
  EXPECT_EQ(Editor()->Text(), "u01");
}

// The edit button stands at the right of its column's cells only, and a
// press (by mouse or Ctrl+Enter) names the cell.
TEST_F(AlignGridTest, EditButtonNamesItsCell) {
  // Column 0 has the ellipsis style. Its button takes ButtonWidth at the right of the cell, and
  // the editor is narrowed by the same amount.
  TRect Cell0 = Grid->CellRect(0, 1);
  ASSERT_TRUE(Editor()->Button()->Visible());
  EXPECT_EQ(Editor()->Button()->BoundsRect(),
            Bounds(Cell0.Right - TInplaceEditList::ButtonWidth, Cell0.Top, TInplaceEditList::ButtonWidth, Cell0.Height()));
  EXPECT_EQ(Editor()->Width(), Cell0.Width() - TInplaceEditList::ButtonWidth);
  THeadlessDriver::Click(Editor()->Button());
  THeadlessDriver::PressKey(VK_RETURN, {ssCtrl});
  EXPECT_EQ(Form->ButtonClicks, (std::vector<Cell>{{0, 1}, {0, 1}}));
  EXPECT_EQ(Form->ActiveControl(), Editor()) << "the button takes no focus";

  // Column 1 keeps the default style: there is no button, the editor covers the whole cell, and
  // Ctrl+Enter adds no click.
  THeadlessDriver::PressKey(VK_TAB);
  EXPECT_FALSE(Editor()->Button()->Visible());
  EXPECT_EQ(Editor()->BoundsRect(), Grid->CellRect(1, 1));
  THeadlessDriver::PressKey(VK_RETURN, {ssCtrl});
  EXPECT_EQ(Form->ButtonClicks.size(), 2u);
  // Leaving the grid hides the editor's button with the editor.
  Grid->SetOptions(Grid->Options() - TGridOptions{goAlwaysShowEditor});
  Grid->FocusCell(0, 1);
  Grid->SetEditorMode(false);
  EXPECT_FALSE(Editor()->Button()->Visible());
}

// Column 4's list has one line. Clicking at the middle of its first line puts that text in the
// cell and closes the list.
TEST_F(AlignGridTest, PickListIsChosenFromByMouse) {
  GoTo(4, 1);
  THeadlessDriver::Click(Editor()->Button());
  ASSERT_TRUE(Editor()->DroppedDown());
  TPickListPopup* List = Editor()->PickList();
  EXPECT_TRUE(List->Showing());
  EXPECT_EQ(Editor()->Items(), (std::vector<std::string>{"1.系统用户"}));
  // Below the cell, as wide as the cell.
  TPoint Corner = Grid->ClientToScreen({Grid->CellRect(4, 1).Left, Grid->CellRect(4, 1).Bottom});
  EXPECT_EQ(List->ClientToScreen({0, 0}), Corner);
  EXPECT_EQ(List->Width(), Grid->CellRect(4, 1).Width());
  THeadlessDriver::MouseDown(List, mbLeft, 5, List->ItemHeight() / 2);
  THeadlessDriver::MouseUp(List, mbLeft, 5, List->ItemHeight() / 2);
  EXPECT_FALSE(Editor()->DroppedDown());
  EXPECT_FALSE(List->Visible());
  EXPECT_EQ(Grid->Cells(4, 1), "1.系统用户");
  // A click below the lines chooses nothing.
  GoTo(5, 1);
  THeadlessDriver::Click(Editor()->Button());
  // Column 5 has two lines, so a point five lines down hits no line (-1). The second button click
  // closes the list and leaves the cell empty.
  EXPECT_EQ(List->ItemAt(5 * List->ItemHeight()), -1);
  THeadlessDriver::Click(Editor()->Button());
  EXPECT_FALSE(Editor()->DroppedDown());
  EXPECT_EQ(Grid->Cells(5, 1), "");
  // The form goes with the list dropped down.
  THeadlessDriver::Click(Editor()->Button());
  // The list is left open on purpose, so that TearDown frees the form while the list is dropped
  // down.
  EXPECT_TRUE(Editor()->DroppedDown());
}

TEST_F(AlignGridTest, PickListIsChosenFromByKeys) {
  struct TCase {
    const char* Name;
    std::vector<std::pair<Word, TShiftState>> Keys;
    std::string Cell;
    bool Dropped;
  };
  const TCase Cases[] = {
      {"Alt+Down, Down, Enter", {{VK_DOWN, {ssAlt}}, {VK_DOWN, {}}, {VK_RETURN, {}}}, "Y", false},
      {"Alt+Down, Down, Down, Enter", {{VK_DOWN, {ssAlt}}, {VK_DOWN, {}}, {VK_DOWN, {}}, {VK_RETURN, {}}}, "N", false},
      {"F4, Enter with no line chosen", {{VK_F4, {}}, {VK_RETURN, {}}}, "", false},
      {"F4, End, Alt+Up", {{VK_F4, {}}, {VK_END, {}}, {VK_UP, {ssAlt}}}, "N", false},
      {"Escape keeps the text", {{VK_F4, {}}, {VK_DOWN, {}}, {VK_ESCAPE, {}}}, "", false},
      {"F4 twice closes", {{VK_F4, {}}, {VK_F4, {}}}, "", false},
      {"Down past the last line stays", {{VK_F4, {}}, {VK_DOWN, {}}, {VK_DOWN, {}}, {VK_DOWN, {}}}, "", true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Each case starts with an empty cell, and the CloseUp below closes any list a case leaves
    // open.
    Grid->SetCells(6, 1, "");
    GoTo(6, 1);
    for (auto [Key, Shift] : C.Keys) THeadlessDriver::PressKey(Key, Shift);
    EXPECT_EQ(Grid->Cells(6, 1), C.Cell);
    EXPECT_EQ(Editor()->DroppedDown(), C.Dropped);
    EXPECT_EQ(Current(), Cell(6, 1)) << "the keys stay in the list";
    if (C.Dropped) {
      EXPECT_EQ(Editor()->ItemIndex(), 1);
    }
    Editor()->CloseUp(false);
  }
  // The list opens on the line of the cell's text; typing closes it.
  Grid->SetCells(6, 1, "N");
  THeadlessDriver::PressKey(VK_F4);
  EXPECT_EQ(Editor()->ItemIndex(), 1);
  THeadlessDriver::TypeText("Y");
  EXPECT_FALSE(Editor()->DroppedDown());
  EXPECT_EQ(Grid->Cells(6, 1), "Y");
  // Moving to another cell closes it.
  THeadlessDriver::PressKey(VK_F4);
  THeadlessDriver::PressKey(VK_TAB);
  EXPECT_FALSE(Editor()->DroppedDown());
  EXPECT_EQ(Current(), Cell(7, 1));
}

// A cell takes what it leaves unset from its column, then its row, then
// the grid; fixed cells take the fixed fonts.
TEST_F(AlignGridTest, CellSettingsComeFromCellColumnRowAndGrid) {
  // Worked cases: (2,3) takes its centre alignment from the cell, its hint and font from the
  // column and its style from the row. At (4,3), column 4's pick list wins over row 3's ellipsis.
  // Header (2,0) takes the column's fixed font.
  Grid->SetRowCount(4);
  Grid->SetHint("grid hint");
  Grid->MakeColProperties(2).SetAlignment(taRightJustify);
  Grid->MakeColProperties(2).SetHint("column hint");
  Grid->MakeRowProperties(3).SetAlignment(taLeftJustify);
  Grid->MakeRowProperties(3).SetEditStyle(esEllipsis);
  Grid->MakeCellProperties(2, 3).SetAlignment(taCenter);
  Grid->MakeCellProperties(1, 2).SetHint("cell hint");
  TFont* ColFont = Grid->MakeColProperties(2).MakeFont();
  TFont* HeaderFont = Grid->MakeColProperties(2).MakeFixedFont();
  HeaderFont->SetStyle({fsBold});
  TFont* RowFont = Grid->MakeRowProperties(3).MakeFont();
  TFont* CellFont = Grid->MakeCellProperties(3, 3).MakeFont();

  struct TCase {
    int Col, Row;
    TAlignment Alignment;
    const char* Hint;
    TEditStyle Style;
    const TFont* Font;
  };
  const TCase Cases[] = {
      {1, 1, taCenter, "grid hint", esSimple, Grid->Font()},
      {2, 1, taRightJustify, "column hint", esSimple, ColFont},
      {2, 0, taRightJustify, "column hint", esSimple, HeaderFont},
      {2, 3, taCenter, "column hint", esEllipsis, ColFont},
      {1, 3, taLeftJustify, "grid hint", esEllipsis, RowFont},
      {1, 2, taCenter, "cell hint", esSimple, Grid->Font()},
      {3, 3, taLeftJustify, "grid hint", esEllipsis, CellFont},
      {0, 3, taLeftJustify, "grid hint", esEllipsis, RowFont},
      {4, 3, taLeftJustify, "grid hint", esPickList, RowFont},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Col) + "," + std::to_string(C.Row));
    EXPECT_EQ(Grid->CellAlignment(C.Col, C.Row), C.Alignment);
    EXPECT_EQ(Grid->CellHint(C.Col, C.Row), C.Hint);
    EXPECT_EQ(Grid->CellEditStyle(C.Col, C.Row), C.Style);
    EXPECT_EQ(Grid->CellFont(C.Col, C.Row), C.Font);
  }
  // Lookups create nothing, so a cell with no settings of its own still has none.
  EXPECT_EQ(Grid->CellProperties(1, 1), nullptr);
  EXPECT_EQ(Grid->CellPickList(1, 1), nullptr);
  EXPECT_EQ(Grid->CellPickList(5, 3)->Count(), 2);
  // A negative column is refused with an exception rather than creating settings.
  EXPECT_THROW(Grid->MakeCellProperties(-1, 0), EInvalidGridOperation);
  // A setting changed on the current cell's row reaches the editor at once.
  GoTo(1, 2);
  EXPECT_FALSE(Editor()->Button()->Visible());
  // Changing row 2's style while the editor is on (1,2) shows its button at once.
  Grid->MakeRowProperties(2).SetEditStyle(esEllipsis);
  EXPECT_TRUE(Editor()->Button()->Visible());
}

// Texts are drawn where their alignment puts them, in the cell's font.
TEST_F(AlignGridTest, CellsAreDrawnAlignedInTheirFonts) {
  Grid->SetCells(1, 0, "姓名");
  Grid->SetCells(1, 1, "ab");
  Grid->SetCells(2, 1, "139");
  Grid->SetCells(3, 1, "m@x");
  Grid->MakeColProperties(1).MakeFixedFont()->SetStyle({fsBold});
  Grid->MakeColProperties(2).SetAlignment(taRightJustify);
  Grid->MakeCellProperties(3, 1).SetAlignment(taLeftJustify);
  Grid->MakeCellProperties(3, 1).MakeFont()->SetHeight(-20);
  // Only text drawn by this Repaint is recorded. Drawn returns the first record with the given
  // text, or reports a failure and an empty record.
  Grid->Canvas()->ClearTextDrawn();
  Grid->Repaint();
  auto Drawn = [&](const std::string& Text) {
    for (const TTextRecord& R : Grid->Canvas()->TextDrawn())
      if (R.Text == Text) return R;
    ADD_FAILURE() << Text << " not drawn";
    return TTextRecord{};
  };
  TRect Header = Grid->CellRect(1, 0), Name = Grid->CellRect(1, 1), Mobile = Grid->CellRect(2, 1),
        Mail = Grid->CellRect(3, 1);
  int Width = Grid->Canvas()->TextWidth("ab");
  // Centred text starts half of the spare width in: Left + (cell width − text width) / 2. The
  // aligned texts keep a 2-pixel margin.
  EXPECT_EQ(Drawn("ab").Rect.Left, Name.Left + (Name.Width() - Width) / 2);  // the grid's alignment
  EXPECT_EQ(Drawn("139").Rect.Right, Mobile.Right - 2);
  EXPECT_EQ(Drawn("m@x").Rect.Left, Mail.Left + 2);
  EXPECT_EQ(Drawn("m@x").FontHeight, -20);
  EXPECT_EQ(Drawn("姓名").FontStyle, TFontStyles{fsBold});
  EXPECT_EQ(Drawn("姓名").Rect.Top, Header.Top + 2);
  // Column 1's bold fixed font applies to its header cell only, so "ab" in row 1 is drawn plain.
  EXPECT_TRUE(Drawn("ab").FontStyle.Empty()) << "the fixed font serves the header only";
}

TEST_F(AlignGridTest, RowSettingsFollowDeletedRowsAndShrinking) {
  Grid->SetRowCount(4);
  for (int Row = 1; Row <= 3; ++Row) {
    Grid->SetCells(0, Row, "r" + std::to_string(Row));
    Grid->MakeRowProperties(Row).SetHint("row " + std::to_string(Row));
    Grid->MakeCellProperties(1, Row).SetHint("cell " + std::to_string(Row));
  }
  // Row 3's cells, row settings and cell settings move up to row 2, while row 1 keeps its own.
  Grid->DeleteRow(2);
  EXPECT_EQ(Grid->Cells(0, 2), "r3");
  EXPECT_EQ(Grid->CellHint(0, 2), "row 3");
  EXPECT_EQ(Grid->CellHint(1, 2), "cell 3");
  EXPECT_EQ(Grid->CellHint(1, 1), "cell 1");
  // Shrinking to two rows drops row 2's settings. Dropping to four columns removes column 4's
  // pick-list settings but keeps column 0's.
  Grid->SetRowCount(2);
  EXPECT_EQ(Grid->RowProperties(2), nullptr);
  EXPECT_EQ(Grid->CellProperties(1, 2), nullptr);
  Grid->SetColCount(4);
  EXPECT_EQ(Grid->ColProperties(4), nullptr);
  EXPECT_NE(Grid->ColProperties(0), nullptr);
}

// Lists of sizes in resources of any grid; bad lists are named with their line.
TEST(GridResourceTest, SizeListsAreReadAndBadOnesRefused) {
  THeadlessDriver::Reset();
  // Read wraps the given lines in a 3×3 grid resource. If parsing throws, it frees the form and
  // rethrows, so the case loop can catch the error.
  auto Read = [](const std::string& Lists) {
    auto* Form = CreateForm<TForm>(nullptr);
    std::string Text = "object frmX: TForm\n  object grX: TStringGrid\n    ColCount = 3\n    RowCount = 3\n" + Lists +
                       "  end\nend\n";
    try {
      ReadComponentText(Form, Text, "grid");
    } catch (...) {
      Form->Free();
      throw;
    }
    return Form;
  };
  // Only two widths are given, so column 2 keeps the default of 64. A height of 0 is accepted.
  TForm* Form = Read("    ColWidths = (10 20)\n    RowHeights = (30 0 5)\n");
  auto* Grid = static_cast<TStringGrid*>(Form->FindComponent("grX"));
  EXPECT_EQ(Grid->ColWidths(0), 10);
  EXPECT_EQ(Grid->ColWidths(1), 20);
  EXPECT_EQ(Grid->ColWidths(2), 64);
  EXPECT_EQ(Grid->RowHeights(0), 30);
  EXPECT_EQ(Grid->RowHeights(1), 0);
  Form->Free();

  struct TCase {
    const char* Lists;
    const char* Fault;
  };
  const TCase Cases[] = {
      {"    ColWidths = (1 2 3 4)\n", "line 5: ColWidths has 4 values for 3 columns"},
      {"    RowHeights = (1 'a')\n", "line 5: An integer expected in the list RowHeights"},
      {"    ColWidths = (-4)\n", "line 5: Invalid size -4 in ColWidths"},
      {"    ColWidths = (4294967296)\n", "line 5: Invalid size"},
      {"    ColHeights = (1)\n", "line 5:"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Lists);
    try {
      Read(C.Lists)->Free();
      // Only EReadError is caught; any other exception escapes and fails the test.
      ADD_FAILURE() << "accepted";
    } catch (const EReadError& E) {
      EXPECT_NE(E.Message().find(C.Fault), std::string::npos) << E.Message();
    }
  }
}

}  // namespace
