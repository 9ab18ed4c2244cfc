#pragma once

#include <QStringList>

#include "ui/prompts.hpp"

namespace sorvane {

// Stands in for the modal prompts: every chooser is cancelled and every error box is
// recorded instead of shown.
class RecordingPrompts final : public UiPrompts {
 public:
  QStringList errors;
  QString openFileName(QWidget*, const QString&, const QStringList&) override { return {}; }
  QString saveFileName(QWidget*, const QString&, const QStringList&) override { return {}; }
  void showError(QWidget*, const QString& message) override { errors << message; }
};

}  // namespace sorvane
