#include <benchmark/benchmark.h>

#include <string>

#include "names/alphabet.hpp"
#include "names/utf8.hpp"
#include "weights/weights.hpp"

using namespace sorvane;

namespace {

constexpr std::size_t kListBytes = 10 << 20;  // a pasted list of 10 MB

// The first-name preset's two lists, repeated to 10 MB of UTF-8 (about two thirds of the
// characters Cyrillic, so most of them two bytes).
const std::string& SampleBytes() {
  static const std::string bytes = [] {
    const Preset& names = GetPreset(PresetId::Names);
    const std::string unit = ToUtf8(names.russian) + ToUtf8(names.english);
    std::string out;
    while (out.size() + unit.size() <= kListBytes) out += unit;
    return out;
  }();
  return bytes;
}

// The window's Get button: the sample list is already text.
void BM_WeightsFromSamples(benchmark::State& state) {
  const std::u32string text = *DecodeUtf8(SampleBytes());
  const auto language = state.range(0) == 0 ? Language::Russian : Language::English;
  WeightTables tables;
  for (auto _ : state) {
    WeightsFromSamples(text, language, tables);
    benchmark::DoNotOptimize(tables);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(SampleBytes().size()));
  state.counters["chars/s"] =
      benchmark::Counter(static_cast<double>(text.size()) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WeightsFromSamples)->Arg(0)->Arg(1)->ArgName("en")->Unit(benchmark::kMillisecond);

// The command-line tool's --samples-ru once the file is read: decoding and counting.
void BM_WeightsFromSampleBytes(benchmark::State& state) {
  WeightTables tables;
  for (auto _ : state) {
    WeightsFromSampleBytes(SampleBytes(), Language::Russian, tables);
    benchmark::DoNotOptimize(tables);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(SampleBytes().size()));
}
BENCHMARK(BM_WeightsFromSampleBytes)->Unit(benchmark::kMillisecond);

}  // namespace
