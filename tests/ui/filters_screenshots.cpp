// Writes the filters dialog, with a few filters set, to <folder>/filters-dialog.png, the way
// a person sees it on the current display.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QTextStream>

#include "ui/filters_dialog.hpp"
#include "ui/fonts.hpp"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  const QDir folder(args.size() > 1 ? args[1] : QStringLiteral("."));
  sorvane::RegisterFonts();

  sorvane::FiltersDialog dialog(nullptr);
  dialog.findChild<QLineEdit*>(QStringLiteral("filterStartsWith"))->setText(QStringLiteral("К, K"));
  dialog.findChild<QComboBox*>(QStringLiteral("filterGender"))->setCurrentIndex(1);
  dialog.findChild<QCheckBox*>(QStringLiteral("filterClean"))->setChecked(true);
  dialog.show();
  QApplication::processEvents();
  const QString path = folder.filePath(QStringLiteral("filters-dialog.png"));
  if (!dialog.grab().save(path)) {
    QTextStream(stderr) << "cannot write " << path << '\n';
    return 1;
  }
  return 0;
}
