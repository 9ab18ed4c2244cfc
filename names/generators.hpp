#pragma once

#include <array>
#include <cstdint>
#include <memory>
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

// The longest name either generator can return (6 syllables of at most 4 letters).
inline constexpr std::size_t kMaxNameLength = 24;

// Room for one name; the first `length` letters of a result are the name.
using NameBuffer = std::span<char32_t, kMaxNameLength>;

// Every letter of a language's names takes the same number of bytes in UTF-8.
constexpr std::size_t Utf8BytesPerLetter(Language language) {
  return language == Language::English ? 1 : 2;
}

// The longest line of UTF-8 a name can take, its line end included.
inline constexpr std::size_t kMaxLineBytes =
    Utf8BytesPerLetter(Language::Russian) * kMaxNameLength + 1;

// Makes many names from one fixed set of weights without re-reading the tables for
// each name. Weights must lie in 0..100.
class NameMaker {
 public:
  // `vowels` and `consonants` are the tables of `language`, in its alphabet order; they
  // are read here and not kept.
  NameMaker(Language language, std::span<const std::int32_t> vowels,
            std::span<const std::int32_t> consonants);
  NameMaker(Language language, const WeightTables& tables);
  ~NameMaker();
  NameMaker(const NameMaker&) = delete;
  NameMaker& operator=(const NameMaker&) = delete;

  enum class Outcome { Made, Empty, Impossible };
  struct Result {
    Outcome outcome;
    std::size_t length;   // letters written to the buffer
    std::uint64_t draws;  // steps of the random stream the name took
  };

  // Writes the next name drawn from the caller's stream state `seed` into `out`; `seed`
  // is advanced. An empty name when every weight of the language is 0; Impossible when the
  // weights can make no name of two or more letters. Safe to call from several threads at
  // once.
  Result MakeFrom(std::uint32_t& seed, NameBuffer out) const;

  // Up to names.size() names as MakeFrom would make them, stopping after a name that cannot
  // be made: lengths[k] is the length of names[k], endSeeds[k] the stream state after it.
  struct Several {
    std::size_t names;  // made, the one that could not be made included
    bool impossible;    // the last one could not be made
  };
  Several MakeSeveral(std::uint32_t& seed, std::span<std::array<char32_t, kMaxNameLength>> names,
                      std::span<std::uint8_t> lengths, std::span<std::uint32_t> endSeeds) const;

  // Up to `count` names as MakeFrom would make them, each written to `out` as one line of
  // UTF-8 ("name\n"; an empty line for an empty name), stopping at a name that cannot be
  // made. `out` needs room for the language's longest line a name (kMaxLineBytes for
  // Russian), in which letters past a line's end may be overwritten. `seed` is left just
  // after the last name, made or not.
  struct Lines {
    std::size_t names;  // lines written
    std::size_t bytes;
    bool impossible;  // stopped at a name that cannot be made
  };
  Lines MakeLines(std::uint32_t& seed, std::size_t count, std::span<char> out) const;

  // One name as MakeFrom makes it, written to `out` as its line (length letters of
  // Utf8BytesPerLetter bytes, then the line end; nothing when it cannot be made).
  Result MakeLine(std::uint32_t& seed, std::span<char, kMaxLineBytes> out) const;

  Language language() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The program's message for weights of `language` from which no name can be made, the
// library's with the language after it.
std::string NoNameMessage(Language language);

}  // namespace sorvane
