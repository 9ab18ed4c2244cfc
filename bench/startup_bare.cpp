// The yardsticks for bench/startup.sh: an empty Qt window of the main window's size, ending
// at its first paint; with the argument "text", the same window showing one line of text,
// which is what it costs to start the font system at all.

#include <QLabel>
#include <QWidget>
#include <cstring>

#include "bench/first_paint.hpp"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setFixedSize(481, 378);
  if (argc > 1 && std::strcmp(argv[1], "text") == 0)
    (new QLabel(QStringLiteral("Sorvane"), &window))->move(8, 8);
  QuitAfterFirstPaint stop;
  window.installEventFilter(&stop);
  window.show();
  return QApplication::exec();
}
