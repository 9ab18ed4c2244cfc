// Build step: draws one of the windows' SVG pictures into a PNG at the drawing's own size
// times a scale. The program then shows ready pixels: no SVG renderer is loaded and nothing
// is parsed while a user waits for the window.
// Usage: render_picture DRAWING.svg OUT.png SCALE

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
  // Some drawings hold letters, and text needs the font system of a GUI application; a
  // build machine has no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s DRAWING.svg OUT.png SCALE\n", argv[0]);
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
  if (!image.save(out, "PNG")) {
    std::fprintf(stderr, "render_picture: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
