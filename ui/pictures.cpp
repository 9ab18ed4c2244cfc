#include "ui/pictures.hpp"

#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QResource>
#include <QString>
#include <QtEndian>
#include <cstring>

// The resources live in this static library; a program linking it drops their registration
// unless something refers to it, hence the explicit initialisation.
static void InitPictureResources() {
  Q_INIT_RESOURCE(pictures);
  Q_INIT_RESOURCE(pictures_hidpi);
}

namespace sorvane {

namespace {

// The build's rendering of a drawing: width and height as 32-bit little-endian numbers, then
// premultiplied RGBA rows. A missing or malformed one is a build fault and shows as no picture.
QPixmap Rendering(QStringView name, QStringView suffix) {
  const QResource resource(QStringLiteral(":/images/%1%2.rgba").arg(name, suffix));
  const QByteArray bytes = resource.uncompressedData();
  if (bytes.size() < 8) return {};
  const auto width = qFromLittleEndian<quint32>(bytes.constData());
  const auto height = qFromLittleEndian<quint32>(bytes.constData() + 4);
  if (width == 0 || width > 4096 || height == 0 || height > 4096 ||
      bytes.size() != 8 + static_cast<qsizetype>(width) * height * 4)
    return {};
  QImage image(static_cast<int>(width), static_cast<int>(height),
               QImage::Format_RGBA8888_Premultiplied);
  const auto rowBytes = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < image.height(); ++y)
    std::memcpy(image.scanLine(y), bytes.constData() + 8 + rowBytes * static_cast<std::size_t>(y),
                rowBytes);
  return QPixmap::fromImage(std::move(image));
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
