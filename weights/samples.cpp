#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "names/text_reader.hpp"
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
    throw FaultError(Fault::kBadArgument,
                     "SampleCounter: a table that does not match its alphabet");
  const std::span<const std::uint64_t> all(counts_);
  Normalise(all.first(vowels_.size()), vowelTable);
  Normalise(all.subspan(vowels_.size(), consonants_.size()), consonantTable);
}

void SampleCounter::Weights(Language language, WeightTables& tables) const {
  Weights(tables.vowels(language), tables.consonants(language));
}

// Bytes of UTF-8 that lead a two-byte character (110xxxxx), and that follow a leading
// byte (10xxxxxx).
constexpr bool IsLeadingByte(std::uint32_t b) {
  return (b & 0xE0u) == 0xC0u;
}
constexpr bool IsFollowingByte(std::uint32_t b) {
  return (b & 0xC0u) == 0x80u;
}

// Eight bytes as one number, the first lowest.
std::uint64_t LowFirst(const std::uint8_t* p) {
  std::uint64_t word = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&word, p, sizeof word);
  } else {
    for (int k = 7; k >= 0; --k) word = word << 8 | p[k];
  }
  return word;
}

// Counts of a table that holds at most this many before it is folded, so that none of its
// 32-bit counts overflows.
constexpr std::uint64_t kWideRoom = 0xFFFFFFFFu;

// How often each byte value came.
class ByteHistogram {
 public:
  // Four counters per byte value, used in turn, so that a run of equal bytes does not make
  // each increment wait for the one before it.
  void Add(const std::uint8_t* p, std::size_t n) {
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
      ++quarters_[0][p[i]];
      ++quarters_[1][p[i + 1]];
      ++quarters_[2][p[i + 2]];
      ++quarters_[3][p[i + 3]];
    }
    for (; i < n; ++i) ++quarters_[0][p[i]];
  }
  void Add(std::uint8_t byte, std::uint64_t times) { quarters_[0][byte] += times; }

  // Bytes below 0x80, two at a time as one count of the pair in a table of every such pair:
  // half as many increments as counting each byte.
  void AddAscii(const std::uint8_t* p, std::size_t n) {
    if (n % 2 != 0) ++quarters_[0][p[--n]];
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

  std::array<std::uint64_t, 256> Counts() {
    FoldAsciiTwos();
    std::array<std::uint64_t, 256> counts{};
    for (std::size_t b = 0; b < counts.size(); ++b)
      for (const auto& quarter : quarters_) counts[b] += quarter[b];
    return counts;
  }

 private:
  void FoldAsciiTwos() {
    for (std::uint32_t two = 0; two < asciiTwos_.size(); ++two) {
      if (asciiTwos_[two] == 0) continue;
      quarters_[0][two & 0x7Fu] += asciiTwos_[two];
      quarters_[1][two >> 7] += asciiTwos_[two];
      asciiTwos_[two] = 0;
    }
    asciiTwosCounted_ = 0;
  }

  std::array<std::array<std::uint64_t, 256>, 4> quarters_{};
  std::vector<std::uint32_t> asciiTwos_;  // by first byte plus 128 times the second
  std::uint64_t asciiTwosCounted_ = 0;
};

// Tells whether text of one- and two-byte characters only (Latin and Cyrillic) is
// well-formed UTF-8, without decoding it: it is exactly when every leading byte 110xxxxx is
// followed by a byte 10xxxxxx and every such byte follows a leading byte, so counting every
// pair of neighbouring bytes, across pieces too, shows it at the end; the pairs of a leading
// and a following byte are then the two-byte characters. With no branch on the bytes, this
// is several times faster than decoding them.
//
// Pairs are counted by what matters of them: a first byte that leads a two-byte character
// (C0 to DF) as itself and any other as one row; a second byte that follows (80 to BF) as
// itself and any other as one column. The text's first byte is counted as following a byte
// of the other row, as it follows none.
//
// In a piece with bytes beyond 0x7F each byte is counted only as the first of its pair, in
// a table of every pair of byte values indexed straight by the two bytes: one increment a
// byte, no look-up. So that table also gives the histogram its counts of those bytes, when
// it is folded into the small pair counts, whenever they are looked at or it could overflow.
class Utf8Pairs {
 public:
  explicit Utf8Pairs(ByteHistogram& bytes) : bytes_(bytes) {}

  // A piece with no byte from 0xE0 on; `beyondAscii`: with a byte from 0x80 on. Its bytes go
  // into the histogram too.
  void Add(const std::uint8_t* p, std::size_t n, bool beyondAscii) {
    ++counts_[PairOf(previous_, p[0])];
    previous_ = p[n - 1];
    if (!beyondAscii) {  // no pair inside the piece matters
      bytes_.AddAscii(p, n);
      return;
    }
    // Each byte but the last is counted through its pair; the last one here.
    bytes_.Add(p[n - 1], 1);
    if (n > 1 && widePairs_.empty()) widePairs_.resize(std::size_t{1} << 16);
    for (std::size_t i = 0, end = 0; i + 1 < n; i = end) {
      if (widePairsCounted_ == kWideRoom) Fold();
      end = i + static_cast<std::size_t>(
                    std::min<std::uint64_t>(n - 1 - i, kWideRoom - widePairsCounted_));
      widePairsCounted_ += end - i;
      CountWidePairs(p, i, end);
    }
  }

  // Moves the counts of the table of every pair into the histogram (for the first byte) and
  // the small pair counts.
  void Fold() {
    if (widePairsCounted_ == 0) return;
    for (std::uint32_t pair = 0; pair < widePairs_.size(); ++pair) {
      if (widePairs_[pair] == 0) continue;
      bytes_.Add(static_cast<std::uint8_t>(pair & 0xFFu), widePairs_[pair]);
      counts_[PairOf(pair & 0xFFu, pair >> 8)] += widePairs_[pair];
      widePairs_[pair] = 0;
    }
    widePairsCounted_ = 0;
  }

  // After Fold: whether the pairs so far are well-formed UTF-8, but for a leading byte at
  // their very end (EndsInLead).
  bool Valid() const {
    // A leading byte followed by anything but a following byte, or overlong (C0, C1).
    for (std::uint32_t lead = 0xC0; lead <= 0xDF; ++lead) {
      if (counts_[PairOf(lead, 0)] != 0) return false;
      for (std::uint32_t next = 0x80; next <= 0xBF && lead < 0xC2; ++next)
        if (counts_[PairOf(lead, next)] != 0) return false;
    }
    // A following byte after anything but a leading byte.
    for (std::uint32_t next = 0x80; next <= 0xBF; ++next)
      if (counts_[PairOf(0, next)] != 0) return false;
    return true;
  }
  bool EndsInLead() const { return IsLeadingByte(previous_); }
  std::uint8_t last() const { return previous_; }

  // After Fold: how often the two-byte character of `lead` and `next` came.
  std::uint64_t Count(std::uint32_t lead, std::uint32_t next) const {
    return counts_[PairOf(lead, next)];
  }

 private:
  static constexpr std::size_t kColumns = 65;
  static constexpr std::size_t kOtherFirst = 32;
  static constexpr std::size_t kOtherSecond = 64;
  static constexpr std::array<std::uint16_t, 256> kRows = [] {
    std::array<std::uint16_t, 256> rows{};
    for (std::uint32_t b = 0; b < 256; ++b)
      rows[b] = static_cast<std::uint16_t>((IsLeadingByte(b) ? b - 0xC0 : kOtherFirst) * kColumns);
    return rows;
  }();
  static constexpr std::array<std::uint8_t, 256> kColumnOf = [] {
    std::array<std::uint8_t, 256> columns{};
    for (std::uint32_t b = 0; b < 256; ++b)
      columns[b] = static_cast<std::uint8_t>(IsFollowingByte(b) ? b - 0x80 : kOtherSecond);
    return columns;
  }();

  static std::size_t PairOf(std::uint32_t first, std::uint32_t second) {
    return std::size_t{kRows[first & 0xFFu]} + kColumnOf[second & 0xFFu];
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

  ByteHistogram& bytes_;
  std::uint8_t previous_ = 0;  // the last byte of the last piece; before the text, other
  std::array<std::uint64_t, (kOtherFirst + 1) * kColumns> counts_{};  // by PairOf
  std::vector<std::uint32_t> widePairs_;  // by first byte plus 256 times the second
  std::uint64_t widePairsCounted_ = 0;
};

// Counts the letters of a sample file as it arrives. A text of bytes is counted as UTF-8 and
// as Windows-1251 at once, so the file is read once, whichever encoding it turns out to be:
// a histogram of the bytes serves Windows-1251, and in UTF-8 too a byte below 0x80 is always
// that character. Text of one- and two-byte characters has its UTF-8 checked and counted by
// its pairs of bytes; from the first piece holding a byte of a longer character on, the rest
// is decoded. A UTF-16 text comes decoded, and its characters are counted as they come.
class SampleBytesCounter {
 public:
  explicit SampleBytesCounter(Language language) : language_(language) {}

  void Add(std::string_view piece) { reader_.Read(piece, *this); }

  void Weights(WeightTables& tables) {
    reader_.End(*this);
    if (reader_.Utf16()) {
      if (!utf16_) utf16_.emplace(language_);
      utf16_->Weights(language_, tables);
      return;
    }
    pairs_.Fold();
    const bool utf8 = mode_ == Mode::kDecoding ? decoder_.Complete()
                      : mode_ == Mode::kPairs  ? pairs_.Valid() && !pairs_.EndsInLead()
                                               : false;
    const std::array<std::uint64_t, 256> byteCounts = bytes_.Counts();
    SampleCounter letters(language_);
    if (utf8) {
      for (char32_t c = 0; c < 0x80; ++c) letters.Add(c, byteCounts[c]);
      for (std::uint32_t lead = 0xC2; lead <= 0xDF; ++lead)
        for (std::uint32_t next = 0x80; next <= 0xBF; ++next)
          letters.Add(static_cast<char32_t>((lead & 0x1Fu) << 6 | (next & 0x3Fu)),
                      pairs_.Count(lead, next));
      for (char32_t c = 0x80; c < decoded_.size(); ++c) letters.Add(c, decoded_[c]);
    } else {
      for (std::size_t b = 0; b < byteCounts.size(); ++b)
        if (byteCounts[b] != 0)
          letters.Add(Windows1251(static_cast<std::uint8_t>(b)), byteCounts[b]);
    }
    letters.Weights(language_, tables);
  }

  // What the text reader hands on.
  void Bytes(std::string_view piece) { Count(piece); }
  void Characters(std::u32string_view text) {
    if (!utf16_) utf16_.emplace(language_);
    utf16_->Add(text);
  }

 private:
  enum class Mode {
    kPairs,     // one- and two-byte characters so far, checked by their pairs
    kDecoding,  // a longer character has come: decoded from there on
    kNotUtf8,   // only the histogram is kept
  };

  void Count(std::string_view piece) {
    if (piece.empty()) return;
    const auto* p = reinterpret_cast<const std::uint8_t*>(piece.data());
    const std::size_t n = piece.size();
    if (mode_ == Mode::kPairs) {
      const std::uint8_t highest = Highest(p, n);
      if (highest < 0xE0) {
        pairs_.Add(p, n, highest >= 0x80);
        return;
      }
      // The pairs so far must hold; a leading byte at their end begins the next character.
      pairs_.Fold();
      if (!pairs_.Valid()) {
        mode_ = Mode::kNotUtf8;
      } else {
        mode_ = Mode::kDecoding;
        const auto last = static_cast<char>(pairs_.last());
        if (pairs_.EndsInLead()) Decode(std::string_view(&last, 1));
      }
    }
    bytes_.Add(p, n);
    if (mode_ == Mode::kDecoding) Decode(piece);
  }

  // Counts the characters below U+0800 beyond the one-byte ones, which the histogram has.
  void Decode(std::string_view bytes) {
    const bool wellFormed = decoder_.Decode(bytes, [this](char32_t c) {
      if (c >= 0x80 && c < decoded_.size()) ++decoded_[c];
    });
    if (!wellFormed) mode_ = Mode::kNotUtf8;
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

  Language language_;
  TextReader reader_;
  std::optional<SampleCounter> utf16_;  // the letters of a UTF-16 text
  Mode mode_ = Mode::kPairs;
  ByteHistogram bytes_;
  Utf8Pairs pairs_{bytes_};
  Utf8Decoder decoder_;
  std::array<std::uint64_t, 0x800> decoded_{};  // characters decoded, below U+0800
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

void WeightsFromSamples(std::u32string_view text, Language language, WeightTables& tables) {
  SampleCounter counter(language);
  counter.Add(text);
  counter.Weights(language, tables);
}

}  // namespace sorvane
