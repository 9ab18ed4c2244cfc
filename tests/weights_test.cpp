/*
 * Checks how letter weights are counted from sample texts and presets, scaled by a factor, and
 * carried to and from .svs files, down to the exact error messages. Expected values go through Of,
 * Only or Weights into plain vectors in table order: 12 Russian vowels and signs, 21 Russian
 * consonants, 6 English vowels, 20 English consonants, 59 in all. Failures are read through
 * ThrownMessage, which gives the message as a string, or "<nothing thrown>" when the call
 * succeeds. The file tests work in a TempDir of their own and often end by listing it, so that a
 * leftover temporary file shows up. Tests that change the locale, a signal handler or the file
 * size limit put the old setting back, because these belong to the whole process.
 */
#include "weights/weights.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "names/alphabet.hpp"
#include "names/random.hpp"
#include "names/text_reader.hpp"
#include "names/utf8.hpp"
#include "tests/golden.hpp"
#include "tests/support.hpp"
#include "tests/temp_dir.hpp"

using namespace sorvane;
using namespace sorvane::support;
using namespace sorvane::testing_files;

namespace {

using Weights = std::vector<std::int32_t>;

// Copies the table into a vector, since std::span has no operator== and a vector can be compared
// and printed by EXPECT_EQ.
Weights Of(std::span<const std::int32_t> table) {
  return {table.begin(), table.end()};
}

// 100 for the letters of `chosen`, 0 for every other letter of `alphabet`.
Weights Only(std::u32string_view chosen, std::u32string_view alphabet) {
  Weights w(alphabet.size(), 0);
  // A letter that is not in the alphabet makes find return npos, and at() then throws instead of
  // writing past the end, so a typing error in an expected value fails loudly.
  for (const char32_t c : chosen) w.at(alphabet.find(c)) = 100;
  return w;
}

// Asks for the effective user id, the one that counts when the system decides whether a file may
// be given away.
bool IsRoot() {
  return ::geteuid() == 0;
}

}  // namespace

// ---------------------------------------------------------------- weights from samples

struct SampleCase {
  const char* name;
  std::u32string_view text;
  Language language;
  // Expected tables for `language` alone, each in the letter order of its alphabet.
  Weights vowels, consonants;
};

// Each table is scaled by its own largest count, which becomes 100, with halves rounded to even.
// "Bella" has one a and one e, so both vowels get 100, while b once and l twice give 50 and 100.
// One against eight is 12.5 and becomes 12; three against eight is 37.5 and becomes 38. A table
// without a single counted letter comes out as zeros.
TEST(samples, CountsAndNormalisesEachTable) {
  const std::vector<SampleCase> cases = {
      {"Bella", U"Bella", Language::English, {100, 100, 0, 0, 0, 0}, {50, 0,   0, 0, 0, 0, 0,
                                                                      0,  100, 0, 0, 0, 0, 0,
                                                                      0,  0,   0, 0, 0, 0}},
      {"1 and 8 give 12 and 100",
       U"aeeeeeeee",
       Language::English,
       {12, 100, 0, 0, 0, 0},
       Weights(20, 0)},
      {"3 and 8 give 38 and 100",
       U"aaaEEEEEEEE",
       Language::English,
       {38, 100, 0, 0, 0, 0},
       Weights(20, 0)},
      {"case-blind, ё", U"ЁЛКА ёлка", Language::Russian, Only(U"ёа", RusVowelLetters),
       Only(U"лк", RusConsonantLetters)},
      {"default Russian list",
       U"Барбос\r\nБобик\r\nРекс\r\nШарик",
       Language::Russian,
       {100, 50, 0, 100, 100, 0, 0, 0, 0, 0, 0, 0},
       {100, 0, 0, 0, 0, 0, 0, 75, 0, 0, 0, 0, 75, 50, 0, 0, 0, 0, 0, 25, 0}},
      {"default English list",
       U"Bella\r\nCharlie\r\nLuna\r\nLucy\r\nMax\r\nBailey\r\nCooper\r\nDaisy",
       Language::English,
       {100, 67, 50, 33, 33, 50},
       {33, 50, 17, 0, 0, 17, 0, 0, 100, 17, 17, 17, 0, 33, 17, 0, 0, 0, 17, 0}},
      {"signs count as vowels",
       U"ъъьа",
       Language::Russian,
       {50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 50},
       Weights(21, 0)},
      {"Latin ignored in the Russian list", U"Bella 123 !", Language::Russian, Weights(12, 0),
       Weights(21, 0)},
      {"Cyrillic ignored in the English list", U"Барбос", Language::English, Weights(6, 0),
       Weights(20, 0)},
      {"empty text", U"", Language::English, Weights(6, 0), Weights(20, 0)},
  };
  for (const SampleCase& c : cases) {
    // Starting from 7 rather than 0 tells a table that was written with zeros from one that was
    // not touched: empty text must clear both tables of its own language and leave the other's 7s
    // standing.
    WeightTables t = WeightTables::Filled(7);
    WeightsFromSamples(c.text, c.language, t);
    EXPECT_EQ(Of(t.vowels(c.language)), c.vowels) << c.name;
    EXPECT_EQ(Of(t.consonants(c.language)), c.consonants) << c.name;
    // The other language is left alone.
    const Language other = c.language == Language::Russian ? Language::English : Language::Russian;
    EXPECT_EQ(Of(t.vowels(other)), Weights(AlphabetOf(other).vowels.size(), 7)) << c.name;
  }
}

// ---------------------------------------------------------------- presets

struct PresetCase {
  PresetId id;
  Weights rusVowels, rusConsonants, engVowels, engConsonants;
};

// A preset is nothing but two sample texts, so its weights come from the same counting as a user's
// own text. Equal gives 100 throughout because each letter stands in it once. Lala's Russian text
// lacks ъ and ь, so its vowel table is 100 except for the two signs.
TEST(presets, GiveTheirWeights) {
  const std::vector<PresetCase> cases = {
      {PresetId::Equal, Weights(12, 100), Weights(21, 100), Weights(6, 100), Weights(20, 100)},
      {PresetId::Names, Of(golden::kNamesPresetWeights.rweiVowels),
       Of(golden::kNamesPresetWeights.rweiConsonants), Of(golden::kNamesPresetWeights.eweiVowels),
       Of(golden::kNamesPresetWeights.eweiConsonants)},
      {PresetId::Hiss, Weights(12, 100), Only(U"вжзйпстфхцчшщ", RusConsonantLetters),
       Weights(6, 100), Only(U"cfhjpstvwz", EngConsonantLetters)},
      {PresetId::Lala, Only(U"аеёиоуыэюя", RusVowelLetters), Only(U"л", RusConsonantLetters),
       Weights(6, 100), Only(U"l", EngConsonantLetters)},
      {PresetId::Zero, Weights(12, 0), Weights(21, 0), Weights(6, 0), Weights(20, 0)},
  };
  for (const PresetCase& c : cases) {
    const Preset& preset = GetPreset(c.id);
    // Both languages are counted into the same tables, one after the other, so the second call
    // must keep what the first one wrote. Zero's empty texts must still replace the initial weight
    // with 0.
    WeightTables t = WeightTables::Filled(kInitialWeight);
    WeightsFromSamples(preset.russian, Language::Russian, t);
    WeightsFromSamples(preset.english, Language::English, t);
    const int id = static_cast<int>(c.id);
    EXPECT_EQ(Of(t.rweiVowels), c.rusVowels) << id;
    EXPECT_EQ(Of(t.rweiConsonants), c.rusConsonants) << id;
    EXPECT_EQ(Of(t.eweiVowels), c.engVowels) << id;
    EXPECT_EQ(Of(t.eweiConsonants), c.engConsonants) << id;
  }
}

// The texts are compared character by character, line breaks included, because the weights alone
// would not show a changed order or line break.
TEST(presets, Texts) {
  EXPECT_EQ(GetPreset(PresetId::Equal).russian, U"аеёиоуыэюя\r\nъь\r\nбвгджзйклм\r\nнпрстфхцчшщ");
  EXPECT_EQ(GetPreset(PresetId::Equal).english, U"aeiouy\r\nbcdfghjklm\r\nnpqrstvwxz");
  EXPECT_EQ(GetPreset(PresetId::Hiss).russian, U"аеёиоуыэюя\r\nъь\r\nвжзйпстфхц\r\nчшщ");
  EXPECT_EQ(GetPreset(PresetId::Hiss).english, U"aeiouy\r\ncfhjpstvwz");
  EXPECT_EQ(GetPreset(PresetId::Lala).russian, U"аеёиоуыэюя\r\nл");
  EXPECT_EQ(GetPreset(PresetId::Lala).english, U"aeiouy\r\nl");
  EXPECT_EQ(GetPreset(PresetId::Zero).russian, U"");
  EXPECT_EQ(GetPreset(PresetId::Zero).english, U"");

  // The first-name lists: every name followed by CR LF, in their order, odd spellings kept.
  const auto lines = [](std::u32string_view text) {
    std::vector<std::u32string> out;
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = text.find(U"\r\n", start);
      EXPECT_NE(end, std::u32string_view::npos);
      out.emplace_back(text.substr(start, end - start));
      // Steps over the two characters of CR LF. A text that ends with CR LF leaves start equal to
      // its size, so the loop stops without adding an empty last name.
      start = end + 2;
    }
    return out;
  };
  const auto ru = lines(GetPreset(PresetId::Names).russian);
  const auto en = lines(GetPreset(PresetId::Names).english);
  // ASSERT rather than EXPECT, because the fixed indexes below, up to 146, would reach outside a
  // shorter list.
  ASSERT_EQ(ru.size(), 90u);
  ASSERT_EQ(en.size(), 190u);
  EXPECT_EQ(ru.front(), U"Александр");
  EXPECT_EQ(ru[2], U"Алёна");
  EXPECT_EQ(ru.back(), U"Ярослав");
  EXPECT_EQ(en.front(), U"Aaliyah");
  EXPECT_EQ(en[26], U"Averyv");
  EXPECT_EQ(en[146], U"Nevaehv");
  EXPECT_EQ(en.back(), U"Zoe");
  // Compares by code point and lets equal neighbours pass.
  EXPECT_TRUE(std::is_sorted(en.begin(), en.end()));
}

// ---------------------------------------------------------------- factor and scaling

TEST(factor, ReadsDecimalNumbers) {
  const std::vector<std::pair<const char*, double>> cases = {
      {"0.5", 0.5},    {"2", 2.0},       {" 1.5 ", 1.5},
      {"+3", 3.0},     {"-0.25", -0.25}, {"1e3", 1e3},
      {"1E+2", 100.0}, {"2.5e-1", 0.25}, {".5", 0.5},
      {"5.", 5.0},     {".", 0.0},       {"+.", 0.0},
      {"-.", 0.0},     {"007", 7.0},     {"1e-400", 0.0},
      {"0.1", 0.1},    {"  0  ", 0.0},   {"1.7976931348623157e308", 1.7976931348623157e308},
  };
  // Compares exactly, not within a tolerance: the result has to be the same double the compiler
  // makes of the literal. The comparison takes -0.0 and 0.0 as equal, so the sign of the zero read
  // from "-." is left open.
  for (const auto& [text, value] : cases) EXPECT_EQ(ReadFactor(text), value) << text;
}

// A number too large for a double, such as 1e999, is refused, whereas one too small, such as
// 1e-400 in the test above, is read as 0. An exponent needs at least one digit, although the
// digits around the decimal point may be missing altogether.
TEST(factor, RefusesEverythingElse) {
  const std::vector<std::string> cases = {
      "0,5",   "abc",    "",      " ",   "+",     "-",   "e5",    "1e",
      "1e+",   "1.2.3",  "1 2",   "inf", "nan",   "INF", "0x1p3", "0x10",
      "1e999", "-1e999", "1_000", "١",   "1'000", "−1",  // U+2212 minus sign
  };
  for (const std::string& text : cases)
    EXPECT_EQ(ThrownMessage([&] { ReadFactor(text); }),
              "'" + text + "' is not a valid floating point value")
        << text;
  // A control character is shown escaped, so that a message stays one line.
  EXPECT_EQ(ThrownMessage([&] { ReadFactor("\t1"); }),
            "'\\t1' is not a valid floating point value");
  // Spaces around a number are dropped, but a line feed or a tab is not, so even one at the very
  // end makes the text invalid.
  EXPECT_EQ(ThrownMessage([&] { ReadFactor("1\n"); }),
            "'1\\n' is not a valid floating point value");
}

// The literal is split because \05 would be read as a single octal escape, and its length of 3 is
// given because a view made from a bare literal would end at the first NUL.
TEST(factor, RefusesTextWithANulByte) {
  // The message quotes the whole text, the NUL escaped (a fuzzer once found what() cut at
  // the NUL).
  const std::string_view text(
      "1\0"
      "5",
      3);
  // The escape is \x00 with two hex digits, and the 5 after it is the text's own last character.
  EXPECT_EQ(ThrownMessage([&] { ReadFactor(text); }),
            "'1\\x005' is not a valid floating point value");
}

TEST(factor, IgnoresTheLocale) {
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // Copied at once, because a later setlocale call may overwrite the string that the returned
  // pointer leads to.
  const std::string saved = previous ? previous : "C";
  const char* found = nullptr;
  for (const char* name : {"ru_RU.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.utf8"})
    if ((found = std::setlocale(LC_ALL, name)) != nullptr) break;
  // Nothing has to be put back here: a setlocale call that fails leaves the locale as it was.
  if (found == nullptr) GTEST_SKIP() << "no locale with a decimal comma installed";
  // Under a locale with a decimal comma, strtod and its kin would stop at the point and read 0, so
  // this checks that the factor does not go through the current locale.
  EXPECT_EQ(ReadFactor("0.5"), 0.5);
  EXPECT_NE(ThrownMessage([] { ReadFactor("0,5"); }), "<nothing thrown>");
  // Without this the comma locale would stay in force for whatever test runs next in the same
  // process.
  std::setlocale(LC_ALL, saved.c_str());
}

struct ScaleCase {
  // May lie outside 0 to 100: it goes into the product as it is and only the result is clamped, so
  // -5 x -2 gives 10 and -5 x 2 gives 0.
  std::int32_t weight;
  double factor;
  std::int32_t expected;
};

// The exact product of the weight and the double is rounded, not a product already rounded to a
// double. The double for 0.1 lies just above 0.1, so 5 x 0.1 is a little over 0.5 and gives 1; the
// one for 0.3 lies just below, so 5 x 0.3 is under 1.5 and gives 1. In double arithmetic these
// would be exactly 0.5 and 1.5 and round to 0 and 2. True halves go to the even side: 25 x 0.5 is
// 12.5 and gives 12, 15 x 0.5 is 7.5 and gives 8.
TEST(scaling, RoundsTheExactProductHalfToEven) {
  const std::vector<ScaleCase> cases = {
      {10, 0.5, 5},    {15, 0.5, 8},  {25, 0.5, 12},     {100, 0.5, 50},     {1, 0.5, 0},
      {3, 0.5, 2},     {60, 2, 100},  {37, 0, 0},        {37, -0.5, 0},      {100, -1e300, 0},
      {37, 1, 37},     {1, 1e3, 100}, {0, 1e3, 0},       {5, 0.1, 1},        {5, 0.3, 1},
      {5, 0.7, 3},     {10, 0.15, 1}, {100, 1e300, 100}, {1, 5e-324, 0},     {100, 0.005, 1},
      {100, 0.015, 1}, {-5, 2, 0},    {-5, -2, 10},      {1, 99.5, 100},     {1, 100.5, 100},
      {2, 0.75, 2},    {2, 1.25, 2},  {2, 1.75, 4},      {100, 1.0 / 3, 33},
  };
  for (const ScaleCase& c : cases)
    EXPECT_EQ(ScaleWeight(c.weight, c.factor), c.expected) << c.weight << " x " << c.factor;
}

TEST(scaling, WholeTablesAndLanguages) {
  std::array<std::int32_t, 4> t{10, 15, 25, 100};
  ScaleWeights(t, 0.5);
  EXPECT_EQ(Of(t), (Weights{5, 8, 12, 50}));
  // Each weight is rounded by itself, so a table of equal small weights can vanish entirely: 1 x
  // 0.5 is 0.5, whose even neighbour is 0.
  std::array<std::int32_t, 3> ones{1, 1, 1};
  ScaleWeights(ones, 0.5);
  EXPECT_EQ(Of(ones), (Weights{0, 0, 0}));

  WeightTables w = WeightTables::Filled(10);
  ScaleWeights(Language::English, 0.5, w);
  EXPECT_EQ(Of(w.eweiVowels), Weights(6, 5));
  EXPECT_EQ(Of(w.eweiConsonants), Weights(20, 5));
  // Scaling one language must leave the other's tables alone.
  EXPECT_EQ(Of(w.rweiVowels), Weights(12, 10));
  ScaleWeights(Language::Russian, 0.5, w);
  ScaleWeights(Language::Russian, 0.5, w);
  EXPECT_EQ(Of(w.rweiConsonants), Weights(21, 2));  // 10 -> 5 -> 2.5 -> 2
}

// ---------------------------------------------------------------- the .svs file

namespace {

// Joins the four tables in the order of all(), which is also the order of the lines in a weight
// file.
std::vector<std::int32_t> AllValues(const WeightTables& t) {
  std::vector<std::int32_t> v;
  for (const std::span<const std::int32_t> table : t.all())
    v.insert(v.end(), table.begin(), table.end());
  return v;
}

// The first values the reader finds in `bytes`.
std::vector<std::int32_t> FirstValues(std::string_view bytes, std::size_t n) {
  // However short the input, the parsed tables hold all 59 values, with 0 where the file had none,
  // so n may be anything up to 59.
  const auto all = AllValues(ParseWeightFile(bytes));
  return {all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n)};
}

// Gives each of the 59 places a value of its own, from -5 to 53 in file order, so that two swapped
// letters or tables cannot go unnoticed. The first five are negative, which shows whether signs
// survive and whether anything is clamped on the way.
WeightTables Numbered() {
  WeightTables t;
  std::int32_t n = 0;
  for (const std::span<std::int32_t> table : t.all())
    for (std::int32_t& w : table) w = n++ - 5;
  return t;
}

}  // namespace

TEST(file, WritesFiftyNineSignedLines) {
  EXPECT_EQ(FormatWeightFile(WeightTables::Filled(10)), Repeat("10\r\n", 59));
  const std::string numbered = FormatWeightFile(Numbered());
  EXPECT_TRUE(numbered.starts_with("-5\r\n-4\r\n-3\r\n-2\r\n-1\r\n0\r\n1\r\n")) << numbered;
  EXPECT_TRUE(numbered.ends_with("52\r\n53\r\n"));
  // Reading gives back the negative weights as written; bringing them into 0 to 100 is the
  // separate step of ClampedWeights.
  EXPECT_EQ(ParseWeightFile(numbered), Numbered());
}

struct ReadCase {
  const char* name;
  std::string bytes;
  // Its length sets how many values are compared. The zeros at the end of many cases show that
  // nothing more was read.
  std::vector<std::int32_t> first;
};

TEST(file, ReadingRules) {
  // One value is taken from each line that is not blank, and only LF ends a line: in "1\r2\r3\r"
  // the word 1 ends at the CR and the rest is dropped as the tail of the same line. Hex digits
  // fill a 32-bit pattern first and the sign is applied afterwards, so $FFFFFFFF is -1 and
  // -$FFFFFFFF is 1. In the 32-character case the word is all zeros and the 7 after it is skipped,
  // which gives 0, not 7.
  const std::vector<ReadCase> cases = {
      {"LF alone", "1\n2\n3\n", {1, 2, 3, 0}},
      {"CR LF", "1\r\n2\r\n3\r\n", {1, 2, 3, 0}},
      {"CR alone ends no line", "1\r2\r3\r", {1, 0, 0}},
      {"blank lines skipped", "\r\n\r\n  \t7\r\n\r\n8", {7, 8, 0}},
      {"rest of the line ignored", "25 extra\r\n26\tmore 27\r\n", {25, 26, 0}},
      {"control characters are blanks",
       std::string("\x01\x02"
                   "5\x7 x\n6",
                   8),
       {5, 6}},
      {"signs", "+5\n-5\n-0\n", {5, -5, 0}},
      {"limits", "2147483647\n-2147483648\n", {INT32_MAX, INT32_MIN}},
      {"leading zeros", "0000000000000000000000000000042\n", {42}},
      {"hex prefixes", "$FF\nx10\nX1f\n0x7fffffff\n0XaB\n", {255, 16, 31, 2147483647, 171}},
      {"hex as a 32-bit pattern",
       "$FFFFFFFF\n$80000000\n-$FFFFFFFF\n-0x10\n+$10\n",
       {-1, INT32_MIN, 1, -16, 16}},
      {"Ctrl-Z ends the file",
       "5\r\n6\x1A"
       "7\r\n8\r\n",
       {5, 6, 0, 0}},
      {"Ctrl-Z right after a value's line",
       "5\r\n\x1A"
       "7\r\n",
       {5, 0}},
      {"empty file", "", {0, 0}},
      {"a word ends at 32 characters",
       std::string(32, '0') + "7\r\n9\r\n",
       {0, 9}},  // the 33rd character goes with its line
      {"150 and -5 are read as they are", "150\r\n-5\r\n", {150, -5}},
  };
  for (const ReadCase& c : cases)
    EXPECT_EQ(FirstValues(c.bytes, c.first.size()), c.first) << c.name;
}

TEST(file, ShortFileLoadsTheRestAsZero) {
  // 33 lines are 12 + 21, just enough for the two Russian tables, so the end of the input falls
  // exactly between the languages.
  const WeightTables t = ParseWeightFile(Repeat("10\r\n", 33));
  EXPECT_EQ(Of(t.rweiVowels), Weights(12, 10));
  EXPECT_EQ(Of(t.rweiConsonants), Weights(21, 10));
  EXPECT_EQ(Of(t.eweiVowels), Weights(6, 0));
  EXPECT_EQ(Of(t.eweiConsonants), Weights(20, 0));
  // Anything after the 59th value is ignored.
  EXPECT_EQ(ParseWeightFile(Repeat("10\r\n", 59) + "garbage\r\n"), WeightTables::Filled(10));
}

// Text may follow a number only after a blank: "25 extra" is read above, "1a" is refused here. Hex
// takes at most eight digits, leading zeros included, so 0x000000001 fails although a decimal may
// carry many zeros. The 33 ones fail by their size, since the first 32 of them already exceed 32
// bits.
TEST(file, RefusesWordsThatAreNoInteger) {
  const std::vector<std::string> cases = {
      "abc",
      "1.5",
      "2147483648",
      "-2147483649",
      "$",
      "0x",
      "x",
      "-",
      "+",
      "$123456789",
      "0x000000001",
      "$FG",
      "1a",
      "--1",
      "+-1",
      "$-1",
      "12,5",
      "\xD0\x90",
      "\x7F",
      std::string(33, '1'),
      "5\n6\nseven\n",
  };
  for (const std::string& bytes : cases)
    EXPECT_EQ(ThrownMessage([&] { ParseWeightFile(bytes); }), "Invalid numeric input") << bytes;
  // A bad value late in the file fails the whole read.
  EXPECT_EQ(ThrownMessage([] { ParseWeightFile(Repeat("10\r\n", 58) + "x\r\n"); }),
            "Invalid numeric input");
}

// Checks the first two places and the very last one, so that a clamp which missed the last table
// would show. INT32_MIN is the lowest value a file can hold.
TEST(file, ClampsAsTheSlidersDo) {
  WeightTables t = WeightTables::Filled(50);
  t.rweiVowels[0] = 150;
  t.rweiVowels[1] = -5;
  t.eweiConsonants[19] = INT32_MIN;
  const WeightTables c = ClampedWeights(t);
  EXPECT_EQ(c.rweiVowels[0], 100);
  EXPECT_EQ(c.rweiVowels[1], 0);
  EXPECT_EQ(c.eweiConsonants[19], 0);
  EXPECT_EQ(c.rweiVowels[2], 50);
}

TEST(file, SaveAndLoadRoundTrip) {
  const TempDir dir;
  const fs::path file = dir / "mix.svs";
  SaveWeightFile(file, WeightTables::Filled(10));
  EXPECT_EQ(ReadBytes(file), Repeat("10\r\n", 59));
  // This save finds the file already there, while the one before it had to create it.
  SaveWeightFile(file, Numbered());
  EXPECT_EQ(LoadWeightFile(file), Numbered());
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"mix.svs"});  // no temporary left
}

// Saves share nothing: eight threads saving their own files at once each find their own
// weights and leave no temporary file (run under ThreadSanitizer by the tsan preset).
TEST(file, SavesFromManyThreadsAtOnce) {
  const TempDir dir;
  // Kept to one digit: the expected names are built in thread order, which is also name order only
  // up to t9.
  constexpr int kThreads = 8;
  constexpr int kSaves = 40;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&dir, t] {
      // Each thread uses ten weights of its own, thread 3 for example 30 to 39, so content from
      // another thread's save would be recognised.
      for (int i = 0; i < kSaves; ++i)
        SaveWeightFile(dir / ("t" + std::to_string(t) + ".svs"),
                       WeightTables::Filled(t * 10 + i % 10));
    });
  // All threads must have ended before the files are read and the folder is listed.
  for (std::thread& thread : threads) thread.join();
  std::vector<std::string> expected;
  for (int t = 0; t < kThreads; ++t) {
    const std::string name = "t" + std::to_string(t) + ".svs";
    expected.push_back(name);
    // The last save counts: i ends at 39 and 39 % 10 is 9, so the file of thread 3 must hold 39
    // throughout.
    EXPECT_EQ(LoadWeightFile(dir / name), WeightTables::Filled(t * 10 + (kSaves - 1) % 10)) << name;
  }
  EXPECT_EQ(dir.Names(), expected);
}

TEST(file, SaveKeepsPermissionsAndFollowsLinks) {
  const TempDir dir;
  const fs::path file = dir / "mix.svs";
  WriteBytes(file, "old");
  // Set by chmod, which the umask does not touch, so the mode to be kept is known exactly.
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  SaveWeightFile(file, WeightTables::Filled(3));
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask drops the file type bits of st_mode and keeps the permissions together with setuid,
  // setgid and sticky.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // Setuid and setgid never pass to the new content.
  ASSERT_EQ(::chmod(file.c_str(), 06755), 0);
  SaveWeightFile(file, WeightTables::Filled(3));
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  if (IsRoot()) {  // only root may give a file to someone else
    // Any id other than root's own would do: a file newly made by root belongs to 0, so the owner
    // can only be right below if the save carries it over. A numeric id needs no account behind
    // it.
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    SaveWeightFile(file, WeightTables::Filled(3));
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
  }

  // A link stays a link, leading to an existing file or, dangling, to a file the save makes;
  // a chain of links is followed to its end.
  fs::create_symlink("mix.svs", dir / "link.svs");
  fs::create_symlink("new.svs", dir / "dangling.svs");
  // This link holds a full path, while the two above hold bare names, which count from the folder
  // of the link and not from the working directory. The save through chain.svs therefore has to
  // handle both kinds on its way to new.svs.
  fs::create_symlink(dir / "dangling.svs", dir / "chain.svs");
  SaveWeightFile(dir / "link.svs", WeightTables::Filled(4));
  EXPECT_EQ(LoadWeightFile(file), WeightTables::Filled(4));
  SaveWeightFile(dir / "chain.svs", WeightTables::Filled(5));
  EXPECT_EQ(LoadWeightFile(dir / "new.svs"), WeightTables::Filled(5));
  // symlink_status looks at the link itself; fs::status would follow it and describe the file
  // behind it.
  for (const char* link : {"link.svs", "dangling.svs", "chain.svs"})
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / link))) << link;
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"chain.svs", "dangling.svs", "link.svs",
                                                   "mix.svs", "new.svs"}));
}

TEST(file, SaveToAPipeWritesIntoIt) {
  // Whatever is not a regular file (a pipe, a terminal, /dev/null) is written in place,
  // never replaced by a file, whether named directly or through a link.
  const TempDir dir;
  const fs::path fifo = dir / "pipe", link = dir / "link";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink(fifo, link);
  for (const fs::path& target : {fifo, link}) {
    // The read end must be open before the save: opening a pipe for writing waits until there is a
    // reader. O_NONBLOCK lets this open return at once although nobody is writing yet.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // Saving and reading can share one thread because the 59 lines of three bytes, 177 in all, fit
    // into the pipe's buffer.
    SaveWeightFile(target, WeightTables::Filled(7));
    std::string got(1024, '\0');
    const ssize_t n = ::read(reader, got.data(), got.size());
    ::close(reader);
    // A failed or empty read becomes an empty string, so it shows as a wrong content below instead
    // of a resize to a huge length.
    got.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    EXPECT_EQ(got, Repeat("7\r\n", 59)) << target;
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
  }
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"link", "pipe"}));
}

TEST(file, FailedSaveLeavesEverythingAsItWas) {
  const TempDir dir;
  // A folder where the file should go.
  fs::create_directory(dir / "taken.svs");
  EXPECT_EQ(ThrownMessage([&] { SaveWeightFile(dir / "taken.svs", WeightTables{}); }),
            "File access denied (Is a directory)");
  // The folder in the way must not have been filled with a temporary file either.
  EXPECT_TRUE(fs::is_empty(dir / "taken.svs"));
  // A folder that does not exist.
  EXPECT_EQ(ThrownMessage([&] { SaveWeightFile(dir / "missing" / "x.svs", WeightTables{}); }),
            "File not found");
  EXPECT_EQ(ThrownMessage([&] { SaveWeightFile("", WeightTables{}); }), "Invalid filename");
  // 300 characters are more than the 255 bytes that common file systems allow for one name.
  EXPECT_EQ(ThrownMessage([&] { SaveWeightFile(dir / std::string(300, 'n'), WeightTables{}); }),
            "Invalid filename (File name too long)");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"taken.svs"});
}

TEST(file, SaveThatFailsWhileWritingKeepsTheOldFile) {
  // A file size limit makes the write itself fail, even for root.
  const TempDir dir;
  const fs::path file = dir / "keep.svs";
  WriteBytes(file, "42\r\n");
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // A write beyond the limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write fails with EFBIG and the save can report it.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit tiny = old;
  // Only the soft limit is lowered, because a process without privileges could not raise the hard
  // one again. A file of zeros takes 177 bytes, so 16 stops it partway.
  tiny.rlim_cur = 16;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
  // The message is kept and checked after the limit is lifted, since the test's own output may go
  // to a file and would meet the same limit.
  const std::string message = ThrownMessage([&] { SaveWeightFile(file, WeightTables{}); });
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_EQ(message, "Disk full (File too large)");
  EXPECT_EQ(ReadBytes(file), "42\r\n");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"keep.svs"});
}

TEST(file, SaveRefusedByPermissionsKeepsTheOldFile) {
  // Permission bits do not hold root back, so the body runs without privileges. The folder is made
  // inside, under the same rights as the saves that use it.
  AsUnprivileged([] {
    const TempDir dir;
    const fs::path file = dir / "keep.svs";
    WriteBytes(file, "42\r\n");
    // A read-only file in a writable folder.
    fs::permissions(file, fs::perms::owner_read);
    // Replacing a file by a rename needs write permission on the folder alone, so this refusal
    // must come from looking at the file itself.
    EXPECT_EQ(ThrownMessage([&] { SaveWeightFile(file, WeightTables{}); }), "File access denied");
    EXPECT_EQ(ReadBytes(file), "42\r\n");
    // A read-only folder takes no temporary file, even beside a file that may be written.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    // Execute permission still lets names inside be looked up, so what fails is the making of a
    // new entry and not the finding of the file.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    const std::string noTemporary =
        "No temporary file can be made in " + dir.path().string() + ": File access denied";
    EXPECT_EQ(ThrownMessage([&] { SaveWeightFile(file, WeightTables{}); }), noTemporary);
    EXPECT_EQ(ThrownMessage([&] { SaveWeightFile(dir / "new.svs", WeightTables{}); }), noTemporary);
    // Write permission is needed again before anything in the folder can be removed.
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_EQ(ReadBytes(file), "42\r\n");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"keep.svs"});
  });
}

TEST(file, LoadErrors) {
  const TempDir dir;
  EXPECT_EQ(ThrownMessage([&] { LoadWeightFile(dir / "missing.svs"); }), "File not found");
  EXPECT_EQ(ThrownMessage([&] { LoadWeightFile(dir / "missing" / "x.svs"); }), "File not found");
  EXPECT_EQ(ThrownMessage([&] { LoadWeightFile(dir.path()); }),
            "File access denied (Is a directory)");
  EXPECT_EQ(ThrownMessage([&] { LoadWeightFile(""); }), "Invalid filename");
  EXPECT_EQ(ThrownMessage([&] { LoadWeightFile(dir / std::string(300, 'n')); }),
            "Invalid filename (File name too long)");
  // The length is given because the bytes contain NULs, and the literal is split because the E of
  // ELF would otherwise be taken as a further hex digit of \x7F.
  WriteBytes(dir / "binary.svs", std::string("\x7F"
                                             "ELF\x02\x01\x01\0\0\0",
                                             10));
  EXPECT_EQ(ThrownMessage([&] { LoadWeightFile(dir / "binary.svs"); }), "Invalid numeric input");
  WriteBytes(dir / "empty.svs", "");
  EXPECT_EQ(LoadWeightFile(dir / "empty.svs"), WeightTables{});  // every missing value is 0
}

namespace {

// An input that never ends: `head` once, then `body` for ever; counts the bytes handed out.
struct EndlessSource {
  std::string head, body;
  // Also tells the first call from the later ones: while it is 0 the head is due, unless the head
  // is empty.
  std::size_t handedOut = 0;
  std::string_view operator()() {
    // Both branches are members, so the view points into this object and not into a copy. It stays
    // valid only while the source lives and its strings are unchanged.
    const std::string_view piece = handedOut == 0 && !head.empty() ? head : body;
    handedOut += piece.size();
    return piece;
  }
};

}  // namespace

TEST(file, ReadersStopOnAnEndlessInput) {
  // The weight reader stops at its last value, or refuses soon after its size limit.
  EndlessSource values{"", "7\r\n"};
  // Passed by std::ref so that the count grows in this very object, where the next line reads it,
  // and not in a copy.
  EXPECT_EQ(ReadWeightFile(std::ref(values)), WeightTables::Filled(7));
  // 59 values take 177 bytes, so the bound lets the reader fetch at most seven pieces beyond its
  // last value.
  EXPECT_LT(values.handedOut, 200u);
  // Neither body contains a value: control characters, NUL included, count as blanks. The single 1
  // in the head shows that one value found does not lift the limit.
  for (const std::string& body : {std::string(" \r\n"), std::string(4096, '\0')}) {
    EndlessSource blanks{"1\r\n", body};
    EXPECT_EQ(ThrownMessage([&] { ReadWeightFile(std::ref(blanks)); }),
              "Not a weight file: no 59 values in its first 1 MiB");
    // The limit can only be noticed once a piece has arrived, so the reader may overshoot it by
    // one piece.
    EXPECT_LE(blanks.handedOut, kMaxWeightFileBytes + body.size());
  }
  // The sample reader stops at the first NUL byte.
  EndlessSource binary{"Bella\n", std::string("\0", 1)};
  WeightTables t = WeightTables::Filled(10);
  EXPECT_EQ(ThrownMessage([&] { WeightsFromSamplePieces(std::ref(binary), Language::English, t); }),
            "Not a text file");
  // The letters of "Bella" had already been handed over when the NUL came, so the counts must be
  // kept apart from the tables until the whole input is accepted.
  EXPECT_EQ(t, WeightTables::Filled(10));
  // Endless devices, through the file functions.
  EXPECT_EQ(ThrownMessage([] { LoadWeightFile("/dev/zero"); }),
            "Not a weight file: no 59 values in its first 1 MiB");
  EXPECT_EQ(ThrownMessage([&] { WeightsFromSampleFile("/dev/zero", Language::Russian, t); }),
            "Not a text file");
}

TEST(file, ReadersTakePipes) {
  // A pipe fed by another thread, named as the shell's <(...) names it; the writer of the
  // endless one sees the reader go away (SIGPIPE ignored, so as EPIPE).
  const auto previousHandler = std::signal(SIGPIPE, SIG_IGN);
  // Runs `read` on the path of a pipe that a second thread fills with `bytes`, once or over and
  // over, and returns the message of the failure. `bytes` and `endless` are its own copies; the
  // writer refers to them, which is sound because the thread is joined before they go out of
  // scope.
  const auto piped = [](std::string bytes, bool endless, const auto& read) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    std::thread writer([&, in = fds[1]] {
      do {
        std::string_view rest = bytes;
        while (!rest.empty()) {
          const ssize_t n = ::write(in, rest.data(), rest.size());
          // Reached in the endless case once the last read end is closed; clearing `endless` stops
          // the outer loop as well.
          if (n <= 0) {
            endless = false;
            break;
          }
          // A pipe may accept only part of the data, so the rest is offered again.
          rest.remove_prefix(static_cast<std::size_t>(n));
        }
      } while (endless);
      ::close(in);
    });
    // ThrownMessage catches what `read` throws, so the join below is always reached; destroying a
    // thread that was not joined would end the program.
    std::string message = ThrownMessage([&] { read("/dev/fd/" + std::to_string(fds[0])); });
    ::close(fds[0]);
    // Must come after the read end is closed: until then an endless writer would sit blocked on a
    // full pipe and the join would never return.
    writer.join();
    return message;
  };
  WeightTables loaded;
  EXPECT_EQ(
      piped(Repeat("3\r\n", 59), false, [&](const std::string& p) { loaded = LoadWeightFile(p); }),
      "<nothing thrown>");
  EXPECT_EQ(loaded, WeightTables::Filled(3));
  EXPECT_EQ(piped("  \r\n", true, [](const std::string& p) { LoadWeightFile(p); }),
            "Not a weight file: no 59 values in its first 1 MiB");
  WeightTables sampled = WeightTables::Filled(10);
  EXPECT_EQ(
      piped("Bella\n", false,
            [&](const std::string& p) { WeightsFromSampleFile(p, Language::English, sampled); }),
      "<nothing thrown>");
  EXPECT_EQ(Of(sampled.eweiVowels), Only(U"ae", EngVowelLetters));
  std::signal(SIGPIPE, previousHandler);
}

TEST(file, LoadRefusedByPermissions) {
  AsUnprivileged([] {
    const TempDir dir;
    WriteBytes(dir / "secret.svs", "1\r\n");
    fs::permissions(dir / "secret.svs", fs::perms::none);
    EXPECT_EQ(ThrownMessage([&] { LoadWeightFile(dir / "secret.svs"); }), "File access denied");
  });
}

// The ending is compared without regard to case and is added, not put in place of another, so
// mix.txt becomes mix.txt.svs. Only the end of the last name counts, so a folder called a.svs does
// not help. A bare ".svs" counts as having the ending, though fs::path::extension() would call it
// empty.
TEST(file, SaveDialogExtension) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"mix.txt", "mix.txt.svs"},
      {"MIX.SVS", "MIX.SVS"},
      {"mix.Svs", "mix.Svs"},
      {"weights", "weights.svs"},
      {"/home/u/my.folder/weights", "/home/u/my.folder/weights.svs"},
      {"/home/u/a.svs/weights", "/home/u/a.svs/weights.svs"},
      {"archive.svs.bak", "archive.svs.bak.svs"},
      {"trailing.", "trailing..svs"},
      {".svs", ".svs"},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(WithSvsExtension(path), expected) << path;
}

// ---------------------------------------------------------------- sample files and decoding

TEST(text, Utf8RoundTripAndRejects) {
  // Mixes characters of one, two and four bytes with a CR LF, which must pass unchanged.
  const std::u32string all = U"Ёж hedgehog ъ\r\n\U0001F600";
  EXPECT_EQ(DecodeUtf8(ToUtf8(all)), all);
  EXPECT_EQ(DecodeUtf8("\xEF\xBB\xBF"
                       "abc"),
            U"abc");
  // In turn: two overlong forms, a surrogate half, a value above U+10FFFF, a lead byte with
  // nothing after it, a lone continuation byte, and a word in Windows-1251.
  for (const char* bad : {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xD0",
                          "\x80", "\xCF\xF0\xE8\xE2\xE5\xF2"})
    EXPECT_FALSE(DecodeUtf8(bad).has_value()) << bad;
}

TEST(text, Windows1251) {
  std::u32string decoded;
  // The length of 14 takes in the NUL in the middle and also the one that closes the literal; the
  // expected string below is measured the same way.
  for (const char b : std::string_view("\xC0\xE1\xFF\xA8\xB8 az\xB9\x98\0\x80\xBF", 14))
    decoded += Windows1251(static_cast<std::uint8_t>(b));
  EXPECT_EQ(decoded, std::u32string(U"АбяЁё az№\u0098\0Ђї", 14));
}

TEST(text, SampleFiles) {
  const TempDir dir;
  WriteBytes(dir / "utf8.txt", "\xD0\x91\xD0\xBE\xD0\xB1\xD0\xB8\xD0\xBA\r\n");  // Бобик
  WriteBytes(dir / "cp1251.txt", "\xC1\xEE\xE1\xE8\xEA\r\n");
  WriteBytes(dir / "binary", std::string("\x7F"
                                         "ELF\x02\x01\x01\0\0\0",
                                         10));
  WriteBytes(dir / "empty", "");
  // Бобик has и and о once each, so both get 100; б comes twice and к once, which gives 100 and
  // 50.
  const Weights bobikVowels = Only(U"ио", RusVowelLetters),
                bobikConsonants = {100, 0, 0, 0, 0, 0, 0, 50, 0, 0, 0,
                                   0,   0, 0, 0, 0, 0, 0, 0,  0, 0};
  // The same word in two encodings must give the same weights, and the reader gets no hint which
  // one it is.
  for (const char* name : {"utf8.txt", "cp1251.txt"}) {
    WeightTables t = WeightTables::Filled(10);
    WeightsFromSampleFile(dir / name, Language::Russian, t);
    EXPECT_EQ(Of(t.rweiVowels), bobikVowels) << name;
    EXPECT_EQ(Of(t.rweiConsonants), bobikConsonants) << name;
    EXPECT_EQ(Of(t.eweiVowels), Weights(6, 10)) << name;
  }
  WeightTables t = WeightTables::Filled(10);
  WeightsFromSampleFile(dir / "empty", Language::English, t);
  EXPECT_EQ(Of(t.eweiVowels), Weights(6, 0));
  // Filled afresh so that the failures below start from known weights, which the last check
  // expects to find again.
  t = WeightTables::Filled(10);
  const auto failure = [&](const fs::path& path) {
    return ThrownMessage([&] { WeightsFromSampleFile(path, Language::English, t); });
  };
  EXPECT_EQ(failure(dir / "binary"), "Not a text file");
  EXPECT_EQ(failure(dir / "missing"), "File not found");
  EXPECT_EQ(failure(dir.path()), "File access denied (Is a directory)");
  EXPECT_EQ(t, WeightTables::Filled(10));  // nothing changed
}

TEST(text, AByteOrderMarkIsNeverCounted) {
  // The mark's bytes read as Windows-1251 would be "п»ї"; here the rest is not UTF-8.
  for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, kSamplePieceBytes}) {
    WeightTables t;
    // The byte E0 followed by a line feed is not UTF-8, so the text is counted as Windows-1251,
    // where E0 is а. Pieces of one and two bytes split the mark, which must be recognised all the
    // same; otherwise its first byte would count as п.
    WeightsFromSampleBytes("\xEF\xBB\xBF\xE0\n", Language::Russian, t, piece);
    EXPECT_EQ(Of(t.rweiVowels), Only(U"а", RusVowelLetters)) << piece;
    EXPECT_EQ(Of(t.rweiConsonants), Weights(21, 0)) << piece;
  }
  // Only at the very start: later, the same bytes are letters.
  WeightTables t;
  // Here the text starts with а, so the mark's three bytes are п, » and ї, of which п is the only
  // Russian consonant.
  WeightsFromSampleBytes("\xE0\xEF\xBB\xBF", Language::Russian, t);
  EXPECT_EQ(Of(t.rweiConsonants), Only(U"п", RusConsonantLetters));
  // A mark cut short is no mark either: the text's only bytes, п and », however they come.
  for (const std::size_t piece : {std::size_t{1}, kSamplePieceBytes}) {
    WeightTables cut;
    WeightsFromSampleBytes("\xEF\xBB", Language::Russian, cut, piece);
    EXPECT_EQ(Of(cut.rweiConsonants), Only(U"п", RusConsonantLetters)) << piece;
  }
}

// The piecewise counter takes short cuts (runs of one-byte and of two-byte characters,
// byte counts kept apart until the text turns out not to be UTF-8). Short random texts,
// where one letter more or less changes the weights, built from the pieces that reach each
// cut: they must count as the whole decoded text does, however they are cut.
TEST(text, RandomSampleTextsCountAsTheWholeText) {
  const std::vector<std::string> parts = {
      // а ё Ё Я, and и Ш, whose second bytes read as Windows-1251 are ё and Ё
      "a",
      "e",
      "q",
      "B",
      "\n",
      " ",
      "\xD0\xB0",
      "\xD1\x91",
      "\xD0\x81",
      "\xD0\xAF",
      "\xD0\xB8",
      "\xD0\xA8",
      "\xE2\x80\x94",
      "\xF0\x9F\x98\x80",  // three and four bytes
      "\xC1\xAF",
      "\xE0\x80\xAF",
      "\xED\xA0\x80",  // overlong, surrogate
      "\xE0",
      "\xFF",
      "\x80",
      "\xBF",
      "\xD0",
      "\xEF\xBB\xBF"};  // Windows-1251 letters, cut, mark
  // A fixed seed makes the same 400 texts on each run, so a failure can be repeated from the text
  // number in its message.
  std::uint32_t state = 5;
  for (int text = 0; text < 400; ++text) {
    // Every other text opens with a byte order mark, whose bytes the counter leaves out.
    std::string bytes = text % 2 == 0 ? "\xEF\xBB\xBF" : "";
    // Mostly valid UTF-8, so that the UTF-8 count is reached, with a bad part now and then.
    const std::uint32_t length = NextRandom(state, 40);
    // The number of leading entries of `parts` that are valid UTF-8, from "a" to the four-byte
    // character. It must change with the list.
    const std::uint32_t valid = 14;
    for (std::uint32_t i = 0; i < length; ++i) {
      const std::uint32_t pick = NextRandom(state, 8) != 0
                                     ? NextRandom(state, valid)
                                     : NextRandom(state, static_cast<std::uint32_t>(parts.size()));
      // Neighbouring parts may join into something else, such as D0 and 80 into one valid
      // character. That does no harm, since the expected weights come from decoding the finished
      // bytes.
      bytes += parts[pick];
    }
    for (const Language language : {Language::Russian, Language::English}) {
      WeightTables whole;
      WeightsFromSamples(DecodeText(bytes), language, whole);
      for (const std::size_t piece :
           {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, kSamplePieceBytes}) {
        WeightTables pieces;
        WeightsFromSampleBytes(bytes, language, pieces, piece);
        // Stops at the first difference, as one error would otherwise repeat over up to 4000
        // comparisons.
        ASSERT_EQ(pieces, whole) << "text " << text << " in pieces of " << piece;
      }
    }
  }
}

// A file is counted in pieces: characters cut by a piece boundary, and a file that turns
// out not to be UTF-8 long after its start, count exactly as the whole decoded text does.
TEST(text, LargeSampleTextsCountInPieces) {
  std::string utf8 = "\xEF\xBB\xBF";
  // Three rounds add 2, 5 and 3 bytes, so the pattern repeats every ten bytes and the small pieces
  // below cut characters of two and four bytes at different places.
  for (int i = 0; i < 40000; ++i)
    utf8 += i % 3 == 0 ? "\xD1\x91" : i % 3 == 1 ? "a\xF0\x9F\x98\x80" : "\xD0\xBB ";
  // Some 133,000 bytes of valid UTF-8 come before the first bad byte, and from there the whole
  // text counts as Windows-1251, its beginning included: the bytes D1 91, until then ё, become С
  // and a quotation mark.
  std::string notUtf8 = utf8 + "\xC1\xEE\xE1\xE8\xEA";
  for (const std::string* bytes : {&utf8, &notUtf8}) {
    for (const Language language : {Language::Russian, Language::English}) {
      WeightTables whole;
      WeightsFromSamples(DecodeText(*bytes), language, whole);
      for (const std::size_t piece : {std::size_t{1}, std::size_t{4}, std::size_t{5},
                                      std::size_t{6}, std::size_t{7}, kSamplePieceBytes}) {
        WeightTables pieces;
        WeightsFromSampleBytes(*bytes, language, pieces, piece);
        EXPECT_EQ(pieces, whole) << bytes->size() << " in pieces of " << piece;
      }
    }
  }
}
