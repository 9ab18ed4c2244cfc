// The buffer of whole lines, the same on every system; writer_posix.cpp and
// writer_windows.cpp write it out and end a run that was asked to stop.
#include "cli/writer.hpp"

#include <cstdio>

#include "names/bulk.hpp"
#include "names/generators.hpp"

namespace sorvane::cli {

NameWriter::NameWriter(std::FILE* out) : out_(out), fd_(::fileno(out)) {
  // Whatever stdio holds (weights saved through the same stream) goes first.
  if (std::fflush(out_) != 0) WriteFailed(fd_);
}

std::span<char> NameWriter::Room() {
  static_assert(kBufferBytes >= kMostLinesAtOnce * kMaxLineBytes);
  if (kBufferBytes - used_ < kMostLinesAtOnce * kMaxLineBytes) Flush();
  return {buffer_.get() + used_, kBufferBytes - used_};
}

void NameWriter::Flush() {
  if (fd_ < 0) {
    if (used_ != 0 && std::fwrite(buffer_.get(), 1, used_, out_) != used_) WriteFailed(fd_);
  } else {
    WriteLines();
  }
  used_ = 0;
  EndIfStopped();
}

void NameWriter::Finish() {
  Flush();
  if (std::fflush(out_) != 0) WriteFailed(fd_);
}

}  // namespace sorvane::cli
