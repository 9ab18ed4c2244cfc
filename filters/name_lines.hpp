#pragma once

// The lines of a stream's names, every one or those a filter lets through, pulled into
// rooms of the caller's: the one line writer of the command line and the library.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "filters/filters.hpp"
#include "names/bulk.hpp"
#include "names/generators.hpp"

namespace sorvane {

class NameLines {
 public:
  // The next `count` names of `maker` from `seed` that pass `filter` (every name where it
  // is null). The filter must outlive this.
  NameLines(const NameMaker& maker, std::uint32_t seed, std::uint64_t count, NameFilter* filter);

  struct Filled {
    std::size_t bytes;
    std::size_t names;
  };
  // Lines written one after another into `room`: filtered, while it has room for one more
  // of the language's longest line; unfiltered, a run of names while it has room for a full
  // run (kMostLinesAtOnce lines of kMaxLineBytes), and at least one that fits. Bytes past
  // the lines may be written too.
  Filled Fill(std::span<char> room);

  enum class End {
    kMore,       // names still to come
    kDone,       // all `count` written
    kNoName,     // stopped at a name that cannot be made
    kExhausted,  // kMaxRefusedInRow names in a row refused
  };
  End end() const { return end_; }

  // The stream state just after the last name written; after the last name refused where
  // the filter gave up, and after the name that cannot be made on kNoName.
  std::uint32_t seed() const;

 private:
  Filled FillAll(std::span<char> room);
  Filled FillPassing(std::span<char> room);

  const NameMaker& maker_;
  std::optional<FilterJudge> judge_;
  std::uint32_t seed_;  // where the stream below starts, and where it ended once it has
  std::uint64_t left_;  // names still to write
  End end_ = End::kMore;
  std::size_t lineRoom_;  // room for one more line
  // The stream; filtered, made again from where it stopped when all its names were judged
  // and too few passed.
  std::optional<NameStream> stream_;
  NameRun run_;  // filtered: the run being judged, from its name at_ on
  std::size_t at_ = 0;
  std::array<bool, kMostLinesAtOnce> passes_{};
};

}  // namespace sorvane
