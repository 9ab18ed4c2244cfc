#include "ui/pictures.hpp"

#include <QGuiApplication>
#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QPixmap>
#include <QResource>
#include <QString>

// The resources live in this static library; a program linking it drops their registration
// unless something refers to it, hence the explicit initialisation.
static void InitPictureResources() {
  Q_INIT_RESOURCE(pictures);
}

namespace sorvane {

namespace {

QPixmap Rendering(QStringView name, QStringView suffix) {
  QResource resource(QStringLiteral(":/images/%1%2.png").arg(name, suffix));
  QByteArray bytes = resource.uncompressedData();
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer, "png");
  // Told the format, the reader would still try every image plugin on the data first,
  // loading libraries at start-up that a PNG never needs.
  reader.setAutoDetectImageFormat(false);
  return QPixmap::fromImage(reader.read());
}

}  // namespace

QIcon Picture(QStringView name) {
  static const bool initialised = (InitPictureResources(), true);
  (void)initialised;
  // Several controls and both windows share some pictures.
  static QHash<QString, QIcon> cache;
  const QString key = name.toString();
  auto it = cache.find(key);
  if (it == cache.end()) {
    QIcon icon;
    icon.addPixmap(Rendering(name, u""));
    // The double-size rendering only where a screen can show it.
    if (qGuiApp != nullptr && qGuiApp->devicePixelRatio() > 1.0)
      icon.addPixmap(Rendering(name, u"@2x"));
    it = cache.insert(key, icon);
  }
  return *it;
}

}  // namespace sorvane
