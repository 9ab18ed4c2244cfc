#include "filters/filters.hpp"

#if !defined(SORVANE_PLAIN)
#include <sys/mman.h>
#endif

#if defined(__SSE2__) && !defined(SORVANE_PLAIN)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "filters/filter_seam.hpp"
#include "filters/letter_numbers.hpp"
#include "filters/rude_words.hpp"
#include "names/utf8.hpp"

namespace sorvane {
namespace {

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

// Blocks of memory from calloc: zeroed, and a large one only takes the pages written to.
struct Free {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Block = std::unique_ptr<T[], Free>;

// A remembered name's slot lies anywhere in its table, so with small pages nearly every new
// name also misses the address cache and, the first time, faults a page in. Pages of 2 MiB
// (where the system gives them) make both rare. Only for blocks of many such pages.
void AskForHugePages([[maybe_unused]] void* block, [[maybe_unused]] std::size_t bytes) {
#if defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHugePage = std::uintptr_t{1} << 21;
  if (bytes < 4 * kHugePage) return;
  const auto start = (reinterpret_cast<std::uintptr_t>(block) + kHugePage - 1) & ~(kHugePage - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(kHugePage - 1);
  // Only advice: without it the table works the same, only slower.
  if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
}

template <typename T>
Block<T> Zeroed(std::size_t count) {
  auto* p = static_cast<T*>(std::calloc(count, sizeof(T)));
  if (p == nullptr) throw std::bad_alloc();
  AskForHugePages(p, count * sizeof(T));
  return Block<T>(p);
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
// while the table doubles (the filter is dropped first); once the table is large, names of
// up to 4 letters take a bit of a fixed bitmap instead. All come zeroed from calloc, so
// room set aside for names that never come costs only the pages a name touched (2 MiB each
// in a large table).
class SeenNames {
 public:
  // Room for `names` names without doubling, within reason.
  explicit SeenNames(std::uint64_t names) {
    int bits = kFirstBits;
    while (bits < kMostBitsAtOnce && (std::uint64_t{1} << bits) * 3 < names * 4) ++bits;
    bits_ = bits;
    slots_ = Zeroed<PackedName>(Capacity());
    marks_ = Zeroed<std::uint64_t>(Capacity() / kSlotsPerMark);
    if (Capacity() >= kShortBitmapSlots) shortNames_ = Zeroed<std::uint64_t>(kShortNames / 64);
  }

  // False when the name of `length` letters was already there.
  bool Insert(PackedName name, std::size_t length) {
    if (length <= kShortLength && shortNames_) {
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
  // A run of a few names (a batch, a call of the library) would spend far longer clearing
  // the bitmap than filtering; its short names go into the table like any other until the
  // table is this large, and then move into the bitmap.
  static constexpr std::size_t kShortBitmapSlots = std::size_t{1} << 14;

  // A name of 5 letters or more packs to at least 34^4, its first letter being 1 or more.
  static bool IsShort(PackedName name) {
    return name.high == 0 && name.low < kPackBase * kPackBase * kPackBase * kPackBase;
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

  // Where a name goes as the table grows: with the bitmap there, a short name goes into it.
  void Keep(PackedName name) {
    if (shortNames_ && IsShort(name)) {
      shortNames_[name.low / 64] |= std::uint64_t{1} << (name.low % 64);
    } else {
      Place(name);
    }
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
    if (!shortNames_ && Capacity() >= kShortBitmapSlots) {
      shortNames_ = Zeroed<std::uint64_t>(kShortNames / 64);
      // Only until now can a short name be queued.
      std::size_t longNames = 0;
      for (std::size_t i = 0; i < queued_; ++i) {
        if (IsShort(queue_[i])) {
          Keep(queue_[i]);
        } else {
          queue_[longNames++] = queue_[i];
        }
      }
      queued_ = longNames;
    }
    size_ = 0;
    for (std::size_t i = 0; i < oldCapacity; ++i)
      if (old[i] != PackedName{}) Keep(old[i]);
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

// The exclusion lines of one language. Nearly every name holds none of them, and is told so
// by a few looks at its raw letters (MayHold); only the few left are searched in earnest
// (FoundIn), down a tree of the lines.
//
// The tree costs 5 bytes a node, a node for each letter of a line that no line before it
// in sorted order shares: the nodes of each depth in turn, each depth in sorted order, so
// that the children of a node lie side by side and those of the next node follow. A line
// that holds another is left out, as any name holding it holds the other, so a line ends
// exactly where a node has no children.
class ExcludedWords {
 public:
  // `lines`: as ExclusionLines keeps them, letter numbers with 0 after each line.
  ExcludedWords(const LetterNumbers& numbers, std::string_view lines)
      : numbers_(numbers), width_(numbers.count() + 1) {
    std::vector<std::uint32_t> starts;
    for (std::size_t at = 0; at < lines.size(); at = lines.find('\0', at) + 1)
      starts.push_back(static_cast<std::uint32_t>(at));
    if (starts.empty()) return;  // no name is ever asked about
    const auto line = [&lines](std::uint32_t at) { return std::string_view(lines.data() + at); };
    for (const std::uint32_t at : starts) shortest_ = std::min(shortest_, line(at).size());
    SortLines(lines, starts);
    // Sorted, the lines that hold a line as their start follow it.
    std::size_t kept = 0;
    for (const std::uint32_t at : starts)
      if (kept == 0 || !line(at).starts_with(line(starts[kept - 1]))) starts[kept++] = at;
    starts.resize(kept);
    Build(lines, starts);
    MarkPieces(lines, starts);
  }

  // No name shorter than this holds a line; more than kMaxNameLength without lines.
  std::size_t shortest() const { return shortest_; }

  // False when the name certainly holds no line.
  //
  // A line in the name covers pieceLetters_ letters in a row starting at any of its first
  // pieceStep_ letters (pieceStep_ = shortest() - pieceLetters_ + 1), so it covers one of
  // the name's pieces at the places pieceStep_ - 1, 2 * pieceStep_ - 1, ... The pieces that
  // start at a line's first pieceStep_ letters are bits of pieceBits_: a name none of whose
  // pieces is there holds no line. With lines of 6 letters, most names have one or two.
  //
  // A letter is read as it stands, with no table: its code with all but the low five bits
  // dropped tells the letters of either alphabet apart in either case (A and a are 1, А and
  // а are 16); only ё (17, like б) and Ё (1, like с) differ, and a line's ё is marked both ways.
  bool MayHold(const char32_t* name, std::size_t size) const {
    if (pieceLetters_ == kMostPieceLetters) [[likely]]
      return MayHoldPieces<kMostPieceLetters>(name, size);
    switch (pieceLetters_) {
      case 1: return MayHoldPieces<1>(name, size);
      case 2: return MayHoldPieces<2>(name, size);
      default: return MayHoldPieces<3>(name, size);
    }
  }

  // MayHold for most names at a single look, as a small value that a caller's loop copies
  // once rather than reading the members anew for each name. Most names have no piece but
  // the first (with lines of 6 letters, those of up to 8 letters), and whether a name is
  // long enough to have it varies from name to name: the piece is looked up anyway, with no
  // branch on the length, and the array that holds the name holds the piece's letters
  // whatever the length.
  struct FirstLook {
    const std::uint64_t* bits = nullptr;
    std::size_t place = 0;     // where the first piece starts
    std::size_t shortest = 0;  // shortest()
    std::size_t below = 0;     // serves names shorter than this (none where pieces are shorter)

    // For a name shorter than `below`.
    bool MayHold(std::span<const char32_t, kMaxNameLength> name, std::size_t length) const {
      return Marked(bits, FourLetterPiece(name.data() + place)) & (length >= shortest);
    }
  };
  FirstLook Look() const {
    if (pieceLetters_ != kMostPieceLetters) return {};
    return {pieceBits_.get(), pieceStep_ - 1, shortest_, 2 * pieceStep_ - 1 + kMostPieceLetters};
  }

  // Whether the name holds a line: for each of its pieces that some line has, a walk down
  // the tree of lines from each place where such a line would start, until a line ends or
  // no line goes on.
  bool FoundIn(std::span<const char32_t> name) const {
    const std::size_t size = name.size();
    if (size < shortest_) return false;
    for (std::size_t piece = pieceStep_ - 1; piece + pieceLetters_ <= size; piece += pieceStep_) {
      if (!Marked(PieceAt(name.data() + piece, pieceLetters_))) continue;
      for (std::size_t at = piece + 1 - pieceStep_; at <= piece && at + shortest_ <= size; ++at) {
        std::uint32_t node = 0;
        for (std::size_t i = at; i < size; ++i) {
          node = Child(node, numbers_(name[i]));
          if (node == 0) break;
          if (first_[node] == first_[node + 1]) return true;
        }
      }
    }
    return false;
  }

 private:
  static constexpr std::uint32_t kCodeBits = 5;
  static constexpr std::uint32_t kCodeMask = (1u << kCodeBits) - 1;
  // Four letters: 2^20 bits, 128 KiB; more would no longer stay in the cache.
  static constexpr std::size_t kMostPieceLetters = 4;

  template <std::size_t kLetters>
  bool MayHoldPieces(const char32_t* name, std::size_t size) const {
    for (std::size_t at = pieceStep_ - 1; at + kLetters <= size; at += pieceStep_)
      if (Marked(PieceAt(name + at, kLetters))) return true;
    return false;
  }

  // The `letters` letters from `name` on as a number, each letter's code in five bits.
  static std::uint32_t PieceAt(const char32_t* name, std::size_t letters) {
    if (letters == kMostPieceLetters) return FourLetterPiece(name);
    return PieceOfCodes(name, letters);
  }
  static std::uint32_t PieceOfCodes(const char32_t* name, std::size_t letters) {
    std::uint32_t piece = 0;
    for (std::size_t k = 0; k < letters; ++k) piece = piece << kCodeBits | (name[k] & kCodeMask);
    return piece;
  }

  static std::uint32_t FourLetterPiece(const char32_t* name) {
#if defined(__SSE2__) && !defined(SORVANE_PLAIN)
    static_assert(kMostPieceLetters == 4 && kCodeBits == 5);
    // The four letters' codes as 16-bit numbers (packing keeps the letters of both alphabets
    // as they are), then two pairs of them as code * 32 + code, then pair * 1024 + pair.
    const __m128i letters = _mm_loadu_si128(reinterpret_cast<const __m128i*>(name));
    const __m128i codes = _mm_and_si128(_mm_packs_epi32(letters, letters), _mm_set1_epi16(31));
    const __m128i pairs = _mm_madd_epi16(codes, _mm_set1_epi32(1 << 16 | 32));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(
        _mm_madd_epi16(_mm_packs_epi32(pairs, pairs), _mm_set1_epi32(1 << 16 | 1024))));
#else
    return PieceOfCodes(name, kMostPieceLetters);
#endif
  }

  static bool Marked(const std::uint64_t* bits, std::uint32_t piece) {
    return (bits[piece / 64] >> (piece % 64) & 1) != 0;
  }
  bool Marked(std::uint32_t piece) const { return Marked(pieceBits_.get(), piece); }

  // Sorts the lines at `starts`: by their first two letters at once, then each group of
  // lines that share them by the letters after, which a long list's sort spends far fewer
  // comparisons on.
  void SortLines(std::string_view lines, std::vector<std::uint32_t>& starts) const {
    const auto group = [&](std::uint32_t at) {
      return static_cast<std::uint8_t>(lines[at]) * width_ + static_cast<std::uint8_t>(lines[at + 1]);
    };
    std::vector<std::size_t> ends(width_ * width_ + 1);
    for (const std::uint32_t at : starts) ++ends[group(at) + 1];
    for (std::size_t g = 1; g < ends.size(); ++g) ends[g] += ends[g - 1];
    std::vector<std::uint32_t> sorted(starts.size());
    for (const std::uint32_t at : starts) sorted[ends[group(at)]++] = at;
    std::vector<std::uint32_t>().swap(starts);
    std::size_t begin = 0;
    for (std::size_t g = 0; g + 1 < ends.size(); ++g) {
      // A group of one-letter lines holds only that line.
      if (g % width_ != 0)
        std::sort(sorted.data() + begin, sorted.data() + ends[g], [&](std::uint32_t a, std::uint32_t b) {
          return std::strcmp(lines.data() + a + 2, lines.data() + b + 2) < 0;
        });
      begin = ends[g];
    }
    starts = std::move(sorted);
  }

  // The child of `node` by letter number; 0 (the root, no node's child) where there is none.
  std::uint32_t Child(std::uint32_t node, std::uint8_t letter) const {
    for (std::uint32_t child = first_[node]; child < first_[node + 1]; ++child)
      if (letters_[child] >= letter) return letters_[child] == letter ? child : 0;
    return 0;
  }

  // The tree of the sorted `lines` (starting at `starts`), none of which starts another.
  void Build(std::string_view lines, const std::vector<std::uint32_t>& starts) {
    const auto line = [&lines](std::uint32_t at) { return std::string_view(lines.data() + at); };
    const auto shared = [](std::string_view a, std::string_view b) {
      return static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first -
                                      a.begin());
    };
    // The nodes of each depth: a line has new ones below the letters it shares with the one
    // before it.
    std::array<std::size_t, kMaxNameLength + 2> next{};  // the place of each depth's next node
    std::string_view before;
    for (const std::uint32_t at : starts) {
      const std::string_view letters = line(at);
      for (std::size_t depth = shared(before, letters) + 1; depth <= letters.size(); ++depth)
        ++next[depth + 1];
      before = letters;
    }
    next[1] = 1;  // after the root
    for (std::size_t depth = 2; depth < next.size(); ++depth) next[depth] += next[depth - 1];
    const std::size_t nodes = next.back();
    if (nodes >= UINT32_MAX) throw std::bad_alloc();
    letters_ = Zeroed<std::uint8_t>(nodes);
    first_ = Zeroed<std::uint32_t>(nodes + 1);
    // Each node's children counted in first_, then summed into where they start.
    std::array<std::size_t, kMaxNameLength + 1> path{};  // the nodes down the line
    before = {};
    for (const std::uint32_t at : starts) {
      const std::string_view letters = line(at);
      for (std::size_t depth = shared(before, letters) + 1; depth <= letters.size(); ++depth) {
        const std::size_t node = next[depth]++;
        letters_[node] = static_cast<std::uint8_t>(letters[depth - 1]);
        ++first_[path[depth - 1]];
        path[depth] = node;
      }
      before = letters;
    }
    std::uint32_t start = 1;
    for (std::size_t node = 0; node <= nodes; ++node) {
      const std::uint32_t children = first_[node];
      first_[node] = start;
      start += children;
    }
  }

  // The pieces of pieceLetters_ letters (as many as the shortest line has, up to
  // kMostPieceLetters) at the first pieceStep_ letters of every line, in every case, as bits
  // of pieceBits_.
  void MarkPieces(std::string_view lines, const std::vector<std::uint32_t>& starts) {
    pieceLetters_ = std::min(shortest_, kMostPieceLetters);
    pieceStep_ = shortest_ - pieceLetters_ + 1;
    pieceBits_ = Zeroed<std::uint64_t>((std::size_t{1} << (kCodeBits * pieceLetters_)) / 64 + 1);
    // Each letter's code in lower and in upper case, by its number.
    std::array<std::array<std::uint32_t, 2>, kNumberedLetters + 1> codes{};
    for (std::size_t n = 1; n < width_; ++n) {
      const char32_t lower = numbers_.Letter(n);
      codes[n] = {lower & kCodeMask, UpperRusEng(lower) & kCodeMask};
    }
    for (const std::uint32_t start : starts) {
      const char* line = lines.data() + start;
      for (std::size_t at = 0; at < pieceStep_; ++at) {
        // The letters whose two cases have two codes (ё only) are marked both ways: each
        // subset of them in upper case.
        std::uint32_t twoWays = 0;
        for (std::size_t k = 0; k < pieceLetters_; ++k) {
          const auto& code = codes[static_cast<std::uint8_t>(line[at + k])];
          if (code[0] != code[1]) twoWays |= 1u << k;
        }
        for (std::uint32_t upper = twoWays;; upper = (upper - 1) & twoWays) {
          std::uint32_t piece = 0;
          for (std::size_t k = 0; k < pieceLetters_; ++k)
            piece = piece << kCodeBits | codes[static_cast<std::uint8_t>(line[at + k])][upper >> k & 1];
          pieceBits_[piece / 64] |= std::uint64_t{1} << (piece % 64);
          if (upper == 0) break;
        }
      }
    }
  }

  const LetterNumbers& numbers_;
  std::size_t width_;            // one more than the letters
  Block<std::uint8_t> letters_;  // the letter number of each node's last letter
  Block<std::uint32_t> first_;   // each node's first child, and one past the last node's
  std::size_t shortest_ = kMaxNameLength + 1;
  std::size_t pieceLetters_ = 0, pieceStep_ = 0;
  Block<std::uint64_t> pieceBits_;
};

}  // namespace

bool FilterOptions::Any() const {
  return unique || minLength > 0 || maxLength < kMaxNameLength || !excluded.Empty() ||
         !startsWith.empty() || !endsWith.empty() || gender != Gender::kAny || clean;
}

namespace {

// The exclusion lines of one language, the rude words' after the lists' with --clean.
std::string ExcludedLines(const FilterOptions& options, Language language) {
  std::string lines(options.excluded.Lines(language));
  if (options.clean) lines += RudeWordLines().Lines(language);
  return lines;
}

}  // namespace

struct NameFilter::PerLanguage {
  bool unique;
  std::size_t minLength, maxLength;
  LetterNumbers numbers;
  ExcludedWords excluded;
  std::optional<SeenNames> seen;  // with --unique only
  Affixes affixes;

  PerLanguage(Language language, const FilterOptions& options, std::uint64_t expectedNames)
      : unique(options.unique),
        minLength(options.minLength),
        maxLength(options.maxLength),
        numbers(language),
        excluded(numbers, ExcludedLines(options, language)),
        affixes(language, options.startsWith, options.endsWith, options.gender) {
    if (unique) seen.emplace(expectedNames);
  }

  bool Passes(std::span<const char32_t> name) {
    const std::size_t size = name.size();
    if (size == 0) return true;
    if (size < minLength || size > maxLength) return false;
    if (!affixes.Passes(name)) return false;
    if (size >= excluded.shortest() && excluded.MayHold(name.data(), size) &&
        excluded.FoundIn(name))
      return false;
    return !unique || seen->Insert(Pack(numbers, name), size);
  }
};

struct NameFilter::Impl {
  std::array<std::unique_ptr<PerLanguage>, 2> languages;
};

NameFilter::NameFilter(const FilterOptions& options, std::uint64_t expectedNames)
    : impl_(std::make_unique<Impl>()) {
  for (const Language language : {Language::Russian, Language::English})
    impl_->languages[static_cast<std::size_t>(language)] =
        std::make_unique<PerLanguage>(language, options, expectedNames);
}

NameFilter::~NameFilter() = default;

// Judges one language's names for MakeFilteredNames, and writes the lines of those that pass.
class FilteringScreen final : public FilterScreen {
 public:
  FilteringScreen(NameFilter& filter, Language language);

  void Want(std::uint64_t wanted) override {
    wanted_ = wanted;
    left_ = wanted;
  }
  std::uint64_t accepted() const override { return wanted_ - left_; }
  bool Exhausted() const override { return refusedInRow_ == kMaxRefusedInRow; }

  Taken Screen(std::span<const std::array<char32_t, kMaxNameLength>> names,
               std::span<const std::uint8_t> lengths, NameSink& out) override;

 private:
  // What a name of a given length needs: the names of most lengths are told at once.
  enum class Check : std::uint8_t {
    kPasses,      // passes as it is: there are no exclusion lines
    kRefused,     // refused for its length alone
    kFirstPiece,  // passes unless it holds an exclusion line, told by its first piece
    kExcluded,    // passes unless it holds an exclusion line
    kAll,         // checked by the filter in full
  };

  // Writes the lines of the names that pass at `room`; returns their bytes.
  template <Language kLanguage>
  static std::size_t PutLines(std::span<const std::array<char32_t, kMaxNameLength>> names,
                              std::span<const std::uint8_t> lengths, std::span<const bool> passes,
                              char* room);
  // Whether each name passes, into `passes`, up to the name after which no more are wanted.
  Taken Judge(std::span<const std::array<char32_t, kMaxNameLength>> names,
              std::span<const std::uint8_t> lengths, std::span<bool> passes);
  template <class Look>
  bool Passes(std::span<const char32_t, kMaxNameLength> name, std::size_t length,
              const Look& look) const;
  // The rarer way, out of line, so that the common one saves no registers.
  [[gnu::noinline]] bool PassesChecked(std::span<const char32_t, kMaxNameLength> name,
                                       std::size_t length) const;

  NameFilter::PerLanguage& own_;  // the filter's state for the language
  Language language_;
  std::array<Check, kMaxNameLength + 1> checks_;
  std::uint64_t wanted_ = 0, left_ = 0, refusedInRow_ = 0;
};

FilteringScreen::FilteringScreen(NameFilter& filter, Language language)
    : own_(*filter.impl_->languages[static_cast<std::size_t>(language)]), language_(language) {
  const bool excluding = own_.excluded.shortest() <= kMaxNameLength;
  const std::size_t firstPieceBelow = own_.excluded.Look().below;
  for (std::size_t length = 0; length <= kMaxNameLength; ++length) {
    const bool allowed = length >= own_.minLength && length <= own_.maxLength;
    checks_[length] = length == 0                ? Check::kAll  // an empty name always passes
                      : !allowed                   ? Check::kRefused
                      : own_.unique || own_.affixes.Any() ? Check::kAll
                      : !excluding                 ? Check::kPasses
                      : length < firstPieceBelow   ? Check::kFirstPiece
                                                   : Check::kExcluded;
  }
}

// `look` is own_.excluded.Look(), copied once by the caller's loop.
template <class Look>
[[gnu::always_inline]] inline bool FilteringScreen::Passes(
    std::span<const char32_t, kMaxNameLength> name, std::size_t length, const Look& look) const {
  const Check check = checks_[length];
  // Told by the length alone: a value, not a jump, where lengths decide at random.
  if (check <= Check::kRefused) return check == Check::kPasses;
  if (check == Check::kFirstPiece) [[likely]] {
    if (!look.MayHold(name, length)) return true;
  } else if (check == Check::kExcluded) {
    if (!own_.excluded.MayHold(name.data(), length)) return true;
  }
  return PassesChecked(name, length);
}

bool FilteringScreen::PassesChecked(std::span<const char32_t, kMaxNameLength> name,
                                    std::size_t length) const {
  const std::span<const char32_t> letters = name.first(length);
  // A name of a length that only the exclusion lines can refuse may hold one.
  return checks_[length] != Check::kAll ? !own_.excluded.FoundIn(letters)
                                        : own_.Passes(letters);
}

NameScreen::Taken FilteringScreen::Judge(
    std::span<const std::array<char32_t, kMaxNameLength>> names,
    std::span<const std::uint8_t> lengths, std::span<bool> passes) {
  std::uint64_t left = left_, refusedInRow = refusedInRow_;
  const auto look = own_.excluded.Look();
  Taken taken{names.size(), true};
  for (std::size_t k = 0; k < names.size(); ++k) {
    const bool pass = Passes(names[k], lengths[k], look);
    passes[k] = pass;
    left -= pass;
    refusedInRow = pass ? 0 : refusedInRow + 1;
    if (left == 0 || refusedInRow == kMaxRefusedInRow) [[unlikely]] {
      taken = {k + 1, false};
      break;
    }
  }
  left_ = left;
  refusedInRow_ = refusedInRow;
  return taken;
}

// Every name is written, and the end of the output moves past only those that pass, by a
// mask: where lengths decide, whether a name passes is as good as random, and a jump on it
// would be mispredicted half the time.
template <Language kLanguage>
std::size_t FilteringScreen::PutLines(std::span<const std::array<char32_t, kMaxNameLength>> names,
                                      std::span<const std::uint8_t> lengths,
                                      std::span<const bool> passes, char* room) {
  std::size_t used = 0;
  for (std::size_t k = 0; k < names.size(); ++k) {
    const std::size_t bytes = PutLine(kLanguage, names[k], lengths[k], room + used);
    used += bytes & (std::size_t{0} - passes[k]);
  }
  return used;
}

NameScreen::Taken FilteringScreen::Screen(
    std::span<const std::array<char32_t, kMaxNameLength>> names,
    std::span<const std::uint8_t> lengths, NameSink& out) {
  std::array<bool, kMostLinesAtOnce> passes{};
  Taken taken{0, true};
  for (std::size_t from = 0; from < names.size() && taken.wantsMore; from += kMostLinesAtOnce) {
    const std::size_t n = std::min(names.size() - from, kMostLinesAtOnce);
    const Taken judged = Judge(names.subspan(from, n), lengths.subspan(from, n), passes);
    char* const room = out.Room(judged.taken * kMaxLineBytes).data();
    const auto put = language_ == Language::English ? PutLines<Language::English>
                                                    : PutLines<Language::Russian>;
    out.Filled(put(names.subspan(from, judged.taken), lengths.subspan(from), passes, room));
    taken = {from + judged.taken, judged.wantsMore};
  }
  return taken;
}

std::unique_ptr<FilterScreen> ScreenFor(NameFilter& filter, Language language) {
  return std::make_unique<FilteringScreen>(filter, language);
}

bool Passes(NameFilter& filter, Language language, std::span<const char32_t> name) {
  if (name.size() > kMaxNameLength) throw std::invalid_argument("longer than any name");
  std::array<std::array<char32_t, kMaxNameLength>, 1> names{};
  std::copy(name.begin(), name.end(), names[0].begin());
  const std::array<std::uint8_t, 1> lengths{static_cast<std::uint8_t>(name.size())};
  struct Nowhere final : NameSink {
    std::array<char, kMaxLineBytes> room;
    std::span<char> Room(std::size_t bytes) override { return std::span(room).first(bytes); }
    void Filled(std::size_t) override {}
  } nowhere;
  FilteringScreen screen(filter, language);
  screen.Want(1);
  screen.Screen(names, lengths, nowhere);
  return screen.accepted() == 1;
}

FilteredRun MakeFilteredNames(const NameMaker& maker, std::uint32_t& seed, std::uint64_t count,
                              NameFilter& filter, NameSink& out) {
  FilteringScreen screen(filter, maker.language());
  for (std::uint64_t wanted = count; wanted > 0; wanted -= screen.accepted()) {
    screen.Want(wanted);
    if (!MakeNames(maker, seed, wanted, screen, out)) return FilteredRun::kNoName;
    if (screen.Exhausted()) return FilteredRun::kExhausted;
  }
  return FilteredRun::kDone;
}

}  // namespace sorvane
