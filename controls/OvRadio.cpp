/*
 * Paints radio-button captions over the native ones, and builds a radio group from such buttons,
 * one per line of a string list. The group owns its buttons: each button adds itself to the
 * group's list when it is made and removes itself when it is freed, and SetButtonCount depends on
 * this. Item changes flow from the list's OnChange through UpdateButtons into captions, the
 * checked button and a column layout. Button clicks flow back through ButtonClick into ItemIndex
 * and the group's Click, except while Updating_ marks checks made by the group itself.
 */
#include "controls/OvRadio.h"

#include <algorithm>

#include "platform/core/Classes.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keys.h"
#include "platform/ui/PublishControls.h"

// --- radio button ------------------------------------------------------------------------

TANDREL_PUBLISH(TOvRadioButton) {
  Info.Property("Alignment", &TOvRadioButton::Alignment, &TOvRadioButton::SetAlignment, "TLeftRight");
  Info.Property("Ctl3D", &TOvRadioButton::Ctl3D, &TOvRadioButton::SetCtl3D);
  Info.Property("ParentCtl3D", &TOvRadioButton::ParentCtl3D, &TOvRadioButton::SetParentCtl3D);
}

TOvRadioButton::TOvRadioButton(TComponent* AOwner) : TRadioButton(AOwner) {}

TOvRadioButton::~TOvRadioButton() = default;

// The first step whose Upto is not below the size wins. For size 10, step 8 is passed and step 15
// stops the search, giving 19. Sizes under 1 or above 80 get 44.
int TOvRadioButton::CaptionOffset(int PointSize) {
  struct TStep {
    int Upto;
    int Offset;
  };
  static constexpr TStep Steps[] = {{8, 17},  {15, 19}, {17, 20}, {23, 21}, {29, 23}, {35, 25},
                                    {41, 27}, {43, 29}, {60, 31}, {80, 39}};
  if (PointSize >= 1)
    for (const TStep& Step : Steps)
      if (PointSize <= Step.Upto) return Step.Offset;
  return 44;
}

bool TOvRadioButton::SharesGroupWith(const TControl* Sibling) const {
  // Decided only by the sibling's dynamic type; a null sibling yields false.
  return dynamic_cast<const TOvRadioButton*>(Sibling) != nullptr;
}

TCanvas* TOvRadioButton::Canvas() {
  // The bitmap is made on first use and resized to the control on every call, so a resize never
  // leaves a stale picture size.
  if (!Surface_) Surface_ = std::make_unique<TBitmap>();
  Surface_->SetSize(Width(), Height());
  return Surface_->Canvas();
}

void TOvRadioButton::Repaint() {
  TRadioButton::Repaint();
  PaintCaption();
}

void TOvRadioButton::PaintCaption() {
  TCanvas* C = Canvas();
  C->SetFont(Font());
  TRect Client = ClientRect();
  int Offset = CaptionOffset(Font()->Size());
  // The circle is at the left, or at the right when the caption is left of it.
  TRect Text = Client;
  // For example, an offset of 19 on a client 100 wide leaves the text between 19 and 100 for
  // taRightJustify, and between 0 and 81 otherwise.
  if (Alignment() == taRightJustify)
    Text.Left += Offset;
  else
    Text.Right -= Offset;
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color());
  C->Pen()->SetColor(Color());
  // The fill reaches 4 pixels past the text area on every side, covering the native caption
  // beneath before the text is drawn.
  C->Rectangle(Text.Left - 4, Client.Top - 4, Text.Right + 4, Client.Bottom + 4);
  // A clear brush draws the text without a box behind it; the solid brush is restored for later
  // painting.
  C->Brush()->SetStyle(bsClear);
  C->DrawText(Caption(), Text, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
  C->Brush()->SetStyle(bsSolid);
}

void TOvRadioButton::SetAlignment(TAlignment Value) {
  if (Value == Alignment()) return;
  TRadioButton::SetAlignment(Value);
  RecreateWnd();
}

void TOvRadioButton::SetEnabled(bool Value) {
  // An equal value does nothing. A change invalidates the control, so the caption is painted
  // again.
  if (Value == Enabled()) return;
  TRadioButton::SetEnabled(Value);
  Invalidate();
}

void TOvRadioButton::Ctl3DChanged() {
  TRadioButton::Ctl3DChanged();
  RecreateWnd();
}

// The native window takes these settings only when it is made.
void TOvRadioButton::RecreateWnd() {
  // Without a handle there is nothing to rebuild; a handle made later picks up the current
  // settings.
  if (!HandleAllocated()) return;
  DestroyHandle();
  Handle();
}

// --- group button -------------------------------------------------------------------------

TANDREL_PUBLISH(TOvGroupButton) {}

TOvGroupButton::TOvGroupButton(TOvRadioGroup* Group) : TOvRadioButton(Group), Group_(Group) {
  // The button joins the group's list first, so ButtonCount counts it at once. It stays hidden
  // until ArrangeButtons has placed it.
  Group->Buttons_.push_back(this);
  SetVisible(false);
  SetEnabled(Group->Enabled());
  SetParentShowHint(false);
  OnClick = TNotifyEvent::Of<&TOvRadioGroup::ButtonClick>(Group);
  SetParent(Group);
}

TOvGroupButton::~TOvGroupButton() {
  // A running Notify learns through this flag that the button is gone, and then leaves its members
  // alone.
  if (FreedInClick_ != nullptr) *FreedInClick_ = true;
  auto& List = Group_->Buttons_;
  List.erase(std::remove(List.begin(), List.end(), this), List.end());
}

template <class Fn>
void TOvGroupButton::Notify(Fn&& Action) {
  // A click or double click raised from inside Action is dropped.
  if (InClick_) return;
  InClick_ = true;
  bool Freed = false;
  FreedInClick_ = &Freed;
  try {
    // When the group reports CanModify false, the action never runs and the check state stays.
    if (Group_->CanModify()) Action();
  } catch (const std::exception& E) {
    Application().HandleException(E);
  }
  // The button was freed inside Action, so its members must not be written.
  if (Freed) return;
  FreedInClick_ = nullptr;
  InClick_ = false;
}

void TOvGroupButton::Toggle() {
  Notify([this] { TOvRadioButton::Toggle(); });
}

void TOvGroupButton::DblClick() {
  Notify([this] { TOvRadioButton::DblClick(); });
}

void TOvGroupButton::KeyDown(Word& Key, TShiftState Shift) {
  TOvRadioButton::KeyDown(Key, Shift);
  // A key that the button's own handling zeroed is not passed on to the group.
  if (Key != 0) Group_->ButtonKeyDown(Key, Shift);
}

// The group hears the character before Space checks the button, as the
// native button checks it on the key's release.
void TOvGroupButton::KeyPress(char32_t& Key) {
  TWinControl::KeyPress(Key);
  if (Key != 0) Group_->ButtonKeyPress(Key);
  // When the group may not be modified, Backspace and Space are swallowed here, before the toggle
  // below.
  if ((Key == CharBackspace || Key == U' ') && !Group_->CanModify()) Key = 0;
  if (Key == U' ') {
    Key = 0;
    Toggle();
  }
}

// --- radio group -------------------------------------------------------------------------

TANDREL_PUBLISH(TOvRadioGroup) {
  Info.Property("Columns", &TOvRadioGroup::Columns, &TOvRadioGroup::SetColumns);
  Info.Property("Ctl3D", &TOvRadioGroup::Ctl3D, &TOvRadioGroup::SetCtl3D);
  Info.Property("ItemIndex", &TOvRadioGroup::ItemIndex, &TOvRadioGroup::SetItemIndex);
  Info.Property("Items", &TOvRadioGroup::Items, &TOvRadioGroup::SetItems);
  Info.Property("ParentCtl3D", &TOvRadioGroup::ParentCtl3D, &TOvRadioGroup::SetParentCtl3D);
}

TOvRadioGroup::TOvRadioGroup(TComponent* AOwner) : TGroupBox(AOwner), Items_(std::make_unique<TStringList>()) {
  Items_->OnChange = [this](TStrings* Sender) { ItemsChange(Sender); };
}

TOvRadioGroup::~TOvRadioGroup() {
  // The handler is detached first, so no change of the list reaches the group while it is torn
  // down.
  Items_->OnChange = nullptr;
  SetButtonCount(0);
}

TStrings* TOvRadioGroup::Items() const { return Items_.get(); }

void TOvRadioGroup::SetItems(TStrings* Value) { Items_->Assign(Value); }

TOvGroupButton* TOvRadioGroup::Buttons(int Index) const {
  // With three buttons, index 3 throws, as does any negative index.
  if (Index < 0 || Index >= ButtonCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return Buttons_[static_cast<size_t>(Index)];
}

void TOvRadioGroup::ItemsChange(TStrings* /*Sender*/) {
  // Skipped while loading; Loaded limits the index and builds the buttons once.
  if (ComponentState().Contains(csLoading)) return;
  // This can only lower the index. With three items, 4 becomes 2; with no items any index becomes
  // -1; -1 stays -1.
  ItemIndex_ = std::min(ItemIndex_, Items_->Count() - 1);
  UpdateButtons();
}

void TOvRadioGroup::UpdateButtons() {
  SetButtonCount(Items_->Count());
  for (int I = 0; I < ButtonCount(); ++I) Buttons_[static_cast<size_t>(I)]->SetCaption(Items_->Strings(I));
  if (ItemIndex_ >= 0) {
    // Checking a button fires its click. The flag stops ButtonClick from treating that as the
    // user's click, and it is cleared on failure too.
    Updating_ = true;
    try {
      Buttons_[static_cast<size_t>(ItemIndex_)]->SetChecked(true);
    } catch (...) {
      Updating_ = false;
      throw;
    }
    Updating_ = false;
  }
  ArrangeButtons();
  Invalidate();
}

void TOvRadioGroup::SetButtonCount(int Value) {
  while (ButtonCount() < Value) new TOvGroupButton(this);
  while (ButtonCount() > Value) delete Buttons_.back();
}

void TOvRadioGroup::SetItemIndex(int Value) {
  // While loading, the raw value is kept; Loaded limits it once the items have been read.
  if (ComponentState().Contains(csLoading)) {
    ItemIndex_ = Value;
    return;
  }
  // With three buttons, 7 becomes 2 and -5 becomes -1.
  Value = std::clamp(Value, -1, ButtonCount() - 1);
  if (Value == ItemIndex_) return;
  // The old button is unchecked only if it still exists.
  if (ItemIndex_ >= 0 && ItemIndex_ < ButtonCount()) Buttons_[static_cast<size_t>(ItemIndex_)]->SetChecked(false);
  ItemIndex_ = Value;
  if (ItemIndex_ >= 0) Buttons_[static_cast<size_t>(ItemIndex_)]->SetChecked(true);
}

void TOvRadioGroup::SetColumns(int Value) {
  Value = std::clamp(Value, 1, 16);
  if (Value == Columns_) return;
  Columns_ = Value;
  ArrangeButtons();
  Invalidate();
}

void TOvRadioGroup::ButtonClick(TObject* Sender) {
  if (Updating_) return;
  // A sender that is not one of the buttons is ignored. Otherwise its position becomes the index
  // before Click runs.
  auto Found = std::find(Buttons_.begin(), Buttons_.end(), Sender);
  if (Found == Buttons_.end()) return;
  ItemIndex_ = static_cast<int>(Found - Buttons_.begin());
  Click();
}

void TOvRadioGroup::ArrangeButtons() {
  if (ComponentState().Contains(csLoading) || Buttons_.empty()) return;
  int FontHeight = TextRenderer().TextExtent(*Font(), "0").cy;
  int Count = ButtonCount();
  // Buttons fill each column top to bottom: I / Rows is the column and I % Rows the row. For
  // example, 5 buttons in 2 columns on a group 210 by 100 with a font 13 high give 3 rows, width
  // 100, inner height 82, button height 27 and top margin 14, so button 3 sits at (108, 14).
  int Rows = (Count + Columns_ - 1) / Columns_;
  int ButtonWidth = (Width() - 10) / Columns_;
  int Inner = Height() - FontHeight - 5;
  int ButtonHeight = Inner / Rows;
  // Half of the height left over by the integer division goes above the first row.
  int TopMargin = FontHeight + 1 + (Inner % Rows) / 2;
  for (int I = 0; I < Count; ++I) {
    TOvGroupButton* Button = Buttons_[static_cast<size_t>(I)];
    Button->SetBounds((I / Rows) * ButtonWidth + 8, (I % Rows) * ButtonHeight + TopMargin, ButtonWidth,
                      ButtonHeight);
  }
  // Buttons are shown only after every one of them has its bounds.
  for (TOvGroupButton* Button : Buttons_) Button->Show();
}

// A resource may give an index beyond its items; it is limited like any other.
void TOvRadioGroup::Loaded() {
  TGroupBox::Loaded();
  ItemIndex_ = std::clamp(ItemIndex_, -1, Items_->Count() - 1);
  UpdateButtons();
}

void TOvRadioGroup::BoundsChanged() {
  TGroupBox::BoundsChanged();
  // A new size or font lays the buttons out again.
  ArrangeButtons();
}

void TOvRadioGroup::FontChanged() {
  TGroupBox::FontChanged();
  ArrangeButtons();
}

void TOvRadioGroup::SetEnabled(bool Value) {
  TGroupBox::SetEnabled(Value);
  // Each button follows the group's enabled state.
  for (TOvGroupButton* Button : Buttons_) Button->SetEnabled(Value);
}
