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
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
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
      while (!line.empty() &&
             std::u32string_view(U" \t\r").find(line.back()) != std::u32string_view::npos)
        line.pop_back();
      while (!line.empty() &&
             std::u32string_view(U" \t\r").find(line.front()) != std::u32string_view::npos)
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
       sorvane::ToUtf8(std::u32string(25, U'я')) + "\nab1\na b\nZoe\n\xD0\xB0z\n\n   \n"},
      // The same Russian lines in Windows-1251, with English ones and no LF at the end.
      {"\xA8\xE6\r\n  \t\xE0\xEA \r\nQuartz\n\xC0\xC1\xC2"},
      // UTF-8 up to a byte at the very end that is not: the whole list is Windows-1251.
      {"\xD0\xB0\xD0\xBA\nyes\n\xE0"},
      // A character cut off by the end of the list.
      {"\xD1\x8F\n\xD1"},
      // Bytes that are Russian letters in both readings ("Ши" in UTF-8, "РЁРё" in the other).
      {"\xD0\xA8\xD0\xB8\n"},
      // Short lists, and a line far longer than any name.
      {"\xEF\xBB"},
      {"a"},
      {""},
      {"\xEF\xBB\xBF"},
      {longLine + "\nok\n" + longLine},
      // A UTF-8 list then a Windows-1251 one: the second keeps the first's lines.
      {"\xD0\xB0\xD0\xBA\n", "\xE0\xEA\n\xEA\xF2\n"},
      {"\xE0\xEA\n", "\xD0\xB0\xD0\xBA\nok\n"},
  };
  for (const std::vector<std::string>& lists : cases) {
    for (const std::size_t piece :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{1} << 20}) {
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

// Where a child's output goes: a file by its path, or a descriptor (a pipe's end) of the
// test's.
struct Output {
  std::string path;
  int fd = -1;
  std::string errPath;                           // where its standard error goes, if not the test's
  Output(std::string p) : path(std::move(p)) {}  // NOLINT: a path reads as the output
  Output(const char* p) : path(p) {}             // NOLINT
  explicit Output(int descriptor) : fd(descriptor) {}
};

// Starts sorvane-cli with `args`, its output into `out`, `env` added to the environment,
// `stackBytes` as its stack limit and `addressBytes` as its address space where not 0.
void Start(Child& child, const std::vector<std::string>& args, const Output& out,
           const std::vector<std::string>& env = {}, rlim_t stackBytes = 0,
           rlim_t addressBytes = 0) {
  std::vector<std::string> all = {SORVANE_CLI};
  all.insert(all.end(), args.begin(), args.end());
  // The files are emptied before the child exists: a test that waits for output must never
  // see the last run's file, which the new run empties only when it gets there.
  const auto openFile = [](const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  };
  const int fd = out.fd >= 0 ? out.fd : openFile(out.path);
  ASSERT_GE(fd, 0) << out.path;
  const int err = out.errPath.empty() ? -1 : openFile(out.errPath);
  ASSERT_TRUE(out.errPath.empty() || err >= 0) << out.errPath;
  std::fflush(nullptr);
  child.pid = ::fork();
  if (child.pid != 0) {
    if (fd != out.fd) ::close(fd);
    if (err >= 0) ::close(err);
    ASSERT_GE(child.pid, 0);
    return;
  }
  if (::dup2(fd, 1) < 0 || (err >= 0 && ::dup2(err, 2) < 0)) ::_exit(125);
  for (const std::string& setting : env) ::putenv(const_cast<char*>(setting.c_str()));
  for (const auto& [resource, bytes] :
       {std::pair{RLIMIT_STACK, stackBytes}, std::pair{RLIMIT_AS, addressBytes}}) {
    const rlimit limit{bytes, bytes};
    if (bytes != 0 && ::setrlimit(resource, &limit) != 0) ::_exit(125);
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

// Waits, up to `limit`, until the child ends; its raw wait status, or -1 if it has not.
int WaitUpTo(Child& child, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  do {
    int status = 0;
    if (::waitpid(child.pid, &status, WNOHANG) == child.pid) {
      child.pid = -1;
      return status;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < end);
  return -1;
}

// A pipe whose two ends close with it.
struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() { EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0); }
  ~Pipe() {
    for (const int fd : fds)
      if (fd >= 0) ::close(fd);
  }
  int reader() const { return fds[0]; }
  int writer() const { return fds[1]; }
  void CloseWriter() {
    ::close(fds[1]);
    fds[1] = -1;
  }
  // Reads up to `bytes` (all to the end where 0).
  std::string Read(std::size_t bytes = 0) const {
    std::string text;
    char piece[1 << 16];
    while (bytes == 0 || text.size() < bytes) {
      const ssize_t n = ::read(
          fds[0], piece, bytes == 0 ? sizeof piece : std::min(sizeof piece, bytes - text.size()));
      if (n <= 0) break;
      text.append(piece, static_cast<std::size_t>(n));
    }
    return text;
  }
};

// A run without end, interrupted once its output has started (and again, further on), ends
// by the signal that stopped it, within a short time whatever its reader does. Into a file
// its output ends on a whole line; a reader that has stopped reading without closing the
// pipe gets no more than what fitted in it.
TEST(interrupted, ARunEndsSoonOnAWholeLineAndByTheSignal) {
  const TempDir dir;
  const fs::path list = dir / "list.txt";
  WriteBytes(list, "\xD0\xB0\xD0\xB1\nzz\n");
  struct Run {
    std::vector<std::string> args;
    bool stalledReader;  // output to a pipe whose reader stops after 100 KB
  };
  const std::vector<Run> runs = {
      {{"--lang", "ru", "--count", "1000000000000"}, false},
      {{"--lang", "en", "--count", "1000000000000"}, false},
      {{"--batches", "1000000000000"}, false},
      {{"--lang", "ru", "--count", "1000000000000", "--exclude", "$LIST"}, false},
      {{"--lang", "en", "--count", "1000000000"}, true},
      {{"--batches", "1000000000000"}, true},
      {{"--lang", "ru", "--count", "1000000000", "--unique"}, true},
  };
  for (const int signal : {SIGINT, SIGTERM, SIGHUP})
    for (const Run& run : runs)
      for (const std::uintmax_t after : {std::uintmax_t{1}, std::uintmax_t{1} << 20}) {
        if (run.stalledReader && after != 1) continue;  // the reader sets when it stalls
        if (!run.stalledReader && signal == SIGHUP) continue;
        std::vector<std::string> args = {"--seed", "1"};
        for (const std::string& arg : run.args)
          args.push_back(arg == "$LIST" ? list.string() : arg);
        const fs::path out = dir / "names.txt";
        const std::string what =
            run.args[1] + " " + run.args.back() + ", signal " + std::to_string(signal) +
            (run.stalledReader ? ", stalled reader" : " after " + std::to_string(after) + " bytes");
        Child child;
        Pipe pipe;
        std::string names;
        if (run.stalledReader) {
          Start(child, args, Output(pipe.writer()));
          names = pipe.Read(100 << 10);
          // Long enough for the run to fill the pipe and wait on it.
          std::this_thread::sleep_for(std::chrono::milliseconds(200));
        } else {
          Start(child, args, out.string());
          ASSERT_TRUE(WaitFor([&] { return SizeOf(out) >= after; })) << what;
        }
        ASSERT_EQ(::kill(child.pid, signal), 0);
        const int status = WaitUpTo(child, std::chrono::seconds(3));
        ASSERT_NE(status, -1) << what << ": still running 3 s after the signal";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
            << what << ": " << Describe(status);
        if (run.stalledReader) {
          pipe.CloseWriter();
          names += pipe.Read();
          // The last line is cut where the pipe was full.
          names.erase(names.rfind('\n') + 1);
        } else {
          names = ReadBytes(out);
        }
        ASSERT_FALSE(names.empty()) << what;
        EXPECT_EQ(names.back(), '\n') << what;
        EXPECT_TRUE(sorvane::DecodeUtf8(names).has_value()) << what << ": not UTF-8";
      }
}

// Runs that meet a hard output or too little memory: output left non-blocking by a parent
// (a slow reader) is waited for, every byte arrives; --unique under a memory limit prints
// the names its table has room for, then says it ran out of memory.
TEST(limits, ARunGoesAsFarAsItsOutputAndMemoryLet) {
  const TempDir dir;
  const std::vector<std::string> names = {"--seed", "3", "--lang", "en", "--count", "300000"};
  {
    Child child;
    Start(child, names, (dir / "expected.txt").string());
    ASSERT_EQ(child.Wait(), 0);
    Pipe pipe;
    ASSERT_EQ(::fcntl(pipe.writer(), F_SETFL, O_NONBLOCK), 0);
    Start(child, names, Output(pipe.writer()));
    pipe.CloseWriter();
    // The pipe fills before anything is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string got = pipe.Read();
    const int status = child.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "non-blocking: " << Describe(status);
    EXPECT_TRUE(got == ReadBytes(dir / "expected.txt"))
        << "non-blocking: " << got.size() << " bytes";
  }
  {
    Child child;
    Output out((dir / "unique.txt").string());
    out.errPath = (dir / "unique.err").string();
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer reserves far more address space than any limit leaves; a limit
    // on each allocation stands in for it.
    Start(child, {"--seed", "1", "--lang", "en", "--count", "10000000", "--unique"}, out,
          {"ASAN_OPTIONS=max_allocation_size_mb=20:allocator_may_return_null=1"});
#else
    Start(child, {"--seed", "1", "--lang", "en", "--count", "10000000", "--unique"}, out, {}, 0,
          rlim_t{100000} << 10);
#endif
    const int status = child.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "--unique: " << Describe(status);
    EXPECT_NE(ReadBytes(dir / "unique.err").find("Out of memory"), std::string::npos)
        << ReadBytes(dir / "unique.err");
    const std::vector<std::string> printed = SplitLines(ReadBytes(dir / "unique.txt"));
    EXPECT_GT(printed.size(), 100000u) << "--unique printed too few names before running out";
    EXPECT_LT(printed.size(), 10000000u);
    EXPECT_EQ(std::set<std::string>(printed.begin(), printed.end()).size(), printed.size());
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

// With standard output closed (`>&-`), a save to /dev/stdout and the names themselves say
// that the output is closed, naming it, rather than blaming a folder or giving a number.
TEST(closedOutput, EachMessageNamesTheOutput) {
  const TempDir dir;
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--save", "/dev/stdout"}, "sorvane-cli: /dev/stdout: standard output is closed\n"},
      {{"--lang", "en"},
       "sorvane-cli: cannot write the names to standard output: I/O error 9 (Bad file "
       "descriptor)\n"},
  };
  for (const auto& [args, message] : cases) {
    const fs::path err = dir / "err.txt";
    std::vector<std::string> all = {SORVANE_CLI, "--seed", "1"};
    all.insert(all.end(), args.begin(), args.end());
    std::fflush(nullptr);
    Child child;
    child.pid = ::fork();
    ASSERT_GE(child.pid, 0);
    if (child.pid == 0) {
      const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || ::dup2(fd, 2) < 0) ::_exit(125);
      ::close(fd);
      ::close(1);
      std::vector<char*> argv;
      for (std::string& arg : all) argv.push_back(arg.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    const int status = child.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1)
        << args[0] << ": " << Describe(status);
    EXPECT_EQ(ReadBytes(err), message);
  }
}

// The output buffer is no burden on the stack: a 64 KiB stack runs the bulk path. The
// address sanitizer's own frames need more than that, so its builds leave the case out and
// the release build runs it.
#if !defined(__SANITIZE_ADDRESS__)
TEST(smallStack, ARunNeedsNoLargeStack) {
  const TempDir dir;
  Child child;
  Start(child, {"--seed", "1", "--lang", "ru", "--count", "100000"}, (dir / "out.txt").string(), {},
        64 << 10);
  const int status = child.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Describe(status);
  EXPECT_EQ(SplitLines(ReadBytes(dir / "out.txt")).size(), 100000u);
}
#endif

}  // namespace
