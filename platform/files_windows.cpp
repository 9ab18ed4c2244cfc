#include <windows.h>
// After windows.h.
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "platform/files.hpp"
#include "platform/temporary_name.hpp"

namespace sorvane {
namespace {

namespace fs = std::filesystem;

// Not in every MinGW-w64 winerror.h.
constexpr DWORD kErrorDiskQuotaExceeded = 1295;

// The errno value of a Windows error, so that the layers above sort failures one way.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_UNIT:
    case ERROR_NOT_READY:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_CURRENT_DIRECTORY:
    case ERROR_NETWORK_ACCESS_DENIED:
      return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
      return EBUSY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case kErrorDiskQuotaExceeded:
      return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    default:
      return EIO;
  }
}

[[noreturn]] void Fail(int error) {
  throw std::system_error(error, std::generic_category());
}
[[noreturn]] void FailLast() {
  Fail(ErrnoOf(GetLastError()));
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Closes on every path out, so an exception never leaks the handle.
class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
  void Reset(HANDLE h) {
    if (ok()) CloseHandle(h_);
    h_ = h;
  }
  bool Close() {
    const BOOL closed = CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
    return closed != 0;
  }

 private:
  HANDLE h_;
};

bool WriteAll(HANDLE h, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD piece = static_cast<DWORD>(
        std::min<std::size_t>(bytes.size(), std::numeric_limits<DWORD>::max() / 2));
    DWORD written = 0;
    if (!WriteFile(h, bytes.data(), piece, &written, nullptr)) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

void WriteInPlace(const fs::path& target, std::string_view bytes) {
  Handle h(CreateFileW(target.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.ok()) FailLast();
  if (!WriteAll(h.get(), bytes)) FailLast();
  if (!h.Close()) FailLast();
}

[[noreturn]] void FailNoTemporary(const fs::path& folder, int error) {
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) FailLast();
  throw NoTemporaryFile(error, folder);
}

}  // namespace

fs::path PathFromUtf8(std::string_view utf8) {
  return fs::path(std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string Utf8FromPath(const fs::path& path) {
  const std::u8string u8 = path.u8string();
  return {reinterpret_cast<const char*>(u8.data()), u8.size()};
}

FileReader::FileReader(const fs::path& path) {
  // Others may go on writing or renaming the file while it is read, as on POSIX systems.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // A folder opens only with backup semantics; without them it is "access denied".
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
      Fail(EISDIR);
    Fail(ErrnoOf(error));
  }
  handle_ = reinterpret_cast<std::intptr_t>(h);
}

FileReader::~FileReader() {
  CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

std::size_t FileReader::Read(char* into, std::size_t size) {
  DWORD got = 0;
  const DWORD want =
      static_cast<DWORD>(std::min<std::size_t>(size, std::numeric_limits<DWORD>::max()));
  if (!ReadFile(reinterpret_cast<HANDLE>(handle_), into, want, &got, nullptr)) {
    // A pipe whose writer has closed ends like a file.
    if (GetLastError() == ERROR_BROKEN_PIPE) return 0;
    FailLast();
  }
  return got;
}

void SaveFileAtomically(const fs::path& given, std::string_view bytes, TemporaryWatch* watch) {
  // ReplaceFileW may fail on a bare file name (ERROR_DIRECTORY under Wine), so the save
  // works on the full path, as GetFullPathNameW makes it.
  std::error_code ec;
  const fs::path path = fs::absolute(given, ec);
  if (ec)
    Fail(ec.category() == std::generic_category() ? ec.value()
                                                  : ErrnoOf(static_cast<DWORD>(ec.value())));
  const DWORD attributes = GetFileAttributesW(path.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (!exists) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) Fail(ErrnoOf(error));
  }
  if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY)) Fail(EISDIR);
  if (exists) {
    // Refused as writing in place would be: a read-only file, one the user may not write,
    // and one another program holds open without letting others write it.
    Handle probe(CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!probe.ok()) FailLast();
    // A console, NUL or a pipe cannot be replaced; it is written like any stream.
    if (GetFileType(probe.get()) != FILE_TYPE_DISK) {
      probe.Close();
      return WriteInPlace(path, bytes);
    }
  }

  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(L".");
  fs::path temporary;
  Handle file(INVALID_HANDLE_VALUE);
  if (watch != nullptr) watch->Making();
  for (int attempt = 0; !file.ok() && attempt < kTemporaryNameAttempts; ++attempt) {
    temporary = folder / TemporaryName();
    HANDLE h = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    file.Reset(h);
    if (file.ok()) break;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
      FailNoTemporary(folder, ErrnoOf(error));
  }
  if (!file.ok()) FailNoTemporary(folder, EEXIST);
  if (watch != nullptr) watch->Made(temporary.c_str());

  const auto fail = [&](DWORD error) {
    if (file.ok()) file.Close();
    DeleteFileW(temporary.c_str());
    if (watch != nullptr) watch->Gone();
    Fail(ErrnoOf(error));
  };
  if (!WriteAll(file.get(), bytes)) fail(GetLastError());
  if (!FlushFileBuffers(file.get())) fail(GetLastError());
  if (!file.Close()) fail(GetLastError());
  // ReplaceFileW keeps the old file's attributes, security and streams; a new name is moved.
  const BOOL replaced = exists
                            ? ReplaceFileW(path.c_str(), temporary.c_str(), nullptr,
                                           REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                            : MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH);
  if (!replaced) fail(GetLastError());
  if (watch != nullptr) watch->Gone();
}

bool IsSameFile(std::FILE* stream, const fs::path& path) {
  const auto streamHandle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  if (streamHandle == INVALID_HANDLE_VALUE || GetFileType(streamHandle) != FILE_TYPE_DISK)
    return false;
  Handle target(CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!target.ok()) return false;
  BY_HANDLE_FILE_INFORMATION a{};
  BY_HANDLE_FILE_INFORMATION b{};
  return GetFileInformationByHandle(streamHandle, &a) &&
         GetFileInformationByHandle(target.get(), &b) &&
         a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

std::optional<int> ClosedDescriptorNamed(std::string) {
  return std::nullopt;
}

}  // namespace sorvane
