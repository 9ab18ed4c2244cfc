// Writes the kept names dialog, holding a few names, to <folder>/kept-names.png, the way a
// person sees it on the current display. The names go to a settings folder of its own.

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

#include "ui/fonts.hpp"
#include "ui/kept_names.hpp"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  const QDir folder(args.size() > 1 ? args[1] : QStringLiteral("."));
  const QTemporaryDir settings;
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
  sorvane::RegisterFonts();

  sorvane::KeptNames kept;
  for (const char* name : {"Велира", "Гримо", "Ostrel", "Kanwy"})
    kept.keep(QString::fromUtf8(name));
  sorvane::KeptNamesDialog dialog(nullptr);
  dialog.show();
  QApplication::processEvents();
  const QString path = folder.filePath(QStringLiteral("kept-names.png"));
  if (!dialog.grab().save(path)) {
    QTextStream(stderr) << "cannot write " << path << '\n';
    return 1;
  }
  return 0;
}
