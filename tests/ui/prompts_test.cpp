// The error box and the real file choosers behind the prompts seam.

#include "ui/prompts.hpp"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <stdexcept>

#include "tests/ui/window_fixture.hpp"
#include "weights/weights.hpp"

using namespace sorvane;
using namespace sorvane::testing;

namespace {

// Runs `inspect` on the modal dialog that `open` brings up, then closes that dialog.
template <class Dialog>
void WithModal(const std::function<void()>& open, const std::function<void(Dialog*)>& inspect,
               bool& seen) {
  seen = false;
  // The timer is armed before open() because open() blocks in the dialog's own event loop, and the
  // zero-delay callback runs inside that loop. A modal widget of another type fails the cast and
  // leaves `seen` false.
  QTimer::singleShot(0, [&] {
    if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
      seen = true;
      inspect(dialog);
      // reject() ends the dialog's event loop. Without it open() would wait for a person and the
      // test run would hang here.
      dialog->reject();
    }
  });
  open();
}

}  // namespace

// Some tests call the text rule or the guards directly, with scripted prompts in place of the real
// ones. The others let the real modal dialogs open and answer them from a timer that fires while
// the dialog is running.
class PromptsTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this after each test function and data row. The scripted prompts are a local of
  // their test, so the seam must stop pointing at them before the next test asks for prompts.
  void cleanup() { SetPrompts(nullptr); }

  // The rows turn on how the last character compares with the full stop, code 46. '5' (53), '?'
  // (63) and Cyrillic letters sort after it and gain one. '!' (33), the space (32) and the full
  // stop itself do not, and an empty message stays empty.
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

  // Only the first click throws. The second must still reach the handler, so runs == 2 with a
  // single recorded error shows that the exception was caught and the connection survived it.
  void guardedHandlerReportsAndCarriesOn() {
    ScriptedPrompts prompts;
    SetPrompts(&prompts);
    QPushButton button;
    int runs = 0;
    ConnectGuarded(&button, &QPushButton::clicked, &button, [&] {
      if (++runs == 1) throw FaultError(Fault::kNotWeights);
    });
    button.click();
    button.click();
    QCOMPARE(runs, 2);
    QCOMPARE(prompts.errors, QStringList{"Неверный числовой ввод / Invalid numeric input."});

    // An ordinary exception is reported with its own text, closed by a full stop, where a
    // FaultError gets the bilingual message.
    RunGuarded(nullptr, [] { throw std::runtime_error("Disk full"); });
    QCOMPARE(prompts.errors.size(), 2);
    QCOMPARE(prompts.errors.back(), QStringLiteral("Disk full."));
  }

  void realErrorBox() {
    SetApplicationTitle(QStringLiteral("Sorvane 1.3.0.0"));
    // The dialog's properties are copied out and compared after it has closed. A failing QCOMPARE
    // inside the lambda would return from the lambda only, and the test would carry on.
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    bool seen = false;
    WithModal<QMessageBox>([] { RunGuarded(nullptr, [] { throw FaultError(Fault::kNotFound); }); },
                           [&](QMessageBox* box) {
                             title = box->windowTitle();
                             text = box->text();
                             icon = box->icon();
                             buttons = box->standardButtons();
                           },
                           seen);
    QVERIFY(seen);
    QCOMPARE(title, QStringLiteral("Sorvane 1.3.0.0"));
    QCOMPARE(text, QStringLiteral("Файл не найден / File not found."));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  }

  void realFileChoosers_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<QString>("objectName");
    QTest::newRow("open") << false << int(QFileDialog::ExistingFile) << "OpenDialog1";
    QTest::newRow("save") << true << int(QFileDialog::AnyFile) << "SaveDialog1";
  }
  void realFileChoosers() {
    QFETCH(bool, save);
    QFETCH(int, fileMode);
    QFETCH(QString, objectName);
    const QStringList filters{"SVS (*.svs)", "*.* (*)"};
    // Starting from a non-empty text makes the final isEmpty() check meaningful: the chooser
    // itself must have returned an empty name on cancel.
    QString title, name, chosen = QStringLiteral("not asked");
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
          name = dialog->objectName();
          shownFilters = dialog->nameFilters();
          listed = dialog->filter();
          mode = dialog->fileMode();
          // The Qt option is a negative, so it is inverted here. It matters for saving only, which
          // is why the check below is conditional.
          confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        },
        seen);
    QVERIFY(seen);
    QCOMPARE(title, save ? QStringLiteral("SVS =>") : QStringLiteral("<= SVS"));
    QCOMPARE(name, objectName);
    QCOMPARE(shownFilters, filters);
    QVERIFY(listed.testFlag(QDir::Hidden));
    QCOMPARE(mode, fileMode);
    if (save) QVERIFY(confirmsOverwrite);
    QVERIFY(chosen.isEmpty());  // cancelled
  }

  // Either chooser starts in the folder of the file last chosen in either; a cancelled one
  // leaves that folder as it was.
  void choosersStartWhereTheLastChoiceWas() {
    QTemporaryDir first, second;
    const QStringList filters{"SVS (*.svs)", "*.* (*)"};
    // The open chooser accepts existing files only, so this one is created first. The names given
    // to the save chooser do not exist, so no overwrite question interrupts those steps.
    QFile existing(second.filePath(QStringLiteral("w.svs")));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    // Each step: the chooser to ask, the file to choose in it (empty: cancel), and the folder
    // it must have started in (empty: not checked).
    const struct {
      bool save;
      QString choose;
      QString startsIn;
    } steps[] = {
        {true, first.filePath(QStringLiteral("new.svs")), {}},
        {false, existing.fileName(), first.path()},
        {true, {}, second.path()},
        {true, first.filePath(QStringLiteral("again.svs")), second.path()},
        {false, {}, first.path()},
    };
    for (const auto& step : steps) {
      QString startedIn;
      // WithModal always rejects its dialog, so these steps arm their own timer in order to be
      // able to accept.
      QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        startedIn = dialog->directory().absolutePath();
        if (step.choose.isEmpty()) {
          dialog->reject();
          return;
        }
        dialog->selectFile(step.choose);
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();  // as the dialog's own button does
      });
      const QString chosen = step.save ? Prompts().saveFileName(nullptr, "SVS =>", filters)
                                       : Prompts().openFileName(nullptr, "<= SVS", filters);
      QCOMPARE(chosen, step.choose);
      if (!step.startsIn.isEmpty()) QCOMPARE(startedIn, step.startsIn);
    }
  }
};

QTEST_MAIN(PromptsTest)
#include "prompts_test.moc"
