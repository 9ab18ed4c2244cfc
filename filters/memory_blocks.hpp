#pragma once

// Memory for the filters' tables, zeroed and taken page by page.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "platform/system.hpp"

namespace sorvane {

// Blocks of memory from calloc: zeroed, and a large one only takes the pages written to.
struct Free {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Block = std::unique_ptr<T[], Free>;

template <typename T>
Block<T> Zeroed(std::size_t count) {
  auto* p = static_cast<T*>(std::calloc(count, sizeof(T)));
  if (p == nullptr) throw std::bad_alloc();
  AdviseHugePages(p, count * sizeof(T));
  return Block<T>(p);
}

}  // namespace sorvane
