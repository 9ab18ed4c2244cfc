#include "ui/fonts.hpp"

#include <QFile>
#include <QFontDatabase>
#include <QString>

namespace sorvane {

namespace {

const QString kTahoma = QStringLiteral("Tahoma");
constexpr int kWindowFontPixels = 11;  // 8 pt at the 96 dpi the layout was drawn for

}  // namespace

void RegisterFonts() {
  static const bool registered = [] {
    for (const char* file :
         {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"}) {
      const QString path = QString::fromLatin1(file);
      if (QFile::exists(path)) QFontDatabase::addApplicationFont(path);
    }
    return true;
  }();
  (void)registered;
}

QFont WindowFont() {
  QFont font = QFontDatabase::hasFamily(kTahoma)
                   ? QFont(kTahoma)
                   : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPixelSize(kWindowFontPixels);
  return font;
}

}  // namespace sorvane
