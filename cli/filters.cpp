#include "cli/filters.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <optional>
#include <string_view>

namespace sorvane {
namespace {

// Every letter of both alphabets, in either case, lies below this power of two.
constexpr char32_t kNumberedRange = 0x800;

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
  // For a letter known to be of the language, as a generated name's are: no range check
  // (anything else gets some number, but reads nothing outside the table).
  std::uint8_t OfLetter(char32_t c) const { return number_[c & (kNumberedRange - 1)]; }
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

// `name`: letters of the language numbered by `numbers`.
PackedName Pack(const LetterNumbers& numbers, std::span<const char32_t> name) {
  PackedName packed;
  const std::size_t split = std::min(name.size(), kLettersPerHalf);
  for (std::size_t i = 0; i < split; ++i)
    packed.low = packed.low * kPackBase + numbers.OfLetter(name[i]);
  for (std::size_t i = split; i < name.size(); ++i)
    packed.high = packed.high * kPackBase + numbers.OfLetter(name[i]);
  return packed;
}

// The names printed so far, 16 bytes each, in one open-addressing table with linear
// probing kept at most 3/4 full (fuller, the probes of a new name grow long). A name of at
// least one letter never packs to 0, the free slot.
//
// Most names are new, and the slot of a new name is a cache miss in a table far larger than
// the cache, so a small filter in front (two bits a name in a quarter of a byte a slot, so
// that it stays in the cache) tells a name that is certainly new; such a name is only
// queued, its slot fetched meanwhile, and a full queue goes into the table. Only a name the
// filter may have seen, mostly a frequent and so cached one, waits for its slot.
//
// Memory: 16.25 bytes a slot, so a remembered name costs 22 to 44 bytes, and at most 64
// while the table doubles (the filter is dropped first); names of up to 4 letters take a
// bit of a fixed bitmap instead. All come zeroed from calloc, so room set aside for names
// that never come costs only the pages a name touched (2 MiB each in a large table).
class SeenNames {
 public:
  // Room for `names` names without doubling, within reason.
  explicit SeenNames(std::uint64_t names) : shortNames_(Zeroed<std::uint64_t>(kShortNames / 64)) {
    int bits = kFirstBits;
    while (bits < kMostBitsAtOnce && (std::uint64_t{1} << bits) * 3 < names * 4) ++bits;
    bits_ = bits;
    slots_ = Zeroed<PackedName>(Capacity());
    marks_ = Zeroed<std::uint64_t>(Capacity() / kSlotsPerMark);
  }

  // False when the name of `length` letters was already there.
  bool Insert(PackedName name, std::size_t length) {
    if (length <= kShortLength) {
      std::uint64_t& word = shortNames_[name.low / 64];
      const std::uint64_t bit = std::uint64_t{1} << (name.low % 64);
      const bool fresh = (word & bit) == 0;
      word |= bit;
      return fresh;
    }
    const std::uint64_t hash = Hash(name);
    std::uint64_t& mark = MarkOf(hash);
    const std::uint64_t bits = MarkBits(hash);
    if ((mark & bits) != bits) {
      mark |= bits;
      Enqueue(name, hash);
      return true;
    }
    return InsertLookedUp(name, hash);
  }

 private:
  static constexpr int kFirstBits = 10;
  static constexpr int kMostBitsAtOnce = 22;  // 64 MiB of slots
  static constexpr std::size_t kSlotsPerMark = 32;
  // Names of up to 4 letters, which make nearly all repeats, are bits of a plain bitmap
  // indexed by the packed name: 34^4 bits, 163 KiB, small enough to stay in the cache.
  static constexpr std::size_t kShortLength = 4;
  static constexpr std::uint64_t kShortNames = 34 * 34 * 34 * 34 + 64;

  struct Free {
    void operator()(void* p) const { std::free(p); }
  };
  template <typename T>
  using Block = std::unique_ptr<T[], Free>;

  template <typename T>
  static Block<T> Zeroed(std::size_t count) {
    auto* p = static_cast<T*>(std::calloc(count, sizeof(T)));
    if (p == nullptr) throw std::bad_alloc();
    AskForHugePages(p, count * sizeof(T));
    return Block<T>(p);
  }

  // A name's slot lies anywhere in the table, so with small pages nearly every new name
  // also misses the address cache and, the first time, faults a page in. Pages of 2 MiB
  // (where the system gives them) make both rare. Only for blocks of many such pages.
  static void AskForHugePages(void* block, std::size_t bytes) {
    constexpr std::uintptr_t kHugePage = std::uintptr_t{1} << 21;
    if (bytes < 4 * kHugePage) return;
    const auto start = (reinterpret_cast<std::uintptr_t>(block) + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(kHugePage - 1);
    // Only advice: without it the table works the same, only slower.
    if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
  }

  std::size_t Capacity() const { return std::size_t{1} << bits_; }

  static std::uint64_t Hash(PackedName name) {
    return (name.low ^ (name.high * 0x9E3779B97F4A7C15u)) * 0xBF58476D1CE4E5B9u;
  }
  std::size_t Home(std::uint64_t hash) const {
    return static_cast<std::size_t>(hash >> (64 - bits_));
  }

  // A new name waits in the queue while its slot is fetched; by the time the queue is full
  // the slots of all its names are in the cache.
  void Enqueue(PackedName name, std::uint64_t hash) {
    __builtin_prefetch(&slots_[Home(hash)], 1);
    queue_[queued_++] = name;
    if (queued_ == queue_.size()) Flush();
  }

  // The rarer way, kept out of line so that the common one stays short: a name the filter
  // may have seen is looked for in the queue and the table.
  [[gnu::noinline]] bool InsertLookedUp(PackedName name, std::uint64_t hash) {
    for (std::size_t i = 0; i < queued_; ++i)
      if (queue_[i] == name) return false;
    const std::size_t mask = Capacity() - 1;
    for (std::size_t i = Home(hash);; i = (i + 1) & mask) {
      if (slots_[i] == name) return false;
      if (slots_[i] == PackedName{}) break;
    }
    Enqueue(name, hash);
    return true;
  }

  // Moves the queued names, all new, into the table.
  [[gnu::noinline]] void Flush() {
    if ((size_ + queued_) * 4 > Capacity() * 3) Grow();
    for (std::size_t i = 0; i < queued_; ++i) Place(queue_[i]);
    queued_ = 0;
  }

  void Place(PackedName name) {
    const std::size_t mask = Capacity() - 1;
    std::size_t i = Home(Hash(name));
    while (slots_[i] != PackedName{}) i = (i + 1) & mask;
    slots_[i] = name;
    ++size_;
  }

  void Grow() {
    marks_.reset();
    const Block<PackedName> old = std::move(slots_);
    const std::size_t oldCapacity = Capacity();
    ++bits_;
    slots_ = Zeroed<PackedName>(Capacity());
    size_ = 0;
    for (std::size_t i = 0; i < oldCapacity; ++i)
      if (old[i] != PackedName{}) Place(old[i]);
    marks_ = Zeroed<std::uint64_t>(Capacity() / kSlotsPerMark);
    for (std::size_t i = 0; i < Capacity(); ++i)
      if (slots_[i] != PackedName{}) Mark(Hash(slots_[i]));
    for (std::size_t i = 0; i < queued_; ++i) Mark(Hash(queue_[i]));
  }

  // The filter's word and bits of a name: the word from the hash's low bits, the table's
  // slot from its high ones.
  std::uint64_t& MarkOf(std::uint64_t hash) {
    return marks_[hash & (Capacity() / kSlotsPerMark - 1)];
  }
  static std::uint64_t MarkBits(std::uint64_t hash) {
    return std::uint64_t{1} << (hash >> 20 & 63) | std::uint64_t{1} << (hash >> 26 & 63);
  }
  void Mark(std::uint64_t hash) { MarkOf(hash) |= MarkBits(hash); }

  Block<std::uint64_t> shortNames_;
  Block<PackedName> slots_;
  Block<std::uint64_t> marks_;
  std::array<PackedName, 16> queue_{};
  std::size_t queued_ = 0;
  std::size_t size_ = 0;
  int bits_ = 0;
};

// The exclusion lines of one language as one automaton (Aho-Corasick with every
// transition filled in), so a name is checked in one pass over its letters, whatever the
// number of lines. A line with a character that is no letter of the language, or longer
// than any name, can never be part of a name and is left out.
//
// Each transition also holds how many more letters its target needs at least before a line
// ends (0: one ends there), so a walk stops as soon as the letters left are too few.
class ExcludedWords {
 public:
  ExcludedWords(const LetterNumbers& numbers, const std::vector<std::u32string>& texts)
      : numbers_(numbers), width_(numbers.count() + 1), next_(width_, 0), ends_(1, false) {
    for (const std::u32string& text : texts)
      for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(U'\n', start), text.size());
        Add(Trimmed(std::u32string_view(text).substr(start, end - start)));
        start = end + 1;
      }
    Link();
    MarkLineStarts();
  }

  bool Any() const { return ends_.size() > 1; }

  // `name`: letters of the language.
  bool FoundIn(std::span<const char32_t> name) const {
    const std::size_t size = name.size();
    if (size < startNeed_) return false;
    std::array<std::uint8_t, kMaxNameLength> letters;
    for (std::size_t i = 0; i < size; ++i) letters[i] = numbers_.OfLetter(name[i]);
    if (!SomeLineMayStartIn(letters, size)) return false;
    const std::uint32_t* const next = next_.data();
    const std::size_t width = width_;
    std::uint32_t edge = 0;
    for (std::size_t i = 0; i < size; ++i) {
      edge = next[(edge & kStateMask) * width + letters[i]];
      const std::size_t need = edge >> kNeedShift;
      // Unsigned: a line ends here (need 0), or more letters are needed than are left.
      if (need - 1 >= size - 1 - i) return need == 0;
    }
    return false;
  }

 private:
  // A transition: its target state in the low bits, the target's need above them.
  static constexpr int kNeedShift = 27;
  static constexpr std::uint32_t kStateMask = (1u << kNeedShift) - 1;
  static_assert(kMaxNameLength < (1u << (32 - kNeedShift)));

  // A line that a name holds starts at most `startNeed_` letters before the name's end, with
  // the first letters of some line; those are a bit each in startBits_, small enough for the
  // cache. Unlike the steps of the walk, the tests at each place do not wait for each other,
  // and for nearly every name none is set, so the walk is left out.
  bool SomeLineMayStartIn(const std::array<std::uint8_t, kMaxNameLength>& letters,
                          std::size_t size) const {
    const std::uint64_t* const starts = startBits_.data();
    // The letters from `at` on as a number in base width_, each place's from the last one's.
    std::size_t gram = 0;
    for (std::size_t k = 0; k + 1 < gramLetters_; ++k) gram = gram * width_ + letters[k];
    for (std::size_t at = 0; at + startNeed_ <= size; ++at) {
      gram = gram * width_ + letters[at + gramLetters_ - 1];
      if ((starts[gram / 64] >> (gram % 64) & 1) != 0) return true;
      gram -= letters[at] * firstLetterWeight_;
    }
    return false;
  }

  // The first gramLetters_ letters of every line, as bits of startBits_: as many letters as
  // the shortest line has, up to kMostGramLetters.
  void MarkLineStarts() {
    if (lineStarts_.empty()) return;  // nothing to find, and FoundIn is not asked
    gramLetters_ = std::min<std::size_t>(startNeed_, kMostGramLetters);
    firstLetterWeight_ = 1;
    for (std::size_t k = 1; k < gramLetters_; ++k) firstLetterWeight_ *= width_;
    startBits_.assign(firstLetterWeight_ * width_ / 64 + 1, 0);
    for (const std::u32string& line : lineStarts_) {
      std::size_t gram = 0;
      for (std::size_t k = 0; k < gramLetters_; ++k) gram = gram * width_ + numbers_(line[k]);
      startBits_[gram / 64] |= std::uint64_t{1} << (gram % 64);
    }
    lineStarts_ = {};
  }

  static std::u32string_view Trimmed(std::u32string_view line) {
    const auto blank = [](char32_t c) { return c == U' ' || c == U'\t' || c == U'\r'; };
    while (!line.empty() && blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && blank(line.back())) line.remove_suffix(1);
    return line;
  }

  // Column 0 of every state, for a character that is no letter, stays at the start.
  void Add(std::u32string_view line) {
    if (line.empty() || line.size() > kMaxNameLength) return;
    for (const char32_t c : line)
      if (numbers_(c) == 0) return;
    std::uint32_t state = 0;
    for (const char32_t c : line) {
      std::uint32_t& edge = next_[state * width_ + numbers_(c)];
      if (edge == 0) {  // no edge leads back to the start while the lines are added
        if (ends_.size() > kStateMask) throw std::bad_alloc();
        edge = static_cast<std::uint32_t>(ends_.size());
        ends_.push_back(false);
        next_.resize(next_.size() + width_, 0);
      }
      state = next_[state * width_ + numbers_(c)];
    }
    ends_[state] = true;
    lineStarts_.emplace_back(line.substr(0, kMostGramLetters));
  }

  // Fills in every missing transition from the longest suffix that has it, breadth first,
  // and works out each state's need: the fewest letters to the end of a line that goes on
  // from the state or from one of its suffixes.
  void Link() {
    const std::size_t states = ends_.size();
    constexpr std::uint32_t kNever = kMaxNameLength + 1;
    std::vector<std::uint32_t> suffix(states, 0), parent(states, 0), need(states, kNever);
    std::vector<std::uint32_t> order = {0};  // breadth first; also the queue
    for (std::size_t k = 1; k < width_; ++k)
      if (next_[k] != 0) order.push_back(next_[k]);
    for (std::size_t head = 1; head < order.size(); ++head) {
      const std::uint32_t state = order[head];
      for (std::size_t k = 1; k < width_; ++k) {
        std::uint32_t& edge = next_[state * width_ + k];
        const std::uint32_t fallback = next_[suffix[state] * width_ + k];
        if (edge == 0) {
          edge = fallback;
        } else {
          suffix[edge] = fallback;
          parent[edge] = state;
          order.push_back(edge);
        }
      }
    }
    // The lines that go on from each state, deepest first; then its suffixes', shallowest
    // first (a suffix is shallower than its state).
    for (std::size_t i = 0; i < states; ++i)
      if (ends_[i]) need[i] = 0;
    for (std::size_t i = order.size(); i-- > 1;)
      need[parent[order[i]]] = std::min(need[parent[order[i]]], need[order[i]] + 1);
    for (std::size_t i = 1; i < order.size(); ++i)
      need[order[i]] = std::min(need[order[i]], need[suffix[order[i]]]);
    startNeed_ = need[0];
    // Numbered breadth first, the states near the start, where nearly every walk stays,
    // lie together and stay in the cache.
    std::vector<std::uint32_t> number(states);
    for (std::size_t i = 0; i < states; ++i) number[order[i]] = static_cast<std::uint32_t>(i);
    std::vector<std::uint32_t> renumbered(next_.size());
    for (std::size_t i = 0; i < states; ++i)
      for (std::size_t k = 0; k < width_; ++k) {
        const std::uint32_t target = next_[order[i] * width_ + k];
        renumbered[i * width_ + k] = number[target] | std::min(need[target], kNever) << kNeedShift;
      }
    next_ = std::move(renumbered);
  }

  const LetterNumbers& numbers_;
  std::size_t width_;                           // the letters and column 0
  std::vector<std::uint32_t> next_;             // width_ entries per state; state 0 is the start
  std::vector<bool> ends_;                      // while the lines are added: where one ends
  std::size_t startNeed_ = kMaxNameLength + 1;  // no shorter name can hold a line
  // Four letters: 34^4 bits, 164 KiB for Russian; more would no longer stay in the cache.
  static constexpr std::size_t kMostGramLetters = 4;
  std::vector<std::u32string> lineStarts_;  // while the lines are added
  std::size_t gramLetters_ = 0;
  std::size_t firstLetterWeight_ = 0;  // width_ to the power gramLetters_ - 1
  std::vector<std::uint64_t> startBits_;
};

}  // namespace

bool FilterOptions::Any() const {
  return unique || minLength > 0 || maxLength < kMaxNameLength || !excludedTexts.empty();
}

struct NameFilter::Impl {
  struct PerLanguage {
    LetterNumbers numbers;
    ExcludedWords excluded;
    std::optional<SeenNames> seen;  // with --unique only
    PerLanguage(Language language, const FilterOptions& options, std::uint64_t expectedNames)
        : numbers(language), excluded(numbers, options.excludedTexts) {
      if (options.unique) seen.emplace(expectedNames);
    }
  };

  FilterOptions options;
  std::array<std::unique_ptr<PerLanguage>, 2> languages;
};

NameFilter::NameFilter(const FilterOptions& options, std::uint64_t expectedNames)
    : impl_(std::make_unique<Impl>()) {
  impl_->options.unique = options.unique;
  impl_->options.minLength = options.minLength;
  impl_->options.maxLength = options.maxLength;
  for (const Language language : {Language::Russian, Language::English})
    impl_->languages[static_cast<std::size_t>(language)] =
        std::make_unique<Impl::PerLanguage>(language, options, expectedNames);
}

NameFilter::~NameFilter() = default;

bool NameFilter::Passes(Language language, std::span<const char32_t> name) {
  if (name.empty()) return true;
  const FilterOptions& options = impl_->options;
  if (name.size() < options.minLength || name.size() > options.maxLength) return false;
  Impl::PerLanguage& own = *impl_->languages[static_cast<std::size_t>(language)];
  if (own.excluded.Any() && own.excluded.FoundIn(name)) return false;
  return !options.unique || own.seen->Insert(Pack(own.numbers, name), name.size());
}

}  // namespace sorvane
