#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace sorvane {

// The one process-wide random state. Every draw of both generators advances it, so a
// seed and a set of weights fix every name that follows, on every machine.
extern std::uint32_t RandSeed;

inline constexpr std::uint32_t kRandMultiplier = 134775813u;

// One step of the stream: a value in 0..n-1 for n >= 1.
inline std::uint32_t NextRandom(std::uint32_t& seed, std::uint32_t n) {
  seed = seed * kRandMultiplier + 1u;
  return static_cast<std::uint32_t>((std::uint64_t{seed} * n) >> 32);
}

inline std::int32_t Random(std::int32_t n) {
  return static_cast<std::int32_t>(NextRandom(RandSeed, static_cast<std::uint32_t>(n)));
}

// A letter may repeat the previous one only when this many draws in a row all give it.
inline constexpr int kRepeatDraws = 11;

}  // namespace sorvane
