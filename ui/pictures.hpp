#pragma once

#include <QIcon>
#include <QStringView>

namespace sorvane {

// One of the windows' own drawings compiled into the program, by file name without ".svg"
// ("folder", "gear", "sorvane" for the program icon). Scales cleanly to any size.
QIcon Picture(QStringView name);

}  // namespace sorvane
