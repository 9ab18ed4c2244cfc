// Faults a user meets: exclusion lists far larger than what they can refuse, runs and
// saves interrupted by a signal, and a program started with a small stack. The runs are
// real processes of sorvane-cli, so that a signal ends them as it ends a user's.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "filters/exclusions.hpp"
#include "filters/letter_numbers.hpp"
#include "names/alphabet.hpp"
#include "names/utf8.hpp"
#include "tests/support.hpp"
#include "tests/temp_dir.hpp"

namespace {

using namespace sorvane::support;
using namespace sorvane::testing_files;
using sorvane::Language;

// ---------------------------------------------------------------- reading exclusion lists

// The lines of `lists` a name could hold, by the rules written out plainly: each list
// decoded whole, split at LF, trimmed, and kept when it is 1 to 24 letters of one language.
std::string KeptByHand(const std::vector<std::string>& lists, Language language) {
  const sorvane::LetterNumbers numbers(language);
  std::string kept;
  for (const std::string& list : lists) {
    const std::u32string text = sorvane::DecodeSampleText(list);
    for (std::size_t start = 0; start <= text.size();) {
      const std::size_t end = std::min(text.find(U'\n', start), text.size());
      std::u32string line = text.substr(start, end - start);
      start = end + 1;
      while (!line.empty() && std::u32string_view(U" \t\r").find(line.back()) != std::u32string_view::npos)
        line.pop_back();
      while (!line.empty() && std::u32string_view(U" \t\r").find(line.front()) != std::u32string_view::npos)
        line.erase(0, 1);
      if (line.empty() || line.size() > sorvane::kMaxNameLength) continue;
      std::string letters;
      for (const char32_t c : line) letters += static_cast<char>(numbers(c));
      if (letters.find('\0') == std::string::npos) kept += letters + '\0';
    }
  }
  return kept;
}

TEST(exclusionLists, KeepTheLinesANameCouldHoldWhereverThePiecesAreCut) {
  const std::string longLine(100000, 'a');
  // Lists given together, each a case of its own.
  const std::vector<std::vector<std::string>> cases = {
      // UTF-8: a byte order mark, CR LF, blanks round a line, either case, 24 letters kept and
      // 25 not, a digit, a blank inside, letters of both alphabets in one line.
      {"\xEF\xBB\xBF\xD0\x81\xD0\xB6\r\n  \t\xD0\xB0\xD0\xBA \r\n" +
           sorvane::ToUtf8(std::u32string(24, U'я')) + "\n" +
           sorvane::ToUtf8(std::u32string(25, U'я')) +
           "\nab1\na b\nZoe\n\xD0\xB0z\n\n   \n"},
      // The same Russian lines in Windows-1251, with English ones and no LF at the end.
      {"\xA8\xE6\r\n  \t\xE0\xEA \r\nQuartz\n\xC0\xC1\xC2"},
      // UTF-8 up to a byte at the very end that is not: the whole list is Windows-1251.
      {"\xD0\xB0\xD0\xBA\nyes\n\xE0"},
      // A character cut off by the end of the list.
      {"\xD1\x8F\n\xD1"},
      // Bytes that are Russian letters in both readings ("Ши" in UTF-8, "РЁРё" in the other).
      {"\xD0\xA8\xD0\xB8\n"},
      // Short lists, and a line far longer than any name.
      {"\xEF\xBB"}, {"a"}, {""}, {"\xEF\xBB\xBF"}, {longLine + "\nok\n" + longLine},
      // A UTF-8 list then a Windows-1251 one: the second keeps the first's lines.
      {"\xD0\xB0\xD0\xBA\n", "\xE0\xEA\n\xEA\xF2\n"},
      {"\xE0\xEA\n", "\xD0\xB0\xD0\xBA\nok\n"},
  };
  for (const std::vector<std::string>& lists : cases) {
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7},
                                    std::size_t{1} << 20}) {
      sorvane::ExclusionLines lines;
      for (const std::string& list : lists) {
        for (std::size_t at = 0; at < list.size(); at += piece)
          lines.Read(std::string_view(list).substr(at, piece));
        lines.EndList();
      }
      for (const Language language : {Language::Russian, Language::English})
        EXPECT_EQ(lines.Lines(language), KeptByHand(lists, language))
            << "list " << testing::PrintToString(lists.front().substr(0, 40)) << ", pieces of "
            << piece << ", language " << static_cast<int>(language);
      EXPECT_EQ(lines.Empty(), KeptByHand(lists, Language::Russian).empty() &&
                                   KeptByHand(lists, Language::English).empty());
    }
  }
}

// ---------------------------------------------------------------- processes

struct Child {
  pid_t pid = -1;
  ~Child() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  // The raw wait status.
  int Wait() {
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    pid = -1;
    return status;
  }
};

// Starts sorvane-cli with `args`, its output into `outPath`, `env` added to the environment
// and `stackBytes` as its stack limit where not 0.
void Start(Child& child, const std::vector<std::string>& args, const std::string& outPath,
           const std::vector<std::string>& env = {}, rlim_t stackBytes = 0) {
  std::vector<std::string> all = {SORVANE_CLI};
  all.insert(all.end(), args.begin(), args.end());
  std::fflush(nullptr);
  child.pid = ::fork();
  ASSERT_GE(child.pid, 0);
  if (child.pid != 0) return;
  const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0 || ::dup2(out, 1) < 0) ::_exit(125);
  for (const std::string& setting : env) ::putenv(const_cast<char*>(setting.c_str()));
  if (stackBytes != 0) {
    const rlimit limit{stackBytes, stackBytes};
    if (::setrlimit(RLIMIT_STACK, &limit) != 0) ::_exit(125);
  }
  std::vector<char*> argv;
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

// Waits, up to a minute, until `done` holds.
bool WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 6000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

std::uintmax_t SizeOf(const fs::path& path) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  return ec ? 0 : size;
}

std::string Describe(int status) {
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "exit " + std::to_string(WEXITSTATUS(status));
}

// A run without end, interrupted once its output has started (and again, further on), ends
// its output on a whole line and ends by the signal that stopped it.
TEST(interrupted, ARunEndsOnAWholeLineAndByTheSignal) {
  const TempDir dir;
  const std::vector<std::vector<std::string>> runs = {
      {"--lang", "ru", "--count", "1000000000000"},
      {"--lang", "en", "--count", "1000000000000"},
      {"--batches", "1000000000000"},
      {"--lang", "ru", "--count", "1000000000000", "--exclude", "$LIST"},
  };
  const fs::path list = dir / "list.txt";
  WriteBytes(list, "\xD0\xB0\xD0\xB1\nzz\n");
  for (const int signal : {SIGINT, SIGTERM})
    for (const std::vector<std::string>& run : runs)
      for (const std::uintmax_t after : {std::uintmax_t{1}, std::uintmax_t{1} << 20}) {
        std::vector<std::string> args = {"--seed", "1"};
        for (const std::string& arg : run) args.push_back(arg == "$LIST" ? list.string() : arg);
        const fs::path out = dir / "names.txt";
        const std::string what = run[1] + " " + run.back() + ", signal " + std::to_string(signal) +
                                 " after " + std::to_string(after) + " bytes";
        Child child;
        Start(child, args, out.string());
        ASSERT_TRUE(WaitFor([&] { return SizeOf(out) >= after; })) << what;
        ASSERT_EQ(::kill(child.pid, signal), 0);
        const int status = child.Wait();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
            << what << ": " << Describe(status);
        const std::string names = ReadBytes(out);
        ASSERT_FALSE(names.empty()) << what;
        EXPECT_EQ(names.back(), '\n') << what;
        EXPECT_TRUE(sorvane::DecodeUtf8(names).has_value()) << what << ": not UTF-8";
      }
}

// A save held inside its work (its fsync made to wait) and interrupted leaves the old file
// as it was and no temporary file behind.
TEST(interrupted, ASaveLeavesNoTemporaryFile) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    const TempDir dir;
    const fs::path target = dir / "w.svs", ready = dir / "in-fsync";
    WriteBytes(target, "old");
    Child child;
    Start(child, {"--seed", "1", "--save", target.string()}, (dir / "out.txt").string(),
          {"LD_PRELOAD=" SORVANE_SLOW_FSYNC, "SORVANE_SLOW_FSYNC_READY=" + ready.string(),
           // The sanitizers' run-time would otherwise insist on being loaded first.
           "ASAN_OPTIONS=verify_asan_link_order=0"});
    ASSERT_TRUE(WaitFor([&] { return fs::exists(ready); })) << "the save never reached fsync";
    ASSERT_EQ(::kill(child.pid, signal), 0);
    const int status = child.Wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
        << "signal " << signal << ": " << Describe(status);
    EXPECT_EQ(ReadBytes(target), "old");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"in-fsync", "out.txt", "w.svs"}))
        << "signal " << signal;
  }
}

// The output buffer is no burden on the stack: a 64 KiB stack runs the bulk path.
TEST(smallStack, ARunNeedsNoLargeStack) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's own frames need more than 64 KiB of stack";
#endif
  const TempDir dir;
  Child child;
  Start(child, {"--seed", "1", "--lang", "ru", "--count", "100000"}, (dir / "out.txt").string(),
        {}, 64 << 10);
  const int status = child.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Describe(status);
  EXPECT_EQ(SplitLines(ReadBytes(dir / "out.txt")).size(), 100000u);
}

}  // namespace
