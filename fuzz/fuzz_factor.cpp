// The factor reader: any text either reads as a finite number or throws the one factor
// message quoting the text; every weight scaled by a read factor stays in 0..100 and
// matches the product computed in long double (exact for weights up to 100).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "faults/faults.hpp"
#include "weights/weights.hpp"

namespace {

std::int32_t Reference(std::int32_t weight, double factor) {
  const long double product = static_cast<long double>(weight) * static_cast<long double>(factor);
  if (product <= 0) return 0;
  if (product >= 100) return 100;
  const long double floor = std::floor(product);
  const long double rest = product - floor;
  auto r = static_cast<std::int32_t>(floor);
  if (rest > 0.5L || (rest == 0.5L && r % 2 != 0)) ++r;
  return r > 100 ? 100 : r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  double factor = 0;
  try {
    factor = sorvane::ReadFactor(text);
  } catch (const sorvane::FaultError& e) {
    // The text as every message shows a value: quoted, escaped and shortened.
    if (std::string_view(e.what()) !=
        sorvane::ShownValue(text) + " is not a valid floating point value")
      std::abort();
    return 0;
  }
  if (!std::isfinite(factor)) std::abort();
  for (std::int32_t w = 0; w <= 100; ++w) {
    const std::int32_t scaled = sorvane::ScaleWeight(w, factor);
    if (scaled < 0 || scaled > 100) std::abort();
#if defined(__x86_64__) || defined(__i386__)
    if (scaled != Reference(w, factor)) std::abort();  // long double has 64 bits here
#endif
  }
  return 0;
}
