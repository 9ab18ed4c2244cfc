#pragma once

#include <QDialog>
#include <cstdint>
#include <vector>

#include "names/alphabet.hpp"
#include "ui/anchors.hpp"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSlider;
class QTabWidget;

namespace sorvane {

enum class PresetId;

// The most characters a sample list takes: far more names than any writer's list, and
// still a text the box edits without a pause.
inline constexpr qsizetype kMostSampleCharacters = 1'000'000;

// The settings window: one slider per letter on the pages "RUS" and "ENG", the sample lists,
// the presets, scaling and the weight file. The sliders are the lasting store of the
// weights; the tables are scratch space refreshed from them before every read. Closing the
// window only hides it, so everything persists between showings.
//
// The window is created at start-up but its controls only when it is first shown or a
// handler needs them: the main window must appear quickly, and most runs never open the
// settings. Until then no slider exists and the tables hold the weights, which is what the
// sliders would have held; the sliders start from them when they are built.
class TForm2 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm2(QWidget* parent = nullptr);

  // Builds the controls unless they exist. Showing the window does this by itself.
  void buildControls();
  bool hasControls() const { return built_; }

  // The program-wide weight tables with `language`'s two refreshed from the sliders: what a
  // batch reads. The other language's tables are as fresh as their last refresh.
  const WeightTables& tablesFor(Language language);

  // Sliders to tables: TBtorwei fills rweiVowels and rweiConsonants, TBtoewei the English two.
  void TBtorwei();
  void TBtoewei();
  // Tables to sliders. A slider clamps to 0..100 and signals only when its position changes,
  // so the value labels follow exactly the letters that moved.
  void rweitoTB();
  void eweitoTB();
  static void TBtoL(const QSlider* slider, QLabel* label);

  // Button handlers. They may throw; the buttons reach them through RunGuarded.
  void BitBtn1Click();  // presets, in toolbar order
  void BitBtn2Click();
  void BitBtn3Click();
  void BitBtn4Click();
  void BitBtn5Click();
  void BitBtn6Click();   // load a weight file
  void BitBtn7Click();   // save a weight file
  void BitBtn8Click();   // weights from the Russian sample list
  void BitBtn9Click();   // weights from the English sample list
  void BitBtn10Click();  // scale the Russian weights
  void BitBtn11Click();  // scale the English weights

  // Showing builds the controls, fits the window to the screen and centres it there, and
  // puts the focus on the page tabs, where no key changes a weight.
  void setVisible(bool visible) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct WeightSlider {
    QSlider* slider;
    std::int32_t* weight;  // its entry in tables_
    Language language;
  };

  void buildToolbar();
  QWidget* buildPage(int pageIndex, QTabWidget* pageControl);
  void addLetterRows(const std::vector<QWidget*>& pages);
  void placeOnScreen();
  void applyPreset(PresetId preset);
  void weightsFromSampleList(Language language, const QPlainTextEdit* samples);
  void scaleWeights(Language language, const QLineEdit* factorField);
  void slidersToTables(Language language);
  void tablesToSliders(Language language);

  bool built_ = false;
  WeightTables tables_ = WeightTables::Filled(kInitialWeight);
  std::vector<WeightSlider> weightSliders_;  // in table (and file) order
  AnchorSet anchors_;
  QWidget* client_ = nullptr;  // the designed client area; scrolls in a smaller window
  QTabWidget* PageControl1 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QPlainTextEdit* Memo2 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;
};

}  // namespace sorvane
