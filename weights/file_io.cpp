#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

#include "weights/weights.hpp"

namespace sorvane {
namespace {

namespace fs = std::filesystem;

// The program's message for a failed file operation, from the system's error number.
std::string FileErrorMessage(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return "File not found";
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EISDIR:  // a folder where a file belongs, as Windows reports it
      return "File access denied";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return "Disk full";
    case ENAMETOOLONG:
    case EINVAL:
      return "Invalid filename";
    default:
      return "I/O error " + std::to_string(error);
  }
}

[[noreturn]] void ThrowFileError(int error) {
  throw WeightError(FileErrorMessage(error), error);
}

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
  if (path.empty()) throw WeightError(FileErrorMessage(EINVAL));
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

// Writes into something that is not a file of its own (a terminal, a pipe, /dev/null), where
// nothing can be replaced; it is opened and written like any stream.
void WriteInPlace(const fs::path& target, std::string_view bytes) {
  Fd fd(::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
  if (fd.get() < 0) ThrowFileError(errno);
  if (!WriteAll(fd.get(), bytes)) ThrowFileError(errno);
  if (fd.Close() != 0) ThrowFileError(errno);
}

// Writes `bytes` to a new temporary file in the target's folder and renames it over the
// target once it is complete and on disk, so a failure at any step leaves the old file
// untouched and removes the temporary. An existing target keeps its permission bits; a
// target the user may not write is refused, as overwriting it in place would be. Only a
// regular file (or a new name) is ever replaced: a link is followed to its file, and a
// device or pipe is written in place.
void WriteFileAtomically(fs::path target, std::string_view bytes) {
  CheckName(target);
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) ThrowFileError(errno);
  if (exists && S_ISDIR(old.st_mode)) ThrowFileError(EISDIR);
  if (exists && ::access(target.c_str(), W_OK) != 0) ThrowFileError(errno);
  if (exists && !S_ISREG(old.st_mode)) return WriteInPlace(target, bytes);
  if (exists) {
    // The file itself, not a link to it, is what the rename replaces.
    std::error_code ec;
    fs::path resolved = fs::canonical(target, ec);
    if (ec) return WriteInPlace(target, bytes);  // a file without a name of its own
    target = std::move(resolved);
  }

  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  fs::path temporary;
  int raw = -1;
  for (int attempt = 0; raw < 0 && attempt < kTemporaryNameAttempts; ++attempt) {
    temporary = folder / TemporaryName();
    raw = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (raw < 0 && errno != EEXIST) ThrowFileError(errno);
  }
  if (raw < 0) ThrowFileError(EEXIST);
  Fd fd(raw);

  const auto fail = [&](int error) {
    if (fd.get() >= 0) fd.Close();
    ::unlink(temporary.c_str());
    ThrowFileError(error);
  };
  if (exists) ::fchmod(fd.get(), old.st_mode & 07777);  // best effort, as a copy would
  if (!WriteAll(fd.get(), bytes)) fail(errno);
  if (::fsync(fd.get()) != 0) fail(errno);
  if (fd.Close() != 0) fail(errno);
  if (::rename(temporary.c_str(), target.c_str()) != 0) fail(errno);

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

}  // namespace sorvane
