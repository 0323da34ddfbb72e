// Rows added one by one to the selection panel's list, at n, 10n and 100n:
// sorted, with and without the duplicate check.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "controls/SelectPanel.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Forms.h"

namespace {

// The fixed seed gives the same keys on every run and for both check modes, so the two benchmarks
// add identical rows. Creating the form and the panel is inside the timed loop and counts in each
// figure.
void AddRows(benchmark::State& State, TCheckDuplicate Check) {
  std::mt19937 Random(20261213);
  std::vector<std::string> Keys;
  for (int64_t I = 0; I < State.range(0); ++I) Keys.push_back("C" + IntToStr(static_cast<int64_t>(Random() % 1000000000)));
  for (auto _ : State) {
    auto* Form = CreateForm<TForm>(nullptr);
    auto* Panel = new TSelectPanel(Form);
    Panel->SetParent(Form);
    Panel->SetStyle(sp_Discrete);
    // This setting is the only difference between the two benchmarks below.
    Panel->SetCheckDuplicate(Check);
    Panel->SetSortListBox(true);
    for (const std::string& Key : Keys) Panel->ListBox->AddRow({Key, "name of " + Key});
    benchmark::DoNotOptimize(Panel->ListBox->Items()->Count());
    Form->Free();
  }
}

void SelectPanelAddRow(benchmark::State& State) { AddRows(State, cd_None); }
BENCHMARK(SelectPanelAddRow)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void SelectPanelAddRowCheckingDuplicates(benchmark::State& State) { AddRows(State, cd_CaseInsensitive); }
BENCHMARK(SelectPanelAddRowCheckingDuplicates)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
