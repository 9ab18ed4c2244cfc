#include "ui/Unit1.hpp"

#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QShowEvent>
#include <QStringList>
#include <QStyle>
#include <QUrl>
#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "filters/filters.hpp"
#include "filters/name_lines.hpp"
#include "platform/system.hpp"
#include "sorvane/version.hpp"
#include "ui/Unit2.hpp"
#include "ui/controls.hpp"
#include "ui/filters_dialog.hpp"
#include "ui/fonts.hpp"
#include "ui/kept_names.hpp"
#include "ui/pictures.hpp"
#include "ui/prompts.hpp"

namespace sorvane {

std::uint32_t RandSeed = 0;

namespace {

// The designed layout in client pixels. The header's controls sit on Panel1, which starts
// at the client origin, so their coordinates are the same in both.
namespace layout {
constexpr QSize kClient{481, 378};
constexpr QRect kPanel1{0, 0, 484, 51};
constexpr QRect kImage3{8, 9, 32, 32};
constexpr QRect kLabel2{58, 18, 100, 29};
constexpr QRect kLabel1{56, 16, 100, 29};
constexpr QRect kLabel3{48, 8, 84, 13};
constexpr QRect kImage5{440, 8, 32, 32};
constexpr QRect kBevel1{0, 51, 484, 6};
constexpr QRect kImage2{8, 64, 32, 32};
constexpr QRect kImage1{440, 64, 32, 32};
constexpr QRect kBitBtn1{48, 64, 385, 33};
constexpr QSize kBadge{48, 24};
constexpr std::array kColumnX{8, 248};  // Russian names, English names
constexpr std::array kRowY{104, 144, 184, 224, 264};
constexpr QSize kField{225, 31};
constexpr QRect kImage4{408, 304, 67, 67};
}  // namespace layout

constexpr int kTitlePixels = 24;
constexpr int kFieldPixels = 19;
const QColor kShadowColour{0xAA, 0xAA, 0xAA};
// The designed boxes are exactly one line of Tahoma high by the font's win ascent and
// descent. Qt takes a smaller ascent from Wine's Tahoma but the same descent, so text set
// on the bottom edge lands on the designed baseline and clears the label above.
constexpr Qt::Alignment kOnBaseline = Qt::AlignLeft | Qt::AlignBottom;

const QKeySequence kSettingsKey(Qt::CTRL | Qt::Key_Comma);
const QKeySequence kCopyAllKey(Qt::CTRL | Qt::SHIFT | Qt::Key_C);
const QKeySequence kFiltersKey(Qt::CTRL | Qt::SHIFT | Qt::Key_F);
const QKeySequence kKeepKey(Qt::CTRL | Qt::Key_K);
const QKeySequence kKeptNamesKey(Qt::CTRL | Qt::SHIFT | Qt::Key_K);

// A name field: white with a thin flat frame drawn here rather than by the style, whose
// frames are sunken or rounded depending on the desktop and took a noticeable share of
// start-up to draw ten times. Its context menu offers the whole batch as well.
class NameField final : public QLineEdit {
 public:
  NameField(QWidget* parent, TForm1* window) : QLineEdit(parent), window_(window) {
    setFrame(false);
    // The text keeps the inset it has in a field with the style's frame.
    setTextMargins(kFieldInset, 0, kFieldInset, 0);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    setPalette(colours);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    const QColor colour = palette().color(hasFocus() ? QPalette::Highlight : QPalette::Dark);
    if (devicePixelRatioF() == 1.0) {
      // The outline's pixels as four filled strips: the pen's stroker cost more than the
      // field's text. At other scales the stroker rounds a corner its own way, so it draws.
      const QRect r = rect();
      painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), colour);
      painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), colour);
      painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), colour);
      painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), colour);
      return;
    }
    painter.setPen(colour);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }

  // Ctrl+K keeps this field's name. The field takes the key itself: a line edit reads
  // Ctrl+K as "delete to the end" before any window shortcut would see it.
  void keyPressEvent(QKeyEvent* event) override {
    if (QKeySequence(event->keyCombination()) == kKeepKey) {
      RunGuarded(window_, [this] { window_->keepName(this); });
      return;
    }
    QLineEdit::keyPressEvent(event);
  }

  void contextMenuEvent(QContextMenuEvent* event) override {
    const std::unique_ptr<QMenu> menu(createStandardContextMenu());
    menu->addSeparator();
    QAction* copyAll = menu->addAction(
        Bilingual(QStringLiteral("Копировать все имена"), QStringLiteral("Copy all names")),
        window_, &TForm1::copyAllNames);
    copyAll->setObjectName(QStringLiteral("copyAllNames"));
    copyAll->setShortcut(kCopyAllKey);  // shown in the menu; the window's shortcut does the work
    QAction* filters = menu->addAction(
        Bilingual(QStringLiteral("Фильтры…"), QStringLiteral("Filters…")), window_,
        [window = window_] { RunGuarded(window, [window] { window->openFilters(); }); });
    filters->setObjectName(QStringLiteral("openFilters"));
    filters->setShortcut(kFiltersKey);
    menu->addSeparator();
    QAction* keep = menu->addAction(
        Bilingual(QStringLiteral("Сохранить это имя"), QStringLiteral("Keep this name")), window_,
        [this] { RunGuarded(window_, [this] { window_->keepName(this); }); });
    keep->setObjectName(QStringLiteral("keepName"));
    keep->setShortcut(kKeepKey);
    keep->setEnabled(!text().isEmpty());
    QAction* kept = menu->addAction(
        Bilingual(QStringLiteral("Сохранённые имена…"), QStringLiteral("Kept names…")), window_,
        [window = window_] { RunGuarded(window, [window] { window->openKeptNames(); }); });
    kept->setObjectName(QStringLiteral("openKeptNames"));
    kept->setShortcut(kKeptNamesKey);
    menu->exec(event->globalPos());
  }

 private:
  static constexpr int kFieldInset = 2;
  TForm1* window_;
};

QFont WithPixels(int pixels, bool bold) {
  QFont font = WindowFont();
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// Loads the main window's three fonts. A font loads when text is first measured in it, which
// the window's first controls would do only after Qt's wait for the session bus (see
// SessionBusOpener); loaded first, the fonts fill that wait. Resolved against the
// application's font as the controls' fonts are, so the controls find exactly these loaded.
void LoadWindowFonts() {
  for (const QFont& font :
       {WindowFont(), WithPixels(kTitlePixels, true), WithPixels(kFieldPixels, false)})
    (void)QFontMetrics(font.resolve(QGuiApplication::font())).height();
}

QLabel* MakeTitle(QWidget* parent, const char* name, const QRect& at, const QColor* colour) {
  QLabel* title = MakeLabel(parent, QString::fromLatin1(name), QStringLiteral("Sorvane"), at,
                            kOnBaseline, WithPixels(kTitlePixels, true));
  if (colour != nullptr) {
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, *colour);
    title->setPalette(palette);
  }
  return title;
}

// The window manager's title bar above a window: its height is only known once the window
// is shown, and the style's is a fair guess for it.
int TitleBarGuess(const QWidget* window) {
  return window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
}

// The surface the controls sit on: the window itself, or, when the designed client area is
// larger than the room for it, a page of that size in a scroll area that fills the window,
// so every control stays reachable.
QWidget* Surface(QWidget* window, QSize designed, QSize available) {
  if (designed.width() <= available.width() && designed.height() <= available.height())
    return window;
  auto* scroller = new QScrollArea(window);
  scroller->setObjectName(QStringLiteral("clientScroller"));
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setFocusPolicy(Qt::NoFocus);  // the controls take the focus, not the area
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("client"));
  page->setFixedSize(designed);
  scroller->setWidget(page);
  window->setFixedSize(designed.boundedTo(available));
  scroller->setGeometry(window->rect());
  return page;
}

QString RussianNames(Language language) {
  return language == Language::Russian ? QStringLiteral("Русские имена")
                                       : QStringLiteral("Английские имена");
}

QString NoNameText(Language language) {
  return Bilingual(RussianNames(language) + QStringLiteral(": ") +
                       QString::fromUtf8(RussianMessageOf(Fault::kNoName)),
                   QString::fromStdString(NoNameMessage(language)));
}

// Which of the filters no name of `language` can pass, in the filters dialog's Russian
// words: the beginnings, the endings or the gender, asked one at a time in the order the
// check itself takes them.
QString UnpassableFilter(Language language, const WeightTables& tables, const FilterOptions& o) {
  const auto fails = [&](const std::vector<std::u32string>& starts,
                         const std::vector<std::u32string>& ends, Gender gender) {
    return !NoNamePasses(language, tables.vowels(language), tables.consonants(language),
                         o.maxLength, starts, ends, gender)
                .empty();
  };
  if (fails(o.startsWith, {}, Gender::kAny)) return QStringLiteral("Начало");
  if (fails({}, o.endsWith, Gender::kAny)) return QStringLiteral("Конец");
  return QStringLiteral("Род");
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent), tickSource_(TickCount) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Sorvane 1.0"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setWindowIcon(Picture(u"sorvane"));
  setFont(WindowFont());
  setFixedSize(layout::kClient);
  const QRect available =
      screen() != nullptr ? screen()->availableGeometry() : QRect(QPoint(0, 0), layout::kClient);
  const int titleBar = TitleBarGuess(this);
  QWidget* surface = Surface(this, layout::kClient, available.size() - QSize(0, titleBar));
  // Centred with its title bar; Qt places a window by its frame's top left corner.
  move(available.x() + (available.width() - width()) / 2,
       available.y() + (available.height() - titleBar - height()) / 2);

  buildHeader(surface);
  buildBody(surface);
  Form2 = new TForm2(this);
  filtersDialog_ = new FiltersDialog(this);
  keptNamesDialog_ = new KeptNamesDialog(this);
  addShortcuts();
}

TForm1::~TForm1() = default;

void TForm1::buildHeader(QWidget* surface) {
  auto* panel = new QWidget(surface);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setGeometry(layout::kPanel1);
  panel->setAutoFillBackground(true);
  QPalette white = panel->palette();
  white.setColor(QPalette::Window, Qt::white);
  panel->setPalette(white);

  Describe(MakePicture(panel, QStringLiteral("Image3"), u"sorvane", layout::kImage3),
           Bilingual(QStringLiteral("Значок Sorvane"), QStringLiteral("Sorvane logo")));
  // Created first, so the title is drawn over its shadow.
  HideFromScreenReaders(MakeTitle(panel, "Label2", layout::kLabel2, &kShadowColour));
  MakeTitle(panel, "Label1", layout::kLabel1, nullptr);
  MakeLabel(panel, QStringLiteral("Label3"), QStringLiteral("Ondrel Works"), layout::kLabel3,
            kOnBaseline, WindowFont());
  ClickablePicture* settings =
      MakeClickablePicture(panel, QStringLiteral("Image5"), u"settings", layout::kImage5,
                           ClickablePicture::Kind::Button);
  const QString key = kSettingsKey.toString(QKeySequence::NativeText);
  Describe(settings, Bilingual(QStringLiteral("Настройки"), QStringLiteral("Settings")),
           QStringLiteral("Настройки: веса букв (%1)\nSettings: letter weights (%1)").arg(key));
  ConnectGuarded(settings, &ClickablePicture::activated, this, [this] { Image5MouseDown(); });

  Bevel1 = new BevelLine(surface);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setGeometry(layout::kBevel1);
}

void TForm1::buildBody(QWidget* surface) {
  Describe(MakePicture(surface, QStringLiteral("Image2"), u"flag-ru", layout::kImage2),
           Bilingual(QStringLiteral("Флаг России: русские имена"),
                     QStringLiteral("Russian flag: Russian names")));
  Describe(MakePicture(surface, QStringLiteral("Image1"), u"flag-us", layout::kImage1),
           Bilingual(QStringLiteral("Флаг США: английские имена"),
                     QStringLiteral("US flag: English names")));

  PushButton* button = MakeButton(surface, QStringLiteral("BitBtn1"), u"badge", layout::kBadge);
  button->setGeometry(layout::kBitBtn1);
  Describe(button, Bilingual(QStringLiteral("Новые имена"), QStringLiteral("New names")),
           QStringLiteral("Новые имена во всех десяти полях\nNew names in all ten fields"));
  ConnectGuarded(button, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

  const QFont fieldFont = WithPixels(kFieldPixels, false);
  QWidget* previous = button;
  const std::size_t rows = layout::kRowY.size();
  const WindowFontAsDefault sharedFont;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    auto* field = new NameField(surface, this);
    field->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
    field->setGeometry(
        QRect(QPoint(layout::kColumnX[i / rows], layout::kRowY[i % rows]), layout::kField));
    field->setFont(fieldFont);
    const auto number = static_cast<int>(i % rows) + 1;
    Describe(field, i < rows ? Bilingual(QStringLiteral("Русское имя %1").arg(number),
                                         QStringLiteral("Russian name %1").arg(number))
                             : Bilingual(QStringLiteral("Английское имя %1").arg(number),
                                         QStringLiteral("English name %1").arg(number)));
    setTabOrder(previous, field);
    previous = field;
    fields_[i] = field;
  }

  const QString maker = QStringLiteral(SORVANE_MAKER_URL);
  ClickablePicture* logo = MakeClickablePicture(surface, QStringLiteral("Image4"), u"maker",
                                                layout::kImage4, ClickablePicture::Kind::Link);
  logo->setCursor(Qt::PointingHandCursor);
  Describe(logo,
           Bilingual(QStringLiteral("Сайт Ondrel Works"), QStringLiteral("Ondrel Works web site")),
           QStringLiteral("Сайт Ondrel Works\nOndrel Works web site\n") + maker);
  logo->setAccessibleDescription(maker);
  ConnectGuarded(logo, &ClickablePicture::activated, this, [this] { Image4Click(); });
  button->setFocus();
}

void TForm1::addShortcuts() {
  ConnectGuarded(new QShortcut(kSettingsKey, this), &QShortcut::activated, this,
                 [this] { Image5MouseDown(); });
  connect(new QShortcut(kCopyAllKey, this), &QShortcut::activated, this, &TForm1::copyAllNames);
  ConnectGuarded(new QShortcut(kFiltersKey, this), &QShortcut::activated, this,
                 [this] { openFilters(); });
  ConnectGuarded(new QShortcut(kKeptNamesKey, this), &QShortcut::activated, this,
                 [this] { openKeptNames(); });
}

void TForm1::setTickSource(std::function<std::uint32_t()> source) {
  tickSource_ = std::move(source);
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!std::exchange(shownBefore_, true)) RunGuarded(this, [this] { FormShow(); });
}

void TForm1::FormShow() {
  const QString caption = QStringLiteral("Sorvane ") + FileVersionText();
  setWindowTitle(caption);
  SetApplicationTitle(caption);
  RandSeed = tickSource_();
  BitBtn1Click();
}

void TForm1::fillColumn(Language language, std::span<QLineEdit* const> fields,
                        QStringList& failures) {
  std::array<char32_t, kMaxNameLength> name{};
  for (QLineEdit* field : fields) {
    const NameMaker::Result made =
        NameMaker(language, Form2->tablesFor(language)).MakeFrom(RandSeed, name);
    if (made.outcome == NameMaker::Outcome::Impossible) {
      // The same weights would fail again, so the whole column stays empty.
      for (QLineEdit* emptied : fields) emptied->clear();
      failures << NoNameText(language);
      return;
    }
    field->setText(QString::fromUcs4(name.data(), static_cast<qsizetype>(made.length)));
  }
}

// Each field takes the next name of its language that passes, from the one stream.
void TForm1::fillFilteredColumn(Language language, std::span<QLineEdit* const> fields,
                                QStringList& failures) {
  const FilterOptions& o = *filterOptions_;
  const WeightTables tables = Form2->tablesFor(language);
  const std::string why =
      NoNamePasses(language, tables.vowels(language), tables.consonants(language), o.maxLength,
                   o.startsWith, o.endsWith, o.gender);
  // The names come as lines of UTF-8, each ended by a line end, into room for them all.
  NameLines::End end = NameLines::End::kExhausted;
  QStringList names;
  if (why.empty()) {
    const NameMaker maker(language, tables);
    NameLines lines(maker, RandSeed, fields.size(), filter_.get());
    std::vector<char> text((fields.size() + 1) * kMaxLineBytes);
    const NameLines::Filled filled = lines.Fill(text);
    RandSeed = lines.seed();
    end = lines.end();
    names = QString::fromUtf8(text.data(), static_cast<qsizetype>(filled.bytes))
                .split(QLatin1Char('\n'));
    names.removeLast();  // what follows the last line end: nothing
  }
  if (end != NameLines::End::kDone) {
    for (QLineEdit* emptied : fields) emptied->clear();
    if (!why.empty())
      failures << Bilingual(RussianNames(language) + QStringLiteral(": ") +
                                QString::fromUtf8(RussianMessageOf(Fault::kUnpassable)) +
                                QStringLiteral(" «%1»").arg(UnpassableFilter(language, tables, o)),
                            QString::fromStdString(why));
    else if (end == NameLines::End::kNoName)
      failures << NoNameText(language);
    else
      failures << Bilingual(
          RussianNames(language) + QStringLiteral(": ") +
              QString::fromUtf8(RussianMessageOf(Fault::kFiltered)),
          QStringLiteral("%1 names: ").arg(QString::fromLatin1(LanguageName(language))) +
              QString::fromUtf8(MessageOf(Fault::kFiltered)));
    return;
  }
  for (std::size_t i = 0; i < fields.size(); ++i)
    fields[i]->setText(names[static_cast<qsizetype>(i)]);
}

void TForm1::BitBtn1Click() {
  QStringList failures;
  const std::span<QLineEdit* const> all(fields_);
  if (filter_) {
    fillFilteredColumn(Language::Russian, all.first(5), failures);
    fillFilteredColumn(Language::English, all.last(5), failures);
  } else {
    fillColumn(Language::Russian, all.first(5), failures);
    fillColumn(Language::English, all.last(5), failures);
  }
  // Both languages fill first, so one box reports what could not be made.
  if (!failures.isEmpty())
    throw std::runtime_error(failures.join(QStringLiteral(".\n")).toStdString());
}

void TForm1::Image4Click() {
  QDesktopServices::openUrl(QUrl(QStringLiteral(SORVANE_MAKER_URL)));
}

void TForm1::Image5MouseDown() {
  Form2->exec();
}

void TForm1::openFilters() {
  if (filtersDialog_->exec() != QDialog::Accepted) return;
  auto options = std::make_unique<FilterOptions>(filtersDialog_->options());
  if (options->Any()) {
    filter_ = std::make_unique<NameFilter>(*options, 0);
    filterOptions_ = std::move(options);
  } else {
    filter_.reset();
    filterOptions_.reset();
  }
  showFilterState();
}

// The caption gains a word while filters are on, and the button says which; no control
// moves.
void TForm1::showFilterState() {
  const QString caption = QStringLiteral("Sorvane ") + FileVersionText();
  QWidget* button = findChild<QWidget*>(QStringLiteral("BitBtn1"));
  if (!filter_) {
    setWindowTitle(caption);
    if (button != nullptr) button->setToolTip({});
    return;
  }
  setWindowTitle(caption + QStringLiteral(" — ") +
                 Bilingual(QStringLiteral("фильтры"), QStringLiteral("filters")));
  if (button != nullptr)
    button->setToolTip(Bilingual(QStringLiteral("Имена проходят фильтры (Ctrl+Shift+F)"),
                                 QStringLiteral("Names pass the filters (Ctrl+Shift+F)")));
}

void TForm1::keepName(const QLineEdit* field) {
  KeptNames().keep(field->text());
}

void TForm1::openKeptNames() {
  keptNamesDialog_->reload();
  keptNamesDialog_->exec();
}

void TForm1::copyAllNames() {
  QString lines;
  for (const QLineEdit* field : fields_) lines += field->text() + QLatin1Char('\n');
  QGuiApplication::clipboard()->setText(lines);
}

QString FileVersionText() {
  return QString::fromLatin1(kVersionText);
}

std::unique_ptr<TForm1> CreateWindows() {
  const SessionBusOpener sessionBus;
  SetApplicationTitle(QStringLiteral("Sorvane"));
  // Lets the desktop match the windows to the installed menu entry and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("sorvane"));
  RegisterFonts();
  LoadWindowFonts();
  RegisterAccessibility();
  return std::make_unique<TForm1>();
}

}  // namespace sorvane
