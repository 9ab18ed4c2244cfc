#pragma once

// What the window tests share: finding controls by name, the stand-in for the modal
// prompts, and the numbering of the sliders and their value labels.

#include <QAccessible>
#include <QApplication>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <stdexcept>
#include <utility>

#include "names/alphabet.hpp"
#include "ui/prompts.hpp"

namespace sorvane::testing {

// The control named `name` under `root`; throws, naming it, when there is none.
template <class T = QWidget>
T* Find(const QObject* root, const QString& name) {
  T* found = root->findChild<T*>(name);
  if (found == nullptr) throw std::runtime_error("no control " + name.toStdString());
  return found;
}

// Stands in for the modal prompts: each chooser answers with the path set beforehand (empty
// cancels) and remembers how it was asked; every error box is recorded instead of shown.
class ScriptedPrompts final : public UiPrompts {
 public:
  QString nextOpen, nextSave;
  QString openTitle, saveTitle;
  QStringList openFilters, saveFilters;
  QStringList errors;

  QString openFileName(QWidget*, const QString& title, const QStringList& filters) override {
    openTitle = title;
    openFilters = filters;
    return std::exchange(nextOpen, {});
  }
  QString saveFileName(QWidget*, const QString& title, const QStringList& filters) override {
    saveTitle = title;
    saveFilters = filters;
    return std::exchange(nextSave, {});
  }
  void showError(QWidget*, const QString& message) override { errors << message; }
};

// Runs `inspect` on the next modal window or popup menu as soon as it is up, then closes it.
// Call it, then do what opens the window: a modal window runs its own event loop, in which
// this looks for it every few milliseconds, for five seconds at most.
inline void WhenModalOpens(QObject* context, std::function<void(QWidget*)> inspect) {
  auto* poll = new QTimer(context);
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, poll,
                   [poll, inspect = std::move(inspect), left = 500]() mutable {
                     QWidget* up = QApplication::activePopupWidget();
                     if (up == nullptr) up = QApplication::activeModalWidget();
                     if (up == nullptr && --left > 0) return;
                     poll->stop();
                     poll->deleteLater();
                     if (up == nullptr) return;
                     inspect(up);
                     up->close();
                   });
  poll->start();
}

// A slider with its value label, in table (and file) order: Russian vowels and consonants,
// then English. The English runs start at 34 and 46; there are no sliders 40 to 45.
struct SliderRow {
  int trackBar;
  int valueLabel;
  Language language;
};

inline const QList<SliderRow>& SliderRows() {
  static const QList<SliderRow> rows = [] {
    QList<SliderRow> all;
    for (int n = 1; n <= 33; ++n) all.push_back({n, 2 * n, Language::Russian});
    for (int n = 34; n <= 39; ++n) all.push_back({n, 84 + 2 * (n - 34), Language::English});
    for (int n = 46; n <= 65; ++n) all.push_back({n, 108 + 2 * (n - 46), Language::English});
    return all;
  }();
  return rows;
}

// The 59 weights of `tables` in table order, the order of SliderRows.
inline QList<int> WeightList(const WeightTables& tables) {
  QList<int> weights;
  for (const auto table : tables.all()) weights += QList<int>(table.begin(), table.end());
  return weights;
}

// The slider numbers of one language, in table order.
inline QList<int> SliderNumbers(Language language) {
  QList<int> numbers;
  for (const SliderRow& row : SliderRows())
    if (row.language == language) numbers << row.trackBar;
  return numbers;
}

// What a screen reader is told a control is called.
inline QString AccessibleName(QObject* control) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
  return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
}

// The controls under `window` that a screen reader reaches but could only announce by their
// kind: buttons, links, text fields, sliders, page tabs and pictures without a name. Each is
// given by its objectName, or its parent's with its role for parts such as page tabs.
// Calls `visit` for every accessible object of `window`, itself included, in reading order.
template <typename Visit>
void ForEachAccessible(QWidget* window, Visit visit) {
  const auto walk = [&](auto& self, QAccessibleInterface* node) -> void {
    if (node == nullptr) return;
    visit(node);
    for (int i = 0; i < node->childCount(); ++i) self(self, node->child(i));
  };
  walk(walk, QAccessible::queryAccessibleInterface(window));
}

inline QStringList UnnamedControls(QWidget* window) {
  QStringList unnamed;
  ForEachAccessible(window, [&](QAccessibleInterface* node) {
    switch (node->role()) {
      case QAccessible::Button:
      case QAccessible::Link:
      case QAccessible::EditableText:
      case QAccessible::Slider:
      case QAccessible::PageTab:
      case QAccessible::Graphic:
        if (node->text(QAccessible::Name).trimmed().isEmpty())
          unnamed << (node->object() != nullptr ? node->object()->objectName()
                                                : QStringLiteral("%1 in %2")
                                                      .arg(node->role())
                                                      .arg(node->parent()->object()->objectName()));
        break;
      default:
        break;
    }
  });
  return unnamed;
}

}  // namespace sorvane::testing
