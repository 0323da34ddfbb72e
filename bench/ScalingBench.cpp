// Work that grows with a count n: each benchmark runs at n, 10n and 100n,
// so the figures show the growth (n log n grows about 13x from n to 10n).
// The plain alternative (a balanced tree) stands beside the string list.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataPacket.h"
#include "platform/data/Fields.h"
#include "platform/ui/ListView.h"

namespace {

// The same n texts, in random order, for every run.
std::vector<std::string> RandomKeys(int64_t Count) {
  std::mt19937 Random(20261213);
  std::vector<std::string> Keys;
  Keys.reserve(static_cast<size_t>(Count));
  for (int64_t I = 0; I < Count; ++I) Keys.push_back("K" + IntToStr(static_cast<int64_t>(Random() % 1000000000)));
  return Keys;
}

void SortedStringListAdd(benchmark::State& State) {
  const std::vector<std::string> Keys = RandomKeys(State.range(0));
  for (auto _ : State) {
    TStringList List;
    List.SetDuplicates(dupAccept);
    List.SetSorted(true);
    for (const std::string& Key : Keys) List.Add(Key);
    benchmark::DoNotOptimize(List.Count());
  }
}
BENCHMARK(SortedStringListAdd)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BalancedTreeAdd(benchmark::State& State) {
  const std::vector<std::string> Keys = RandomKeys(State.range(0));
  for (auto _ : State) {
    std::multiset<std::string> Tree;
    for (const std::string& Key : Keys) Tree.insert(Key);
    benchmark::DoNotOptimize(Tree.size());
  }
}
BENCHMARK(BalancedTreeAdd)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void SortedListViewAdd(benchmark::State& State) {
  const std::vector<std::string> Keys = RandomKeys(State.range(0));
  for (auto _ : State) {
    TListView View(nullptr);
    View.SetSortType(stText);
    for (const std::string& Key : Keys) {
      TListItem* Item = View.Items()->Add();
      Item->SetCaption(Key);
      Item->SubItems()->Add("sub");
    }
    benchmark::DoNotOptimize(View.Items()->Count());
  }
}
BENCHMARK(SortedListViewAdd)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void ListViewClear(benchmark::State& State) {
  const std::vector<std::string> Keys = RandomKeys(State.range(0));
  TListView View(nullptr);
  for (auto _ : State) {
    State.PauseTiming();
    View.Items()->BeginUpdate();
    for (const std::string& Key : Keys) View.Items()->Add()->SetCaption(Key);
    View.Items()->EndUpdate();
    State.ResumeTiming();
    View.Items()->Clear();
  }
}
BENCHMARK(ListViewClear)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Records posted one by one into a data set ordered by a unique index.
void IndexedClientDataSetPost(benchmark::State& State) {
  const std::vector<std::string> Keys = RandomKeys(State.range(0));
  for (auto _ : State) {
    TClientDataSet Data(nullptr);
    Data.IndexDefs()->AddIndexDef("ByKey", "KEY", TIndexOptions{ixUnique});
    Data.SetIndexName("ByKey");
    Data.SetData(MakeDataPacket({{"KEY", ftString, 20}, {"SEQ", ftInteger, 0}}, {}));
    int Seq = 0;
    for (const std::string& Key : Keys) {
      Data.Append();
      Data.FieldByName("KEY")->SetAsString(Key + "-" + IntToStr(Seq));
      Data.FieldByName("SEQ")->SetAsInteger(Seq++);
      Data.Post();
    }
    benchmark::DoNotOptimize(Data.RecordCount());
  }
}
BENCHMARK(IndexedClientDataSetPost)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
