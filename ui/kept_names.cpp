/*
 * Keeps a list of names under one key of an INI settings file and shows it in a dialog. A change
 * reads the stored list, edits that copy and hands it to store, which writes the whole list and
 * throws if that fails. The dialog's copy and save buttons take the names from the settings, not
 * from the rows on screen; remove and clear change the settings first and then refill the rows
 * through reload.
 */
#include "ui/kept_names.hpp"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "ui/controls.hpp"
#include "ui/prompts.hpp"
#include "weights/weights.hpp"

namespace sorvane {

namespace {

const QString kKey = QStringLiteral("keptNames");

// The user's settings file for this program, in the system's usual place for it.
QSettings Settings() {
  // QSettings can be neither copied nor moved, so the object is returned unnamed and built
  // straight in the caller.
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Sorvane"),
                   QStringLiteral("Sorvane"));
}

// One name a line, with the line ends of the weight file, so Notepad shows it as lines.
QString AsLines(const QStringList& names, const char* lineEnd) {
  QString text;
  // The last name gets a line end too: "a" and "b" with "\n" give "a\nb\n", and no names give an
  // empty text.
  for (const QString& name : names) text += name + QLatin1String(lineEnd);
  return text;
}

}  // namespace

QStringList KeptNames::names() const {
  return Settings().value(kKey).toStringList();
}

bool KeptNames::keep(const QString& name) {
  QStringList all = names();
  // The comparison is case-sensitive, so two names that differ only in case are both kept.
  if (name.isEmpty() || all.contains(name)) return false;
  all << name;
  store(all);
  return true;
}

void KeptNames::remove(qsizetype index) {
  QStringList all = names();
  if (index < 0 || index >= all.size()) return;
  all.removeAt(index);
  store(all);
}

void KeptNames::clear() {
  store({});
}

void KeptNames::store(const QStringList& names) {
  QSettings settings = Settings();
  settings.setValue(kKey, names);
  // Writes the file now instead of at some later moment, so that status on the next line can
  // report a failed write to the caller.
  settings.sync();
  if (settings.status() != QSettings::NoError)
    throw BilingualError(
        QStringLiteral("Не удалось сохранить настройки в %1").arg(settings.fileName()),
        QStringLiteral("The settings could not be written to %1").arg(settings.fileName()));
}

KeptNamesDialog::KeptNamesDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("KeptNamesDialog"));
  setWindowTitle(Bilingual(QStringLiteral("Сохранённые имена"), QStringLiteral("Kept names")));
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("keptList"));
  Describe(list_, Bilingual(QStringLiteral("Сохранённые имена"), QStringLiteral("Kept names")));
  auto* label = new QLabel(
      Bilingual(QStringLiteral("Сохранённые имена"), QStringLiteral("&Kept names")), this);
  label->setBuddy(list_);

  auto* buttons = new QHBoxLayout;
  const auto button = [&](const char* name, const QString& russian, const QString& english,
                          void (KeptNamesDialog::*handler)()) {
    auto* b = new QPushButton(Bilingual(russian, english), this);
    b->setObjectName(QString::fromLatin1(name));
    // The & marks the shortcut letter in a caption, so Describe gets the words without it:
    // "C&lear" becomes "Clear".
    Describe(b, Bilingual(QString(russian).remove(QLatin1Char('&')),
                          QString(english).remove(QLatin1Char('&'))));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
    // one of these.
    b->setAutoDefault(false);
    ConnectGuarded(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    buttons->addWidget(b);
  };
  button("keptCopy", QStringLiteral("Копировать"), QStringLiteral("&Copy"),
         &KeptNamesDialog::copyAll);
  button("keptSave", QStringLiteral("Сохранить…"), QStringLiteral("&Save…"),
         &KeptNamesDialog::saveAs);
  button("keptRemove", QStringLiteral("Убрать"), QStringLiteral("&Remove"),
         &KeptNamesDialog::removeSelected);
  button("keptClear", QStringLiteral("Очистить"), QStringLiteral("C&lear"),
         &KeptNamesDialog::clearAll);

  auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
  QPushButton* closeButton = close->button(QDialogButtonBox::Close);
  closeButton->setObjectName(QStringLiteral("keptClose"));
  closeButton->setText(Bilingual(QStringLiteral("Закрыть"), QStringLiteral("Close")));
  Describe(closeButton, Bilingual(QStringLiteral("Закрыть"), QStringLiteral("Close")));
  connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(list_);
  layout->addLayout(buttons);
  layout->addWidget(close);
  reload();
}

void KeptNamesDialog::reload() {
  list_->clear();
  list_->addItems(kept_.names());
  // Gives Remove a row to work on; an empty list keeps -1, which removeSelected ignores.
  if (list_->count() > 0) list_->setCurrentRow(0);
}

void KeptNamesDialog::copyAll() {
  QGuiApplication::clipboard()->setText(AsLines(kept_.names(), "\n"));
}

void KeptNamesDialog::saveAs() {
  const QString chosen = Prompts().saveFileName(
      this, Bilingual(QStringLiteral("Сохранить имена"), QStringLiteral("Save names")),
      {QStringLiteral("Text (*.txt)"), QStringLiteral("*.* (*)")});
  if (chosen.isEmpty()) return;
  try {
    SaveTextFile(std::filesystem::path(QFile::encodeName(chosen).toStdString()),
                 AsLines(kept_.names(), "\r\n").toStdString());
  } catch (const FaultError& e) {
    ThrowAboutFile(chosen, e);
  }
}

void KeptNamesDialog::removeSelected() {
  const int row = list_->currentRow();
  if (row < 0) return;
  kept_.remove(row);
  reload();
  // reload has made the first row current; this goes back to the place of the removed name.
  // Removing row 2 of three leaves two names, and min(2, 1) picks row 1, the new last; an emptied
  // list gives -1, no row.
  list_->setCurrentRow(std::min(row, list_->count() - 1));
}

void KeptNamesDialog::clearAll() {
  kept_.clear();
  reload();
}

}  // namespace sorvane
