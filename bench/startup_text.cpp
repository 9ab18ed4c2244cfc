// The floor for bench/startup.sh: a bare window of the main window's size showing only the
// main window's text in its fonts (the registered Tahoma, the title, the maker's line and a
// batch of ten names), ending at its first paint. Sorvane cannot start faster than this
// without drawing its text differently.

#include <QLabel>
#include <QWidget>
#include <array>
#include <cstdint>

#include "bench/first_paint.hpp"
#include "names/generators.hpp"
#include "ui/fonts.hpp"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  sorvane::RegisterFonts();
  QWidget window;
  window.setFixedSize(481, 378);
  window.setFont(sorvane::WindowFont());
  const auto label = [&window](const QString& text, QPoint at, int pixels, bool bold) {
    QFont font = sorvane::WindowFont();
    font.setPixelSize(pixels);
    font.setBold(bold);
    auto* shown = new QLabel(text, &window);
    shown->setFont(font);
    shown->move(at);
  };
  label(QStringLiteral("Sorvane"), {56, 16}, 24, true);
  label(QStringLiteral("Ondrel Works"), {48, 8}, 11, false);
  std::uint32_t seed = 2;
  const auto tables = sorvane::WeightTables::Filled(sorvane::kInitialWeight);
  for (int i = 0; i < 10; ++i) {
    const auto language = i < 5 ? sorvane::Language::Russian : sorvane::Language::English;
    std::array<char32_t, sorvane::kMaxNameLength> name{};
    const std::size_t length = sorvane::NameMaker(language, tables).MakeFrom(seed, name).length;
    label(QString::fromUcs4(name.data(), static_cast<qsizetype>(length)),
          {i < 5 ? 8 : 248, 104 + 40 * (i % 5)}, 19, false);
  }
  QuitAfterFirstPaint stop;
  window.installEventFilter(&stop);
  window.show();
  return QApplication::exec();
}
