// What the program asks of the system, checked against what the system says.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.hpp"
#include "platform/system.hpp"
#include "tests/temp_dir.hpp"
#include "weights/weights.hpp"

#if defined(__linux__)
#include <sched.h>
#endif
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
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

using testing_files::ReadBytes;
using testing_files::TempDir;
using testing_files::WriteBytes;

std::string Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const FaultError& e) {
    return e.what();
  }
  return "(nothing thrown)";
}

// A UTF-8 name reaches the system as the same letters (wide on Windows), whatever the code
// page; a save replaces an existing file and leaves no temporary.
TEST(PlatformFiles, Utf8NamesAndReplacing) {
  const TempDir dir;
  const std::string name = "\xD1\x82\xD0\xB5\xD1\x81\xD1\x82.svs";  // тест.svs
  const std::filesystem::path file = PathFromUtf8(testing_files::Utf8(dir.path()) + "/" + name);
  SaveWeightFile(file, WeightTables::Filled(7));
  SaveWeightFile(file, WeightTables::Filled(9));
  EXPECT_EQ(LoadWeightFile(file), WeightTables::Filled(9));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(Utf8FromPath(entry.path().filename()));
  EXPECT_EQ(names, std::vector<std::string>{name});
}

// A read-only file is refused as writing it in place would be, and stays as it was. Root
// writes any file, so a build machine's root checks it as a user whom permissions bind.
TEST(PlatformFiles, ReadOnlyFileIsKept) {
  testing_files::AsUnprivileged([] {
    const TempDir dir;
    const std::filesystem::path file = dir / "kept.svs";
    WriteBytes(file, "old");
#ifdef _WIN32
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
#else
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
#endif
    EXPECT_EQ(Message([&] { SaveWeightFile(file, WeightTables::Filled(1)); }),
              "File access denied");
    EXPECT_EQ(ReadBytes(file), "old");
#ifdef _WIN32
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
#endif
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  });
}

#ifdef _WIN32
// A file another program holds open without sharing it is told as such, and kept.
TEST(PlatformFiles, SharingViolationIsToldAndKept) {
  const TempDir dir;
  const std::filesystem::path file = dir / "held.svs";
  WriteBytes(file, "old");
  HANDLE held = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Message([&] { SaveWeightFile(file, WeightTables::Filled(1)); }),
            "File in use by another program");
  EXPECT_EQ(Message([&] { LoadWeightFile(file); }), "File in use by another program");
  CloseHandle(held);
  EXPECT_EQ(ReadBytes(file), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}
#endif

}  // namespace
}  // namespace sorvane
