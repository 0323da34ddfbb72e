/*
 * Keeps items and their collection in step through a friend pair: an item joins through InsertItem
 * and leaves through RemoveItem, and these set its collection, its ID and its index hint. The
 * collection creates items with its factory and removes them by deleting them. Every change goes
 * through Changed, which calls Update only while no BeginUpdate is open; the outermost EndUpdate
 * then calls Update(nullptr) once.
 */
#include "platform/components/Collection.h"

#include <algorithm>
#include <string>

#include "platform/core/Exceptions.h"
#include "platform/rtti/Publish.h"

TANDREL_PUBLISH(TCollectionItem) {}
TANDREL_PUBLISH(TCollection) {}

TCollectionItem::TCollectionItem(TCollection* Collection) { SetCollection(Collection); }

TCollectionItem::~TCollectionItem() { SetCollection(nullptr); }

// Collection_ is set by InsertItem and cleared by RemoveItem, not here.
void TCollectionItem::SetCollection(TCollection* Value) {
  if (Value == Collection_) return;
  if (Collection_ != nullptr) Collection_->RemoveItem(this);
  if (Value != nullptr) Value->InsertItem(this);
}

TPersistent* TCollectionItem::GetOwner() const { return Collection_; }

int TCollectionItem::Index() const {
  if (Collection_ == nullptr) return -1;
  const auto& Items = Collection_->Items_;
  // IndexOf starts its search at the hint, and a result equal to size() means not found.
  const size_t Found = Items.IndexOf(const_cast<TCollectionItem*>(this), IndexHint_);
  if (Found == Items.size()) return -1;
  IndexHint_ = Found;
  return static_cast<int>(Found);
}

void TCollectionItem::SetIndex(int Value) {
  if (Collection_ == nullptr) return;
  const int Current = Index();
  if (Value == Current) return;
  auto& Items = Collection_->Items_;
  Items.erase(static_cast<size_t>(Current));
  // The target is clamped after the erase. For example, with 3 items, moving item 0 to 5 clamps to
  // 2, so it ends last.
  Value = std::clamp(Value, 0, static_cast<int>(Items.size()));
  Items.insert(static_cast<size_t>(Value), this);
  IndexHint_ = static_cast<size_t>(Value);
  Collection_->Changed(nullptr);
}

void TCollectionItem::Changed() {
  if (Collection_ != nullptr) Collection_->Changed(this);
}

TCollection::TCollection(TPersistent* Owner, TItemFactory ItemFactory)
    : Owner_(Owner), ItemFactory_(ItemFactory) {}

// Clear's EndUpdate then brings the count back only to 1, so Update is never called during
// destruction.
TCollection::~TCollection() {
  ++UpdateCount_;  // no updates while going away
  Clear();
}

TCollectionItem* TCollection::Items(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return Items_[static_cast<size_t>(Index)];
}

// The item's constructor joins this collection, so the new item lands at the end with the next ID.
TCollectionItem* TCollection::Add() { return ItemFactory_(this); }

TCollectionItem* TCollection::Insert(int Index) {
  TCollectionItem* Item = Add();
  Item->SetIndex(Index);
  return Item;
}

// Items checks the index first. Deleting the item runs its destructor, which removes it through
// RemoveItem.
void TCollection::Delete(int Index) { delete Items(Index); }

void TCollection::Clear() {
  if (Items_.empty()) return;
  BeginUpdate();
  while (!Items_.empty()) delete Items_[Items_.size() - 1];
  EndUpdate();
}

TCollectionItem* TCollection::FindItemID(int ID) const {
  TCollectionItem* Found = nullptr;
  Items_.ForEach([&](TCollectionItem* Item) {
    if (Found == nullptr && Item->ID_ == ID) Found = Item;
  });
  return Found;
}

void TCollection::EndUpdate() {
  // A call with no open update is ignored.
  if (UpdateCount_ > 0 && --UpdateCount_ == 0) Update(nullptr);
}

void TCollection::Assign(const TPersistent* Source) {
  auto* Other = dynamic_cast<const TCollection*>(Source);
  if (Other == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  BeginUpdate();
  try {
    Clear();
    for (TCollectionItem* Item : Other->Items_.ToVector()) Add()->Assign(Item);
  } catch (...) {
    // The count is balanced if an item's Assign throws; items copied up to that point stay.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCollection::SetOrder(const std::vector<TCollectionItem*>& Order) {
  std::vector<TCollectionItem*> Given = Order;
  std::vector<TCollectionItem*> Held = Items_.ToVector();
  std::sort(Given.begin(), Given.end());
  std::sort(Held.begin(), Held.end());
  // Sorted copies catch a missing, foreign or repeated item before anything changes. For example,
  // held {a,b,c} against {a,a,c}.
  if (Given != Held) throw EListError("The new order does not hold each item of the collection once");
  Items_.Assign(Order);
  for (size_t I = 0; I < Order.size(); ++I) Order[I]->IndexHint_ = I;
  Changed(nullptr);
}

void TCollection::Update(TCollectionItem* /*Item*/) {}

void TCollection::Notify(TCollectionItem* /*Item*/, TCollectionNotification /*Action*/) {}

void TCollection::InsertItem(TCollectionItem* Item) {
  Items_.insert(Items_.size(), Item);
  Item->IndexHint_ = Items_.size() - 1;
  Item->Collection_ = this;
  // IDs are never reused: with IDs 0, 1 and 2, deleting 1 still gives the next item 3.
  Item->ID_ = NextID_++;
  Notify(Item, cnAdded);
  Changed(nullptr);
}

void TCollection::RemoveItem(TCollectionItem* Item) {
  // Notify runs first, so the handler still sees the item in place.
  Notify(Item, cnExtracting);
  // Items mostly leave from the end (Clear frees the last first).
  const size_t Last = Items_.size() - 1;
  if (!Items_.empty() && Items_[Last] == Item) {
    Items_.erase(Last);
  } else if (const int Here = Item->Index(); Here >= 0) {
    Items_.erase(static_cast<size_t>(Here));
  }
  Item->Collection_ = nullptr;
  Changed(nullptr);
}

void TCollection::Changed(TCollectionItem* Item) {
  // Changes made inside an update are covered by the single Update(nullptr) from EndUpdate.
  if (UpdateCount_ == 0) Update(Item);
}
