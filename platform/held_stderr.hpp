#pragma once

// The standard error held back for a while: while a program starts, the libraries below it
// may write there of their own accord, and only afterwards does the program know whether
// that should be seen.

#include <string_view>

namespace sorvane {

// From its making until PassOn, what the process writes to its standard error (through any
// library) goes into a file in memory. Where that file cannot be made, nothing is held. On
// Windows nothing is held: no library there writes to a window program's standard error.
class HeldStderr {
 public:
  HeldStderr();
  // Passes on what is still held.
  ~HeldStderr();
  HeldStderr(const HeldStderr&) = delete;
  HeldStderr& operator=(const HeldStderr&) = delete;

  // Writes `text` to the real standard error, past the hold.
  void WriteReal(std::string_view text) const;
  // The standard error is the real one again, and what was held goes out to it.
  void PassOn();

 private:
  int stderr_ = -1;  // the real standard error, while held
  int held_ = -1;    // the file in memory
};

}  // namespace sorvane
