#include "ui/Unit1.hpp"

#include <QApplication>
#include <QColor>
#include <QDesktopServices>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <stdexcept>
#include <utility>

#include "names/random.hpp"
#include "sorvane/version.hpp"
#include "ui/Unit2.hpp"
#include "ui/fonts.hpp"
#include "ui/pictures.hpp"
#include "ui/prompts.hpp"

namespace sorvane {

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

// A name field: white with a thin flat frame drawn here rather than by the style, whose
// frames are sunken or rounded depending on the desktop and took a noticeable share of
// start-up to draw ten times.
class NameField final : public QLineEdit {
 public:
  explicit NameField(QWidget* parent) : QLineEdit(parent) {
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
    painter.setPen(palette().color(hasFocus() ? QPalette::Highlight : QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }

 private:
  static constexpr int kFieldInset = 2;
};

QFont WithPixels(int pixels, bool bold) {
  QFont font = WindowFont();
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& at) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  // The designed boxes are exactly one line of Tahoma high by the font's win ascent and
  // descent. Qt takes a smaller ascent from Wine's Tahoma but the same descent, so text set
  // on the bottom edge lands on the designed baseline and clears the label above.
  label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  label->setGeometry(at);
  return label;
}

QLabel* MakeTitle(QWidget* parent, const char* name, const QRect& at, const QColor* colour) {
  QLabel* title = MakeLabel(parent, name, QStringLiteral("Sorvane"), at);
  title->setFont(WithPixels(kTitlePixels, true));
  if (colour != nullptr) {
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, *colour);
    title->setPalette(palette);
  }
  // The designed width fits Tahoma; a wider fallback font must not lose the last letter.
  title->resize(std::max(at.width(), title->sizeHint().width()), at.height());
  return title;
}

QLabel* MakePicture(QWidget* parent, const char* name, QStringView picture, const QRect& at) {
  auto* image = new QLabel(parent);
  image->setObjectName(QString::fromLatin1(name));
  image->setGeometry(at);
  image->setScaledContents(true);
  image->setPixmap(Picture(picture).pixmap(at.size()));
  return image;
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
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  buildHeader();
  buildBody();
  Form2 = new TForm2(this);
}

void TForm1::buildHeader() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setGeometry(layout::kPanel1);
  panel->setAutoFillBackground(true);
  QPalette white = panel->palette();
  white.setColor(QPalette::Window, Qt::white);
  panel->setPalette(white);

  MakePicture(panel, "Image3", u"sorvane", layout::kImage3);
  // Created first, so the title is drawn over its shadow.
  MakeTitle(panel, "Label2", layout::kLabel2, &kShadowColour);
  MakeTitle(panel, "Label1", layout::kLabel1, nullptr);
  MakeLabel(panel, "Label3", QStringLiteral("Ondrel Works"), layout::kLabel3);
  Image5 = MakePicture(panel, "Image5", u"settings", layout::kImage5);
  Image5->installEventFilter(this);

  Bevel1 = new QFrame(this);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setGeometry(layout::kBevel1);
  Bevel1->installEventFilter(this);
}

void TForm1::buildBody() {
  MakePicture(this, "Image2", u"flag-ru", layout::kImage2);
  MakePicture(this, "Image1", u"flag-us", layout::kImage1);

  auto* button = new QPushButton(this);
  button->setObjectName(QStringLiteral("BitBtn1"));
  button->setGeometry(layout::kBitBtn1);
  button->setIcon(Picture(u"badge"));
  button->setIconSize(layout::kBadge);
  ConnectGuarded(button, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

  const QFont fieldFont = WithPixels(kFieldPixels, false);
  QWidget* previous = button;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    auto* field = new NameField(this);
    field->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
    const std::size_t rows = layout::kRowY.size();
    field->setGeometry(
        QRect(QPoint(layout::kColumnX[i / rows], layout::kRowY[i % rows]), layout::kField));
    field->setFont(fieldFont);
    setTabOrder(previous, field);
    previous = field;
    fields_[i] = field;
  }

  Image4 = MakePicture(this, "Image4", u"maker", layout::kImage4);
  Image4->setCursor(Qt::PointingHandCursor);
  Image4->installEventFilter(this);
  button->setFocus();
}

void TForm1::setTickSource(std::function<std::uint32_t()> source) {
  tickSource_ = std::move(source);
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!std::exchange(shownBefore_, true)) RunGuarded(this, [this] { FormShow(); });
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image5 &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
    RunGuarded(this, [this] { Image5MouseDown(); });
    return true;
  }
  // A click is a left press and release on the picture; a drag off it opens nothing.
  if (watched == Image4 && event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton && Image4->rect().contains(mouse->position().toPoint()))
      RunGuarded(this, [this] { Image4Click(); });
    return true;
  }
  // The bevel is an etched line along its top edge, which no stock frame shape draws.
  if (watched == Bevel1 && event->type() == QEvent::Paint) {
    QPainter painter(Bevel1);
    const int right = Bevel1->width() - 1;
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, 0, right, 0);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(0, 1, right, 1);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TForm1::FormShow() {
  const QString caption = QStringLiteral("Sorvane ") + FileVersionText();
  setWindowTitle(caption);
  QGuiApplication::setApplicationDisplayName(caption);
  RandSeed = tickSource_();
  BitBtn1Click();
}

GeneratedName TForm1::makeName(Language language) {
  if (language == Language::Russian) {
    Form2->TBtorwei();
    return MakeRusName(Form2->tables().rweiVowels, Form2->tables().rweiConsonants);
  }
  Form2->TBtoewei();
  return MakeEngName(Form2->tables().eweiVowels, Form2->tables().eweiConsonants);
}

void TForm1::fillColumn(Language language, std::span<QLineEdit* const> fields,
                        QStringList& failures) {
  for (QLineEdit* field : fields) {
    const GeneratedName name = makeName(language);
    if (!name) {
      // The same weights would fail again, so the whole column stays empty.
      for (QLineEdit* emptied : fields) emptied->clear();
      failures << QString::fromStdString(NoNameMessage(language));
      return;
    }
    field->setText(QString::fromStdU32String(*name));
  }
}

void TForm1::BitBtn1Click() {
  QStringList failures;
  const std::span<QLineEdit* const> all(fields_);
  fillColumn(Language::Russian, all.first(5), failures);
  fillColumn(Language::English, all.last(5), failures);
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

QString FileVersionText() {
  return QString::fromLatin1(kVersionText);
}

std::unique_ptr<TForm1> CreateWindows() {
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Sorvane"));
  // Lets the desktop match the windows to the installed menu entry and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("sorvane"));
  RegisterFonts();
  return std::make_unique<TForm1>();
}

}  // namespace sorvane
