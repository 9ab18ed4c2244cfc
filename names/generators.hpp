#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "names/alphabet.hpp"

namespace sorvane {

// Every generator call gets this many random draws. Settings from which no name of two
// letters can be drawn would otherwise retry forever. The rarest settings that can still
// succeed (English vowels 0, b 1, c 1, q 100) take about 8 000 draws per name on average
// and near 100 000 at the worst of 20 000 names, so this budget leaves them a margin of
// 40 times their worst case, while an impossible setting is refused in a few milliseconds.
inline constexpr std::uint64_t kDrawBudget = 4'000'000;

// A generated name: the name itself, an empty name when every weight of the language is
// 0, or nullopt when the weights can make no name of two or more letters.
using GeneratedName = std::optional<std::u32string>;

// One name from the English tables, drawn from RandSeed. Weights must lie in 0..100.
GeneratedName MakeEngName(std::span<const std::int32_t, kEngVowelCount> vowels,
                          std::span<const std::int32_t, kEngConsonantCount> consonants);

// One name from the Russian tables, drawn from RandSeed. Weights must lie in 0..100.
GeneratedName MakeRusName(std::span<const std::int32_t, kRusVowelCount> vowels,
                          std::span<const std::int32_t, kRusConsonantCount> consonants);

// The longest name either generator can return (6 syllables of at most 4 letters).
inline constexpr std::size_t kMaxNameLength = 24;

// Makes many names from one fixed set of weights without re-reading the tables for
// each name. Gives exactly the names of MakeEngName / MakeRusName for the same stream.
class NameMaker {
 public:
  NameMaker(Language language, const WeightTables& tables);
  ~NameMaker();
  NameMaker(const NameMaker&) = delete;
  NameMaker& operator=(const NameMaker&) = delete;

  enum class Outcome { Made, Empty, Impossible };

  // Writes the next name into `out` (at least kMaxNameLength letters) and its length into
  // `length`, drawing from RandSeed.
  Outcome Make(char32_t* out, std::size_t& length);

  // The same, as text.
  GeneratedName Make();

  // The same on a stream state of the caller's instead of RandSeed: `seed` is advanced and
  // `draws` tells how many steps the name took. Safe to call from several threads at once.
  Outcome MakeFrom(std::uint32_t& seed, char32_t* out, std::size_t& length,
                   std::uint64_t& draws) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The program's message for weights of `language` from which no name can be made.
std::string NoNameMessage(Language language);

}  // namespace sorvane
