#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "weights/text.hpp"
#include "weights/weights.hpp"

namespace sorvane {
namespace {

// Every character that UpperRusEng changes lies below this, so any character at or above it
// is its own upper case and a direct look-up table covers all the case pairs.
constexpr char32_t kLookupRange = 0x500;

// The length of the longest start of `bytes` that ends on a character boundary of UTF-8:
// an incomplete sequence at the very end is left for the next piece.
std::size_t WholeCharacters(std::string_view bytes) {
  for (std::size_t back = 1; back <= std::min<std::size_t>(3, bytes.size()); ++back) {
    const auto b = static_cast<std::uint8_t>(bytes[bytes.size() - back]);
    if ((b & 0xC0) == 0x80) continue;  // a continuation byte
    const std::size_t length = (b & 0xE0) == 0xC0   ? 2
                               : (b & 0xF0) == 0xE0 ? 3
                               : (b & 0xF8) == 0xF0 ? 4
                                                    : 1;
    return length > back ? bytes.size() - back : bytes.size();
  }
  return bytes.size();
}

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
  void Clear() { std::fill(counts_.begin(), counts_.end(), 0); }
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

}  // namespace

void WeightsFromSampleBytes(std::string_view bytes, Language language, WeightTables& tables,
                            std::size_t pieceBytes) {
  // A piece of 4 bytes holds a whole character, so every piece makes progress.
  pieceBytes = std::max<std::size_t>(pieceBytes, 4);
  SampleCounter counter(language);
  // The byte order mark belongs to the start of the file only.
  const bool bom = bytes.starts_with("\xEF\xBB\xBF");
  for (std::string_view rest = bytes.substr(bom ? 3 : 0); !rest.empty();) {
    const std::size_t cut =
        rest.size() <= pieceBytes ? rest.size() : WholeCharacters(rest.substr(0, pieceBytes));
    const std::string_view piece = rest.substr(0, cut);
    // A piece beginning with the mark would lose it: U+FEFF, no letter, so the count holds.
    const auto text = DecodeUtf8(piece);
    if (!text) {
      counter.Clear();
      for (std::size_t i = 0; i < bytes.size(); i += pieceBytes)
        counter.Add(DecodeWindows1251(bytes.substr(i, pieceBytes)));
      break;
    }
    counter.Add(*text);
    rest.remove_prefix(cut);
  }
  counter.Weights(language, tables);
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
