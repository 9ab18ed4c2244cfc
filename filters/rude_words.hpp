#pragma once

// The built-in list of rude roots (filters/rude-words.txt, compiled in) that --clean keeps
// out of names, as exclusion lines.

#include <string_view>

#include "filters/exclusions.hpp"

namespace sorvane {

// The list's text: one root a line, UTF-8, its comments left out.
std::string_view RudeWordList();

// The list read as an exclusion list, once, on first use.
const ExclusionLines& RudeWordLines();

}  // namespace sorvane
