#include "ui/Unit2.hpp"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <array>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

#include "ui/controls.hpp"
#include "ui/fonts.hpp"
#include "ui/pictures.hpp"
#include "ui/prompts.hpp"
#include "weights/weights.hpp"

namespace sorvane {

namespace {

// The designed layout in pixels: window client coordinates for the toolbar and the page
// control, page coordinates for the rest. Both pages share the page layout.
namespace layout {
// 737 x 576 with a typical frame; Qt sizes the client area, the frame is the window manager's.
constexpr QSize kClient{721, 537};
constexpr QSize kToolButton{41, 41};
constexpr QSize kToolPicture{32, 32};
constexpr QRect kPageControl{3, 48, 710, 481};
constexpr QRect kWeightsTitleRu{0, 0, 410, 13};
constexpr QRect kWeightsTitleEn{0, 16, 338, 13};
constexpr std::array kColumnX{0, 176, 352};
constexpr int kRowsPerColumn = 12;
constexpr int kRowPitch = 32;
// Column headings and row 0, at column x = 0; later columns and rows are shifted copies.
constexpr QRect kLetterHeadingRu{0, 32, 33, 13};
constexpr QRect kWeightHeadingRu{40, 32, 121, 13};
constexpr QRect kLetterHeadingEn{0, 48, 33, 13};
constexpr QRect kWeightHeadingEn{40, 48, 121, 13};
constexpr QRect kLetter{0, 64, 33, 17};
constexpr QRect kValue{0, 80, 33, 17};
constexpr QRect kSlider{32, 64, 137, 25};
constexpr QRect kSamplesTitleRu{528, 0, 167, 13};
constexpr QRect kSamplesTitleEn{527, 16, 152, 13};
constexpr QRect kSampleList{528, 32, 169, 377};
constexpr QRect kGetButton{528, 416, 169, 30};
constexpr QSize kGear{16, 16};
constexpr QRect kFactorLabel{368, 419, 33, 17};
constexpr QRect kFactorField{400, 416, 65, 21};
constexpr QRect kScaleButton{472, 405, 41, 41};
}  // namespace layout

const QColor kVowelColour{0x80, 0x00, 0x00};      // maroon
const QColor kSignColour{0x00, 0x80, 0x00};       // green: ъ and ь sit among the vowels
const QColor kConsonantColour{0x00, 0x00, 0x80};  // navy

// What a screen reader announces and a tooltip shows, in both languages.
struct Wording {
  const char16_t* nameRu;
  const char16_t* nameEn;
  const char16_t* tipRu;  // nullptr: no tooltip, the control shows its own text
  const char16_t* tipEn;
};

// `ending`'s tooltip lines, when given, follow the tooltip's own.
void Describe(QWidget* control, const Wording& words, const Wording* ending = nullptr) {
  const QString name =
      Bilingual(QString::fromUtf16(words.nameRu), QString::fromUtf16(words.nameEn));
  if (words.tipRu == nullptr) {
    sorvane::Describe(control, name);
    return;
  }
  QString russian = QString::fromUtf16(words.tipRu);
  QString english = QString::fromUtf16(words.tipEn);
  if (ending != nullptr) {
    russian += QString::fromUtf16(ending->tipRu);
    english += QString::fromUtf16(ending->tipEn);
  }
  sorvane::Describe(control, name, russian + QLatin1Char('\n') + english);
}

struct ToolbarButton {
  const char* name;
  int x;
  const char16_t* picture;
  void (TForm2::*click)();
  bool preset;
  Wording words;
};

// The presets' tooltips end with what every preset does besides setting weights.
constexpr Wording kPresetsReplace{nullptr, nullptr, u". Заменяет оба списка имён и все веса",
                                  u". Replaces both names lists and all weights"};

constexpr std::array<ToolbarButton, 7> kToolbar{{
    {"BitBtn1",
     0,
     u"ring",
     &TForm2::BitBtn1Click,
     true,
     {u"Все буквы поровну", u"Every letter equally", u"Все буквы поровну",
      u"Every letter equally"}},
    {"BitBtn2",
     48,
     u"person",
     &TForm2::BitBtn2Click,
     true,
     {u"Частые имена", u"Common first names", u"Буквы частых имён",
      u"The letters of common first names"}},
    {"BitBtn3",
     96,
     u"snake",
     &TForm2::BitBtn3Click,
     true,
     {u"Шипящие", u"Hissing", u"Гласные и шипящие согласные", u"Vowels and hissing consonants"}},
    {"BitBtn4",
     144,
     u"laugh",
     &TForm2::BitBtn4Click,
     true,
     {u"Гласные и Л", u"Vowels and L", u"Только гласные и Л", u"Only vowels and L"}},
    {"BitBtn5",
     192,
     u"zero",
     &TForm2::BitBtn5Click,
     true,
     {u"Всё в ноль", u"All to zero", u"Пустые списки имён, все веса 0",
      u"Empty names lists, every weight 0"}},
    {"BitBtn6",
     248,
     u"folder",
     &TForm2::BitBtn6Click,
     false,
     {u"Загрузить веса", u"Load weights", u"Загрузить все веса из файла .svs",
      u"Load all weights from a .svs file"}},
    {"BitBtn7",
     296,
     u"floppy",
     &TForm2::BitBtn7Click,
     false,
     {u"Сохранить веса", u"Save weights", u"Сохранить все веса в файл .svs",
      u"Save all weights to a .svs file"}},
}};

struct PageLayout {
  const char* tabSheet;
  const char* caption;
  const char* sampleList;
  const char* getButton;
  const char* factorField;
  const char* scaleButton;
  void (TForm2::*get)();
  void (TForm2::*scale)();
  const char16_t* samples;  // the sample list's first contents, one name per line
  Wording tabWords, sampleListWords, getWords, scaleWords;
};

constexpr std::array<PageLayout, 2> kPages{{
    {"TabSheet1",
     "RUS",
     "Memo1",
     "BitBtn8",
     "Edit1",
     "BitBtn10",
     &TForm2::BitBtn8Click,
     &TForm2::BitBtn10Click,
     u"Барбос\nБобик\nРекс\nШарик",
     {u"RUS: русские буквы", u"Russian letters", nullptr, nullptr},
     {u"Список русских имён", u"Russian names list", nullptr, nullptr},
     {u"Получить русские веса из списка", u"Get Russian weights from the list", nullptr, nullptr},
     {u"Умножить русские веса на N", u"Multiply the Russian weights by N",
      u"Умножить все русские веса на N", u"Multiply every Russian weight by N"}},
    {"TabSheet2",
     "ENG",
     "Memo2",
     "BitBtn9",
     "Edit2",
     "BitBtn11",
     &TForm2::BitBtn9Click,
     &TForm2::BitBtn11Click,
     u"Bella\nCharlie\nLuna\nLucy\nMax\nBailey\nCooper\nDaisy",
     {u"ENG: английские буквы", u"English letters", nullptr, nullptr},
     {u"Список английских имён", u"English names list", nullptr, nullptr},
     {u"Получить английские веса из списка", u"Get English weights from the list", nullptr,
      nullptr},
     {u"Умножить английские веса на N", u"Multiply the English weights by N",
      u"Умножить все английские веса на N", u"Multiply every English weight by N"}},
}};

constexpr Wording kFactorWords{u"Множитель N", u"Factor N",
                               u"Число с точкой, не запятой: 0.5, 2, 1e3",
                               u"A number with a decimal point, not a comma: 0.5, 2, 1e3"};

// The slider rows in table order, one entry per table. A run fills its first column top
// to bottom and continues in the next; letter label n carries value label n + 1.
struct LetterRun {
  Language language;  // also the page: Russian letters on the first, English on the second
  bool vowels;        // the language's vowel table, or its consonant table
  int firstTrackBar;
  int firstLetterLabel;
  int firstColumn;

  std::u32string_view letters() const {
    return vowels ? AlphabetOf(language).vowels : AlphabetOf(language).consonants;
  }
  std::span<std::int32_t> table(WeightTables& tables) const {
    return vowels ? tables.vowels(language) : tables.consonants(language);
  }
};

constexpr std::array<LetterRun, 4> kLetterRuns{{
    {Language::Russian, true, 1, 1, 0},
    {Language::Russian, false, 13, 25, 1},
    {Language::English, true, 34, 83, 0},
    {Language::English, false, 46, 107, 1},
}};

const QStringList kWeightFileFilters{QStringLiteral("SVS (*.svs)"), QStringLiteral("*.* (*)")};

QString Numbered(const char* stem, int number) {
  return QString::fromLatin1(stem) + QString::number(number);
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& at,
                  Qt::Alignment alignment, bool bold) {
  QFont font = WindowFont();
  font.setBold(bold);
  // Qt reports Wine's Tahoma with an ascent below the top of Ё and Й, so text at the top of
  // its box would lose their marks; centred in the designed box it keeps them.
  return sorvane::MakeLabel(parent, name, text, at, alignment | Qt::AlignVCenter, font);
}

// Tab runs down the letter columns first, then to the factor and its button, then to the
// list and its Get button: reading order, which the order the controls are made in is not.
void OrderPageFocus(const PageLayout& pageLayout, QWidget* page) {
  QWidget* previous = page->findChildren<QSlider*>(Qt::FindDirectChildrenOnly).constLast();
  for (const char* name : {pageLayout.factorField, pageLayout.scaleButton, pageLayout.sampleList,
                           pageLayout.getButton}) {
    auto* next = page->findChild<QWidget*>(QString::fromLatin1(name));
    QWidget::setTabOrder(previous, next);
    previous = next;
  }
}

// A sample list whose text stays within kMostSampleCharacters: a paste or a drop past it is
// refused with a message, as a text box of hundreds of megabytes freezes the window for
// minutes and then runs it out of memory.
class SampleList final : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;

 protected:
  void insertFromMimeData(const QMimeData* source) override {
    if (source->hasText()) {
      const qsizetype after = document()->characterCount() - 1 -
                              textCursor().selectedText().size() + source->text().size();
      if (after > kMostSampleCharacters) {
        const QString name = accessibleName();
        Prompts().showError(
            this, ErrorBoxText(BilingualError(
                      QStringLiteral("%1: не вставлено, в списке образцов не больше %2 знаков")
                          .arg(name.section(QStringLiteral(" / "), 0, 0))
                          .arg(kMostSampleCharacters),
                      QStringLiteral("%1: not pasted, a sample list holds at most %2 characters")
                          .arg(name.section(QStringLiteral(" / "), 1))
                          .arg(kMostSampleCharacters))));
        return;
      }
    }
    QPlainTextEdit::insertFromMimeData(source);
  }
};

// Qt hands out paths as text; the weight file functions want the file system's own bytes.
std::filesystem::path LocalPath(const QString& path) {
  return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString Text(std::u32string_view text) {
  return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TForm2::TForm2(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("Настройки/Settings"));
  setWindowIcon(Picture(u"sorvane"));
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  setFont(WindowFont());
  setModal(true);
  resize(layout::kClient);
}

void TForm2::buildControls() {
  if (std::exchange(built_, true)) return;
  // The designed client area scrolls when the window is smaller, as on a screen too small
  // for it, so every control stays reachable; larger, it stretches the anchored controls.
  auto* scroller = new QScrollArea(this);
  scroller->setObjectName(QStringLiteral("clientScroller"));
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setFocusPolicy(Qt::NoFocus);  // the controls take the focus, not the area
  scroller->setWidgetResizable(true);
  client_ = new QWidget;
  client_->setObjectName(QStringLiteral("client"));
  client_->setMinimumSize(layout::kClient);
  client_->installEventFilter(this);
  scroller->setWidget(client_);
  auto* fill = new QVBoxLayout(this);
  fill->setContentsMargins({});
  fill->addWidget(scroller);

  buildToolbar();
  PageControl1 = new QTabWidget(client_);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  anchors_.add(PageControl1, layout::kPageControl,
               Anchor::Left | Anchor::Top | Anchor::Right | Anchor::Bottom);
  std::vector<QWidget*> pages;
  pages.reserve(kPages.size());
  for (int i = 0; i < static_cast<int>(kPages.size()); ++i)
    pages.push_back(buildPage(i, PageControl1));
  addLetterRows(pages);
  for (std::size_t i = 0; i < pages.size(); ++i) OrderPageFocus(kPages[i], pages[i]);
  PageControl1->setCurrentIndex(0);
  // In case the window was resized before it had anything to place.
  anchors_.apply(client_->size().expandedTo(layout::kClient) - layout::kClient);
}

void TForm2::setVisible(bool visible) {
  if (visible && !isVisible()) {
    buildControls();
    placeOnScreen();
    PageControl1->tabBar()->setFocus(Qt::OtherFocusReason);
  }
  QDialog::setVisible(visible);
}

// Centred on the screen each time, and no larger than it. Qt places the window by its frame,
// which the window manager draws: the window knows its own once shown, and before that the
// main window's is the best guess.
void TForm2::placeOnScreen() {
  const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : this;
  const QScreen* screen = owner->screen();
  if (screen == nullptr) return;
  const QRect available = screen->availableGeometry();
  QMargins frame;
  for (const QWidget* framed : {static_cast<const QWidget*>(this), owner}) {
    if (framed->windowHandle() != nullptr && !framed->windowHandle()->frameMargins().isNull()) {
      frame = framed->windowHandle()->frameMargins();
      break;
    }
  }
  resize(size().boundedTo(available.size().shrunkBy(frame)));
  const QSize outer = size().grownBy(frame);
  move(available.x() + (available.width() - outer.width()) / 2,
       available.y() + (available.height() - outer.height()) / 2);
}

void TForm2::buildToolbar() {
  for (const ToolbarButton& tool : kToolbar) {
    PushButton* button = MakeButton(client_, QString::fromLatin1(tool.name),
                                    QStringView(tool.picture), layout::kToolPicture);
    button->setGeometry(QRect(QPoint(tool.x, 0), layout::kToolButton));
    Describe(button, tool.words, tool.preset ? &kPresetsReplace : nullptr);
    ConnectGuarded(button, &QPushButton::clicked, this,
                   [this, click = tool.click] { (this->*click)(); });
  }
}

QWidget* TForm2::buildPage(int pageIndex, QTabWidget* pageControl) {
  const PageLayout& pageLayout = kPages[static_cast<std::size_t>(pageIndex)];
  // Parented from the start, so the labels measure themselves in the window's font.
  auto* page = new QWidget(pageControl);
  page->setObjectName(QString::fromLatin1(pageLayout.tabSheet));
  pageControl->addTab(page, QString::fromLatin1(pageLayout.caption));
  const Wording& tab = pageLayout.tabWords;
  pageControl->tabBar()->setAccessibleTabName(
      pageIndex, Bilingual(QString::fromUtf16(tab.nameRu), QString::fromUtf16(tab.nameEn)));
  // Names for the captions nobody refers to, unique per page so findChild stays unambiguous.
  const auto name = [&](const QString& stem) {
    return stem + QStringLiteral("Page") + QString::number(pageIndex + 1);
  };
  const Qt::Alignment left = Qt::AlignLeft;
  const Qt::Alignment centred = Qt::AlignHCenter;

  MakeLabel(page, name(QStringLiteral("weightsTitleRu")),
            QStringLiteral("Настройка веса вероятности появления буквы в генерируемом имени"),
            layout::kWeightsTitleRu, left, true);
  MakeLabel(page, name(QStringLiteral("weightsTitleEn")),
            QStringLiteral("Setting of weight of probability for letter in generated name"),
            layout::kWeightsTitleEn, left, true);
  for (const int x : layout::kColumnX) {
    const QString column = QString::number(x);
    MakeLabel(page, name(QStringLiteral("letterHeadingRu") + column), QStringLiteral("Буква"),
              layout::kLetterHeadingRu.translated(x, 0), centred, false);
    MakeLabel(page, name(QStringLiteral("weightHeadingRu") + column), QStringLiteral("Вес (0-100)"),
              layout::kWeightHeadingRu.translated(x, 0), centred, false);
    MakeLabel(page, name(QStringLiteral("letterHeadingEn") + column), QStringLiteral("Letter"),
              layout::kLetterHeadingEn.translated(x, 0), centred, false);
    MakeLabel(page, name(QStringLiteral("weightHeadingEn") + column),
              QStringLiteral("Weight (0-100)"), layout::kWeightHeadingEn.translated(x, 0), centred,
              false);
  }
  MakeLabel(page, name(QStringLiteral("samplesTitleRu")),
            QStringLiteral("Получить вес из списка имен"), layout::kSamplesTitleRu, left, true);
  MakeLabel(page, name(QStringLiteral("samplesTitleEn")),
            QStringLiteral("Get weight from names list"), layout::kSamplesTitleEn, left, true);

  auto* samples = new SampleList(page);
  samples->setObjectName(QString::fromLatin1(pageLayout.sampleList));
  samples->setPlainText(QString::fromUtf16(pageLayout.samples));
  samples->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  samples->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  samples->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // A list of names has no use for a tab character; Tab moves on to the next control.
  samples->setTabChangesFocus(true);
  Describe(samples, pageLayout.sampleListWords);
  anchors_.add(samples, layout::kSampleList,
               Anchor::Left | Anchor::Top | Anchor::Right | Anchor::Bottom);

  PushButton* get =
      MakeButton(page, QString::fromLatin1(pageLayout.getButton), u"gear", layout::kGear);
  get->setText(QStringLiteral("Получить/Get"));
  Describe(get, pageLayout.getWords);
  anchors_.add(get, layout::kGetButton, Anchor::Left | Anchor::Right | Anchor::Bottom);
  ConnectGuarded(get, &QPushButton::clicked, this,
                 [this, click = pageLayout.get] { (this->*click)(); });

  MakeLabel(page, name(QStringLiteral("factorLabel")), QStringLiteral("N ="), layout::kFactorLabel,
            centred, false);
  auto* factor = new QLineEdit(QStringLiteral("0.5"), page);
  factor->setObjectName(QString::fromLatin1(pageLayout.factorField));
  factor->setGeometry(layout::kFactorField);
  Describe(factor, kFactorWords);

  PushButton* scale =
      MakeButton(page, QString::fromLatin1(pageLayout.scaleButton), u"scale", layout::kToolPicture);
  scale->setGeometry(layout::kScaleButton);
  Describe(scale, pageLayout.scaleWords);
  ConnectGuarded(scale, &QPushButton::clicked, this,
                 [this, click = pageLayout.scale] { (this->*click)(); });

  (pageIndex == 0 ? Memo1 : Memo2) = samples;
  (pageIndex == 0 ? Edit1 : Edit2) = factor;
  return page;
}

void TForm2::addLetterRows(const std::vector<QWidget*>& pages) {
  for (const LetterRun& run : kLetterRuns) {
    QWidget* page = pages[run.language == Language::Russian ? 0 : 1];
    const std::span<std::int32_t> table = run.table(tables_);
    const std::u32string_view letters = run.letters();
    for (std::size_t i = 0; i < letters.size(); ++i) {
      const int index = static_cast<int>(i);
      const int x = layout::kColumnX[static_cast<std::size_t>(run.firstColumn) +
                                     i / static_cast<std::size_t>(layout::kRowsPerColumn)];
      const int y = (index % layout::kRowsPerColumn) * layout::kRowPitch;
      const char32_t letter = letters[i];
      const int letterLabel = run.firstLetterLabel + 2 * index;
      const QString upper = Text(std::u32string(1, UpperRusEng(letter)));

      QLabel* shown = MakeLabel(page, Numbered("Label", letterLabel), upper,
                                layout::kLetter.translated(x, y), Qt::AlignHCenter, true);
      QPalette palette = shown->palette();
      const bool sign = letter == U'ъ' || letter == U'ь';
      palette.setColor(QPalette::WindowText, sign         ? kSignColour
                                             : run.vowels ? kVowelColour
                                                          : kConsonantColour);
      shown->setPalette(palette);

      QLabel* value = MakeLabel(page, Numbered("Label", letterLabel + 1), QString::number(table[i]),
                                layout::kValue.translated(x, y), Qt::AlignHCenter, false);

      auto* slider = new QSlider(Qt::Horizontal, page);
      slider->setObjectName(Numbered("TrackBar", run.firstTrackBar + index));
      slider->setGeometry(layout::kSlider.translated(x, y));
      slider->setRange(kMinWeight, kMaxWeight);
      slider->setValue(table[i]);
      slider->setTickPosition(QSlider::NoTicks);
      // Its value is the weight, 0 to 100, which screen readers take from the slider itself.
      Describe(slider, Bilingual(QStringLiteral("Вес буквы ") + upper,
                                 QStringLiteral("Weight of letter ") + upper));
      ConnectGuarded(slider, &QSlider::valueChanged, this,
                     [slider, value] { TBtoL(slider, value); });

      weightSliders_.push_back({slider, &table[i], run.language});
    }
  }
}

void TForm2::slidersToTables(Language language) {
  for (const WeightSlider& row : weightSliders_) {
    if (row.language == language) *row.weight = row.slider->value();
  }
}

void TForm2::tablesToSliders(Language language) {
  for (const WeightSlider& row : weightSliders_) {
    if (row.language == language) row.slider->setValue(*row.weight);
  }
}

void TForm2::TBtorwei() {
  slidersToTables(Language::Russian);
}
void TForm2::TBtoewei() {
  slidersToTables(Language::English);
}
void TForm2::rweitoTB() {
  tablesToSliders(Language::Russian);
}
void TForm2::eweitoTB() {
  tablesToSliders(Language::English);
}

const WeightTables& TForm2::tablesFor(Language language) {
  if (language == Language::Russian)
    TBtorwei();
  else
    TBtoewei();
  return tables_;
}

void TForm2::TBtoL(const QSlider* slider, QLabel* label) {
  label->setText(QString::number(slider->value()));
}

void TForm2::applyPreset(PresetId preset) {
  buildControls();
  const Preset& texts = GetPreset(preset);
  // The presets separate lines with CR LF; the editor keeps a CR as a visible character.
  Memo1->setPlainText(Text(texts.russian).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  Memo2->setPlainText(Text(texts.english).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  BitBtn8Click();
  BitBtn9Click();
}

void TForm2::BitBtn1Click() {
  applyPreset(PresetId::Equal);
}
void TForm2::BitBtn2Click() {
  applyPreset(PresetId::Names);
}
void TForm2::BitBtn3Click() {
  applyPreset(PresetId::Hiss);
}
void TForm2::BitBtn4Click() {
  applyPreset(PresetId::Lala);
}
void TForm2::BitBtn5Click() {
  applyPreset(PresetId::Zero);
}

void TForm2::BitBtn6Click() {
  const QString chosen = Prompts().openFileName(this, QStringLiteral("<= SVS"), kWeightFileFilters);
  if (chosen.isEmpty()) return;
  RefuseUnlessRegularFile(chosen);
  // Loading throws before returning anything unless all 59 values read, so a bad file
  // leaves every slider where it was.
  try {
    tables_ = ClampedWeights(LoadWeightFile(LocalPath(chosen)));
  } catch (const FaultError& e) {
    ThrowAboutFile(chosen, e);
  }
  rweitoTB();
  eweitoTB();
}

void TForm2::BitBtn7Click() {
  const QString chosen = Prompts().saveFileName(this, QStringLiteral("SVS =>"), kWeightFileFilters);
  if (chosen.isEmpty()) return;
  TBtorwei();
  TBtoewei();
  const std::string path = WithSvsExtension(LocalPath(chosen).string());
  try {
    SaveWeightFile(path, tables_);
  } catch (const FaultError& e) {
    ThrowAboutFile(QFile::decodeName(path.c_str()), e);
  }
}

void TForm2::weightsFromSampleList(Language language, const QPlainTextEdit* samples) {
  WeightsFromSamples(samples->toPlainText().toStdU32String(), language, tables_);
  tablesToSliders(language);
}

void TForm2::scaleWeights(Language language, const QLineEdit* factorField) {
  // Read first: an unreadable factor must leave the weights untouched.
  const double factor = ReadFactor(factorField->text().toStdString());
  slidersToTables(language);
  ScaleWeights(language, factor, tables_);
  tablesToSliders(language);
}

// The sample lists and the factor fields are controls, so these build them first.
void TForm2::BitBtn8Click() {
  buildControls();
  weightsFromSampleList(Language::Russian, Memo1);
}
void TForm2::BitBtn9Click() {
  buildControls();
  weightsFromSampleList(Language::English, Memo2);
}
void TForm2::BitBtn10Click() {
  buildControls();
  scaleWeights(Language::Russian, Edit1);
}
void TForm2::BitBtn11Click() {
  buildControls();
  scaleWeights(Language::English, Edit2);
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client_ && event->type() == QEvent::Resize)
    anchors_.apply(static_cast<QResizeEvent*>(event)->size() - layout::kClient);
  return QDialog::eventFilter(watched, event);
}

}  // namespace sorvane
