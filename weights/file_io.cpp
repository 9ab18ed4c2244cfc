#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

#include "names/utf8.hpp"
#include "weights/weights.hpp"

namespace sorvane {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void ThrowFileError(int error) { ThrowSystemError(error); }

// Closes on every path out, so an exception never leaks the descriptor.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closing reports the last write errors of some file systems, so a save checks it.
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

void CheckName(const fs::path& path) {
  if (path.empty()) throw FaultError(Fault::kBadFilename);
}

// A file read in pieces of a fixed size into one buffer, so reading costs the same memory
// whatever the file's size; a pipe or a device reads like a file.
class PieceReader {
 public:
  static constexpr std::size_t kPieceBytes = 1 << 16;

  explicit PieceReader(const fs::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_.get() < 0) ThrowFileError(errno);
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0) ThrowFileError(errno);
    if (S_ISDIR(st.st_mode)) ThrowFileError(EISDIR);
  }

  // The next piece; empty at the end of the file.
  std::string_view Next() {
    for (;;) {
      const ssize_t n = ::read(fd_.get(), buffer_.get(), kPieceBytes);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ThrowFileError(errno);
      return {buffer_.get(), static_cast<std::size_t>(n)};
    }
  }

 private:
  Fd fd_;
  std::unique_ptr<char[]> buffer_ = std::make_unique<char[]>(kPieceBytes);
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A name no other save uses at the same moment: process id, clock and a counter mixed.
std::string TemporaryName() {
  static std::uint64_t counter = 0;
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::uint64_t x = static_cast<std::uint64_t>(ts.tv_nsec) ^
                    static_cast<std::uint64_t>(ts.tv_sec) << 30 ^
                    static_cast<std::uint64_t>(::getpid()) << 20 ^ ++counter * 0x9E3779B97F4A7C15u;
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9u;
  x ^= x >> 29;
  char name[32];
  std::snprintf(name, sizeof name, ".sorvane-%012llx.tmp",
                static_cast<unsigned long long>(x & 0xFFFFFFFFFFFFu));
  return name;
}

constexpr int kTemporaryNameAttempts = 100;
// As many links in a row as the system itself follows before it reports ELOOP.
constexpr int kMaxLinkHops = 40;

// Writes into something that is not a file of its own (a terminal, a pipe, /dev/null), where
// nothing can be replaced; it is opened and written like any stream.
void WriteInPlace(const fs::path& target, std::string_view bytes) {
  Fd fd(::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
  if (fd.get() < 0) ThrowFileError(errno);
  if (!WriteAll(fd.get(), bytes)) ThrowFileError(errno);
  if (fd.Close() != 0) ThrowFileError(errno);
}

// The name a save replaces: `path` with the symbolic links of its last part followed, to an
// existing file or to the name a dangling link leads to, so that the link stays a link.
fs::path FollowLinks(fs::path path) {
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    if (hops == kMaxLinkHops) ThrowFileError(ELOOP);
    std::error_code ec;
    const fs::path next = fs::read_symlink(path, ec);
    if (ec) ThrowFileError(ec.value());
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
}

// The signals that end a process by default while a save is under way: the temporary file
// of the save is removed first, so that no `.sorvane-*.tmp` is left behind.
constexpr std::array<int, 3> kEndingSignals = {SIGINT, SIGTERM, SIGHUP};

// The temporary file of the save under way, in memory a signal handler may read.
char gTemporary[PATH_MAX];
volatile std::sig_atomic_t gHaveTemporary = 0;

extern "C" void RemoveTemporaryAndEnd(int signal) {
  if (gHaveTemporary != 0) ::unlink(gTemporary);
  struct sigaction deflt {};
  deflt.sa_handler = SIG_DFL;
  ::sigaction(signal, &deflt, nullptr);
  ::raise(signal);  // delivered when the handler returns, by the default action
}

// While it lives, the ending signals whose action is the default one remove the temporary
// file before they end the process; a caller that handles them itself keeps its handler.
class TemporaryGuard {
 public:
  TemporaryGuard() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal : kEndingSignals) sigaddset(&ending, signal);
    ::pthread_sigmask(SIG_BLOCK, &ending, &mask_);
  }
  ~TemporaryGuard() {
    gHaveTemporary = 0;
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
      if (replaced_[i]) ::sigaction(kEndingSignals[i], &old_[i], nullptr);
    Unblock();
  }
  TemporaryGuard(const TemporaryGuard&) = delete;
  TemporaryGuard& operator=(const TemporaryGuard&) = delete;

  // Called with the signals blocked, right after the file is made, so that no signal comes
  // between its making and its being known.
  void Guard(const fs::path& temporary) {
    const std::string& name = temporary.native();
    if (name.size() < sizeof gTemporary) {
      std::memcpy(gTemporary, name.c_str(), name.size() + 1);
      gHaveTemporary = 1;
      struct sigaction action {};
      action.sa_handler = RemoveTemporaryAndEnd;
      sigemptyset(&action.sa_mask);
      for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
        ::sigaction(kEndingSignals[i], nullptr, &old_[i]);
        replaced_[i] = old_[i].sa_handler == SIG_DFL;
        if (replaced_[i]) ::sigaction(kEndingSignals[i], &action, nullptr);
      }
    }
    Unblock();
  }
  // The file is renamed or removed: a signal may end the process as it would have.
  void Release() { gHaveTemporary = 0; }

 private:
  void Unblock() {
    if (unblocked_) return;
    unblocked_ = true;
    ::pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
  }

  sigset_t mask_{};
  bool unblocked_ = false;
  std::array<struct sigaction, kEndingSignals.size()> old_{};
  std::array<bool, kEndingSignals.size()> replaced_{};
};

// A folder that is not there is the save's own file not found; one that is there but takes
// no new file (read-only, or /proc) is told as such, though the file itself may be writable.
[[noreturn]] void ThrowNoTemporary(const fs::path& folder, int error) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) ThrowFileError(errno);
  // A folder that is there but takes no new file (/proc) reports the file as not found.
  ThrowSystemError(error == ENOENT ? EACCES : error,
                   "No temporary file can be made in " + Printable(folder.string()));
}

// Writes `bytes` to a new temporary file in the target's folder and renames it over the
// target once it is complete and on disk, so a failure at any step leaves the old file
// untouched and removes the temporary. A target the user may not write is refused, as
// overwriting it in place would be. An existing target keeps its permission bits (less
// setuid and setgid, which must not pass to new content) and, where the process may give
// them, its owner and group. Only a regular file (or a new name) is ever replaced: a link,
// dangling or not, is followed to its file, and a device or pipe is written in place.
void WriteFileAtomically(const fs::path& path, std::string_view bytes) {
  CheckName(path);
  struct stat old {};
  const bool exists = ::stat(path.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) ThrowFileError(errno);
  if (exists && S_ISDIR(old.st_mode)) ThrowFileError(EISDIR);
  if (exists && ::access(path.c_str(), W_OK) != 0) ThrowFileError(errno);
  if (exists && !S_ISREG(old.st_mode)) return WriteInPlace(path, bytes);
  const fs::path target = FollowLinks(path);
  if (exists) {
    // A file reached through a link with no name of its own (/proc/self/fd/N of a deleted
    // file) cannot be replaced by name.
    struct stat found {};
    if (::stat(target.c_str(), &found) != 0 || found.st_dev != old.st_dev ||
        found.st_ino != old.st_ino)
      return WriteInPlace(path, bytes);
  }

  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  fs::path temporary;
  TemporaryGuard guard;
  int raw = -1;
  for (int attempt = 0; raw < 0 && attempt < kTemporaryNameAttempts; ++attempt) {
    temporary = folder / TemporaryName();
    raw = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (raw < 0 && errno != EEXIST) ThrowNoTemporary(folder, errno);
  }
  if (raw < 0) ThrowNoTemporary(folder, EEXIST);
  Fd fd(raw);
  guard.Guard(temporary);

  const auto fail = [&](int error) {
    if (fd.get() >= 0) fd.Close();
    ::unlink(temporary.c_str());
    guard.Release();
    ThrowFileError(error);
  };
  if (exists) {
    // Best effort, as a copy would: a user may give a file only a group of their own.
    constexpr auto kKeepOwner = static_cast<uid_t>(-1);
    if (::fchown(fd.get(), old.st_uid, old.st_gid) != 0 &&
        ::fchown(fd.get(), kKeepOwner, old.st_gid) != 0) {
      // Neither: the new file is the user's own, as a file they make is.
    }
    ::fchmod(fd.get(), old.st_mode & 01777);
  }
  if (!WriteAll(fd.get(), bytes)) fail(errno);
  if (::fsync(fd.get()) != 0) fail(errno);
  if (fd.Close() != 0) fail(errno);
  if (::rename(temporary.c_str(), target.c_str()) != 0) fail(errno);
  guard.Release();

  // Make the rename itself durable; the save has succeeded whatever this reports.
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
}

}  // namespace

void SaveWeightFile(const fs::path& path, const WeightTables& tables) {
  WriteFileAtomically(path, FormatWeightFile(tables));
}

WeightTables LoadWeightFile(const fs::path& path) {
  CheckName(path);
  PieceReader file(path);
  return ReadWeightFile([&] { return file.Next(); });
}

void WeightsFromSampleFile(const fs::path& path, Language language, WeightTables& tables) {
  CheckName(path);
  PieceReader file(path);
  WeightsFromSamplePieces([&] { return file.Next(); }, language, tables);
}

void ReadTextFilePieces(const fs::path& path, const std::function<void(std::string_view)>& take) {
  CheckName(path);
  PieceReader file(path);
  for (std::string_view piece = file.Next(); !piece.empty(); piece = file.Next()) {
    if (piece.find('\0') != std::string_view::npos) throw FaultError(Fault::kNotText);
    take(piece);
  }
}

}  // namespace sorvane
