#pragma once

#include <QFont>

namespace sorvane {

// Registers Wine's Tahoma (regular and bold) with the application when it is installed.
// The windows are laid out in fixed pixels for Tahoma's metrics, so call this before the
// first window is created, once the application object exists. Safe to call more than once.
void RegisterFonts();

// The windows' font: Tahoma 8 pt as an 11-pixel font, or the system sans at the same
// pixel size when Tahoma is missing.
QFont WindowFont();

// While it lives, the application's default font is the window font, over the desktop's own
// settings for everything the window font leaves open. A line edit lays out its empty text
// in the default font before its own font reaches it, which would load a font the window
// never shows; made under this, it reuses the window font that is loaded already. Qt keeps
// the restored font as the program's choice, so a desktop font changed while the program
// runs reaches its menus and boxes after a restart.
class WindowFontAsDefault {
 public:
  WindowFontAsDefault();
  ~WindowFontAsDefault();
  WindowFontAsDefault(const WindowFontAsDefault&) = delete;
  WindowFontAsDefault& operator=(const WindowFontAsDefault&) = delete;

 private:
  QFont saved_;
};

}  // namespace sorvane
