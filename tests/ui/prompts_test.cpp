// The error box and the real file choosers behind the prompts seam.

#include "ui/prompts.hpp"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <stdexcept>

#include "tests/ui/recording_prompts.hpp"
#include "weights/weights.hpp"

using namespace sorvane;

namespace {

// Runs `inspect` on the modal dialog that `open` brings up, then closes that dialog.
template <class Dialog>
void WithModal(const std::function<void()>& open, const std::function<void(Dialog*)>& inspect,
               bool& seen) {
  seen = false;
  QTimer::singleShot(0, [&] {
    if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
      seen = true;
      inspect(dialog);
      dialog->reject();
    }
  });
  open();
}

}  // namespace

class PromptsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QApplication::setApplicationDisplayName(QStringLiteral("Sorvane")); }
  void cleanup() { SetPrompts(nullptr); }

  void fullStopOnlyAfterLaterCharacters_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Invalid numeric input"
                            << "Invalid numeric input.";
    QTest::newRow("quote") << "'0,5' is not a valid floating point value"
                           << "'0,5' is not a valid floating point value.";
    QTest::newRow("digit") << "I/O error 5"
                           << "I/O error 5.";
    QTest::newRow("question mark sorts after") << "Why?"
                                               << "Why?.";
    QTest::newRow("Cyrillic") << QStringLiteral("Ошибка") << QStringLiteral("Ошибка.");
    QTest::newRow("full stop") << "Disk full."
                               << "Disk full.";
    QTest::newRow("exclamation sorts before") << "Oops!"
                                              << "Oops!";
    QTest::newRow("space") << "trailing "
                           << "trailing ";
    QTest::newRow("empty") << ""
                           << "";
  }
  void fullStopOnlyAfterLaterCharacters() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ErrorBoxText(message), shown);
  }

  void guardedHandlerReportsAndCarriesOn() {
    RecordingPrompts prompts;
    SetPrompts(&prompts);
    QPushButton button;
    int runs = 0;
    ConnectGuarded(&button, &QPushButton::clicked, &button, [&] {
      if (++runs == 1) throw WeightError("Invalid numeric input");
    });
    button.click();
    button.click();
    QCOMPARE(runs, 2);
    QCOMPARE(prompts.errors, QStringList{"Invalid numeric input."});

    RunGuarded(nullptr, [] { throw std::runtime_error("Disk full"); });
    QCOMPARE(prompts.errors.size(), 2);
    QCOMPARE(prompts.errors.back(), QStringLiteral("Disk full."));
  }

  void realErrorBox() {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    bool seen = false;
    WithModal<QMessageBox>([] { RunGuarded(nullptr, [] { throw WeightError("File not found"); }); },
                           [&](QMessageBox* box) {
                             title = box->windowTitle();
                             text = box->text();
                             icon = box->icon();
                             buttons = box->standardButtons();
                           },
                           seen);
    QVERIFY(seen);
    QCOMPARE(title, QStringLiteral("Sorvane"));
    QCOMPARE(text, QStringLiteral("File not found."));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  }

  void realFileChoosers_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<int>("fileMode");
    QTest::newRow("open") << false << int(QFileDialog::ExistingFile);
    QTest::newRow("save") << true << int(QFileDialog::AnyFile);
  }
  void realFileChoosers() {
    QFETCH(bool, save);
    QFETCH(int, fileMode);
    const QStringList filters{"SVS (*.svs)", "*.* (*)"};
    QString title, chosen = QStringLiteral("not asked");
    QStringList shownFilters;
    QDir::Filters listed;
    int mode = -1;
    bool confirmsOverwrite = false, seen = false;
    WithModal<QFileDialog>(
        [&] {
          chosen = save ? Prompts().saveFileName(nullptr, "SVS =>", filters)
                        : Prompts().openFileName(nullptr, "<= SVS", filters);
        },
        [&](QFileDialog* dialog) {
          title = dialog->windowTitle();
          shownFilters = dialog->nameFilters();
          listed = dialog->filter();
          mode = dialog->fileMode();
          confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        },
        seen);
    QVERIFY(seen);
    QCOMPARE(title, save ? QStringLiteral("SVS =>") : QStringLiteral("<= SVS"));
    QCOMPARE(shownFilters, filters);
    QVERIFY(listed.testFlag(QDir::Hidden));
    QCOMPARE(mode, fileMode);
    if (save) QVERIFY(confirmsOverwrite);
    QVERIFY(chosen.isEmpty());  // cancelled
  }
};

QTEST_MAIN(PromptsTest)
#include "prompts_test.moc"
