#pragma once

#include <QIcon>
#include <QStringView>

namespace sorvane {

// One of the windows' own drawings compiled into the program, by its drawing's file name
// without ".svg" ("folder", "gear", "sorvane" for the program icon). Holds the drawing's own
// size, and twice that on a high-density screen; other sizes are scaled from those.
QIcon Picture(QStringView name);

}  // namespace sorvane
