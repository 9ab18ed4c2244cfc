/*
 * Shows file choosers and an error box through a replaceable UiPrompts object, and turns
 * exceptions into the text that box shows. RunGuarded catches the std::exception a handler throws,
 * ErrorBoxText picks the words by its type, and showError of the prompts in use displays them. The
 * replacement, the title and the folder of the last choice are held in memory for the whole run.
 */
#include "ui/prompts.hpp"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <exception>
#include <stdexcept>

#include "ui/controls.hpp"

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
    dialog.setDirectory(StartFolder(lastFolder_));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setNameFilters(nameFilters);
    // Added to the dialog's own filter, since replacing it would drop the ordinary files and
    // folders from the listing.
    dialog.setFilter(dialog.filter() | QDir::Hidden);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return {};
    // Moves only on an accepted choice: /home/a/x.txt makes it /home/a, and a cancelled chooser
    // leaves it alone.
    lastFolder_ = QFileInfo(chosen.front()).absolutePath();
    return chosen.front();
  }

  // Both choosers start where the user last chose a file in this run, as StartFolder allows;
  // nothing is kept between runs.
  QString lastFolder_;
};

QtPrompts qtPrompts;
UiPrompts* installed = nullptr;
QString applicationTitle = QStringLiteral("Sorvane");

// Whether `folder` is /proc, /sys or /dev or lies in one, after following links.
bool IsSystemFolder(const QString& folder) {
  const QString real = QFileInfo(folder).canonicalFilePath();
  if (real.isEmpty()) return false;
  for (const char* root : {"/proc", "/sys", "/dev"}) {
    const QString r = QString::fromLatin1(root);
    // The added slash keeps names that merely begin alike apart: /dev/shm counts as under /dev,
    // /development does not.
    if (real == r || real.startsWith(r + QLatin1Char('/'))) return true;
  }
  return false;
}

bool Usable(const QString& folder) {
  return !folder.isEmpty() && QFileInfo(folder).isDir() && !IsSystemFolder(folder);
}

}  // namespace

QString StartFolder(const QString& last) {
  // The first chooser of a run passes an empty folder and so moves on to the working folder.
  if (Usable(last)) return last;
  const QString here = QDir::currentPath();
  return Usable(here) ? here : QDir::homePath();
}

void RefuseUnlessRegularFile(const QString& path) {
  // Links are followed, so a link to a regular file passes; a folder is refused like a pipe or a
  // device.
  const QFileInfo file(path);
  // A missing file is left to the reader, whose message says so in the program's words.
  if (!file.exists() || file.isFile()) return;
  const QString name = file.fileName();
  throw BilingualError(
      QStringLiteral("%1: это не обычный файл (канал или устройство), он не открыт").arg(name),
      QStringLiteral("%1: not a regular file (a pipe or a device), not opened").arg(name));
}

// what() holds both languages joined, for code that knows only std::exception; each is also kept
// on its own for ErrorBoxText.
BilingualError::BilingualError(const QString& russian, const QString& english)
    : std::runtime_error(Bilingual(russian, english).toStdString()),
      russian_(russian),
      english_(english) {}

void ThrowAboutFile(const QString& path, const FaultError& e) {
  const QString name = QFileInfo(path).fileName();
  throw BilingualError(name + QStringLiteral(": ") + QString::fromStdString(e.russian()),
                       name + QStringLiteral(": ") + QString::fromUtf8(e.what()));
}

QString ErrorBoxText(const std::exception& e) {
  // The QString overload adds the full stop, so these calls do not recurse. An exception of
  // neither type shows its what() alone, read as UTF-8.
  if (const auto* own = dynamic_cast<const BilingualError*>(&e))
    return ErrorBoxText(Bilingual(own->russian(), own->english()));
  if (const auto* fault = dynamic_cast<const FaultError*>(&e))
    return ErrorBoxText(
        Bilingual(QString::fromStdString(fault->russian()), QString::fromUtf8(e.what())));
  return ErrorBoxText(QString::fromUtf8(e.what()));
}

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
  // back() needs a non-empty message, hence the first test. 't' (0x74) sorts after '.' (0x2E) and
  // gains a stop; '!' (0x21), ')' (0x29) and '.' itself do not.
  if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + QLatin1Char('.');
  return message;
}

void RunGuarded(QWidget* parent, const std::function<void()>& handler) noexcept {
  try {
    handler();
  } catch (const std::exception& e) {
    // Still inside the noexcept function: an exception that escapes while the box is being made or
    // shown ends the program.
    Prompts().showError(parent, ErrorBoxText(e));
  }
}

}  // namespace sorvane
