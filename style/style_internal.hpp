#pragma once

// What the learner, the style file and the maker share: the letters of a language by
// number, and the local rules of the letter-weight generators a list may overrule.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "names/alphabet.hpp"
#include "style/style.hpp"

namespace sorvane::style {

// Vowels first, then consonants, each in alphabet order.
inline char32_t LetterOf(Language language, std::size_t index) {
  const Alphabet a = AlphabetOf(language);
  return index < a.vowels.size() ? a.vowels[index] : a.consonants[index - a.vowels.size()];
}

inline std::size_t LetterCount(Language language) {
  const Alphabet a = AlphabetOf(language);
  return a.vowels.size() + a.consonants.size();
}

inline bool IsVowel(Language language, std::size_t index) {
  return index < AlphabetOf(language).vowels.size();
}

// The number of a letter of the language in either case; none for any other character.
std::optional<std::size_t> IndexOf(Language language, char32_t c);

// Russian ъ and ь: the vowel table holds them, but they sound nothing alone.
inline bool IsSign(Language language, std::size_t index) {
  return language == Language::Russian && index >= 10 && index < 12;
}

// A pair the letter-weight generators never make: a doubled letter (but for the English e
// and o doubling), a consonant before q h x j or after q in English, before й or ц in
// Russian, a Russian sign after anything but a consonant. A list may show any of them; one
// it does not show stays out.
bool Unheard(Language language, std::size_t previous, std::size_t letter);

// The caps that keep a name pronounceable whatever a list shows: no more than two
// consonants together, nor two vowels (a sign is neither). A capped step tosses no coin.
struct Runs {
  std::size_t consonants = 0, vowels = 0;

  bool Capped(bool vowelStep) const { return (vowelStep ? vowels : consonants) >= 2; }
  void Place(Language language, std::size_t letter) {
    const bool vowel = IsVowel(language, letter);
    consonants = vowel ? 0 : consonants + 1;
    vowels = vowel && !IsSign(language, letter) ? vowels + 1 : 0;
  }
};

// The place of a step that finds `length` letters placed, in the name's last syllable or not.
inline StylePlace PlaceOf(std::size_t length, bool lastSyllable, StyleStep step) {
  if (length <= 1) return StylePlace::kOpening;
  if (!lastSyllable) return StylePlace::kInner;
  return step == StyleStep::kTrail ? StylePlace::kFinal : StylePlace::kClosing;
}

inline const char* PlaceName(StylePlace place) {
  constexpr const char* kNames[] = {"opening", "inner", "closing", "final"};
  return kNames[static_cast<std::size_t>(place)];
}

}  // namespace sorvane::style
