// Build step: draws one of the windows' SVG pictures at the drawing's own size times a
// scale, as raw pixels. The program then shows ready pixels: no SVG renderer or image
// decoder is loaded and nothing is parsed while a user waits for the window.
// Usage: render_picture DRAWING.svg OUT.rgba SCALE
//
// OUT.rgba: width and height as 32-bit little-endian numbers, then the rows top to bottom,
// each pixel as the bytes red, green, blue, alpha, premultiplied by alpha.

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>
#include <QtEndian>
#include <cstdio>

int main(int argc, char** argv) {
  // Some drawings hold letters, and text needs the font system of a GUI application; a
  // build machine has no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s DRAWING.svg OUT.rgba SCALE\n", argv[0]);
    return 2;
  }
  const QString drawing = QString::fromLocal8Bit(argv[1]);
  const QString out = QString::fromLocal8Bit(argv[2]);
  bool isNumber = false;
  const int scale = QString::fromLocal8Bit(argv[3]).toInt(&isNumber);
  if (!isNumber || scale < 1 || scale > 8) {
    std::fprintf(stderr, "render_picture: scale must be 1 to 8, not %s\n", argv[3]);
    return 2;
  }

  QSvgRenderer renderer(drawing);
  if (!renderer.isValid() || renderer.defaultSize().isEmpty()) {
    std::fprintf(stderr, "render_picture: %s is not a drawing with a size\n", argv[1]);
    return 1;
  }
  QImage image(renderer.defaultSize() * scale, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter);
  painter.end();
  image.convertTo(QImage::Format_RGBA8888_Premultiplied);

  QByteArray bytes(8, '\0');
  qToLittleEndian<quint32>(static_cast<quint32>(image.width()), bytes.data());
  qToLittleEndian<quint32>(static_cast<quint32>(image.height()), bytes.data() + 4);
  const auto rowBytes = static_cast<qsizetype>(image.width()) * 4;
  for (int y = 0; y < image.height(); ++y)
    bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes);
  QFile file(out);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
      !file.flush()) {
    std::fprintf(stderr, "render_picture: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
