// The settings window driven through its real widgets, found by name; the file choosers and
// the error box are answered by a scripted stand-in.

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <stdexcept>
#include <utility>

#include "names/alphabet.hpp"
#include "tests/golden.hpp"
#include "tests/ui/window_fixture.hpp"
#include "ui/Unit2.hpp"
#include "ui/fonts.hpp"
#include "ui/prompts.hpp"

using namespace sorvane;
using namespace sorvane::testing;

namespace {

using Row = SliderRow;
// Index i means the same letter here and in the weight lists below: 33 Russian entries first, then
// 26 English ones. The tests rely on this order to compare sliders, files and tables position by
// position.
const QList<Row>& kRows = SliderRows();

// 59 weights in table order from "а100 е50 ..." for each language; unnamed letters get `rest`.
QList<int> Weights(const QString& russian, const QString& english, int rest = 0) {
  // Each item is a letter followed directly by its number, so "а100" sets а to 100. Both languages
  // start from the same `rest`, which matters to tests where only one language is meant to change.
  WeightTables tables = WeightTables::Filled(rest);
  for (const auto& [language, values] :
       {std::pair{Language::Russian, russian}, std::pair{Language::English, english}}) {
    const Alphabet letters = AlphabetOf(language);
    for (const QString& item : values.split(u' ', Qt::SkipEmptyParts)) {
      const char32_t letter = item.toStdU32String().front();
      // Cyrillic and Latin letters such as а and a look alike. One typed in the wrong alphabet
      // throws here instead of quietly producing a wrong expectation.
      if (letters.vowels.find(letter) == letters.vowels.npos &&
          letters.consonants.find(letter) == letters.consonants.npos)
        throw std::invalid_argument("bad letter");
      golden::SetLetter(tables, language, letter, item.mid(1).toInt());
    }
  }
  return WeightList(tables);
}

// Builds the weight file's contents: one decimal number to a line, each ended by CR LF, the last
// one included. Saved files are compared with it byte for byte, so 59 tens make 59 * 4 = 236
// bytes.
QByteArray Lines(const QList<int>& values) {
  QByteArray text;
  for (int v : values) text += QByteArray::number(v) + "\r\n";
  return text;
}

}  // namespace

// Each test row gets a new window, an empty temporary folder and cleared scripted prompts from
// init(). A typical test sets sliders or a scripted file name, clicks a button by its object name,
// and then compares the sliders and labels through verifyShown().
class SettingsWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TForm2> form;
  // A member and not a local, because the seam keeps a pointer to it from init() until cleanup().
  ScriptedPrompts prompts;
  std::unique_ptr<QTemporaryDir> dir;

  template <class T>
  T* find(const QString& name) const {
    return Find<T>(form.get(), name);
  }
  QSlider* trackBar(int n) const { return find<QSlider>(QStringLiteral("TrackBar%1").arg(n)); }
  QLabel* label(int n) const { return find<QLabel>(QStringLiteral("Label%1").arg(n)); }
  void click(const char* button) const { find<QPushButton>(QString::fromLatin1(button))->click(); }
  QString path(const char* name) const { return dir->filePath(QString::fromLatin1(name)); }

  // Reads the sliders in kRows order. The numbers in the object names cannot serve as indexes,
  // since TrackBar40 to TrackBar45 do not exist.
  QList<int> sliderValues() const {
    QList<int> values;
    for (const Row& row : kRows) values << trackBar(row.trackBar)->value();
    return values;
  }
  // Needs one value for each entry of kRows. Going through setValue() also updates the labels and
  // the weight tables, as a moved slider does.
  void setSliders(const QList<int>& values) const {
    for (qsizetype i = 0; i < kRows.size(); ++i) trackBar(kRows[i].trackBar)->setValue(values[i]);
  }
  // Sliders and their value labels both show `expected`.
  void verifyShown(const QList<int>& expected) const {
    // The texts are gathered into lists first, so one comparison covers the whole window. A
    // mismatch returns from this helper only: the test counts as failed, but the caller's next
    // lines still run.
    QStringList labels, wanted;
    for (qsizetype i = 0; i < kRows.size(); ++i) {
      labels << label(kRows[i].valueLabel)->text();
      wanted << QString::number(expected[i]);
    }
    QCOMPARE(sliderValues(), expected);
    QCOMPARE(labels, wanted);
  }

 private slots:
  // Runs once, before the first window is built, so the registered fonts are available when the
  // widgets choose theirs.
  void initTestCase() { RegisterFonts(); }
  void init() {
    SetPrompts(&prompts);
    // Clears the answers and records of the previous row in place, so the pointer just handed to
    // the seam stays valid.
    prompts = {};
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    form = std::make_unique<TForm2>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  }
  void cleanup() {
    // The window goes first, while the scripted prompts are still installed, so it does not
    // outlive them and cannot bring up a real modal box that would block the run.
    form.reset();
    SetPrompts(nullptr);
  }

  void startsWithDocumentedState() {
    QCOMPARE(form->windowTitle(), QStringLiteral("Настройки/Settings"));
    QVERIFY(form->isModal());
    QCOMPARE(form->size(), QSize(721, 537));
    QCOMPARE(form->font().pixelSize(), 11);
    // Where the system has no Tahoma, Qt substitutes another family, so the name is compared only
    // if the font is present. The pixel size is checked either way.
    if (QFontDatabase::hasFamily(QStringLiteral("Tahoma")))
      QCOMPARE(form->font().family(), QStringLiteral("Tahoma"));
    QVERIFY(!form->windowIcon().isNull());

    auto* pages = find<QTabWidget>(QStringLiteral("PageControl1"));
    QCOMPARE(pages->count(), 2);
    QCOMPARE(pages->tabText(0), QStringLiteral("RUS"));
    QCOMPARE(pages->tabText(1), QStringLiteral("ENG"));
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("TabSheet1"));

    QCOMPARE(find<QPlainTextEdit>(QStringLiteral("Memo1"))->toPlainText(),
             QStringLiteral("Барбос\nБобик\nРекс\nШарик"));
    QCOMPARE(find<QPlainTextEdit>(QStringLiteral("Memo2"))->toPlainText(),
             QStringLiteral("Bella\nCharlie\nLuna\nLucy\nMax\nBailey\nCooper\nDaisy"));
    for (const char* edit : {"Edit1", "Edit2"})
      QCOMPARE(find<QLineEdit>(QString::fromLatin1(edit))->text(), QStringLiteral("0.5"));
    for (const char* get : {"BitBtn8", "BitBtn9"})
      QCOMPARE(find<QPushButton>(QString::fromLatin1(get))->text(), QStringLiteral("Получить/Get"));

    // Every picture must come out of the compiled-in resources and render.
    for (int n = 1; n <= 11; ++n) {
      const QIcon icon = find<QPushButton>(QStringLiteral("BitBtn%1").arg(n))->icon();
      QVERIFY2(!icon.pixmap(16, 16).isNull(), qPrintable(QStringLiteral("BitBtn%1").arg(n)));
    }
  }

  // Exactly the documented sliders, each at 0..100 starting at 10, with its label at "10".
  void hasFiftyNineSliders() {
    // Counting the sliders in the window catches an extra one, which the loop over kRows alone
    // would not notice.
    QCOMPARE(form->findChildren<QSlider*>().size(), kRows.size());
    for (int n = 40; n <= 45; ++n)
      QVERIFY(form->findChild<QSlider*>(QStringLiteral("TrackBar%1").arg(n)) == nullptr);
    for (const Row& row : kRows) {
      const QSlider* s = trackBar(row.trackBar);
      QCOMPARE(s->orientation(), Qt::Horizontal);
      QCOMPARE(s->minimum(), 0);
      QCOMPARE(s->maximum(), 100);
      QCOMPARE(s->tickPosition(), QSlider::NoTicks);
    }
    verifyShown(QList<int>(kRows.size(), 10));
  }

  // Geometry is relative to the named parent. Slider rows are 32 pixels apart and columns 176
  // apart: the twelfth row starts at 64 + 11 * 32 = 416, and the columns at 32, 208 and 384.
  void controlsSitWhereDesigned_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    const auto row = [](const char* name, const char* parent, QRect r) {
      QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << r;
    };
    row("BitBtn1", "Form2", {0, 0, 41, 41});
    row("BitBtn5", "Form2", {192, 0, 41, 41});
    row("BitBtn6", "Form2", {248, 0, 41, 41});
    row("BitBtn7", "Form2", {296, 0, 41, 41});
    row("PageControl1", "Form2", {3, 48, 710, 481});
    row("Label1", "TabSheet1", {0, 64, 33, 17});  // А
    row("Label2", "TabSheet1", {0, 80, 33, 17});
    row("TrackBar1", "TabSheet1", {32, 64, 137, 25});
    row("TrackBar12", "TabSheet1", {32, 416, 137, 25});  // Ь, the last row of a column
    row("TrackBar13", "TabSheet1", {208, 64, 137, 25});  // Б
    row("TrackBar25", "TabSheet1", {384, 64, 137, 25});  // Р opens the third column
    row("Label66", "TabSheet1", {352, 336, 33, 17});     // Щ's value
    row("TrackBar39", "TabSheet2", {32, 224, 137, 25});  // Y
    row("TrackBar58", "TabSheet2", {384, 64, 137, 25});  // Q
    row("Label131", "TabSheet2", {352, 64, 33, 17});
    row("Label132", "TabSheet2", {352, 80, 33, 17});
    row("TrackBar65", "TabSheet2", {384, 288, 137, 25});  // Z
    row("Memo1", "TabSheet1", {528, 32, 169, 377});
    row("Memo2", "TabSheet2", {528, 32, 169, 377});
    row("BitBtn8", "TabSheet1", {528, 416, 169, 30});
    row("BitBtn9", "TabSheet2", {528, 416, 169, 30});
    row("Edit1", "TabSheet1", {400, 416, 65, 21});
    row("Edit2", "TabSheet2", {400, 416, 65, 21});
    row("BitBtn10", "TabSheet1", {472, 405, 41, 41});
    row("BitBtn11", "TabSheet2", {472, 405, 41, 41});
  }
  void controlsSitWhereDesigned() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    const QWidget* widget = find<QWidget>(name);
    // The toolbar and the page control sit in the window's client area, which only moves
    // when it scrolls in a window too small for it.
    if (parent == QStringLiteral("Form2"))
      QCOMPARE(QRect(widget->mapTo(form.get(), QPoint(0, 0)), widget->size()), geometry);
    else
      QCOMPARE(widget->parentWidget()->objectName(), parent);
    // For the Form2 rows this repeats the numbers compared just above, which holds only while the
    // client area is unscrolled and its origin coincides with the window's.
    QCOMPARE(widget->geometry(), geometry);
  }

  // Vowels are maroon, the two Russian signs green and the other consonants navy; Y counts as a
  // vowel. Some row names look the same, but one is Cyrillic and the other Latin.
  void letterLabels_data() {
    QTest::addColumn<int>("label");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QColor>("colour");
    const QColor maroon(0x80, 0, 0), green(0, 0x80, 0), navy(0, 0, 0x80);
    QTest::newRow("А") << 1 << QStringLiteral("А") << maroon;
    QTest::newRow("Ё") << 5 << QStringLiteral("Ё") << maroon;
    QTest::newRow("Я") << 19 << QStringLiteral("Я") << maroon;
    QTest::newRow("Ъ") << 21 << QStringLiteral("Ъ") << green;
    QTest::newRow("Ь") << 23 << QStringLiteral("Ь") << green;
    QTest::newRow("Б") << 25 << QStringLiteral("Б") << navy;
    QTest::newRow("Щ") << 65 << QStringLiteral("Щ") << navy;
    QTest::newRow("A") << 83 << QStringLiteral("A") << maroon;
    QTest::newRow("Y") << 93 << QStringLiteral("Y") << maroon;
    QTest::newRow("B") << 107 << QStringLiteral("B") << navy;
    QTest::newRow("Q") << 131 << QStringLiteral("Q") << navy;
    QTest::newRow("Z") << 145 << QStringLiteral("Z") << navy;
  }
  void letterLabels() {
    QFETCH(int, label);
    QFETCH(QString, letter);
    QFETCH(QColor, colour);
    // The fetched number hides the helper of the same name, hence this->.
    const QLabel* shown = this->label(label);
    QCOMPARE(shown->text(), letter);
    QCOMPARE(shown->palette().color(QPalette::WindowText), colour);
    QVERIFY(shown->font().bold());
  }

  // The growth of 100 by 60 goes to the page control (710 + 100, 481 + 60) and the lists (169 +
  // 100, 377 + 60). The buttons under the lists widen too and move down, 416 + 60 = 476, while
  // sliders, factor field and toolbar stay put.
  void enlargingStretchesListsNotRows() {
    form->resize(form->width() + 100, form->height() + 60);
    QCOMPARE(find<QWidget>(QStringLiteral("PageControl1"))->geometry(), QRect(3, 48, 810, 541));
    for (const char* memo : {"Memo1", "Memo2"})  // the hidden page follows as well
      QCOMPARE(find<QWidget>(QString::fromLatin1(memo))->geometry(), QRect(528, 32, 269, 437));
    for (const char* get : {"BitBtn8", "BitBtn9"})
      QCOMPARE(find<QWidget>(QString::fromLatin1(get))->geometry(), QRect(528, 476, 269, 30));
    QCOMPARE(trackBar(1)->geometry(), QRect(32, 64, 137, 25));
    QCOMPARE(trackBar(58)->geometry(), QRect(384, 64, 137, 25));
    QCOMPARE(find<QWidget>(QStringLiteral("Edit1"))->geometry(), QRect(400, 416, 65, 21));
    QCOMPARE(find<QWidget>(QStringLiteral("BitBtn7"))->geometry(), QRect(296, 0, 41, 41));
  }

  // The same window object is shown again, so closing must hide it and not delete it. The values
  // checked are on the English page, which is not in front when the window closes.
  void closingHidesAndKeepsState() {
    trackBar(58)->setValue(42);
    find<QLineEdit>(QStringLiteral("Edit2"))->setText(QStringLiteral("3"));
    QVERIFY(form->close());
    QVERIFY(!form->isVisible());
    form->show();
    QCOMPARE(trackBar(58)->value(), 42);
    QCOMPARE(label(132)->text(), QStringLiteral("42"));
    QCOMPARE(find<QLineEdit>(QStringLiteral("Edit2"))->text(), QStringLiteral("3"));
  }

  // The label number cannot be computed from the slider number by one formula: slider 33 goes with
  // label 66, but slider 34 with label 84. The rows therefore sample both languages.
  void sliderDrivesItsLabel_data() {
    QTest::addColumn<int>("trackBar");
    QTest::addColumn<int>("valueLabel");
    QTest::newRow("А") << 1 << 2;
    QTest::newRow("Щ") << 33 << 66;
    QTest::newRow("A") << 34 << 84;
    QTest::newRow("Q") << 58 << 132;
    QTest::newRow("Z") << 65 << 146;
  }
  void sliderDrivesItsLabel() {
    QFETCH(int, trackBar);
    QFETCH(int, valueLabel);
    QSlider* s = this->trackBar(trackBar);
    const QLabel* shown = label(valueLabel);
    s->setValue(57);
    QCOMPARE(shown->text(), QStringLiteral("57"));
    s->setFocus();
    QTest::keyClick(s, Qt::Key_Right);  // the user's way of moving it
    QCOMPARE(shown->text(), QStringLiteral("58"));
    // The slider limits the request to 0..100 before it signals a change, so the label must show
    // the limited value and not the number asked for.
    s->setValue(150);
    QCOMPARE(shown->text(), QStringLiteral("100"));
    s->setValue(-3);
    QCOMPARE(shown->text(), QStringLiteral("0"));
  }

  void pushingUnchangedWeightsFiresNothing() {
    trackBar(3)->setValue(33);
    trackBar(58)->setValue(77);
    // Moving a slider writes straight through to the weight tables. Щ was not touched and still
    // holds its starting 10, so a change reaches its own letter only.
    QCOMPARE(form->tablesFor(Language::Russian).rweiVowels[2], 33);       // Ё
    QCOMPARE(form->tablesFor(Language::Russian).rweiConsonants[20], 10);  // Щ
    QCOMPARE(form->tablesFor(Language::English).eweiConsonants[12], 77);  // Q

    // The spies are attached after the two changes above, so those are not counted. From here on
    // each slider is set to the value it already has, and QSlider signals only real changes. A
    // signal here would mean that tables and sliders disagreed.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const Row& row : kRows)
      spies.push_back(std::make_unique<QSignalSpy>(trackBar(row.trackBar), &QSlider::valueChanged));
    form->rweitoTB();
    form->eweitoTB();
    trackBar(1)->setValue(10);
    for (const auto& spy : spies) QCOMPARE(spy->count(), 0);
  }

  // Part of the point of a preset is the sample list it leaves behind: its first line shows
  // the CR LF of the built-in texts became ordinary line breaks.
  void presetsSetListsAndWeights_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("firstRussianLine");
    QTest::addColumn<QList<int>>("weights");
    QTest::newRow("BitBtn1 every letter")
        << QStringLiteral("BitBtn1") << QStringLiteral("аеёиоуыэюя") << Weights({}, {}, 100);
    QTest::newRow("BitBtn2 first names") << QStringLiteral("BitBtn2") << QStringLiteral("Александр")
                                         << WeightList(golden::kNamesPresetWeights);
    // Eight Russian and ten English letters drop to 0 while the rest stand at 100. The vowel
    // preset below works the other way round: it names the letters at 100 and leaves the others at
    // 0.
    QTest::newRow("BitBtn3 hissing")
        << QStringLiteral("BitBtn3") << QStringLiteral("аеёиоуыэюя")
        << Weights(QStringLiteral("б0 г0 д0 к0 л0 м0 н0 р0"),
                   QStringLiteral("b0 d0 g0 k0 l0 m0 n0 q0 r0 x0"), 100);
    QTest::newRow("BitBtn4 vowels and l")
        << QStringLiteral("BitBtn4") << QStringLiteral("аеёиоуыэюя")
        << Weights(QStringLiteral("а100 е100 ё100 и100 о100 у100 ы100 э100 ю100 я100 л100"),
                   QStringLiteral("a100 e100 i100 o100 u100 y100 l100"));
    QTest::newRow("BitBtn5 nothing") << QStringLiteral("BitBtn5") << QString() << Weights({}, {});
  }
  void presetsSetListsAndWeights() {
    QFETCH(QString, button);
    QFETCH(QString, firstRussianLine);
    QFETCH(QList<int>, weights);
    click(qPrintable(button));
    verifyShown(weights);
    // Splitting an empty text still yields one empty entry, so front() is valid for BitBtn5, whose
    // expected first line is empty.
    QCOMPARE(find<QPlainTextEdit>(QStringLiteral("Memo1"))->toPlainText().split(u'\n').front(),
             firstRussianLine);
    QVERIFY(prompts.errors.isEmpty());
  }

  void getUsesOnlyItsOwnPage_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QList<int>>("weights");
    // Letters are counted without regard to case and scaled to the most frequent one, vowels and
    // consonants apart. In Барбос, Бобик, Рекс, Шарик the letter а occurs twice, the vowel
    // maximum, and е once: 100 and 50. Among consonants б occurs four times and к three: 100 and
    // 75.
    QTest::newRow("BitBtn8 RUS") << QStringLiteral("BitBtn8")
                                 << Weights(
                                        QStringLiteral("а100 и100 о100 е50 б100 к75 р75 с50 ш25 "
                                                       "ё0 у0 ы0 э0 ю0 я0 ъ0 ь0 в0 г0 д0 ж0 з0 "
                                                       "й0 л0 м0 н0 п0 т0 ф0 х0 ц0 ч0 щ0"),
                                        {}, 10);
    // In the English list a occurs 6 times and e 4 times, so e gets 4 / 6 = 67. The consonant l
    // also occurs 6 times and d once, so d gets 1 / 6 = 17. The Russian letters keep their 10.
    QTest::newRow("BitBtn9 ENG") << QStringLiteral("BitBtn9")
                                 << Weights({},
                                            QStringLiteral("a100 e67 i50 y50 o33 u33 l100 c50 "
                                                           "b33 r33 d17 h17 m17 n17 p17 s17 "
                                                           "x17 f0 g0 j0 k0 q0 t0 v0 w0 z0"),
                                            10);
  }
  void getUsesOnlyItsOwnPage() {
    QFETCH(QString, button);
    QFETCH(QList<int>, weights);
    click(qPrintable(button));
    verifyShown(weights);
  }

  void scaleRoundsHalfToEven_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<QList<int>>("after");
    // Times 0.5, 15 becomes 7.5 and goes up to 8, while 25 becomes 12.5 and goes down to 12.
    // Rounding halves upwards would give 13, so the pair tells the two rules apart.
    QTest::newRow("BitBtn10 RUS") << QStringLiteral("BitBtn10") << QStringLiteral("Edit1")
                                  << Weights(QStringLiteral("а10 е15 ё25 щ100"), {}, 10)
                                  << Weights(QStringLiteral("а5 е8 ё12 щ50"), {}, 5);
    QTest::newRow("BitBtn11 ENG") << QStringLiteral("BitBtn11") << QStringLiteral("Edit2")
                                  << Weights({}, QStringLiteral("a10 e15 q25 z100"), 10)
                                  << Weights({}, QStringLiteral("a5 e8 q12 z50"), 5);
  }
  void scaleRoundsHalfToEven() {
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QList<int>, before);
    QFETCH(QList<int>, after);
    // The other language is not scaled: put it back to 10 in the expectation.
    const bool russian = field == QStringLiteral("Edit1");
    const qsizetype rusCount = static_cast<qsizetype>(kRusVowelCount + kRusConsonantCount);
    // Weights() fills both languages with the scaled 5. The loop restores 10 wherever the index
    // belongs to the other language: indexes 33 and up when scaling Russian, below 33 when scaling
    // English.
    for (qsizetype i = 0; i < after.size(); ++i)
      if ((i < rusCount) != russian) after[i] = 10;
    setSliders(before);
    QCOMPARE(find<QLineEdit>(field)->text(), QStringLiteral("0.5"));
    click(qPrintable(button));
    verifyShown(after);
    QVERIFY(prompts.errors.isEmpty());
  }

  void unreadableFactorChangesNothing_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("factor");
    QTest::addColumn<QString>("message");
    // The factor takes a decimal point only. A comma is refused outright, not read as 0 or as 5,
    // and the message quotes the text as it was typed.
    QTest::newRow("comma") << QStringLiteral("BitBtn10") << QStringLiteral("Edit1")
                           << QStringLiteral("0,5")
                           << QStringLiteral(
                                  "'0,5': Недопустимое число с плавающей точкой / '0,5' is not a "
                                  "valid floating point value.");
    QTest::newRow("word") << QStringLiteral("BitBtn11") << QStringLiteral("Edit2")
                          << QStringLiteral("abc")
                          << QStringLiteral(
                                 "'abc': Недопустимое число с плавающей точкой / 'abc' is not a "
                                 "valid floating point value.");
    QTest::newRow("empty") << QStringLiteral("BitBtn10") << QStringLiteral("Edit1") << QString()
                           << QStringLiteral(
                                  "'': Недопустимое число с плавающей точкой / '' is not a valid "
                                  "floating point value.");
  }
  void unreadableFactorChangesNothing() {
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QString, factor);
    QFETCH(QString, message);
    // The weights differ from the starting 10, so a handler that reset the sliders on failure
    // would be caught as surely as one that scaled them.
    const QList<int> before = Weights(QStringLiteral("а40 щ77"), QStringLiteral("a40 z77"), 20);
    setSliders(before);
    find<QLineEdit>(field)->setText(factor);
    click(qPrintable(button));
    QCOMPARE(prompts.errors, QStringList{message});
    verifyShown(before);
    QCOMPARE(find<QLineEdit>(field)->text(), factor);
  }

  void saveRightAfterStartWritesTens() {
    // The scripted name has no extension. The file must appear as weights.svs, with nothing
    // written under the bare name.
    prompts.nextSave = path("weights");
    click("BitBtn7");
    QVERIFY(prompts.errors.isEmpty());
    QCOMPARE(prompts.saveTitle, QStringLiteral("SVS =>"));
    QCOMPARE(prompts.saveFilters, (QStringList{"SVS (*.svs)", "*.* (*)"}));
    QFile saved(path("weights.svs"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), Lines(QList<int>(59, 10)));
    QVERIFY(!QFile::exists(path("weights")));
  }

  void saveThenLoadRoundTrips() {
    QList<int> mix;
    // 101 is prime, so these 59 values (0, 37, 74, 10, 47, ...) are distinct and stay within
    // 0..100. Two letters exchanged on the way to the file or back would therefore show.
    for (int i = 0; i < 59; ++i) mix << (i * 37) % 101;
    setSliders(mix);
    prompts.nextSave = path("mix.svs");
    click("BitBtn7");
    // Zeroing the sliders between save and load makes sure that the final values come from the
    // file and not from what was left in the window.
    click("BitBtn5");
    verifyShown(QList<int>(59, 0));
    prompts.nextOpen = path("mix.svs");
    click("BitBtn6");
    QVERIFY(prompts.errors.isEmpty());
    QCOMPARE(prompts.openTitle, QStringLiteral("<= SVS"));
    QCOMPARE(prompts.openFilters, (QStringList{"SVS (*.svs)", "*.* (*)"}));
    verifyShown(mix);
  }

  void loadClampsIntoRange() {
    // Values beyond either limit sit at both ends of the table. They are pulled to the nearest
    // limit without an error: 150 and 101 become 100, and -5 becomes 0.
    QList<int> values(59, 10);
    values[0] = 150;   // А
    values[1] = -5;    // Е
    values[58] = 101;  // Z
    QFile file(path("wide.svs"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(Lines(values));
    // Closing writes out the buffered text before the window reads the file under the same name.
    file.close();
    prompts.nextOpen = file.fileName();
    click("BitBtn6");
    QVERIFY(prompts.errors.isEmpty());
    values[0] = 100;
    values[1] = 0;
    values[58] = 100;
    verifyShown(values);
  }

  // The bad value sits in the English part, so a reader that pushed the Russian half before
  // failing would show here.
  void failedLoadChangesNothing_data() {
    QTest::addColumn<QByteArray>("contents");  // empty: no file at all
    QTest::addColumn<QString>("message");
    QByteArray english = Lines(QList<int>(39, 90)) + "abc\r\n" + Lines(QList<int>(19, 90));
    QTest::newRow("bad number") << english
                                << QStringLiteral(
                                       "bad.svs: Неверный числовой ввод / bad.svs: Invalid "
                                       "numeric input.");
    QTest::newRow("missing file") << QByteArray()
                                  << QStringLiteral(
                                         "bad.svs: Файл не найден / bad.svs: File not found.");
  }
  void failedLoadChangesNothing() {
    QFETCH(QByteArray, contents);
    QFETCH(QString, message);
    const QString name = path("bad.svs");
    QFile::remove(name);
    if (!contents.isEmpty()) {
      // The file object lives in this block only, so it is closed and its contents are on disk
      // before the load.
      QFile file(name);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(contents);
    }
    const QList<int> before = Weights(QStringLiteral("а40 щ77"), QStringLiteral("a40 z77"), 20);
    setSliders(before);
    prompts.nextOpen = name;
    click("BitBtn6");
    QCOMPARE(prompts.errors, QStringList{message});
    verifyShown(before);
  }

  // The window is created long before it is first shown; weights loaded in between must be
  // the ones the sliders start from, and a handler that needs the controls builds them.
  void weightsBeforeFirstShowReachTheSliders() {
    QList<int> mix;
    for (int i = 0; i < 59; ++i) mix << (i * 37) % 101;
    QFile file(path("mix.svs"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(Lines(mix));
    file.close();

    // Replaces the window that init() has already shown with one that was not, so the handlers are
    // called directly: there are no buttons to click yet.
    form = std::make_unique<TForm2>();
    QVERIFY(!form->hasControls());
    prompts.nextSave = path("start.svs");
    form->BitBtn7Click();
    prompts.nextOpen = file.fileName();
    form->BitBtn6Click();
    QVERIFY(prompts.errors.isEmpty());
    QFile start(path("start.svs"));
    QVERIFY(start.open(QIODevice::ReadOnly));
    QCOMPARE(start.readAll(), Lines(QList<int>(59, 10)));

    // The factor is read from a text field, so by the end of this click the controls must exist,
    // filled with the loaded weights and not with the starting tens.
    form->BitBtn10Click();  // Russian weights times 0.5, half to even
    QVERIFY(form->hasControls());
    QList<int> expected = mix;
    for (qsizetype i = 0; i < 33; ++i) {
      const int half = mix[i] / 2;
      // With integer halves, 37 gives 18, already even, so 18.5 becomes 18. 47 gives 23, which is
      // odd, so 1 is added and 23.5 becomes 24. Even weights halve exactly. The English part from
      // index 33 on stays as loaded.
      expected[i] = mix[i] % 2 == 0 ? half : half + half % 2;  // k.5 goes to the even neighbour
    }
    verifyShown(expected);
  }

  // Centred on the screen whatever window it belongs to, and in the same place each time.
  void opensCentredOnTheScreen() {
    auto owner = std::make_unique<QWidget>();
    // A small owner near the corner of the screen keeps the two centres apart, so a window centred
    // on its owner would fail the comparison.
    owner->setGeometry(10, 10, 200, 100);
    owner->show();
    form = std::make_unique<TForm2>(owner.get());
    const QRect available = form->screen()->availableGeometry();
    for (int showing = 0; showing < 3; ++showing) {
      form->show();
      QVERIFY(QTest::qWaitForWindowExposed(form.get()));
      QVERIFY(form->frameGeometry().width() <= available.width());
      QCOMPARE(form->frameGeometry().center(), available.center());
      form->close();
    }
    // The window is a child of `owner`, which is destroyed when this function ends and would
    // delete it. Releasing it first prevents a second deletion through `form`.
    form.reset();
  }

  // Space, Enter and the arrow keys where the window puts the focus change no weight.
  void focusOpensOnSomethingHarmless() {
    // Qt reports a focus widget only for the active window, so the test has to activate it and
    // wait before looking at the focus.
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QWidget* focused = QApplication::focusWidget();
    QCOMPARE(focused, find<QTabWidget>(QStringLiteral("PageControl1"))->tabBar());
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Up, Qt::Key_Down})
      QTest::keyClick(focused, key);
    verifyShown(QList<int>(kRows.size(), 10));
    // The same after the user left the focus elsewhere and reopened the window.
    trackBar(5)->setFocus();
    form->close();
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QCOMPARE(QApplication::focusWidget(), focused);
  }

  // Tab walks the page in reading order and leaves the sample list; no tab character ever
  // lands in the list.
  void tabWalksEachPage_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("order");
    // The expected order takes the slider numbers from the shared fixture. The page's remaining
    // controls follow, and the toolbar comes last although it is drawn at the top.
    const auto sliders = [](Language language) {
      QStringList names;
      for (int n : SliderNumbers(language)) names << QStringLiteral("TrackBar%1").arg(n);
      return names;
    };
    const QStringList toolbar{"BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4",
                              "BitBtn5", "BitBtn6", "BitBtn7"};
    QTest::newRow("RUS") << 0
                         << sliders(Language::Russian) +
                                QStringList{"Edit1", "BitBtn10", "Memo1", "BitBtn8"} + toolbar;
    QTest::newRow("ENG") << 1
                         << sliders(Language::English) +
                                QStringList{"Edit2", "BitBtn11", "Memo2", "BitBtn9"} + toolbar;
  }
  void tabWalksEachPage() {
    QFETCH(int, page);
    QFETCH(QStringList, order);
    auto* pages = find<QTabWidget>(QStringLiteral("PageControl1"));
    pages->setCurrentIndex(page);
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    pages->tabBar()->setFocus();
    QStringList walked;
    for (qsizetype i = 0; i < order.size(); ++i) {
      // The key goes to whichever widget has the focus at that moment, so a control that swallowed
      // Tab would show up as a repeated name in `walked`.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      walked << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(walked, order);
    // Back from the list to the scale button.
    auto* samples =
        find<QPlainTextEdit>(page == 0 ? QStringLiteral("Memo1") : QStringLiteral("Memo2"));
    // Kept so that the text can be compared after Shift+Tab; the key must move the focus and leave
    // the list as it is.
    const QString text = samples->toPlainText();
    samples->setFocus();
    QTest::keyClick(samples, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(),
             page == 0 ? QStringLiteral("BitBtn10") : QStringLiteral("BitBtn11"));
    QCOMPARE(samples->toPlainText(), text);
  }

  // Enter presses the button that has the focus and no other: in the factor field it
  // presses nothing, where a dialog's default button would be a preset replacing every weight.
  void enterPressesOnlyTheFocusedButton_data() {
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QList<int>>("weights");
    QTest::newRow("preset") << QStringLiteral("BitBtn1") << QList<int>(kRows.size(), 100);
    // The scale button applies its initial factor of 0.5 to the Russian page only: 33 weights fall
    // from 10 to 5 and the 26 English ones stay.
    QTest::newRow("scale") << QStringLiteral("BitBtn10") << QList<int>(33, 5) + QList<int>(26, 10);
    QTest::newRow("factor field") << QStringLiteral("Edit1") << QList<int>(kRows.size(), 10);
  }
  void enterPressesOnlyTheFocusedButton() {
    QFETCH(QString, focused);
    QFETCH(QList<int>, weights);
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QWidget* control = find<QWidget>(focused);
    control->setFocus();
    QTest::keyClick(control, Qt::Key_Return);
    verifyShown(weights);
    // Enter must not accept or close the dialog either, whichever control has the focus.
    QVERIFY(form->isVisible());
  }

  void slidersNameTheirLetterAndReadTheirWeight_data() {
    QTest::addColumn<int>("trackBar");
    QTest::addColumn<QString>("name");
    QTest::newRow("А") << 1 << QStringLiteral("Вес буквы А / Weight of letter А");
    QTest::newRow("Ь") << 12 << QStringLiteral("Вес буквы Ь / Weight of letter Ь");
    QTest::newRow("Щ") << 33 << QStringLiteral("Вес буквы Щ / Weight of letter Щ");
    QTest::newRow("A") << 34 << QStringLiteral("Вес буквы A / Weight of letter A");
    QTest::newRow("Q") << 58 << QStringLiteral("Вес буквы Q / Weight of letter Q");
  }
  void slidersNameTheirLetterAndReadTheirWeight() {
    QFETCH(int, trackBar);
    QFETCH(QString, name);
    // Set to 37 so that the accessible value cannot be confused with the starting 10 or with
    // either limit of the range.
    this->trackBar(trackBar)->setValue(37);
    QAccessibleInterface* slider = QAccessible::queryAccessibleInterface(this->trackBar(trackBar));
    QCOMPARE(slider->role(), QAccessible::Slider);
    QCOMPARE(slider->text(QAccessible::Name), name);
    QAccessibleValueInterface* value = slider->valueInterface();
    QVERIFY(value != nullptr);
    QCOMPARE(value->currentValue().toInt(), 37);
    QCOMPARE(value->minimumValue().toInt(), 0);
    QCOMPARE(value->maximumValue().toInt(), 100);
  }

  void pageTabsAndListsAreNamed() {
    QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(
        find<QTabWidget>(QStringLiteral("PageControl1"))->tabBar());
    // Children 0 and 1 of the tab bar are its two tabs. On screen they read only RUS and ENG,
    // while the accessible name spells out which letters the page holds.
    QCOMPARE(tabs->child(0)->role(), QAccessible::PageTab);
    QCOMPARE(tabs->child(0)->text(QAccessible::Name),
             QStringLiteral("RUS: русские буквы / Russian letters"));
    QCOMPARE(tabs->child(1)->text(QAccessible::Name),
             QStringLiteral("ENG: английские буквы / English letters"));
    QCOMPARE(AccessibleName(find<QWidget>(QStringLiteral("Memo2"))),
             QStringLiteral("Список английских имён / English names list"));
    QCOMPARE(AccessibleName(find<QWidget>(QStringLiteral("Edit1"))),
             QStringLiteral("Множитель N / Factor N"));
  }

  // Each of the nine picture buttons, and the factor field with its number rule, explains
  // itself in a Russian line and an English one; a preset says it replaces both lists.
  void pictureButtonsHaveBilingualTooltips() {
    // Ё and ё lie outside the ranges А-Я and а-я in Unicode, so they are listed separately. The
    // space in the second position admits a first word of one letter.
    const QRegularExpression russian(QStringLiteral("^[А-ЯЁ][а-яё ]"));
    const QRegularExpression english(QStringLiteral("^[A-Z][a-z ]"));
    // BitBtn8 and BitBtn9 are left out because they carry a text of their own. Numbers 1 to 5 are
    // the presets, which must also mention both lists.
    for (int n : {1, 2, 3, 4, 5, 6, 7, 10, 11}) {
      const QString tip = find<QPushButton>(QStringLiteral("BitBtn%1").arg(n))->toolTip();
      const QStringList lines = tip.split(u'\n');
      QVERIFY2(lines.size() == 2 && lines[0].contains(russian) && lines[1].contains(english),
               qPrintable(tip));
      if (n <= 5) QVERIFY2(tip.contains(QStringLiteral("both names lists")), qPrintable(tip));
    }
    for (const char* field : {"Edit1", "Edit2"}) {
      const QString tip = find<QLineEdit>(QString::fromLatin1(field))->toolTip();
      QVERIFY2(tip.contains(QStringLiteral("decimal point")) && tip.contains(QStringLiteral("0.5")),
               qPrintable(tip));
    }
  }

  // At the designed size nothing scrolls; a window made smaller than that, or opened on a
  // screen smaller than it (ui.settings.hidpi), scrolls to every control instead of cutting
  // the letter columns off.
  void everyControlReachableOnAnyScreen() {
    const QSize available = form->screen()->availableGeometry().size();
    auto* scroller = find<QScrollArea>(QStringLiteral("clientScroller"));
    if (available.width() >= 721 && available.height() >= 537) {
      QCOMPARE(form->size(), QSize(721, 537));
      QVERIFY(!scroller->horizontalScrollBar()->isVisible());
      QVERIFY(!scroller->verticalScrollBar()->isVisible());
      // On a large enough screen the window is shrunk by hand to bring about the scrolling. On a
      // smaller one it has already opened within the available area, so it is left at that size.
      form->resize(400, 300);
    } else {
      QVERIFY(form->width() <= available.width() && form->height() <= available.height());
    }
    // Scroll bars appear only once the resize has gone through the event loop, so the check is
    // retried for a while instead of made once.
    QTRY_VERIFY(scroller->horizontalScrollBar()->isVisible());
    for (const char* name : {"BitBtn7", "TrackBar33", "BitBtn8", "BitBtn10"}) {
      QWidget* control = find<QWidget>(QString::fromLatin1(name));
      scroller->ensureWidgetVisible(control, 1, 1);  // with no margin Qt stops a pixel short
      const QRect shown(control->mapTo(scroller->viewport(), QPoint(0, 0)), control->size());
      // The whole control must fit in the visible area after scrolling; a control showing only in
      // part would fail.
      QVERIFY2(scroller->viewport()->rect().contains(shown), name);
    }
    QCOMPARE(trackBar(33)->geometry(), QRect(384, 320, 137, 25));  // rows keep their places
  }

  void cancelledChoosersDoNothing() {
    // No file name has been scripted since init() cleared the prompts, so both choosers answer as
    // cancelled. The recorded titles prove that they were asked, and the empty folder that nothing
    // was saved.
    click("BitBtn6");
    click("BitBtn7");
    QCOMPARE(prompts.openTitle, QStringLiteral("<= SVS"));
    QCOMPARE(prompts.saveTitle, QStringLiteral("SVS =>"));
    QVERIFY(prompts.errors.isEmpty());
    QVERIFY(QDir(dir->path()).isEmpty());
    verifyShown(QList<int>(59, 10));
  }
};

QTEST_MAIN(SettingsWindowTest)
#include "settings_test.moc"
