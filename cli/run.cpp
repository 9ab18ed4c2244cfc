#include "cli/run.hpp"

#include <cstdint>
#include <new>
#include <optional>
#include <string>

#include "cli/run_error.hpp"
#include "cli/writer.hpp"
#include "filters/name_lines.hpp"
#include "names/generators.hpp"
#include "style/style_lines.hpp"

namespace sorvane::cli {
namespace {

// Weights that make no name came from the step that last set the language's weights.
std::string NoNameError(const Options& options, Language language) {
  return options.weightSource[static_cast<std::size_t>(language)] + ": " + NoNameMessage(language);
}

// One language's maker: from the weights, or in a style.
struct Maker {
  Maker(Language language, const WeightTables& tables, const Style& style)
      : weights(language, tables) {
    if (const StyleCounts* counts = style.Of(language)) styled.emplace(*counts);
  }
  NameMaker weights;
  std::optional<StyleMaker> styled;
};

// The next `count` names of `maker` that pass `filter` (every name where it is null), pulled
// into the writer's buffer; `seed` is left just after the last.
template <class Lines, class Source>
void PutNames(const Source& maker, std::uint32_t& seed, Language language, std::uint64_t count,
              NameWriter& writer, NameFilter* filter, const Options& options) {
  Lines lines(maker, seed, count, filter);
  while (lines.end() == NameLines::End::kMore) writer.Filled(lines.Fill(writer.Room()).bytes);
  seed = lines.seed();
  switch (lines.end()) {
    case NameLines::End::kMore:
    case NameLines::End::kDone:
      return;
    case NameLines::End::kNoName:
      throw RunError(NoNameError(options, language));
    case NameLines::End::kExhausted:
      writer.Flush();  // the names that passed are kept
      throw RunError(FaultError(Fault::kFiltered, {},
                                std::string(LanguageName(language)) + ": " + options.filterOptions)
                         .what());
  }
}

// A filter that no name of a language being made can pass stops the run before any name.
// What a style can make is not told by the weights: there, a filter no name passes ends the
// run as one that too few names pass.
void CheckPassable(const Options& options, const WeightTables& tables, const Style& style) {
  const FilterOptions& f = options.filters;
  for (const Language language : {Language::Russian, Language::English}) {
    if (options.language && *options.language != language) continue;
    if (style.Of(language) != nullptr) continue;
    const std::string why =
        NoNamePasses(language, tables.vowels(language), tables.consonants(language), f.maxLength,
                     f.startsWith, f.endsWith, f.gender);
    if (!why.empty()) throw RunError(why);
  }
}

}  // namespace

void Generate(const Options& options, const WeightTables& tables, const Style& style,
              NameFilter* filter, std::FILE* out) {
  if (filter) CheckPassable(options, tables, style);
  std::uint32_t seed = *options.seed;  // RunCli has drawn one from the system where none was given
  const StopSignals stopSignals;
  NameWriter writer(out);
  const auto put = [&](const Maker& maker, Language language, std::uint64_t count) {
    if (maker.styled)
      PutNames<StyleLines>(*maker.styled, seed, language, count, writer, filter, options);
    else
      PutNames<NameLines>(maker.weights, seed, language, count, writer, filter, options);
  };
  try {
    if (options.language) {
      const Maker maker(*options.language, tables, style);
      put(maker, *options.language, options.count);
    } else {
      const Maker rus(Language::Russian, tables, style);
      const Maker eng(Language::English, tables, style);
      for (std::uint64_t b = 0; b < options.batches; ++b) {
        put(rus, Language::Russian, kBatchNames);
        put(eng, Language::English, kBatchNames);
      }
    }
  } catch (const std::bad_alloc&) {
    // Every name in the buffer passed; a run out of memory (--unique's table) keeps them.
    writer.Flush();
    throw;
  } catch (...) {
    writer.Discard();
    throw;
  }
  writer.Finish();
}

}  // namespace sorvane::cli
