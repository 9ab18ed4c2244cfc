// Input that used to freeze or kill the window: pastes past a sample list's cap, pipes and
// devices given as files, and file choosers opening in the system's virtual folders.

#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "tests/ui/window_fixture.hpp"
#include "ui/Unit1.hpp"
#include "ui/Unit2.hpp"
#include "ui/filters_dialog.hpp"

using namespace sorvane;
using namespace sorvane::testing;

class InputTest : public QObject {
  Q_OBJECT

  ScriptedPrompts prompts;
  QTemporaryDir dir;

 private slots:
  void init() {
    prompts = {};
    SetPrompts(&prompts);
  }
  void cleanup() { SetPrompts(nullptr); }

  // A paste is taken while the list stays within its cap, counting the selection it
  // replaces, and refused with a message naming the list past it; the list keeps its text.
  void pastePastTheCapIsRefused() {
    TForm2 form;
    form.buildControls();
    auto* list = Find<QPlainTextEdit>(&form, QStringLiteral("Memo2"));
    QClipboard* clipboard = QGuiApplication::clipboard();

    const QString full = QStringLiteral("Name\n").repeated(kMostSampleCharacters / 5);
    clipboard->setText(full);
    list->selectAll();
    list->paste();
    QCOMPARE(list->document()->characterCount() - 1, kMostSampleCharacters);
    QVERIFY(prompts.errors.isEmpty());

    clipboard->setText(QStringLiteral("x"));
    list->moveCursor(QTextCursor::End);
    list->paste();
    QCOMPARE(list->document()->characterCount() - 1, kMostSampleCharacters);
    QCOMPARE(prompts.errors, QStringList{QStringLiteral(
                                 "Список английских имён: не вставлено, в списке образцов "
                                 "не больше 1000000 знаков / English names list: not "
                                 "pasted, a sample list holds at most 1000000 characters.")});

    // Tens of megabytes, which froze the window for a minute, are refused at once.
    list->setPlainText(QStringLiteral("Ann"));
    clipboard->setText(QString(30'000'000, QLatin1Char('a')));
    list->selectAll();
    list->paste();
    QCOMPARE(list->toPlainText(), QStringLiteral("Ann"));
    QCOMPARE(prompts.errors.size(), 2);
    clipboard->clear();
  }

  // A FIFO nobody writes or a device, chosen as a weight file or an exclusion list, is
  // refused before it is opened: opening the FIFO would block the window for good.
  void pipesAndDevicesAreRefused_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    const QString fifo = dir.filePath(QStringLiteral("names.fifo"));
    QVERIFY(mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    QTest::newRow("FIFO") << fifo << QStringLiteral("names.fifo");
    QTest::newRow("device") << QStringLiteral("/dev/zero") << QStringLiteral("zero");
  }
  void pipesAndDevicesAreRefused() {
    QFETCH(QString, path);
    QFETCH(QString, name);
    const QString message =
        name + QStringLiteral(": это не обычный файл (канал или устройство), он не открыт / ") +
        name + QStringLiteral(": not a regular file (a pipe or a device), not opened.");
    TForm2 settings;
    settings.buildControls();
    prompts.nextOpen = path;
    Find<QPushButton>(&settings, QStringLiteral("BitBtn6"))->click();
    FiltersDialog filters(nullptr);
    prompts.nextOpen = path;
    Find<QPushButton>(&filters, QStringLiteral("filterOpenExcluded"))->click();
    QCOMPARE(prompts.errors, (QStringList{message, message}));
  }

  // Choosers never open in /proc, /sys or /dev, however they were reached, and fall back
  // to the working folder, or home when that is one of them.
  void choosersKeepOutOfSystemFolders() {
    const QString link = dir.filePath(QStringLiteral("to-proc"));
    QVERIFY(QFile::link(QStringLiteral("/proc/self"), link));
    const QString here = QDir::currentPath();
    for (const QString& last :
         {QStringLiteral("/proc"), QStringLiteral("/proc/self/fd"), QStringLiteral("/sys/kernel"),
          QStringLiteral("/dev"), link, QString(), dir.filePath(QStringLiteral("gone"))})
      QVERIFY2(StartFolder(last) == here, qPrintable(last));
    QCOMPARE(StartFolder(dir.path()), dir.path());
    QVERIFY(QDir::setCurrent(QStringLiteral("/proc")));
    const QString fallback = StartFolder(QStringLiteral("/dev/shm"));
    QVERIFY(QDir::setCurrent(here));
    QCOMPARE(fallback, QDir::homePath());
  }
};

QTEST_MAIN(InputTest)
#include "input_test.moc"
