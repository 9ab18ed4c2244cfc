#include "ui/startup.hpp"

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "faults/faults.hpp"
#include "platform/held_stderr.hpp"

namespace sorvane {

namespace {

// Qt ends a program whose display platform cannot start with an abort and a core dump,
// advising to reinstall it. Until the application stands, its messages are held back: a
// fatal one is replaced by the program's own, saying what is missing, and the rest are
// passed on once the start has worked.
struct HeldMessage {
  QtMsgType type;
  QByteArray file, function, category;
  int line;
  QString text;
};
std::vector<HeldMessage> gHeld;
QtMessageHandler gQtHandler = nullptr;
std::string gPlatform;        // the platform asked for; empty where Qt chooses
std::string gPlatformOption;  // "-platform NAME" or "QT_QPA_PLATFORM=NAME", as given
std::optional<std::string> gDisplayArgument;  // "-display NAME", which Qt takes over DISPLAY

HeldStderr* gHeldStderr = nullptr;

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Qt takes its own options with one dash or two.
bool IsQtOption(const char* arg, const char* name) {
  if (arg[0] == '-' && arg[1] == '-') ++arg;
  return arg[0] == '-' && std::strcmp(arg + 1, name) == 0;
}

// The platform and the display asked for, on the command line as Qt reads them (the last
// one given counts), or else in the environment.
void NotePlatformAsked(int argc, char** argv) {
  gPlatform = Variable("QT_QPA_PLATFORM");
  gPlatformOption = "QT_QPA_PLATFORM=" + gPlatform;
  for (int i = 1; i + 1 < argc; ++i) {
    if (IsQtOption(argv[i], "platform")) {
      gPlatform = argv[i + 1];
      gPlatformOption = "-platform " + gPlatform;
    } else if (IsQtOption(argv[i], "display")) {
      gDisplayArgument = argv[i + 1];
    }
  }
}

// A name as the messages show it, in quotes, with control characters escaped so that the
// message stays one line.
std::string Quoted(const std::string& name) {
  return "\"" + Printable(name) + "\"";
}

// The platforms Qt lists in its fatal message, or empty.
std::string AvailablePlatforms(const QString& fatal) {
  const QString intro = QStringLiteral("Available platform plugins are: ");
  const qsizetype at = fatal.indexOf(intro);
  if (at < 0) return {};
  QString list = fatal.mid(at + intro.size()).trimmed();
  if (list.endsWith(QLatin1Char('.'))) list.chop(1);
  return list.toStdString();
}

// What stands in the way of the window, as "<what>: <reason>".
std::string WhyNoWindow(const QString& fatal) {
  // The first of a list of platforms to try, without its options.
  const std::string first = gPlatform.substr(0, gPlatform.find_first_of(";:"));
  const std::string display = gDisplayArgument.value_or(Variable("DISPLAY"));
  const std::string wayland = Variable("WAYLAND_DISPLAY");
  // The display as the user gave it: an argument, or the variable.
  const auto shown = [&](const char* what) {
    return (gDisplayArgument ? std::string("-display ") : what) + Quoted(display);
  };
  if (first.empty()) {
    if (display.empty() && wayland.empty())
      return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return (display.empty() ? "display " + Quoted(wayland) : shown("display ")) +
           ": cannot be opened";
  }
  if (first == "xcb")
    return display.empty() ? "no X display: DISPLAY is not set"
                           : shown("X display ") + ": cannot be opened";
  if (first.starts_with("wayland")) {
    if (Variable("XDG_RUNTIME_DIR").empty())
      return "no Wayland display: XDG_RUNTIME_DIR is not set";
    return "Wayland display \"" + (wayland.empty() ? "wayland-0" : wayland) +
           "\": cannot be opened";
  }
  const std::string available = AvailablePlatforms(fatal);
  const std::string list = "," + available + ",";
  if (!available.empty() && list.find(" " + first + ",") == std::string::npos &&
      list.find("," + first + ",") == std::string::npos)
    return gPlatformOption + ": no such platform (there are " + available + ")";
  return gPlatformOption + ": the platform cannot be started";
}

// Ends the program as one that finds no display should: status 1, one line of its own saying
// what stands in the way, and no core dump.
[[noreturn]] void EndWithoutWindow(const std::string& why) {
  const std::string message = "sorvane: " + why + " (sorvane-cli makes names without a display)\n";
  if (gHeldStderr != nullptr)
    gHeldStderr->WriteReal(message);
  else
    std::fwrite(message.data(), 1, message.size(), stderr);
  std::_Exit(1);
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  // The fatal message would end in abort().
  if (type == QtFatalMsg) EndWithoutWindow(WhyNoWindow(text));
  gHeld.push_back({type, context.file, context.function, context.category, context.line, text});
}

void PassHeldMessagesOn() {
  qInstallMessageHandler(gQtHandler);
  for (const HeldMessage& m : gHeld) {
    const QMessageLogContext context(m.file.isNull() ? nullptr : m.file.constData(), m.line,
                                     m.function.isNull() ? nullptr : m.function.constData(),
                                     m.category.isNull() ? nullptr : m.category.constData());
    gQtHandler(m.type, context, m.text);
  }
  gHeld.clear();
}

}  // namespace

DisplayStart::DisplayStart(int argc, char** argv) {
  NotePlatformAsked(argc, argv);
  // Libraries below Qt write to stderr themselves while the platform starts (libwayland's
  // "error: XDG_RUNTIME_DIR is invalid or not set"): that is held too, and passed on once
  // the start has worked.
  heldStderr_ = std::make_unique<HeldStderr>();
  gHeldStderr = heldStderr_.get();
  gQtHandler = qInstallMessageHandler(HoldMessage);
}

DisplayStart::~DisplayStart() {
  Started();
}

void DisplayStart::Started() {
  if (!heldStderr_) return;
  // A platform that starts with no screen at all (linuxfb without a framebuffer) would abort
  // at the first window.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr &&
      QGuiApplication::primaryScreen() == nullptr) {
    const std::string platform = gPlatform.empty()
                                     ? "platform " + QGuiApplication::platformName().toStdString()
                                     : gPlatformOption;
    EndWithoutWindow(platform + ": the platform has no screen");
  }
  heldStderr_->PassOn();
  gHeldStderr = nullptr;
  heldStderr_.reset();
  PassHeldMessagesOn();
}

}  // namespace sorvane
