#pragma once

// The steps that run before any name is made: the exclusion files and the weight options.

#include <cstdio>
#include <optional>

#include "cli/options.hpp"
#include "filters/filters.hpp"
#include "style/style.hpp"
#include "weights/weights.hpp"

namespace sorvane::cli {

// Exclusion files are read first, so that one that cannot be read stops the run before
// anything is written. Each is read in pieces, keeping only the lines a name could hold.
std::optional<NameFilter> ReadExclusionFiles(Options& options);

// The weights start as the window's do, and every step runs before any name is made, so a
// failed step stops the run before anything else is written. The style steps leave in
// `style` what the names of each language follow, if anything.
WeightTables ApplyWeightSteps(Options& options, std::FILE* out, std::FILE* err, Style& style);

}  // namespace sorvane::cli
