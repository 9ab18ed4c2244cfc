#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "weights/weights.hpp"

namespace sorvane {
namespace {

// Every character that UpperRusEng changes lies below this, so any character at or above it
// is its own upper case and a direct look-up table covers all the case pairs.
constexpr char32_t kLookupRange = 0x500;

double RoundHalfEven(double v) {
  const double r = std::round(v);  // ties away from zero
  return std::fabs(v - std::trunc(v)) == 0.5 ? 2.0 * std::round(v / 2.0) : r;
}

void Normalise(std::span<const std::uint64_t> counts, std::span<std::int32_t> table) {
  const std::uint64_t m = counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i] = m == 0 ? 0
                      : static_cast<std::int32_t>(RoundHalfEven(
                            static_cast<double>(counts[i]) * 100.0 / static_cast<double>(m)));
  }
}

}  // namespace

void WeightsFromSamples(std::u32string_view text, std::u32string_view vowelLetters,
                        std::u32string_view consonantLetters, std::span<std::int32_t> vowelTable,
                        std::span<std::int32_t> consonantTable) {
  if (vowelTable.size() != vowelLetters.size() || consonantTable.size() != consonantLetters.size())
    throw std::invalid_argument("WeightsFromSamples: a table does not match its alphabet");
  const std::u32string vowels = UpperRusEng(vowelLetters);
  const std::u32string consonants = UpperRusEng(consonantLetters);

  // One counter per vowel, then one per consonant, then one that collects everything else,
  // so the counting loop has no branch for characters outside the language.
  const std::size_t other = vowels.size() + consonants.size();
  const auto slotOf = [&](char32_t upper) {
    if (const auto p = vowels.find(upper); p != std::u32string::npos) return p;
    if (const auto q = consonants.find(upper); q != std::u32string::npos) return vowels.size() + q;
    return other;
  };
  // The slot of every character below kLookupRange, through its upper case. Filled
  // backwards, so the first position of a letter wins and a vowel wins over a consonant.
  std::vector<std::size_t> slotOfUpper(kLookupRange, other);
  bool lettersBeyondTable = false;
  for (std::size_t i = other; i-- > 0;) {
    const char32_t letter = i < vowels.size() ? vowels[i] : consonants[i - vowels.size()];
    if (letter < kLookupRange)
      slotOfUpper[letter] = i;
    else
      lettersBeyondTable = true;
  }
  std::vector<std::size_t> slot(kLookupRange);
  for (char32_t c = 0; c < kLookupRange; ++c) slot[c] = slotOfUpper[UpperRusEng(c)];

  std::vector<std::uint64_t> counts(other + 1, 0);
  for (const char32_t c : text) {
    if (c < kLookupRange)
      ++counts[slot[c]];
    else if (lettersBeyondTable)
      ++counts[slotOf(c)];
  }

  const std::span<const std::uint64_t> all(counts);
  Normalise(all.first(vowels.size()), vowelTable);
  Normalise(all.subspan(vowels.size(), consonants.size()), consonantTable);
}

void WeightsFromSamples(std::u32string_view text, Language language, WeightTables& tables) {
  if (language == Language::Russian)
    WeightsFromSamples(text, RusVowelLetters, RusConsonantLetters, tables.rweiVowels,
                       tables.rweiConsonants);
  else
    WeightsFromSamples(text, EngVowelLetters, EngConsonantLetters, tables.eweiVowels,
                       tables.eweiConsonants);
}

}  // namespace sorvane
