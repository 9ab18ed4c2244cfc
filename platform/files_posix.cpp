#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>

#include "platform/files.hpp"
#include "platform/temporary_name.hpp"
#include "platform/write_all_posix.hpp"

namespace sorvane {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(int error) {
  throw std::system_error(error, std::generic_category());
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

// As many links in a row as the system itself follows before it reports ELOOP.
constexpr int kMaxLinkHops = 40;

void WriteInPlace(const fs::path& target, std::string_view bytes) {
  Fd fd(::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
  if (fd.get() < 0) Fail(errno);
  if (!WriteAll(fd.get(), bytes)) Fail(errno);
  if (fd.Close() != 0) Fail(errno);
}

// The name a save replaces: `path` with the symbolic links of its last part followed, to an
// existing file or to the name a dangling link leads to, so that the link stays a link.
fs::path FollowLinks(fs::path path) {
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    if (hops == kMaxLinkHops) Fail(ELOOP);
    std::error_code ec;
    const fs::path next = fs::read_symlink(path, ec);
    if (ec) Fail(ec.value());
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
}

// A folder that is not there is the save's own file not found.
[[noreturn]] void FailNoTemporary(const fs::path& folder, int error) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) Fail(errno);
  throw NoTemporaryFile(error, folder);
}

}  // namespace

fs::path PathFromUtf8(std::string_view utf8) {
  return fs::path(std::string(utf8));
}
std::string Utf8FromPath(const fs::path& path) {
  return path.native();
}

FileReader::FileReader(const fs::path& path) : handle_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
  if (handle_ < 0) Fail(errno);
  struct stat st {};
  const int error = ::fstat(static_cast<int>(handle_), &st) != 0 ? errno
                    : S_ISDIR(st.st_mode)                        ? EISDIR
                                                                 : 0;
  if (error != 0) {
    ::close(static_cast<int>(handle_));
    Fail(error);
  }
}

FileReader::~FileReader() {
  ::close(static_cast<int>(handle_));
}

std::size_t FileReader::Read(char* into, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(static_cast<int>(handle_), into, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(errno);
    return static_cast<std::size_t>(n);
  }
}

void SaveFileAtomically(const fs::path& path, std::string_view bytes, TemporaryWatch* watch) {
  struct stat old {};
  const bool exists = ::stat(path.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) Fail(errno);
  if (exists && S_ISDIR(old.st_mode)) Fail(EISDIR);
  if (exists && ::access(path.c_str(), W_OK) != 0) Fail(errno);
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
  int raw = -1;
  if (watch != nullptr) watch->Making();
  for (int attempt = 0; raw < 0 && attempt < kTemporaryNameAttempts; ++attempt) {
    temporary = folder / TemporaryName();
    raw = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (raw < 0 && errno != EEXIST) FailNoTemporary(folder, errno);
  }
  if (raw < 0) FailNoTemporary(folder, EEXIST);
  Fd fd(raw);
  if (watch != nullptr) watch->Made(temporary.c_str());

  const auto fail = [&](int error) {
    if (fd.get() >= 0) fd.Close();
    ::unlink(temporary.c_str());
    if (watch != nullptr) watch->Gone();
    Fail(error);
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
  if (watch != nullptr) watch->Gone();

  // Make the rename itself durable; the save has succeeded whatever this reports.
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
}

bool IsSameFile(std::FILE* stream, const fs::path& path) {
  struct stat target {};
  if (::stat(path.c_str(), &target) != 0) return false;
  struct stat st {};
  return ::fstat(::fileno(stream), &st) == 0 && st.st_dev == target.st_dev &&
         st.st_ino == target.st_ino;
}

std::optional<int> ClosedDescriptorNamed(std::string path) {
  for (int hops = 0; hops < 8; ++hops) {
    for (const std::string_view folder : {"/proc/self/fd/", "/dev/fd/"})
      if (path.starts_with(folder)) {
        int fd = -1;
        const char* digits = path.c_str() + folder.size();
        const auto [end, error] = std::from_chars(digits, path.c_str() + path.size(), fd);
        if (error == std::errc() && *end == '\0' && end != digits) {
          if (::fcntl(fd, F_GETFD) < 0) return fd;
          return std::nullopt;
        }
      }
    std::array<char, 256> link{};
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size() - 1);
    if (n <= 0) return std::nullopt;
    path.assign(link.data(), static_cast<std::size_t>(n));
  }
  return std::nullopt;
}

}  // namespace sorvane
