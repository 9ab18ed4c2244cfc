// The lock that makes each call of a shared Stream or iterator one unbroken run.
#pragma once

// clang-format off
#include <pybind11/pybind11.h>
// clang-format on

#include <atomic>
#include <mutex>
#include <thread>

namespace sorvane_python {

namespace py = pybind11;

// Waited for as Python waits for its own locks: without the GIL, since the thread that
// holds it may need the GIL to finish, and stopped by Ctrl+C, whose handler runs between
// short waits. A signal handler that calls what its own thread holds is refused, for that
// wait would never end.
class CallLock {
 public:
  explicit CallLock(const char* what) : what_(what) {}
  CallLock(const CallLock&) = delete;
  CallLock& operator=(const CallLock&) = delete;

  class Held {
   public:
    explicit Held(CallLock& lock) : lock_(lock) { lock_.Acquire(); }
    ~Held() { lock_.Release(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

   private:
    CallLock& lock_;
  };

 private:
  void Acquire();
  void Release();

  std::timed_mutex mutex_;
  std::atomic<std::thread::id> owner_{};
  const char* what_;
};

}  // namespace sorvane_python
