/*
 * Checks TBlockList against a std::vector kept in step with it. TSortedLists fills both with the
 * same entries, each inserted at the same index, so a query on the block list can be compared with
 * the standard algorithm run on the vector. One test compares PartitionPoint over many ranges and
 * keys. The others compare SortedPlace with the index std::stable_sort gives a changed element,
 * first in a long list and then in short hand-made lists.
 */
#include "platform/core/BlockList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Key gives the order; Id tells apart entries with equal keys, so their final order can be
// compared.
struct TEntry {
  int Key;
  int Id;
};

bool KeyLess(const TEntry& A, const TEntry& B) { return A.Key < B.Key; }

// Ordered by key with many equal keys, filled at random places so that the
// blocks end up of uneven sizes, with the plain array beside it.
struct TSortedLists {
  TBlockList<TEntry> Blocks;
  std::vector<TEntry> Plain;

  explicit TSortedLists(int Count) {
    // A fixed seed makes the list, and so any failure, the same on every run.
    std::mt19937 Random(36);
    for (int Id = 0; Id < Count; ++Id) {
      const TEntry Entry{static_cast<int>(Random() % 40), Id};
      // Anywhere among its equals.
      const auto Low = std::lower_bound(Plain.begin(), Plain.end(), Entry, KeyLess);
      const auto High = std::upper_bound(Plain.begin(), Plain.end(), Entry, KeyLess);
      // Low plus a random offset from 0 to High - Low: if equal keys fill indexes 5 to 7 (Low 5,
      // High 8), At is 5, 6, 7 or 8, and the modulus is never zero.
      const size_t At = static_cast<size_t>(Low - Plain.begin()) + Random() % static_cast<size_t>(High - Low + 1);
      Plain.insert(Plain.begin() + static_cast<std::ptrdiff_t>(At), Entry);
      Blocks.insert(At, Entry);
    }
  }
};

TEST(BlockList, PartitionPointOfAnyRangeMatchesThePlainArray) {
  const TSortedLists Lists(3000);
  const size_t Size = Lists.Plain.size();
  struct TRange {
    size_t First, Last;
  };
  // Empty ranges at both ends, one element at each end, and wide ranges that start and end inside
  // the list.
  const TRange Ranges[] = {{0, Size}, {0, 0}, {Size, Size}, {0, 1}, {Size - 1, Size}, {10, 20},
                           {200, 900}, {511, 1537}, {1, Size - 1}, {2999, 3000}};
  for (const TRange& Range : Ranges)
    for (int Key = -1; Key <= 40; ++Key) {
      // Stored keys are 0 to 39, so the keys -1 and 40 make the predicate false or true for every
      // element and the answer is First or Last.
      auto IsBefore = [Key](const TEntry& E) { return E.Key < Key; };
      const auto Begin = Lists.Plain.begin();
      // Subtracting Begin, not Range.First, gives an index into the whole list, which is what
      // PartitionPoint is compared against.
      const size_t Expected = static_cast<size_t>(
          std::partition_point(Begin + static_cast<std::ptrdiff_t>(Range.First),
                               Begin + static_cast<std::ptrdiff_t>(Range.Last), IsBefore) - Begin);
      EXPECT_EQ(Lists.Blocks.PartitionPoint(Range.First, Range.Last, IsBefore), Expected)
          << Range.First << ".." << Range.Last << " key " << Key;
    }
}

// An element given a new key goes where a stable sort of the whole list
// puts it: on its own side of the elements that equal it.
TEST(BlockList, SortedPlaceIsWhereAStableSortPutsTheElement) {
  TSortedLists Lists(2000);
  std::mt19937 Random(1213);
  for (int Round = 0; Round < 400; ++Round) {
    const size_t Size = Lists.Plain.size();
    // Both ends come up first, then random places.
    const size_t Here = Round < 4 ? (Round % 2 == 0 ? 0 : Size - 1) : Random() % Size;
    // From -1 to 40, one past the stored keys on each side, so some elements must move to an end.
    const int Key = static_cast<int>(Random() % 42) - 1;
    Lists.Plain[Here].Key = Key;
    Lists.Blocks[Here].Key = Key;
    const int Id = Lists.Plain[Here].Id;

    std::vector<TEntry> Sorted = Lists.Plain;
    std::stable_sort(Sorted.begin(), Sorted.end(), KeyLess);
    // Ids are unique, so this finds exactly the changed element.
    const auto Expected = static_cast<size_t>(
        std::find_if(Sorted.begin(), Sorted.end(), [Id](const TEntry& E) { return E.Id == Id; }) - Sorted.begin());
    const size_t Place = Lists.Blocks.SortedPlace(Here, KeyLess);
    ASSERT_EQ(Place, Expected) << "round " << Round << " from " << Here << " key " << Key;

    // Both lists are brought back to the same sorted order, the block list by moving one element,
    // so each round starts sorted.
    Lists.Plain = Sorted;
    const TEntry Moving = Lists.Blocks[Here];
    Lists.Blocks.erase(Here);
    // Place is the element's index in the finished order, so inserting there after the erase lands
    // it at that index.
    Lists.Blocks.insert(Place, Moving);
  }
  std::vector<int> Ids, PlainIds;
  Lists.Blocks.ForEach([&](const TEntry& E) { Ids.push_back(E.Id); });
  for (const TEntry& E : Lists.Plain) PlainIds.push_back(E.Id);
  EXPECT_EQ(Ids, PlainIds);
}

TEST(BlockList, SortedPlaceInShortLists) {
  struct TCase {
    std::vector<int> Keys;
    size_t Here;
    size_t Expected;
  };
  // In {1, 9, 5} with Here 1, the 9 belongs after the 5, so its place is 2. In {5, 5, 5} the
  // middle element stays at 1 among its equals.
  const TCase Cases[] = {
      {{5}, 0, 0},       {{1, 2}, 0, 0}, {{3, 2}, 0, 1}, {{2, 2}, 0, 0},
      {{2, 2}, 1, 1},    {{2, 1}, 1, 0}, {{1, 2}, 1, 1}, {{1, 9, 5}, 1, 2},
      {{5, 1, 9}, 1, 0}, {{5, 5, 5}, 1, 1},
  };
  for (const TCase& Case : Cases) {
    TBlockList<TEntry> List;
    for (size_t I = 0; I < Case.Keys.size(); ++I) List.insert(I, TEntry{Case.Keys[I], static_cast<int>(I)});
    EXPECT_EQ(List.SortedPlace(Case.Here, KeyLess), Case.Expected) << "from " << Case.Here;
  }
}

}  // namespace
