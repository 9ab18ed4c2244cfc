#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "names/alphabet.hpp"
#include "names/generators.hpp"

class QFrame;
class QLineEdit;
class QShowEvent;

namespace sorvane {

class TForm2;
class FiltersDialog;
class KeptNamesDialog;
class NameFilter;
struct FilterOptions;

// The window's random stream: the first show seeds it from the tick count, and every batch,
// filtered or not, draws its names from it and leaves it after them.
extern std::uint32_t RandSeed;

// The main window: five Russian and five English names, the button that replaces them, the
// header picture that opens the settings window and the maker's logo. It keeps no data of
// its own; every batch reads the weights from the settings window's sliders.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // Creates the settings window as well, hidden, after the main window's own controls.
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // Where the first show takes its seed from: milliseconds since boot unless replaced, so
  // a test can fix the first batch.
  void setTickSource(std::function<std::uint32_t()> source);

  // Handlers. They may throw; events reach them through RunGuarded.
  void FormShow();         // first show: caption, seed, first batch
  void BitBtn1Click();     // a new batch
  void Image4Click();      // the maker's web page
  void Image5MouseDown();  // the settings window, modally

  // The ten names, one per line in field order, on the clipboard (Ctrl+Shift+C, or the
  // fields' context menu): writers collect names by the batch, not one field at a time.
  void copyAllNames();

  // The filters dialog (Ctrl+Shift+F, or the fields' context menu); the filters it sets
  // apply to every later batch, and the caption says so while any is set.
  void openFilters();
  FiltersDialog* filtersDialog() const { return filtersDialog_; }

  // Keeps a name field's name (Ctrl+K in the field, or its context menu); the kept names
  // dialog (Ctrl+Shift+K, or the context menu) copies, saves and removes them.
  void keepName(const QLineEdit* field);
  void openKeptNames();
  KeptNamesDialog* keptNamesDialog() const { return keptNamesDialog_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void buildHeader(QWidget* surface);
  void buildBody(QWidget* surface);
  void addShortcuts();
  void fillColumn(Language language, std::span<QLineEdit* const> fields, QStringList& failures);
  void fillFilteredColumn(Language language, std::span<QLineEdit* const> fields,
                          QStringList& failures);
  void showFilterState();

  std::function<std::uint32_t()> tickSource_;
  bool shownBefore_ = false;
  std::array<QLineEdit*, 10> fields_{};  // Edit1..Edit10
  QFrame* Bevel1 = nullptr;
  TForm2* Form2 = nullptr;
  FiltersDialog* filtersDialog_ = nullptr;
  KeptNamesDialog* keptNamesDialog_ = nullptr;
  // Set while filters are on; the filter remembers the names it let through, for unique.
  std::unique_ptr<FilterOptions> filterOptions_;
  std::unique_ptr<NameFilter> filter_;
};

// The program's version as "major.minor.release.build", or "" for a build without one.
QString FileVersionText();

// Start-up short of showing: titles the application, registers and loads the fonts while the
// session bus opens, registers what screen readers need, and creates Form1, which creates the
// hidden Form2. Needs the QApplication.
std::unique_ptr<TForm1> CreateWindows();

}  // namespace sorvane
