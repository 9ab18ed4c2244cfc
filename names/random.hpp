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

// Draws one letter of `letters` by weight (total = the table's sum, at least 1), drawing
// again up to ten times while the result equals `previous` (U'_' at the start of a name).
// This is the readable form of the draw: the generators use prepared look-up tables
// instead, and the tests check them against this function.
char32_t WeightedDraw(std::u32string_view letters, std::span<const std::int32_t> weights,
                      std::int32_t total, char32_t previous);

// Milliseconds since boot, truncated to 32 bits: the window's and the CLI's default seed.
std::uint32_t TickCount();

}  // namespace sorvane
