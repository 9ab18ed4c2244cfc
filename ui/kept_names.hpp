#pragma once

// Names the user keeps from the batches: a list stored with the user's settings, so it
// outlives the window, and the dialog that shows it. Not one of the two designed windows,
// so it is laid out by Qt rather than by pixels.

#include <QDialog>
#include <QStringList>

class QListWidget;

namespace sorvane {

// The kept list as the settings hold it, read and written through on every call so that
// nothing kept is lost when the program ends without closing its windows.
class KeptNames {
 public:
  QStringList names() const;
  // Adds `name` at the end unless it is empty or kept already; whether it was added.
  bool keep(const QString& name);
  void remove(qsizetype index);
  void clear();

 private:
  void store(const QStringList& names);
};

class KeptNamesDialog final : public QDialog {
  Q_OBJECT

 public:
  explicit KeptNamesDialog(QWidget* parent);

  // Shows the list as stored now; the window calls this before every showing.
  void reload();

  // The buttons' handlers. They may throw; the buttons reach them through RunGuarded.
  void copyAll();
  void saveAs();
  void removeSelected();
  void clearAll();

 private:
  KeptNames kept_;
  QListWidget* list_;
};

}  // namespace sorvane
