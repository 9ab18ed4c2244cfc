#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace sorvane {

// The letters of each weight table in index order. This order is also the order of the
// slider rows and of the lines of a weight file, so it must never change.
inline constexpr std::u32string_view RusVowelLetters = U"аеёиоуыэюяъь";
inline constexpr std::u32string_view RusConsonantLetters = U"бвгджзйклмнпрстфхцчшщ";
inline constexpr std::u32string_view EngVowelLetters = U"aeiouy";
inline constexpr std::u32string_view EngConsonantLetters = U"bcdfghjklmnpqrstvwxz";

inline constexpr std::size_t kRusVowelCount = RusVowelLetters.size();          // 12
inline constexpr std::size_t kRusConsonantCount = RusConsonantLetters.size();  // 21
inline constexpr std::size_t kEngVowelCount = EngVowelLetters.size();          // 6
inline constexpr std::size_t kEngConsonantCount = EngConsonantLetters.size();  // 20
inline constexpr std::size_t kWeightCount =
    kRusVowelCount + kRusConsonantCount + kEngVowelCount + kEngConsonantCount;  // 59

inline constexpr std::int32_t kMinWeight = 0;
inline constexpr std::int32_t kMaxWeight = 100;
inline constexpr std::int32_t kInitialWeight = 10;

using RusVowelTable = std::array<std::int32_t, kRusVowelCount>;
using RusConsonantTable = std::array<std::int32_t, kRusConsonantCount>;
using EngVowelTable = std::array<std::int32_t, kEngVowelCount>;
using EngConsonantTable = std::array<std::int32_t, kEngConsonantCount>;

// The four tables together, in file order. A table may briefly hold values outside
// 0..100 (straight after reading a file); whoever stores them clamps.
struct WeightTables {
  RusVowelTable rweiVowels{};
  RusConsonantTable rweiConsonants{};
  EngVowelTable eweiVowels{};
  EngConsonantTable eweiConsonants{};

  // Every letter at the same weight, as at program start (10) or after a preset.
  static WeightTables Filled(std::int32_t weight);

  bool operator==(const WeightTables&) const = default;
};

enum class Language { Russian, English };

// Sum of a table as a 32-bit integer; 0 means none of its letters can be drawn.
std::int32_t TableSum(std::span<const std::int32_t> table);

// Upper-cases Latin a-z and Cyrillic а-я, ё; every other character is copied unchanged.
// Independent of the system locale.
std::u32string UpperRusEng(std::u32string_view text);
char32_t UpperRusEng(char32_t c);

}  // namespace sorvane
