// What the program asks of the system, checked against what the system says.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "platform/system.hpp"

#if defined(__linux__)
#include <sched.h>
#endif

namespace sorvane {
namespace {

TEST(Platform, TickCountRunsWithTheClock) {
  const std::uint32_t before = TickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const std::uint32_t elapsed = TickCount() - before;  // wraps as the 32-bit count does
  EXPECT_GE(elapsed, 25u);
  EXPECT_LT(elapsed, 60000u);
}

TEST(Platform, UsableCpusFollowsTheAffinity) {
  const unsigned all = UsableCpus();
  EXPECT_GE(all, 1u);
#if defined(__linux__)
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  std::size_t first = 0;
  while (!CPU_ISSET(first, &saved)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(UsableCpus(), 1u);
  ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
  EXPECT_EQ(UsableCpus(), static_cast<unsigned>(CPU_COUNT(&saved)));
#endif
}

TEST(Platform, SystemRandomSeedsDiffer) {
  // Sixteen draws of 32 bits from a real random source all but never repeat; a clock or a
  // constant would.
  std::set<std::uint32_t> seeds;
  for (int i = 0; i < 16; ++i) seeds.insert(SystemRandomSeed());
  EXPECT_GE(seeds.size(), 15u);
}

}  // namespace
}  // namespace sorvane
