#include "platform/components/Component.h"

#include <algorithm>

#include "platform/rtti/FoldedNameTable.h"
#include "platform/rtti/Publish.h"

TANDREL_PUBLISH(TComponent) {
  Info.Property("Name", &TComponent::Name, &TComponent::SetName);
  Info.Property("Tag", &TComponent::Tag, &TComponent::SetTag);
}

namespace {

bool IsValidIdent(const std::string& S) {
  auto IsAlpha = [](char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; };
  if (S.empty() || !IsAlpha(S[0])) return false;
  return std::all_of(S.begin() + 1, S.end(), [&](char C) { return IsAlpha(C) || (C >= '0' && C <= '9'); });
}

void Erase(std::vector<TComponent*>& List, TComponent* Item) {
  List.erase(std::remove(List.begin(), List.end(), Item), List.end());
}

}  // namespace

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner != nullptr) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying();
  while (!FreeNotifies_.empty()) {
    TComponent* Other = FreeNotifies_.back();
    FreeNotifies_.pop_back();
    Erase(Other->FreeNotifies_, this);
    Other->Notification(this, opRemove);
  }
  DestroyComponents();
  if (Owner_ != nullptr) Owner_->RemoveComponent(this);
}

void TComponent::ValidateName(const std::string& NewName, uint64_t NameHash) const {
  if (!NewName.empty() && !IsValidIdent(NewName))
    throw EComponentError("'" + NewName + "' is not a valid component name");
  if (Owner_ == nullptr || NewName.empty()) return;
  TComponent* Existing = Owner_->FindNamed(NewName, NameHash);
  if (Existing != nullptr && Existing != this)
    throw EComponentError("A component named " + NewName + " already exists");
}

void TComponent::SetReference(bool Enable, uint64_t NameHash) {
  if (Owner_ == nullptr || Name_.empty()) return;
  const TFieldInfo* Field = Owner_->ClassInfo()->FindField(Name_, NameHash);
  if (Field == nullptr) return;
  if (Enable)
    Field->Set(Owner_, this);
  else if (Field->Get(Owner_) == this)
    Field->Set(Owner_, nullptr);
}

void TComponent::SetName(const std::string& NewName) {
  if (NewName == Name_) return;
  const uint64_t NewHash = FoldedNameHash(NewName);
  ValidateName(NewName, NewHash);
  // The owner's field of the new name is looked up once: checked here, set
  // at the end.
  const TFieldInfo* Field =
      Owner_ != nullptr && !NewName.empty() ? Owner_->ClassInfo()->FindField(NewName, NewHash) : nullptr;
  if (Field != nullptr && !InheritsFrom(&Field->FieldClass()))
    throw EComponentError("Field " + NewName + " of " + Owner_->ClassName() + " is a " +
                          Field->FieldClass().ClassName() + ", not a " + ClassName());
  if (Owner_ != nullptr && !Name_.empty()) {
    const uint64_t OldHash = FoldedNameHash(Name_);
    SetReference(false, OldHash);
    Owner_->IndexName(this, OldHash, false);
  }
  Name_ = NewName;
  if (Owner_ != nullptr) Owner_->IndexName(this, NewHash, true);
  if (Field != nullptr) Field->Set(Owner_, this);
}

// AComponent is indexed under its name as it is when added, and must still
// have that name when it is taken out.
void TComponent::IndexName(TComponent* AComponent, uint64_t Hash, bool Enable) {
  if (AComponent->Name_.empty()) return;
  if (Enable) {
    if ((NameCount_ + 1) * 2 > NameSlots_.size()) {
      std::vector<TNameSlot> Old(std::max<size_t>(16, NameSlots_.size() * 2), TNameSlot{0, nullptr});
      Old.swap(NameSlots_);
      NameCount_ = 0;
      for (const TNameSlot& Slot : Old)
        if (Slot.Component != nullptr) PlaceName(Slot.Hash, Slot.Component);
    }
    PlaceName(Hash, AComponent);
    return;
  }
  if (NameSlots_.empty()) return;
  const size_t Mask = NameSlots_.size() - 1;
  size_t Hole = Hash & Mask;
  while (NameSlots_[Hole].Component != AComponent) {
    if (NameSlots_[Hole].Component == nullptr) return;
    Hole = (Hole + 1) & Mask;
  }
  // Close the gap: move back every later slot of the run whose home is not
  // between the hole and itself, so every search still meets its item.
  for (size_t I = (Hole + 1) & Mask; NameSlots_[I].Component != nullptr; I = (I + 1) & Mask) {
    const size_t Home = NameSlots_[I].Hash & Mask;
    const bool HomeAfterHole = Hole <= I ? (Home > Hole && Home <= I) : (Home > Hole || Home <= I);
    if (HomeAfterHole) continue;
    NameSlots_[Hole] = NameSlots_[I];
    Hole = I;
  }
  NameSlots_[Hole] = TNameSlot{0, nullptr};
  --NameCount_;
}

// A component of the same name (which naming refuses) is replaced.
void TComponent::PlaceName(uint64_t Hash, TComponent* AComponent) {
  const size_t Mask = NameSlots_.size() - 1;
  for (size_t I = Hash & Mask;; I = (I + 1) & Mask) {
    TNameSlot& Slot = NameSlots_[I];
    if (Slot.Component == nullptr) {
      Slot = TNameSlot{Hash, AComponent};
      ++NameCount_;
      return;
    }
    if (Slot.Hash == Hash && SameFoldedName(Slot.Component->Name_, AComponent->Name_)) {
      Slot.Component = AComponent;
      return;
    }
  }
}

// Components leave mostly from the end (an owner frees the last first).
void TComponent::EraseOwned(TComponent* AComponent) {
  const auto It = std::find(Components_.rbegin(), Components_.rend(), AComponent);
  if (It != Components_.rend()) Components_.erase(std::next(It).base());
}

TComponent* TComponent::Components(int Index) const {
  if (Index < 0 || Index >= ComponentCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return Components_[static_cast<size_t>(Index)];
}

int TComponent::ComponentIndex() const {
  if (Owner_ == nullptr) return -1;
  auto It = std::find(Owner_->Components_.begin(), Owner_->Components_.end(), this);
  return static_cast<int>(It - Owner_->Components_.begin());
}

void TComponent::SetComponentIndex(int Index) {
  if (Owner_ == nullptr) return;
  std::vector<TComponent*>& List = Owner_->Components_;
  Owner_->OwnedChanging(nullptr);
  Owner_->EraseOwned(this);
  Index = std::clamp(Index, 0, static_cast<int>(List.size()));
  List.insert(List.begin() + Index, this);
}

TComponent* TComponent::FindComponent(const std::string& AName) const {
  if (AName.empty() || NameCount_ == 0) return nullptr;
  return FindNamed(AName, FoldedNameHash(AName));
}

TComponent* TComponent::FindNamed(const std::string& AName, uint64_t Hash) const {
  if (AName.empty() || NameCount_ == 0) return nullptr;
  const size_t Mask = NameSlots_.size() - 1;
  for (size_t I = Hash & Mask;; I = (I + 1) & Mask) {
    const TNameSlot& Slot = NameSlots_[I];
    if (Slot.Component == nullptr) return nullptr;
    if (Slot.Hash == Hash && SameFoldedName(Slot.Component->Name_, AName)) return Slot.Component;
  }
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (AComponent->Owner_ == this) return;
  const uint64_t Hash = AComponent->Name_.empty() ? 0 : FoldedNameHash(AComponent->Name_);
  // Refused before it leaves its old owner, so a refused component stays owned.
  if (!AComponent->Name_.empty() && FindNamed(AComponent->Name_, Hash) != nullptr)
    throw EComponentError("A component named " + AComponent->Name_ + " already exists");
  if (AComponent->Owner_ != nullptr) AComponent->Owner_->RemoveComponent(AComponent);
  OwnedChanging(nullptr);
  Components_.push_back(AComponent);
  IndexName(AComponent, Hash, true);
  AComponent->Owner_ = this;
  AComponent->SetReference(true, Hash);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (AComponent->Owner_ != this) return;
  Notification(AComponent, opRemove);
  const uint64_t Hash = AComponent->Name_.empty() ? 0 : FoldedNameHash(AComponent->Name_);
  AComponent->SetReference(false, Hash);
  IndexName(AComponent, Hash, false);
  OwnedChanging(AComponent);
  EraseOwned(AComponent);
  AComponent->Owner_ = nullptr;
}

void TComponent::DestroyComponents() {
  while (!Components_.empty()) {
    TComponent* Last = Components_.back();
    RemoveComponent(Last);
    Last->Free();
  }
}

void TComponent::Destroying() {
  if (State_.Contains(csDestroying)) return;
  State_.Include(csDestroying);
  for (TComponent* C : Components_) C->Destroying();
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (AComponent == nullptr || AComponent == this) return;
  if (std::find(FreeNotifies_.begin(), FreeNotifies_.end(), AComponent) == FreeNotifies_.end()) {
    FreeNotifies_.push_back(AComponent);
    AComponent->FreeNotifies_.push_back(this);
  }
}

// The links go both ways, so an empty list of this one's means none to drop:
// every removal passes here for each owned component.
void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (AComponent == nullptr || FreeNotifies_.empty()) return;
  Erase(FreeNotifies_, AComponent);
  Erase(AComponent->FreeNotifies_, this);
}

void TComponent::Free() {
  BeforeDestruction();
  delete this;
}

void TComponent::Loaded() { State_.Exclude(csLoading); }

void TComponent::SetParentComponent(TComponent* /*Parent*/) {}

// While this component is destroyed, all it owns go too: telling each of them
// of each removal would cost n² for n components. Those that hold a reference
// asked through FreeNotification and hear of it from the leaving one.
void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation != opRemove) return;
  RemoveFreeNotification(AComponent);
  if (!State_.Contains(csDestroying)) NotifyOwned(AComponent, Operation);
}

// The owned components are walked in place. Only when a handler adds or
// frees components does a walk take the list of those it has still to tell,
// so each component owned from start to its turn hears of it once.
struct TComponent::TBroadcast {
  explicit TBroadcast(TBroadcast* AOuter) : Outer(AOuter) {}
  TBroadcast* Outer;
  size_t Next = 0;
  bool Detached = false;
  // Once detached: the ones still to tell, the next one last.
  std::vector<TComponent*> Pending;
};

void TComponent::NotifyOwned(TComponent* AComponent, TOperation Operation) {
  TBroadcast Walk(Broadcast_);
  Broadcast_ = &Walk;
  try {
    for (;;) {
      TComponent* C;
      if (!Walk.Detached) {
        if (Walk.Next >= Components_.size()) break;
        C = Components_[Walk.Next++];
      } else {
        if (Walk.Pending.empty()) break;
        C = Walk.Pending.back();
        Walk.Pending.pop_back();
      }
      if (C != AComponent) C->Notification(AComponent, Operation);
    }
  } catch (...) {
    Broadcast_ = Walk.Outer;
    throw;
  }
  Broadcast_ = Walk.Outer;
}

void TComponent::OwnedChanging(TComponent* Leaving) {
  for (TBroadcast* Walk = Broadcast_; Walk != nullptr; Walk = Walk->Outer) {
    if (!Walk->Detached) {
      Walk->Pending.assign(Components_.rbegin(), Components_.rend() - static_cast<std::ptrdiff_t>(Walk->Next));
      Walk->Detached = true;
    }
    if (Leaving != nullptr) Erase(Walk->Pending, Leaving);
  }
}
