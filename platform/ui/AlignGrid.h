#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Grids.h"

class TStringList;
class TStrings;
class TStringAlignGrid;
class TInplaceEditList;

// How a cell is edited: in the plain editor; with a button beside the
// editor that runs the grid's OnEditButtonClick (Ctrl+Enter presses it too);
// or with a button that drops down a list of texts to choose from (F4 and
// Alt+Down drop it too).
enum TEditStyle { esSimple, esEllipsis, esPickList };
TANDREL_ENUM(TEditStyle);

// Sender, column, row.
using TCellNotifyEvent = TEvent<"TCellNotifyEvent", TObject*, int, int>;

// What one cell, column or row sets for itself. A cell takes what it leaves
// unset from its column, then its row, then the grid.
class TCellProperties {
 public:
  explicit TCellProperties(TStringAlignGrid* Grid);
  ~TCellProperties();
  TCellProperties(const TCellProperties&) = delete;
  TCellProperties& operator=(const TCellProperties&) = delete;

  std::optional<TAlignment> Alignment() const { return Alignment_; }
  void SetAlignment(std::optional<TAlignment> Value);
  std::optional<std::string> Hint() const { return Hint_; }
  void SetHint(std::optional<std::string> Value);
  std::optional<TEditStyle> EditStyle() const { return EditStyle_; }
  void SetEditStyle(std::optional<TEditStyle> Value);
  // The texts of the drop-down list; nil until made.
  TStrings* PickList() const;
  TStrings* MakePickList();
  // The font of the cells, and of a column's or row's fixed cells (a cell's
  // own font serves it fixed or not); nil until made, as a copy of the
  // grid's font.
  TFont* Font() const { return Font_.get(); }
  TFont* MakeFont();
  TFont* FixedFont() const { return FixedFont_.get(); }
  TFont* MakeFixedFont();

 private:
  TFont* MakeFontIn(std::unique_ptr<TFont>& Slot);
  void FontChange(TObject* Sender);
  void Changed();

  TStringAlignGrid* Grid_;
  std::optional<TAlignment> Alignment_;
  std::optional<std::string> Hint_;
  std::optional<TEditStyle> EditStyle_;
  std::unique_ptr<TStringList> PickList_;
  std::unique_ptr<TFont> Font_;
  std::unique_ptr<TFont> FixedFont_;
};

// A string grid whose cells, columns and rows carry their own alignment,
// hint, fonts and way of editing: an edit button, or a pick list.
class TStringAlignGrid : public TStringGrid {
  TANDREL_CLASS(TStringAlignGrid, TStringGrid)

  explicit TStringAlignGrid(TComponent* AOwner);
  ~TStringAlignGrid() override;

  // The alignment of cells that nothing else aligns.
  TAlignment Alignment() const { return Alignment_; }
  void SetAlignment(TAlignment Value);

  // What a cell, column or row sets; nil while it sets nothing.
  TCellProperties* CellProperties(int ACol, int ARow) const;
  TCellProperties* ColProperties(int ACol) const;
  TCellProperties* RowProperties(int ARow) const;
  // The same, made on first use; a negative index raises
  // EInvalidGridOperation. Cells, columns and rows outside the grid may be
  // set; they go when the grid shrinks past them.
  TCellProperties& MakeCellProperties(int ACol, int ARow);
  TCellProperties& MakeColProperties(int ACol);
  TCellProperties& MakeRowProperties(int ARow);

  // What a cell shows and how it is edited, from the cell, its column, its
  // row, then the grid (the grid's Hint, no pick list, a plain editor).
  // A fixed cell takes the fixed font of its column or row.
  TAlignment CellAlignment(int ACol, int ARow) const;
  std::string CellHint(int ACol, int ARow) const;
  TEditStyle CellEditStyle(int ACol, int ARow) const;
  TStrings* CellPickList(int ACol, int ARow) const;
  TFont* CellFont(int ACol, int ARow) const;

  // Runs OnEditButtonClick for the current cell, as its edit button does.
  void EditButtonClick();
  TInplaceEditList* InplaceEditList() const;

  TCellNotifyEvent OnEditButtonClick;

 protected:
  friend class TCellProperties;

  TInplaceEdit* CreateEditor() override;
  void DrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState State) override;
  void RowDeleted(int ARow) override;
  void SizeChanged(int OldColCount, int OldRowCount) override;
  // A setting changed: repaint, and let the editor follow.
  void PropertiesChanged();

 private:
  TAlignment Alignment_ = taLeftJustify;
  // Keyed by row, then column.
  std::map<std::pair<int, int>, std::unique_ptr<TCellProperties>> CellProps_;
  std::map<int, std::unique_ptr<TCellProperties>> ColProps_;
  std::map<int, std::unique_ptr<TCellProperties>> RowProps_;
};

// The button beside the editor of a cell with an edit button or a pick list.
class TInplaceEditButton : public TCustomControl {
  TANDREL_CLASS(TInplaceEditButton, TCustomControl)

  explicit TInplaceEditButton(TInplaceEditList* AEditor);

  void Click() override;

 protected:
  void Paint() override;

 private:
  TInplaceEditList* Editor_;
};

// The list a pick-list cell drops down below itself: a click chooses a line.
class TPickListPopup : public TCustomControl {
  TANDREL_CLASS(TPickListPopup, TCustomControl)

  explicit TPickListPopup(TInplaceEditList* AEditor);

  int ItemHeight() const;
  // The line under a point; -1 outside the lines.
  int ItemAt(int Y) const;

 protected:
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Paint() override;

 private:
  TInplaceEditList* Editor_;
};

// The editor of a TStringAlignGrid: the current cell's edit style decides
// whether a button stands beside it and what the button does.
class TInplaceEditList : public TInplaceEdit {
  TANDREL_CLASS(TInplaceEditList, TInplaceEdit)

  static constexpr int ButtonWidth = 16;
  static constexpr int DropDownCount = 8;

  explicit TInplaceEditList(TStringAlignGrid* AGrid);

  TStringAlignGrid* AlignGrid() const;
  TEditStyle EditStyle() const;
  // Shown beside the editor while the cell has a button.
  TInplaceEditButton* Button() const { return Button_; }
  TPickListPopup* PickList() const { return PickList_; }

  // The texts shown in the dropped list, the line chosen in it (-1: none).
  bool DroppedDown() const { return DroppedDown_; }
  const std::vector<std::string>& Items() const { return Items_; }
  int ItemIndex() const { return ItemIndex_; }
  void SetItemIndex(int Value);
  void DropDown();
  // With Accept, the chosen line becomes the cell's text as if typed.
  void CloseUp(bool Accept);
  // What the button does: the pick list drops down or closes; the edit
  // button runs the grid's OnEditButtonClick.
  void ButtonClick();

 protected:
  void PlaceOn(const TRect& Cell) override;
  bool WantsKey(Word Key, TShiftState Shift) const override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void VisibleChanged() override;
  void DoExit() override;

 private:
  void Layout();

  TInplaceEditButton* Button_;
  TPickListPopup* PickList_;
  TRect Cell_{};
  bool DroppedDown_ = false;
  std::vector<std::string> Items_;
  int ItemIndex_ = -1;
};
