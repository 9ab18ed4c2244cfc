#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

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

enum class Language { Russian, English };

// A batch: this many Russian names, then as many English ones.
inline constexpr std::size_t kBatchNames = 5;

// "Russian" or "English", as messages name a language.
const char* LanguageName(Language language);

// One language's letters, each string in the index order of its table.
struct Alphabet {
  std::u32string_view vowels;
  std::u32string_view consonants;
};

constexpr Alphabet AlphabetOf(Language language) {
  return language == Language::Russian ? Alphabet{RusVowelLetters, RusConsonantLetters}
                                       : Alphabet{EngVowelLetters, EngConsonantLetters};
}

// The four tables together, in file order. A table may briefly hold values outside
// 0..100 (straight after reading a file); whoever stores them clamps.
struct WeightTables {
  RusVowelTable rweiVowels{};
  RusConsonantTable rweiConsonants{};
  EngVowelTable eweiVowels{};
  EngConsonantTable eweiConsonants{};

  // Every letter at the same weight, as at program start (10) or after a preset.
  static WeightTables Filled(std::int32_t weight);

  // One language's tables, matching AlphabetOf(language).
  std::span<std::int32_t> vowels(Language language) { return VowelsOf(*this, language); }
  std::span<const std::int32_t> vowels(Language language) const {
    return VowelsOf(*this, language);
  }
  std::span<std::int32_t> consonants(Language language) { return ConsonantsOf(*this, language); }
  std::span<const std::int32_t> consonants(Language language) const {
    return ConsonantsOf(*this, language);
  }

  // All four in file order: Russian vowels and consonants, then English ones.
  std::array<std::span<std::int32_t>, 4> all() { return AllOf(*this); }
  std::array<std::span<const std::int32_t>, 4> all() const { return AllOf(*this); }

  bool operator==(const WeightTables&) const = default;

 private:
  // One body for the const and the mutable accessors: Self is WeightTables or const WeightTables.
  template <class Self>
  using Span = std::span<std::remove_reference_t<decltype(std::declval<Self&>().rweiVowels[0])>>;

  template <class Self>
  static Span<Self> VowelsOf(Self& self, Language language) {
    return language == Language::Russian ? Span<Self>(self.rweiVowels)
                                         : Span<Self>(self.eweiVowels);
  }
  template <class Self>
  static Span<Self> ConsonantsOf(Self& self, Language language) {
    return language == Language::Russian ? Span<Self>(self.rweiConsonants)
                                         : Span<Self>(self.eweiConsonants);
  }
  template <class Self>
  static std::array<Span<Self>, 4> AllOf(Self& self) {
    return {self.rweiVowels, self.rweiConsonants, self.eweiVowels, self.eweiConsonants};
  }
};

// Upper-cases Latin a-z and Cyrillic а-я, ё; every other character is copied unchanged.
// Independent of the system locale.
std::u32string UpperRusEng(std::u32string_view text);
char32_t UpperRusEng(char32_t c);

}  // namespace sorvane
