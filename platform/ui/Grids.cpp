/*
 * Implements a grid of fixed and movable columns and rows with a current cell, scrolling,
 * painting, keyboard and mouse navigation, and an in-place text editor. TCustomGrid keeps the
 * counts, per-column and per-row sizes, the current cell and the first shown movable column and
 * row, and ChangeSize clamps these whenever the counts change. The editor is made by the first
 * ShowEditor; UpdateEditor places it over the current cell and fills it from GetEditText with
 * FillingEditor_ set, and its typed changes flow back through SetEditText with WritingEditText_
 * set. TDrawGrid passes drawing and edit text to events, and TStringGrid stores text in a map
 * keyed by (row, column) that follows row deletes and shrinking.
 */
#include "platform/ui/Grids.h"

#include <algorithm>
#include <limits>

#include "platform/core/SysUtils.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Keys.h"
#include "platform/ui/PublishControls.h"

TANDREL_ENUM_NAMES(TGridOption, "goFixedVertLine", "goFixedHorzLine", "goVertLine", "goHorzLine", "goRangeSelect",
                   "goDrawFocusSelected", "goRowSizing", "goColSizing", "goRowMoving", "goColMoving", "goEditing",
                   "goTabs", "goRowSelect", "goAlwaysShowEditor", "goThumbTracking")
TANDREL_ENUM_NAMES(TGridDrawStateFlag, "gdSelected", "gdFocused", "gdFixed")

namespace {

// One message shared by every index and range check below.
const char* const IndexOutOfRange = "Grid index out of range";

// Room between a cell's border and its text.
constexpr int CellTextMargin = 2;

// Sets a flag for the length of a scope.
struct TScopedFlag {
  // The destructor always sets the flag false, not back to an earlier value, so a nested guard on
  // the same flag clears it when the inner scope ends.
  bool& Flag;
  // Also cleared when the scope is left by an exception.
  explicit TScopedFlag(bool& F) : Flag(F) { Flag = true; }
  ~TScopedFlag() { Flag = false; }
};

}  // namespace

// --- in-place editor -----------------------------------------------------------------

TANDREL_PUBLISH(TInplaceEdit) {}

TInplaceEdit::TInplaceEdit(TCustomGrid* AGrid) : TInplaceTextEdit(AGrid), Grid_(AGrid) {}

// Keys the grid handles instead of the editor: Up, Down, PageUp and PageDown always; Left and Home
// only with the caret at the text's start, Right and End only at its end, so the caret can still
// move inside the text; Tab only with goTabs and no Alt; Delete only with Ctrl.
bool TInplaceEdit::IsGridKey(Word Key, TShiftState Shift) const {
  switch (Key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
      return true;
    case VK_LEFT:
    case VK_HOME:
      return CaretAtStart();
    case VK_RIGHT:
    case VK_END:
      return CaretAtEnd();
    case VK_TAB:
      return Grid_->Options().Contains(goTabs) && !Shift.Contains(ssAlt);
    case VK_DELETE:
      return Shift.Contains(ssCtrl);
    default:
      return false;
  }
}

// Claiming the grid keys as well keeps them with the editor, so they reach KeyDown below and are
// passed to the grid.
bool TInplaceEdit::WantsKey(Word Key, TShiftState Shift) const {
  return IsGridKey(Key, Shift) || TInplaceTextEdit::WantsKey(Key, Shift);
}

// The grid's OnKeyDown sees every key first, as if the grid had it.
void TInplaceEdit::KeyDown(Word& Key, TShiftState Shift) {
  // The grid's KeyDown runs OnKeyDown itself, so calling it here keeps the handler from running
  // twice.
  if (IsGridKey(Key, Shift)) {
    Grid_->KeyDown(Key, Shift);
    return;
  }
  // A handler that sets Key to 0 keeps the text editor from acting on the key.
  Grid_->OnKeyDown(Grid_, Key, Shift);
  if (Key != 0) TInplaceTextEdit::KeyDown(Key, Shift);
}

void TInplaceEdit::KeyPress(char32_t& Key) {
  Grid_->OnKeyPress(Grid_, Key);
  // Without goAlwaysShowEditor, Enter closes the editor and is used up; with it, Enter goes on to
  // the text editor.
  if (Key == CharEnter && !Grid_->Options().Contains(goAlwaysShowEditor)) {
    Grid_->HideEditor();
    Key = 0;
    return;
  }
  if (Key != 0) TInplaceTextEdit::KeyPress(Key);
}

void TInplaceEdit::Change() {
  TInplaceTextEdit::Change();
  // Skipped while UpdateEditor fills the editor, or that fill would be written back to the cell as
  // if typed.
  if (Grid_->FillingEditor_ || !Grid_->EditorMode()) return;
  // Set while writing so IsCurrentCellEdited is false and TStringGrid::SetCells does not refill
  // the editor, which would reset the text and selection under the user.
  TScopedFlag Writing(Grid_->WritingEditText_);
  Grid_->SetEditText(Grid_->Col(), Grid_->Row(), Text());
}

// --- grid ----------------------------------------------------------------------------------

TANDREL_PUBLISH(TCustomGrid) {}

// The size vectors hold one entry per column and row, starting at the default sizes.
TCustomGrid::TCustomGrid(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 320, 120);
  SetTabStop(true);
  SetColor(clWindow);
  ColWidths_.assign(static_cast<size_t>(ColCount_), DefaultColWidth_);
  RowHeights_.assign(static_cast<size_t>(RowCount_), DefaultRowHeight_);
}

TCustomGrid::~TCustomGrid() = default;

void TCustomGrid::SetColCount(int Value) {
  // At least one column; the fixed count drops so one movable column remains, e.g. 5 columns with
  // 2 fixed set to 2 leaves 1 fixed, and a count of 1 leaves none.
  Value = std::max(Value, 1);
  if (Value == ColCount_) return;
  if (Value <= FixedCols_) FixedCols_ = Value - 1;
  ChangeSize(Value, RowCount_);
}

void TCustomGrid::SetRowCount(int Value) {
  Value = std::max(Value, 1);
  if (Value == RowCount_) return;
  if (Value <= FixedRows_) FixedRows_ = Value - 1;
  ChangeSize(ColCount_, Value);
}

// The current cell and the first shown cell stay inside the grid's
// movable part.
void TCustomGrid::ChangeSize(int NewColCount, int NewRowCount) {
  // Vectors are resized first, with new entries at the default size and old ones kept; SizeChanged
  // sees the old counts so a subclass can drop data outside the new size.
  int OldColCount = ColCount_, OldRowCount = RowCount_;
  ColCount_ = NewColCount;
  RowCount_ = NewRowCount;
  ColWidths_.resize(static_cast<size_t>(NewColCount), DefaultColWidth_);
  RowHeights_.resize(static_cast<size_t>(NewRowCount), DefaultRowHeight_);
  SizeChanged(OldColCount, OldRowCount);
  // Example: ColCount going from 10 to 4 with Col_ 7 and LeftCol_ 5 gives Col_ 3, then LeftCol_
  // clamped to [FixedCols_, 3] gives 3, so the current cell is never left of the first shown
  // column.
  Col_ = std::clamp(Col_, FixedCols_, ColCount_ - 1);
  Row_ = std::clamp(Row_, FixedRows_, RowCount_ - 1);
  LeftCol_ = std::clamp(LeftCol_, FixedCols_, Col_);
  TopRow_ = std::clamp(TopRow_, FixedRows_, Row_);
  // The editor is hidden when the current cell can no longer be edited; UpdateEditor then moves
  // and refills it if still shown.
  if (EditorMode_ && !CanEditShow()) HideEditor();
  UpdateEditor();
  Invalidate();
}

void TCustomGrid::SetFixedCols(int Value) {
  // The fixed count must stay within 0..ColCount-1 so at least one movable column is left.
  if (Value < 0) throw EInvalidGridOperation(IndexOutOfRange);
  if (Value >= ColCount_) throw EInvalidGridOperation("Fixed column count must be less than column count");
  if (Value == FixedCols_) return;
  FixedCols_ = Value;
  // As in a new grid, the first movable column is current and shown first.
  Col_ = LeftCol_ = Value;
  // Same counts, but ChangeSize reruns the clamps, the editor update and the repaint.
  ChangeSize(ColCount_, RowCount_);
}

void TCustomGrid::SetFixedRows(int Value) {
  if (Value < 0) throw EInvalidGridOperation(IndexOutOfRange);
  if (Value >= RowCount_) throw EInvalidGridOperation("Fixed row count must be less than row count");
  if (Value == FixedRows_) return;
  FixedRows_ = Value;
  Row_ = TopRow_ = Value;
  ChangeSize(ColCount_, RowCount_);
}

void TCustomGrid::SetDefaultColWidth(int Value) {
  // Every column is reset to the new default, discarding widths set one by one.
  DefaultColWidth_ = std::max(Value, 0);
  ColWidths_.assign(static_cast<size_t>(ColCount_), DefaultColWidth_);
  UpdateEditor();
  Invalidate();
}

void TCustomGrid::SetDefaultRowHeight(int Value) {
  DefaultRowHeight_ = std::max(Value, 0);
  RowHeights_.assign(static_cast<size_t>(RowCount_), DefaultRowHeight_);
  UpdateEditor();
  Invalidate();
}

// Checked against all columns, fixed ones included.
int TCustomGrid::ColWidths(int Index) const {
  if (Index < 0 || Index >= ColCount_) throw EInvalidGridOperation(IndexOutOfRange);
  return ColWidths_[static_cast<size_t>(Index)];
}

void TCustomGrid::SetColWidths(int Index, int Value) {
  if (Index < 0 || Index >= ColCount_) throw EInvalidGridOperation(IndexOutOfRange);
  ColWidths_[static_cast<size_t>(Index)] = std::max(Value, 0);
  UpdateEditor();
  Invalidate();
}

int TCustomGrid::RowHeights(int Index) const {
  if (Index < 0 || Index >= RowCount_) throw EInvalidGridOperation(IndexOutOfRange);
  return RowHeights_[static_cast<size_t>(Index)];
}

void TCustomGrid::SetRowHeights(int Index, int Value) {
  if (Index < 0 || Index >= RowCount_) throw EInvalidGridOperation(IndexOutOfRange);
  RowHeights_[static_cast<size_t>(Index)] = std::max(Value, 0);
  UpdateEditor();
  Invalidate();
}

void TCustomGrid::SetGridLineWidth(int Value) {
  GridLineWidth_ = std::max(Value, 0);
  Invalidate();
}

void TCustomGrid::SetFixedColor(TColor Value) {
  FixedColor_ = Value;
  Invalidate();
}

// Adding goRowSelect or removing goEditing hides an open editor; with goAlwaysShowEditor and focus
// the editor is shown.
void TCustomGrid::SetOptions(TGridOptions Value) {
  if (Value == Options_) return;
  Options_ = Value;
  if (EditorMode_ && !CanEditShow()) HideEditor();
  else if (Options_.Contains(goAlwaysShowEditor) && Focused()) ShowEditor();
  Invalidate();
}

void TCustomGrid::SetDefaultDrawing(bool Value) {
  DefaultDrawing_ = Value;
  Invalidate();
}

// A list longer than the grid is a fault of the resource, not a size to
// guess at.
bool TCustomGrid::ReadIntegerList(const std::string& Name, const std::vector<int64_t>& Values) {
  // Handles only the names ColWidths and RowHeights, in any case, and gives false for every other
  // name; a shorter list sets just the first entries and leaves the rest as they are.
  bool Columns = SameText(Name, "ColWidths");
  if (!Columns && !SameText(Name, "RowHeights")) return false;
  int Count = Columns ? ColCount_ : RowCount_;
  if (Values.size() > static_cast<size_t>(Count))
    throw EInvalidGridOperation(Name + " has " + std::to_string(Values.size()) + " values for " +
                                std::to_string(Count) + (Columns ? " columns" : " rows"));
  for (size_t I = 0; I < Values.size(); ++I) {
    // Checked before the cast so a value outside 0..INT_MAX cannot wrap into a size.
    if (Values[I] < 0 || Values[I] > std::numeric_limits<int>::max())
      throw EInvalidGridOperation("Invalid size " + std::to_string(Values[I]) + " in " + Name);
    int Index = static_cast<int>(I), Size = static_cast<int>(Values[I]);
    if (Columns)
      SetColWidths(Index, Size);
    else
      SetRowHeights(Index, Size);
  }
  return true;
}

// --- current cell --------------------------------------------------------------------------

void TCustomGrid::CheckCell(int ACol, int ARow) const {
  // Only movable cells can be current; a fixed or out-of-range cell throws.
  if (ACol < FixedCols_ || ACol >= ColCount_ || ARow < FixedRows_ || ARow >= RowCount_)
    throw EInvalidGridOperation(IndexOutOfRange);
}

// Goes through FocusCell, so a bad index throws and OnSelectCell can refuse the move.
void TCustomGrid::SetCol(int Value) {
  if (Value != Col_) FocusCell(Value, Row_);
}

void TCustomGrid::SetRow(int Value) {
  if (Value != Row_) FocusCell(Col_, Value);
}

// Gives false when OnSelectCell refused; Click also runs when the cell was already current, since
// MoveCurrent gives true for it.
bool TCustomGrid::FocusCell(int ACol, int ARow) {
  CheckCell(ACol, ARow);
  if (!MoveCurrent(ACol, ARow)) return false;
  Click();
  return true;
}

bool TCustomGrid::SelectCell(int ACol, int ARow) {
  // The move is allowed unless an OnSelectCell handler clears CanSelect.
  bool CanSelect = true;
  OnSelectCell(this, ACol, ARow, CanSelect);
  return CanSelect;
}

bool TCustomGrid::MoveCurrent(int ACol, int ARow) {
  if (ACol == Col_ && ARow == Row_) return true;
  if (!SelectCell(ACol, ARow)) return false;
  Col_ = ACol;
  Row_ = ARow;
  // Scrolling comes before UpdateEditor so the editor is placed at the cell's new position on
  // screen.
  ScrollIntoView();
  UpdateEditor();
  Invalidate();
  return true;
}

TGridRect TCustomGrid::Selection() const {
  // With goRowSelect the whole movable part of the row: FixedCols_ 1, ColCount_ 5 and Row_ 3 give
  // {1, 3, 4, 3}.
  if (Options_.Contains(goRowSelect)) return {FixedCols_, Row_, ColCount_ - 1, Row_};
  return {Col_, Row_, Col_, Row_};
}

// --- layout -----------------------------------------------------------------------------------

int TCustomGrid::ColLeft(int ACol) const {
  int X = 0;
  for (int C = 0; C < FixedCols_ && C < ACol; ++C) X += ColWidths(C) + GridLineWidth_;
  for (int C = LeftCol_; C < ACol; ++C) X += ColWidths(C) + GridLineWidth_;
  return X;
}

int TCustomGrid::RowTop(int ARow) const {
  int Y = 0;
  for (int R = 0; R < FixedRows_ && R < ARow; ++R) Y += RowHeights(R) + GridLineWidth_;
  for (int R = TopRow_; R < ARow; ++R) Y += RowHeights(R) + GridLineWidth_;
  return Y;
}

TRect TCustomGrid::CellRect(int ACol, int ARow) const {
  // Empty for cells out of range, scrolled off or starting past the client area; a partly shown
  // cell keeps its full size and may reach past the edge.
  if (ACol < 0 || ACol >= ColCount_ || ARow < 0 || ARow >= RowCount_) return {};
  if ((ACol >= FixedCols_ && ACol < LeftCol_) || (ARow >= FixedRows_ && ARow < TopRow_)) return {};
  int X = ColLeft(ACol), Y = RowTop(ARow);
  if (X >= ClientWidth() || Y >= ClientHeight()) return {};
  return Bounds(X, Y, ColWidths(ACol), RowHeights(ARow));
}

int TCustomGrid::VisibleColCount() const {
  int Count = 0;
  // Counts only columns that fit wholly, and gives at least 1 so paging always moves.
  for (int C = LeftCol_; C < ColCount_ && ColLeft(C) + ColWidths(C) <= ClientWidth(); ++C) ++Count;
  return std::max(Count, 1);
}

int TCustomGrid::VisibleRowCount() const {
  int Count = 0;
  for (int R = TopRow_; R < RowCount_ && RowTop(R) + RowHeights(R) <= ClientHeight(); ++R) ++Count;
  return std::max(Count, 1);
}

void TCustomGrid::SetLeftCol(int Value) {
  // The current cell does not move, so it can end up scrolled out of view.
  Value = std::clamp(Value, FixedCols_, ColCount_ - 1);
  if (Value == LeftCol_) return;
  LeftCol_ = Value;
  UpdateEditor();
  Invalidate();
}

void TCustomGrid::SetTopRow(int Value) {
  Value = std::clamp(Value, FixedRows_, RowCount_ - 1);
  if (Value == TopRow_) return;
  TopRow_ = Value;
  UpdateEditor();
  Invalidate();
}

void TCustomGrid::ScrollIntoView() {
  // Scrolls one column at a time until the current column's right edge fits, stopping at the
  // current column itself when it is wider than the client area; callers repaint.
  if (Col_ < LeftCol_) LeftCol_ = Col_;
  while (LeftCol_ < Col_ && ColLeft(Col_) + ColWidths(Col_) > ClientWidth()) ++LeftCol_;
  if (Row_ < TopRow_) TopRow_ = Row_;
  while (TopRow_ < Row_ && RowTop(Row_) + RowHeights(Row_) > ClientHeight()) ++TopRow_;
}

TGridCoord TCustomGrid::MouseCoord(int X, int Y) const {
  TGridCoord Cell{-1, -1};
  // Columns are found from the cells of row 0 and rows from the cells of column 0; the grid line
  // right of or below a cell counts as part of it.
  for (int C = 0; C < ColCount_; ++C)
    if (TRect R = CellRect(C, 0); !R.IsEmpty() && X >= R.Left && X < R.Right + GridLineWidth_) Cell.X = C;
  for (int R = 0; R < RowCount_; ++R)
    if (TRect Box = CellRect(0, R); !Box.IsEmpty() && Y >= Box.Top && Y < Box.Bottom + GridLineWidth_) Cell.Y = R;
  // A point outside any cell gives {-1, -1}.
  if (Cell.X < 0 || Cell.Y < 0) return {-1, -1};
  return Cell;
}

void TCustomGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const {
  TGridCoord Cell = MouseCoord(X, Y);
  ACol = Cell.X;
  ARow = Cell.Y;
}

// --- rows ----------------------------------------------------------------------------------------

void TCustomGrid::DeleteRow(int ARow) {
  if (ARow < 0 || ARow >= RowCount_) throw EInvalidGridOperation(IndexOutOfRange);
  // At least one movable row must remain after the delete.
  if (RowCount_ - 1 <= FixedRows_) throw EInvalidGridOperation("Fixed row count must be less than row count");
  // The subclass moves its data first, while RowCount_ is still the old count.
  RowDeleted(ARow);
  // A default height is appended so the shrink in SetRowCount cuts that one and keeps the later
  // rows' heights: [20, 30, 40] deleting row 1 becomes [20, 40, 24], then [20, 40].
  RowHeights_.erase(RowHeights_.begin() + ARow);
  RowHeights_.push_back(DefaultRowHeight_);
  SetRowCount(RowCount_ - 1);
  UpdateEditor();
  Invalidate();
}

// --- editor --------------------------------------------------------------------------------------

bool TCustomGrid::CanEditShow() const {
  // Only with goEditing and without goRowSelect, and only on a movable current cell.
  return Options_.Contains(goEditing) && !Options_.Contains(goRowSelect) && Col_ >= FixedCols_ &&
         Row_ >= FixedRows_;
}

bool TCustomGrid::IsCurrentCellEdited(int ACol, int ARow) const {
  // False while the editor itself is writing its text back.
  return EditorMode_ && !WritingEditText_ && ACol == Col_ && ARow == Row_;
}

void TCustomGrid::SetEditorMode(bool Value) {
  if (Value)
    ShowEditor();
  else
    HideEditor();
}

void TCustomGrid::ShowEditor() {
  if (!CanEditShow()) return;
  // The editor is made once, on the first show, and parented to the grid.
  if (Editor_ == nullptr) {
    Editor_ = CreateEditor();
    Editor_->SetParent(this);
  }
  EditorMode_ = true;
  UpdateEditor();
  Editor_->Show();
  // The focus moves to the editor only when the grid has it.
  if (Focused() && Editor_->CanFocus()) Editor_->SetFocus();
}

void TCustomGrid::SetFocus() {
  // While editing, focusing the grid focuses the editor.
  if (EditorMode_ && Editor_ != nullptr && Editor_->CanFocus()) {
    Editor_->SetFocus();
    return;
  }
  TCustomControl::SetFocus();
}

void TCustomGrid::HideEditor() {
  if (!EditorMode_) return;
  // EditorMode_ is only set by ShowEditor after Editor_ exists, so Editor_ is not null here.
  EditorMode_ = false;
  // The focus goes back to the grid before the editor hides, so it is not left on a hidden
  // control.
  if (Editor_->Focused() && CanFocus()) SetFocus();
  Editor_->Hide();
}

void TCustomGrid::UpdateEditor() {
  if (!EditorMode_ || Editor_ == nullptr) return;
  // Each call replaces the editor's text with GetEditText and selects it all, dropping unsaved
  // typing and the caret position.
  Editor_->PlaceOn(CellRect(Col_, Row_));
  {
    TScopedFlag Filling(FillingEditor_);
    Editor_->SetText(GetEditText(Col_, Row_));
  }
  Editor_->SelectAll();
}

TInplaceEdit* TCustomGrid::CreateEditor() { return new TInplaceEdit(this); }

// The base grid holds no text; subclasses supply it.
std::string TCustomGrid::GetEditText(int /*ACol*/, int /*ARow*/) { return {}; }

void TCustomGrid::SetEditText(int /*ACol*/, int /*ARow*/, const std::string& /*Value*/) {}

void TCustomGrid::DoEnter() {
  TCustomControl::DoEnter();
  // With goAlwaysShowEditor the editor appears when the grid gets the focus and stays when it
  // loses it.
  if (Options_.Contains(goAlwaysShowEditor)) ShowEditor();
}

void TCustomGrid::DoExit() {
  TCustomControl::DoExit();
  if (!Options_.Contains(goAlwaysShowEditor)) HideEditor();
}

// --- input ------------------------------------------------------------------------------------------

bool TCustomGrid::WantsKey(Word Key, TShiftState Shift) const {
  // Arrows and paging keys always belong to the grid; Tab only with goTabs and no Alt.
  switch (Key) {
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
      return true;
    case VK_TAB:
      return Options_.Contains(goTabs) && !Shift.Contains(ssAlt);
    default:
      return false;
  }
}

bool TCustomGrid::NextTabCell(bool GoForward, int& ACol, int& ARow) const {
  // ACol and ARow are changed even when false is given.
  ACol = Col_;
  ARow = Row_;
  if (GoForward) {
    // Forward wraps to the first movable column of the next row: 5 columns, FixedCols_ 1, cell (4,
    // 2) gives (1, 3); past the last row gives false.
    if (++ACol < ColCount_) return true;
    ACol = FixedCols_;
    return ++ARow < RowCount_;
  }
  if (--ACol >= FixedCols_) return true;
  ACol = ColCount_ - 1;
  return --ARow >= FixedRows_;
}

// OnKeyDown first (and the form's preview before it); a key it leaves
// moves the current cell.
void TCustomGrid::KeyDown(Word& Key, TShiftState Shift) {
  // Runs OnKeyDown; a handler that sets Key to 0 stops the move.
  TCustomControl::KeyDown(Key, Shift);
  if (Key == 0) return;
  bool RowSelect = Options_.Contains(goRowSelect);
  int NewCol = Col_, NewRow = Row_;
  // A page is the count of fully shown rows.
  int Page = std::max(VisibleRowCount(), 1);
  switch (Key) {
    case VK_UP: --NewRow; break;
    case VK_DOWN: ++NewRow; break;
    case VK_LEFT:
      if (!RowSelect) --NewCol;
      break;
    case VK_RIGHT:
      if (!RowSelect) ++NewCol;
      break;
    case VK_PRIOR: NewRow -= Page; break;
    case VK_NEXT: NewRow += Page; break;
    case VK_HOME:
      // Ctrl+Home and Ctrl+End go to the first movable or last row; without Ctrl they go to the
      // first movable or last column, except with goRowSelect.
      if (Shift.Contains(ssCtrl)) NewRow = FixedRows_;
      else if (!RowSelect) NewCol = FixedCols_;
      break;
    case VK_END:
      if (Shift.Contains(ssCtrl)) NewRow = RowCount_ - 1;
      else if (!RowSelect) NewCol = ColCount_ - 1;
      break;
    case VK_TAB:
      // An unwanted Tab is left in Key, so the form can move the focus.
      if (!WantsKey(Key, Shift)) return;
      // Tab on the last cell stays there.
      if (!NextTabCell(!Shift.Contains(ssShift), NewCol, NewRow)) {
        Key = 0;
        return;
      }
      break;
    case VK_F2:
      if (Options_.Contains(goEditing)) ShowEditor();
      Key = 0;
      return;
    default:
      return;
  }
  // The key is used up even when the clamp keeps the cell or OnSelectCell refuses it.
  Key = 0;
  NewCol = std::clamp(NewCol, FixedCols_, ColCount_ - 1);
  NewRow = std::clamp(NewRow, FixedRows_, RowCount_ - 1);
  if (NewCol != Col_ || NewRow != Row_) FocusCell(NewCol, NewRow);
}

// Enter switches the editor on and off; a typed character starts editing
// with that character.
void TCustomGrid::KeyPress(char32_t& Key) {
  // Runs OnKeyPress first; a handler that sets Key to 0 stops it.
  TCustomControl::KeyPress(Key);
  if (Key == 0 || !Options_.Contains(goEditing)) return;
  if (Key == CharEnter) {
    // With goAlwaysShowEditor Enter is used up without closing the editor.
    if (!Options_.Contains(goAlwaysShowEditor)) SetEditorMode(!EditorMode_);
    Key = 0;
    return;
  }
  // Control characters below space do not start editing.
  if (Key < U' ' || !CanEditShow()) return;
  ShowEditor();
  // The key events have run already; the editor only types the character.
  if (Editor_ != nullptr && Editor_->Visible()) {
    Editor_->SelectAll();
    Editor_->TypeChar(Key);
  }
  Key = 0;
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The grid takes the focus unless the form's active control is within it, so a click while the
  // editor has the focus keeps it there.
  if (CanFocus() && !ContainsControl(ParentForm() != nullptr ? ParentForm()->ActiveControl() : nullptr)) SetFocus();
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  TGridCoord Cell = MouseCoord(X, Y);
  // Clicks on fixed cells or outside any cell ({-1, -1}) do not move the current cell.
  if (Cell.X < FixedCols_ || Cell.Y < FixedRows_) return;
  bool WasCurrent = Cell.X == Col_ && Cell.Y == Row_;
  if (!FocusCell(Cell.X, Cell.Y)) return;
  // A second click on the current cell opens the editor when editing is allowed.
  if (Options_.Contains(goAlwaysShowEditor) || (WasCurrent && Options_.Contains(goEditing))) ShowEditor();
}

// --- painting --------------------------------------------------------------------------------------

TGridDrawState TCustomGrid::DrawStateOf(int ACol, int ARow) const {
  TGridDrawState State;
  TGridRect Sel = Selection();
  // Fixed cells are never marked selected.
  if (ACol < FixedCols_ || ARow < FixedRows_)
    State.Include(gdFixed);
  else if (ACol >= Sel.Left && ACol <= Sel.Right && ARow >= Sel.Top && ARow <= Sel.Bottom)
    State.Include(gdSelected);
  // Focused only while the grid itself has the focus.
  if (ACol == Col_ && ARow == Row_ && Focused()) State.Include(gdFocused);
  return State;
}

namespace {

// The lines right of and below a cell (black beside fixed cells, silver
// between the others), and a fixed cell's raised edge in the 3-D look.
void PaintCellEdges(TCanvas* C, const TRect& Box, bool Fixed, bool Raised, int LineWidth, TGridOptions Options) {
  // The raised edge is drawn inside the cell box: highlight on top and left, shadow on bottom and
  // right.
  C->Brush()->SetStyle(bsSolid);
  if (Fixed && Raised) {
    C->Brush()->SetColor(clBtnHighlight);
    C->FillRect({Box.Left, Box.Top, Box.Right, Box.Top + 1});
    C->FillRect({Box.Left, Box.Top, Box.Left + 1, Box.Bottom});
    C->Brush()->SetColor(clBtnShadow);
    C->FillRect({Box.Left, Box.Bottom - 1, Box.Right, Box.Bottom});
    C->FillRect({Box.Right - 1, Box.Top, Box.Right, Box.Bottom});
  }
  // Grid lines lie in the gap right of and below the box, each reaching LineWidth past the corner
  // so the crossings are filled.
  if (LineWidth == 0) return;
  C->Brush()->SetColor(Fixed ? clBlack : clSilver);
  if (Options.Contains(Fixed ? goFixedVertLine : goVertLine))
    C->FillRect({Box.Right, Box.Top, Box.Right + LineWidth, Box.Bottom + LineWidth});
  if (Options.Contains(Fixed ? goFixedHorzLine : goHorzLine))
    C->FillRect({Box.Left, Box.Bottom, Box.Right + LineWidth, Box.Bottom + LineWidth});
}

}  // namespace

void TCustomGrid::Paint() {
  TCanvas* C = Canvas();
  // Beyond the last column and row the grid shows its own colour.
  C->Brush()->SetStyle(bsSolid);
  // Fills the whole client area first, so space past the last column and row shows the grid's
  // colour.
  C->Brush()->SetColor(Color());
  C->FillRect(ClientRect());
  for (int Row = 0; Row < RowCount_; ++Row) {
    for (int Col = 0; Col < ColCount_; ++Col) {
      TRect Box = CellRect(Col, Row);
      if (Box.IsEmpty()) continue;
      TGridDrawState State = DrawStateOf(Col, Row);
      bool Selected = State.Contains(gdSelected);
      C->Brush()->SetColor(State.Contains(gdFixed) ? FixedColor_ : Selected ? clHighlight : Color());
      C->Font()->SetColor(Selected ? clHighlightText : Font()->Color());
      // Only with DefaultDrawing_ is the cell filled; otherwise DrawCell paints the whole cell.
      if (DefaultDrawing_) C->FillRect(Box);
      DrawCell(Col, Row, Box, State);
      // Edges are painted after DrawCell, so cell drawing cannot cover the lines.
      PaintCellEdges(C, Box, State.Contains(gdFixed), Ctl3D() && DefaultDrawing_, GridLineWidth_, Options_);
    }
  }
}


// The base grid draws nothing in a cell.
void TCustomGrid::DrawCell(int /*ACol*/, int /*ARow*/, const TRect& /*Rect*/, TGridDrawState /*State*/) {}

// --- draw grid -----------------------------------------------------------------------------------

TANDREL_PUBLISH(TDrawGrid) {
  PublishWinControlProperties(Info);
  // ColCount is published before FixedCols and RowCount before FixedRows; SetFixedCols and
  // SetFixedRows throw unless the count is already larger.
  Info.Property("ColCount", &TDrawGrid::ColCount, &TDrawGrid::SetColCount);
  Info.Property("DefaultColWidth", &TDrawGrid::DefaultColWidth, &TDrawGrid::SetDefaultColWidth);
  Info.Property("DefaultRowHeight", &TDrawGrid::DefaultRowHeight, &TDrawGrid::SetDefaultRowHeight);
  Info.Property("DefaultDrawing", &TDrawGrid::DefaultDrawing, &TDrawGrid::SetDefaultDrawing);
  Info.Property("FixedColor", &TDrawGrid::FixedColor, &TDrawGrid::SetFixedColor, "TColor");
  Info.Property("FixedCols", &TDrawGrid::FixedCols, &TDrawGrid::SetFixedCols);
  Info.Property("RowCount", &TDrawGrid::RowCount, &TDrawGrid::SetRowCount);
  Info.Property("FixedRows", &TDrawGrid::FixedRows, &TDrawGrid::SetFixedRows);
  Info.Property("GridLineWidth", &TDrawGrid::GridLineWidth, &TDrawGrid::SetGridLineWidth);
  Info.Property("Options", &TDrawGrid::Options, &TDrawGrid::SetOptions, "TGridOptions");
  PublishMember(Info, "OnDrawCell", &TDrawGrid::OnDrawCell);
  PublishMember(Info, "OnGetEditText", &TDrawGrid::OnGetEditText);
  PublishMember(Info, "OnSelectCell", &TDrawGrid::OnSelectCell);
  PublishMember(Info, "OnSetEditText", &TDrawGrid::OnSetEditText);
}

void TDrawGrid::DrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState State) {
  OnDrawCell(this, ACol, ARow, Rect, State);
}

std::string TDrawGrid::GetEditText(int ACol, int ARow) {
  std::string Value;
  // The value starts empty and the handler may fill it.
  OnGetEditText(this, ACol, ARow, Value);
  return Value;
}

void TDrawGrid::SetEditText(int ACol, int ARow, const std::string& Value) { OnSetEditText(this, ACol, ARow, Value); }

// --- string grid ---------------------------------------------------------------------------------

TANDREL_PUBLISH(TStringGrid) {}

std::string TStringGrid::Cells(int ACol, int ARow) const {
  // Keyed by (row, column); a missing entry reads as empty, with no range check.
  auto Found = Cells_.find({ARow, ACol});
  return Found != Cells_.end() ? Found->second : std::string();
}

void TStringGrid::SetCells(int ACol, int ARow, const std::string& Value) {
  // Only negative indexes throw, so text can be stored outside the counts until SizeChanged trims
  // it on a shrink.
  if (ACol < 0 || ARow < 0) throw EInvalidGridOperation(IndexOutOfRange);
  // An empty value removes the entry, so the map holds only non-empty text.
  if (Value.empty())
    Cells_.erase({ARow, ACol});
  else
    Cells_[{ARow, ACol}] = Value;
  // Code that fills the edited cell shows in the editor.
  if (IsCurrentCellEdited(ACol, ARow)) UpdateEditor();
  Invalidate();
}

std::string TStringGrid::GetEditText(int ACol, int ARow) {
  std::string Value = Cells(ACol, ARow);
  // OnGetEditText may replace the stored text given to the editor.
  OnGetEditText(this, ACol, ARow, Value);
  return Value;
}

void TStringGrid::SetEditText(int ACol, int ARow, const std::string& Value) {
  // Stores the text first, so OnSetEditText sees the cell already changed.
  SetCells(ACol, ARow, Value);
  TDrawGrid::SetEditText(ACol, ARow, Value);
}

void TStringGrid::DrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState State) {
  // Text is clipped to the cell, inset by the margin; OnDrawCell then runs and may draw over it.
  if (DefaultDrawing()) Canvas()->TextRect(Rect, Rect.Left + CellTextMargin, Rect.Top + CellTextMargin, Cells(ACol, ARow));
  TDrawGrid::DrawCell(ACol, ARow, Rect, State);
}

// Rebuilds the map without the deleted row and with each later row one up: cells (3, 0) and (5,
// 2), deleting row 3, leave (4, 2).
void TStringGrid::RowDeleted(int ARow) {
  std::map<std::pair<int, int>, std::string> Kept;
  for (auto& [Key, Text] : Cells_) {
    if (Key.first == ARow) continue;
    Kept[{Key.first > ARow ? Key.first - 1 : Key.first, Key.second}] = std::move(Text);
  }
  Cells_ = std::move(Kept);
}

void TStringGrid::SizeChanged(int OldColCount, int OldRowCount) {
  // Only a shrink in either count removes text, dropping cells outside the new counts.
  if (ColCount() >= OldColCount && RowCount() >= OldRowCount) return;
  std::erase_if(Cells_, [this](const auto& Cell) {
    return Cell.first.first >= RowCount() || Cell.first.second >= ColCount();
  });
}
