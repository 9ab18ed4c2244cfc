// The program's windows on a real X server (the test runs under xvfb-run): what the offscreen
// platform cannot show, that the pictures, fonts and colours actually reach the screen, that
// the desktop gets the captions exactly as the windows have them, and that the settings
// window comes up modally over the main window.

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <memory>

#include "tests/ui/window_fixture.hpp"
#include "ui/Unit1.hpp"
#include "ui/Unit2.hpp"
#include "ui/prompts.hpp"

using namespace sorvane;
using namespace sorvane::testing;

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

// The caption the desktop shows for `window`: its _NET_WM_NAME as the X server holds it.
QString DesktopCaption(const QWidget* window) {
  QProcess xprop;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));  // UTF-8, not octal
  xprop.setProcessEnvironment(environment);
  xprop.start(QStringLiteral("xprop"),
              {QStringLiteral("-notype"), QStringLiteral("-id"), QString::number(window->winId()),
               QStringLiteral("_NET_WM_NAME")});
  if (!xprop.waitForFinished()) return QStringLiteral("(xprop did not finish)");
  // _NET_WM_NAME = "Sorvane 1.3.0.0"
  const QString out = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
  const qsizetype quote = out.indexOf(u'"');
  return quote < 0 || !out.endsWith(u'"') ? out : out.mid(quote + 1, out.size() - quote - 2);
}

}  // namespace

class MainWindowOnXTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TForm1> form;

  template <class T = QWidget>
  T* find(const QString& name) const {
    return Find<T>(form.get(), name);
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

  // The line under the header, at the scale of this run (ui.main.xvfb.scale*): a fractional
  // scale once rounded it under the header's white panel. Reads the device pixels in one
  // column, from the panel's white down to the window's background.
  void headerLineShows() {
    form->repaint();  // whatever covered the window before has left no pixels behind
    const QImage shot = form->screen()->grabWindow(form->winId()).toImage();
    const qreal ratio = shot.devicePixelRatio();
    const int x = static_cast<int>(100 * ratio);
    const int background = qGray(shot.pixel(x, static_cast<int>(60 * ratio)));
    int darkest = 255;
    for (int y = static_cast<int>(51 * ratio) - 1; y <= static_cast<int>(57 * ratio); ++y)
      darkest = std::min(darkest, qGray(shot.pixel(x, y)));
    QVERIFY2(darkest < background - 30,
             qPrintable(QStringLiteral("darkest %1 on background %2 at scale %3")
                            .arg(darkest)
                            .arg(background)
                            .arg(ratio)));
  }

  // Exactly the windows' own captions: Qt appends the application's display name to every
  // caption it hands the desktop when one is set.
  void captionsOnTheDesktopAreExact() {
    if (QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
      QSKIP("xprop not found (Debian package x11-utils)");
    QCOMPARE(DesktopCaption(form.get()), QStringLiteral("Sorvane " SORVANE_PROJECT_VERSION));
    auto* settings = find<TForm2>(QStringLiteral("Form2"));
    QStringList captions;
    WhenModalOpens(this, [&](QWidget* up) {
      QVERIFY(QTest::qWaitForWindowExposed(up));
      captions << DesktopCaption(up);
      for (void (TForm2::*choose)() : {&TForm2::BitBtn7Click, &TForm2::BitBtn6Click}) {
        WhenModalOpens(this, [&](QWidget* chooser) {
          QVERIFY(QTest::qWaitForWindowExposed(chooser));
          captions << chooser->objectName() + QStringLiteral(": ") + DesktopCaption(chooser);
        });
        (settings->*choose)();
      }
    });
    form->Image5MouseDown();
    QCOMPARE(captions,
             (QStringList{"Настройки/Settings", "SaveDialog1: SVS =>", "OpenDialog1: <= SVS"}));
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
