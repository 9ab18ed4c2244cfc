#pragma once

// Starting the window where it cannot be shown: with no display, a platform that does not
// exist, or Wayland without its runtime folder. Qt ends such a start with an abort and a
// core dump, advising to reinstall the program; this ends it with status 1 and one line
// saying what is missing.

#include <memory>

namespace sorvane {

class HeldStderr;

// From its making until Started, the messages of Qt, and what the libraries below it write
// to stderr, are held back: a fatal one ends the program with its own message, and the rest
// are passed on once the application stands.
class DisplayStart {
 public:
  // `argc` and `argv` as the application will get them, for the platform asked for.
  DisplayStart(int argc, char** argv);
  ~DisplayStart();
  DisplayStart(const DisplayStart&) = delete;
  DisplayStart& operator=(const DisplayStart&) = delete;

  // The application stands: what was held goes on to stderr.
  void Started();

 private:
  std::unique_ptr<HeldStderr> heldStderr_;
};

}  // namespace sorvane
