#include "ui/pictures.hpp"

#include <QHash>
#include <QString>

// The resources live in this static library; a program linking it drops their registration
// unless something refers to it, hence the explicit initialisation.
static void InitPictureResources() {
  Q_INIT_RESOURCE(images);
}

namespace sorvane {

QIcon Picture(QStringView name) {
  static const bool initialised = (InitPictureResources(), true);
  (void)initialised;
  // Each drawing is parsed once: several controls and both windows share some of them, and
  // parsing is most of what the pictures cost at start-up.
  static QHash<QString, QIcon> cache;
  const QString key = name.toString();
  auto it = cache.find(key);
  if (it == cache.end())
    it = cache.insert(key, QIcon(QStringLiteral(":/images/%1.svg").arg(name)));
  return *it;
}

}  // namespace sorvane
