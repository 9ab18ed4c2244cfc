#include <algorithm>
#include <array>
#include <bit>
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
// at once, so the file is read once, whichever encoding it turns out to be. The Windows-1251
// count is a count of each byte value, turned into letters at the end; in UTF-8 too a byte
// below 0x80 is always that character.
//
// Text of one- and two-byte UTF-8 characters only (Latin and Cyrillic) is counted without
// decoding: every pair of neighbouring bytes is counted, and with no longer characters the
// text is well-formed exactly when every leading byte 110xxxxx is followed by a byte
// 10xxxxxx and every such byte follows a leading byte, which the pair counts show at the
// end; the pairs of a leading and a following byte are then the two-byte characters. A
// counter with no branch on the bytes is several times faster than decoding them. From the
// first piece holding a byte of a longer character on, the rest is decoded.
class SampleBytesCounter {
 public:
  explicit SampleBytesCounter(Language language) : utf8_(language), language_(language) {}

  void Add(std::string_view piece) {
    if (std::memchr(piece.data(), '\0', piece.size()) != nullptr) throw WeightError(kNotATextFile);
    if (piece.empty()) return;
    for (std::size_t i = 0; start_.size() < 3 && i < piece.size(); ++i) start_ += piece[i];
    const auto* p = reinterpret_cast<const std::uint8_t*>(piece.data());
    const std::size_t n = piece.size();
    CountBytes(p, n);
    if (!utf8Valid_) return;
    if (decoding_) {
      DecodeUtf8(p, n);
      return;
    }
    if (LongCharacterBytes() == 0) {
      CountPairs(p, n);
      return;
    }
    // The pairs so far must hold; a leading byte at their end begins the next character.
    if (!PairsAreUtf8()) {
      utf8Valid_ = false;
      return;
    }
    decoding_ = true;
    if (havePrevious_ && IsLeading(previous_)) code_ = previous_ & 0x1Fu, missing_ = 1, least_ = 0x80;
    DecodeUtf8(p, n);
  }

  void Weights(WeightTables& tables) {
    if (utf8Valid_ && (decoding_ ? missing_ != 0 : !PairsAreUtf8() || IsLeading(previous_)))
      utf8Valid_ = false;
    std::array<std::uint64_t, 256> byteCounts{};
    for (std::size_t b = 0; b < byteCounts.size(); ++b)
      for (const auto& counts : quarterCounts_) byteCounts[b] += counts[b];
    if (utf8Valid_) {  // the mark decodes to U+FEFF, which is no letter
      for (char32_t c = 0; c < 0x80; ++c) utf8_.Add(c, byteCounts[c]);
      for (std::uint32_t pair = 0; pair < pairCounts_.size(); ++pair)
        if (pairCounts_[pair] != 0 && IsLeading(pair & 0xFFu))
          utf8_.Add((pair & 0x1Fu) << 6 | (pair >> 8 & 0x3Fu), pairCounts_[pair]);
      for (char32_t c = 0x80; c < decodedCounts_.size(); ++c) utf8_.Add(c, decodedCounts_[c]);
      utf8_.Weights(language_, tables);
      return;
    }
    if (start_ == kByteOrderMark)
      for (const char c : start_) --byteCounts[static_cast<std::uint8_t>(c)];
    SampleCounter legacy(language_);
    for (std::size_t b = 0; b < byteCounts.size(); ++b)
      if (byteCounts[b] != 0)
        legacy.Add(DecodeWindows1251(std::string(1, static_cast<char>(b)))[0], byteCounts[b]);
    legacy.Weights(language_, tables);
  }

 private:
  static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

  static bool IsLeading(std::uint32_t b) { return (b & 0xE0u) == 0xC0u; }
  static bool IsFollowing(std::uint32_t b) { return (b & 0xC0u) == 0x80u; }

  // Four counters per byte value, used in turn, so that a run of equal bytes does not make
  // each increment wait for the one before it.
  void CountBytes(const std::uint8_t* p, std::size_t n) {
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
      ++quarterCounts_[0][p[i]];
      ++quarterCounts_[1][p[i + 1]];
      ++quarterCounts_[2][p[i + 2]];
      ++quarterCounts_[3][p[i + 3]];
    }
    for (; i < n; ++i) ++quarterCounts_[0][p[i]];
  }

  // Bytes so far that only characters of three or four bytes have (E0 to FF), leaving out
  // the byte order mark's first.
  std::uint64_t LongCharacterBytes() const {
    std::uint64_t total = 0;
    for (std::size_t b = 0xE0; b < 0x100; ++b)
      for (const auto& counts : quarterCounts_) total += counts[b];
    return start_ == kByteOrderMark ? total - 1 : total;
  }

  // Every neighbouring pair, the first byte below; the pair across the end of the last
  // piece too. A piece of one-byte characters has no pair that matters inside it.
  void CountPairs(const std::uint8_t* p, std::size_t n) {
    if (havePrevious_) ++pairCounts_[Pair(previous_, p[0])];
    havePrevious_ = true;
    previous_ = p[n - 1];
    const std::uint64_t nonAscii = NonAsciiBytes();
    if (nonAscii == nonAsciiSoFar_) return;
    nonAsciiSoFar_ = nonAscii;
    std::uint64_t* const pairs = pairCounts_.data();
    std::size_t i = 0;
    // Eight pairs from nine bytes, the first byte lowest.
    for (; i + 9 <= n; i += 8) {
      const std::uint64_t word = LowFirst(p + i);
      const std::uint64_t next = word >> 8 | std::uint64_t{p[i + 8]} << 56;
      for (int k = 0; k < 8; ++k) ++pairs[(word >> (8 * k) & 0xFFu) | (next >> (8 * k) & 0xFFu) << 8];
    }
    for (; i + 1 < n; ++i) ++pairs[Pair(p[i], p[i + 1])];
  }

  static std::size_t Pair(std::uint8_t first, std::uint8_t second) {
    return std::size_t{first} | std::size_t{second} << 8;
  }

  // Eight bytes as one number, the first lowest.
  static std::uint64_t LowFirst(const std::uint8_t* p) {
    std::uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&word, p, sizeof word);
    } else {
      for (int k = 7; k >= 0; --k) word = word << 8 | p[k];
    }
    return word;
  }

  std::uint64_t NonAsciiBytes() const {
    std::uint64_t total = 0;
    for (std::size_t b = 0x80; b < 0x100; ++b)
      for (const auto& counts : quarterCounts_) total += counts[b];
    return total;
  }

  // Whether the pairs counted so far are well-formed text of one- and two-byte characters,
  // but for a leading byte at their very end.
  bool PairsAreUtf8() const {
    if (!start_.empty() && IsFollowing(static_cast<std::uint8_t>(start_[0]))) return false;
    const bool mark = start_ == kByteOrderMark;
    for (std::uint32_t pair = 0; pair < pairCounts_.size(); ++pair) {
      std::uint64_t count = pairCounts_[pair];
      // Inside the mark, when its piece was counted in pairs.
      if (mark && (pair == 0xBBEF || pair == 0xBFBB) && count != 0) --count;
      if (count == 0) continue;
      const std::uint32_t first = pair & 0xFFu, second = pair >> 8;
      if (IsLeading(first) && (first < 0xC2 || !IsFollowing(second))) return false;
      if (IsFollowing(second) && !IsLeading(first)) return false;
    }
    return true;
  }

  // Decodes the piece while it is well-formed UTF-8 (no overlong forms, surrogates or values
  // above U+10FFFF), counting the characters below U+0800 beyond the one-byte ones.
  void DecodeUtf8(const std::uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint8_t b = p[i];
      if (missing_ == 0) {
        if (b < 0x80) continue;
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
      if (!IsFollowing(b)) {
        utf8Valid_ = false;
        return;
      }
      code_ = code_ << 6 | (b & 0x3Fu);
      if (--missing_ != 0) continue;
      if (code_ < least_ || code_ > 0x10FFFF || (code_ >= 0xD800 && code_ <= 0xDFFF)) {
        utf8Valid_ = false;
        return;
      }
      if (code_ < decodedCounts_.size()) ++decodedCounts_[code_];
    }
  }

  SampleCounter utf8_;
  Language language_;
  bool utf8Valid_ = true;
  bool decoding_ = false;          // a byte of a longer character has come
  bool havePrevious_ = false;
  std::uint8_t previous_ = 0;      // the last byte of the last piece
  std::uint64_t nonAsciiSoFar_ = 0;
  char32_t code_ = 0, least_ = 0;  // the character being decoded, and its least value
  int missing_ = 0;                // its continuation bytes still to come
  std::string start_;              // the first three bytes, to know a byte order mark
  std::array<std::array<std::uint64_t, 256>, 4> quarterCounts_{};
  std::vector<std::uint64_t> pairCounts_ = std::vector<std::uint64_t>(1u << 16);
  std::array<std::uint64_t, 0x800> decodedCounts_{};  // characters decoded, below U+0800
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
