#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "names/utf8.hpp"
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

// Bytes of UTF-8 that lead a two-byte character (110xxxxx), and that follow a leading
// byte (10xxxxxx).
constexpr bool IsLeadingByte(std::uint32_t b) { return (b & 0xE0u) == 0xC0u; }
constexpr bool IsFollowingByte(std::uint32_t b) { return (b & 0xC0u) == 0x80u; }

// Pairs are counted by what matters of them: a first byte that leads a two-byte character
// (C0 to DF) as itself and any other as one row; a second byte that follows (80 to BF) as
// itself and any other as one column. So the counts stay small enough to start afresh for
// every file, and to look through.
constexpr std::size_t kPairColumnCount = 65;
constexpr std::size_t kOtherFirst = 32;
constexpr std::size_t kOtherSecond = 64;
constexpr std::array<std::uint16_t, 256> kPairRows = [] {
  std::array<std::uint16_t, 256> rows{};
  for (std::uint32_t b = 0; b < 256; ++b)
    rows[b] = static_cast<std::uint16_t>((IsLeadingByte(b) ? b - 0xC0 : kOtherFirst) *
                                         kPairColumnCount);
  return rows;
}();
constexpr std::array<std::uint8_t, 256> kPairColumns = [] {
  std::array<std::uint8_t, 256> columns{};
  for (std::uint32_t b = 0; b < 256; ++b)
    columns[b] = static_cast<std::uint8_t>(IsFollowingByte(b) ? b - 0x80 : kOtherSecond);
  return columns;
}();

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
//
// In such pieces each byte is counted only as the first of its pair, in a table of every
// pair of byte values indexed straight by the two bytes: one increment a byte, no look-up.
// Its counts are folded into the byte counts and the small pair counts whenever those are
// looked at, and before any of them could overflow.
class SampleBytesCounter {
 public:
  explicit SampleBytesCounter(Language language) : utf8_(language), language_(language) {}

  void Add(std::string_view piece) {
    if (std::memchr(piece.data(), '\0', piece.size()) != nullptr) throw WeightError(kNotATextFile);
    if (piece.empty()) return;
    for (std::size_t i = 0; start_.size() < 3 && i < piece.size(); ++i) start_ += piece[i];
    const auto* p = reinterpret_cast<const std::uint8_t*>(piece.data());
    const std::size_t n = piece.size();
    const std::uint64_t before = seen_;
    seen_ += n;
    if (!utf8Valid_ || decoding_) {
      CountBytes(p, n);
      if (utf8Valid_) DecodeUtf8(p, n);
      return;
    }
    // The byte order mark's bytes are no sign of longer characters.
    const std::size_t mark =
        start_ == kByteOrderMark && before < 3 ? std::min<std::size_t>(3 - before, n) : 0;
    const std::uint8_t highest = Highest(p + mark, n - mark);
    if (highest < 0xE0) {
      CountPairs(p, n, highest >= 0x80, before);
      return;
    }
    CountBytes(p, n);
    // The pairs so far must hold; a leading byte at their end begins the next character.
    FoldWidePairs();
    if (!PairsAreUtf8()) {
      utf8Valid_ = false;
      return;
    }
    decoding_ = true;
    if (havePrevious_ && IsLeading(previous_)) code_ = previous_ & 0x1Fu, missing_ = 1, least_ = 0x80;
    DecodeUtf8(p, n);
  }

  void Weights(WeightTables& tables) {
    FoldWidePairs();
    FoldAsciiTwos();
    if (utf8Valid_ && (decoding_ ? missing_ != 0 : !PairsAreUtf8() || IsLeading(previous_)))
      utf8Valid_ = false;
    std::array<std::uint64_t, 256> byteCounts{};
    for (std::size_t b = 0; b < byteCounts.size(); ++b)
      for (const auto& counts : quarterCounts_) byteCounts[b] += counts[b];
    if (utf8Valid_) {  // the mark decodes to U+FEFF, which is no letter
      for (char32_t c = 0; c < 0x80; ++c) utf8_.Add(c, byteCounts[c]);
      for (std::uint32_t lead = 0xC2; lead <= 0xDF; ++lead)
        for (std::uint32_t next = 0x80; next <= 0xBF; ++next)
          utf8_.Add(static_cast<char32_t>((lead & 0x1Fu) << 6 | (next & 0x3Fu)),
                    pairCounts_[PairOf(lead, next)]);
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

  static bool IsLeading(std::uint32_t b) { return IsLeadingByte(b); }
  static bool IsFollowing(std::uint32_t b) { return IsFollowingByte(b); }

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

  // The greatest byte, as far as it matters: below 0x80 none but one-byte characters, below
  // 0xE0 none longer than two bytes. A plain maximum, which the compiler takes over many
  // bytes at a time.
  static std::uint8_t Highest(const std::uint8_t* p, std::size_t n) {
    std::uint8_t highest = 0;
    for (std::size_t i = 0; i < n; ++i) highest = std::max(highest, p[i]);
    if (highest >= 0xE0) return 0xE0;
    return highest >= 0x80 ? std::uint8_t{0x80} : std::uint8_t{0};
  }

  // Every neighbouring pair, the first byte below; the pair across the end of the last
  // piece too. A piece of one-byte characters (beyondAscii false) has no pair that matters
  // inside it.
  void CountPairs(const std::uint8_t* p, std::size_t n, bool beyondAscii, std::uint64_t before) {
    // The two pairs inside a byte order mark are left out; the one after it is counted.
    const bool mark = start_ == kByteOrderMark;
    if (havePrevious_ && !(mark && before < 3)) ++pairCounts_[PairOf(previous_, p[0])];
    havePrevious_ = true;
    previous_ = p[n - 1];
    if (!beyondAscii) {
      // But for a byte order mark at the start, all bytes here are below 0x80.
      const std::size_t skip = mark && before < 3 ? std::min<std::size_t>(3 - before, n) : 0;
      CountBytes(p, skip);
      CountAsciiBytes(p + skip, n - skip);
      return;
    }
    // Each byte but the last is counted through its pair; the last one here.
    std::size_t i = mark && before < 2 ? std::min<std::size_t>(2 - before, n - 1) : 0;
    CountBytes(p, i);
    ++quarterCounts_[0][p[n - 1]];
    if (i + 1 < n && widePairs_.empty()) widePairs_.resize(std::size_t{1} << 16);
    for (std::size_t end = 0; i + 1 < n; i = end) {
      if (widePairsCounted_ == kWideRoom) FoldWidePairs();
      end = i + static_cast<std::size_t>(
                    std::min<std::uint64_t>(n - 1 - i, kWideRoom - widePairsCounted_));
      widePairsCounted_ += end - i;
      CountWidePairs(p, i, end);
    }
  }

  // The pairs that start at first up to end.
  void CountWidePairs(const std::uint8_t* p, std::size_t first, std::size_t end) {
    std::uint32_t* const pairs = widePairs_.data();
    std::size_t i = first;
    // Eight pairs from nine bytes, the first byte lowest; a pair's index is the first byte
    // plus 256 times the second.
    for (; i + 8 <= end; i += 8) {
      const std::uint64_t word = LowFirst(p + i);
      const std::uint64_t next = word >> 8 | std::uint64_t{p[i + 8]} << 56;
      const std::uint64_t even = (word & 0x00FF00FF00FF00FFu) | (next & 0x00FF00FF00FF00FFu) << 8;
      const std::uint64_t odd = (word >> 8 & 0x00FF00FF00FF00FFu) | (next & 0xFF00FF00FF00FF00u);
      for (int k = 0; k < 4; ++k) {
        ++pairs[even >> (16 * k) & 0xFFFFu];
        ++pairs[odd >> (16 * k) & 0xFFFFu];
      }
    }
    for (; i < end; ++i) ++pairs[std::uint32_t{p[i]} | std::uint32_t{p[i + 1]} << 8];
  }

  // Bytes below 0x80, two at a time as one count of the pair in a table of every such pair:
  // half as many increments as counting each byte.
  void CountAsciiBytes(const std::uint8_t* p, std::size_t n) {
    if (n % 2 != 0) ++quarterCounts_[0][p[--n]];
    if (n != 0 && asciiTwos_.empty()) asciiTwos_.resize(std::size_t{1} << 14);
    std::uint32_t* const twos = asciiTwos_.data();
    for (std::size_t i = 0, end = 0; i < n; i = end) {
      if (asciiTwosCounted_ == kWideRoom) FoldAsciiTwos();
      end = i + 2 * static_cast<std::size_t>(
                        std::min<std::uint64_t>((n - i) / 2, kWideRoom - asciiTwosCounted_));
      asciiTwosCounted_ += (end - i) / 2;
      // Each sixteen bits of a word hold a pair; its index is the first byte plus 128 times
      // the second.
      for (; i + 8 <= end; i += 8) {
        const std::uint64_t word = LowFirst(p + i);
        const std::uint64_t twosOfWord =
            (word & 0x007F007F007F007Fu) | (word >> 1 & 0x3F803F803F803F80u);
        for (int k = 0; k < 4; ++k) ++twos[twosOfWord >> (16 * k) & 0xFFFFu];
      }
      for (; i < end; i += 2) ++twos[std::uint32_t{p[i]} | std::uint32_t{p[i + 1]} << 7];
    }
  }

  void FoldAsciiTwos() {
    for (std::uint32_t two = 0; two < asciiTwos_.size(); ++two) {
      if (asciiTwos_[two] == 0) continue;
      quarterCounts_[0][two & 0x7Fu] += asciiTwos_[two];
      quarterCounts_[1][two >> 7] += asciiTwos_[two];
      asciiTwos_[two] = 0;
    }
    asciiTwosCounted_ = 0;
  }

  // Moves the counts of the table of every pair into the byte counts (for the first byte)
  // and the small pair counts.
  void FoldWidePairs() {
    if (widePairsCounted_ == 0) return;
    for (std::uint32_t pair = 0; pair < widePairs_.size(); ++pair) {
      if (widePairs_[pair] == 0) continue;
      quarterCounts_[0][pair & 0xFFu] += widePairs_[pair];
      pairCounts_[PairOf(pair & 0xFFu, pair >> 8)] += widePairs_[pair];
      widePairs_[pair] = 0;
    }
    widePairsCounted_ = 0;
  }

  static std::size_t PairOf(std::uint32_t first, std::uint32_t second) {
    return std::size_t{kPairRows[first & 0xFFu]} + kPairColumns[second & 0xFFu];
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

  // Whether the pairs counted so far are well-formed text of one- and two-byte characters,
  // but for a leading byte at their very end.
  bool PairsAreUtf8() const {
    if (!start_.empty() && IsFollowing(static_cast<std::uint8_t>(start_[0]))) return false;
    // A leading byte followed by anything but a following byte, or overlong (C0, C1).
    for (std::uint32_t lead = 0xC0; lead <= 0xDF; ++lead) {
      if (pairCounts_[PairOf(lead, 0)] != 0) return false;
      for (std::uint32_t next = 0x80; next <= 0xBF && lead < 0xC2; ++next)
        if (pairCounts_[PairOf(lead, next)] != 0) return false;
    }
    // A following byte after anything but a leading byte.
    for (std::uint32_t next = 0x80; next <= 0xBF; ++next)
      if (pairCounts_[PairOf(0, next)] != 0) return false;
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
  std::uint64_t seen_ = 0;          // bytes before this piece
  char32_t code_ = 0, least_ = 0;  // the character being decoded, and its least value
  int missing_ = 0;                // its continuation bytes still to come
  std::string start_;              // the first three bytes, to know a byte order mark
  std::array<std::array<std::uint64_t, 256>, 4> quarterCounts_{};
  std::array<std::uint64_t, (kOtherFirst + 1) * kPairColumnCount> pairCounts_{};  // by PairOf
  std::array<std::uint64_t, 0x800> decodedCounts_{};  // characters decoded, below U+0800
  // Pairs by first byte plus 256 times the second, not yet folded; at most kWideRoom of
  // them, so that no count overflows.
  static constexpr std::uint64_t kWideRoom = 0xFFFFFFFFu;
  std::vector<std::uint32_t> widePairs_;
  std::uint64_t widePairsCounted_ = 0;
  std::vector<std::uint32_t> asciiTwos_;  // by first byte plus 128 times the second
  std::uint64_t asciiTwosCounted_ = 0;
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
