#include <QApplication>

#include "ui/Unit1.hpp"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const auto Form1 = sorvane::CreateWindows();
  Form1->show();
  return QApplication::exec();
}
