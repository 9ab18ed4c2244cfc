/*
 * Points descriptor 2 at an in-memory file and later replays that file to the saved descriptor. A
 * negative held_ marks that nothing is held, so a second PassOn does nothing.
 */
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

#include "platform/held_stderr.hpp"
#include "platform/write_all_posix.hpp"

namespace sorvane {

HeldStderr::HeldStderr()
    : stderr_(::dup(STDERR_FILENO)), held_(::memfd_create("sorvane-stderr", MFD_CLOEXEC)) {
  std::fflush(stderr);
  if (stderr_ < 0 || held_ < 0 || ::dup2(held_, STDERR_FILENO) < 0) {
    if (held_ >= 0) ::close(held_);
    if (stderr_ >= 0) ::close(stderr_);
    held_ = stderr_ = -1;
  }
}

HeldStderr::~HeldStderr() {
  PassOn();
}

void HeldStderr::WriteReal(std::string_view text) const {
  WriteAll(stderr_ >= 0 ? stderr_ : STDERR_FILENO, text);
}

void HeldStderr::PassOn() {
  if (held_ < 0) return;
  // Text still buffered must reach the memory file before descriptor 2 changes back, or it would
  // come out ahead of what was held.
  std::fflush(stderr);
  ::dup2(stderr_, STDERR_FILENO);
  char buffer[4096];
  ssize_t n = 0;
  ::lseek(held_, 0, SEEK_SET);
  while ((n = ::read(held_, buffer, sizeof buffer)) > 0)
    WriteAll(STDERR_FILENO, std::string_view(buffer, static_cast<std::size_t>(n)));
  ::close(held_);
  ::close(stderr_);
  held_ = stderr_ = -1;
}

}  // namespace sorvane
