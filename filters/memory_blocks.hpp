#pragma once

// Memory for the filters' tables, zeroed and taken page by page.

#if !defined(SORVANE_PLAIN)
#include <sys/mman.h>
#endif

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

namespace sorvane {

// Blocks of memory from calloc: zeroed, and a large one only takes the pages written to.
struct Free {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Block = std::unique_ptr<T[], Free>;

// A remembered name's slot lies anywhere in its table, so with small pages nearly every new
// name also misses the address cache and, the first time, faults a page in. Pages of 2 MiB
// (where the system gives them) make both rare. Only for blocks of many such pages.
inline void AskForHugePages([[maybe_unused]] void* block, [[maybe_unused]] std::size_t bytes) {
#if defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHugePage = std::uintptr_t{1} << 21;
  if (bytes < 4 * kHugePage) return;
  const auto start = (reinterpret_cast<std::uintptr_t>(block) + kHugePage - 1) & ~(kHugePage - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(kHugePage - 1);
  // Only advice: without it the table works the same, only slower.
  if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
}

template <typename T>
Block<T> Zeroed(std::size_t count) {
  auto* p = static_cast<T*>(std::calloc(count, sizeof(T)));
  if (p == nullptr) throw std::bad_alloc();
  AskForHugePages(p, count * sizeof(T));
  return Block<T>(p);
}

}  // namespace sorvane
