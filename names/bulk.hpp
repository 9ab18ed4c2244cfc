#pragma once

// The bulk path: names pulled from a stream a run at a time, as lines or as code points,
// with the stream's state after each. What the caller does with a run (writes it, judges
// it) is its own business; nothing here calls back.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "names/generators.hpp"

namespace sorvane {

// The stream state `steps` draws after `seed`, computed without drawing them.
std::uint32_t SkipDraws(std::uint32_t seed, std::uint64_t steps);

// No run holds more names than this.
inline constexpr std::size_t kMostLinesAtOnce = 64;

// The names of one run, in stream order.
struct NameRun {
  std::size_t count = 0;  // names in the run; 0 once the stream has ended
  // As lines: the bytes of their lines ("name\n", an empty line for an empty name), written
  // one after another at the start of the room given to NameStream::Next.
  std::size_t bytes = 0;
  // As code points: names[k] holds kMaxNameLength letters, of which the first lengths[k]
  // are the name. Valid until the next call of the stream.
  std::span<const std::array<char32_t, kMaxNameLength>> names;
  std::span<const std::uint8_t> lengths;
  // The name after these cannot be made: the stream ends here.
  bool impossible = false;
};

struct BulkSeam;

// The next `count` names of `maker` from `seed`, exactly as that many calls of
// maker.MakeFrom(seed, ...) would make them, pulled a run at a time.
//
// The stream is sequential, but two runs of the generator started at different places of
// it soon begin a name at the same place, and from there on make the same names. So a
// second thread starts half a round ahead, and its names are used from the first name it
// shares with the calling thread: the output is identical, in about half the time. Only
// when the process may use two CPUs: sharing one, the two threads would only take turns.
// Small counts run on the calling thread alone, so a caller wanting a few names at a time
// pays nothing for the second thread. The thread lives and dies with the stream.
class NameStream {
 public:
  enum class Form { kLines, kCodePoints };

  NameStream(const NameMaker& maker, std::uint32_t seed, std::uint64_t count, Form form);
  // The same with the second thread's settings of a test (names/bulk_seam.hpp).
  NameStream(const NameMaker& maker, std::uint32_t seed, std::uint64_t count, Form form,
             const BulkSeam& seam);
  ~NameStream();
  NameStream(const NameStream&) = delete;
  NameStream& operator=(const NameStream&) = delete;

  // The next run. As lines, made into `room`, as many names as it has kMaxLineBytes for
  // (and at most kMostLinesAtOnce); as code points, `room` is not used.
  NameRun Next(std::span<char> room = {});

  // As code points: the stream state just after the first `k` names (1 <= k <= count) of
  // the last run.
  std::uint32_t SeedAfter(std::size_t k) const;
  // As code points: ends the stream just after the first `k` names (1 <= k <= count) of
  // the last run, where a caller that wants no more of them stops.
  void EndAfter(std::size_t k);

  // The stream state just after the last name handed out (or, after a run that ended at a
  // name that cannot be made, just after that name).
  std::uint32_t seed() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sorvane
