// Kept names: marked from a name field by key or context menu, kept in the user's settings
// across runs, and copied, saved, removed and cleared in their dialog.

#include "ui/kept_names.hpp"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "tests/ui/window_fixture.hpp"
#include "ui/Unit1.hpp"

using namespace sorvane;
using namespace sorvane::testing;

class KeptNamesTest : public QObject {
  Q_OBJECT

  QTemporaryDir settingsDir;
  QTemporaryDir files;
  std::unique_ptr<TForm1> form;
  ScriptedPrompts prompts;

  QLineEdit* field(int n) const {
    return Find<QLineEdit>(form.get(), QStringLiteral("Edit%1").arg(n));
  }
  void startWindow() {
    form = CreateWindows();
    form->setTickSource([] { return 7u; });
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  }
  // Keeps field `n`'s name with Ctrl+K, as a user with the focus there does.
  void keepByKey(int n) {
    form->activateWindow();
    field(n)->setFocus();
    QTest::keyClick(field(n), Qt::Key_K, Qt::ControlModifier);
  }
  // The dialog's list as shown after Ctrl+Shift+K, or "not opened"; `act` runs on the open
  // dialog first.
  QStringList shownList(std::function<void(QWidget*)> act = {}) {
    QStringList shown{QStringLiteral("not opened")};
    WhenModalOpens(this, [&shown, act](QWidget* dialog) {
      if (act) act(dialog);
      auto* list = Find<QListWidget>(dialog, QStringLiteral("keptList"));
      shown.clear();
      for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
    });
    // A shortcut of the window reaches it only while it is the active one, which it stops
    // being for a moment after a dialog closes.
    form->activateWindow();
    (void)QTest::qWaitFor([this] { return form->isActiveWindow(); });
    QTest::keyClick(form.get(), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    return shown;
  }

 private slots:
  void initTestCase() {
    // Never the user's own settings.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
  }
  void init() {
    KeptNames().clear();
    prompts = {};
    SetPrompts(&prompts);
    startWindow();
  }
  void cleanup() {
    form.reset();
    SetPrompts(nullptr);
  }

  // What is kept is still there after the window is gone and a new one starts: order kept,
  // a name kept twice listed once, and Ctrl+K with no name field focused keeps nothing.
  void keptNamesSurviveARestart() {
    const QString first = field(2)->text(), second = field(8)->text();
    keepByKey(2);
    keepByKey(8);
    keepByKey(2);
    Find(form.get(), QStringLiteral("BitBtn1"))->setFocus();
    QTest::keyClick(form.get(), Qt::Key_K, Qt::ControlModifier);
    form.reset();
    startWindow();
    QCOMPARE(shownList(), (QStringList{first, second}));
    QVERIFY(prompts.errors.isEmpty());
  }

  // The field's context menu keeps its own name and opens the dialog.
  void contextMenuKeepsAndOpens() {
    const QString name = field(4)->text();
    WhenModalOpens(
        this, [](QWidget* menu) { Find<QAction>(menu, QStringLiteral("keepName"))->trigger(); });
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                            field(4)->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(field(4), &event);
    QCOMPARE(KeptNames().names(), QStringList{name});
    bool opened = false;
    WhenModalOpens(this, [&](QWidget* menu) {
      WhenModalOpens(this, [&](QWidget* dialog) { opened = dialog == form->keptNamesDialog(); });
      Find<QAction>(menu, QStringLiteral("openKeptNames"))->trigger();
    });
    QApplication::sendEvent(field(4), &event);
    QTRY_VERIFY(opened);
  }

  // Copy gives one name a line; Save writes the same with CR LF through the atomic save;
  // Remove takes the selected one; Clear takes all, and that too outlives the window.
  void dialogCopiesSavesRemovesAndClears() {
    for (const char* name : {"Алва", "Bren", "Cosk"}) KeptNames().keep(QString::fromUtf8(name));
    const QString saved = files.filePath(QStringLiteral("kept.txt"));
    prompts.nextSave = saved;
    const QStringList shown = shownList([](QWidget* d) {
      Find<QPushButton>(d, QStringLiteral("keptCopy"))->click();
      Find<QPushButton>(d, QStringLiteral("keptSave"))->click();
      Find<QListWidget>(d, QStringLiteral("keptList"))->setCurrentRow(1);
      Find<QPushButton>(d, QStringLiteral("keptRemove"))->click();
    });
    QCOMPARE(shown, (QStringList{"Алва", "Cosk"}));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Алва\nBren\nCosk\n"));
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("Алва\r\nBren\r\nCosk\r\n"));
    QCOMPARE(QDir(files.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"kept.txt"});  // no temporary left behind

    shownList([](QWidget* d) { Find<QPushButton>(d, QStringLiteral("keptClear"))->click(); });
    form.reset();
    startWindow();
    QCOMPARE(shownList(), QStringList());
    QVERIFY(prompts.errors.isEmpty());
  }

  // A save that fails names its file in both languages, and the list stays.
  void failedSaveNamesTheFile() {
    KeptNames().keep(QStringLiteral("Dran"));
    prompts.nextSave = files.filePath(QStringLiteral("no such folder/kept.txt"));
    const QStringList shown =
        shownList([](QWidget* d) { Find<QPushButton>(d, QStringLiteral("keptSave"))->click(); });
    QCOMPARE(shown, QStringList{"Dran"});
    QCOMPARE(prompts.errors, QStringList{"kept.txt: Файл не найден / kept.txt: File not found."});
  }

  // Every control of the dialog has a bilingual name a screen reader announces.
  void dialogIsNamedForScreenReaders() {
    KeptNames().keep(QStringLiteral("Eska"));
    QStringList unnamed{"not opened"};
    QStringList names;
    shownList([&](QWidget* d) {
      unnamed = UnnamedControls(d);
      for (const char* name : {"keptList", "keptCopy", "keptSave", "keptRemove", "keptClear"})
        names << AccessibleName(Find(d, QString::fromLatin1(name)));
    });
    QCOMPARE(unnamed, QStringList());
    for (const QString& name : names)
      QVERIFY2(name.contains(QStringLiteral(" / ")), qPrintable(name));
  }
};

QTEST_MAIN(KeptNamesTest)
#include "kept_names_test.moc"
