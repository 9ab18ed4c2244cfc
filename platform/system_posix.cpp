/*
 * Reads the clock, the CPU count and the random source through POSIX calls, with Linux's own where
 * they exist, and advises the kernel on large pages. The functions share no state. Failures do not
 * reach the caller: the CPU count falls back to 1, the seed to the clock and process id, and
 * refused advice is ignored.
 */
#include <sched.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/random.h>
#endif

#include <cerrno>
#include <cstddef>

#include "platform/system.hpp"

namespace sorvane {

std::uint32_t TickCount() {
  timespec ts{};
#if defined(CLOCK_BOOTTIME)
  clock_gettime(CLOCK_BOOTTIME, &ts);
#else
  clock_gettime(CLOCK_MONOTONIC, &ts);
#endif
  const auto ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                  static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(ms);
}

unsigned UsableCpus() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
    return static_cast<unsigned>(CPU_COUNT(&set));
  return 1;
#else
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<unsigned>(online) : 1u;
#endif
}

std::uint32_t SystemRandomSeed() {
  std::uint32_t seed = 0;
#if defined(__linux__)
  auto* bytes = reinterpret_cast<unsigned char*>(&seed);
  std::size_t got = 0;
  while (got < sizeof seed) {
    const ssize_t n = getrandom(bytes + got, sizeof seed - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got == sizeof seed) return seed;
#else
  if (getentropy(&seed, sizeof seed) == 0) return seed;
#endif
  // A kernel without the call: the clock still gives a seed, as the window's always did.
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // The shift binds before the xor, so the process id alters only the upper 16 bits.
  return static_cast<std::uint32_t>(ts.tv_nsec) ^ static_cast<std::uint32_t>(::getpid()) << 16;
}

void AdviseHugePages([[maybe_unused]] void* block, [[maybe_unused]] std::size_t bytes) {
#if defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHugePage = std::uintptr_t{1} << 21;
  if (bytes < 4 * kHugePage) return;
  // The start is rounded up and the end down, so only whole 2 MiB pages inside the block are
  // advised: a block from 3 MiB to 13 MiB gives 4 MiB to 12 MiB.
  const auto start = (reinterpret_cast<std::uintptr_t>(block) + kHugePage - 1) & ~(kHugePage - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(kHugePage - 1);
  if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
}

}  // namespace sorvane
