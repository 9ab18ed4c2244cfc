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

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "filters/exclusions.hpp"
#include "filters/letter_numbers.hpp"
#include "names/alphabet.hpp"
#include "names/text_reader.hpp"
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
    const std::u32string text = sorvane::DecodeText(list);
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

// A resource limit a child starts with.
struct Limit {
  int resource;
  rlim_t value;
};

// Starts sorvane-cli with `args`, its output into `out`, `env` added to the environment and
// `limits` set.
void Start(Child& child, const std::vector<std::string>& args, const Output& out,
           const std::vector<std::string>& env = {}, const std::vector<Limit>& limits = {}) {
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
  for (const Limit& limit : limits) {
    const rlimit both{limit.value, limit.value};
    if (::setrlimit(limit.resource, &both) != 0) ::_exit(125);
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

// How the reader of a run's output takes it.
enum class Reader {
  kFile,         // no reader: the output is a file
  kStalled,      // a pipe whose reader stops after 100 KB, without closing it
  kSlow,         // a pipe read a few hundred bytes at a time, slowly
  kNonBlocking,  // the same, with the pipe left non-blocking by whoever started the run
};

// The reading end of a pipe, read in a thread of its own as `kind` reads, until the writer
// is gone; Finish() then lets a stalled reader take the rest.
class PipeReader {
 public:
  PipeReader(int fd, Reader kind) : thread_([this, fd, kind] { Run(fd, kind); }) {}
  ~PipeReader() {
    if (thread_.joinable()) Finish();
  }
  PipeReader(const PipeReader&) = delete;
  PipeReader& operator=(const PipeReader&) = delete;

  std::size_t Bytes() const { return bytes_.load(); }
  std::string Finish() {
    drain_ = true;
    thread_.join();
    return text_;
  }

 private:
  static constexpr std::size_t kStallAfter = 100 << 10;

  void Run(int fd, Reader kind) {
    char piece[1 << 16];
    for (;;) {
      std::size_t want = sizeof piece;
      if (!drain_ && kind == Reader::kStalled) {
        if (text_.size() >= kStallAfter) {
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
          continue;
        }
        want = std::min(want, kStallAfter - text_.size());
      } else if (!drain_) {
        want = 700;  // no multiple of any line's length or of a page
      }
      const ssize_t n = ::read(fd, piece, want);
      if (n <= 0) return;
      text_.append(piece, static_cast<std::size_t>(n));
      bytes_ = text_.size();
      // About 35 KB a second: a page of the pipe frees only every 120 ms.
      if (!drain_ && kind != Reader::kStalled)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  std::string text_;
  std::atomic<std::size_t> bytes_{0};
  std::atomic<bool> drain_{false};
  std::thread thread_;
};

// A run without end, interrupted at a random moment once its output has started, ends by
// the signal that stopped it, within a short time whatever its reader does, and its output
// ends on a whole line.
void InterruptRuns(Reader reader) {
  const TempDir dir;
  const fs::path list = dir / "list.txt";
  WriteBytes(list, "\xD0\xB0\xD0\xB1\nzz\n");
  const std::vector<std::vector<std::string>> runs = {
      {"--lang", "ru", "--count", "1000000000000"},
      {"--lang", "en", "--count", "1000000000000"},
      {"--batches", "1000000000000"},
      {"--lang", "ru", "--count", "1000000000000", "--exclude", "$LIST"},
      {"--lang", "ru", "--count", "1000000000", "--unique"},
  };
  const unsigned seed = std::random_device()();
  std::mt19937 random(seed);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP})
    for (const std::vector<std::string>& run : runs)
      for (int moment = 0; moment < 2; ++moment) {
        std::vector<std::string> args = {"--seed", "1"};
        for (const std::string& arg : run) args.push_back(arg == "$LIST" ? list.string() : arg);
        const auto wait = std::chrono::milliseconds(random() % 300);
        const std::string what = run[1] + " " + run.back() + ", signal " + std::to_string(signal) +
                                 ", reader " + std::to_string(static_cast<int>(reader)) + ", " +
                                 std::to_string(wait.count()) + " ms in (seed " +
                                 std::to_string(seed) + ")";
        const fs::path out = dir / "names.txt";
        // In this order, so that a failed assertion ends the child before the reader waits
        // for the pipe's end.
        std::optional<PipeReader> piped;
        Pipe pipe;
        Child child;
        if (reader == Reader::kFile) {
          Start(child, args, out.string());
          ASSERT_TRUE(WaitFor([&] { return SizeOf(out) != 0; })) << what;
        } else {
          if (reader == Reader::kNonBlocking) {
            ASSERT_EQ(::fcntl(pipe.writer(), F_SETFL, O_NONBLOCK), 0);
          }
          Start(child, args, Output(pipe.writer()));
          piped.emplace(pipe.reader(), reader);
          ASSERT_TRUE(WaitFor([&] { return piped->Bytes() != 0; })) << what;
        }
        std::this_thread::sleep_for(wait);
        ASSERT_EQ(::kill(child.pid, signal), 0);
        const int status = WaitUpTo(child, std::chrono::seconds(3));
        ASSERT_NE(status, -1) << what << ": still running 3 s after the signal";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
            << what << ": " << Describe(status);
        pipe.CloseWriter();
        const std::string names = piped ? piped->Finish() : ReadBytes(out);
        ASSERT_FALSE(names.empty()) << what;
        EXPECT_EQ(names.back(), '\n')
            << what << ": ends in "
            << testing::PrintToString(
                   names.substr(names.size() - std::min<std::size_t>(names.size(), 12)));
        EXPECT_TRUE(sorvane::DecodeUtf8(names).has_value()) << what << ": not UTF-8";
      }
}

TEST(interrupted, ARunIntoAFileEndsOnAWholeLine) {
  InterruptRuns(Reader::kFile);
}
TEST(interrupted, ARunIntoAStalledPipeEndsOnAWholeLine) {
  InterruptRuns(Reader::kStalled);
}
TEST(interrupted, ARunIntoASlowPipeEndsOnAWholeLine) {
  InterruptRuns(Reader::kSlow);
}
TEST(interrupted, ARunIntoANonBlockingPipeEndsOnAWholeLine) {
  InterruptRuns(Reader::kNonBlocking);
}

// A file-size limit (`ulimit -f`) is a write error like a full disk: the names written end
// on a whole line, the run says why and exits 1, and a save leaves no temporary file.
TEST(limits, AFileSizeLimitEndsOnAWholeLineWithAMessage) {
  const TempDir dir;
  const std::vector<std::string> names = {"--seed", "3", "--lang", "ru", "--count", "100000"};
  Child child;
  Start(child, names, (dir / "all.txt").string());
  ASSERT_EQ(child.Wait(), 0);
  const std::string all = ReadBytes(dir / "all.txt");
  struct Case {
    std::vector<std::string> args;
    rlim_t limit;
    std::string message;
    std::size_t atLeast;  // bytes of names
  };
  const fs::path saved = dir / "new.svs";
  const std::vector<Case> cases = {
      // 10 KiB end inside a Cyrillic letter.
      {names, 10 << 10,
       "sorvane-cli: cannot write the names to standard output: Disk full (File too large)\n",
       9 << 10},
      // Room for the message in its file (the limit is the process's), not for the weights.
      {{"--seed", "1", "--preset", "hiss", "--save", saved.string(), "--batches", "0"},
       100,
       "sorvane-cli: " + saved.string() + ": Disk full (File too large)\n",
       0},
  };
  for (const Case& c : cases) {
    Output out((dir / "names.txt").string());
    out.errPath = (dir / "err.txt").string();
    Start(child, c.args, out, {}, {{RLIMIT_FSIZE, c.limit}});
    const int status = child.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1)
        << c.args.back() << ": " << Describe(status);
    EXPECT_EQ(ReadBytes(dir / "err.txt"), c.message);
    const std::string got = ReadBytes(dir / "names.txt");
    EXPECT_TRUE(got.empty() || got.back() == '\n') << c.args.back() << ": cut line";
    EXPECT_TRUE(all.starts_with(got)) << c.args.back();
    EXPECT_GE(got.size(), c.atLeast) << c.args.back() << ": stopped before the limit";
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"all.txt", "err.txt", "names.txt"}))
        << c.args.back();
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
    Start(child, {"--seed", "1", "--lang", "en", "--count", "10000000", "--unique"}, out, {},
          {{RLIMIT_AS, rlim_t{100000} << 10}});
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

// A save to a FIFO that nobody reads waits for a reader, as any writer of one does, and a
// stop signal ends that wait.
TEST(interrupted, ASaveToAFifoNobodyReadsEnds) {
  const TempDir dir;
  const fs::path fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    Child child;
    Start(child, {"--seed", "1", "--save", fifo.string(), "--batches", "0"},
          (dir / "out.txt").string());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // in open(2) by now
    ASSERT_EQ(::kill(child.pid, signal), 0);
    const int status = WaitUpTo(child, std::chrono::seconds(3));
    ASSERT_NE(status, -1) << "signal " << signal << ": still waiting 3 s after it";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
        << "signal " << signal << ": " << Describe(status);
  }
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"fifo", "out.txt"}));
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
        {{RLIMIT_STACK, 64 << 10}});
  const int status = child.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Describe(status);
  EXPECT_EQ(SplitLines(ReadBytes(dir / "out.txt")).size(), 100000u);
}
#endif

}  // namespace
