#pragma once

// Qt widgets have no anchors, so windows laid out in fixed pixels keep a list of the
// controls that follow the window's size and re-place them on every resize.

#include <QFlags>
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

namespace sorvane {

enum class Anchor { Left = 1, Top = 2, Right = 4, Bottom = 8 };
Q_DECLARE_FLAGS(Anchors, Anchor)
Q_DECLARE_OPERATORS_FOR_FLAGS(Anchors)

class AnchorSet {
 public:
  // `designed` is the control's geometry at the designed window size. A control anchored on
  // both opposite sides stretches with the window; anchored on the far side only, it moves.
  void add(QWidget* widget, const QRect& designed, Anchors anchors);

  // `growth` is how far the window's client area is from its designed size (may be negative).
  void apply(QSize growth) const;

 private:
  struct Entry {
    QWidget* widget;
    QRect designed;
    Anchors anchors;
  };
  std::vector<Entry> entries_;
};

}  // namespace sorvane
