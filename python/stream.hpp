// sorvane.Stream: runs of names from a state the stream keeps, made in bounded rounds.
#pragma once

// clang-format off
#include <pybind11/pybind11.h>
// clang-format on

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "call_lock.hpp"
#include "filters.hpp"
#include "weights.hpp"

namespace sorvane_python {

// Names per round of the library: small enough that the lines of a round stay in the
// cache, large enough that giving up and taking back the GIL costs nothing beside them.
constexpr std::size_t kRoundNames = 1 << 13;

// One language's share of a call: its generator and how many names it adds to the list.
struct LanguageRun {
  GeneratorPtr generator;
  std::size_t count;
};

// How a filtered run paces its rounds, learnt from the rounds before and kept by a caller
// that makes many runs (an iterator), so that its later runs start as the last one ended.
struct Pace {
  std::size_t round = 0;  // names in the next round; 0 until the first run sets it
  bool slow = false;      // the last round took long enough to give up the GIL for
};

// The lines of a round, kept by a caller that makes many runs (an iterator).
struct LineBuffer {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
  char* Reserve(std::size_t bytes) {
    if (bytes > size) {
      data.reset(new char[bytes]);
      size = bytes;
    }
    return data.get();
  }
};

// How a run that keeps what it made (an iterator's) ended, beside its names.
struct KeptEnd {
  int gave_up = SORVANE_OK;  // the filter gave up, after the names that passed
  std::string message;       // the library's words for it, taken before another call
  bool interrupted = false;  // a signal's handler raised, which is the Python error now
  bool filtered = false;     // the filter has judged names: a failure now loses some
};

class Stream {
 public:
  explicit Stream(std::uint32_t seed) : state_(seed) {}

  std::uint32_t Seed();

  // The names of the runs in order, each from where the last ended, as one list; on any
  // failure, Ctrl+C among them, the stream stays where it was.
  py::list Make(const LanguageRun* runs, std::size_t run_count, const FilterPtr& filter);

  // The names of one run, for a caller that goes on with the same filter: a filter that
  // gives up or a signal whose handler raises ends the list at the names made, and the
  // stream goes on past them (past the names refused too), as `end` says.
  py::list MakeKept(const LanguageRun& run, const FilterPtr& filter, LineBuffer& buffer, Pace& pace,
                    KeptEnd& end);

 private:
  py::list Run(const LanguageRun* runs, std::size_t run_count, sorvane_filter* filter,
               LineBuffer* kept, Pace& pace, KeptEnd* end);

  CallLock lock_{"Stream"};
  std::uint32_t state_;
};

Stream& StreamSelf(py::handle self);

// sorvane.Stream.
void AddStream(py::module_& m);

}  // namespace sorvane_python
