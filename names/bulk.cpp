#include "names/bulk.hpp"

#include "names/bulk_internal.hpp"
#if defined(SORVANE_THREADS)
#include "names/bulk_seam.hpp"
#endif
#include "names/random.hpp"

namespace sorvane {

std::uint32_t SkipDraws(std::uint32_t seed, std::uint64_t steps) {
  // One step is s -> a*s + c; its n-th power is again affine, found by repeated squaring.
  std::uint32_t a = kRandMultiplier, c = 1;  // the step raised to the current bit
  std::uint32_t totalA = 1, totalC = 0;      // the steps taken so far
  for (; steps != 0; steps >>= 1) {
    if (steps & 1) {
      totalA *= a;
      totalC = totalC * a + c;
    }
    c = c * a + c;
    a *= a;
  }
  return totalA * seed + totalC;
}

namespace {

template <class Form>
bool Make(const NameMaker& maker, std::uint32_t& seed, std::uint64_t count, Form& form) {
#if defined(SORVANE_THREADS)
  return MakeWithSecondThread(maker, seed, count, form, BulkSeam{});
#else
  (void)maker;
  return MakeSequentially(form, seed, count);
#endif
}

}  // namespace

bool MakeNames(const NameMaker& maker, std::uint32_t& seed, std::uint64_t count, NameSink& out) {
  LineForm form(maker, out);
  return Make(maker, seed, count, form);
}

bool MakeNames(const NameMaker& maker, std::uint32_t& seed, std::uint64_t count,
               NameScreen& screen, NameSink& out) {
  ScreenForm form(maker, screen, out);
  return Make(maker, seed, count, form);
}

}  // namespace sorvane
