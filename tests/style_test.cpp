#include "style/style.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "names/utf8.hpp"
#include "tests/support.hpp"
#include "tests/temp_dir.hpp"

namespace {

using sorvane::Fault;
using sorvane::FaultError;
using sorvane::Language;
using sorvane::Style;
using sorvane::StyleCounts;

// 26 counts, the English letters' in table order (a e i o u y, then b c d ... z), with the
// given ones set.
std::string Row(std::initializer_list<std::pair<char, int>> set) {
  const std::string order = "aeiouybcdfghjklmnpqrstvwxz";
  std::vector<int> row(order.size(), 0);
  for (const auto& [letter, n] : set) row[order.find(letter)] = n;
  std::string out;
  for (const int n : row) out += " " + std::to_string(n);
  return out;
}

// "Ada" and "Abe" laid into the frame: a vowel opens each (no leading consonant), a trailing
// consonant closes the first syllable, and a vowel ends the second, the last, whose trailing
// consonant (the final place) is tried and not taken.
const std::string kAdaAbe =
    "sorvane-style 1\n"
    "# A Sorvane name style: what sample lists showed, as counts. See sorvane-cli(1).\n"
    "language en\n"
    "syllables 0 2 0 0 0 0 0 0\n"
    "pairs opening a" +
    Row({{'b', 1}, {'d', 1}}) +
    "\n"
    "pairs opening ^" +
    Row({{'a', 2}}) +
    "\n"
    "pairs closing b" +
    Row({{'e', 1}}) +
    "\n"
    "pairs closing d" +
    Row({{'a', 1}}) +
    "\n"
    // tried and taken: lead, vowel, trail
    "steps opening a 0 0 0 0 2 2\n"
    "steps opening ^ 2 0 2 2 0 0\n"
    "steps closing b 1 0 1 1 0 0\n"
    "steps closing d 1 0 1 1 0 0\n"
    "steps final a 0 0 0 0 1 0\n"
    "steps final e 0 0 0 0 1 0\n"
    "names e23b2122 e25ec964\n"
    "end\n";

Style EnglishStyle(const StyleCounts& counts) {
  Style style;
  style.languages[1] = std::make_shared<const StyleCounts>(counts);
  return style;
}

std::vector<std::string> Names(const sorvane::StyleMaker& maker, std::uint32_t seed, int count) {
  std::vector<std::string> names;
  std::array<char32_t, sorvane::kMaxNameLength> name{};
  for (int i = 0; i < count; ++i) {
    const auto made = maker.MakeFrom(seed, name);
    EXPECT_EQ(made.outcome, sorvane::NameMaker::Outcome::Made);
    names.push_back(sorvane::ToUtf8(std::u32string(name.data(), made.length)));
  }
  return names;
}

Fault FaultOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const FaultError& e) {
    return e.fault();
  }
  ADD_FAILURE() << "nothing thrown";
  return Fault::kBadArgument;
}

}  // namespace

// Words that are no names (one letter, a letter of another alphabet, digits) are left out;
// the rest are counted as the frame lays them out, and the file shows exactly those counts.
TEST(learning, CountsWhatTheFrameTakesAtEachPlace) {
  const StyleCounts counts =
      sorvane::LearnStyle(U"Ada, ABE\r\nA 42 José Zoë-\n", Language::English);
  EXPECT_EQ(sorvane::FormatStyleFile(EnglishStyle(counts)), kAdaAbe);
}

TEST(learning, NamesComeOnlyFromWhatTheListShowsAndAreNew) {
  const StyleCounts counts = sorvane::LearnStyle(U"Ada Abe", Language::English);
  const sorvane::StyleMaker maker(counts);
  for (const std::string& name : Names(maker, 1, 2000)) {
    EXPECT_NE(name, "Ada");
    EXPECT_NE(name, "Abe");
    EXPECT_EQ(name.find_first_not_of("ABDEabde"), std::string::npos) << name;
    EXPECT_GE(name.size(), 2u);
  }
  // Kept when asked, a list name comes: most names of so small a list are its own.
  const sorvane::StyleMaker keeping(counts, false);
  const auto kept = Names(keeping, 1, 2000);
  EXPECT_NE(std::find(kept.begin(), kept.end(), "Ada"), kept.end());
}

TEST(learning, NoNameToLearnFromIsRefused) {
  for (const std::u32string_view text : {U"", U"a 42 - !", U"José Zoë", U"Анна"})
    EXPECT_EQ(FaultOf([&] { sorvane::LearnStyle(text, Language::English); }), Fault::kNoStyleNames);
  EXPECT_EQ(
      FaultOf([] { sorvane::LearnStyleFromBytes(std::string("Ada\0Abe", 7), Language::English); }),
      Fault::kNotText);
  // Windows-1251 reads as the sample lists read it.
  const StyleCounts cp1251 = sorvane::LearnStyleFromBytes("\xC0\xED\xED\xE0", Language::Russian);
  EXPECT_EQ(cp1251, sorvane::LearnStyle(U"Анна", Language::Russian));
}

// The caps of the frame hold whatever the list: no three consonants together, no sign at a
// name's start, and a style of a few names makes names as surely as a large one.
TEST(learning, TheFramesCapsHold) {
  const StyleCounts counts =
      sorvane::LearnStyle(U"Ульяна Ильья Дарья Марфа Андрей Юрий Ъ Ьа", Language::Russian);
  const sorvane::StyleMaker maker(counts);
  for (const std::string& utf8 : Names(maker, 7, 3000)) {
    const std::u32string name = *sorvane::DecodeUtf8(utf8);
    EXPECT_NE(name[0], U'Ъ');
    EXPECT_NE(name[0], U'Ь');
    int run = 0;
    for (const char32_t c : name) {
      run = sorvane::RusConsonantLetters.find(c) != std::u32string_view::npos ? run + 1 : 0;
      EXPECT_LT(run, 3) << utf8;
    }
  }
}

TEST(styleFile, SavesAndLoadsBackTheSameStyle) {
  const Style given = *sorvane::BuiltinStyle("given");
  ASSERT_NE(given.Of(Language::Russian), nullptr);
  ASSERT_NE(given.Of(Language::English), nullptr);
  const std::string text = sorvane::FormatStyleFile(given);
  const Style back = sorvane::ParseStyleFile(text);
  for (const Language language : {Language::Russian, Language::English})
    EXPECT_EQ(*back.Of(language), *given.Of(language));

  const sorvane::testing_files::TempDir dir;
  const Style english = EnglishStyle(*given.Of(Language::English));
  sorvane::SaveStyleFile(dir / "en.style", english);
  const Style loaded = sorvane::LoadStyleFile(dir / "en.style");
  EXPECT_EQ(loaded.Of(Language::Russian), nullptr);
  EXPECT_EQ(*loaded.Of(Language::English), *english.Of(Language::English));
  // CR LF line ends, as an editor on Windows may leave them, read the same.
  std::string crlf;
  for (const char c : sorvane::FormatStyleFile(english))
    crlf += c == '\n' ? "\r\n" : std::string(1, c);
  EXPECT_EQ(*sorvane::ParseStyleFile(crlf).Of(Language::English), *english.Of(Language::English));
}

TEST(styleFile, DamagedFilesAreRefusedWithWhatIsWrong) {
  const auto edit = [](std::string_view from, std::string_view to) {
    std::string text = kAdaAbe;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  struct Case {
    std::string bytes;
    Fault fault;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"", Fault::kNotAStyleFile, "Not a style file"},
      {"10\r\n10\r\n", Fault::kNotAStyleFile, "Not a style file"},
      {std::string("sorvane-style 1\n\0", 17), Fault::kNotAStyleFile, "Not a style file"},
      {edit("sorvane-style 1", "sorvane-style 2"), Fault::kStyleVersion, "(version 2)"},
      {edit("sorvane-style 1", "sorvane-style one"), Fault::kDamagedStyle,
       "line 1: 'one' is no count"},
      {kAdaAbe.substr(0, kAdaAbe.size() - 4), Fault::kDamagedStyle,
       "the file ends inside a language"},
      {"sorvane-style 1\n# nothing\n", Fault::kDamagedStyle, "no language in the file"},
      {edit("language en", "language de"), Fault::kDamagedStyle, "line 3: no such language: de"},
      {kAdaAbe + "language en\nsyllables 1 0 0 0 0 0 0 0\nend\n", Fault::kDamagedStyle,
       "a second section for one language"},
      {edit("syllables 0 2", "syllables 2"), Fault::kDamagedStyle,
       "line 4: 7 counts where 8 belong"},
      {edit("syllables 0 2", "syllables 0 0"), Fault::kDamagedStyle,
       "no name of any number of syllables"},
      {edit("pairs closing d", "pairs middle d"), Fault::kDamagedStyle,
       "line 8: no such place: middle"},
      {edit("pairs closing d", "pairs closing я"), Fault::kDamagedStyle,
       "no letter of the language: я"},
      {edit("pairs closing d", "pairs closing b"), Fault::kDamagedStyle,
       "a second row for one place"},
      {edit("steps closing d 1 0 1 1", "steps closing d 1 0 1 2"), Fault::kDamagedStyle,
       "line 12: a step taken more often than tried"},
      // A count changed: the letters placed after d no longer match the steps taken there.
      {edit("steps closing d 1 0 1 1", "steps closing d 1 0 2 2"), Fault::kDamagedStyle,
       "the pairs and steps after d at closing do not agree"},
      {edit("syllables 0 2", "syllables 0 281474976710656"), Fault::kDamagedStyle, "is no count"},
      {edit("e23b2122 e25ec964", "e25ec964 e23b2122"), Fault::kDamagedStyle,
       "name hashes out of order"},
      {edit("e23b2122", "e23b212"), Fault::kDamagedStyle, "'e23b212' is no name hash"},
      {edit("names", "nomes"), Fault::kDamagedStyle, "line 15: no such row: nomes"},
  };
  for (const Case& c : cases) {
    try {
      sorvane::ParseStyleFile(c.bytes);
      ADD_FAILURE() << "read: " << c.bytes;
    } catch (const FaultError& e) {
      EXPECT_EQ(e.fault(), c.fault) << c.bytes;
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(builtin, OnlyItsOwnNames) {
  std::string names;
  for (const std::string_view name : sorvane::BuiltinStyleNames()) names += std::string(name) + " ";
  EXPECT_EQ(names, "given ");
  EXPECT_FALSE(sorvane::BuiltinStyle("Given"));
  EXPECT_FALSE(sorvane::BuiltinStyle("given.style"));
}

// The built-in style's first batch of seed 2, as every system must make it: the learned
// tables and every draw are integers, so a change here is a change of the names.
TEST(builtin, SeedTwoBatch) {
  const Style given = *sorvane::BuiltinStyle("given");
  const sorvane::StyleMaker ru(*given.Of(Language::Russian)), en(*given.Of(Language::English));
  std::uint32_t seed = 2;
  std::string batch;
  std::array<char32_t, sorvane::kMaxNameLength> name{};
  for (const sorvane::StyleMaker* maker : {&ru, &en})
    for (int i = 0; i < 5; ++i) {
      const auto made = maker->MakeFrom(seed, name);
      batch += sorvane::ToUtf8(std::u32string(name.data(), made.length)) + "\n";
    }
  EXPECT_EQ(batch,
            "Атрим\nМистяслип\nАлесла\nЛалитейя\nКодина\n"
            "Jelych\nCarelled\nDoy\nChetrenie\nDanese\n");
}
