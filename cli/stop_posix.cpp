#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstring>

#include "cli/stop.hpp"

namespace sorvane::cli {
namespace {

// The temporary file of the save under way, in memory a signal handler may read.
char gTemporary[PATH_MAX];
volatile std::sig_atomic_t gHaveTemporary = 0;
std::array<struct sigaction, kStopSignals.size()> gOldSaveActions{};
std::array<bool, kStopSignals.size()> gReplacedForSave{};
sigset_t gMaskBeforeSave;
bool gBlockedForSave = false;

extern "C" void RemoveTemporaryAndEnd(int signal) {
  if (gHaveTemporary != 0) ::unlink(gTemporary);
  EndBySignal(signal);
}

void SetSaveMask(int how) {
  sigset_t ending;
  sigemptyset(&ending);
  for (const int signal : kStopSignals) sigaddset(&ending, signal);
  ::pthread_sigmask(how, &ending, how == SIG_BLOCK ? &gMaskBeforeSave : nullptr);
}

}  // namespace

// The ending signals are blocked from just before the temporary file is made until it is
// known, so that none comes between its making and its being recorded, and at no other
// time: a save that waits elsewhere (for the reader of a FIFO) can be stopped as usual.
SaveGuard::SaveGuard() = default;

void SaveGuard::Making() {
  if (!gBlockedForSave) SetSaveMask(SIG_BLOCK);
  gBlockedForSave = true;
}

void SaveGuard::Made(const char* name) {
  const std::size_t size = std::strlen(name);
  if (size < sizeof gTemporary) {
    std::memcpy(gTemporary, name, size + 1);
    gHaveTemporary = 1;
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryAndEnd;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
      ::sigaction(kStopSignals[i], nullptr, &gOldSaveActions[i]);
      // A handler of the program's own (or an ignored signal) is kept.
      gReplacedForSave[i] = gOldSaveActions[i].sa_handler == SIG_DFL;
      if (gReplacedForSave[i]) ::sigaction(kStopSignals[i], &action, nullptr);
    }
  }
  if (gBlockedForSave) ::pthread_sigmask(SIG_SETMASK, &gMaskBeforeSave, nullptr);
  gBlockedForSave = false;
}

void SaveGuard::Gone() {
  gHaveTemporary = 0;
}

SaveGuard::~SaveGuard() {
  gHaveTemporary = 0;
  for (std::size_t i = 0; i < kStopSignals.size(); ++i)
    if (gReplacedForSave[i]) ::sigaction(kStopSignals[i], &gOldSaveActions[i], nullptr);
  gReplacedForSave = {};
  if (gBlockedForSave) ::pthread_sigmask(SIG_SETMASK, &gMaskBeforeSave, nullptr);
  gBlockedForSave = false;
}

void TakeFileSizeLimitAsError() {
  ::signal(SIGXFSZ, SIG_IGN);
}

void EndBySignal(int signal) {
  struct sigaction deflt {};
  deflt.sa_handler = SIG_DFL;
  ::sigaction(signal, &deflt, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);
}

}  // namespace sorvane::cli
