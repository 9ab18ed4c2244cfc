// The C API's two ways to make names, one language at a time: many lines a call, and one
// name a call (which may cost at most a little more per name).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "sorvane/sorvane.h"

namespace {

struct Generator {
  sorvane_generator* g = nullptr;
  explicit Generator(sorvane_lang lang) {
    sorvane_weights w;
    sorvane_weights_fill(&w, SORVANE_WEIGHT_INITIAL);
    if (sorvane_generator_new(&w, lang, &g) != SORVANE_OK) g = nullptr;
  }
  ~Generator() { sorvane_generator_free(g); }
};

sorvane_lang LanguageArg(const benchmark::State& state) {
  return state.range(0) == 0 ? SORVANE_EN : SORVANE_RU;
}

void BM_CapiLines(benchmark::State& state) {
  const Generator gen(LanguageArg(state));
  std::vector<char> buf(std::size_t{1} << 20);
  uint32_t seed = 1;
  std::size_t names = 0, made = 0;
  for (auto _ : state) {
    sorvane_generate_lines(gen.g, &seed, 100000, buf.data(), buf.size(), nullptr, &made);
    names += made;
    benchmark::DoNotOptimize(buf.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(names));
  state.SetLabel(LanguageArg(state) == SORVANE_EN ? "English" : "Russian");
}
BENCHMARK(BM_CapiLines)->Arg(0)->Arg(1);

void BM_CapiGenerate(benchmark::State& state) {
  const Generator gen(LanguageArg(state));
  char name[SORVANE_NAME_BUFFER_SIZE];
  uint32_t seed = 1;
  for (auto _ : state) {
    sorvane_generate(gen.g, &seed, name, sizeof name, nullptr);
    benchmark::DoNotOptimize(name);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(LanguageArg(state) == SORVANE_EN ? "English" : "Russian");
}
BENCHMARK(BM_CapiGenerate)->Arg(0)->Arg(1);

}  // namespace
