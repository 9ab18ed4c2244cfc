#pragma once

// The few facts the program asks of the system, the same on POSIX systems and Windows.

#include <cstddef>
#include <cstdint>

namespace sorvane {

// Milliseconds since boot, truncated to 32 bits: the window's default seed.
std::uint32_t TickCount();

// The CPUs this process may run on (as `taskset` or a job's affinity limits them), at least 1.
unsigned UsableCpus();

// 32 bits from the system's random source (getrandom, BCryptGenRandom): a default seed that
// two programs started in the same millisecond do not share.
std::uint32_t SystemRandomSeed();

// A table's slot lies anywhere in it, so with small pages nearly every new entry also misses
// the address cache and, the first time, faults a page in. Pages of 2 MiB (where the system
// gives them) make both rare: asked only for blocks of many such pages, and only advice,
// without which the table works the same, only slower.
void AdviseHugePages(void* block, std::size_t bytes);

}  // namespace sorvane
