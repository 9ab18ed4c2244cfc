#pragma once

// How tests reach into the second thread of the bulk path: its round, its timing, a thread
// that cannot be started, and how many names it made. Programs leave it alone.

#include <cstdint>
#include <functional>

#include "names/bulk.hpp"

// A plain build has no second thread, and some of the compilers it serves no <thread>.
#if !defined(SORVANE_PLAIN)
#include <stop_token>
#include <thread>
#endif

namespace sorvane {

#if !defined(SORVANE_PLAIN)
// Starts the second thread on `work`; a test puts in one that fails, as a system out of
// threads does.
using ThreadStarter = std::jthread (*)(std::function<void(std::stop_token)> work);
#endif

struct BulkSeam {
  // Names per round; each round is split between two threads. Two rounds' names for the
  // second thread are the memory the bulk path needs beyond one thread's.
  std::uint64_t round = 1u << 14;
  // Let the second thread finish its part of a round before the calling thread starts,
  // so that tests see its names joined in whatever the machine's timing.
  bool secondThreadFirst = false;
  // How many CPUs the process may run on; 0 asks the system. Below 2 no thread is started.
  unsigned cpus = 0;
#if !defined(SORVANE_PLAIN)
  // Starts the second thread; empty means std::jthread itself.
  ThreadStarter startThread = nullptr;
#endif
  // When given, receives how many of the names the second thread made.
  std::uint64_t* fromSecondThread = nullptr;
};

}  // namespace sorvane
