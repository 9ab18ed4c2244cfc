#include "call_lock.hpp"

#include <chrono>

#include "errors.hpp"

namespace sorvane_python {

namespace {

// Far below the 0.1 s in which a Python program answers Ctrl+C, far above the cost of a wait.
constexpr auto kWaitSlice = std::chrono::milliseconds(5);

}  // namespace

void CallLock::Acquire() {
  if (!mutex_.try_lock()) {
    if (owner_.load() == std::this_thread::get_id()) RaiseBusyInThisThread(what_);
    for (;;) {
      bool held;
      {
        py::gil_scoped_release unlocked;
        held = mutex_.try_lock_for(kWaitSlice);
      }
      if (held) break;
      // Only the main thread runs handlers; elsewhere this returns 0 at once.
      if (PyErr_CheckSignals() != 0) throw py::error_already_set();
    }
  }
  owner_.store(std::this_thread::get_id());
}

void CallLock::Release() {
  owner_.store(std::thread::id());
  mutex_.unlock();
}

}  // namespace sorvane_python
