// The program's windows on a real X server (the test runs under xvfb-run): what the offscreen
// platform cannot show, that the pictures, fonts and colours actually reach the screen and
// that the settings window comes up modally over the main window.

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <memory>
#include <stdexcept>

#include "ui/Unit1.hpp"
#include "ui/Unit2.hpp"

using namespace sorvane;

namespace {

// How many pixels of `area` are within `tolerance` of `colour` in each channel; pictures
// are antialiased, so a few exact matches are not expected.
int PixelsNear(const QImage& image, const QRect& area, QColor colour, int tolerance = 24) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) <= tolerance &&
          std::abs(c.green() - colour.green()) <= tolerance &&
          std::abs(c.blue() - colour.blue()) <= tolerance)
        ++count;
    }
  }
  return count;
}

const QString kTahomaFile = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");

}  // namespace

class MainWindowOnXTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TForm1> form;

  template <class T = QWidget>
  T* find(const QString& name) const {
    T* found = form->findChild<T*>(name);
    if (found == nullptr) throw std::runtime_error("no control " + name.toStdString());
    return found;
  }
  QRect areaOf(const char* name) const {
    const QWidget* control = find(QString::fromLatin1(name));
    return QRect(control->mapTo(form.get(), QPoint(0, 0)), control->size());
  }
  // What the X server shows of the main window's client area.
  QImage onScreen() const {
    return form->screen()
        ->grabWindow(form->winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }

 private slots:
  void initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    form = CreateWindows();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  }
  void cleanupTestCase() { form.reset(); }

  void picturesAndColoursReachTheScreen_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("atLeast");
    QTest::newRow("white header") << "Panel1" << QColor(Qt::white) << 10000;
    QTest::newRow("title") << "Label1" << QColor(Qt::black) << 40;
    QTest::newRow("title shadow") << "Label2" << QColor(0xAA, 0xAA, 0xAA) << 40;
    QTest::newRow("logo badge") << "Image3" << QColor(0xd3, 0x2f, 0x2f) << 20;
    QTest::newRow("settings slider") << "Image5" << QColor(0x4a, 0x7b, 0xd0) << 20;
    QTest::newRow("Russian flag") << "Image2" << QColor(0x00, 0x39, 0xa6) << 40;
    QTest::newRow("US flag") << "Image1" << QColor(0xb2, 0x22, 0x34) << 40;
    QTest::newRow("button badge") << "BitBtn1" << QColor(0xd3, 0x2f, 0x2f) << 40;
    QTest::newRow("maker's logo") << "Image4" << QColor(0x1f, 0x3b, 0x5c) << 1500;
    QTest::newRow("field") << "Edit1" << QColor(Qt::white) << 3000;
    QTest::newRow("name") << "Edit6" << QColor(Qt::black) << 20;
  }
  void picturesAndColoursReachTheScreen() {
    QFETCH(QString, control);
    QFETCH(QColor, colour);
    QFETCH(int, atLeast);
    const QImage shot = onScreen();
    QCOMPARE(shot.size(), QSize(481, 378));
    const QRect area = areaOf(control.toLatin1().constData()).intersected(shot.rect());
    const int found = PixelsNear(shot, area, colour);
    QVERIFY2(
        found >= atLeast,
        qPrintable(QStringLiteral("%1 pixels of %2 in %3").arg(found).arg(colour.name(), control)));
  }

  void namesUseTahomaWithCyrillic() {
    if (!QFile::exists(kTahomaFile))
      QSKIP("fonts-wine is not installed, so the window uses the system sans");
    const QFont names = find<QLineEdit>(QStringLiteral("Edit1"))->font();
    QCOMPARE(QFontInfo(names).family(), QStringLiteral("Tahoma"));
    QCOMPARE(QFontInfo(names).pixelSize(), 19);
    QVERIFY(QFontMetrics(names).inFontUcs4(U'Ж'));
    QVERIFY(QFontMetrics(names).inFontUcs4(U'ё'));
    QVERIFY(QFontInfo(find<QLabel>(QStringLiteral("Label1"))->font()).bold());
  }

  void settingsComeUpModallyOverTheWindow() {
    auto* settings = find<TForm2>(QStringLiteral("Form2"));
    QWidget* modal = nullptr;
    bool exposed = false;
    QTimer::singleShot(0, [&] {
      modal = QApplication::activeModalWidget();
      exposed = QTest::qWaitForWindowExposed(settings);
      settings->close();
    });
    const QPoint picture = areaOf("Image5").center();
    QTest::mousePress(form->windowHandle(), Qt::LeftButton, {}, picture);
    QTest::mouseRelease(form->windowHandle(), Qt::LeftButton, {}, picture);
    QCOMPARE(modal, static_cast<QWidget*>(settings));
    QVERIFY(exposed);
    QVERIFY(!settings->isVisible());
  }
};

QTEST_MAIN(MainWindowOnXTest)
#include "main_xvfb_test.moc"
