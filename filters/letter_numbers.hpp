#pragma once

// How the filters tell letters apart: by a small number per letter of one language, the
// same in either case, so that tables indexed by letter stay small.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "names/alphabet.hpp"

namespace sorvane {

// Every letter of both alphabets, in either case, lies below this power of two.
inline constexpr char32_t kNumberedRange = 0x800;

// The most letters of one language (Russian's 33).
inline constexpr std::size_t kNumberedLetters = kRusVowelCount + kRusConsonantCount;

// Each letter of one language, in either case, numbered from 1 in alphabet order (vowels,
// then consonants); every other character is 0.
class LetterNumbers {
 public:
  explicit LetterNumbers(Language language) {
    const Alphabet alphabet = AlphabetOf(language);
    const std::u32string letters =
        std::u32string(alphabet.vowels) + std::u32string(alphabet.consonants);
    count_ = letters.size();
    letters_ = letters;
    for (std::size_t i = 0; i < letters.size(); ++i)
      for (const char32_t c : {letters[i], UpperRusEng(letters[i])})
        number_.at(c) = static_cast<std::uint8_t>(i + 1);
  }
  std::uint8_t operator()(char32_t c) const { return c < kNumberedRange ? number_[c] : 0; }
  // For a letter known to be of the language, as a generated name's are: no range check
  // (anything else gets some number, but reads nothing outside the table).
  std::uint8_t OfLetter(char32_t c) const { return number_[c & (kNumberedRange - 1)]; }
  std::size_t count() const { return count_; }
  // The lower-case letter numbered `number`, from 1.
  char32_t Letter(std::size_t number) const { return letters_[number - 1]; }

 private:
  std::array<std::uint8_t, kNumberedRange> number_{};
  std::u32string letters_;
  std::size_t count_ = 0;
};

}  // namespace sorvane
