#pragma once

// The windows' building blocks, placed at designed pixel positions: labels, pictures and
// buttons, and the bilingual names and tooltips that screen readers and mice find on them.

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QStringView>
#include <thread>

namespace sorvane {

// "Русский / English", the windows' way of naming a thing in both languages.
QString Bilingual(const QString& russian, const QString& english);

// The name a screen reader announces, in both languages; a tooltip too when a picture
// alone says what the control does (Russian line first, then English).
void Describe(QWidget* control, const QString& name, const QString& toolTip = {});

// Keeps a control that only repeats another for its look (the title's shadow) away from
// screen readers, which would otherwise read the same text twice.
void HideFromScreenReaders(QWidget* control);

// Text in a designed box. Bold text is overstruck: Wine's Tahoma Bold keeps the regular
// face's thin stems at these sizes, so its glyphs are drawn again a pixel or two to the right.
// The font, and with it every metric the layout relies on, stays Tahoma Bold.
class TextLabel final : public QLabel {
  // Its own class name, so the accessibility factory is asked about it before Qt's QLabel.
  Q_OBJECT

 public:
  TextLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

  // How far to the right the text's ink reaches past its advance.
  int overstrike() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A label in `font` at `at`. A left-aligned label grows to fit its text: the designed
// widths fit Tahoma, and a wider fallback font must not cut the text short. Other labels
// keep their designed box, so centred text stays where it was designed.
TextLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& at,
                     Qt::Alignment alignment, const QFont& font);

// One of the compiled-in pictures (see Picture), scaled to fill `at`.
QLabel* MakePicture(QWidget* parent, const QString& name, QStringView picture, const QRect& at);

// A picture that acts like a button (any mouse button pressed on it) or like a link (a left
// click), and that screen readers find as one, with a press action.
class ClickablePicture final : public QLabel {
  Q_OBJECT

 public:
  enum class Kind { Button, Link };
  ClickablePicture(Kind kind, QWidget* parent) : QLabel(parent), kind_(kind) {}
  Kind kind() const { return kind_; }

 signals:
  void activated();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Kind kind_;
};

ClickablePicture* MakeClickablePicture(QWidget* parent, const QString& name, QStringView picture,
                                       const QRect& at, ClickablePicture::Kind kind);

// An etched line along the top edge: two lines, dark over light. Drawn in whole device
// pixels: at a fractional scale a one-pixel line falls between two device rows, and the
// neighbour painted over the rounded row would hide it. Screen readers find a separator.
class BevelLine final : public QFrame {
  Q_OBJECT

 public:
  using QFrame::QFrame;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A push button that Enter presses as well as Space while it has the focus, and that is never
// a dialog's default button: in the settings window a default would be a preset that Enter
// in any field could trigger, replacing every weight.
class PushButton final : public QPushButton {
 public:
  explicit PushButton(QWidget* parent) : QPushButton(parent) { setAutoDefault(false); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// A button showing one of the compiled-in pictures at `pictureSize`.
PushButton* MakeButton(QWidget* parent, const QString& name, QStringView picture,
                       QSize pictureSize);

// Lets screen readers see ClickablePicture as a button or a link, BevelLine as a separator,
// a window that is a plain widget as a window, and skip what HideFromScreenReaders marked. Needs
// the QApplication; safe to call more than once.
void RegisterAccessibility();

// While it lives, the session bus is being opened on a thread of its own; it waits for that
// thread when it ends. Qt's bridge to screen readers opens that bus the first time a control
// changes, and the main thread waits there, milliseconds when the environment names no bus
// and one has to be found or started first. Begun before the fonts load, most of that wait
// passes while they do. Does nothing on platforms where Qt has no such bridge, or when no
// thread can be started: Qt then opens the bus itself, as it always would.
class SessionBusOpener {
 public:
  SessionBusOpener();
  ~SessionBusOpener();
  SessionBusOpener(const SessionBusOpener&) = delete;
  SessionBusOpener& operator=(const SessionBusOpener&) = delete;

 private:
  std::thread opener_;
};

}  // namespace sorvane
