// The writer on POSIX systems: stop signals, and write(2) on the output's descriptor.
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "cli/run_error.hpp"
#include "cli/stop.hpp"
#include "cli/writer.hpp"
#include "faults/faults.hpp"
#include "names/generators.hpp"

namespace sorvane::cli {
namespace {

static_assert(kMaxLineBytes <= PIPE_BUF);

// How long a run asked to stop may still spend finishing its last line.
constexpr int kLastLineMs = 20;

// The signal that asked a run writing names to stop, 0 while none has.
volatile std::sig_atomic_t gStopSignal = 0;
pthread_t gWritingThread;

// The signal may reach a thread that makes names, whose system calls do not matter; the
// writing thread's may wait on a full pipe, so it is the one interrupted.
extern "C" void OnStopSignal(int signal) {
  if (!::pthread_equal(::pthread_self(), gWritingThread)) {
    ::pthread_kill(gWritingThread, signal);
    return;
  }
  if (gStopSignal != 0) EndBySignal(signal);
  gStopSignal = signal;
  // Whatever the output does from here (a reader that has stopped reading, a write that
  // began just before this), the run ends within a short, fixed time.
  itimerval deadline{};
  deadline.it_value.tv_usec = kLastLineMs * 1000;
  ::setitimer(ITIMER_REAL, &deadline, nullptr);
}

extern "C" void OnStopDeadline(int) {
  EndBySignal(gStopSignal != 0 ? gStopSignal : SIGTERM);
}

// The rest of the last line, as far as the output takes it within a few milliseconds: a
// reader that has stopped reading gets the line cut.
void WriteWhole(int fd, std::string_view bytes) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLastLineMs / 2);
  while (!bytes.empty()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    pollfd writable{fd, POLLOUT, 0};
    if (left.count() <= 0 || ::poll(&writable, 1, static_cast<int>(left.count())) <= 0) return;
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return;
    if (n > 0) bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

std::string DescriptorName(int fd) {
  switch (fd) {
    case 0:
      return "standard input";
    case 1:
      return "standard output";
    case 2:
      return "standard error";
    default:
      break;
  }
  if (fd < 0) return "the output";
  std::array<char, 4096> path{};
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(link.c_str(), path.data(), path.size() - 1);
  if (n <= 0) return "descriptor " + std::to_string(fd);
  return Printable(std::string(path.data(), static_cast<std::size_t>(n)));
}

StopSignals::StopSignals() {
  gStopSignal = 0;
  gWritingThread = ::pthread_self();
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
    ::sigaction(kStopSignals[i], nullptr, &old_[i]);
    // An ignored signal stays ignored, as `nohup` wants.
    if (old_[i].sa_handler != SIG_IGN) ::sigaction(kStopSignals[i], &action, nullptr);
  }
  action.sa_handler = OnStopDeadline;
  ::sigaction(SIGALRM, &action, &oldDeadline_);
}

StopSignals::~StopSignals() {
  const itimerval none{};
  ::setitimer(ITIMER_REAL, &none, nullptr);
  ::sigaction(SIGALRM, &oldDeadline_, nullptr);
  for (std::size_t i = 0; i < kStopSignals.size(); ++i)
    ::sigaction(kStopSignals[i], &old_[i], nullptr);
}

void NameWriter::EndIfStopped() {
  if (gStopSignal != 0) EndBySignal(gStopSignal);
}

// A write that fails after a stop signal (a terminal hung up) ends by the signal.
void NameWriter::WriteFailed(int fd) {
  EndIfStopped();
  throw RunError("cannot write the names to " + DescriptorName(fd) + ": " + SystemErrorText(errno));
}

namespace {

// The length of the part of a line at the end of `bytes`, which begin on a line end.
std::size_t PartialLine(std::string_view bytes) {
  const std::size_t end = bytes.rfind('\n');
  return end == std::string_view::npos ? bytes.size() : bytes.size() - end - 1;
}

// A file cut short inside a line (the disk full, the size limit reached) is cut back to the
// line's start, so that a reader of a half-written file still finds only whole names.
void DropPartialLine(int fd, std::size_t partial) {
  if (partial == 0) return;
  const int error = errno;
  const off_t end = ::lseek(fd, 0, SEEK_CUR);
  if (end >= static_cast<off_t>(partial)) {
    while (::ftruncate(fd, end - static_cast<off_t>(partial)) != 0 && errno == EINTR) {
    }
  }
  errno = error;
}

// How much a pipe takes in one write that cannot wait, and so cannot be cut short by a stop
// signal: PIPE_BUF bytes, which a pipe takes whole or not at all, or on Linux the whole of an
// empty pipe, whose write then only copies into free pages. The second spares a reader that
// keeps up a wake-up for every few thousand bytes.
std::size_t PipeWriteAtOnce(int fd) {
#if defined(__linux__)
  int queued = 0;
  if (::ioctl(fd, FIONREAD, &queued) == 0 && queued == 0) {
    const int size = ::fcntl(fd, F_GETPIPE_SZ);
    if (size > PIPE_BUF) return static_cast<std::size_t>(size);
  }
#endif
  return PIPE_BUF;
}

}  // namespace

// The buffer through write(2). A pipe is written in pieces that it takes whole or not at
// all (PipeWriteAtOnce), whether a stop signal cuts a wait short or the pipe is
// non-blocking, each ending on a line end, so its reader never sees a line cut, however far
// behind it is. A regular file is
// never cut short by a signal, only by a full disk or a size limit. Anything else (a
// terminal, a socket) may be, and then gets the rest of its line where that takes no
// waiting. Output left non-blocking by whoever started the run is waited for, as a blocking
// one would be.
void NameWriter::WriteLines() {
  if (sink_ == Sink::kUnknown) {
    struct stat st {};
    sink_ = ::fstat(fd_, &st) != 0 ? Sink::kOther
            : S_ISFIFO(st.st_mode) ? Sink::kPipe
            : S_ISREG(st.st_mode)  ? Sink::kFile
                                   : Sink::kOther;
  }
  const char* const bytes = buffer_.get();
  for (std::size_t done = 0; done < used_;) {
    if (gStopSignal != 0) {
      const std::string_view rest(bytes + done, used_ - done);
      if (done != 0 && bytes[done - 1] != '\n')
        WriteWhole(fd_, rest.substr(0, rest.find('\n') + 1));
      EndBySignal(gStopSignal);
    }
    std::size_t piece = used_ - done;
    if (sink_ == Sink::kPipe) {
      const std::size_t most = PipeWriteAtOnce(fd_);
      // A line is far shorter than PIPE_BUF, so the piece always holds one.
      if (piece > most) piece = std::string_view(bytes + done, most).rfind('\n') + 1;
    }
    const ssize_t n = ::write(fd_, bytes + done, piece);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd writable{fd_, POLLOUT, 0};
      ::poll(&writable, 1, -1);  // a stop signal cuts it short
    } else if (n < 0 && errno != EINTR) {
      if (sink_ == Sink::kFile) DropPartialLine(fd_, PartialLine({bytes, done}));
      WriteFailed(fd_);
    }
  }
}

}  // namespace sorvane::cli
