#pragma once

// What the tests draw names with one call at a time: a stream state of their own in one
// place, and a name from it as text. Programs own their stream state and pass it in.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "names/alphabet.hpp"
#include "names/generators.hpp"
#include "names/random.hpp"

namespace sorvane::support {

inline std::uint32_t RandSeed = 0;

// One step of RandSeed: a value in 0..n-1 for n >= 1.
inline std::int32_t Random(std::int32_t n) {
  return static_cast<std::int32_t>(NextRandom(RandSeed, static_cast<std::uint32_t>(n)));
}

// A name: the name itself, an empty name when every weight of the language is 0, or
// nullopt when the weights can make no name of two or more letters.
using GeneratedName = std::optional<std::u32string>;

// The next name of `maker`, drawn from RandSeed.
inline GeneratedName MakeName(const NameMaker& maker) {
  std::array<char32_t, kMaxNameLength> name{};
  const NameMaker::Result made = maker.MakeFrom(RandSeed, name);
  if (made.outcome == NameMaker::Outcome::Impossible) return std::nullopt;
  return std::u32string(name.data(), made.length);
}

// One name from the English or the Russian tables, read for this name alone, as the window
// reads them after a slider moved.
inline GeneratedName MakeEngName(std::span<const std::int32_t, kEngVowelCount> vowels,
                                 std::span<const std::int32_t, kEngConsonantCount> consonants) {
  return MakeName(NameMaker(Language::English, vowels, consonants));
}
inline GeneratedName MakeRusName(std::span<const std::int32_t, kRusVowelCount> vowels,
                                 std::span<const std::int32_t, kRusConsonantCount> consonants) {
  return MakeName(NameMaker(Language::Russian, vowels, consonants));
}

}  // namespace sorvane::support
