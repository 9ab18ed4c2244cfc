#pragma once

// Known-good values that core tests, window tests and benchmarks share, each written once here.

#include <array>
#include <cstdint>
#include <string_view>

#include "names/alphabet.hpp"

namespace sorvane::golden {

// The first batch of seed 2 at the starting weights, exactly as the command-line tool prints it:
// five Russian names, then five English ones. tests/CMakeLists.txt reads this literal for the
// smoke test of the real program, so it stays one raw string with these delimiters.
inline constexpr std::string_view kSeedTwoBatch = R"batch(Рюпчул
Дзичу
Ыйнъжг
Щз
Югмокщав
Afvafvacf
Ezsewum
Tnoovr
Ovifooq
Tloofpaj
)batch";

// What the first-name preset puts on the 59 sliders.
inline constexpr WeightTables kNamesPresetWeights{
    {100, 36, 3, 75, 26, 3, 0, 1, 4, 20, 0, 9},                                   // а..ь
    {4, 47, 27, 45, 2, 6, 29, 31, 90, 27, 100, 8, 76, 51, 49, 4, 2, 0, 2, 0, 0},  // б..щ
    {100, 71, 51, 39, 10, 20},                                                    // a..y
    {16, 32, 28, 1, 9, 42, 21, 12, 93, 32, 100, 11, 1, 65, 50, 36, 24, 8, 4, 5},  // b..z
};

// Sets a letter's weight in whichever of its language's two tables holds it.
inline void SetLetter(WeightTables& tables, Language language, char32_t letter,
                      std::int32_t weight) {
  const Alphabet letters = AlphabetOf(language);
  if (const std::size_t v = letters.vowels.find(letter); v != std::u32string_view::npos)
    tables.vowels(language)[v] = weight;
  else
    tables.consonants(language)[letters.consonants.find(letter)] = weight;
}

// A few letters of one language weighted, every other letter of both languages at 0.
struct Setting {
  std::string_view what;
  Language language;
  std::u32string_view letters;
  std::array<std::int32_t, 4> weights;  // of `letters`, in order

  WeightTables Tables() const {
    WeightTables t = WeightTables::Filled(0);
    for (std::size_t i = 0; i < letters.size(); ++i) SetLetter(t, language, letters[i], weights[i]);
    return t;
  }
};

// Settings from which no name of two letters can be drawn; a generator must refuse them.
inline constexpr std::array<Setting, 6> kImpossibleSettings{{
    {"en vowels 0, b 1, q 100", Language::English, U"bq", {1, 100}},
    {"en only q h x j", Language::English, U"qhxj", {5, 5, 5, 5}},
    {"ru only signs", Language::Russian, U"ъь", {10, 10}},
    {"ru only ь", Language::Russian, U"ь", {10}},
    {"ru only й and ц", Language::Russian, U"йц", {10, 10}},
    {"ru а 1, ъ 100", Language::Russian, U"аъ", {1, 100}},
}};

// The rarest setting that still makes names: the second letter needs a long run of equal draws.
inline constexpr Setting kRarePossibleSetting{
    "en vowels 0, b 1, c 1, q 100", Language::English, U"bcq", {1, 1, 100}};

}  // namespace sorvane::golden
