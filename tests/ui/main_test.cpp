// The main window driven through its real widgets, found by name, with the settings window
// it creates; the error box is answered by the scripted stand-in.

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QUrl>
#include <memory>
#include <stdexcept>

#include "names/generators.hpp"
#include "tests/golden.hpp"
#include "tests/ui/window_fixture.hpp"
#include "ui/Unit1.hpp"
#include "ui/Unit2.hpp"
#include "ui/controls.hpp"
#include "ui/fonts.hpp"
#include "ui/prompts.hpp"

using namespace sorvane;
using namespace sorvane::testing;

namespace {

const QStringList kSeedTwoBatch =
    QString::fromUtf8(golden::kSeedTwoBatch.data(), qsizetype(golden::kSeedTwoBatch.size()))
        .split(u'\n', Qt::SkipEmptyParts);

// Weights of `language` from which no name can be made.
WeightTables Impossible(Language language) {
  for (const golden::Setting& setting : golden::kImpossibleSettings)
    if (setting.language == language) return setting.Tables();
  throw std::logic_error("no impossible setting for the language");
}

// The ways a user opens the settings window from the main window.
enum class Opening { LeftPress, RightPress, Shortcut, ScreenReader };

}  // namespace

Q_DECLARE_METATYPE(Opening)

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
  ScriptedPrompts prompts;

  template <class T = QWidget>
  T* find(const QString& name) const {
    return Find<T>(form.get(), name);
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
  void setSliders(Language language, int value) const {
    for (int n : SliderNumbers(language)) trackBar(n)->setValue(value);
  }
  // The sliders of `language` as `tables` hold its weights.
  void setSliders(Language language, const WeightTables& tables) const {
    const QList<int> weights = WeightList(tables);
    for (qsizetype i = 0; i < SliderRows().size(); ++i)
      if (SliderRows()[i].language == language)
        trackBar(SliderRows()[i].trackBar)->setValue(weights[i]);
  }
  // Presses a control's first action the way a screen reader does.
  static void pressForScreenReader(QWidget* control) {
    QAccessibleActionInterface* actions =
        QAccessible::queryAccessibleInterface(control)->actionInterface();
    QVERIFY(actions != nullptr);
    QCOMPARE(actions->actionNames().value(0), QAccessibleActionInterface::pressAction());
    actions->doAction(QAccessibleActionInterface::pressAction());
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
    QTest::newRow("2") << 2u << kSeedTwoBatch;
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

  // The error box carries the application title; the desktop shows the captions as they are
  // (checked on a real X server by ui.main.xvfb).
  void firstShowTitlesWindowAndApplication() {
    form = CreateWindows();
    QCOMPARE(form->windowTitle(), QStringLiteral("Sorvane 1.0"));
    QCOMPARE(ApplicationTitle(), QStringLiteral("Sorvane"));
    form->show();
    const QString caption = QStringLiteral("Sorvane " SORVANE_PROJECT_VERSION);
    QCOMPARE(form->windowTitle(), caption);
    QCOMPARE(ApplicationTitle(), caption);
    // Only the first show makes a batch; showing again after hiding keeps the names.
    const QStringList first = fieldTexts();
    form->hide();
    form->show();
    QCOMPARE(fieldTexts(), first);
  }

  // The window's font is the application's only while the name fields are made: menus,
  // tooltips and the error box keep the desktop's.
  void desktopFontStaysForOtherWindows() {
    const QFont desktop = QGuiApplication::font();
    start(2);
    QCOMPARE(QGuiApplication::font(), desktop);
    QCOMPARE(find<QLineEdit>(QStringLiteral("Edit1"))->font().pixelSize(), 19);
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
    setSliders(Language::Russian, 0);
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
    if (russian) setSliders(Language::Russian, Impossible(Language::Russian));
    if (english) setSliders(Language::English, Impossible(Language::English));
    clickInWindow(find(QStringLiteral("BitBtn1")), Qt::LeftButton);

    const QStringList texts = fieldTexts();
    for (int i = 0; i < 10; ++i) {
      const bool impossible = i < 5 ? russian : english;
      QVERIFY2(texts[i].isEmpty() == impossible, qPrintable(QStringLiteral("Edit%1").arg(i + 1)));
    }
    QCOMPARE(prompts.errors.size(), 1);
    const QString ru = QStringLiteral("Русские имена: ") +
                       QString::fromUtf8(RussianMessageOf(Fault::kNoName)) + QStringLiteral(" / ") +
                       QString::fromStdString(NoNameMessage(Language::Russian));
    const QString en = QStringLiteral("Английские имена: ") +
                       QString::fromUtf8(RussianMessageOf(Fault::kNoName)) + QStringLiteral(" / ") +
                       QString::fromStdString(NoNameMessage(Language::English));
    const QString expected = russian && english ? ru + ".\n" + en : russian ? ru : en;
    QCOMPARE(prompts.errors.front(), ErrorBoxText(expected));
  }

  void settingsOpenModally_data() {
    QTest::addColumn<Opening>("opening");
    QTest::newRow("left press on the picture") << Opening::LeftPress;
    QTest::newRow("right press on the picture") << Opening::RightPress;
    QTest::newRow("Ctrl+,") << Opening::Shortcut;
    QTest::newRow("screen reader's press") << Opening::ScreenReader;
  }
  void settingsOpenModally() {
    QFETCH(Opening, opening);
    start(2);
    QWidget* modal = nullptr;
    QStringList namesWhileOpen;
    WhenModalOpens(this, [&](QWidget* up) {
      modal = up;
      // The batch button must not reach the main window while the settings are open.
      clickInWindow(find(QStringLiteral("BitBtn1")), Qt::LeftButton);
      namesWhileOpen = fieldTexts();
    });
    const QStringList before = fieldTexts();
    QWidget* picture = find(QStringLiteral("Image5"));
    switch (opening) {
      case Opening::LeftPress:
      case Opening::RightPress: {
        const Qt::MouseButton button =
            opening == Opening::LeftPress ? Qt::LeftButton : Qt::RightButton;
        QTest::mousePress(form->windowHandle(), button, {}, centreInWindow(picture));
        QTest::mouseRelease(form->windowHandle(), button, {}, centreInWindow(picture));
        break;
      }
      case Opening::Shortcut:
        // From a name field, which takes most other keys for itself.
        find(QStringLiteral("Edit3"))->setFocus();
        QTest::keyClick(form.get(), Qt::Key_Comma, Qt::ControlModifier);
        break;
      case Opening::ScreenReader:
        pressForScreenReader(picture);
        break;
    }
    QTRY_COMPARE(modal, static_cast<QWidget*>(settings()));
    QCOMPARE(namesWhileOpen, before);
    QVERIFY(!settings()->isVisible());
  }

  void enterPressesTheFocusedButton_data() {
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Return") << Qt::Key_Return << Qt::KeyboardModifiers();
    QTest::newRow("keypad Enter") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier);
  }
  void enterPressesTheFocusedButton() {
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    start(2);
    auto* button = find(QStringLiteral("BitBtn1"));
    button->setFocus();
    QTest::keyClick(button, key, modifiers);
    QVERIFY(fieldTexts() != kSeedTwoBatch);
    // In a field Enter is the field's own and makes no batch.
    const QStringList batch = fieldTexts();
    QTest::keyClick(find(QStringLiteral("Edit2")), key, modifiers);
    QCOMPARE(fieldTexts(), batch);
  }

  // One name per line in field order, so the batch pastes as the command-line tool prints
  // it; an empty field (all weights 0) keeps its line.
  void copyingAllNames_data() {
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("Ctrl+Shift+C") << false;
    QTest::newRow("field's context menu") << true;
  }
  void copyingAllNames() {
    QFETCH(bool, fromMenu);
    start(2);
    QGuiApplication::clipboard()->clear();
    QLineEdit* field = find<QLineEdit>(QStringLiteral("Edit7"));
    field->setFocus();
    if (fromMenu) {
      QString label;
      WhenModalOpens(this, [&](QWidget* up) {
        auto* copyAll = up->findChild<QAction*>(QStringLiteral("copyAllNames"));
        QVERIFY(copyAll != nullptr);
        label = copyAll->text();
        copyAll->trigger();
      });
      QContextMenuEvent menu(QContextMenuEvent::Mouse, field->rect().center(),
                             field->mapToGlobal(field->rect().center()));
      QApplication::sendEvent(field, &menu);
      QCOMPARE(label, QStringLiteral("Копировать все имена / Copy all names"));
    } else {
      QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    }
    QCOMPARE(QGuiApplication::clipboard()->text(), kSeedTwoBatch.join(u'\n') + u'\n');
    QCOMPARE(field->text(), kSeedTwoBatch[6]);  // the field itself is left alone

    setSliders(Language::Russian, 0);
    QTest::mouseClick(find(QStringLiteral("BitBtn1")), Qt::LeftButton);
    form->activateWindow();  // the menu may have taken the activation with it
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QStringList lines = QGuiApplication::clipboard()->text().split(u'\n');
    QCOMPARE(lines.size(), 11);
    QCOMPARE(lines.mid(0, 5), QStringList(5, QString()));
    QCOMPARE(lines.mid(5, 5), fieldTexts().mid(5));
  }

  void controlsHaveBilingualNames_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    const auto row = [](const char* control, QAccessible::Role role, const char* name) {
      QTest::newRow(control) << QString::fromLatin1(control) << int(role)
                             << QString::fromUtf8(name);
    };
    row("BitBtn1", QAccessible::Button, "Новые имена / New names");
    row("Edit1", QAccessible::EditableText, "Русское имя 1 / Russian name 1");
    row("Edit5", QAccessible::EditableText, "Русское имя 5 / Russian name 5");
    row("Edit6", QAccessible::EditableText, "Английское имя 1 / English name 1");
    row("Edit10", QAccessible::EditableText, "Английское имя 5 / English name 5");
    row("Image5", QAccessible::Button, "Настройки / Settings");
    row("Image4", QAccessible::Link, "Сайт Ondrel Works / Ondrel Works web site");
    row("Image2", QAccessible::Graphic, "Флаг России: русские имена / Russian flag: Russian names");
  }
  void controlsHaveBilingualNames() {
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    start(2);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(find(control));
    QCOMPARE(int(accessible->role()), role);
    QCOMPARE(accessible->text(QAccessible::Name), name);
  }

  // Screen readers pass over what is not showing; the title's shadow repeats the title.
  void titleIsReadOnce() {
    start(2);
    int read = 0;
    ForEachAccessible(form.get(), [&](QAccessibleInterface* node) {
      read += !node->state().invisible && node->text(QAccessible::Name) == u"Sorvane";
    });
    QCOMPARE(read, 1);
    QVERIFY(find<QLabel>(QStringLiteral("Label2"))->isVisible());
  }

  void noControlIsUnnamed() {
    start(2);
    QCOMPARE(UnnamedControls(form.get()), QStringList());
    settings()->buildControls();
    QCOMPARE(UnnamedControls(settings()), QStringList());
  }

  // A picture alone does not say what a control does. Each tooltip has a Russian line, then
  // an English one.
  void picturesHaveBilingualTooltips_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("mentions");
    QTest::newRow("batch button") << "BitBtn1"
                                  << "New names";
    QTest::newRow("settings picture") << "Image5"
                                      << "Ctrl+,";
    QTest::newRow("maker's logo") << "Image4" << SORVANE_MAKER_URL;
  }
  void picturesHaveBilingualTooltips() {
    QFETCH(QString, control);
    QFETCH(QString, mentions);
    start(2);
    const QString tip = find(control)->toolTip();
    const QStringList lines = tip.split(u'\n');
    QVERIFY2(lines.size() >= 2, qPrintable(tip));
    QVERIFY2(lines[0].contains(QRegularExpression(QStringLiteral("[а-яА-Я]"))), qPrintable(tip));
    QVERIFY2(lines[1].contains(QRegularExpression(QStringLiteral("^[A-Z][a-z ]"))),
             qPrintable(tip));
    QVERIFY2(tip.contains(mentions), qPrintable(tip));
  }

  // Wine's Tahoma Bold has stems as thin as the regular face's at the windows' sizes, so
  // bold text only looked wider (with less ink per pixel of its width than regular text).
  // It must carry clearly more.
  void boldTextIsVisiblyHeavier_data() {
    QTest::addColumn<int>("pixels");
    QTest::newRow("headings and letters") << 11;
    QTest::newRow("title") << 24;
  }
  void boldTextIsVisiblyHeavier() {
    QFETCH(int, pixels);
    RegisterFonts();
    QWidget host;
    const QString text = QStringLiteral("Настройка Setting Sorvane");
    const auto inkPerPixel = [&](bool bold) {
      QFont font = WindowFont();
      font.setPixelSize(pixels);
      font.setBold(bold);
      QLabel* label = MakeLabel(&host, QStringLiteral("sample"), text, QRect(0, 0, 10, 2 * pixels),
                                Qt::AlignLeft | Qt::AlignVCenter, font);
      const QImage shot = label->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
      double ink = 0;
      for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) ink += 255 - qGray(shot.pixel(x, y));
      return ink / QFontMetrics(font).horizontalAdvance(text);
    };
    const double regular = inkPerPixel(false);
    const double bold = inkPerPixel(true);
    QVERIFY2(bold > 1.15 * regular, qPrintable(QStringLiteral("%1 vs %2").arg(bold).arg(regular)));
  }

  // On a screen smaller than the window (the default offscreen screen at QT_SCALE_FACTOR=2,
  // run as ui.main.hidpi) the window opens at the screen's size and scrolls to every control;
  // on a larger one it has its designed size and nothing in the way.
  void everyControlReachableOnAnyScreen() {
    start(2);
    const QSize available = form->screen()->availableGeometry().size();
    auto* scroller = form->findChild<QScrollArea*>();
    if (available.width() >= 481 && available.height() >= 378) {
      QCOMPARE(scroller, nullptr);
      QCOMPARE(form->size(), QSize(481, 378));
      return;
    }
    QVERIFY(scroller != nullptr);
    QVERIFY(form->width() <= available.width() && form->height() <= available.height());
    for (const char* name : {"Image5", "Edit10", "Image4"}) {
      QWidget* control = find(QString::fromLatin1(name));
      scroller->ensureWidgetVisible(control, 1, 1);  // with no margin Qt stops a pixel short
      const QRect shown(control->mapTo(scroller->viewport(), QPoint(0, 0)), control->size());
      QVERIFY2(scroller->viewport()->rect().contains(shown), name);
    }
  }

  void makerLogoOpensTheMakersPage_data() {
    QTest::addColumn<Qt::MouseButton>("button");  // NoButton: a screen reader's press
    QTest::addColumn<int>("opened");
    QTest::newRow("left click") << Qt::LeftButton << 1;
    QTest::newRow("right click") << Qt::RightButton << 0;
    QTest::newRow("screen reader's press") << Qt::NoButton << 1;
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
    QCOMPARE(QAccessible::queryAccessibleInterface(logo)->text(QAccessible::Description),
             maker.toString());
    if (button == Qt::NoButton) {
      pressForScreenReader(logo);
      QTRY_COMPARE(catcher.opened.size(), opened);
    } else {
      clickInWindow(logo, button);
    }
    QDesktopServices::unsetUrlHandler(maker.scheme());
    QCOMPARE(catcher.opened.size(), opened);
    if (opened > 0) QCOMPARE(catcher.opened.front(), maker);
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_test.moc"
