/*
 * Sets up the display guard before QApplication, then shows the window and runs the event loop.
 */
#include <QApplication>

#include "ui/Unit1.hpp"
#include "ui/startup.hpp"

int main(int argc, char** argv) {
  sorvane::DisplayStart start(argc, argv);
  QApplication app(argc, argv);
  start.Started();
  const auto Form1 = sorvane::CreateWindows();
  Form1->show();
  return QApplication::exec();
}
