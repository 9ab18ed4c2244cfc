// Writes the main window after its first batch (seed 2, the README's example) to
// <folder>/main-window.png, with a name field's context menu open to main-menu.png, and the
// settings window opened over it from the header picture to <folder>/main-with-settings.png,
// as the X server shows them, in device pixels (QT_SCALE_FACTOR=2 gives pictures twice the
// size). Run it under Xvfb; with no window manager there are no frames, so each window gets
// a thin outline.

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>
#include <QTimer>

#include "ui/Unit1.hpp"
#include "ui/Unit2.hpp"

namespace {

constexpr int kMargin = 12;
const QPoint kSettingsOffset{150, 96};  // leaves the main window's left column and header seen

// The screen's pixels under each window, in stacking order, on a neutral background.
QPixmap Composed(const QList<const QWidget*>& windows) {
  QRect bounds;
  for (const QWidget* w : windows) bounds |= w->geometry();
  const qreal ratio = windows.front()->devicePixelRatioF();
  QPixmap canvas((bounds.size() + QSize(2 * kMargin, 2 * kMargin)) * ratio);
  canvas.setDevicePixelRatio(ratio);
  canvas.fill(QColor(0xd8, 0xdc, 0xe0));
  QPainter painter(&canvas);
  const QPoint origin = bounds.topLeft() - QPoint(kMargin, kMargin);
  for (const QWidget* w : windows) {
    const QRect at = w->geometry().translated(-origin);
    painter.fillRect(at.translated(3, 3), QColor(0, 0, 0, 60));
    const QRect g = w->geometry();
    painter.drawPixmap(at.topLeft(),
                       w->screen()->grabWindow(0, g.x(), g.y(), g.width(), g.height()));
    painter.setPen(QColor(0x50, 0x50, 0x50));
    painter.drawRect(at.adjusted(-1, -1, 0, 0));
  }
  return canvas;
}

bool Save(const QPixmap& picture, const QDir& folder, const char* file) {
  const QString path = folder.filePath(QString::fromLatin1(file));
  if (picture.save(path)) return true;
  QTextStream(stderr) << "cannot write " << path << '\n';
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  const QDir folder(args.size() > 1 ? args[1] : QStringLiteral("."));

  const auto form = sorvane::CreateWindows();
  form->setTickSource([] { return 2u; });
  form->move(kMargin, kMargin);
  form->show();
  auto* settings = form->findChild<sorvane::TForm2*>(QStringLiteral("Form2"));

  bool saved = true;
  const auto openSettings = [&] {
    // The settings window is up modally while this runs, opened the way a user opens it.
    QTimer::singleShot(300, [&] {
      settings->move(form->geometry().topLeft() + kSettingsOffset);
      QTimer::singleShot(300, [&] {
        saved = Save(Composed({form.get(), settings}), folder, "main-with-settings.png") && saved;
        settings->close();
        QApplication::quit();
      });
    });
    form->Image5MouseDown();
  };
  QTimer::singleShot(300, [&] {
    saved = Save(Composed({form.get()}), folder, "main-window.png") && saved;
    auto* field = form->findChild<QLineEdit*>(QStringLiteral("Edit7"));
    // The menu runs its own loop until it closes; meanwhile it is pictured, once it has had
    // time to draw (a grab before that is black), and closed.
    QTimer::singleShot(1000, [&] {
      QWidget* menu = QApplication::activePopupWidget();
      if (menu == nullptr) {
        saved = false;
        return;
      }
      saved = Save(Composed({form.get(), menu}), folder, "main-menu.png") && saved;
      menu->close();
      QTimer::singleShot(0, openSettings);
    });
    const QPoint at(150, 20);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, field->mapToGlobal(at));
    QApplication::sendEvent(field, &event);
  });
  QApplication::exec();
  return saved ? 0 : 1;
}
