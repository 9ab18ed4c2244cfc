#include "ui/controls.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDBusConnection>
#include <QFontInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <system_error>

#include "ui/pictures.hpp"

namespace sorvane {

namespace {

// What screen readers see of a ClickablePicture: a button or a link that a press action
// works like a click.
class AccessiblePicture final : public QAccessibleWidget {
 public:
  explicit AccessiblePicture(ClickablePicture* picture)
      : QAccessibleWidget(picture, picture->kind() == ClickablePicture::Kind::Link
                                       ? QAccessible::Link
                                       : QAccessible::Button) {}

  QStringList actionNames() const override { return {pressAction()}; }

  // Later, not now: a picture may open a modal window, and the screen reader's call must
  // get its answer first rather than wait for that window to close.
  void doAction(const QString& action) override {
    if (action != pressAction()) return;
    QTimer::singleShot(0, widget(), [picture = QPointer(static_cast<ClickablePicture*>(widget()))] {
      if (picture) emit picture->activated();
    });
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.linked = static_cast<ClickablePicture*>(widget())->kind() == ClickablePicture::Kind::Link;
    return s;
  }
};

constexpr const char* kHiddenFromScreenReaders = "sorvaneHiddenFromScreenReaders";

// Reported as not showing, the way screen readers tell what to pass over; the widget itself
// stays on the screen.
class AccessibleDecoration final : public QAccessibleWidget {
 public:
  explicit AccessibleDecoration(QWidget* widget)
      : QAccessibleWidget(widget, QAccessible::StaticText) {}
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.invisible = true;
    return s;
  }
};

QAccessibleInterface* AccessibleFor(const QString&, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget != nullptr && widget->property(kHiddenFromScreenReaders).toBool())
    return new AccessibleDecoration(widget);
  if (auto* picture = qobject_cast<ClickablePicture*>(object))
    return new AccessiblePicture(picture);
  if (auto* line = qobject_cast<BevelLine*>(object))
    return new QAccessibleWidget(line, QAccessible::Separator);
  // Qt gives a plain widget the role of a pane even when it is a window of its own, and
  // screen readers look for windows to announce.
  if (widget != nullptr && widget->isWindow() &&
      widget->metaObject()->superClass() == &QWidget::staticMetaObject)
    return new QAccessibleWidget(widget, QAccessible::Window);
  return nullptr;
}

}  // namespace

QString Bilingual(const QString& russian, const QString& english) {
  return russian + QStringLiteral(" / ") + english;
}

void HideFromScreenReaders(QWidget* control) {
  control->setProperty(kHiddenFromScreenReaders, true);
}

void Describe(QWidget* control, const QString& name, const QString& toolTip) {
  control->setAccessibleName(name);
  if (!toolTip.isEmpty()) control->setToolTip(toolTip);
}

int TextLabel::overstrike() const {
  // Tahoma's regular stems are about a twelfth of the pixel size, its bold ones twice that.
  return font().bold() ? std::max(1, QFontInfo(font()).pixelSize() / 12) : 0;
}

void TextLabel::paintEvent(QPaintEvent* event) {
  const int extra = overstrike();
  if (extra == 0) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  const int flags = static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment()));
  for (int dx = 0; dx <= extra; ++dx)
    style()->drawItemText(&painter, contentsRect().translated(dx, 0), flags, palette(), isEnabled(),
                          text(), foregroundRole());
}

TextLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& at,
                     Qt::Alignment alignment, const QFont& font) {
  auto* label = new TextLabel(text, parent);
  label->setObjectName(name);
  label->setFont(font);
  label->setAlignment(alignment);
  label->setGeometry(at);
  if (alignment.testFlag(Qt::AlignLeft))
    label->resize(std::max(at.width(), label->sizeHint().width() + label->overstrike()),
                  at.height());
  return label;
}

namespace {

void ShowPicture(QLabel* image, const QString& name, QStringView picture, const QRect& at) {
  image->setObjectName(name);
  image->setGeometry(at);
  image->setScaledContents(true);
  image->setPixmap(Picture(picture).pixmap(at.size()));
}

}  // namespace

QLabel* MakePicture(QWidget* parent, const QString& name, QStringView picture, const QRect& at) {
  auto* image = new QLabel(parent);
  ShowPicture(image, name, picture, at);
  return image;
}

void ClickablePicture::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (kind_ == Kind::Button) emit activated();
}

void ClickablePicture::mouseDoubleClickEvent(QMouseEvent* event) {
  mousePressEvent(event);
}

// A link acts on a left button released over it, so a press dragged off it opens nothing.
void ClickablePicture::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (kind_ == Kind::Link && event->button() == Qt::LeftButton &&
      rect().contains(event->position().toPoint()))
    emit activated();
}

ClickablePicture* MakeClickablePicture(QWidget* parent, const QString& name, QStringView picture,
                                       const QRect& at, ClickablePicture::Kind kind) {
  auto* image = new ClickablePicture(kind, parent);
  ShowPicture(image, name, picture, at);
  return image;
}

void BevelLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const qreal ratio = devicePixelRatioF();
  painter.scale(1 / ratio, 1 / ratio);
  const int thickness = std::max(1, static_cast<int>(std::lround(ratio)));
  const int width = static_cast<int>(std::ceil(this->width() * ratio));
  // The first whole device row inside the line, whatever fraction of a row its top falls on.
  const qreal top = mapTo(window(), QPoint(0, 0)).y() * ratio;
  const qreal firstRow = std::ceil(top) - top;
  painter.fillRect(QRectF(0, firstRow, width, thickness), palette().color(QPalette::Mid));
  painter.fillRect(QRectF(0, firstRow + thickness, width, thickness),
                   palette().color(QPalette::Light));
}

void PushButton::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    if (!event->isAutoRepeat()) click();
    return;
  }
  QPushButton::keyPressEvent(event);
}

PushButton* MakeButton(QWidget* parent, const QString& name, QStringView picture,
                       QSize pictureSize) {
  auto* button = new PushButton(parent);
  button->setObjectName(name);
  button->setIcon(Picture(picture));
  button->setIconSize(pictureSize);
  return button;
}

void RegisterAccessibility() {
  static const bool installed = (QAccessible::installFactory(AccessibleFor), true);
  (void)installed;
}

SessionBusOpener::SessionBusOpener() {
  // The X11 and Wayland platforms are the ones that reach screen readers over AT-SPI. The
  // connection is Qt's shared one, so the bridge later finds it open.
  const QString platform = QGuiApplication::platformName();
  if (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland"))) return;
  try {
    opener_ = std::thread([] { (void)QDBusConnection::sessionBus(); });
  } catch (const std::system_error&) {
    // Qt opens the bus itself when the bridge needs it.
  }
}

SessionBusOpener::~SessionBusOpener() {
  if (opener_.joinable()) opener_.join();
}

}  // namespace sorvane
