// Loaded ahead of the C library into a program under test: fsync waits, long enough for the
// test to interrupt the save it belongs to, after making the file SORVANE_SLOW_FSYNC_READY
// to say that it has begun waiting.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

extern "C" int fsync(int) {
  if (const char* ready = std::getenv("SORVANE_SLOW_FSYNC_READY")) {
    const int made = ::open(ready, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (made >= 0) ::close(made);
  }
  timespec wait{60, 0};
  ::nanosleep(&wait, nullptr);
  return 0;
}
