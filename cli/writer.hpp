#pragma once

// The output of names: a buffer of whole lines, and the stop signals that end a run on a
// line end.

#ifndef _WIN32
#include <signal.h>
#endif

#include <array>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <span>

#include "cli/stop.hpp"

namespace sorvane::cli {

// While names are written: stop signals go to the writer, without restarting the system
// call they interrupt. The first one is only noted: the writer ends the output on a whole
// line and then ends the process by it, within a few milliseconds whatever the output does
// (SIGALRM's timer sees to that). A second one ends it at once.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

#ifndef _WIN32  // on Windows, Ctrl+C and Ctrl+Break (cli/writer_windows.cpp)
 private:
  std::array<struct sigaction, kStopSignals.size()> old_{};
  struct sigaction oldDeadline_ {};
#endif
};

// Names are written through a large buffer: at tens of millions of names per second, a
// stdio call per name would cost more than making the name. The buffer holds whole lines
// only, and goes out with write(2) where the output has a descriptor, so that the output
// ends on a line end however the run ends: a pipe takes pieces that end on a line end and
// that it takes whole or not at all, a file cut short by a full disk or a size limit loses
// its part of a line again, and anything else gets its last line finished before a stop.
// Lines are pulled into it (NameLines).
class NameWriter {
 public:
  explicit NameWriter(std::FILE* out);

  // Room for at least a full run of lines (kMostLinesAtOnce of kMaxLineBytes), the buffer
  // written out first where less is left.
  std::span<char> Room();
  // The first `bytes` bytes of the room last given now hold whole lines.
  void Filled(std::size_t bytes) { used_ += bytes; }

  void Flush();

  // The end of the run: all is written, or the reason why not is thrown.
  void Finish();

  // Names still in the buffer are dropped, so a failed run prints as little as possible.
  void Discard() { used_ = 0; }

 private:
  static constexpr std::size_t kBufferBytes = 1 << 16;

  // Each system's own (writer_posix.cpp, writer_windows.cpp): the buffer out through the
  // output's descriptor, ending on a line end; the end of the process by a stop asked for,
  // if one was; a write that failed, which ends by such a stop or throws RunError.
  void WriteLines();
  static void EndIfStopped();
  [[noreturn]] static void WriteFailed(int fd);

  // What the output is, as far as ending on a line end goes (writer_posix.cpp).
  enum class Sink { kUnknown, kPipe, kFile, kOther };

  std::FILE* out_;
  int fd_;
  Sink sink_ = Sink::kUnknown;
  // On the heap: a thread's stack may be as small as 64 KiB.
  std::unique_ptr<char[]> buffer_ = std::make_unique<char[]>(kBufferBytes);
  std::size_t used_ = 0;
};

}  // namespace sorvane::cli
