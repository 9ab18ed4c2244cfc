// The program's start-up exactly as ui/main.cpp does it, ending at the first paint of the
// main window. Only for bench/startup.sh; the program itself takes no arguments.

#include "bench/first_paint.hpp"
#include "ui/Unit1.hpp"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const auto Form1 = sorvane::CreateWindows();
  QuitAfterFirstPaint stop;
  Form1->installEventFilter(&stop);
  Form1->show();
  return QApplication::exec();
}
