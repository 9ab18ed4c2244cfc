// The writer on Windows: Ctrl+C and Ctrl+Break (SetConsoleCtrlHandler) in place of signals,
// _write in place of write(2); the output is bytes, exactly as on Linux.
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "cli/run_error.hpp"
#include "cli/writer.hpp"
#include "faults/faults.hpp"

namespace sorvane::cli {
namespace {

// What a console program ended by Ctrl+C returns, as cmd and PowerShell know it.
constexpr UINT kControlCExit = 0xC000013Au;

// Ctrl+C or Ctrl+Break asked the run to stop, 0 while none has. The handler runs on a
// thread the system starts for it; a second stop ends the process at once.
volatile LONG gStop = 0;

[[noreturn]] void EndByStop() {
  ExitProcess(kControlCExit);
}

BOOL WINAPI OnStop(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  if (InterlockedExchange(&gStop, 1) != 0) EndByStop();
  return TRUE;
}

long WriteSome(int fd, const char* bytes, std::size_t size) {
  return _write(fd, bytes, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}

}  // namespace

void NameWriter::EndIfStopped() {
  if (gStop == 0) return;
  std::fflush(stderr);  // buffered (main_windows.cpp), and ExitProcess would drop it
  EndByStop();
}

void NameWriter::WriteFailed(int fd) {
  EndIfStopped();
  // A reader that has had enough (`| more`, `| Select-Object -First 5`) closes the pipe; as
  // on POSIX systems, where SIGPIPE ends the process, that ends the run without a word.
  // msvcrt reports it as EINVAL, with the system's own error in _doserrno.
  if (errno == EPIPE || _doserrno == ERROR_BROKEN_PIPE || _doserrno == ERROR_NO_DATA ||
      _doserrno == ERROR_PIPE_NOT_CONNECTED) {
    std::fflush(stderr);
    std::_Exit(0);
  }
  throw RunError("cannot write the names to " + DescriptorName(fd) + ": " + SystemErrorText(errno));
}

// No /proc here to tell a descriptor's file by, so one beyond the standard three goes by number.
std::string DescriptorName(int fd) {
  static constexpr const char* kStandard[] = {"standard input", "standard output",
                                              "standard error"};
  if (fd >= 0 && fd < 3) return kStandard[fd];
  return fd < 0 ? "the output" : "descriptor " + std::to_string(fd);
}

StopSignals::StopSignals() {
  InterlockedExchange(&gStop, 0);
  SetConsoleCtrlHandler(OnStop, TRUE);
}

StopSignals::~StopSignals() {
  SetConsoleCtrlHandler(OnStop, FALSE);
}

// The buffer holds whole lines and a write is never cut short by a stop here, so the
// output always ends on a line end.
void NameWriter::WriteLines() {
  for (std::size_t done = 0; done < used_;) {
    const long n = WriteSome(fd_, buffer_.get() + done, used_ - done);
    if (n < 0) WriteFailed(fd_);
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace sorvane::cli
