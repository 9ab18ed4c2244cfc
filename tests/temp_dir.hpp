#pragma once

// Files for tests: a fresh folder per test, removed afterwards, whole-file helpers, and a
// way to run a check as a user whom permissions bind.

#include <gtest/gtest.h>
#include <stdlib.h>
#ifdef _WIN32
#include <process.h>
#else
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace sorvane::testing_files {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
#ifdef _WIN32
    const fs::path base = fs::temp_directory_path();
    for (unsigned n = 0; path_.empty() && n < 1000; ++n) {
      const fs::path tried =
          base / ("sorvane-test-" + std::to_string(::_getpid()) + "-" + std::to_string(n));
      if (fs::create_directory(tried)) path_ = tried;
    }
    if (path_.empty()) ADD_FAILURE() << "no test folder in " << base;
#else
    std::string pattern = (fs::path(::testing::TempDir()) / "sorvane-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp " << pattern;
    path_ = pattern;
#endif
  }
  ~TempDir() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);  // write bits back
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const fs::path& path() const {
    return path_;
  }
  fs::path operator/(std::string_view name) const {
    return path_ / name;
  }

  // The names in the folder, sorted: shows that no temporary file was left behind.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  fs::path path_;
};

// A path as the library takes it: UTF-8 on every system.
inline std::string Utf8(const fs::path& path) {
  const std::u8string u8 = path.u8string();
  return {reinterpret_cast<const char*>(u8.data()), u8.size()};
}

inline void WriteBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Runs `body` as a user without privileges: directly, or, when the tests run as root (who
// may read and write anywhere, as on a build machine), in a child process that has become
// user and group "nobody". The child's failures are printed as usual and fail the test.
inline void AsUnprivileged(const std::function<void()>& body) {
#ifdef _WIN32
  return body();
#else
  if (::geteuid() != 0) return body();
  constexpr uid_t kNobody = 65534;
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      std::perror("cannot become nobody");
      ::_exit(2);
    }
    body();
    std::fflush(nullptr);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the part run as nobody failed (status " << status << ")";
#endif
}

}  // namespace sorvane::testing_files
