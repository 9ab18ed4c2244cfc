#pragma once

// The command line as parsed: the run's options and the weight steps in the order given.

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "filters/filters.hpp"
#include "names/alphabet.hpp"
#include "weights/weights.hpp"

namespace sorvane::cli {

// One weight option, as one press of the matching button.
struct WeightStep {
  enum class Kind { Load, Save, Preset, Samples, Scale, LearnStyle, UseStyle, SaveStyle };
  Kind kind;
  Language language = Language::Russian;  // for Samples, Scale and LearnStyle
  std::string argument;                   // file, preset or style name, or factor text
};

struct Options {
  std::optional<std::uint32_t> seed;
  std::uint64_t batches = 1;
  std::optional<Language> language;
  std::uint64_t count = 5;
  std::vector<WeightStep> steps;  // in command-line order
  FilterOptions filters;
  std::vector<std::string> excludeFiles;
  std::string filterOptions;  // the filters as given, for the message that gives up on them
  // Where each language's weights last came from (a file, or an option and its value), for
  // the message of weights that make no name. The starting weights always make names.
  std::array<std::string, 2> weightSource{"the starting weights", "the starting weights"};
};

// The options as given, and the steps they ask for, or the exit status of a run that ends
// with parsing (help, version, bad usage).
std::optional<int> ParseOptions(int argc, const char* const* argv, Options& options, std::FILE* out,
                                std::FILE* err);

}  // namespace sorvane::cli
