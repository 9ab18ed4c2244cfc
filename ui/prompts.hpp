#pragma once

// The windows' modal questions (file choosers and the error box) and the wrapper that turns
// a handler's exception into the error box. Every modal call goes through UiPrompts, so
// tests answer it with their own implementation instead of a real dialog.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

class QWidget;

namespace sorvane {

class UiPrompts {
 public:
  virtual ~UiPrompts() = default;

  // Both return the chosen path, or an empty string when the user cancels. The open
  // chooser only accepts an existing file; the save chooser confirms overwriting one.
  virtual QString openFileName(QWidget* parent, const QString& title,
                               const QStringList& nameFilters) = 0;
  virtual QString saveFileName(QWidget* parent, const QString& title,
                               const QStringList& nameFilters) = 0;

  // `message` is already in its final form (see ErrorBoxText).
  virtual void showError(QWidget* parent, const QString& message) = 0;
};

// The application's title, which the error box carries as its caption: "Sorvane" until the
// main window's first show gives it the version. Kept here rather than as Qt's application
// display name, which Qt would append to every window's caption on the desktop.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

// The prompts in use: the real Qt dialogs unless a replacement is installed.
UiPrompts& Prompts();

// Installs `prompts` (not owned; must outlive its use) for every later call; nullptr goes
// back to the real dialogs.
void SetPrompts(UiPrompts* prompts);

// The error box's text: the message with a full stop appended when its last character sorts
// after "." ("Invalid numeric input" gains one, "Disk full." and "Oops!" stay as they are).
QString ErrorBoxText(const QString& message);

// Runs `handler`; a std::exception it throws is shown in the error box instead of leaving
// through the Qt event loop, and the program carries on. Our code throws nothing else, so
// any other exception is a bug and ends the program rather than unwinding through Qt.
void RunGuarded(QWidget* parent, const std::function<void()>& handler) noexcept;

// connect() for event handlers: the handler runs through RunGuarded with `receiver` as the
// error box's parent. Signal arguments are dropped; handlers read the widgets themselves.
template <class Sender, class Signal, class Receiver, class Handler>
QMetaObject::Connection ConnectGuarded(Sender* sender, Signal signal, Receiver* receiver,
                                       Handler handler) {
  return QObject::connect(sender, signal, receiver, [receiver, handler = std::move(handler)] {
    RunGuarded(receiver, handler);
  });
}

}  // namespace sorvane
