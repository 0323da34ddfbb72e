/*
 * Implements a list view control that draws and lays out its items itself, in icon, small-icon,
 * list and report styles. Items and columns live in collections owned by the view. Item setters
 * call back into the view for the OnChanging veto, the OnChange and selection events, repainting
 * and re-sorting. Collection notifications feed an incremental sort: one waiting item is moved by
 * binary search, and anything more triggers a full stable sort. ItemRect computes every layout
 * from the font and image lists, and painting, hit testing and the caption editor's placement all
 * use it.
 */
#include "platform/ui/ListView.h"

#include <algorithm>
#include <vector>

#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageList.h"
#include "platform/ui/InplaceEdit.h"
#include "platform/ui/Keys.h"
#include "platform/ui/PublishControls.h"

// The names follow the order of the enum values declared in the header, so both lists must be
// reordered together.
TANDREL_ENUM_NAMES(TViewStyle, "vsIcon", "vsSmallIcon", "vsList", "vsReport")
TANDREL_ENUM_NAMES(TSortType, "stNone", "stData", "stText", "stBoth")
TANDREL_ENUM_NAMES(TItemChange, "ctText", "ctImage", "ctState")
TANDREL_ENUM_NAMES(TIconArrangement, "iaTop", "iaLeft")

namespace {

// Room around texts in rows, headers and fitted columns.
constexpr int TextPadding = 6;
// Added to the taller of text and small image for a row's height, and used as the gap between a
// small image and its text.
constexpr int RowPadding = 4;
// Added to the text height for the report header's height.
constexpr int HeaderPadding = 8;
// Each icon-view cell is this wide; it also sets icons per row and the minimum width of the
// caption editor.
constexpr int IconCellWidth = 75;
// Used for the icon cell height when no large image list is set.
constexpr int DefaultIconSize = 32;

// A caption cut to whole characters with "..." so it stays inside Width.
std::string FitWithEllipsis(const TCanvas& C, std::string Text, int Width) {
  // A text that already fits is returned unchanged, without "...".
  if (C.TextExtent(Text).cx <= Width) return Text;
  while (!Text.empty()) {
    // Drops one UTF-8 character: the last byte, then any continuation bytes (10xxxxxx) before it.
    // For "café", this removes the trailing byte of "é", leaving its lead byte.
    do Text.pop_back();
    while (!Text.empty() && (static_cast<unsigned char>(Text.back()) & 0xC0) == 0x80);
    // A lead byte (11xxxxxx) left behind is removed too, so "café" becomes "caf" and not a broken
    // sequence. Plain ASCII bytes are never lead bytes, so "cafe" simply becomes "caf".
    if (!Text.empty() && (static_cast<unsigned char>(Text.back()) & 0xC0) == 0xC0) Text.pop_back();
    // The loop ends once the shortened text plus "..." fits; if the text runs out, only "..." is
    // returned, even if it is wider than Width.
    if (C.TextExtent(Text + "...").cx <= Width) break;
  }
  return Text + "...";
}

// Points Field at Value, asking to be told when Value goes away.
void ReplaceReference(TComponent* Self, TImageList*& Field, TImageList* Value) {
  // Stops the old list from notifying Self; otherwise Self would still be told when a list it no
  // longer uses is freed.
  if (Field != nullptr) Field->RemoveFreeNotification(Self);
  Field = Value;
  // Registering makes the list's destruction reach Notification, which clears the field.
  if (Value != nullptr) Value->FreeNotification(Self);
}

// Measures with a shared renderer, so column widths can be computed outside of painting, with no
// canvas at hand.
int TextWidthIn(const TFont& Font, const std::string& Text) { return TextRenderer().TextExtent(Font, Text).cx; }
// The height of a sample text is used as the line height for rows and headers.
int TextHeightOf(const TFont& Font) { return TextRenderer().TextExtent(Font, "Ag").cy; }

}  // namespace

// The caption editor: Enter keeps the text, Esc drops it, and so does the
// focus leaving (keeping it). Enter and Esc are its own, as the native
// editor's, so a form's key preview does not see them.
class TListViewEditor : public TInplaceTextEdit {
  TANDREL_CLASS(TListViewEditor, TInplaceTextEdit)

  explicit TListViewEditor(TListView* AOwner) : TInplaceTextEdit(AOwner), ListView_(AOwner) {}

  // Enter and Esc are intercepted before the base editor sees them; Result = 1 marks the message
  // as handled.
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_KEYDOWN && (Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE)) {
      // Enter accepts the text and Esc discards it; neither reaches the base editor.
      ListView_->EndEditing(Message.WParam == VK_RETURN);
      Message.Result = 1;
      return;
    }
    TInplaceTextEdit::WndProc(Message);
  }

 protected:
  // Losing focus accepts the edit. When EndEditing itself moves the focus, this nested call
  // returns at once, because EditItem_ has already been cleared.
  void DoExit() override {
    TInplaceTextEdit::DoExit();
    ListView_->EndEditing(true);
  }

 private:
  // The owning view, set once in the constructor.
  TListView* ListView_;
};

TANDREL_PUBLISH(TListViewEditor) {}

// --- columns ------------------------------------------------------------------------

TANDREL_PUBLISH(TListColumn) {
  Info.Property("Alignment", &TListColumn::Alignment, &TListColumn::SetAlignment);
  Info.Property("Caption", &TListColumn::Caption, &TListColumn::SetCaption);
  Info.Property("ImageIndex", &TListColumn::ImageIndex, &TListColumn::SetImageIndex, "TImageIndex");
  Info.Property("Width", &TListColumn::Width, &TListColumn::SetWidth, "TWidth");
}

TListColumn::TListColumn(TCollection* Collection) : TCollectionItem(Collection) {}

// Null while the column is not in a TListColumns.
TListView* TListColumn::ListView() const {
  auto* Columns = dynamic_cast<TListColumns*>(Collection());
  return Columns != nullptr ? Columns->Owner() : nullptr;
}

void TListColumn::SetCaption(const std::string& Value) {
  if (Value == Caption_) return;
  Caption_ = Value;
  Changed();
}

void TListColumn::SetWidth(int Value) {
  // Values below ColumnAutoSizeUseHeader become 0, and -1 and -2 stay as automatic modes. For
  // example, SetWidth(-5) stores 0.
  if (Value < ColumnAutoSizeUseHeader) Value = 0;
  if (Value == WidthType_) return;
  WidthType_ = Value;
  Changed();
}

void TListColumn::SetAlignment(TAlignment Value) {
  if (Value == Alignment_) return;
  Alignment_ = Value;
  Changed();
}

void TListColumn::SetImageIndex(int Value) {
  if (Value == ImageIndex_) return;
  ImageIndex_ = Value;
  Changed();
}

int TListColumn::Width() const {
  // A non-negative stored value is the width in pixels; negative values are recomputed on every
  // call from all the items.
  if (WidthType_ >= 0) return WidthType_;
  TListView* LV = ListView();
  if (LV == nullptr) return 0;
  // ColumnAutoSizeUseHeader also measures the header caption; ColumnAutoSize measures the items
  // only.
  int Width = FittedWidth(WidthType_ == ColumnAutoSizeUseHeader);
  // The last column fitted to its header also takes the room left over.
  const TListColumns* Columns = LV->Columns();
  // For example, with ClientWidth 300 and earlier columns of 100 and 80, the last column is at
  // least 120 wide. Only earlier columns are summed, so the recursion through Width() ends.
  if (WidthType_ == ColumnAutoSizeUseHeader && Index() == Columns->Count() - 1) {
    int Others = 0;
    for (int I = 0; I < Index(); ++I) Others += Columns->Items(I)->Width();
    Width = std::max(Width, LV->ClientWidth() - Others);
  }
  return Width;
}

// Only called from Width after the view was found, so LV is not null here. Example: widest text
// 40, with 16-pixel small images, in column 0: 40 + 12 + 16 + 4 = 72.
int TListColumn::FittedWidth(bool WithHeader) const {
  TListView* LV = ListView();
  const TFont& Font = *LV->Font();
  int Widest = 0;
  for (int I = 0; I < LV->Items()->Count(); ++I)
    Widest = std::max(Widest, TextWidthIn(Font, LV->Items()->Item(I)->ColumnText(Index())));
  Widest += 2 * TextPadding;
  // Only the first column also holds the small image.
  if (Index() == 0 && LV->SmallImages() != nullptr) Widest += LV->SmallImages()->Width() + RowPadding;
  if (WithHeader) Widest = std::max(Widest, TextWidthIn(Font, Caption_) + 2 * TextPadding);
  return Widest;
}

// Fields are copied directly and Changed runs once at the end, instead of once per setter.
void TListColumn::Assign(const TPersistent* Source) {
  auto* Other = dynamic_cast<const TListColumn*>(Source);
  if (Other == nullptr) {
    TCollectionItem::Assign(Source);
    return;
  }
  Caption_ = Other->Caption_;
  WidthType_ = Other->WidthType_;
  Alignment_ = Other->Alignment_;
  ImageIndex_ = Other->ImageIndex_;
  Changed();
}

TANDREL_PUBLISH(TListColumns) {}

// NewItem<TListColumn> makes the collection create TListColumn objects on Add.
TListColumns::TListColumns(TListView* Owner) : TCollection(Owner, TCollection::NewItem<TListColumn>), Owner_(Owner) {}

// Any change to a column repaints the whole view, because widths move every later column.
void TListColumns::Update(TCollectionItem* /*Item*/) { Owner_->Invalidate(); }

// --- items ----------------------------------------------------------------------------

TANDREL_PUBLISH(TListItem) {
  Info.Property("Caption", &TListItem::Caption, &TListItem::SetCaption);
  Info.Property("Checked", &TListItem::Checked, &TListItem::SetChecked);
  Info.Property("ImageIndex", &TListItem::ImageIndex, &TListItem::SetImageIndex, "TImageIndex");
  Info.Property("SubItems", &TListItem::SubItems, &TListItem::SetSubItems);
}

// Joins the list once whole, as joining re-sorts a sorted list.
TListItem::TListItem(TCollection* Collection)
    : TCollectionItem(nullptr), SubItems_(std::make_unique<TStringList>()) {
  // Edits to sub-items bump the view's revision and repaint it. While the item is in no list,
  // ListView() is null and nothing is told.
  SubItems_->OnChange = [this](TStrings*) {
    if (TListView* LV = ListView()) LV->SubItemsChanged();
  };
  SetCollection(Collection);
}

TListItem::~TListItem() {
  // Runs while the item can still find its view, so editing ends and OnDeletion fires before the
  // item goes away.
  if (TListView* LV = ListView()) LV->ItemDeleting(this);
}

// Null while the item is not in a TListItems.
TListView* TListItem::ListView() const {
  auto* Items = dynamic_cast<TListItems*>(Collection());
  return Items != nullptr ? Items->Owner() : nullptr;
}

TStrings* TListItem::SubItems() const { return SubItems_.get(); }

void TListItem::SetSubItems(TStrings* Value) { SubItems_->Assign(Value); }

std::string TListItem::ColumnText(int Column) const {
  if (Column == 0) return Caption_;
  // Example: column 2 reads SubItems[1]; negative or out-of-range columns give an empty string.
  return Column > 0 && Column <= SubItems_->Count() ? SubItems_->Strings(Column - 1) : std::string();
}

void TListItem::SetCaption(const std::string& Value) {
  if (Value == Caption_) return;
  TListView* LV = ListView();
  // OnChanging can veto the change; a vetoed caption stays as it was and no event fires. Outside a
  // list there is nobody to ask.
  if (LV != nullptr && !LV->CanChange(this, ctText)) return;
  Caption_ = Value;
  if (LV == nullptr) return;
  LV->Invalidate();
  LV->Change(this, ctText);
  // Only text-based sorts depend on the caption. CaptionChanged moves the item now, or queues it
  // while the items are being updated.
  if (LV->SortType() == stText || LV->SortType() == stBoth) LV->CaptionChanged(this);
}

void TListItem::SetImageIndex(int Value) {
  if (Value == ImageIndex_) return;
  TListView* LV = ListView();
  // The image does not affect sorting, so no re-placement follows.
  if (LV != nullptr && !LV->CanChange(this, ctImage)) return;
  ImageIndex_ = Value;
  if (LV == nullptr) return;
  LV->Invalidate();
  LV->Change(this, ctImage);
}

void TListItem::SetSelected(bool Value) {
  TListView* LV = ListView();
  if (LV == nullptr) {
    // Outside a list only the flag is stored, with no events.
    Selected_ = Value;
    return;
  }
  // In single selection, the other items must let go first; if any refuses, this item stays
  // unselected.
  if (Value && !LV->MultiSelect() && !LV->DeselectOthers(this)) return;
  LV->ChangeSelected(this, Value);
}

void TListItem::SetFocused(bool Value) {
  TListView* LV = ListView();
  if (Value && LV != nullptr)
    for (int I = 0; I < LV->Items()->Count(); ++I) LV->Items()->Item(I)->Focused_ = false;
  Focused_ = Value;
  if (LV != nullptr) LV->Invalidate();
}

void TListItem::SetChecked(bool Value) {
  if (Value == Checked_) return;
  Checked_ = Value;
  if (TListView* LV = ListView()) LV->Invalidate();
}

void TListItem::SetData(void* Value) {
  Data_ = Value;
  TListView* LV = ListView();
  // The item is re-placed on every call under stData or stBoth, even when Value equals the old
  // data.
  if (LV != nullptr && (LV->SortType() == stData || LV->SortType() == stBoth)) LV->CaptionChanged(this);
}

TRect TListItem::DisplayRect() const {
  TListView* LV = ListView();
  // An empty rect for an item outside a list.
  return LV != nullptr ? LV->ItemRect(Index()) : TRect{};
}

bool TListItem::EditCaption() {
  TListView* LV = ListView();
  return LV != nullptr && LV->BeginEditing(this);
}

// The destructor does the notifying; the caller must not touch the item afterwards.
void TListItem::Delete() { delete this; }

void TListItem::Assign(const TPersistent* Source) {
  auto* Other = dynamic_cast<const TListItem*>(Source);
  if (Other == nullptr) {
    TCollectionItem::Assign(Source);
    return;
  }
  // The caption and image go through their setters, so OnChanging may refuse them and sorting may
  // move the item. Checked and Data are copied without repainting.
  SetCaption(Other->Caption_);
  SubItems_->Assign(Other->SubItems_.get());
  SetImageIndex(Other->ImageIndex_);
  Checked_ = Other->Checked_;
  Data_ = Other->Data_;
}

TANDREL_PUBLISH(TListItems) {}

TListItems::TListItems(TListView* Owner) : TCollection(Owner, TCollection::NewItem<TListItem>), Owner_(Owner) {}

int TListItems::IndexOf(const TListItem* Item) const {
  // -1 for null and for an item of another collection.
  return Item != nullptr && Item->Collection() == this ? Item->Index() : -1;
}

// Every change to the collection ends in ItemsChanged, which may re-sort.
void TListItems::Update(TCollectionItem* /*Item*/) { Owner_->ItemsChanged(); }

void TListItems::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  auto* ListItem = static_cast<TListItem*>(Item);
  // Any action other than cnAdded counts as the item leaving.
  if (Action == cnAdded)
    Owner_->ItemJoined(ListItem);
  else
    Owner_->ItemLeft(ListItem);
}

TANDREL_PUBLISH(TIconOptions) {
  Info.Property("Arrangement", &TIconOptions::Arrangement);
  Info.Property("AutoArrange", &TIconOptions::AutoArrange);
  Info.Property("WrapText", &TIconOptions::WrapText);
}

void TIconOptions::Assign(const TPersistent* Source) {
  auto* Other = dynamic_cast<const TIconOptions*>(Source);
  if (Other == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  // Only the values are copied; nothing is repainted here.
  Arrangement = Other->Arrangement;
  AutoArrange = Other->AutoArrange;
  WrapText = Other->WrapText;
}

// --- list view --------------------------------------------------------------------------

TANDREL_PUBLISH(TListView) {
  PublishWinControlProperties(Info);
  Info.Property("Columns", &TListView::Columns, &TListView::SetColumns);
  Info.Property("ColumnClick", &TListView::ColumnClick, &TListView::SetColumnClick);
  Info.Property("GridLines", &TListView::GridLines, &TListView::SetGridLines);
  Info.Property("HideSelection", &TListView::HideSelection, &TListView::SetHideSelection);
  Info.Property("IconOptions", &TListView::IconOptions, &TListView::SetIconOptions);
  Info.Property("Items", &TListView::Items, &TListView::SetItems);
  Info.Property("LargeImages", &TListView::LargeImages, &TListView::SetLargeImages);
  Info.Property("MultiSelect", &TListView::MultiSelect, &TListView::SetMultiSelect);
  Info.Property("ReadOnly", &TListView::ReadOnly, &TListView::SetReadOnly);
  Info.Property("RowSelect", &TListView::RowSelect, &TListView::SetRowSelect);
  Info.Property("ShowColumnHeaders", &TListView::ShowColumnHeaders, &TListView::SetShowColumnHeaders);
  Info.Property("SmallImages", &TListView::SmallImages, &TListView::SetSmallImages);
  Info.Property("SortType", &TListView::SortType, &TListView::SetSortType);
  Info.Property("ViewStyle", &TListView::ViewStyle, &TListView::SetViewStyle);
  PublishMember(Info, "OnChange", &TListView::OnChange);
  PublishMember(Info, "OnChanging", &TListView::OnChanging);
  PublishMember(Info, "OnColumnClick", &TListView::OnColumnClick);
  PublishMember(Info, "OnCompare", &TListView::OnCompare);
  PublishMember(Info, "OnDeletion", &TListView::OnDeletion);
  PublishMember(Info, "OnEdited", &TListView::OnEdited);
  PublishMember(Info, "OnEditing", &TListView::OnEditing);
  PublishMember(Info, "OnSelectItem", &TListView::OnSelectItem);
}

// Columns_ and Items_ take this view as owner, so their Update and Notify calls reach it.
TListView::TListView(TComponent* AOwner)
    : TCustomControl(AOwner),
      Columns_(std::make_unique<TListColumns>(this)),
      Items_(std::make_unique<TListItems>(this)),
      IconOptions_(std::make_unique<TIconOptions>()) {
  // Default size 250 by 150, reachable by Tab, with the window background color.
  SetBounds(0, 0, 250, 150);
  SetTabStop(true);
  SetColor(clWindow);
}

// The items go while the list is whole, without events.
TListView::~TListView() {
  // Marks the component as destroying, which ItemDeleting and ItemsChanged check, so freeing the
  // items fires no events and no sorting.
  Destroying();
  EditItem_ = nullptr;
  // Items are freed before columns while the view is still whole, since item destructors call back
  // into it.
  Items_.reset();
  Columns_.reset();
}

// Copies the contents; the view keeps its own collection object.
void TListView::SetColumns(TListColumns* Value) { Columns_->Assign(Value); }

void TListView::SetItems(TListItems* Value) { Items_->Assign(Value); }

void TListView::SetIconOptions(TIconOptions* Value) { IconOptions_->Assign(Value); }

void TListView::SetViewStyle(TViewStyle Value) {
  if (Value == ViewStyle_) return;
  // Editing ends with the text accepted, because the editor's bounds belong to the old layout.
  EndEditing(true);
  ViewStyle_ = Value;
  Invalidate();
}

void TListView::SetMultiSelect(bool Value) {
  if (Value == MultiSelect_) return;
  MultiSelect_ = Value;
  if (!Value) {
    // The first selected item by index is kept. Each deselection goes through OnChanging, so a
    // refusal leaves that item selected.
    TListItem* First = Selected();
    for (int I = 0; I < Items_->Count(); ++I)
      if (Items_->Item(I) != First) ChangeSelected(Items_->Item(I), false);
  }
}

void TListView::SetRowSelect(bool Value) {
  if (Value == RowSelect_) return;
  RowSelect_ = Value;
  Invalidate();
}

void TListView::SetHideSelection(bool Value) {
  if (Value == HideSelection_) return;
  HideSelection_ = Value;
  Invalidate();
}

void TListView::SetShowColumnHeaders(bool Value) {
  if (Value == ShowColumnHeaders_) return;
  ShowColumnHeaders_ = Value;
  Invalidate();
}

void TListView::SetGridLines(bool Value) {
  if (Value == GridLines_) return;
  GridLines_ = Value;
  Invalidate();
}

void TListView::SetSortType(TSortType Value) {
  if (Value == SortType_) return;
  SortType_ = Value;
  // A sort type other than stNone sorts at once; switching to stNone keeps the current order.
  if (Value != stNone) AlphaSort();
}

void TListView::SetLargeImages(TImageList* Value) {
  if (Value == LargeImages_) return;
  // Also moves the free notification from the old list to the new one.
  ReplaceReference(this, LargeImages_, Value);
  Invalidate();
}

void TListView::SetSmallImages(TImageList* Value) {
  if (Value == SmallImages_) return;
  ReplaceReference(this, SmallImages_, Value);
  Invalidate();
}

void TListView::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // A freed image list is forgotten, so layout and painting stop using it.
  if (AComponent == LargeImages_) LargeImages_ = nullptr;
  if (AComponent == SmallImages_) SmallImages_ = nullptr;
}

// --- selection ---------------------------------------------------------------------------

bool TListView::CanChange(TListItem* Item, TItemChange Change) {
  // Starts true, so the change goes ahead unless the handler clears it.
  bool AllowChange = true;
  OnChanging(this, Item, Change, AllowChange);
  return AllowChange;
}

bool TListView::ChangeSelected(TListItem* Item, bool Value) {
  // Already in that state: true, with no events.
  if (Item->Selected_ == Value) return true;
  // Order: OnChanging may refuse; then the flag is set, the view repainted, OnChange fired, then
  // OnSelectItem.
  if (!CanChange(Item, ctState)) return false;
  Item->Selected_ = Value;
  Invalidate();
  Change(Item, ctState);
  OnSelectItem(this, Item, Value);
  return true;
}

TListItem* TListView::Selected() const {
  // Linear scan; the first selected item by index wins.
  for (int I = 0; I < Items_->Count(); ++I)
    if (Items_->Item(I)->Selected()) return Items_->Item(I);
  return nullptr;
}

void TListView::SetSelected(TListItem* Item) {
  // An item of another view is ignored, and the current selection is kept.
  if (Item != nullptr && Item->ListView() != this) return;
  // Cleared first, so null leaves nothing selected.
  ClearSelection();
  if (Item != nullptr) Item->SetSelected(true);
}

int TListView::SelCount() const {
  int Count = 0;
  for (int I = 0; I < Items_->Count(); ++I) Count += Items_->Item(I)->Selected() ? 1 : 0;
  return Count;
}

int TListView::ItemIndex() const {
  TListItem* Item = Selected();
  return Item != nullptr ? Item->Index() : -1;
}

void TListView::SetItemIndex(int Value) {
  // An out-of-range index, such as -1, clears the selection.
  SetSelected(Value >= 0 && Value < Items_->Count() ? Items_->Item(Value) : nullptr);
}

TListItem* TListView::ItemFocused() const {
  for (int I = 0; I < Items_->Count(); ++I)
    if (Items_->Item(I)->Focused()) return Items_->Item(I);
  return nullptr;
}

void TListView::SetItemFocused(TListItem* Item) {
  if (Item != nullptr) {
    Item->SetFocused(true);
  } else if (TListItem* Old = ItemFocused()) {
    Old->SetFocused(false);
  }
}

void TListView::ClearSelection() {
  // Each item can refuse through OnChanging and stay selected.
  for (int I = 0; I < Items_->Count(); ++I) ChangeSelected(Items_->Item(I), false);
}

void TListView::SelectAll() {
  // Ignored in single selection.
  if (!MultiSelect_) return;
  for (int I = 0; I < Items_->Count(); ++I) ChangeSelected(Items_->Item(I), true);
}

// A single-selection list whose old item may not let go keeps it.
bool TListView::DeselectOthers(TListItem* Item) {
  bool AllLetGo = true;
  for (int I = 0; I < Items_->Count(); ++I)
    if (Items_->Item(I) != Item) AllLetGo = ChangeSelected(Items_->Item(I), false) && AllLetGo;
  // In multi-selection the result is always true, because refusals there do not block selecting
  // Item.
  return AllLetGo || MultiSelect_;
}

void TListView::SelectOnly(TListItem* Item) {
  // With a null Item, this only deselects every item.
  if (!DeselectOthers(Item) || Item == nullptr) return;
  ChangeSelected(Item, true);
  Item->SetFocused(true);
  // The next Shift selection extends from here.
  SelectionMark_ = Item;
}

void TListView::SelectRange(TListItem* From, TListItem* To) {
  // Example: mark at index 5, To at index 2: items 2 to 5 are selected and all others deselected.
  int A = From->Index(), B = To->Index();
  if (A > B) std::swap(A, B);
  for (int I = 0; I < Items_->Count(); ++I) ChangeSelected(Items_->Item(I), I >= A && I <= B);
  // Focus moves to To but the mark stays, so later Shift moves keep the same anchor.
  To->SetFocused(true);
}

// Ctrl toggles one item and Shift extends from the last plain choice, in
// multi-selection; otherwise the item becomes the only one selected.
void TListView::ClickItem(TListItem* Item, TShiftState Shift) {
  if (Item == nullptr) {
    // A click on empty space clears the selection, unless Ctrl is held.
    if (!Shift.Contains(ssCtrl)) ClearSelection();
    return;
  }
  if (MultiSelect_ && Shift.Contains(ssCtrl)) {
    ChangeSelected(Item, !Item->Selected());
    Item->SetFocused(true);
    SelectionMark_ = Item;
  } else if (MultiSelect_ && Shift.Contains(ssShift)) {
    // With no mark yet, the range starts and ends at the clicked item.
    SelectRange(SelectionMark_ != nullptr ? SelectionMark_ : Item, Item);
  } else {
    SelectOnly(Item);
  }
}

void TListView::MoveTo(int Index, TShiftState Shift) {
  if (Items_->Count() == 0) return;
  // The target is clamped, so -3 goes to the first item and a past-the-end index to the last.
  TListItem* Item = Items_->Item(std::clamp(Index, 0, Items_->Count() - 1));
  if (MultiSelect_ && Shift.Contains(ssShift) && SelectionMark_ != nullptr)
    SelectRange(SelectionMark_, Item);
  else if (MultiSelect_ && Shift.Contains(ssCtrl))
    Item->SetFocused(true);
  else
    SelectOnly(Item);
}

// --- sorting -------------------------------------------------------------------------------

bool TListView::AlphaSort() { return CustomSort(nullptr, 0); }

bool TListView::CustomSort(TLVCompare Compare, LPARAM Data) {
  // Always reports success.
  SortItems(Compare, Data);
  return true;
}

namespace {

// Reordering changes no item: the list view hears of it as no change.
class TSortGuard {
 public:
  // BeginUpdate defers the collection's Update to EndUpdate; Sorting_ stays true while that runs,
  // so ItemsChanged only bumps the revision and does not re-sort its own reordering.
  TSortGuard(bool& Sorting, TListItems& Items) : Sorting_(Sorting), Items_(Items) {
    Sorting_ = true;
    Items_.BeginUpdate();
  }
  ~TSortGuard() {
    // EndUpdate runs before Sorting_ is cleared; reversing these two lines would make the reorder
    // look like a foreign change.
    Items_.EndUpdate();
    Sorting_ = false;
  }
  // A copy would reset the shared flag and end the update twice.
  TSortGuard(const TSortGuard&) = delete;
  TSortGuard& operator=(const TSortGuard&) = delete;

 private:
  bool& Sorting_;
  TListItems& Items_;
};

// Placing an item by binary search needs all the others in order, so a
// second item waiting for its place sorts the whole list instead.
constexpr size_t MaxUnplaced = 1;

}  // namespace

bool TListView::SortsBefore(TListItem* A, TListItem* B, TLVCompare Compare, LPARAM Data) {
  // Precedence: an explicit Compare, then captions by AnsiCompareText when OnCompare is
  // unassigned, then OnCompare.
  if (Compare != nullptr) return Compare(A, B, Data) < 0;
  if (!OnCompare.Assigned()) return AnsiCompareText(A->Caption(), B->Caption()) < 0;
  int Result = 0;
  // Data is narrowed to int for the event; a handler that leaves Result at 0 makes the items
  // equal.
  OnCompare(this, A, B, static_cast<int>(Data), Result);
  return Result < 0;
}

void TListView::SortItems(TLVCompare Compare, LPARAM Data) {
  // Queued items are dropped because a full sort places them all.
  Unplaced_.clear();
  TooManyUnplaced_ = false;
  // Nothing to do for fewer than two items, or while a sort is already running.
  if (Sorting_ || Items_->Count() < 2) return;
  std::vector<TCollectionItem*> Order;
  for (int I = 0; I < Items_->Count(); ++I) Order.push_back(Items_->Item(I));
  // The stable sort keeps equal items in their current relative order.
  std::stable_sort(Order.begin(), Order.end(), [&](TCollectionItem* A, TCollectionItem* B) {
    return SortsBefore(static_cast<TListItem*>(A), static_cast<TListItem*>(B), Compare, Data);
  });
  TSortGuard Guard(Sorting_, *Items_);
  // The new order is applied under the guard, so this reordering triggers no further sort.
  Items_->SetOrder(Order);
}

// The other items are in order: Item goes where a stable sort of the whole
// list would put it, which keeps its place among the items that equal it.
void TListView::PlaceItem(TListItem* Item) {
  // A reorder already in progress is not interrupted.
  if (Sorting_) return;
  const int Place = Items_->SortedIndex(Item, [this](TCollectionItem* A, TCollectionItem* B) {
    return SortsBefore(static_cast<TListItem*>(A), static_cast<TListItem*>(B), nullptr, 0);
  });
  // An item already in its place is not moved, and no update is raised.
  if (Place < 0 || Place == Item->Index()) return;
  TSortGuard Guard(Sorting_, *Items_);
  Item->SetIndex(Place);
}

void TListView::ItemJoined(TListItem* Item) {
  // ChangesKnown_ marks the next collection Update as explained by this notification.
  ++Revision_;
  ChangesKnown_ = true;
  if (SortType_ == stNone || TooManyUnplaced_) return;
  // Example: adding two items inside BeginUpdate/EndUpdate sets TooManyUnplaced_, so EndUpdate
  // sorts the whole list.
  if (Unplaced_.size() < MaxUnplaced)
    Unplaced_.push_back(Item);
  else
    TooManyUnplaced_ = true;
}

void TListView::ItemLeft(TListItem* Item) {
  ++Revision_;
  ChangesKnown_ = true;
  // A leaving item is removed from the queue, so ItemsChanged never places it.
  Unplaced_.erase(std::remove(Unplaced_.begin(), Unplaced_.end(), Item), Unplaced_.end());
}

void TListView::ItemsChanged() {
  ++Revision_;
  // Only the revision counts while sorting or while the view is being destroyed.
  if (Sorting_ || ComponentState().Contains(csDestroying)) return;
  Invalidate();
  // An Update without a preceding join, leave or caption change, such as a moved item, cannot be
  // placed incrementally, and leads to a full sort.
  const bool Known = ChangesKnown_ && !TooManyUnplaced_;
  ChangesKnown_ = false;
  std::vector<TListItem*> Unplaced;
  // The queue is emptied before placing, so changes made during placement start a fresh queue.
  Unplaced.swap(Unplaced_);
  // With no sort, the queued items are simply dropped.
  if (SortType_ == stNone) return;
  if (!Known) {
    AlphaSort();
    return;
  }
  for (TListItem* Item : Unplaced)
    if (Item->ListView() == this) PlaceItem(Item);
}

void TListView::SubItemsChanged() {
  // Sub-items change the revision and the painting, but not the order.
  ++Revision_;
  Invalidate();
}

void TListView::CaptionChanged(TListItem* Item) {
  ++Revision_;
  // Outside an update the item moves at once.
  if (Items_->UpdateCount() == 0) {
    PlaceItem(Item);
    return;
  }
  ChangesKnown_ = true;
  // An item is queued once however often it changes: renaming A twice inside an update queues A
  // once, while renaming A and then B forces a full sort.
  if (TooManyUnplaced_ || std::find(Unplaced_.begin(), Unplaced_.end(), Item) != Unplaced_.end()) return;
  if (Unplaced_.size() < MaxUnplaced)
    Unplaced_.push_back(Item);
  else
    TooManyUnplaced_ = true;
}

void TListView::ItemDeleting(TListItem* Item) {
  // The view is being freed; no events fire.
  if (ComponentState().Contains(csDestroying)) return;
  // Editing of the deleted item is dropped without OnEdited.
  if (Item == EditItem_) EndEditing(false);
  // The mark is cleared, so a later Shift selection does not start from a freed item.
  if (Item == SelectionMark_) SelectionMark_ = nullptr;
  OnDeletion(this, Item);
}

// --- layout ----------------------------------------------------------------------------------

int TListView::RowHeight() const {
  // Example: text 13 high and 16-pixel small images give rows 20 high.
  int Image = SmallImages_ != nullptr ? SmallImages_->Height() : 0;
  return std::max(TextHeightOf(*Font()), Image) + RowPadding;
}

int TListView::HeaderHeight() const {
  // Zero outside report style or with headers hidden; PaintHeader, ColumnAt and MouseDown take
  // zero to mean there is no header.
  return ViewStyle_ == vsReport && ShowColumnHeaders_ ? TextHeightOf(*Font()) + HeaderPadding : 0;
}

// At least 1, so a narrow client still gives one column and ItemRect never divides by zero.
// Example: 400 / 75 = 5.
int TListView::IconsPerRow() const { return std::max(1, ClientWidth() / IconCellWidth); }

int TListView::ReportWidth() const {
  // With no columns, the report spans the client width.
  if (Columns_->Count() == 0) return ClientWidth();
  int Width = 0;
  for (int I = 0; I < Columns_->Count(); ++I) Width += Columns_->Items(I)->Width();
  return Width;
}

TRect TListView::ItemRect(int Index) const {
  // An index out of range gives an empty rect, which contains no point.
  if (Index < 0 || Index >= Items_->Count()) return {};
  switch (ViewStyle_) {
    case vsReport: {
      // Without row select only the caption takes clicks.
      int Width = RowSelect_ || Columns_->Count() == 0 ? ReportWidth() : Columns_->Items(0)->Width();
      // Rows start below the header.
      return Bounds(0, HeaderHeight() + Index * RowHeight(), Width, RowHeight());
    }
    case vsIcon: {
      int Image = LargeImages_ != nullptr ? LargeImages_->Height() : DefaultIconSize;
      // A cell holds the image, one line of text and 12 pixels of padding.
      int CellHeight = Image + TextHeightOf(*Font()) + 3 * RowPadding;
      int PerRow = IconsPerRow();
      // Example: 5 per row, index 7 is in column 2, row 1: x = 150, y = one cell height.
      return Bounds((Index % PerRow) * IconCellWidth, (Index / PerRow) * CellHeight, IconCellWidth, CellHeight);
    }
    default:
      // Small-icon and list styles both stack full-width rows.
      return Bounds(0, Index * RowHeight(), ClientWidth(), RowHeight());
  }
}

TListItem* TListView::GetItemAt(int X, int Y) const {
  for (int I = 0; I < Items_->Count(); ++I)
    if (ItemRect(I).Contains({X, Y})) return Items_->Item(I);
  return nullptr;
}

TListColumn* TListView::ColumnAt(int X, int Y) const {
  // Headers exist only while HeaderHeight is positive; a point past the last column gives null.
  if (Y < 0 || Y >= HeaderHeight() || X < 0) return nullptr;
  for (int I = 0, Left = 0; I < Columns_->Count(); ++I) {
    // Example: widths 100 and 80, X = 150: 150 is not below 100 but is below 180, so the second
    // column.
    Left += Columns_->Items(I)->Width();
    if (X < Left) return Columns_->Items(I);
  }
  return nullptr;
}

// --- input ----------------------------------------------------------------------------------

void TListView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Focus is taken only when neither the view nor its editor holds it.
  if (CanFocus() && !Focused() && (Editor_ == nullptr || !Editor_->Focused())) SetFocus();
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // Any left click commits the edit before hit testing, so the click acts on the updated caption
  // and order.
  EndEditing(true);
  if (TListColumn* Column = ColumnAt(X, Y)) {
    // A header click is used up even when ColumnClick is off; it never selects an item.
    if (ColumnClick_) ColClick(Column);
    return;
  }
  // Header space beyond the last column is ignored.
  if (Y < HeaderHeight()) return;
  ClickItem(GetItemAt(X, Y), Shift);
}

// The keys listed here are the ones KeyDown moves by; left and right only count in the two icon
// styles.
bool TListView::WantsKey(Word Key, TShiftState /*Shift*/) const {
  switch (Key) {
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
      return true;
    case VK_LEFT:
    case VK_RIGHT:
      return ViewStyle_ == vsIcon || ViewStyle_ == vsSmallIcon;
    default:
      return false;
  }
}

void TListView::KeyDown(Word& Key, TShiftState Shift) {
  // The base class may handle the key and zero it, which ends processing here.
  TCustomControl::KeyDown(Key, Shift);
  if (Key == 0) return;
  // The focused item is preferred to the selected one as the starting point.
  TListItem* Current = ItemFocused() != nullptr ? ItemFocused() : Selected();
  int Index = Current != nullptr ? Current->Index() : -1;
  // In icon view, up and down move by a whole row of cells.
  int Step = ViewStyle_ == vsIcon ? IconsPerRow() : 1;
  // A page is the number of rows that fit, at least 1. Example: (150 - 21) / 17 = 7.
  int Page = std::max(1, (ClientHeight() - HeaderHeight()) / RowHeight());
  if (Key == VK_F2 && Current != nullptr) {
    Current->EditCaption();
  } else if (Key == VK_SPACE && Shift.Contains(ssCtrl) && MultiSelect_ && Current != nullptr) {
    ChangeSelected(Current, !Current->Selected());
  } else if (WantsKey(Key, Shift)) {
    switch (Key) {
      // With no current item, up and down go to the first item; other keys clamp in MoveTo.
      case VK_UP: MoveTo(Index < 0 ? 0 : Index - Step, Shift); break;
      case VK_DOWN: MoveTo(Index < 0 ? 0 : Index + Step, Shift); break;
      case VK_LEFT: MoveTo(Index - 1, Shift); break;
      case VK_RIGHT: MoveTo(Index + 1, Shift); break;
      case VK_HOME: MoveTo(0, Shift); break;
      case VK_END: MoveTo(Items_->Count() - 1, Shift); break;
      case VK_PRIOR: MoveTo(Index - Page, Shift); break;
      default: MoveTo(Index + Page, Shift); break;
    }
  } else {
    return;
  }
  // A handled key is zeroed so nothing else acts on it; other keys returned earlier and are left
  // untouched.
  Key = 0;
}

// --- in-place editing -----------------------------------------------------------------------

bool TListView::BeginEditing(TListItem* Item) {
  // Refused for a read-only view and for null.
  if (ReadOnly_ || Item == nullptr) return false;
  // Any earlier edit is committed first.
  EndEditing(true);
  bool AllowEdit = true;
  OnEditing(this, Item, AllowEdit);
  if (!AllowEdit) return false;
  // The editor is created once, parented to the view, and reused for later edits.
  if (Editor_ == nullptr) {
    Editor_ = new TListViewEditor(this);
    Editor_->SetParent(this);
  }
  EditItem_ = Item;
  TRect R = ItemRect(Item->Index());
  // Placed at the item's top-left corner, one row high and at least one icon cell wide.
  Editor_->SetBounds(R.Left, R.Top, std::max(R.Width(), IconCellWidth), RowHeight());
  Editor_->SetText(Item->Caption());
  Editor_->SelectAll();
  Editor_->Show();
  if (Editor_->CanFocus()) Editor_->SetFocus();
  return true;
}

// The handler of OnEdited may change S (or delete the item); the caption
// takes S when the item is still there.
void TListView::EndEditing(bool Accept) {
  // Nothing is being edited.
  if (EditItem_ == nullptr) return;
  TListItem* Item = EditItem_;
  // The ID is kept because OnEdited may delete the item; FindItemID later shows whether it still
  // exists.
  int ItemID = Item->ID();
  // Cleared before the focus moves, so the editor's DoExit calls back into an edit that has
  // already ended.
  EditItem_ = nullptr;
  std::string S = Editor_->Text();
  // Focus returns to the view only if the editor had it.
  if (Editor_->Focused() && CanFocus()) SetFocus();
  Editor_->Hide();
  // Discarding skips OnEdited and leaves the caption unchanged.
  if (!Accept) return;
  OnEdited(this, Item, S);
  // SetCaption still asks OnChanging and may re-sort the list.
  if (auto* Still = static_cast<TListItem*>(Items_->FindItemID(ItemID))) Still->SetCaption(S);
}

// --- painting ---------------------------------------------------------------------------------

void TListView::Paint() {
  TCanvas* C = Canvas();
  // Clears everything with the current brush; items are then painted in index order, each one,
  // whether visible or not.
  C->FillRect(Rect(0, 0, Width(), Height()));
  PaintHeader();
  for (int I = 0; I < Items_->Count(); ++I) PaintItem(I);
}

namespace {

// A one-pixel light edge on the top and left and a dark edge on the bottom and right.
void PaintRaisedEdge(TCanvas& C, const TRect& R) {
  C.Brush()->SetColor(clBtnHighlight);
  C.FillRect(Rect(R.Left, R.Top, R.Right, R.Top + 1));
  C.FillRect(Rect(R.Left, R.Top, R.Left + 1, R.Bottom));
  C.Brush()->SetColor(clBtnShadow);
  C.FillRect(Rect(R.Left, R.Bottom - 1, R.Right, R.Bottom));
  C.FillRect(Rect(R.Right - 1, R.Top, R.Right, R.Bottom));
}

}  // namespace

void TListView::PaintHeader() {
  // There is no header outside report style or with headers hidden.
  if (HeaderHeight() == 0) return;
  TCanvas* C = Canvas();
  C->Brush()->SetColor(clBtnFace);
  for (int I = 0, Left = 0; I < Columns_->Count(); ++I) {
    TListColumn* Column = Columns_->Items(I);
    TRect R = Bounds(Left, 0, Column->Width(), HeaderHeight());
    C->FillRect(R);
    // Each header stands raised like a button, its caption off the edge.
    PaintRaisedEdge(*C, R);
    // The caption is inset 6 pixels on each side.
    TRect Text = Rect(R.Left + TextPadding, R.Top, R.Right - TextPadding, R.Bottom);
    C->DrawText(Column->Caption(), Text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // PaintRaisedEdge left the brush in the shadow color; the next header's fill needs the face
    // color again.
    C->Brush()->SetColor(clBtnFace);
    Left += Column->Width();
  }
}

void TListView::PaintItem(int Index) {
  TCanvas* C = Canvas();
  TListItem* Item = Items_->Item(Index);
  TRect R = ItemRect(Index);
  // A selected item is highlighted while the view has focus, or always when HideSelection is off.
  bool ShowSelected = Item->Selected() && (Focused() || !HideSelection_);
  C->Brush()->SetColor(ShowSelected ? clHighlight : Color());
  C->Font()->SetColor(ShowSelected ? clHighlightText : Font()->Color());
  C->FillRect(R);
  // Icon view draws large images; every other style draws small ones.
  TImageList* Images = ViewStyle_ == vsIcon ? LargeImages_ : SmallImages_;
  int TextLeft = R.Left + 2;
  // A missing list or an out-of-range image index draws no image, and the text keeps its place.
  if (Images != nullptr && Item->ImageIndex() >= 0 && Item->ImageIndex() < Images->Count()) {
    // Large icons stand centred above their captions.
    const int ImageLeft = ViewStyle_ == vsIcon ? R.Left + (R.Width() - Images->Width()) / 2 : R.Left + 2;
    Images->Draw(C, ImageLeft, R.Top + 2, Item->ImageIndex());
    // Outside icon view, the text starts after the image and a 4-pixel gap.
    if (ViewStyle_ != vsIcon) TextLeft += Images->Width() + RowPadding;
  }
  // Without report columns, only the caption is drawn.
  if (ViewStyle_ != vsReport || Columns_->Count() == 0) {
    TRect Text = Rect(TextLeft, R.Top, R.Right, R.Bottom);
    if (ViewStyle_ == vsIcon) {
      // Right below the picture: the spare room of the cell parts it from the next one.
      Text.Top = R.Top + 2 + (LargeImages_ != nullptr ? LargeImages_->Height() : DefaultIconSize) + 2;
      // Two pixels are kept free, so a 75-pixel cell fits captions up to 73 pixels wide before
      // "..." is added.
      C->DrawText(FitWithEllipsis(*C, Item->Caption(), Text.Width() - 2), Text,
                  DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
      return;
    }
    C->DrawText(Item->Caption(), Text, DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    return;
  }
  // Indexed by the column's TAlignment value, in the order left, right, centre.
  static constexpr unsigned Placement[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  for (int Column = 0, Left = 0; Column < Columns_->Count(); ++Column) {
    TListColumn* Col = Columns_->Items(Column);
    // The first cell starts after the image; the others are inset 6 pixels from the column's left
    // edge; every cell ends 6 pixels before the column's right edge.
    TRect Cell = Rect(Column == 0 ? TextLeft : Left + TextPadding, R.Top, Left + Col->Width() - TextPadding, R.Bottom);
    // The first column's captions always start at the left, as a list view's do.
    const unsigned Align = Column == 0 ? DT_LEFT : Placement[Col->Alignment()];
    // Missing sub-items draw as empty cells.
    C->DrawText(Item->ColumnText(Column), Cell, Align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // Columns are laid out left to right by adding up their widths, as in ColumnAt.
    Left += Col->Width();
  }
}
