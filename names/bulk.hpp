#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "names/generators.hpp"

namespace sorvane {

// The stream state `steps` draws after `seed`, computed without drawing them.
std::uint32_t SkipDraws(std::uint32_t seed, std::uint64_t steps);

// Never more lines than this are asked room for at once.
inline constexpr std::size_t kMostLinesAtOnce = 64;

// Where names go: lines of UTF-8 ("name\n", an empty line for an empty name), made straight
// into the sink's own buffer, so that handing a name over costs nothing beyond ending its
// line. Called only from the thread that called MakeNames.
class NameSink {
 public:
  virtual ~NameSink() = default;
  // Room for at least `bytes` more bytes; `bytes` is at most kMostLinesAtOnce *
  // kMaxLineBytes. Bytes past the lines later filled may be written too.
  virtual std::span<char> Room(std::size_t bytes) = 0;
  // The first `bytes` bytes of the room last given now hold whole lines.
  virtual void Filled(std::size_t bytes) = 0;
};

// Stands between the generator and a sink where only some names are wanted (the filters):
// it is handed every name in order, as code points, and writes the lines of those it lets
// through into the sink.
class NameScreen {
 public:
  virtual ~NameScreen() = default;
  struct Taken {
    std::size_t taken;  // names judged: all of them unless the screen wants no more
    bool wantsMore;
  };
  // names[k] holds kMaxNameLength letters, of which the first lengths[k] are the name; at
  // most kMostLinesAtOnce names at once. Returning wantsMore false ends MakeNames with the
  // stream just after the last name taken.
  virtual Taken Screen(std::span<const std::array<char32_t, kMaxNameLength>> names,
                       std::span<const std::uint8_t> lengths, NameSink& out) = 0;
};

// Makes `count` names exactly as that many calls of maker.MakeFrom(seed, ...) would, as
// lines into `out`, leaving `seed` just after the last name. Returns false when a name
// cannot be made; the names before it have been handed over. Whatever `out` throws reaches
// the caller after the second thread has stopped.
//
// The stream is sequential, but two runs of the generator started at different places of
// it soon begin a name at the same place, and from there on make the same names. So a
// second thread starts half a round ahead, and its names are used from the first name it
// shares with the calling thread: the output is identical, in about half the time. Only
// when the process may use two CPUs: sharing one, the two threads would only take turns.
// Small counts run on the calling thread alone, so a caller wanting a few names at a time
// pays nothing for the second thread.
bool MakeNames(const NameMaker& maker, std::uint32_t& seed, std::uint64_t count, NameSink& out);

// The same with `screen` between the generator and `out`: up to `count` names are made and
// judged, fewer when the screen wants no more, and `seed` is left just after the last name
// it took. A screen that throws names away keeps the stream exactly as without it by calling
// again from where the last call stopped.
bool MakeNames(const NameMaker& maker, std::uint32_t& seed, std::uint64_t count,
               NameScreen& screen, NameSink& out);

}  // namespace sorvane
