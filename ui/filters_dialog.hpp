#pragma once

// The filters of the window's batches: which names the name fields take. Not one of the
// two designed windows, so it is laid out by Qt rather than by pixels.

#include <QDialog>

#include "filters/filters.hpp"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace sorvane {

class FiltersDialog final : public QDialog {
  Q_OBJECT

 public:
  explicit FiltersDialog(QWidget* parent);

  // The filters as the controls set them. Beginnings and endings are words separated by
  // spaces or commas. Throws std::invalid_argument with the program's message for one that
  // is not letters of one alphabet, or lengths the wrong way round.
  FilterOptions options() const;

  // A file's lines into the exclusion list, as the "Open" button reads it.
  void readExclusions(const QString& path);

 private:
  void openExclusions();

  QCheckBox* unique_;
  QSpinBox* minLength_;
  QSpinBox* maxLength_;
  QLineEdit* startsWith_;
  QLineEdit* endsWith_;
  QComboBox* gender_;
  QCheckBox* clean_;
  QPlainTextEdit* excluded_;
};

}  // namespace sorvane
