#pragma once

// Beginnings, endings and the gender of a name: the filters that look at its ends. A
// beginning or ending is written in one alphabet and applies to that language's names only.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "faults/faults.hpp"
#include "filters/letter_numbers.hpp"
#include "names/alphabet.hpp"

namespace sorvane {

// A name's gender, told by its last letter alone, as each language marks it:
//   Russian  female: а я                          male: any consonant, й included
//   English  female: a e i                        male: any consonant, and o
// A name ending in any other letter (Russian е ё и о у ы э ю ъ ь, English u y) is neither.
enum class Gender : std::uint8_t { kAny, kFemale, kMale };

// The last letters, in lower case, of a name of `gender` in `language` (none for kAny).
std::u32string GenderEndings(Gender gender, Language language);

// "female" or "male" as a gender; kAny for anything else.
Gender GenderNamed(std::string_view name);

// A beginning or ending as given (UTF-8), upper-cased as the program upper-cases. Throws
// FaultError (kBadAffix) when it is empty, longer than the longest name or not letters of
// one alphabet, as no name could then start or end with it.
std::u32string AffixFromText(std::string_view text);

// The language whose alphabet holds every letter of an affix from AffixFromText.
Language LanguageOfAffix(std::u32string_view affix);

// One language's beginnings, endings and gender, for judging its names. Letters are
// compared by their numbers, the same in either case, so that a name costs a few looks in
// small tables.
class Affixes {
 public:
  // `startsWith`, `endsWith`: from AffixFromText, of either language; those of the other
  // language are left out.
  Affixes(Language language, const std::vector<std::u32string>& startsWith,
          const std::vector<std::u32string>& endsWith, Gender gender);

  // Whether anything is asked of this language's names.
  bool Any() const { return !starts_.empty() || !ends_.empty() || gendered_; }

  // Whether a name of the language (not empty) starts with one of the beginnings, ends with
  // one of the endings, and is of the gender, where each is asked.
  bool Passes(std::span<const char32_t> name) const {
    const std::size_t size = name.size();
    // Most names are told by a look at their first and last letters.
    const std::uint8_t last = numbers_.OfLetter(name[size - 1]);
    if (!firstLetters_[numbers_.OfLetter(name[0])] || !lastLetters_[last] || !genderLetters_[last])
      return false;
    return Any(starts_, name, 0) && Any(ends_, name, size);
  }

 private:
  // Whether the name has one of `affixes` (letter numbers) starting at `at`, or ending there
  // when `at` is its length; true when there are none.
  bool Any(const std::vector<std::string>& affixes, std::span<const char32_t> name,
           std::size_t at) const;

  LetterNumbers numbers_;
  std::vector<std::string> starts_, ends_;  // each letter as its number
  bool gendered_ = false;
  // By letter number: whether a name may start (end) with it, as a beginning (an ending, the
  // gender) allows; all true where none is asked.
  using Letters = std::array<bool, kNumberedLetters + 1>;
  Letters firstLetters_{}, lastLetters_{}, genderLetters_{};
};

// Why no name of `language` made from these weights can pass the beginnings, endings and
// gender asked, with names of at most `maxLength` letters, in the program's words; empty
// when some name may pass. Knows only what the weights and the generator's rules rule out
// at once: a letter of weight 0, a sign (ъ ь) at the start of a Russian name. Weights that
// are all 0 make empty names, which pass any filter.
std::string NoNamePasses(Language language, std::span<const std::int32_t> vowels,
                         std::span<const std::int32_t> consonants, std::size_t maxLength,
                         const std::vector<std::u32string>& startsWith,
                         const std::vector<std::u32string>& endsWith, Gender gender);
// The same reason in both languages; both empty when some name may pass.
FaultError::WholeReason UnpassableReason(Language language, std::span<const std::int32_t> vowels,
                                         std::span<const std::int32_t> consonants,
                                         std::size_t maxLength,
                                         const std::vector<std::u32string>& startsWith,
                                         const std::vector<std::u32string>& endsWith,
                                         Gender gender);

}  // namespace sorvane
