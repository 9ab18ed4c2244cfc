#include "ui/pictures.hpp"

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
  return QIcon(QStringLiteral(":/images/%1.svg").arg(name));
}

}  // namespace sorvane
