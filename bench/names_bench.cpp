#include <benchmark/benchmark.h>

#include <array>

#include "names/alphabet.hpp"
#include "names/generators.hpp"
#include "names/random.hpp"

using namespace sorvane;

namespace {

// The window's path: every call re-reads the tables, as it does after a slider moved.
void BM_MakeEngName(benchmark::State& state) {
  const auto t = WeightTables::Filled(kInitialWeight);
  RandSeed = 1;
  for (auto _ : state) benchmark::DoNotOptimize(MakeEngName(t.eweiVowels, t.eweiConsonants));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MakeEngName);

void BM_MakeRusName(benchmark::State& state) {
  const auto t = WeightTables::Filled(kInitialWeight);
  RandSeed = 1;
  for (auto _ : state) benchmark::DoNotOptimize(MakeRusName(t.rweiVowels, t.rweiConsonants));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MakeRusName);

// The bulk path of the command-line tool: tables prepared once for many names.
void BM_NameMaker(benchmark::State& state) {
  const auto lang = state.range(0) == 0 ? Language::English : Language::Russian;
  NameMaker maker(lang, WeightTables::Filled(kInitialWeight));
  std::array<char32_t, kMaxNameLength> name{};
  std::size_t length = 0;
  RandSeed = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(maker.Make(name.data(), length));
    benchmark::DoNotOptimize(name);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(lang == Language::English ? "English" : "Russian");
}
BENCHMARK(BM_NameMaker)->Arg(0)->Arg(1);

// Weights that can make no name: the time until the generator gives up.
void BM_RefuseImpossible(benchmark::State& state) {
  WeightTables t = WeightTables::Filled(0);
  const auto lang = state.range(0) < 2 ? Language::English : Language::Russian;
  switch (state.range(0)) {
    case 0:  // English vowels 0, b 1, q 100
      t.eweiConsonants[EngConsonantLetters.find(U'b')] = 1;
      t.eweiConsonants[EngConsonantLetters.find(U'q')] = 100;
      break;
    case 1:  // English only q, h, x, j
      for (const char32_t c : std::u32string_view(U"qhxj"))
        t.eweiConsonants[EngConsonantLetters.find(c)] = 10;
      break;
    case 2:  // Russian only ъ and ь
      t.rweiVowels[10] = t.rweiVowels[11] = 10;
      break;
    case 3:  // Russian only й and ц
      t.rweiConsonants[RusConsonantLetters.find(U'й')] = 10;
      t.rweiConsonants[RusConsonantLetters.find(U'ц')] = 10;
      break;
    case 4:  // Russian а 1, ъ 100
      t.rweiVowels[0] = 1;
      t.rweiVowels[10] = 100;
      break;
  }
  NameMaker maker(lang, t);
  for (auto _ : state) {
    RandSeed = 1;
    if (maker.Make().has_value()) state.SkipWithError("an impossible setting made a name");
  }
  static constexpr const char* kLabels[] = {"en b1 q100", "en qhxj", "ru signs", "ru й ц",
                                            "ru а1 ъ100"};
  state.SetLabel(kLabels[state.range(0)]);
}
BENCHMARK(BM_RefuseImpossible)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The rarest setting that still succeeds: a name needs a long run of equal draws.
void BM_RarePossible(benchmark::State& state) {
  WeightTables t = WeightTables::Filled(0);
  t.eweiConsonants[EngConsonantLetters.find(U'b')] = 1;
  t.eweiConsonants[EngConsonantLetters.find(U'c')] = 1;
  t.eweiConsonants[EngConsonantLetters.find(U'q')] = 100;
  NameMaker maker(Language::English, t);
  RandSeed = 1;
  for (auto _ : state)
    if (!maker.Make().has_value()) state.SkipWithError("a possible setting was refused");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RarePossible)->Unit(benchmark::kMillisecond);

}  // namespace
