#pragma once

// The windows' modal questions (file choosers and the error box) and the wrapper that turns
// a handler's exception into the error box. Every modal call goes through UiPrompts, so
// tests answer it with their own implementation instead of a real dialog.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>
#include <utility>

#include "faults/faults.hpp"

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

// Where a file chooser opens: `last` (the folder of the previous choice) unless it is gone or
// lies in /proc, /sys or /dev, whose files block or never end and whose listing alone can
// hang the chooser; then the working folder on the same terms, else the home folder.
QString StartFolder(const QString& last);

// Throws, naming the file in both languages, unless `path` is a regular file (or a link to
// one): a FIFO nobody writes or a device would block the window on its first read.
void RefuseUnlessRegularFile(const QString& path);

// A message of the window's own, in both languages; the error box shows them as
// "Русский / English", as the windows' captions read.
class BilingualError : public std::runtime_error {
 public:
  BilingualError(const QString& russian, const QString& english);
  const QString& russian() const { return russian_; }
  const QString& english() const { return english_; }

 private:
  QString russian_;
  QString english_;
};

// `e` as a message about the file `path`, which it names (the file's name alone) in both
// languages: the engine's file faults name no file, and a window names the one it opened.
[[noreturn]] void ThrowAboutFile(const QString& path, const FaultError& e);

// The error box's text for what a handler threw: both languages for the window's own
// messages and the engine's faults (in the library's own words in each), the full stop as
// ErrorBoxText gives it.
QString ErrorBoxText(const std::exception& e);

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
