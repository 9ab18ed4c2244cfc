#pragma once

// The unique set of --unique: the names handed out so far.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "filters/letter_numbers.hpp"
#include "filters/memory_blocks.hpp"
#include "names/generators.hpp"

namespace sorvane {

// A name as a number in base 34 (33 letters at most, and 0 for none), twelve letters to
// each half: 34^12 < 2^64, and 24 letters is the longest name.
struct PackedName {
  std::uint64_t low = 0, high = 0;
  bool operator==(const PackedName&) const = default;
};
inline constexpr std::uint64_t kPackBase = 34;
inline constexpr std::size_t kLettersPerHalf = 12;
static_assert(kMaxNameLength <= 2 * kLettersPerHalf);

// `name`: letters of the language numbered by `numbers`.
inline PackedName Pack(const LetterNumbers& numbers, std::span<const char32_t> name) {
  PackedName packed;
  const std::size_t split = std::min(name.size(), kLettersPerHalf);
  for (std::size_t i = 0; i < split; ++i)
    packed.low = packed.low * kPackBase + numbers.OfLetter(name[i]);
  for (std::size_t i = split; i < name.size(); ++i)
    packed.high = packed.high * kPackBase + numbers.OfLetter(name[i]);
  return packed;
}

// The names printed so far. A name of up to 12 letters, nearly every one, is its low half,
// 8 bytes, in one open-addressing table with linear probing kept at most 3/4 full (fuller,
// the probes of a new name grow long); a name of at least one letter never packs to 0, the
// free slot. The few longer names, about one in a hundred, are kept aside whole, in a table
// of their own at 16 bytes a slot.
//
// Most names are new, and the slot of a new name is a cache miss in a table far larger than
// the cache, so a small filter in front (two bits a name in a quarter of a byte a slot, so
// that it stays in the cache) tells a name that is certainly new; such a name is only
// queued, its slot fetched meanwhile, and a full queue goes into the table. Only a name the
// filter may have seen, mostly a frequent and so cached one, waits for its slot.
//
// Memory: 8.25 bytes a slot, so a remembered name costs 11 to 22 bytes, and at most 33
// while the table doubles (the filter is dropped first); once the table is large, names of
// up to 4 letters take a bit of a fixed bitmap instead. All come zeroed from calloc, and a
// large table only takes the pages a name touched (2 MiB each).
class SeenNames {
 public:
  // Room for `names` names, at most kMostBitsAtOnce slots' worth, set aside at once: a
  // table that starts small and doubles as names come spends about a tenth of a filtered
  // run placing names again. Beyond that, the table grows with the names it holds, so that
  // a run takes the memory of the names it prints, and one that runs out of it has printed
  // the names before.
  explicit SeenNames(std::uint64_t names) {
    int bits = kFirstBits;
    while (bits < kMostBitsAtOnce && (std::uint64_t{1} << bits) * 3 < names * 4) ++bits;
    bits_ = bits;
    slots_ = Zeroed<Name>(Capacity());
    marks_ = Zeroed<std::uint64_t>(Capacity() / kSlotsPerMark);
    if (Capacity() >= kShortBitmapSlots) shortNames_ = Zeroed<std::uint64_t>(kShortNames / 64);
  }

  // False when the name of `length` letters was already there.
  bool Insert(PackedName packed, std::size_t length) {
    if (length <= kShortLength && shortNames_) {
      std::uint64_t& word = shortNames_[packed.low / 64];
      const std::uint64_t bit = std::uint64_t{1} << (packed.low % 64);
      const bool fresh = (word & bit) == 0;
      word |= bit;
      return fresh;
    }
    if (length > kLettersPerHalf) return longNames_.Insert(packed);
    const Name name = packed.low;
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
  static constexpr int kMostBitsAtOnce = 21;  // 16 MiB of slots
  static constexpr std::size_t kSlotsPerMark = 32;
  // Names of up to 4 letters, which make nearly all repeats, are bits of a plain bitmap
  // indexed by the packed name: 34^4 bits, 163 KiB, small enough to stay in the cache.
  static constexpr std::size_t kShortLength = 4;
  static constexpr std::uint64_t kShortNames = 34 * 34 * 34 * 34 + 64;
  // A run of a few names (a batch, a call of the library) would spend far longer clearing
  // the bitmap than filtering; its short names go into the table like any other until the
  // table is this large, and then move into the bitmap.
  static constexpr std::size_t kShortBitmapSlots = std::size_t{1} << 14;

  // A name of the table: the low half of a name of up to 12 letters.
  using Name = std::uint64_t;

  // A name of 5 letters or more packs to at least 34^4, its first letter being 1 or more.
  static bool IsShort(Name name) { return name < kPackBase * kPackBase * kPackBase * kPackBase; }

  std::size_t Capacity() const { return std::size_t{1} << bits_; }

  static std::uint64_t Hash(Name name) { return name * 0xBF58476D1CE4E5B9u; }
  std::size_t Home(std::uint64_t hash) const {
    return static_cast<std::size_t>(hash >> (64 - bits_));
  }

  // A new name waits in the queue while its slot is fetched; by the time the queue is full
  // the slots of all its names are in the cache.
  void Enqueue(Name name, std::uint64_t hash) {
    __builtin_prefetch(&slots_[Home(hash)], 1);
    queue_[queued_++] = name;
    if (queued_ == queue_.size()) Flush();
  }

  // The rarer way, kept out of line so that the common one stays short: a name the filter
  // may have seen is looked for in the queue and the table.
  [[gnu::noinline]] bool InsertLookedUp(Name name, std::uint64_t hash) {
    for (std::size_t i = 0; i < queued_; ++i)
      if (queue_[i] == name) return false;
    const std::size_t mask = Capacity() - 1;
    for (std::size_t i = Home(hash);; i = (i + 1) & mask) {
      if (slots_[i] == name) return false;
      if (slots_[i] == 0) break;
    }
    Enqueue(name, hash);
    return true;
  }

  // Moves the queued names, all new, into the table.
  [[gnu::noinline]] void Flush() {
    if ((size_ + queued_) * 4 > Capacity() * 3) Grow();
    for (std::size_t i = 0; i < queued_; ++i) Place(queue_[i], Hash(queue_[i]));
    queued_ = 0;
  }

  // Where a name goes as the table grows: with the bitmap there, a short name goes into it.
  void Keep(Name name) {
    if (shortNames_ && IsShort(name)) {
      shortNames_[name / 64] |= std::uint64_t{1} << (name % 64);
    } else {
      const std::uint64_t hash = Hash(name);
      Place(name, hash);
      Mark(hash);
    }
  }

  void Place(Name name, std::uint64_t hash) {
    const std::size_t mask = Capacity() - 1;
    std::size_t i = Home(hash);
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = name;
    ++size_;
  }

  // Each name is placed and marked again in one pass: growing is most of what a table that
  // starts small costs beyond one set aside.
  void Grow() {
    marks_.reset();
    const Block<Name> old = std::move(slots_);
    const std::size_t oldCapacity = Capacity();
    ++bits_;
    slots_ = Zeroed<Name>(Capacity());
    marks_ = Zeroed<std::uint64_t>(Capacity() / kSlotsPerMark);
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
      if (old[i] != 0) Keep(old[i]);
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

  // The names of more than 12 letters, whole: few in a run, so a plain table that starts
  // small and doubles at 3/4 full, with no filter or queue in front.
  class LongNames {
   public:
    // False when the name was already there.
    bool Insert(PackedName name) {
      if (!slots_ || (size_ + 1) * 4 > Capacity() * 3) Grow();
      const std::size_t mask = Capacity() - 1;
      for (std::size_t i = Home(name);; i = (i + 1) & mask) {
        if (slots_[i] == name) return false;
        if (slots_[i] == PackedName{}) {
          slots_[i] = name;
          ++size_;
          return true;
        }
      }
    }

   private:
    std::size_t Capacity() const { return std::size_t{1} << bits_; }
    std::size_t Home(PackedName name) const {
      const std::uint64_t hash =
          (name.low ^ (name.high * 0x9E3779B97F4A7C15u)) * 0xBF58476D1CE4E5B9u;
      return static_cast<std::size_t>(hash >> (64 - bits_));
    }

    void Grow() {
      const std::size_t oldCapacity = slots_ ? Capacity() : 0;
      Block<PackedName> old = std::move(slots_);
      if (old) ++bits_;
      slots_ = Zeroed<PackedName>(Capacity());
      const std::size_t mask = Capacity() - 1;
      for (std::size_t k = 0; k < oldCapacity; ++k) {
        if (old[k] == PackedName{}) continue;
        std::size_t i = Home(old[k]);
        while (slots_[i] != PackedName{}) i = (i + 1) & mask;
        slots_[i] = old[k];
      }
    }

    Block<PackedName> slots_;
    std::size_t size_ = 0;
    int bits_ = 6;
  };

  Block<std::uint64_t> shortNames_;
  Block<Name> slots_;
  Block<std::uint64_t> marks_;
  LongNames longNames_;
  std::array<Name, 16> queue_{};
  std::size_t queued_ = 0;
  std::size_t size_ = 0;
  int bits_ = 0;
};

}  // namespace sorvane
