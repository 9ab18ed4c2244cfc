#include "cli/filters.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>

namespace sorvane {
namespace {

// Every letter of both alphabets, in either case, lies below this.
constexpr char32_t kNumberedRange = 0x500;

// Each letter of one language, in either case, numbered from 1 in alphabet order (vowels,
// then consonants); every other character is 0.
class LetterNumbers {
 public:
  explicit LetterNumbers(Language language) {
    const Alphabet alphabet = AlphabetOf(language);
    const std::u32string letters =
        std::u32string(alphabet.vowels) + std::u32string(alphabet.consonants);
    count_ = letters.size();
    for (std::size_t i = 0; i < letters.size(); ++i)
      for (const char32_t c : {letters[i], UpperRusEng(letters[i])})
        number_.at(c) = static_cast<std::uint8_t>(i + 1);
  }
  std::uint8_t operator()(char32_t c) const { return c < kNumberedRange ? number_[c] : 0; }
  std::size_t count() const { return count_; }

 private:
  std::array<std::uint8_t, kNumberedRange> number_{};
  std::size_t count_ = 0;
};

// A name as a number in base 34 (33 letters at most, and 0 for none), twelve letters to
// each half: 34^12 < 2^64, and 24 letters is the longest name.
struct PackedName {
  std::uint64_t low = 0, high = 0;
  bool operator==(const PackedName&) const = default;
};
constexpr std::uint64_t kPackBase = 34;
constexpr std::size_t kLettersPerHalf = 12;
static_assert(kMaxNameLength <= 2 * kLettersPerHalf);

PackedName Pack(const LetterNumbers& numbers, std::span<const char32_t> name) {
  PackedName packed;
  for (std::size_t i = 0; i < name.size(); ++i) {
    std::uint64_t& half = i < kLettersPerHalf ? packed.low : packed.high;
    half = half * kPackBase + numbers(name[i]);
  }
  return packed;
}

// The names printed so far, 16 bytes each, in one open-addressing table with linear
// probing kept at most 7/8 full: a remembered name costs 18 to 37 bytes, and briefly 55
// while the table doubles. A name of at least one letter never packs to 0, the free slot.
class SeenNames {
 public:
  // False when the name was already there.
  bool Insert(PackedName name) {
    if ((size_ + 1) * 8 > slots_.size() * 7) Grow();
    for (std::size_t i = Home(name);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i] == name) return false;
      if (slots_[i] == PackedName{}) {
        slots_[i] = name;
        ++size_;
        return true;
      }
    }
  }

 private:
  static constexpr int kFirstBits = 10;

  std::size_t Home(PackedName name) const {
    const std::uint64_t mixed =
        (name.low ^ (name.high * 0x9E3779B97F4A7C15u)) * 0xBF58476D1CE4E5B9u;
    return static_cast<std::size_t>(mixed >> (64 - bits_));
  }

  void Grow() {
    std::vector<PackedName> old(std::size_t{1} << (bits_ == 0 ? kFirstBits : bits_ + 1));
    old.swap(slots_);
    bits_ = bits_ == 0 ? kFirstBits : bits_ + 1;
    size_ = 0;
    for (const PackedName& name : old)
      if (name != PackedName{}) Insert(name);
  }

  std::vector<PackedName> slots_;
  std::size_t size_ = 0;
  int bits_ = 0;
};

// The exclusion lines of one language as one automaton (Aho-Corasick with every
// transition filled in), so a name is checked in one pass over its letters, whatever the
// number of lines. A line with a character that is no letter of the language, or longer
// than any name, can never be part of a name and is left out.
class ExcludedWords {
 public:
  ExcludedWords(const LetterNumbers& numbers, const std::vector<std::u32string>& texts)
      : numbers_(numbers), width_(numbers.count()), next_(width_, 0), ends_(1, false) {
    for (const std::u32string& text : texts)
      for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(U'\n', start), text.size());
        Add(Trimmed(std::u32string_view(text).substr(start, end - start)));
        start = end + 1;
      }
    Link();
  }

  bool Any() const { return ends_.size() > 1; }

  bool FoundIn(std::span<const char32_t> name) const {
    std::uint32_t state = 0;
    for (const char32_t c : name) {
      const std::uint8_t number = numbers_(c);
      state = number == 0 ? 0 : next_[state * width_ + number - 1];
      if (ends_[state]) return true;
    }
    return false;
  }

 private:
  static std::u32string_view Trimmed(std::u32string_view line) {
    const auto blank = [](char32_t c) { return c == U' ' || c == U'\t' || c == U'\r'; };
    while (!line.empty() && blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && blank(line.back())) line.remove_suffix(1);
    return line;
  }

  void Add(std::u32string_view line) {
    if (line.empty() || line.size() > kMaxNameLength) return;
    for (const char32_t c : line)
      if (numbers_(c) == 0) return;
    std::uint32_t state = 0;
    for (const char32_t c : line) {
      std::uint32_t& edge = next_[state * width_ + numbers_(c) - 1];
      if (edge == 0) {  // no edge leads back to the root while the lines are added
        edge = static_cast<std::uint32_t>(ends_.size());
        ends_.push_back(false);
        next_.resize(next_.size() + width_, 0);
      }
      state = next_[state * width_ + numbers_(c) - 1];
    }
    ends_[state] = true;
  }

  // Fills in every missing transition from the longest suffix that has it, breadth first,
  // and marks a state as an end when a line ends at one of its suffixes.
  void Link() {
    std::vector<std::uint32_t> suffix(ends_.size(), 0);
    std::deque<std::uint32_t> queue;
    for (std::size_t k = 0; k < width_; ++k)
      if (next_[k] != 0) queue.push_back(next_[k]);
    while (!queue.empty()) {
      const std::uint32_t state = queue.front();
      queue.pop_front();
      for (std::size_t k = 0; k < width_; ++k) {
        std::uint32_t& edge = next_[state * width_ + k];
        const std::uint32_t fallback = next_[suffix[state] * width_ + k];
        if (edge == 0) {
          edge = fallback;
        } else {
          suffix[edge] = fallback;
          ends_[edge] = ends_[edge] || ends_[fallback];
          queue.push_back(edge);
        }
      }
    }
  }

  const LetterNumbers& numbers_;
  std::size_t width_;
  std::vector<std::uint32_t> next_;  // width_ entries per state; state 0 is the start
  std::vector<bool> ends_;
};

}  // namespace

bool FilterOptions::Any() const {
  return unique || minLength > 0 || maxLength < kMaxNameLength || !excludedTexts.empty();
}

struct NameFilter::Impl {
  struct PerLanguage {
    LetterNumbers numbers;
    ExcludedWords excluded;
    SeenNames seen;
    PerLanguage(Language language, const FilterOptions& options)
        : numbers(language), excluded(numbers, options.excludedTexts) {}
  };

  FilterOptions options;
  std::array<std::unique_ptr<PerLanguage>, 2> languages;
};

NameFilter::NameFilter(const FilterOptions& options) : impl_(std::make_unique<Impl>()) {
  impl_->options.unique = options.unique;
  impl_->options.minLength = options.minLength;
  impl_->options.maxLength = options.maxLength;
  for (const Language language : {Language::Russian, Language::English})
    impl_->languages[static_cast<std::size_t>(language)] =
        std::make_unique<Impl::PerLanguage>(language, options);
}

NameFilter::~NameFilter() = default;

bool NameFilter::Passes(Language language, std::span<const char32_t> name) {
  if (name.empty()) return true;
  const FilterOptions& options = impl_->options;
  if (name.size() < options.minLength || name.size() > options.maxLength) return false;
  Impl::PerLanguage& own = *impl_->languages[static_cast<std::size_t>(language)];
  if (own.excluded.Any() && own.excluded.FoundIn(name)) return false;
  return !options.unique || own.seen.Insert(Pack(own.numbers, name));
}

}  // namespace sorvane
