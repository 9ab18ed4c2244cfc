#include "names/bulk.hpp"

#include <algorithm>
#include <array>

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

// MakeSequentially for a sink that takes lines.
bool MakeLinesSequentially(const NameMaker& maker, std::uint32_t& seed, std::uint64_t count,
                           LineOutput& out) {
  constexpr std::size_t kSeveral = 64;
  for (std::uint64_t done = 0; done < count;) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kSeveral, count - done));
    const NameMaker::Lines made = maker.MakeLines(seed, want, out.Room(want * kMaxLineBytes));
    out.Filled(made.bytes);
    if (made.impossible) return false;
    done += made.names;
  }
  return true;
}

// Makes up to `count` names on this thread alone; false when a name cannot be made.
// Names are made a few dozen at a time, each with the stream state after it, so that
// `seed` can still be left just after the last name the sink took.
}  // namespace

bool MakeSequentially(const NameMaker& maker, std::uint32_t& seed, std::uint64_t count,
                      NameSink& sink) {
  if (LineOutput* lines = sink.Lines()) return MakeLinesSequentially(maker, seed, count, *lines);
  constexpr std::size_t kSeveral = 64;
  std::array<std::array<char32_t, kMaxNameLength>, kSeveral> names{};
  std::array<NameMaker::Result, kSeveral> results{};
  std::array<std::uint32_t, kSeveral> endSeeds{};
  for (std::uint64_t done = 0; done < count;) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kSeveral, count - done));
    std::uint32_t next = seed;
    const std::size_t made =
        maker.MakeSeveral(next, std::span(names).first(want), results, endSeeds);
    // Only the last name made can be one that could not be made.
    const bool impossible = results[made - 1].outcome == NameMaker::Outcome::Impossible;
    const std::size_t good = made - (impossible ? 1 : 0);
    const NameSink::Taken taken =
        sink.PutSeveral(std::span(names).first(good), std::span(results).first(good));
    if (taken.taken != 0) seed = endSeeds[taken.taken - 1];
    if (!taken.wantsMore) return true;
    if (impossible) {
      seed = endSeeds[made - 1];
      return false;
    }
    done += made;
  }
  return true;
}


bool MakeNames(const NameMaker& maker, std::uint32_t& seed, std::uint64_t count, NameSink& sink) {
#if defined(SORVANE_THREADS)
  return MakeNamesWithSecondThread(maker, seed, count, sink, {});
#else
  return MakeSequentially(maker, seed, count, sink);
#endif
}

}  // namespace sorvane
