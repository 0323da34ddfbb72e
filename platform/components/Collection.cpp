#include "platform/components/Collection.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "platform/core/Exceptions.h"
#include "platform/rtti/Publish.h"

TANDREL_PUBLISH(TCollectionItem) {}
TANDREL_PUBLISH(TCollection) {}

TCollectionItem::TCollectionItem(TCollection* Collection) { SetCollection(Collection); }

TCollectionItem::~TCollectionItem() { SetCollection(nullptr); }

void TCollectionItem::SetCollection(TCollection* Value) {
  if (Value == Collection_) return;
  if (Collection_ != nullptr) Collection_->RemoveItem(this);
  if (Value != nullptr) Value->InsertItem(this);
}

TPersistent* TCollectionItem::GetOwner() const { return Collection_; }

// From both ends at once: items just added or moved to the front, as
// sorted lists do, are found at once.
int TCollectionItem::Index() const {
  if (Collection_ == nullptr) return -1;
  const auto& Items = Collection_->Items_;
  for (size_t Front = 0, Back = Items.size(); Front < Back; ++Front) {
    if (Items[Front] == this) return static_cast<int>(Front);
    if (Items[--Back] == this) return static_cast<int>(Back);
  }
  return -1;
}

void TCollectionItem::SetIndex(int Value) {
  if (Collection_ == nullptr) return;
  const int Current = Index();
  if (Value == Current) return;
  auto& Items = Collection_->Items_;
  Items.erase(Items.begin() + Current);
  Value = std::clamp(Value, 0, static_cast<int>(Items.size()));
  Items.insert(Items.begin() + Value, this);
  Collection_->Changed(nullptr);
}

void TCollectionItem::Changed() {
  if (Collection_ != nullptr) Collection_->Changed(this);
}

TCollection::TCollection(TPersistent* Owner, TItemFactory ItemFactory)
    : Owner_(Owner), ItemFactory_(ItemFactory) {}

TCollection::~TCollection() {
  ++UpdateCount_;  // no updates while going away
  Clear();
}

TCollectionItem* TCollection::Items(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return Items_[static_cast<size_t>(Index)];
}

TCollectionItem* TCollection::Add() { return ItemFactory_(this); }

TCollectionItem* TCollection::Insert(int Index) {
  TCollectionItem* Item = Add();
  Item->SetIndex(Index);
  return Item;
}

void TCollection::Delete(int Index) { delete Items(Index); }

void TCollection::Clear() {
  if (Items_.empty()) return;
  BeginUpdate();
  while (!Items_.empty()) delete Items_.back();
  EndUpdate();
}

TCollectionItem* TCollection::FindItemID(int ID) const {
  for (TCollectionItem* Item : Items_)
    if (Item->ID_ == ID) return Item;
  return nullptr;
}

void TCollection::EndUpdate() {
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
    for (TCollectionItem* Item : Other->Items_) Add()->Assign(Item);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCollection::SetOrder(const std::vector<TCollectionItem*>& Order) {
  std::vector<TCollectionItem*> Given = Order;
  std::vector<TCollectionItem*> Held = Items_;
  std::sort(Given.begin(), Given.end());
  std::sort(Held.begin(), Held.end());
  if (Given != Held) throw EListError("The new order does not hold each item of the collection once");
  Items_ = Order;
  Changed(nullptr);
}

void TCollection::Update(TCollectionItem* /*Item*/) {}

void TCollection::Notify(TCollectionItem* /*Item*/, TCollectionNotification /*Action*/) {}

void TCollection::InsertItem(TCollectionItem* Item) {
  Items_.push_back(Item);
  Item->Collection_ = this;
  Item->ID_ = NextID_++;
  Notify(Item, cnAdded);
  Changed(nullptr);
}

void TCollection::RemoveItem(TCollectionItem* Item) {
  Notify(Item, cnExtracting);
  // Items mostly leave from the end (Clear frees the last first).
  const auto It = std::find(Items_.rbegin(), Items_.rend(), Item);
  if (It != Items_.rend()) Items_.erase(std::next(It).base());
  Item->Collection_ = nullptr;
  Changed(nullptr);
}

void TCollection::Changed(TCollectionItem* Item) {
  if (UpdateCount_ == 0) Update(Item);
}
