#pragma once

// One name judged by a filter on its own, as the filter judges each name of a run.

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "filters/filters.hpp"

namespace sorvane::testing_filters {

// Whether `name`, letters of `language`, passes; a name that passes is remembered for
// --unique, so asking twice refuses it.
inline bool Passes(NameFilter& filter, Language language, std::u32string_view name) {
  if (name.size() > kMaxNameLength) throw std::invalid_argument("longer than any name");
  std::array<std::array<char32_t, kMaxNameLength>, 1> names{};
  std::copy(name.begin(), name.end(), names[0].begin());
  const std::array<std::uint8_t, 1> lengths{static_cast<std::uint8_t>(name.size())};
  std::array<bool, 1> passes{};
  FilterJudge(filter, language).Judge(names, lengths, 1, passes);
  return passes[0];
}

}  // namespace sorvane::testing_filters
