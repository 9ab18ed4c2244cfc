#pragma once

// What the two halves of the bulk path share: the calling thread's own names (bulk.cpp),
// and the second thread's (bulk_threads.cpp, left out of a build without threads).

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "names/bulk.hpp"

namespace sorvane {

struct BulkSeam;

// The names the calling thread makes itself: as lines straight into the caller's room, or
// here as code points, each with the stream state after it.
class OwnNames {
 public:
  OwnNames(const NameMaker& maker, bool codePoints) : maker_(maker), codePoints_(codePoints) {}

  bool codePoints() const { return codePoints_; }

  // Up to `want` names as one run; `seed` is left after the last one made, made or not.
  NameRun MakeRun(std::uint32_t& seed, std::size_t want, std::span<char> room) {
    if (!codePoints_) {
      const NameMaker::Lines made = maker_.MakeLines(seed, want, room);
      return {made.names, made.bytes, {}, {}, made.impossible};
    }
    const NameMaker::Several made =
        maker_.MakeSeveral(seed, std::span(names_).first(want), lengths_, endSeeds_);
    return Run(made.names - (made.impossible ? 1 : 0), 0, made.impossible);
  }

  // One name as the run's k-th (k < kMostLinesAtOnce), one at a time because the second
  // thread may join the stream after any name; as lines at room[bytes], `bytes` then moved
  // past it. `seed` is left after it, made or not.
  struct One {
    std::uint64_t draws;
    bool impossible;
  };
  One MakeOne(std::uint32_t& seed, std::size_t k, std::span<char> room, std::size_t& bytes) {
    if (!codePoints_) {
      const NameMaker::Result made =
          maker_.MakeLine(seed, room.subspan(bytes).first<kMaxLineBytes>());
      const bool impossible = made.outcome == NameMaker::Outcome::Impossible;
      if (!impossible) bytes += Utf8BytesPerLetter(maker_.language()) * made.length + 1;
      return {made.draws, impossible};
    }
    const NameMaker::Result made = maker_.MakeFrom(seed, names_[k]);
    lengths_[k] = static_cast<std::uint8_t>(made.length);
    endSeeds_[k] = seed;
    return {made.draws, made.outcome == NameMaker::Outcome::Impossible};
  }

  // The first `count` names made, as a run.
  NameRun Run(std::size_t count, std::size_t bytes, bool impossible) const {
    if (!codePoints_) return {count, bytes, {}, {}, impossible};
    return {count, 0, std::span(names_).first(count), std::span(lengths_).first(count), impossible};
  }

  std::uint32_t SeedAfter(std::size_t k) const { return endSeeds_[k - 1]; }

 private:
  const NameMaker& maker_;
  bool codePoints_;
  std::array<std::array<char32_t, kMaxNameLength>, kMostLinesAtOnce> names_{};
  std::array<std::uint8_t, kMostLinesAtOnce> lengths_{};
  std::array<std::uint32_t, kMostLinesAtOnce> endSeeds_{};
};

#if defined(SORVANE_THREADS)
// The second thread's side of a stream, for as long as rounds shared with it pay.
class SecondThread {
 public:
  // None where it does not pay: too few names, one CPU, no memory for its names.
  static std::unique_ptr<SecondThread> Where(const NameMaker& maker, std::uint32_t seed,
                                             std::uint64_t count, bool codePoints,
                                             const BulkSeam& seam);
  ~SecondThread();

  // The next run of at most `most` names (as lines into `room`), with `seed` left after it,
  // `left` names still to come; false where the rest is for the calling thread alone.
  bool Next(OwnNames& own, std::uint32_t& seed, std::uint64_t left, std::size_t most,
            std::span<char> room, NameRun& run);

  // Whether the last run was made by the second thread, and the state after its first `k`
  // names where it was.
  bool LastRunWasItsNames() const;
  std::uint32_t SeedAfter(std::size_t k) const;

  struct State;

 private:
  explicit SecondThread(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};
#endif

}  // namespace sorvane
