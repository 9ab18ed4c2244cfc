// Writes the settings window with each page in front to <folder>/settings-rus.png and
// settings-eng.png, the way a person sees it on the current display.

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTabWidget>
#include <QTextStream>

#include "ui/Unit2.hpp"
#include "ui/fonts.hpp"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("Sorvane"));
  const QStringList args = QApplication::arguments();
  const QDir folder(args.size() > 1 ? args[1] : QStringLiteral("."));
  sorvane::RegisterFonts();

  sorvane::TForm2 form;
  form.show();
  auto* pages = form.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
  int failures = 0;
  for (const auto& [index, file] :
       {std::pair{0, "settings-rus.png"}, std::pair{1, "settings-eng.png"}}) {
    pages->setCurrentIndex(index);
    QApplication::processEvents();
    const QString path = folder.filePath(QString::fromLatin1(file));
    if (!form.grab().save(path)) {
      QTextStream(stderr) << "cannot write " << path << '\n';
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
