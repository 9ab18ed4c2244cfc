#pragma once

// The exclusion trie: the lines of --exclude of one language, and whether a name holds one.

#if defined(__SSE2__) && !defined(SORVANE_PLAIN)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <string_view>
#include <vector>

#include "filters/letter_numbers.hpp"
#include "filters/memory_blocks.hpp"
#include "names/alphabet.hpp"
#include "names/generators.hpp"

namespace sorvane {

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
      case 1:
        return MayHoldPieces<1>(name, size);
      case 2:
        return MayHoldPieces<2>(name, size);
      default:
        return MayHoldPieces<3>(name, size);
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
  bool Marked(std::uint32_t piece) const {
    return Marked(pieceBits_.get(), piece);
  }

  // Sorts the lines at `starts`: by their first two letters at once, then each group of
  // lines that share them by the letters after, which a long list's sort spends far fewer
  // comparisons on.
  void SortLines(std::string_view lines, std::vector<std::uint32_t>& starts) const {
    const auto group = [&](std::uint32_t at) {
      return static_cast<std::uint8_t>(lines[at]) * width_ +
             static_cast<std::uint8_t>(lines[at + 1]);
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
        std::sort(sorted.data() + begin, sorted.data() + ends[g],
                  [&](std::uint32_t a, std::uint32_t b) {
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
            piece =
                piece << kCodeBits | codes[static_cast<std::uint8_t>(line[at + k])][upper >> k & 1];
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

}  // namespace sorvane
