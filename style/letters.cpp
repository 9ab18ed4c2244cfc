/*
 * Gives each character its letter number, in either case, and tells which neighbouring letters a
 * name should not hold unless a list shows them; both use the numbering of LetterCount and
 * LetterOf.
 */
#include <array>

#include "style/style_internal.hpp"

namespace sorvane::style {

namespace {

// Every letter of both alphabets, in both cases, lies below this.
constexpr char32_t kLookupRange = 0x460;
constexpr std::uint8_t kNoLetter = 0xFF;

using Lookup = std::array<std::uint8_t, kLookupRange>;

Lookup LookupOf(Language language) {
  Lookup lookup;
  lookup.fill(kNoLetter);
  for (std::size_t i = 0; i < LetterCount(language); ++i) {
    const char32_t letter = LetterOf(language, i);
    // Both cases get one number, so IndexOf needs no case folding.
    lookup[letter] = lookup[UpperRusEng(letter)] = static_cast<std::uint8_t>(i);
  }
  return lookup;
}

}  // namespace

std::optional<std::size_t> IndexOf(Language language, char32_t c) {
  // Built once, on the first call; the order must match the values of Language, which index it.
  static const std::array<Lookup, 2> kLookups = {LookupOf(Language::Russian),
                                                 LookupOf(Language::English)};
  if (c >= kLookupRange) return std::nullopt;
  const std::uint8_t i = kLookups[static_cast<std::size_t>(language)][c];
  if (i == kNoLetter) return std::nullopt;
  return i;
}

bool Unheard(Language language, std::size_t previous, std::size_t letter) {
  const std::size_t n = LetterCount(language);
  const bool afterStart = previous == n;
  // The start is numbered n, past the last letter, so it must not reach IsVowel.
  const bool afterConsonant = !afterStart && !IsVowel(language, previous);
  const char32_t c = LetterOf(language, letter);
  if (language == Language::English) {
    if (previous == letter) return c != U'e' && c != U'o';
    if (afterConsonant && std::u32string_view(U"qhxj").find(c) != std::u32string_view::npos)
      return true;
    // After q only a vowel will do: "qa" passes, "qt" is unheard.
    return !afterStart && LetterOf(language, previous) == U'q' && !IsVowel(language, letter);
  }
  if (IsSign(language, letter)) return !afterConsonant;
  if (previous == letter) return true;
  return afterConsonant && (c == U'й' || c == U'ц');
}

}  // namespace sorvane::style
