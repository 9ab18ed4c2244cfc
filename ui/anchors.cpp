#include "ui/anchors.hpp"

#include <QWidget>
#include <algorithm>
#include <utility>

namespace sorvane {

namespace {

// {position, length} on one axis: stretched when pinned to both sides, moved when pinned to
// the far side only, left where it was designed otherwise.
std::pair<int, int> Follow(int position, int length, int growth, bool near, bool far) {
  if (far && near) return {position, std::max(0, length + growth)};
  if (far) return {position + growth, length};
  return {position, length};
}

}  // namespace

void AnchorSet::add(QWidget* widget, const QRect& designed, Anchors anchors) {
  entries_.push_back({widget, designed, anchors});
  widget->setGeometry(designed);
}

void AnchorSet::apply(QSize growth) const {
  for (const Entry& e : entries_) {
    const auto [x, w] = Follow(e.designed.x(), e.designed.width(), growth.width(),
                               e.anchors.testFlag(Anchor::Left), e.anchors.testFlag(Anchor::Right));
    const auto [y, h] = Follow(e.designed.y(), e.designed.height(), growth.height(),
                               e.anchors.testFlag(Anchor::Top), e.anchors.testFlag(Anchor::Bottom));
    e.widget->setGeometry(x, y, w, h);
  }
}

}  // namespace sorvane
