#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

// A sequence indexed by position whose inserts and deletes anywhere move at
// most one block of elements: a sorted list filled in random order grows in
// n log n, not n². Blocks hold up to 2 * BlockSize elements; Starts_ keeps
// the position of each block's first element for the binary search by index.
template <class T>
class TBlockList {
 public:
  size_t size() const { return Size_; }
  bool empty() const { return Size_ == 0; }

  T& operator[](size_t Index) {
    const size_t B = BlockOf(Index);
    return Blocks_[B][Index - Starts_[B]];
  }
  const T& operator[](size_t Index) const {
    const size_t B = BlockOf(Index);
    return Blocks_[B][Index - Starts_[B]];
  }

  // Index may be size().
  void insert(size_t Index, T Value) {
    if (Blocks_.empty()) {
      Blocks_.emplace_back();
      Starts_.push_back(0);
    }
    const size_t B = Index == Size_ ? Blocks_.size() - 1 : BlockOf(Index);
    std::vector<T>& Block = Blocks_[B];
    Block.insert(Block.begin() + static_cast<std::ptrdiff_t>(Index - Starts_[B]), std::move(Value));
    ++Size_;
    Shift(B + 1, 1);
    if (Block.size() > 2 * BlockSize) Split(B);
  }

  void erase(size_t Index) {
    const size_t B = BlockOf(Index);
    std::vector<T>& Block = Blocks_[B];
    Block.erase(Block.begin() + static_cast<std::ptrdiff_t>(Index - Starts_[B]));
    --Size_;
    Shift(B + 1, -1);
    if (Block.empty()) {
      Blocks_.erase(Blocks_.begin() + static_cast<std::ptrdiff_t>(B));
      Starts_.erase(Starts_.begin() + static_cast<std::ptrdiff_t>(B));
    }
  }

  void clear() {
    Blocks_.clear();
    Starts_.clear();
    Size_ = 0;
  }

  // All elements in order, leaving the list empty.
  std::vector<T> Take() {
    std::vector<T> All;
    All.reserve(Size_);
    for (std::vector<T>& Block : Blocks_) std::move(Block.begin(), Block.end(), std::back_inserter(All));
    clear();
    return All;
  }

  void Assign(std::vector<T> Items) {
    clear();
    for (size_t First = 0; First < Items.size(); First += BlockSize) {
      const size_t Last = std::min(Items.size(), First + BlockSize);
      Starts_.push_back(First);
      Blocks_.emplace_back(std::make_move_iterator(Items.begin() + static_cast<std::ptrdiff_t>(First)),
                           std::make_move_iterator(Items.begin() + static_cast<std::ptrdiff_t>(Last)));
    }
    Size_ = Items.size();
  }

  template <class Fn>
  void ForEach(Fn&& Visit) {
    for (std::vector<T>& Block : Blocks_)
      for (T& Item : Block) Visit(Item);
  }
  template <class Fn>
  void ForEach(Fn&& Visit) const {
    for (const std::vector<T>& Block : Blocks_)
      for (const T& Item : Block) Visit(Item);
  }

  std::vector<T> ToVector() const {
    std::vector<T> All;
    All.reserve(Size_);
    for (const std::vector<T>& Block : Blocks_) All.insert(All.end(), Block.begin(), Block.end());
    return All;
  }

  // The first position whose element IsBefore is false for, the elements
  // being partitioned by it (as std::partition_point). The blocks are
  // searched by their first elements, then one block in place: no position
  // lookup per step, and the last steps stay within one block's memory.
  template <class Pred>
  size_t PartitionPoint(Pred&& IsBefore) const {
    return PartitionPoint(0, Size_, IsBefore);
  }

  // The same within positions First..Last-1.
  template <class Pred>
  size_t PartitionPoint(size_t First, size_t Last, Pred&& IsBefore) const {
    if (First >= Last) return First;
    const size_t FirstBlock = BlockOf(First);
    // The range's first element in block B.
    auto Head = [&](size_t B) { return std::max(Starts_[B], First); };
    size_t After = FirstBlock;  // blocks up to here start with an element before
    for (size_t Count = BlockOf(Last - 1) + 1 - FirstBlock; Count > 0;) {
      const size_t Step = Count / 2;
      const size_t B = After + Step;
      if (IsBefore(Blocks_[B][Head(B) - Starts_[B]])) {
        After += Step + 1;
        Count -= Step + 1;
      } else {
        Count = Step;
      }
    }
    if (After == FirstBlock) return First;
    const size_t B = After - 1;
    const std::vector<T>& Block = Blocks_[B];
    const auto Begin = Block.begin() + static_cast<std::ptrdiff_t>(Head(B) - Starts_[B] + 1);
    const auto End = Block.begin() + static_cast<std::ptrdiff_t>(std::min(Last - Starts_[B], Block.size()));
    return Starts_[B] + static_cast<size_t>(std::partition_point(Begin, End, IsBefore) - Block.begin());
  }

  // Where a stable sort by IsLess would put the element at Here, the others
  // being in that order already: among the elements equal to it, it keeps
  // its side of them. The element is not moved.
  template <class Less>
  size_t SortedPlace(size_t Here, Less&& IsLess) const {
    const T& Moving = (*this)[Here];
    const size_t Others = Size_ - 1;
    // The others lie in positions 0..Here-1 and Here+1..Size_-1, in order;
    // a search looks in the part that holds the answer, which it finds by
    // the element beside Here.
    auto AmongOthers = [&](auto&& IsBefore) {
      if (Here > 0 && !IsBefore((*this)[Here - 1])) return PartitionPoint(0, Here, IsBefore);
      return PartitionPoint(Here + 1, Size_, IsBefore) - 1;
    };
    const size_t Low = AmongOthers([&](const T& Other) { return IsLess(Other, Moving); });
    size_t High = Low;
    // Equal elements follow: mostly none, so one compare settles it.
    if (Low < Others && !IsLess(Moving, (*this)[Low < Here ? Low : Low + 1]))
      High = AmongOthers([&](const T& Other) { return !IsLess(Moving, Other); });
    return std::clamp(Here, Low, High);
  }

  // The position of Value, searched from the block of Hint outwards (nearest
  // blocks first), so an element found near where it last was costs little;
  // size() when absent.
  size_t IndexOf(const T& Value, size_t Hint) const {
    if (Size_ == 0) return Size_;
    Hint = std::min(Hint, Size_ - 1);
    const size_t Home = BlockOf(Hint);
    if (Blocks_[Home][Hint - Starts_[Home]] == Value) return Hint;
    const size_t Count = Blocks_.size();
    for (size_t Distance = 0; Distance < Count; ++Distance) {
      if (Home + Distance < Count) {
        const size_t Found = FindIn(Home + Distance, Value);
        if (Found != Size_) return Found;
      }
      if (Distance > 0 && Distance <= Home) {
        const size_t Found = FindIn(Home - Distance, Value);
        if (Found != Size_) return Found;
      }
      if (Home + Distance >= Count && Distance >= Home) break;
    }
    return Size_;
  }

 private:
  static constexpr size_t BlockSize = 256;

  size_t BlockOf(size_t Index) const {
    // Blocks are full after Assign and mostly so otherwise: try the block
    // Index would be in if they all were.
    const size_t Guess = Index / BlockSize;
    if (Guess < Starts_.size() && Starts_[Guess] <= Index && Index - Starts_[Guess] < Blocks_[Guess].size())
      return Guess;
    return static_cast<size_t>(std::upper_bound(Starts_.begin(), Starts_.end(), Index) - Starts_.begin()) - 1;
  }

  size_t FindIn(size_t B, const T& Value) const {
    const std::vector<T>& Block = Blocks_[B];
    const auto It = std::find(Block.begin(), Block.end(), Value);
    return It == Block.end() ? Size_ : Starts_[B] + static_cast<size_t>(It - Block.begin());
  }

  void Shift(size_t FromBlock, int By) {
    for (size_t B = FromBlock; B < Starts_.size(); ++B) Starts_[B] += static_cast<size_t>(By);
  }

  void Split(size_t B) {
    std::vector<T>& Block = Blocks_[B];
    const auto Half = Block.begin() + static_cast<std::ptrdiff_t>(Block.size() / 2);
    std::vector<T> Upper(std::make_move_iterator(Half), std::make_move_iterator(Block.end()));
    Block.erase(Half, Block.end());
    const size_t Start = Starts_[B] + Block.size();
    Blocks_.insert(Blocks_.begin() + static_cast<std::ptrdiff_t>(B + 1), std::move(Upper));
    Starts_.insert(Starts_.begin() + static_cast<std::ptrdiff_t>(B + 1), Start);
  }

  std::vector<std::vector<T>> Blocks_;
  std::vector<size_t> Starts_;
  size_t Size_ = 0;
};
