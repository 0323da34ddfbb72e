#include <benchmark/benchmark.h>

#include <string>

#include "platform/data/SqlAdapter.h"
#include "platform/data/SqlTokenizer.h"

// Adapting a text costs time in proportion to its length, however its calls
// and parentheses nest: compare with tokenizing alone, which every adaptation
// does first.
namespace {

// Calls as deep as allowed, around parentheses Range deep, Range / 100 times over.
std::string NestedText(int64_t Range) {
  std::string One = "SELECT ";
  for (int K = 0; K < 200; ++K) One += "CONVERT(INT, ";
  for (int64_t K = 0; K < Range; ++K) One += "(";
  One += "A";
  for (int64_t K = 0; K < Range; ++K) One += ")";
  for (int K = 0; K < 200; ++K) One += ")";
  return One;
}

void BM_AdaptNested(benchmark::State& State) {
  const std::string Sql = NestedText(State.range(0));
  for (auto _ : State) benchmark::DoNotOptimize(AdaptSql(Sql, TSqlDialect::SQLite));
  State.SetComplexityN(State.range(0));
}

void BM_TokenizeNested(benchmark::State& State) {
  const std::string Sql = NestedText(State.range(0));
  for (auto _ : State) benchmark::DoNotOptimize(TokenizeSql(Sql));
  State.SetComplexityN(State.range(0));
}

}  // namespace

BENCHMARK(BM_AdaptNested)->RangeMultiplier(4)->Range(1000, 64000)->Complexity();
BENCHMARK(BM_TokenizeNested)->RangeMultiplier(4)->Range(1000, 64000)->Complexity();
