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

}  // namespace sorvane
