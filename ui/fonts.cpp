#include "ui/fonts.hpp"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QString>
#include <atomic>

namespace sorvane {

namespace {

const QString kTahoma = QStringLiteral("Tahoma");
constexpr int kWindowFontPixels = 11;  // 8 pt at the 96 dpi the layout was drawn for

std::atomic<bool> tahomaRegistered{false};

// A Tahoma installed some other way. QFontDatabase::hasFamily would answer too, but it reads
// the styles of every installed family first, which costs start-up time and memory; this
// matches the one family and sees whether the match is Tahoma or a substitute.
bool SystemHasTahoma() {
  static const bool found = QFontInfo(QFont(kTahoma)).family() == kTahoma;
  return found;
}

}  // namespace

void RegisterFonts() {
  static const bool registered = [] {
    for (const char* file :
         {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"}) {
      const QString path = QString::fromLatin1(file);
      if (!QFile::exists(path)) continue;
      const int id = QFontDatabase::addApplicationFont(path);
      if (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(kTahoma))
        tahomaRegistered = true;
    }
    return true;
  }();
  (void)registered;
}

QFont WindowFont() {
  QFont font = tahomaRegistered || SystemHasTahoma()
                   ? QFont(kTahoma)
                   : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPixelSize(kWindowFontPixels);
  return font;
}

WindowFontAsDefault::WindowFontAsDefault() : saved_(QGuiApplication::font()) {
  QGuiApplication::setFont(WindowFont().resolve(saved_));
}

WindowFontAsDefault::~WindowFontAsDefault() {
  QGuiApplication::setFont(saved_);
}

}  // namespace sorvane
