#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Items found by a name compared without regard to ASCII case, as SameText
// compares: a hash table filled once, read many times. Class infos keep one
// per member kind, so a lookup by name costs one hash of the name instead of
// a comparison with every member of every class of the chain.

// The same for names that differ only in the case of ASCII letters.
uint64_t FoldedNameHash(const std::string& Name);
// SameText, quicker for names written alike.
bool SameFoldedName(const std::string& A, const std::string& B);

template <class T>
class TFoldedNameTable {
 public:
  // Room for Count items without growing.
  explicit TFoldedNameTable(size_t Count) {
    size_t Size = 8;
    while (Size < Count * 2) Size *= 2;
    Slots_.resize(Size);
  }

  // The first item added under a name stays; later ones of that name are
  // ignored. Name must outlive the table.
  void Add(const std::string& Name, const T* Item) {
    if (Count_ * 2 >= Slots_.size()) Grow();
    Place({FoldedNameHash(Name), &Name, Item});
  }

  const T* Find(const std::string& Name) const { return Find(Name, FoldedNameHash(Name)); }
  // Hash is FoldedNameHash(Name), for callers asking several tables.
  const T* Find(const std::string& Name, uint64_t Hash) const {
    const size_t Mask = Slots_.size() - 1;
    for (size_t I = Hash & Mask;; I = (I + 1) & Mask) {
      const TSlot& Slot = Slots_[I];
      if (Slot.Item == nullptr) return nullptr;
      if (Slot.Hash == Hash && SameFoldedName(*Slot.Name, Name)) return Slot.Item;
    }
  }

 private:
  struct TSlot {
    uint64_t Hash = 0;
    const std::string* Name = nullptr;
    const T* Item = nullptr;
  };

  void Place(const TSlot& New) {
    const size_t Mask = Slots_.size() - 1;
    for (size_t I = New.Hash & Mask;; I = (I + 1) & Mask) {
      TSlot& Slot = Slots_[I];
      if (Slot.Item == nullptr) {
        Slot = New;
        ++Count_;
        return;
      }
      if (Slot.Hash == New.Hash && SameFoldedName(*Slot.Name, *New.Name)) return;
    }
  }

  void Grow() {
    std::vector<TSlot> Old(Slots_.size() * 2);
    Old.swap(Slots_);
    Count_ = 0;
    for (const TSlot& Slot : Old)
      if (Slot.Item != nullptr) Place(Slot);
  }

  std::vector<TSlot> Slots_;
  size_t Count_ = 0;
};
