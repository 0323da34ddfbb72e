#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/Object.h"

// What a class says about its objects (a published property, a kind), asked
// once a class during one pass over a form's components: a form has many
// components of few classes. Kept for the pass only, so members published
// later are seen by the next.
template <class T>
class TClassMemo {
 public:
  template <class TObj, class F>
  T Of(TObj* Object, const F& Ask) {
    const TClassInfo* Class = Object->ClassType();
    if (Slots_.empty()) Slots_.resize(InitialSlots);
    for (size_t I = SlotOf(Class);; I = (I + 1) & (Slots_.size() - 1)) {
      if (Slots_[I].first == Class) return Slots_[I].second;
      if (Slots_[I].first != nullptr) continue;
      T Answer = Ask(Object);
      Slots_[I] = {Class, Answer};
      // At most half full, so a search ends soon at an empty slot.
      if (++Count_ * 2 > Slots_.size()) Grow();
      return Answer;
    }
  }

 private:
  static constexpr size_t InitialSlots = 64;

  size_t SlotOf(const TClassInfo* Class) const {
    const auto Bits = reinterpret_cast<std::uintptr_t>(Class);
    return static_cast<size_t>((Bits >> 4) ^ (Bits >> 12)) & (Slots_.size() - 1);
  }

  void Grow() {
    std::vector<std::pair<const TClassInfo*, T>> Old(Slots_.size() * 2);
    Old.swap(Slots_);
    for (const auto& Slot : Old) {
      if (Slot.first == nullptr) continue;
      size_t I = SlotOf(Slot.first);
      while (Slots_[I].first != nullptr) I = (I + 1) & (Slots_.size() - 1);
      Slots_[I] = Slot;
    }
  }

  std::vector<std::pair<const TClassInfo*, T>> Slots_;
  size_t Count_ = 0;
};
