#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "weights/text.hpp"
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
                      : static_cast<std::int32_t>(RoundHalfEven(static_cast<double>(counts[i]) *
                                                                100.0 / static_cast<double>(m)));
  }
}

// Letter counts of one language's two alphabets, over text that may arrive in pieces.
class SampleCounter {
 public:
  SampleCounter(std::u32string_view vowelLetters, std::u32string_view consonantLetters);
  explicit SampleCounter(Language language);

  void Add(std::u32string_view text);
  void Add(char32_t c, std::uint64_t times) {
    counts_[c < kLookupRange      ? slot_[c]
            : lettersBeyondTable_ ? SlotOf(c)
                                  : counts_.size() - 1] += times;
  }
  // The weights of all text added so far: each table normalised by its own maximum.
  void Weights(std::span<std::int32_t> vowelTable, std::span<std::int32_t> consonantTable) const;
  void Weights(Language language, WeightTables& tables) const;

 private:
  std::u32string vowels_, consonants_;
  std::vector<std::size_t> slot_;  // counter index of each character below kLookupRange
  bool lettersBeyondTable_ = false;
  std::vector<std::uint64_t> counts_;  // vowels, consonants, then everything else

  std::size_t SlotOf(char32_t upper) const;
};

SampleCounter::SampleCounter(std::u32string_view vowelLetters, std::u32string_view consonantLetters)
    : vowels_(UpperRusEng(vowelLetters)),
      consonants_(UpperRusEng(consonantLetters)),
      slot_(kLookupRange),
      counts_(vowels_.size() + consonants_.size() + 1, 0) {
  // The slot of every upper-case letter, filled backwards so that the first position of a
  // letter wins and a vowel wins over a consonant; then every character through its upper
  // case. Characters outside both alphabets share the last counter, so the counting loop
  // has no branch for them.
  const std::size_t other = counts_.size() - 1;
  std::vector<std::size_t> slotOfUpper(kLookupRange, other);
  for (std::size_t i = other; i-- > 0;) {
    const char32_t letter = i < vowels_.size() ? vowels_[i] : consonants_[i - vowels_.size()];
    if (letter < kLookupRange)
      slotOfUpper[letter] = i;
    else
      lettersBeyondTable_ = true;
  }
  for (char32_t c = 0; c < kLookupRange; ++c) slot_[c] = slotOfUpper[UpperRusEng(c)];
}

SampleCounter::SampleCounter(Language language)
    : SampleCounter(AlphabetOf(language).vowels, AlphabetOf(language).consonants) {}

std::size_t SampleCounter::SlotOf(char32_t upper) const {
  if (const auto p = vowels_.find(upper); p != std::u32string::npos) return p;
  if (const auto q = consonants_.find(upper); q != std::u32string::npos) return vowels_.size() + q;
  return counts_.size() - 1;
}

void SampleCounter::Add(std::u32string_view text) {
  for (const char32_t c : text) {
    if (c < kLookupRange)
      ++counts_[slot_[c]];
    else if (lettersBeyondTable_)
      ++counts_[SlotOf(c)];
  }
}

void SampleCounter::Weights(std::span<std::int32_t> vowelTable,
                            std::span<std::int32_t> consonantTable) const {
  if (vowelTable.size() != vowels_.size() || consonantTable.size() != consonants_.size())
    throw std::invalid_argument("SampleCounter: a table does not match its alphabet");
  const std::span<const std::uint64_t> all(counts_);
  Normalise(all.first(vowels_.size()), vowelTable);
  Normalise(all.subspan(vowels_.size(), consonants_.size()), consonantTable);
}

void SampleCounter::Weights(Language language, WeightTables& tables) const {
  Weights(tables.vowels(language), tables.consonants(language));
}

// Counts the letters of a sample file's bytes as they arrive, as UTF-8 and as Windows-1251
// at once: the UTF-8 count decodes character by character, carrying a character cut by the
// end of a piece into the next; the Windows-1251 count is a count of each byte value, turned
// into letters at the end. So the file is read once, whichever encoding it turns out to be.
class SampleBytesCounter {
 public:
  explicit SampleBytesCounter(Language language) : utf8_(language), language_(language) {}

  void Add(std::string_view piece) {
    if (std::memchr(piece.data(), '\0', piece.size()) != nullptr) throw WeightError(kNotATextFile);
    for (std::size_t i = 0; start_.size() < 3 && i < piece.size(); ++i) start_ += piece[i];
    for (const char c : piece) ++byteCounts_[static_cast<std::uint8_t>(c)];
    if (utf8Valid_) DecodeUtf8(piece);
  }

  void Weights(WeightTables& tables) {
    if (utf8Valid_ && missing_ == 0) {  // the mark decodes to U+FEFF, which is no letter
      utf8_.Weights(language_, tables);
      return;
    }
    if (start_ == "\xEF\xBB\xBF")
      for (const char c : start_) --byteCounts_[static_cast<std::uint8_t>(c)];
    SampleCounter legacy(language_);
    for (std::size_t b = 0; b < byteCounts_.size(); ++b)
      if (byteCounts_[b] != 0)
        legacy.Add(DecodeWindows1251(std::string(1, static_cast<char>(b)))[0], byteCounts_[b]);
    legacy.Weights(language_, tables);
  }

 private:
  // Well-formed UTF-8 only: no overlong forms, surrogates or values above U+10FFFF.
  void DecodeUtf8(std::string_view piece) {
    for (const char byte : piece) {
      const auto b = static_cast<std::uint8_t>(byte);
      if (missing_ == 0) {
        if (b < 0x80) {
          utf8_.Add(b, 1);
          continue;
        }
        if ((b & 0xE0) == 0xC0) {
          code_ = b & 0x1Fu, missing_ = 1, least_ = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
          code_ = b & 0x0Fu, missing_ = 2, least_ = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
          code_ = b & 0x07u, missing_ = 3, least_ = 0x10000;
        } else {
          utf8Valid_ = false;
          return;
        }
        continue;
      }
      if ((b & 0xC0) != 0x80) {
        utf8Valid_ = false;
        return;
      }
      code_ = code_ << 6 | (b & 0x3Fu);
      if (--missing_ != 0) continue;
      if (code_ < least_ || code_ > 0x10FFFF || (code_ >= 0xD800 && code_ <= 0xDFFF)) {
        utf8Valid_ = false;
        return;
      }
      utf8_.Add(code_, 1);
    }
  }

  SampleCounter utf8_;
  Language language_;
  bool utf8Valid_ = true;
  char32_t code_ = 0, least_ = 0;  // the character being decoded, and its least value
  int missing_ = 0;                // its continuation bytes still to come
  std::string start_;              // the first three bytes, to know a byte order mark
  std::array<std::uint64_t, 256> byteCounts_{};
};

}  // namespace

void WeightsFromSamplePieces(const PieceSource& next, Language language, WeightTables& tables) {
  SampleBytesCounter counter(language);
  for (std::string_view piece = next(); !piece.empty(); piece = next()) counter.Add(piece);
  counter.Weights(tables);
}

void WeightsFromSampleBytes(std::string_view bytes, Language language, WeightTables& tables,
                            std::size_t pieceBytes) {
  pieceBytes = std::max<std::size_t>(pieceBytes, 1);
  WeightsFromSamplePieces(
      [&] {
        const std::string_view piece = bytes.substr(0, pieceBytes);
        bytes.remove_prefix(piece.size());
        return piece;
      },
      language, tables);
}

void WeightsFromSamples(std::u32string_view text, std::u32string_view vowelLetters,
                        std::u32string_view consonantLetters, std::span<std::int32_t> vowelTable,
                        std::span<std::int32_t> consonantTable) {
  SampleCounter counter(vowelLetters, consonantLetters);
  counter.Add(text);
  counter.Weights(vowelTable, consonantTable);
}

void WeightsFromSamples(std::u32string_view text, Language language, WeightTables& tables) {
  SampleCounter counter(language);
  counter.Add(text);
  counter.Weights(language, tables);
}

}  // namespace sorvane
