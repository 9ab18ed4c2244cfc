#pragma once

#include <cstddef>
#include <cstdint>

#include "names/generators.hpp"

namespace sorvane {

// The stream state `steps` draws after `seed`, computed without drawing them.
std::uint32_t SkipDraws(std::uint32_t seed, std::uint64_t steps);

// Receives names in order. `name` holds kMaxNameLength letters, of which the first
// `length` are the name.
class NameSink {
 public:
  virtual ~NameSink() = default;
  virtual void Put(const char32_t* name, std::size_t length) = 0;
};

struct BulkOptions {
  // Names per round; each round is split between two threads.
  std::uint64_t round = 1u << 17;
  // Let the second thread finish its part of a round before the calling thread starts,
  // so that tests see its names joined in whatever the machine's timing.
  bool secondThreadFirst = false;
  // When given, receives how many of the names the second thread made.
  std::uint64_t* fromSecondThread = nullptr;
};

// Makes `count` names exactly as `count` calls of maker.Make() would, handing them to
// `sink` in order from the calling thread and leaving RandSeed where those calls would.
// Returns false when a name cannot be made; the names before it have been handed over.
//
// The stream is sequential, but two runs of the generator started at different places of
// it soon begin a name at the same place, and from there on make the same names. So a
// second thread starts half a round ahead, and its names are used from the first name it
// shares with the calling thread: the output is identical, in about half the time.
bool MakeNames(const NameMaker& maker, std::uint64_t count, NameSink& sink,
               const BulkOptions& options = {});

}  // namespace sorvane
