/*
 * A string grid whose cells take alignment, hint, edit style, pick list and font from
 * TCellProperties records kept per cell, per column and per row. It looks them up in that order
 * before falling back to the grid's own values. Each record reports its changes to the grid, which
 * then updates its in-place editor and repaints. The grid's editor is a TInplaceEditList: it puts
 * a button at the right end of the cell for the ellipsis and pick-list styles, and it drops a
 * popup list below the cell. The button and the popup call back into the editor, and the editor
 * asks the grid for the style and the list and raises the ellipsis event. Row deletion and
 * resizing shift or drop records so that their keys stay within the grid's rows and columns.
 */
#include "platform/ui/AlignGrid.h"

#include <algorithm>

#include "platform/core/Classes.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Keys.h"
#include "platform/ui/PublishControls.h"

TANDREL_ENUM_NAMES(TEditStyle, "esSimple", "esEllipsis", "esPickList")

namespace {

// Raised by the Make*Properties methods for a negative index.
const char* const IndexOutOfRange = "Grid index out of range";

// Room between a cell's border and its text.
constexpr int CellTextMargin = 2;

// Moves the entries of the rows below ARow up by one and drops ARow's.
template <class K, class V, class RowOf, class Shift>
void DropRow(std::map<K, V>& Map, int ARow, RowOf Row, Shift Up) {
  // A new map is built because std::map keys cannot be changed in place. For example, with ARow 2,
  // entries for rows 1, 2, 3 and 5 become rows 1, 2 (from 3) and 4.
  std::map<K, V> Kept;
  for (auto& [Key, Value] : Map) {
    int R = Row(Key);
    if (R == ARow) continue;
    // Kept takes ownership of the moved values. ARow's entries stay in Map and are destroyed when
    // Map is replaced.
    Kept.emplace(R > ARow ? Up(Key) : Key, std::move(Value));
  }
  Map = std::move(Kept);
}

}  // namespace

// --- cell properties -------------------------------------------------------------------------

TCellProperties::TCellProperties(TStringAlignGrid* Grid) : Grid_(Grid) {}

TCellProperties::~TCellProperties() = default;

// Every setter and font change ends here, so any change to a record updates the editor and
// repaints the grid.
void TCellProperties::Changed() { Grid_->PropertiesChanged(); }

void TCellProperties::FontChange(TObject* /*Sender*/) { Changed(); }

void TCellProperties::SetAlignment(std::optional<TAlignment> Value) {
  Alignment_ = Value;
  Changed();
}

void TCellProperties::SetHint(std::optional<std::string> Value) {
  Hint_ = std::move(Value);
  Changed();
}

void TCellProperties::SetEditStyle(std::optional<TEditStyle> Value) {
  EditStyle_ = Value;
  Changed();
}

TStrings* TCellProperties::PickList() const { return PickList_.get(); }

// Created on demand. PickList() stays nil until then, so CellPickList passes over records that
// never made one.
TStrings* TCellProperties::MakePickList() {
  if (!PickList_) PickList_ = std::make_unique<TStringList>();
  return PickList_.get();
}

TFont* TCellProperties::MakeFont() { return MakeFontIn(Font_); }

TFont* TCellProperties::MakeFixedFont() { return MakeFontIn(FixedFont_); }

// The new font copies the grid's font as it is at that moment and later changes to the grid's font
// are not copied. Changed runs because the cell's font now resolves to this record.
TFont* TCellProperties::MakeFontIn(std::unique_ptr<TFont>& Slot) {
  if (!Slot) {
    Slot = std::make_unique<TFont>();
    Slot->Assign(Grid_->Font());
    Slot->OnChange = TNotifyEvent::Of<&TCellProperties::FontChange>(this);
    Changed();
  }
  return Slot.get();
}

// --- grid ------------------------------------------------------------------------------------------

TANDREL_PUBLISH(TStringAlignGrid) {
  Info.Property("Alignment", &TStringAlignGrid::Alignment, &TStringAlignGrid::SetAlignment);
  PublishMember(Info, "OnEditButtonClick", &TStringAlignGrid::OnEditButtonClick);
}

TStringAlignGrid::TStringAlignGrid(TComponent* AOwner) : TStringGrid(AOwner) {}

TStringAlignGrid::~TStringAlignGrid() = default;

// An equal value returns early, so there is no repaint.
void TStringAlignGrid::SetAlignment(TAlignment Value) {
  if (Value == Alignment_) return;
  Alignment_ = Value;
  Invalidate();
}

void TStringAlignGrid::PropertiesChanged() {
  // The editor's button follows the current cell's edit style.
  UpdateEditor();
  Invalidate();
}

TCellProperties* TStringAlignGrid::CellProperties(int ACol, int ARow) const {
  // Keys are (row, column). DropRow and SizeChanged read first as the row.
  auto Found = CellProps_.find({ARow, ACol});
  return Found != CellProps_.end() ? Found->second.get() : nullptr;
}

TCellProperties* TStringAlignGrid::ColProperties(int ACol) const {
  auto Found = ColProps_.find(ACol);
  return Found != ColProps_.end() ? Found->second.get() : nullptr;
}

TCellProperties* TStringAlignGrid::RowProperties(int ARow) const {
  auto Found = RowProps_.find(ARow);
  return Found != RowProps_.end() ? Found->second.get() : nullptr;
}

TCellProperties& TStringAlignGrid::MakeCellProperties(int ACol, int ARow) {
  // Only negative indices are refused. A record for a cell beyond the current counts is kept until
  // SizeChanged next drops it.
  if (ACol < 0 || ARow < 0) throw EInvalidGridOperation(IndexOutOfRange);
  auto& Slot = CellProps_[{ARow, ACol}];
  if (!Slot) Slot = std::make_unique<TCellProperties>(this);
  return *Slot;
}

TCellProperties& TStringAlignGrid::MakeColProperties(int ACol) {
  if (ACol < 0) throw EInvalidGridOperation(IndexOutOfRange);
  auto& Slot = ColProps_[ACol];
  if (!Slot) Slot = std::make_unique<TCellProperties>(this);
  return *Slot;
}

TCellProperties& TStringAlignGrid::MakeRowProperties(int ARow) {
  if (ARow < 0) throw EInvalidGridOperation(IndexOutOfRange);
  auto& Slot = RowProps_[ARow];
  if (!Slot) Slot = std::make_unique<TCellProperties>(this);
  return *Slot;
}

TAlignment TStringAlignGrid::CellAlignment(int ACol, int ARow) const {
  // Precedence is cell, then column, then row, then the grid's Alignment_. For example, if column
  // 2 says right and row 3 says centre, cell (2,3) with no alignment of its own is
  // right-justified.
  for (const TCellProperties* P : {CellProperties(ACol, ARow), ColProperties(ACol), RowProperties(ARow)})
    if (P != nullptr && P->Alignment()) return *P->Alignment();
  return Alignment_;
}

std::string TStringAlignGrid::CellHint(int ACol, int ARow) const {
  for (const TCellProperties* P : {CellProperties(ACol, ARow), ColProperties(ACol), RowProperties(ARow)})
    if (P != nullptr && P->Hint()) return *P->Hint();
  return Hint();
}

TEditStyle TStringAlignGrid::CellEditStyle(int ACol, int ARow) const {
  for (const TCellProperties* P : {CellProperties(ACol, ARow), ColProperties(ACol), RowProperties(ARow)})
    if (P != nullptr && P->EditStyle()) return *P->EditStyle();
  // With no record setting a style, the editor shows no button.
  return esSimple;
}

TStrings* TStringAlignGrid::CellPickList(int ACol, int ARow) const {
  for (const TCellProperties* P : {CellProperties(ACol, ARow), ColProperties(ACol), RowProperties(ARow)})
    if (P != nullptr && P->PickList() != nullptr) return P->PickList();
  return nullptr;
}

TFont* TStringAlignGrid::CellFont(int ACol, int ARow) const {
  // The cell's own font applies even in fixed cells. Column and row records give FixedFont for
  // cells in a fixed row or column and Font otherwise. For example, with FixedRows 1, cell (2,0)
  // ignores column 2's Font and falls to row 0's FixedFont, then the grid's Font.
  bool Fixed = ACol < FixedCols() || ARow < FixedRows();
  if (const TCellProperties* Own = CellProperties(ACol, ARow); Own != nullptr && Own->Font() != nullptr)
    return Own->Font();
  for (const TCellProperties* P : {ColProperties(ACol), RowProperties(ARow)}) {
    TFont* Font = P == nullptr ? nullptr : Fixed ? P->FixedFont() : P->Font();
    if (Font != nullptr) return Font;
  }
  return Font();
}

// The current cell's column and row go to the handler.
void TStringAlignGrid::EditButtonClick() { OnEditButtonClick(this, Col(), Row()); }

TInplaceEditList* TStringAlignGrid::InplaceEditList() const {
  // The cast holds because CreateEditor makes a TInplaceEditList.
  return static_cast<TInplaceEditList*>(InplaceEditor());
}

TInplaceEdit* TStringAlignGrid::CreateEditor() { return new TInplaceEditList(this); }

void TStringAlignGrid::DrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState State) {
  if (DefaultDrawing()) {
    TCanvas* C = Canvas();
    // Saved before Assign replaces the canvas font's colour with the cell font's.
    TColor Color = C->Font()->Color();
    C->Font()->Assign(CellFont(ACol, ARow));
    // Selected cells keep the highlight colour the grid chose.
    if (State.Contains(gdSelected)) C->Font()->SetColor(Color);
    std::string Text = Cells(ACol, ARow);
    int Width = C->TextWidth(Text);
    int X = Rect.Left + CellTextMargin;
    // For example, with Rect.Left 10, Rect.Right 70 and a text 20 wide: left gives 12, right gives
    // 70 - 2 - 20 = 48, centre gives 10 + (60 - 20) / 2 = 30.
    switch (CellAlignment(ACol, ARow)) {
      case taRightJustify: X = Rect.Right - CellTextMargin - Width; break;
      case taCenter: X = Rect.Left + (Rect.Width() - Width) / 2; break;
      default: break;
    }
    C->TextRect(Rect, X, Rect.Top + CellTextMargin, Text);
  }
  // Calls TDrawGrid's DrawCell, not TStringGrid's, and does so whether or not this method drew the
  // text.
  TDrawGrid::DrawCell(ACol, ARow, Rect, State);
}

void TStringAlignGrid::RowDeleted(int ARow) {
  // Cell records of the deleted row go and those below move up one row. Column records are
  // untouched because the columns do not change.
  DropRow(CellProps_, ARow, [](const std::pair<int, int>& K) { return K.first; },
          [](const std::pair<int, int>& K) { return std::pair<int, int>(K.first - 1, K.second); });
  DropRow(RowProps_, ARow, [](int K) { return K; }, [](int K) { return K - 1; });
  TStringGrid::RowDeleted(ARow);
}

void TStringAlignGrid::SizeChanged(int OldColCount, int OldRowCount) {
  // RowCount and ColCount already hold the new counts. For example, shrinking ColCount from 5 to 3
  // drops column records 3 and 4 and every cell record in those columns.
  std::erase_if(CellProps_, [this](const auto& Cell) {
    return Cell.first.first >= RowCount() || Cell.first.second >= ColCount();
  });
  std::erase_if(ColProps_, [this](const auto& Col) { return Col.first >= ColCount(); });
  std::erase_if(RowProps_, [this](const auto& Row) { return Row.first >= RowCount(); });
  TStringGrid::SizeChanged(OldColCount, OldRowCount);
}

// --- edit button ------------------------------------------------------------------------------

TANDREL_PUBLISH(TInplaceEditButton) {}

// The button starts hidden and takes no tab stop, so focus stays with the editor. Its parent is
// set by the editor's constructor.
TInplaceEditButton::TInplaceEditButton(TInplaceEditList* AEditor) : TCustomControl(AEditor), Editor_(AEditor) {
  SetTabStop(false);
  SetInitialVisible(false);
  SetColor(clBtnFace);
}

void TInplaceEditButton::Click() {
  TCustomControl::Click();
  Editor_->ButtonClick();
}

void TInplaceEditButton::Paint() {
  TCanvas* C = Canvas();
  C->Brush()->SetColor(clBtnFace);
  C->FillRect(ClientRect());
  // The mark is "v" for a pick list and "..." for the ellipsis, centred in the button.
  std::string Mark = Editor_->EditStyle() == esPickList ? "v" : "...";
  C->TextRect(ClientRect(), (Width() - C->TextWidth(Mark)) / 2, (Height() - C->TextHeight(Mark)) / 2, Mark);
}

// --- pick list ----------------------------------------------------------------------------------

TANDREL_PUBLISH(TPickListPopup) {}

TPickListPopup::TPickListPopup(TInplaceEditList* AEditor) : TCustomControl(AEditor), Editor_(AEditor) {
  SetTabStop(false);
  SetInitialVisible(false);
  SetColor(clWindow);
}

// The font height's magnitude is used because Height may be negative. The extra 4 leaves
// CellTextMargin above and below the text.
int TPickListPopup::ItemHeight() const { return std::abs(Font()->Height()) + 4; }

int TPickListPopup::ItemAt(int Y) const {
  if (Y < 0) return -1;
  int Index = Y / ItemHeight();
  // Returns -1 below the last item as well as above the top.
  return Index < static_cast<int>(Editor_->Items().size()) ? Index : -1;
}

// The release chooses, as a list box drop-down does.
void TPickListPopup::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  // Other buttons, and releases outside the list, leave the list open.
  if (Button != mbLeft || !ClientRect().Contains({X, Y})) return;
  int Index = ItemAt(Y);
  if (Index < 0) return;
  Editor_->SetItemIndex(Index);
  // Accepting copies the chosen item into the editor's text.
  Editor_->CloseUp(true);
}

void TPickListPopup::Paint() {
  TCanvas* C = Canvas();
  const auto& Items = Editor_->Items();
  for (int I = 0; I < static_cast<int>(Items.size()); ++I) {
    TRect Line = Bounds(0, I * ItemHeight(), Width(), ItemHeight());
    bool Chosen = I == Editor_->ItemIndex();
    C->Brush()->SetColor(Chosen ? clHighlight : clWindow);
    C->Font()->SetColor(Chosen ? clHighlightText : clWindowText);
    C->FillRect(Line);
    C->TextRect(Line, Line.Left + CellTextMargin, Line.Top + CellTextMargin, Items[static_cast<size_t>(I)]);
  }
}

// --- editor ---------------------------------------------------------------------------------------

TANDREL_PUBLISH(TInplaceEditList) {}

TInplaceEditList::TInplaceEditList(TStringAlignGrid* AGrid)
    : TInplaceEdit(AGrid), Button_(new TInplaceEditButton(this)), PickList_(new TPickListPopup(this)) {
  Button_->SetParent(AGrid);
  // The popup's parent is the form when the grid has one, so the list is laid out in the form's
  // coordinates rather than inside the grid.
  TWinControl* Holder = AGrid->ParentForm() != nullptr ? static_cast<TWinControl*>(AGrid->ParentForm()) : AGrid;
  PickList_->SetParent(Holder);
}

TStringAlignGrid* TInplaceEditList::AlignGrid() const { return static_cast<TStringAlignGrid*>(Grid()); }

// The style follows the grid's current cell, so moving to another cell can change or remove the
// button.
TEditStyle TInplaceEditList::EditStyle() const { return AlignGrid()->CellEditStyle(Grid()->Col(), Grid()->Row()); }

void TInplaceEditList::PlaceOn(const TRect& Cell) {
  // An open list is closed without accepting before the editor moves to another cell.
  CloseUp(false);
  Cell_ = Cell;
  Layout();
}

// The button takes the right end of the cell while the editor shows.
void TInplaceEditList::Layout() {
  // The button needs a non-simple style, a visible editor and a non-empty cell. Room is capped at
  // the cell width, so a cell narrower than ButtonWidth leaves the editor a width of 0.
  bool HasButton = EditStyle() != esSimple && Visible() && !Cell_.IsEmpty();
  int Room = HasButton ? std::min(ButtonWidth, Cell_.Width()) : 0;
  SetBounds(Cell_.Left, Cell_.Top, Cell_.Width() - Room, Cell_.Height());
  if (HasButton) Button_->SetBounds(Cell_.Right - Room, Cell_.Top, Room, Cell_.Height());
  Button_->SetVisible(HasButton);
  Button_->Invalidate();
}

// Hiding the editor also closes its list, and the layout is redone so the button hides too.
void TInplaceEditList::VisibleChanged() {
  TInplaceEdit::VisibleChanged();
  if (!Visible()) CloseUp(false);
  Layout();
}

void TInplaceEditList::DoExit() {
  CloseUp(false);
  TInplaceEdit::DoExit();
}

void TInplaceEditList::ButtonClick() {
  // For a pick list the button toggles the list. For the ellipsis it raises the grid's
  // OnEditButtonClick. For the simple style it does nothing.
  switch (EditStyle()) {
    case esPickList:
      if (DroppedDown_)
        CloseUp(false);
      else
        DropDown();
      return;
    case esEllipsis:
      AlignGrid()->EditButtonClick();
      return;
    default:
      return;
  }
}

void TInplaceEditList::DropDown() {
  if (DroppedDown_ || EditStyle() != esPickList) return;
  // The items are copied at each drop, so changes to the cell's pick list show at the next drop.
  // The chosen item is the one exactly equal to the editor's text, or -1 if none matches.
  Items_.clear();
  if (TStrings* List = AlignGrid()->CellPickList(Grid()->Col(), Grid()->Row()))
    for (int I = 0; I < List->Count(); ++I) Items_.push_back(List->Strings(I));
  auto Found = std::find(Items_.begin(), Items_.end(), Text());
  ItemIndex_ = Found != Items_.end() ? static_cast<int>(Found - Items_.begin()) : -1;
  // Below the cell, in the coordinates of the list's parent.
  TWinControl* Holder = PickList_->Parent();
  // The cell's bottom-left corner goes from grid coordinates to screen coordinates and then into
  // the popup parent's coordinates.
  TPoint Corner = Holder->ScreenToClient(Grid()->ClientToScreen({Cell_.Left, Cell_.Bottom}));
  // At least one line is shown even with no items, and at most DropDownCount lines.
  int Lines = std::clamp(static_cast<int>(Items_.size()), 1, DropDownCount);
  PickList_->SetBounds(Corner.X, Corner.Y, Cell_.Width(), Lines * PickList_->ItemHeight());
  DroppedDown_ = true;
  PickList_->Show();
  PickList_->Invalidate();
}

void TInplaceEditList::CloseUp(bool Accept) {
  if (!DroppedDown_) return;
  // The flag is cleared before hiding. Without Accept, or with no valid item, the list only hides
  // and the text stays as it is.
  DroppedDown_ = false;
  PickList_->Hide();
  if (!Accept || ItemIndex_ < 0 || ItemIndex_ >= static_cast<int>(Items_.size())) return;
  SetText(Items_[static_cast<size_t>(ItemIndex_)]);
  SelectAll();
}

void TInplaceEditList::SetItemIndex(int Value) {
  if (Items_.empty()) return;
  // Out-of-range indices are clamped. For example, with 5 items, ItemIndex 1 and a DropDownCount
  // of 8, Page Up gives -7, which becomes 0.
  ItemIndex_ = std::clamp(Value, 0, static_cast<int>(Items_.size()) - 1);
  PickList_->Invalidate();
}

bool TInplaceEditList::WantsKey(Word Key, TShiftState Shift) const {
  // While the list is open its navigation keys are claimed so the grid does not act on them. The
  // style keys below match those that KeyDown handles.
  if (DroppedDown_) {
    switch (Key) {
      case VK_UP:
      case VK_DOWN:
      case VK_PRIOR:
      case VK_NEXT:
      case VK_HOME:
      case VK_END:
      case VK_RETURN:
      case VK_ESCAPE: return true;
      default: break;
    }
  }
  TEditStyle Style = EditStyle();
  if (Style == esPickList && (Key == VK_F4 || (Key == VK_DOWN && Shift.Contains(ssAlt)))) return true;
  if (Style == esEllipsis && Key == VK_RETURN && Shift.Contains(ssCtrl)) return true;
  return TInplaceEdit::WantsKey(Key, Shift);
}

// The dropped list takes the keys that move in it; the others go on to the
// editor and the grid.
void TInplaceEditList::KeyDown(Word& Key, TShiftState Shift) {
  if (DroppedDown_) {
    int Last = static_cast<int>(Items_.size()) - 1;
    switch (Key) {
      case VK_UP:
      case VK_DOWN:
        if (Shift.Contains(ssAlt))
          CloseUp(true);
        else
          SetItemIndex(ItemIndex_ < 0 ? 0 : ItemIndex_ + (Key == VK_UP ? -1 : 1));
        break;
      case VK_PRIOR: SetItemIndex(ItemIndex_ - DropDownCount); break;
      // With no selection, Page Down counts from item 0.
      case VK_NEXT: SetItemIndex(std::max(ItemIndex_, 0) + DropDownCount); break;
      case VK_HOME: SetItemIndex(0); break;
      case VK_END: SetItemIndex(Last); break;
      case VK_RETURN: CloseUp(true); break;
      case VK_ESCAPE:
      case VK_F4: CloseUp(false); break;
      default: TInplaceEdit::KeyDown(Key, Shift); return;
    }
    // A handled key is zeroed so the editor and the grid do not act on it as well.
    Key = 0;
    return;
  }
  TEditStyle Style = EditStyle();
  if (Style == esPickList && (Key == VK_F4 || (Key == VK_DOWN && Shift.Contains(ssAlt)))) {
    DropDown();
    Key = 0;
    return;
  }
  if (Style == esEllipsis && Key == VK_RETURN && Shift.Contains(ssCtrl)) {
    ButtonClick();
    Key = 0;
    return;
  }
  TInplaceEdit::KeyDown(Key, Shift);
}

// Typing closes the list and edits the text.
void TInplaceEditList::KeyPress(char32_t& Key) {
  // Any typed character closes the list without accepting it.
  CloseUp(false);
  TInplaceEdit::KeyPress(Key);
}
