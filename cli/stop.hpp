#pragma once

// A save stopped from outside (SIGINT, SIGTERM, SIGHUP; Ctrl+C, Ctrl+Break on Windows).
// Only the command line handles them; the library leaves the host's signals alone.

#if !defined(_WIN32)
#include <signal.h>
#endif

#include <array>
#include <filesystem>

#include "platform/files.hpp"

namespace sorvane::cli {

#if !defined(_WIN32)
// The signals that stop a run or a save.
inline constexpr std::array<int, 3> kStopSignals = {SIGINT, SIGTERM, SIGHUP};
#endif

// Around a save: a stop that comes while its temporary file exists removes that file and
// then ends the process as it would have, so an interrupted save leaves the old file and no
// temporary behind.
class SaveGuard final : public TemporaryWatch {
 public:
  SaveGuard();
  ~SaveGuard();
  SaveGuard(const SaveGuard&) = delete;
  SaveGuard& operator=(const SaveGuard&) = delete;

  void Making() override;
  void Made(const std::filesystem::path::value_type* name) override;
  void Gone() override;
};

#if !defined(_WIN32)
// A file-size limit (`ulimit -f`) reached becomes a write that fails with EFBIG, reported
// and cleaned up after like a full disk, rather than SIGXFSZ ending the process with a
// line cut and a save's temporary file left behind.
void TakeFileSizeLimitAsError();

// Ends the process by `signal` as if it had never been caught, so that the shell sees the
// status it expects (130 for SIGINT, 143 for SIGTERM). Safe in a signal handler.
[[noreturn]] void EndBySignal(int signal);
#endif

}  // namespace sorvane::cli
