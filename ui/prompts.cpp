#include "ui/prompts.hpp"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <exception>

namespace sorvane {

namespace {

class QtPrompts final : public UiPrompts {
 public:
  QString openFileName(QWidget* parent, const QString& title,
                       const QStringList& nameFilters) override {
    return Choose(parent, title, nameFilters, QFileDialog::AcceptOpen);
  }

  QString saveFileName(QWidget* parent, const QString& title,
                       const QStringList& nameFilters) override {
    return Choose(parent, title, nameFilters, QFileDialog::AcceptSave);
  }

  void showError(QWidget* parent, const QString& message) override {
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), message, QMessageBox::Ok, parent);
    box.exec();
  }

 private:
  // An instance rather than the static helpers: only an instance takes a QDir filter, which
  // is how hidden files get listed.
  QString Choose(QWidget* parent, const QString& title, const QStringList& nameFilters,
                 QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, title);
    dialog.setObjectName(mode == QFileDialog::AcceptOpen ? QStringLiteral("OpenDialog1")
                                                         : QStringLiteral("SaveDialog1"));
    if (!lastFolder_.isEmpty()) dialog.setDirectory(lastFolder_);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setNameFilters(nameFilters);
    dialog.setFilter(dialog.filter() | QDir::Hidden);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return {};
    lastFolder_ = QFileInfo(chosen.front()).absolutePath();
    return chosen.front();
  }

  // Both choosers start where the user last chose a file in this run; nothing is kept
  // between runs.
  QString lastFolder_;
};

QtPrompts qtPrompts;
UiPrompts* installed = nullptr;
QString applicationTitle = QStringLiteral("Sorvane");

}  // namespace

QString ApplicationTitle() {
  return applicationTitle;
}

void SetApplicationTitle(const QString& title) {
  applicationTitle = title;
}

UiPrompts& Prompts() {
  return installed != nullptr ? *installed : qtPrompts;
}

void SetPrompts(UiPrompts* prompts) {
  installed = prompts;
}

QString ErrorBoxText(const QString& message) {
  if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + QLatin1Char('.');
  return message;
}

void RunGuarded(QWidget* parent, const std::function<void()>& handler) noexcept {
  try {
    handler();
  } catch (const std::exception& e) {
    Prompts().showError(parent, ErrorBoxText(QString::fromUtf8(e.what())));
  }
}

}  // namespace sorvane
