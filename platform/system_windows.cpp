#include <windows.h>
// After windows.h, which defines the types it uses.
#include <bcrypt.h>

#include <bit>

#include "platform/system.hpp"

namespace sorvane {

std::uint32_t TickCount() {
  return static_cast<std::uint32_t>(GetTickCount64());
}

unsigned UsableCpus() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
    return static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(process)));
  const DWORD all = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  return all > 0 ? static_cast<unsigned>(all) : 1u;
}

std::uint32_t SystemRandomSeed() {
  std::uint32_t seed = 0;
  if (BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&seed), sizeof seed,
                      BCRYPT_USE_SYSTEM_PREFERRED_RNG) >= 0)
    return seed;
  // Never seen to fail; the clock still gives a seed, as the window's always did.
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  return static_cast<std::uint32_t>(counter.QuadPart) ^
         static_cast<std::uint32_t>(GetCurrentProcessId()) << 16;
}

// Large pages on Windows come only from VirtualAlloc with a privilege users seldom hold; a
// block from the C heap takes the small ones.
void AdviseHugePages(void*, std::size_t) {}

}  // namespace sorvane
