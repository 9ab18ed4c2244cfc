/*
 * Builds the form of controls that narrow a batch's names and turns their state into a
 * FilterOptions. The controls are the only store of the filters: options() reads them afresh on
 * each call, and Apply runs it once as a check before the dialog closes. The exclusion list can be
 * typed or filled from a file, which goes from the file prompt through the reader and decoder into
 * the text box. Bad input leaves as an exception with its message in Russian and English, so the
 * slots that can meet one run guarded.
 */
#include "ui/filters_dialog.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTextDocument>
#include <QVBoxLayout>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "names/text_reader.hpp"
#include "ui/controls.hpp"
#include "ui/prompts.hpp"
#include "weights/weights.hpp"

namespace sorvane {

namespace {

// The most bytes of an exclusion list the dialog takes from a file: far more words than a
// writer keeps, and still text a text box shows at once.
constexpr std::size_t kMostListBytes = std::size_t{4} << 20;

// Words separated by spaces or commas, as the program's affixes.
std::vector<std::u32string> AffixesIn(const QLineEdit* field, const QString& russian,
                                      const char* english) {
  // An empty field, or one holding only separators, gives an empty list. A run of spaces and
  // commas counts as one separator, so " К, , Ма " gives the two words "К" and "Ма".
  std::vector<std::u32string> affixes;
  static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
  for (const QString& word : field->text().split(separators, Qt::SkipEmptyParts)) {
    try {
      affixes.push_back(AffixFromText(word.toStdString()));
    } catch (const FaultError& e) {
      // The start and end fields share this function, so the message is prefixed with the field's
      // name in each language. The first bad word ends the reading, and the words before it are
      // dropped with the list.
      throw BilingualError(
          russian + QStringLiteral(": ") + QString::fromStdString(e.russian()),
          QString::fromLatin1(english) + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
  }
  return affixes;
}

}  // namespace

// Sets the widgets' starting state, in which no filter is on; the Reset handler below has to list
// the same values, so a new control needs a line there and one in options().
FiltersDialog::FiltersDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FiltersDialog"));
  setWindowTitle(Bilingual(QStringLiteral("Фильтры"), QStringLiteral("Filters")));
  auto* form = new QFormLayout;
  // Each control has a label whose underlined letter reaches it with Alt, and a bilingual
  // name for screen readers.
  const auto row = [&](QWidget* control, const char* name, const QString& russian,
                       const QString& english, const QString& label) {
    control->setObjectName(QString::fromLatin1(name));
    Describe(control, Bilingual(russian, english));
    auto* text = new QLabel(label, this);
    // An & in a label's text works as a shortcut only through a buddy. The letters must differ
    // across the form (U, N, X, S, E, G, R, L, and O on the Open button), since a shared one no
    // longer leads straight to one control.
    text->setBuddy(control);
    form->addRow(text, control);
  };
  unique_ = new QCheckBox(this);
  row(unique_, "filterUnique", QStringLiteral("Без повторов"), QStringLiteral("No repeats"),
      QStringLiteral("Без повторов / &Unique"));
  minLength_ = new QSpinBox(this);
  minLength_->setRange(0, static_cast<int>(kMaxNameLength));
  // The special text replaces the number at the spin box's minimum, so 0 shows as "any"; the range
  // must keep starting at 0 for this to hold.
  minLength_->setSpecialValueText(Bilingual(QStringLiteral("любая"), QStringLiteral("any")));
  row(minLength_, "filterMinLength", QStringLiteral("Не короче, букв"),
      QStringLiteral("Shortest, letters"), QStringLiteral("Не короче / Mi&n. length"));
  maxLength_ = new QSpinBox(this);
  maxLength_->setRange(0, static_cast<int>(kMaxNameLength));
  maxLength_->setSpecialValueText(Bilingual(QStringLiteral("любая"), QStringLiteral("any")));
  row(maxLength_, "filterMaxLength", QStringLiteral("Не длиннее, букв"),
      QStringLiteral("Longest, letters"), QStringLiteral("Не длиннее / Ma&x. length"));
  startsWith_ = new QLineEdit(this);
  startsWith_->setPlaceholderText(QStringLiteral("К, K"));
  row(startsWith_, "filterStartsWith", QStringLiteral("Начало имени (одно из)"),
      QStringLiteral("Starts with (any of)"), QStringLiteral("Начало / &Starts with"));
  endsWith_ = new QLineEdit(this);
  endsWith_->setPlaceholderText(QStringLiteral("на, son"));
  row(endsWith_, "filterEndsWith", QStringLiteral("Конец имени (один из)"),
      QStringLiteral("Ends with (any of)"), QStringLiteral("Конец / &Ends with"));
  gender_ = new QComboBox(this);
  // options() casts the item's index straight to Gender, so the order of these items must follow
  // that enum's values, and the item for "any" must stay at index 0, where Reset puts it.
  gender_->addItem(Bilingual(QStringLiteral("любые"), QStringLiteral("any")));
  gender_->addItem(Bilingual(QStringLiteral("женские"), QStringLiteral("female")));
  gender_->addItem(Bilingual(QStringLiteral("мужские"), QStringLiteral("male")));
  row(gender_, "filterGender", QStringLiteral("Женские или мужские"),
      QStringLiteral("Female or male"), QStringLiteral("Род / &Gender"));
  clean_ = new QCheckBox(this);
  row(clean_, "filterClean", QStringLiteral("Без грубых слов"), QStringLiteral("No rude words"),
      QStringLiteral("Без грубых слов / No &rude words"));
  excluded_ = new QPlainTextEdit(this);
  excluded_->setTabChangesFocus(true);  // Tab leaves the list, as in the sample lists
  excluded_->setMinimumHeight(80);
  row(excluded_, "filterExcluded", QStringLiteral("Исключить имена, содержащие строку"),
      QStringLiteral("Leave out names holding a line"),
      QStringLiteral("Исключить / Exclude &lines"));
  auto* open =
      new QPushButton(Bilingual(QStringLiteral("Открыть…"), QStringLiteral("&Open…")), this);
  open->setObjectName(QStringLiteral("filterOpenExcluded"));
  Describe(open, Bilingual(QStringLiteral("Открыть список исключений"),
                           QStringLiteral("Open a list of exclusions")));
  ConnectGuarded(open, &QPushButton::clicked, this, [this] { openExclusions(); });
  form->addRow(QString(), open);

  auto* buttons = new QDialogButtonBox(
      QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Reset, this);
  buttons->setObjectName(QStringLiteral("filterButtons"));
  const auto name = [&](QDialogButtonBox::StandardButton which, const char* objectName,
                        const QString& russian, const QString& english) {
    // button() returns null for a button that was not asked for in the box's constructor, so each
    // one named below must be in that set.
    QPushButton* button = buttons->button(which);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setText(Bilingual(russian, english));
    Describe(button, Bilingual(russian, english));
  };
  name(QDialogButtonBox::Ok, "filterOk", QStringLiteral("Применить"), QStringLiteral("Apply"));
  name(QDialogButtonBox::Cancel, "filterCancel", QStringLiteral("Отмена"),
       QStringLiteral("Cancel"));
  name(QDialogButtonBox::Reset, "filterReset", QStringLiteral("Без фильтров"),
       QStringLiteral("No filters"));
  // Apply is refused, with the message, while the filters cannot be read.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    // options() is called only for what it may throw: an exception skips accept(), and the dialog
    // stays open with the fields as typed.
    RunGuarded(this, [this] {
      (void)options();
      accept();
    });
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The box's Reset button emits neither accepted nor rejected, so it needs its own connection. It
  // clears the controls and leaves the dialog open.
  connect(buttons->button(QDialogButtonBox::Reset), &QPushButton::clicked, this, [this] {
    unique_->setChecked(false);
    minLength_->setValue(0);
    maxLength_->setValue(0);
    startsWith_->clear();
    endsWith_->clear();
    gender_->setCurrentIndex(0);
    clean_->setChecked(false);
    excluded_->clear();
  });
  auto* layout = new QVBoxLayout(this);
  // The form was created without a parent; adding it here hands its ownership to the dialog's
  // layout.
  layout->addLayout(form);
  layout->addWidget(buttons);
}

FilterOptions FiltersDialog::options() const {
  FilterOptions options;
  options.unique = unique_->isChecked();
  options.minLength = static_cast<std::uint64_t>(minLength_->value());
  // The "any" value 0 becomes the greatest length before the comparison below. Left as 0, a
  // shortest length of 3 with no upper limit would read as 3 > 0 and be refused. Equal lengths
  // pass, so 5 and 5 asks for exactly five letters.
  options.maxLength =
      maxLength_->value() == 0 ? kMaxNameLength : static_cast<std::uint64_t>(maxLength_->value());
  if (options.minLength > options.maxLength) throw FaultError(Fault::kLengthOrder);
  options.startsWith = AffixesIn(startsWith_, QStringLiteral("Начало"), "Starts with");
  options.endsWith = AffixesIn(endsWith_, QStringLiteral("Конец"), "Ends with");
  options.gender = static_cast<Gender>(gender_->currentIndex());
  options.clean = clean_->isChecked();
  // The raw text, as toPlainText() would turn a no-break space into a space, and so a line
  // the command line never matches into one it does.
  QString list = excluded_->document()->toRawText();
  // The document keeps its line ends as U+2029, so two lines "ab" and "cd" arrive as one run of
  // text and need this step to become "ab\ncd".
  list.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  options.excluded.AddList(list.toStdString());
  return options;
}

// Replaces the list rather than adding to it. The box is touched last, so a file that fails at any
// step leaves the old list in place.
void FiltersDialog::readExclusions(const QString& path) {
  RefuseUnlessRegularFile(path);
  // Read as the command line reads --exclude, through the same file reader and text reader,
  // so that the box shows the list it would read and refuses what it refuses.
  std::string bytes;
  std::u32string text;
  try {
    ReadTextFilePieces(
        std::filesystem::path(QFile::encodeName(path).toStdString()), [&](std::string_view piece) {
          // Tested before the piece is added, so the buffer never outgrows the limit. A file of
          // exactly 4 MiB passes; one more byte stops the reading.
          if (bytes.size() + piece.size() > kMostListBytes) {
            const QString name = QFileInfo(path).fileName();
            // The shift turns bytes into MiB, 4194304 >> 20 = 4, so the message follows the
            // constant.
            throw BilingualError(
                QStringLiteral("%1: слишком большой список исключений (больше "
                               "%2 МиБ)")
                    .arg(name)
                    .arg(kMostListBytes >> 20),
                QStringLiteral("%1: too large for a list of exclusions (over %2 MiB)")
                    .arg(name)
                    .arg(kMostListBytes >> 20));
          }
          bytes += piece;
        });
    // Decoded only once whole, as a character's bytes may be split between two pieces.
    text = DecodeText(bytes);
  } catch (const FaultError& e) {
    ThrowAboutFile(path, e);
  }
  // The length is passed because fromUcs4 would otherwise stop at the first zero character.
  excluded_->setPlainText(QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size())));
}

void FiltersDialog::openExclusions() {
  const QString path = Prompts().openFileName(
      this,
      Bilingual(QStringLiteral("Открыть список исключений"), QStringLiteral("Open exclusions")),
      {QStringLiteral("Text (*.txt)"), QStringLiteral("*.* (*)")});
  if (!path.isEmpty()) readExclusions(path);
}

}  // namespace sorvane
