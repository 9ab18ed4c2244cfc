#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "names/generators.hpp"

namespace sorvane {

// The stream state `steps` draws after `seed`, computed without drawing them.
std::uint32_t SkipDraws(std::uint32_t seed, std::uint64_t steps);

// Output that takes names as lines of UTF-8 made straight into its own buffer.
class LineOutput {
 public:
  virtual ~LineOutput() = default;
  // Room for at least `bytes` more bytes.
  virtual std::span<char> Room(std::size_t bytes) = 0;
  // The first `bytes` bytes of the room last given now hold lines.
  virtual void Filled(std::size_t bytes) = 0;
};

// Receives names in order, always on the thread that called MakeNames. `name` holds
// kMaxNameLength letters, of which the first `length` are the name. Returns whether it
// wants another name; returning false ends MakeNames with the stream just after this name.
class NameSink {
 public:
  virtual ~NameSink() = default;
  virtual bool Put(std::span<const char32_t, kMaxNameLength> name, std::size_t length) = 0;

  // Several names at once, as many calls of Put would take them: results[k].length is
  // the length of names[k]. `taken` is how many were taken, all of them unless the sink
  // stopped after the last one taken. A sink that judges names (a filter) overrides it, so
  // that a name costs no call of its own.
  struct Taken {
    std::size_t taken;
    bool wantsMore;
  };
  virtual Taken PutSeveral(std::span<const std::array<char32_t, kMaxNameLength>> names,
                           std::span<const NameMaker::Result> results) {
    for (std::size_t k = 0; k < names.size(); ++k)
      if (!Put(names[k], results[k].length)) return {k + 1, false};
    return {names.size(), true};
  }

  // A sink that only prints every name it gets, each on a line of its own, may hand out its
  // output instead: names made on the calling thread are then made straight into it, with
  // no call or copy of their own. Put and PutSeveral must print the same lines.
  virtual LineOutput* Lines() { return nullptr; }
};

// Makes up to `count` names exactly as that many calls of maker.MakeFrom(seed, ...) would,
// handing them to `sink` in order from the calling thread and leaving `seed` just after the
// last name handed over. Returns false when a name cannot be made; the names before it have
// been handed over. Whatever `sink` throws reaches the caller after the second thread
// has stopped.
//
// A caller that throws names away (a filter) keeps the stream exactly as without the
// filter by calling again from where the last call stopped: pass the number of names
// still wanted as `count`, let the sink return false once it has them, and call again
// with the remainder while names were refused. Small counts run on the calling thread
// alone, so a caller wanting one name at a time pays nothing for the second thread.
//
// The stream is sequential, but two runs of the generator started at different places of
// it soon begin a name at the same place, and from there on make the same names. So a
// second thread starts half a round ahead, and its names are used from the first name it
// shares with the calling thread: the output is identical, in about half the time. Only
// when the process may use two CPUs: sharing one, the two threads would only take turns.
bool MakeNames(const NameMaker& maker, std::uint32_t& seed, std::uint64_t count, NameSink& sink);

}  // namespace sorvane
