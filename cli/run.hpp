#pragma once

// The run: the names asked for, made and written in order.

#include <cstdio>

#include "cli/options.hpp"
#include "filters/filters.hpp"
#include "weights/weights.hpp"

namespace sorvane::cli {

// The names `options` ask for, from `tables` through `filter` (none if null), to `out`.
void Generate(const Options& options, const WeightTables& tables, NameFilter* filter,
              std::FILE* out);

}  // namespace sorvane::cli
