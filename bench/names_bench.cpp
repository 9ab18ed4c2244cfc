#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "names/alphabet.hpp"
#include "names/bulk.hpp"
#include "names/bulk_seam.hpp"
#include "names/generators.hpp"
#include "names/random.hpp"
#include "tests/golden.hpp"

using namespace sorvane;

namespace {

const char* LanguageLabel(Language language) {
  return language == Language::English ? "English" : "Russian";
}

Language LanguageArg(const benchmark::State& state) {
  return state.range(0) == 0 ? Language::English : Language::Russian;
}

// The window's path: every call reads the tables again, as it does after a slider moved.
void BM_MakeName(benchmark::State& state) {
  const Language lang = LanguageArg(state);
  const auto t = WeightTables::Filled(kInitialWeight);
  std::array<char32_t, kMaxNameLength> name{};
  std::uint32_t seed = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(NameMaker(lang, t).MakeFrom(seed, name));
    benchmark::DoNotOptimize(name);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(LanguageLabel(lang));
}
BENCHMARK(BM_MakeName)->Arg(0)->Arg(1);

// The bulk path of the command-line tool: tables prepared once for many names.
void BM_NameMaker(benchmark::State& state) {
  const Language lang = LanguageArg(state);
  NameMaker maker(lang, WeightTables::Filled(kInitialWeight));
  std::array<char32_t, kMaxNameLength> name{};
  std::uint32_t seed = 1;
  std::uint64_t draws = 0;
  for (auto _ : state) {
    draws += maker.MakeFrom(seed, name).draws;
    benchmark::DoNotOptimize(name);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["draws/name"] =
      static_cast<double>(draws) / static_cast<double>(state.iterations());
  state.SetLabel(LanguageLabel(lang));
}
BENCHMARK(BM_NameMaker)->Arg(0)->Arg(1);

// The command line's plain path: 64 names at a time made straight into lines of UTF-8.
void BM_NameLines(benchmark::State& state) {
  const Language lang = LanguageArg(state);
  NameMaker maker(lang, WeightTables::Filled(kInitialWeight));
  constexpr std::size_t kSeveral = 64;
  std::vector<char> out(kSeveral * kMaxLineBytes);
  std::uint32_t seed = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(maker.MakeLines(seed, kSeveral, out));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kSeveral));
  state.SetLabel(LanguageLabel(lang));
}
BENCHMARK(BM_NameLines)->Arg(0)->Arg(1);

// The reference for the two above: the same number of draws per name (the average that
// BM_NameMaker reports, 17.4 English and 17.2 Russian), each only one step of the formula
// and nothing else. No generator can make names faster than this without skipping draws.
void BM_FormulaStepsPerName(benchmark::State& state) {
  const std::uint64_t drawsPer1000Names = static_cast<std::uint64_t>(state.range(0));
  std::uint32_t seed = 1;
  std::uint64_t names = 0;
  for (auto _ : state) {
    for (std::uint64_t i = 0; i < drawsPer1000Names; ++i) NextRandom(seed, 2);
    benchmark::DoNotOptimize(seed);
    names += 1000;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(names));
}
BENCHMARK(BM_FormulaStepsPerName)->Arg(17400)->Arg(17200);

// Many names pulled from the bulk path as lines, which are only looked at, on one thread and
// with the second thread.
void BM_MakeNames(benchmark::State& state) {
  const Language lang = LanguageArg(state);
  const auto cpus = static_cast<unsigned>(state.range(1));
  NameMaker maker(lang, WeightTables::Filled(kInitialWeight));
  constexpr std::uint64_t kNames = 1'000'000;
  std::uint32_t seed = 1;
  std::uint64_t letters = 0;
  std::array<char, kMostLinesAtOnce * kMaxLineBytes> room{};
  for (auto _ : state) {
    NameStream stream(maker, seed, kNames, NameStream::Form::kLines, {.cpus = cpus});
    for (NameRun run = stream.Next(room); run.count != 0; run = stream.Next(room))
      letters += run.bytes + static_cast<unsigned char>(room[0]);
    seed = stream.seed();
  }
  benchmark::DoNotOptimize(letters);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kNames));
  state.SetLabel(std::string(LanguageLabel(lang)) + (cpus == 1 ? ", one thread" : ", two threads"));
}
BENCHMARK(BM_MakeNames)
    ->ArgsProduct({{0, 1}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Weights that can make no name: the time until the generator gives up.
void BM_RefuseImpossible(benchmark::State& state) {
  const golden::Setting& setting =
      golden::kImpossibleSettings.at(static_cast<std::size_t>(state.range(0)));
  NameMaker maker(setting.language, setting.Tables());
  std::array<char32_t, kMaxNameLength> name{};
  for (auto _ : state) {
    std::uint32_t seed = 1;
    if (maker.MakeFrom(seed, name).outcome != NameMaker::Outcome::Impossible)
      state.SkipWithError("an impossible setting made a name");
  }
  state.SetLabel(std::string(setting.what));
}
BENCHMARK(BM_RefuseImpossible)
    ->DenseRange(0, static_cast<int>(golden::kImpossibleSettings.size()) - 1)
    ->Unit(benchmark::kMillisecond);

// The rarest setting that still succeeds: a name needs a long run of equal draws.
void BM_RarePossible(benchmark::State& state) {
  const golden::Setting& setting = golden::kRarePossibleSetting;
  NameMaker maker(setting.language, setting.Tables());
  std::array<char32_t, kMaxNameLength> name{};
  std::uint32_t seed = 1;
  for (auto _ : state)
    if (maker.MakeFrom(seed, name).outcome == NameMaker::Outcome::Impossible)
      state.SkipWithError("a possible setting was refused");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RarePossible)->Unit(benchmark::kMillisecond);

}  // namespace
