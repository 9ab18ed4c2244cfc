#include <windows.h>

#include <cstdio>

#include "cli/stop.hpp"

namespace sorvane::cli {
namespace {

// What a console program ended by Ctrl+C returns, as cmd and PowerShell know it.
constexpr UINT kControlCExit = 0xC000013Au;

volatile LONG gStopDuringSave = 0;

// A save's temporary file is open without sharing, so another thread cannot remove it: the
// stop waits for the save to end (the old file kept or the new one in place, no temporary
// either way) and ends the process then.
BOOL WINAPI OnStopDuringSave(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  InterlockedExchange(&gStopDuringSave, static_cast<LONG>(event) + 1);
  return TRUE;
}

}  // namespace

SaveGuard::SaveGuard() {
  InterlockedExchange(&gStopDuringSave, 0);
  SetConsoleCtrlHandler(OnStopDuringSave, TRUE);
}

void SaveGuard::Making() {}

void SaveGuard::Made(const wchar_t*) {}

void SaveGuard::Gone() {}

SaveGuard::~SaveGuard() {
  SetConsoleCtrlHandler(OnStopDuringSave, FALSE);
  if (gStopDuringSave == 0) return;
  std::fflush(stderr);  // buffered (main_windows.cpp), and ExitProcess would drop it
  ExitProcess(kControlCExit);
}

}  // namespace sorvane::cli
