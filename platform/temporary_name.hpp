#pragma once

#include <string>

namespace sorvane {

// ".sorvane-<12 hex digits>.tmp": a name no other save uses at the same moment.
std::string TemporaryName();

// How many names a save tries before it gives up on its folder.
inline constexpr int kTemporaryNameAttempts = 100;

}  // namespace sorvane
