#include "names/bulk.hpp"

#include <algorithm>

#include "names/bulk_internal.hpp"
#include "names/bulk_seam.hpp"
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

// The stream's state lives here and nowhere else: every run moves `seed` past its names.
struct NameStream::Impl {
  OwnNames own;
  std::uint32_t seed;
  std::uint64_t left;  // names still to hand out
  bool ended = false;
  bool lastFromSecond = false;  // the last run was the second thread's names
#if defined(SORVANE_THREADS)
  std::unique_ptr<SecondThread> second;
#endif

  Impl(const NameMaker& maker, std::uint32_t start, std::uint64_t count, Form form,
       [[maybe_unused]] const BulkSeam& seam)
      : own(maker, form == Form::kCodePoints), seed(start), left(count) {
#if defined(SORVANE_THREADS)
    second = SecondThread::Where(maker, seed, count, own.codePoints(), seam);
#endif
  }
};

NameStream::NameStream(const NameMaker& maker, std::uint32_t seed, std::uint64_t count, Form form)
    : NameStream(maker, seed, count, form, BulkSeam{}) {}

NameStream::NameStream(const NameMaker& maker, std::uint32_t seed, std::uint64_t count, Form form,
                       const BulkSeam& seam)
    : impl_(std::make_unique<Impl>(maker, seed, count, form, seam)) {}

NameStream::~NameStream() = default;

NameRun NameStream::Next(std::span<char> room) {
  Impl& s = *impl_;
  if (s.ended || s.left == 0) return {};
  std::size_t most = static_cast<std::size_t>(std::min<std::uint64_t>(s.left, kMostLinesAtOnce));
  if (!s.own.codePoints()) most = std::min(most, room.size() / kMaxLineBytes);
  if (most == 0) return {};
  NameRun run;
  s.lastFromSecond = false;
#if defined(SORVANE_THREADS)
  if (s.second) {
    if (s.second->Next(s.own, s.seed, s.left, most, room, run)) {
      s.lastFromSecond = s.second->LastRunWasItsNames();
    } else {
      s.second.reset();
      run = s.own.MakeRun(s.seed, most, room);
    }
  } else {
    run = s.own.MakeRun(s.seed, most, room);
  }
#else
  run = s.own.MakeRun(s.seed, most, room);
#endif
  s.left -= run.count;
  s.ended = run.impossible;
  return run;
}

std::uint32_t NameStream::SeedAfter(std::size_t k) const {
#if defined(SORVANE_THREADS)
  if (impl_->lastFromSecond) return impl_->second->SeedAfter(k);
#endif
  return impl_->own.SeedAfter(k);
}

void NameStream::EndAfter(std::size_t k) {
  impl_->seed = SeedAfter(k);
  impl_->ended = true;
}

std::uint32_t NameStream::seed() const {
  return impl_->seed;
}

}  // namespace sorvane
