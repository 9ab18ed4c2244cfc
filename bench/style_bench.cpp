// Time per name in the built-in style against the letter-weight generator, and what drawing
// a list's names again costs in draws (the counter draws_per_name, with and without).

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "names/generators.hpp"
#include "style/style.hpp"

namespace sorvane {
namespace {

// Names one at a time, with the draws they took.
template <class Maker>
void TimeNames(benchmark::State& state, const Maker& maker) {
  std::array<char32_t, kMaxNameLength> name{};
  std::uint32_t seed = 1;
  std::uint64_t draws = 0;
  for (auto _ : state) {
    draws += maker.MakeFrom(seed, name).draws;
    benchmark::DoNotOptimize(name);
  }
  state.counters["draws_per_name"] =
      benchmark::Counter(static_cast<double>(draws), benchmark::Counter::kAvgIterations);
}

void PlainNames(benchmark::State& state) {
  const auto language = static_cast<Language>(state.range(0));
  TimeNames(state, NameMaker(language, WeightTables::Filled(kInitialWeight)));
}

void StyledNames(benchmark::State& state) {
  const auto language = static_cast<Language>(state.range(0));
  const Style style = *BuiltinStyle("given");
  TimeNames(state, StyleMaker(*style.Of(language), state.range(1) != 0));
}

// Language 0 Russian, 1 English.
BENCHMARK(PlainNames)->Arg(0)->Arg(1);
// The second argument: whether names of the list are drawn again.
BENCHMARK(StyledNames)->Args({0, 1})->Args({1, 1})->Args({0, 0})->Args({1, 0});

}  // namespace
}  // namespace sorvane
