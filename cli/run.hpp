#pragma once

// The run: the names asked for, made and written in order.

#include <cstdio>

#include "cli/options.hpp"
#include "filters/filters.hpp"
#include "style/style.hpp"
#include "weights/weights.hpp"

namespace sorvane::cli {

// The names `options` ask for, from `tables` or, for a language it holds, from `style`,
// through `filter` (none if null), to `out`.
void Generate(const Options& options, const WeightTables& tables, const Style& style,
              NameFilter* filter, std::FILE* out);

}  // namespace sorvane::cli
