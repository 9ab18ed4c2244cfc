// The filters dialog: every filter set in it gives the batch the command line prints for the
// same seed and filters, and with none set the batch is the plain one.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli.hpp"
#include "tests/ui/window_fixture.hpp"
#include "ui/Unit1.hpp"
#include "ui/filters_dialog.hpp"

using namespace sorvane;
using namespace sorvane::testing;

namespace {

// sorvane-cli's output for these arguments, one name a string.
QStringList CliNames(const std::vector<std::string>& args) {
  std::vector<const char*> argv = {"sorvane-cli"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const int status = RunCli(static_cast<int>(argv.size()), argv.data(), out, err);
  std::rewind(out);
  QFile printed;
  (void)printed.open(out, QIODevice::ReadOnly);
  QStringList names = QString::fromUtf8(printed.readAll()).split(QLatin1Char('\n'));
  printed.close();
  std::fclose(out);
  std::fclose(err);
  if (status != 0) return {QStringLiteral("status %1").arg(status)};
  names.removeLast();
  return names;
}

// How a row sets the dialog's controls.
using Setting = std::function<void(QWidget* dialog)>;

}  // namespace

Q_DECLARE_METATYPE(Setting)

class FiltersTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TForm1> form;
  ScriptedPrompts prompts;

  QStringList fieldTexts() const {
    QStringList names;
    for (int i = 1; i <= 10; ++i)
      names << Find<QLineEdit>(form.get(), QStringLiteral("Edit%1").arg(i))->text();
    return names;
  }
  QStringList batches(std::uint32_t seed, int count) {
    RandSeed = seed;
    QStringList names;
    for (int b = 0; b < count; ++b) {
      form->BitBtn1Click();
      names += fieldTexts();
    }
    return names;
  }
  // Opens the dialog, lets `set` change it and presses Apply.
  void applyFilters(const Setting& set) {
    bool opened = false;
    WhenModalOpens(this, [&](QWidget* dialog) {
      opened = dialog == form->filtersDialog();
      set(dialog);
      Find<QPushButton>(dialog, QStringLiteral("filterOk"))->click();
    });
    form->openFilters();
    QVERIFY(opened);
  }

 private slots:
  void init() {
    prompts = {};
    SetPrompts(&prompts);
    form = CreateWindows();
    form->setTickSource([] { return 2u; });
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  }
  void cleanup() {
    form.reset();
    SetPrompts(nullptr);
  }

  void eachFilterGivesTheCommandLinesBatches_data() {
    QTest::addColumn<Setting>("set");
    QTest::addColumn<QStringList>("options");
    const auto text = [](const char* name, QString value) {
      return Setting([name, value](QWidget* d) {
        Find<QLineEdit>(d, QString::fromLatin1(name))->setText(value);
      });
    };
    QTest::newRow("unique") << Setting([](QWidget* d) {
      Find<QCheckBox>(d, QStringLiteral("filterUnique"))->setChecked(true);
    }) << QStringList{"--unique"};
    QTest::newRow("lengths") << Setting([](QWidget* d) {
      Find<QSpinBox>(d, QStringLiteral("filterMinLength"))->setValue(4);
      Find<QSpinBox>(d, QStringLiteral("filterMaxLength"))->setValue(6);
    }) << QStringList{"--min-length", "4", "--max-length", "6"};
    QTest::newRow("beginnings") << text("filterStartsWith", QStringLiteral("к, K"))
                                << QStringList{"--starts-with", "к", "--starts-with", "K"};
    QTest::newRow("Cyrillic beginning only")
        << text("filterStartsWith", QStringLiteral("Ма")) << QStringList{"--starts-with", "Ма"};
    QTest::newRow("endings") << text("filterEndsWith", QStringLiteral("а n"))
                             << QStringList{"--ends-with", "а", "--ends-with", "n"};
    QTest::newRow("female") << Setting([](QWidget* d) {
      Find<QComboBox>(d, QStringLiteral("filterGender"))->setCurrentIndex(1);
    }) << QStringList{"--gender", "female"};
    QTest::newRow("male") << Setting([](QWidget* d) {
      Find<QComboBox>(d, QStringLiteral("filterGender"))->setCurrentIndex(2);
    }) << QStringList{"--gender", "male"};
    QTest::newRow("clean") << Setting([](QWidget* d) {
      Find<QCheckBox>(d, QStringLiteral("filterClean"))->setChecked(true);
    }) << QStringList{"--clean"};
    QTest::newRow("exclusions") << Setting([](QWidget* d) {
      Find<QPlainTextEdit>(d, QStringLiteral("filterExcluded"))
          ->setPlainText(QStringLiteral("о\nE\n"));
    }) << QStringList{"--exclude", "WORDS"};
  }
  void eachFilterGivesTheCommandLinesBatches() {
    QFETCH(Setting, set);
    QFETCH(QStringList, options);
    QTemporaryDir dir;
    QFile words(dir.filePath(QStringLiteral("words.txt")));
    QVERIFY(words.open(QIODevice::WriteOnly));
    words.write("о\nE\n");
    words.close();
    applyFilters(set);
    QVERIFY(form->windowTitle().endsWith(QStringLiteral("filters")));
    std::vector<std::string> args = {"--seed", "7", "--batches", "3"};
    for (const QString& option : options)
      args.push_back(option == QStringLiteral("WORDS") ? words.fileName().toStdString()
                                                       : option.toStdString());
    QCOMPARE(batches(7, 3), CliNames(args));
    QVERIFY(prompts.errors.isEmpty());
  }

  // A list opened from a file is the list sorvane-cli --exclude reads from it, in each
  // encoding: the box shows what the command line reads, and Apply reads it back the same.
  void anOpenedListIsReadAsTheCommandLineReadsIt_data() {
    QTest::addColumn<QByteArray>("bytes");
    // о and E, whose lines leave out many names; in Windows-1251 also a line that is о and a
    // no-break space, which no name holds.
    QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF\xD0\xBE\nE\n");
    QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFE\x3E\x04\n\0E\0\n\0", 10);
    QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF\x04\x3E\0\n\0E\0\n", 10);
    QTest::newRow("Windows-1251") << QByteArray("\xEE\xA0\r\nE\r\n");
  }
  void anOpenedListIsReadAsTheCommandLineReadsIt() {
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    QFile words(dir.filePath(QStringLiteral("words.txt")));
    QVERIFY(words.open(QIODevice::WriteOnly));
    words.write(bytes);
    words.close();
    applyFilters([&](QWidget* d) {
      prompts.nextOpen = words.fileName();
      Find<QPushButton>(d, QStringLiteral("filterOpenExcluded"))->click();
    });
    QVERIFY(prompts.errors.isEmpty());
    const QStringList read = batches(7, 3);
    QCOMPARE(read, CliNames({"--seed", "7", "--batches", "3", "--exclude",
                             words.fileName().toStdString()}));
    QVERIFY(read != CliNames({"--seed", "7", "--batches", "3"}));
  }

  // A file that is no text the dialog reads is refused with the command line's message,
  // and the list in the box stays.
  // Refused as the command line refuses --exclude: broken UTF-16, and a binary file.
  void anUnreadableListIsRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("broken UTF-16")
        << QByteArray("\xFF\xFE\x3E")
        << QStringLiteral(
               "list.txt: Не текстовый файл (broken UTF-16; read are UTF-8, UTF-16 with a byte "
               "order mark and Windows-1251) / list.txt: Not a text file (broken "
               "UTF-16; read are UTF-8, UTF-16 with a byte order mark and "
               "Windows-1251)");
    QTest::newRow("binary") << QByteArray(
                                   "\x7F"
                                   "ELF\x02\x01\x01\0\0\0",
                                   10)
                            << QStringLiteral(
                                   "list.txt: Не текстовый файл / list.txt: Not "
                                   "a text file.");
  }
  void anUnreadableListIsRefused() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QFile words(dir.filePath(QStringLiteral("list.txt")));
    QVERIFY(words.open(QIODevice::WriteOnly));
    words.write(bytes);
    words.close();
    QString kept;
    applyFilters([&](QWidget* d) {
      auto* list = Find<QPlainTextEdit>(d, QStringLiteral("filterExcluded"));
      list->setPlainText(QStringLiteral("E"));
      prompts.nextOpen = words.fileName();
      Find<QPushButton>(d, QStringLiteral("filterOpenExcluded"))->click();
      kept = list->toPlainText();
    });
    QCOMPARE(prompts.errors, QStringList{message});
    QCOMPARE(kept, QStringLiteral("E"));
  }

  // No filter set, or all taken away again: the plain batch, and the plain caption.
  void withoutFiltersTheBatchIsThePlainOne() {
    const QString caption = form->windowTitle();
    const QStringList plain = batches(5, 2);
    QCOMPARE(plain, CliNames({"--seed", "5", "--batches", "2"}));
    applyFilters(
        [](QWidget* d) { Find<QCheckBox>(d, QStringLiteral("filterClean"))->setChecked(true); });
    QVERIFY(form->windowTitle() != caption);
    applyFilters([](QWidget* d) { Find<QPushButton>(d, QStringLiteral("filterReset"))->click(); });
    QCOMPARE(form->windowTitle(), caption);
    QCOMPARE(batches(5, 2), plain);
  }

  // A beginning no name can have is told in the error box, and a bad one keeps the dialog
  // open with its message.
  void filtersNoNameCanPassAreTold() {
    applyFilters([](QWidget* d) {
      Find<QLineEdit>(d, QStringLiteral("filterStartsWith"))->setText(QStringLiteral("ъ"));
    });
    RunGuarded(form.get(), [this] { form->BitBtn1Click(); });
    QCOMPARE(prompts.errors.size(), 1);
    QVERIFY(prompts.errors[0].startsWith(
        QStringLiteral("Русские имена: С этими весами ни одно имя не пройдёт фильтр «Начало» / no "
                       "Russian name can start with")));
    QVERIFY(fieldTexts()[0].isEmpty());
    QVERIFY(!fieldTexts()[5].isEmpty());
    prompts.errors.clear();
    bool stayedOpen = false;
    WhenModalOpens(this, [&](QWidget* dialog) {
      Find<QLineEdit>(dialog, QStringLiteral("filterStartsWith"))->setText(QStringLiteral("К1"));
      Find<QPushButton>(dialog, QStringLiteral("filterOk"))->click();
      stayedOpen = dialog->isVisible();
    });
    form->openFilters();
    QVERIFY(stayedOpen);
    QCOMPARE(prompts.errors.size(), 1);
    QVERIFY(prompts.errors[0].contains(QStringLiteral("Starts with")));
  }

  // Ctrl+Shift+F opens the dialog from the window; every control is named for screen readers
  // and reached by Tab.
  void dialogIsNamedAndKeyboardDriven() {
    QWidget* opened = nullptr;
    WhenModalOpens(this, [&](QWidget* dialog) { opened = dialog; });
    form->activateWindow();
    Find(form.get(), QStringLiteral("Edit3"))->setFocus();
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(opened, static_cast<QWidget*>(form->filtersDialog()));
    QCOMPARE(UnnamedControls(form->filtersDialog()), QStringList());
    for (const char* name : {"filterUnique", "filterStartsWith", "filterGender", "filterClean",
                             "filterExcluded", "filterOpenExcluded"}) {
      QWidget* control = Find(form->filtersDialog(), QString::fromLatin1(name));
      QVERIFY2(AccessibleName(control).contains(QStringLiteral(" / ")), name);
      QVERIFY2(control->focusPolicy() & Qt::TabFocus, name);
    }
  }
};

QTEST_MAIN(FiltersTest)
#include "filters_test.moc"
