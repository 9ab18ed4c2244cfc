#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace sorvane {

// The random stream: its state is a 32-bit value its caller owns and passes in. Every draw
// of both generators advances it, so a seed and a set of weights fix every name that
// follows, on every machine.
inline constexpr std::uint32_t kRandMultiplier = 134775813u;

// One step of the stream: a value in 0..n-1 for n >= 1.
inline std::uint32_t NextRandom(std::uint32_t& seed, std::uint32_t n) {
  seed = seed * kRandMultiplier + 1u;
  return static_cast<std::uint32_t>((std::uint64_t{seed} * n) >> 32);
}

// A letter may repeat the previous one only when this many draws in a row all give it.
inline constexpr int kRepeatDraws = 11;

}  // namespace sorvane
