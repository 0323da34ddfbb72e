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

 private:
  static constexpr size_t BlockSize = 256;

  size_t BlockOf(size_t Index) const {
    return static_cast<size_t>(std::upper_bound(Starts_.begin(), Starts_.end(), Index) - Starts_.begin()) - 1;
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
