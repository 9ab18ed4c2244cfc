#include "names/random.hpp"

#include <time.h>

#include <cstddef>

namespace sorvane {

std::uint32_t RandSeed = 0;

char32_t WeightedDraw(std::u32string_view letters, std::span<const std::int32_t> weights,
                      std::int32_t total, char32_t previous) {
  for (int attempt = 1;; ++attempt) {
    const std::int32_t r = Random(total);
    std::int32_t acc = 0;
    std::size_t i = 0;
    while (!(r < acc + weights[i])) acc += weights[i++];
    if (letters[i] != previous || attempt >= kRepeatDraws) return letters[i];
  }
}

std::uint32_t TickCount() {
  timespec ts{};
  clock_gettime(CLOCK_BOOTTIME, &ts);
  const auto ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                  static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(ms);
}

}  // namespace sorvane
