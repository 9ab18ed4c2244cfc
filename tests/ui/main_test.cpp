// The main window driven through its real widgets, found by name, with the settings window
// it creates; the error box is answered by a recording stand-in.

#include <QApplication>
#include <QDesktopServices>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <stdexcept>

#include "names/generators.hpp"
#include "names/random.hpp"
#include "tests/ui/recording_prompts.hpp"
#include "ui/Unit1.hpp"
#include "ui/Unit2.hpp"
#include "ui/prompts.hpp"

using namespace sorvane;

namespace {

// Slider numbers of each language, in table order (there are no sliders 40 to 45).
const QList<int> kRussianSliders = [] {
  QList<int> n;
  for (int i = 1; i <= 33; ++i) n << i;
  return n;
}();
const QList<int> kEnglishSliders = [] {
  QList<int> n;
  for (int i = 34; i <= 39; ++i) n << i;
  for (int i = 46; i <= 65; ++i) n << i;
  return n;
}();
constexpr int kSoftSign = 12;  // ь
constexpr int kEnglishB = 46;
constexpr int kEnglishQ = 58;

}  // namespace

// Receives the addresses the window hands to the desktop.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> opened;

 public slots:
  void open(const QUrl& url) { opened << url; }
};

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TForm1> form;
  RecordingPrompts prompts;

  template <class T = QWidget>
  T* find(const QString& name) const {
    T* found = form->findChild<T*>(name);
    if (found == nullptr) throw std::runtime_error("no control " + name.toStdString());
    return found;
  }
  TForm2* settings() const { return find<TForm2>(QStringLiteral("Form2")); }
  QSlider* trackBar(int n) const {
    settings()->buildControls();
    return settings()->findChild<QSlider*>(QStringLiteral("TrackBar%1").arg(n));
  }
  QStringList fieldTexts() const {
    QStringList texts;
    for (int i = 1; i <= 10; ++i) texts << find<QLineEdit>(QStringLiteral("Edit%1").arg(i))->text();
    return texts;
  }
  void setSliders(const QList<int>& sliders, int value) const {
    for (int n : sliders) trackBar(n)->setValue(value);
  }
  // Mouse input through the window system, where a modal window blocks it as it would a user.
  QPoint centreInWindow(const QWidget* control) const {
    return control->mapTo(form.get(), control->rect().center());
  }
  void clickInWindow(const QWidget* control, Qt::MouseButton button) const {
    QTest::mouseClick(form->windowHandle(), button, {}, centreInWindow(control));
  }
  // A window as the program starts it, its first tick replaced by `tick`.
  void start(std::uint32_t tick) {
    form = CreateWindows();
    form->setTickSource([tick] { return tick; });
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  }

 private slots:
  void init() {
    prompts = {};
    SetPrompts(&prompts);
  }
  void cleanup() {
    form.reset();
    SetPrompts(nullptr);
  }

  void firstBatchComesFromTheTick_data() {
    QTest::addColumn<uint>("tick");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("2") << 2u
                       << QStringList{"Рюпчул",    "Дзичу",   "Ыйнъжг", "Щз",      "Югмокщав",
                                      "Afvafvacf", "Ezsewum", "Tnoovr", "Ovifooq", "Tloofpaj"};
    QTest::newRow("0") << 0u << QStringList{"Чи", "Кави",    "Юемуч",     "Чен", "Тюв",
                                            "Sa", "Cweafeq", "Caoscarpi", "Rmu", "Omdox"};
  }
  void firstBatchComesFromTheTick() {
    QFETCH(uint, tick);
    QFETCH(QStringList, names);
    start(tick);
    QCOMPARE(fieldTexts(), names);
    QVERIFY(prompts.errors.isEmpty());
  }

  void firstShowTitlesWindowAndApplication() {
    form = CreateWindows();
    QCOMPARE(form->windowTitle(), QStringLiteral("Sorvane 1.0"));
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Sorvane"));
    form->show();
    QCOMPARE(form->windowTitle(), QStringLiteral("Sorvane 1.2.0.7"));
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Sorvane 1.2.0.7"));
    // Only the first show makes a batch; showing again after hiding keeps the names.
    const QStringList first = fieldTexts();
    form->hide();
    form->show();
    QCOMPARE(fieldTexts(), first);
  }

  void windowIsFixedWithoutMaximise() {
    start(2);
    QCOMPARE(form->size(), QSize(481, 378));
    QCOMPARE(form->minimumSize(), form->maximumSize());
    const Qt::WindowFlags flags = form->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!settings()->isVisible());
  }

  void controlsSitWhereDesigned_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("designed");
    const struct {
      const char* name;
      QRect rect;
    } rows[] = {
        {"Panel1", {0, 0, 484, 51}},    {"Image3", {8, 9, 32, 32}},
        {"Label2", {58, 18, 100, 29}},  {"Label1", {56, 16, 100, 29}},
        {"Label3", {48, 8, 84, 13}},    {"Image5", {440, 8, 32, 32}},
        {"Bevel1", {0, 51, 484, 6}},    {"Image2", {8, 64, 32, 32}},
        {"Image1", {440, 64, 32, 32}},  {"BitBtn1", {48, 64, 385, 33}},
        {"Edit1", {8, 104, 225, 31}},   {"Edit5", {8, 264, 225, 31}},
        {"Edit6", {248, 104, 225, 31}}, {"Edit10", {248, 264, 225, 31}},
        {"Image4", {408, 304, 67, 67}},
    };
    for (const auto& row : rows)
      QTest::newRow(row.name) << QString::fromLatin1(row.name) << row.rect;
  }
  void controlsSitWhereDesigned() {
    QFETCH(QString, name);
    QFETCH(QRect, designed);
    start(2);
    const QWidget* control = find(name);
    // Positions are client coordinates; the header's controls sit on the panel at (0, 0).
    QCOMPARE(control->mapTo(form.get(), QPoint(0, 0)), designed.topLeft());
    QCOMPARE(control->height(), designed.height());
    // A label may grow to fit a wider fallback font, never shrink.
    if (qobject_cast<const QLabel*>(control) != nullptr &&
        control->objectName().startsWith("Label"))
      QVERIFY(control->width() >= designed.width());
    else
      QCOMPARE(control->width(), designed.width());
  }

  // The pictures are rendered at build time; a broken step would leave them empty or with
  // their colour channels mixed up. Also run with QT_SCALE_FACTOR=2 (ui.main.hidpi), where
  // the double-size renderings must be the ones shown.
  void picturesShowTheirDrawings() {
    start(2);
    const qreal ratio = qApp->devicePixelRatio();
    for (const char* name : {"Image1", "Image2", "Image3", "Image4", "Image5"}) {
      const auto* picture = find<QLabel>(QString::fromLatin1(name));
      QVERIFY2(!picture->pixmap().isNull(), name);
      QCOMPARE(picture->pixmap().deviceIndependentSize().toSize(), picture->size());
      QCOMPARE(picture->pixmap().devicePixelRatio(), ratio);
    }
    const QImage flag = find<QLabel>(QStringLiteral("Image2"))->pixmap().toImage();
    const QColor blue = flag.pixelColor(QPoint(8, 16) * ratio);
    const QColor red = flag.pixelColor(QPoint(8, 21) * ratio);
    QVERIFY2(blue.blue() > 2 * blue.red(), qPrintable(blue.name()));
    QVERIFY2(red.red() > 2 * red.blue(), qPrintable(red.name()));
  }

  void focusRunsFromButtonThroughFields() {
    start(2);
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QStringList order{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 10; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order, (QStringList{"BitBtn1", "Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6",
                                 "Edit7", "Edit8", "Edit9", "Edit10"}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("BitBtn1"));
  }

  void batchButtonDrawsNewBatch() {
    start(2);
    const QStringList first = fieldTexts();
    const std::uint32_t seed = RandSeed;
    clickInWindow(find(QStringLiteral("BitBtn1")), Qt::LeftButton);
    QVERIFY(RandSeed != seed);
    const QStringList second = fieldTexts();
    for (int i = 0; i < 10; ++i) {
      QVERIFY2(second[i] != first[i], qPrintable(QStringLiteral("Edit%1 unchanged").arg(i + 1)));
      QVERIFY(second[i].size() >= 2);
    }
  }

  // Weights moved after the first batch reach the next one: all-zero Russian weights give
  // empty fields, which is no error, and the English names are made as usual.
  void zeroRussianWeightsEmptyTheLeftColumn() {
    start(2);
    setSliders(kRussianSliders, 0);
    clickInWindow(find(QStringLiteral("BitBtn1")), Qt::LeftButton);
    const QStringList texts = fieldTexts();
    QCOMPARE(texts.mid(0, 5), QStringList(5, QString()));
    for (const QString& name : texts.mid(5)) QVERIFY(name.size() >= 2);
    QVERIFY(prompts.errors.isEmpty());
  }

  void impossibleWeightsGiveOneErrorBox_data() {
    QTest::addColumn<bool>("russian");
    QTest::addColumn<bool>("english");
    QTest::newRow("Russian") << true << false;
    QTest::newRow("English") << false << true;
    QTest::newRow("both") << true << true;
  }
  void impossibleWeightsGiveOneErrorBox() {
    QFETCH(bool, russian);
    QFETCH(bool, english);
    start(2);
    if (russian) {
      setSliders(kRussianSliders, 0);
      trackBar(kSoftSign)->setValue(10);
    }
    if (english) {
      setSliders(kEnglishSliders, 0);
      trackBar(kEnglishB)->setValue(1);
      trackBar(kEnglishQ)->setValue(100);
    }
    clickInWindow(find(QStringLiteral("BitBtn1")), Qt::LeftButton);

    const QStringList texts = fieldTexts();
    for (int i = 0; i < 10; ++i) {
      const bool impossible = i < 5 ? russian : english;
      QVERIFY2(texts[i].isEmpty() == impossible, qPrintable(QStringLiteral("Edit%1").arg(i + 1)));
    }
    QCOMPARE(prompts.errors.size(), 1);
    const QString ru = QString::fromStdString(NoNameMessage(Language::Russian));
    const QString en = QString::fromStdString(NoNameMessage(Language::English));
    const QString expected = russian && english ? ru + ".\n" + en : russian ? ru : en;
    QCOMPARE(prompts.errors.front(), ErrorBoxText(expected));
  }

  void settingsPictureOpensSettingsModally_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
  }
  void settingsPictureOpensSettingsModally() {
    QFETCH(Qt::MouseButton, button);
    start(2);
    QWidget* modal = nullptr;
    QStringList namesWhileOpen;
    QTimer::singleShot(0, [&] {
      modal = QApplication::activeModalWidget();
      // The batch button must not reach the main window while the settings are open.
      clickInWindow(find(QStringLiteral("BitBtn1")), Qt::LeftButton);
      namesWhileOpen = fieldTexts();
      if (modal != nullptr) modal->close();
    });
    const QStringList before = fieldTexts();
    const QPoint picture = centreInWindow(find(QStringLiteral("Image5")));
    QTest::mousePress(form->windowHandle(), button, {}, picture);
    QTest::mouseRelease(form->windowHandle(), button, {}, picture);
    QCOMPARE(modal, static_cast<QWidget*>(settings()));
    QCOMPARE(namesWhileOpen, before);
    QVERIFY(!settings()->isVisible());
  }

  void makerLogoOpensTheMakersPage_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("opened");
    QTest::newRow("left click") << Qt::LeftButton << 1;
    QTest::newRow("right click") << Qt::RightButton << 0;
  }
  void makerLogoOpensTheMakersPage() {
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, opened);
    start(2);
    const QUrl maker(QStringLiteral(SORVANE_MAKER_URL));
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(maker.scheme(), &catcher, "open");
    QWidget* logo = find(QStringLiteral("Image4"));
    QCOMPARE(logo->cursor().shape(), Qt::PointingHandCursor);
    clickInWindow(logo, button);
    QDesktopServices::unsetUrlHandler(maker.scheme());
    QCOMPARE(catcher.opened.size(), opened);
    if (opened > 0) QCOMPARE(catcher.opened.front(), maker);
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_test.moc"
