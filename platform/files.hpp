#pragma once

// Files as the program uses them, the same on POSIX systems and Windows. A path given as a
// string is UTF-8 everywhere; a std::filesystem::path holds the system's own form (wide on
// Windows), so what crosses into the system is converted once, here. A failure is thrown as
// std::system_error of std::generic_category() with an errno value; the Windows side maps
// its own errors onto those numbers (a file another program holds open is EBUSY).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace sorvane {

std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

// A file read in pieces; a pipe or a device reads like a file, a folder is EISDIR.
class FileReader {
 public:
  explicit FileReader(const std::filesystem::path& path);
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  // Up to `size` bytes into `into`; 0 at the end of the file.
  std::size_t Read(char* into, std::size_t size);

 private:
  std::intptr_t handle_;
};

// Told of the temporary file of a save while it exists, so that a program that may be ended
// in the middle of a save can remove it. The library itself never handles a signal.
class TemporaryWatch {
 public:
  // The temporary file is about to be made; called once, just before. Until Made() or the
  // end of the save, the program must not end without a chance to remove it.
  virtual void Making() {}
  // The temporary file exists under `name` (the system's own form, NUL-ended); called once.
  virtual void Made(const std::filesystem::path::value_type* name) = 0;
  // It is renamed into place or removed.
  virtual void Gone() = 0;

 protected:
  ~TemporaryWatch() = default;
};

// No temporary file could be made in `folder`, which is there: a read-only folder or one
// that takes no new file, though the target itself may be writable.
class NoTemporaryFile : public std::system_error {
 public:
  NoTemporaryFile(int error, std::filesystem::path folder)
      : std::system_error(error, std::generic_category()), folder_(std::move(folder)) {}
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
};

// Saves `bytes` as the file `path`: written to a new temporary file in the same folder,
// flushed to disk, then put in the old file's place in one step (rename, ReplaceFileW), so a
// failure at any step leaves the old file as it was and removes the temporary. A target
// the user may not write is refused, as writing it in place would be. On POSIX systems an
// existing file keeps its permission bits (less setuid and setgid) and, where the process
// may give them, its owner and group; a symbolic link is followed to its file and stays a
// link. What is not a file of its own (a terminal, a pipe, /dev/null, NUL) is written in
// place. Temporary names are unique across threads and processes.
void SaveFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                        TemporaryWatch* watch = nullptr);

// Whether `stream` is open on the file that `path` names (by device and inode, or by volume
// and file index), so /dev/stdout and the file's own name are both found.
bool IsSameFile(std::FILE* stream, const std::filesystem::path& path);

// The descriptor a path such as /dev/stdout or /proc/self/fd/1 stands for, followed through
// its links, if that descriptor is closed; none for any other path (always on Windows,
// which has no such names).
std::optional<int> ClosedDescriptorNamed(std::string path);

}  // namespace sorvane
