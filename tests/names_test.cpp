#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <numeric>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "names/alphabet.hpp"
#include "names/bulk.hpp"
#include "names/bulk_seam.hpp"
#include "names/generators.hpp"
#include "names/random.hpp"
#include "names/utf8.hpp"
#include "tests/golden.hpp"
#include "tests/names_support.hpp"
#include "tests/support.hpp"

using namespace sorvane;
using golden::SetLetter;
using support::GeneratedName;
using support::MakeEngName;
using support::MakeName;
using support::MakeRusName;
using support::Random;
using support::RandSeed;

namespace {

std::string U8(const GeneratedName& name) {
  return name ? ToUtf8(*name) : "<none>";
}

std::u32string Eng(const WeightTables& t) {
  auto n = MakeEngName(t.eweiVowels, t.eweiConsonants);
  EXPECT_TRUE(n.has_value());
  return n.value_or(U"");
}
std::u32string Rus(const WeightTables& t) {
  auto n = MakeRusName(t.rweiVowels, t.rweiConsonants);
  EXPECT_TRUE(n.has_value());
  return n.value_or(U"");
}
std::u32string Name(Language lang, const WeightTables& t) {
  return lang == Language::English ? Eng(t) : Rus(t);
}

// Sum of a table; 0 means none of its letters can be drawn.
std::int32_t TableSum(std::span<const std::int32_t> table) {
  return std::accumulate(table.begin(), table.end(), std::int32_t{0});
}

// Draws one letter of `letters` by weight (total = the table's sum, at least 1), drawing
// again up to ten times while the result equals `previous` (U'_' at the start of a name):
// the draw as it reads, where the generators use prepared look-up tables.
char32_t WeightedDraw(std::u32string_view letters, std::span<const std::int32_t> weights,
                      std::int32_t total, char32_t previous) {
  for (int attempt = 1;; ++attempt) {
    const std::int32_t r = Random(total);
    std::int32_t acc = 0;
    std::size_t i = 0;
    while (!(r < acc + weights[i])) acc += weights[i++];
    if (letters[i] != previous || attempt >= kRepeatDraws) return letters[i];
  }
}

// A straightforward transcription of the generators: linear-scan draws through
// WeightedDraw and Random on the global stream, no look-up tables, no draw budget.
std::u32string ReferenceName(Language lang, const WeightTables& t) {
  const bool eng = lang == Language::English;
  const std::u32string_view vl = AlphabetOf(lang).vowels, cl = AlphabetOf(lang).consonants;
  const std::span<const std::int32_t> vw = t.vowels(lang), cw = t.consonants(lang);
  const std::int32_t vs = TableSum(vw), cs = TableSum(cw);
  if (vs == 0 && cs == 0) return U"";
  std::u32string name;
  do {
    int syllables = Random(6) + 1;
    name.clear();
    int consRun = 0;
    char32_t prev = U'_';
    auto consonant = [&](std::u32string& syl) {
      if (cs > 0 && (!eng || prev != U'q') && consRun < 2 && Random(2) == 0) {
        const char32_t c = WeightedDraw(cl, cw, cs, prev);
        const std::u32string_view blocked = eng ? U"qhxj" : U"йъьц";
        if (blocked.find(c) != blocked.npos && cl.find(prev) != cl.npos) return;
        prev = c;
        syl += c;
        ++consRun;
      }
    };
    while (syllables > 0) {
      std::u32string syl;
      consonant(syl);
      if (vs > 0 && Random(2) == 0) {
        consRun = 0;
        const char32_t c = WeightedDraw(vl, vw, vs, prev);
        const bool sign = c == U'ъ' || c == U'ь';
        if (!(sign && syl.empty())) {
          prev = c;
          syl += c;
          if (eng && (c == U'e' || c == U'o') && syl.size() >= 2 && Random(2) == 0) syl += c;
          if (sign && Random(2) == 0) syl += c;
        }
      }
      consonant(syl);
      name += syl;
      --syllables;
    }
  } while (name.size() < 2);
  for (const char32_t sign : {U'ь', U'ъ'}) {
    const std::u32string twice(2, sign);
    for (std::size_t p; (p = name.find(twice)) != name.npos;) name.erase(p, 1);
  }
  name[0] = UpperRusEng(name[0]);
  return name;
}

WeightTables RandomTables(std::uint32_t& state) {
  WeightTables t;
  // Sparse and skewed tables reach the rules (q, signs, й, ц) far more often than uniform ones.
  for (const std::span<std::int32_t> table : t.all()) {
    for (std::int32_t& w : table) {
      const std::uint32_t r = NextRandom(state, 4);
      w = r == 0 ? 0 : static_cast<std::int32_t>(NextRandom(state, r == 1 ? 4 : 101));
    }
  }
  t.rweiVowels[0] = std::max(t.rweiVowels[0], 1);  // keep every setting possible
  t.eweiVowels[0] = std::max(t.eweiVowels[0], 1);
  return t;
}

}  // namespace

TEST(alphabet, UpperRusEngMapsLettersOnly) {
  struct Case {
    std::u32string_view in, out;
  } cases[] = {
      {U"", U""},
      {U"ё", U"Ё"},
      {U"Ё", U"Ё"},
      {U"Бобик bella", U"БОБИК BELLA"},
      {U"абвгдеёжзийклмнопрстуфхцчшщъыьэюя", U"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"},
      {U"abcdefghijklmnopqrstuvwxyz", U"ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      {U"12 ,.\r\n-_ßéіґ", U"12 ,.\r\n-_ßéіґ"},  // outside both alphabets: unchanged
  };
  for (const auto& c : cases) EXPECT_EQ(UpperRusEng(c.in), c.out) << ToUtf8(c.in);
}

TEST(alphabet, TablesAndSums) {
  EXPECT_EQ(kWeightCount, 59u);
  const auto t = WeightTables::Filled(10);
  EXPECT_EQ(TableSum(t.rweiConsonants), 210);
  EXPECT_EQ(TableSum(WeightTables::Filled(0).eweiVowels), 0);
  // A language's tables and its alphabet go together, and the four tables keep file order.
  for (const Language lang : {Language::Russian, Language::English}) {
    EXPECT_EQ(t.vowels(lang).size(), AlphabetOf(lang).vowels.size());
    EXPECT_EQ(t.consonants(lang).size(), AlphabetOf(lang).consonants.size());
  }
  const std::array<const std::int32_t*, 4> fileOrder{t.rweiVowels.data(), t.rweiConsonants.data(),
                                                     t.eweiVowels.data(), t.eweiConsonants.data()};
  for (std::size_t i = 0; i < fileOrder.size(); ++i) EXPECT_EQ(t.all()[i].data(), fileOrder[i]);
}

TEST(random, StreamFromSeedZero) {
  RandSeed = 0;
  EXPECT_EQ(Random(6), 0);
  EXPECT_EQ(RandSeed, 1u);
  EXPECT_EQ(Random(6), 0);
  EXPECT_EQ(RandSeed, 134775814u);
  RandSeed = 0;
  EXPECT_EQ(Random(2), 0);
  RandSeed = 0xFFFFFFFFu;  // wraps modulo 2^32
  Random(1000);
  EXPECT_EQ(RandSeed, 0xFFFFFFFFu * 134775813u + 1u);
}

TEST(random, WeightedDrawScansByWeight) {
  const std::array<std::int32_t, 3> w{3, 0, 1};
  // Find seeds that give each r, then check the selected letter.
  for (std::uint32_t want = 0; want < 4; ++want) {
    std::uint32_t seed = 0;
    for (;; ++seed) {
      std::uint32_t probe = seed;
      if (NextRandom(probe, 4) == want) break;
    }
    RandSeed = seed;
    EXPECT_EQ(WeightedDraw(U"xyz", w, 4, U'_'), want < 3 ? U'x' : U'z') << "r=" << want;
  }
}

TEST(random, WeightedDrawRepeatsOnlyOnEleventhDraw) {
  const std::array<std::int32_t, 2> w{1, 0};
  RandSeed = 12345;
  EXPECT_EQ(WeightedDraw(U"ab", w, 1, U'a'), U'a');
  std::uint32_t expected = 12345;
  for (int i = 0; i < kRepeatDraws; ++i) NextRandom(expected, 1);
  EXPECT_EQ(RandSeed, expected);
}

TEST(generators, FiveNamesFromSeedZero) {
  struct Case {
    Language lang;
    std::vector<std::string> names;
  } cases[] = {
      {Language::English, {"Wef", "Cahtu", "Fivmytydoot", "Urawb", "Dcyh"}},
      {Language::Russian, {"Чи", "Кави", "Юемуч", "Чен", "Тюв"}},
  };
  const auto t = WeightTables::Filled(10);
  for (const auto& c : cases) {
    RandSeed = 0;
    std::vector<std::string> got;
    for (int i = 0; i < 5; ++i) got.push_back(ToUtf8(Name(c.lang, t)));
    EXPECT_EQ(got, c.names);
  }
}

TEST(batch, FirstBatchForSeedsTwoAndZero) {
  struct Case {
    std::uint32_t seed;
    std::vector<std::string> names;
  } cases[] = {
      {2, support::SplitLines(golden::kSeedTwoBatch)},
      {0, {"Чи", "Кави", "Юемуч", "Чен", "Тюв", "Sa", "Cweafeq", "Caoscarpi", "Rmu", "Omdox"}},
  };
  const auto t = WeightTables::Filled(10);
  for (const auto& c : cases) {
    RandSeed = c.seed;
    std::vector<std::string> got;
    for (int i = 0; i < 5; ++i) got.push_back(ToUtf8(Rus(t)));
    for (int i = 0; i < 5; ++i) got.push_back(ToUtf8(Eng(t)));
    EXPECT_EQ(got, c.names) << "seed " << c.seed;
  }
}

// The generators look letters up in prepared tables; the reference scans linearly as
// described. Any difference in draws, rules or stream order shows up here.
TEST(generators, MatchReferenceOnManyWeightSettings) {
  std::uint32_t state = 7;
  for (int setting = 0; setting < 300; ++setting) {
    const WeightTables t = RandomTables(state);
    for (const Language lang : {Language::English, Language::Russian}) {
      const std::uint32_t seed = NextRandom(state, 0xFFFFFFFFu);
      RandSeed = seed;
      std::vector<std::u32string> want;
      for (int i = 0; i < 20; ++i) want.push_back(ReferenceName(lang, t));
      const std::uint32_t endSeed = RandSeed;
      RandSeed = seed;
      for (int i = 0; i < 20; ++i) {
        const auto got = Name(lang, t);
        ASSERT_EQ(ToUtf8(got), ToUtf8(want[static_cast<std::size_t>(i)]))
            << "setting " << setting << " name " << i;
      }
      EXPECT_EQ(RandSeed, endSeed);
    }
  }
}

// Lower-cases the first letter back, so that the rules can be checked on plain letters.
std::u32string LowerFirst(std::u32string name) {
  for (const std::u32string_view lower :
       {std::u32string_view(U"abcdefghijklmnopqrstuvwxyz"),
        std::u32string_view(U"абвгдеёжзийклмнопрстуфхцчшщъыьэюя")})
    for (const char32_t c : lower)
      if (UpperRusEng(c) == name[0]) {
        name[0] = c;
        return name;
      }
  ADD_FAILURE() << "first letter is not an upper-case letter: " << ToUtf8(name);
  return name;
}

bool In(std::u32string_view set, char32_t c) {
  return set.find(c) != std::u32string_view::npos;
}

// The letter rules of each language, checked on every name of many weight settings.
TEST(generators, RulesHoldOnEveryName) {
  struct Rules {
    Language lang;
    std::uint32_t settingsSeed;
    std::u32string_view neverAfterConsonant;
    std::u32string_view onlyAfterConsonant;  // so never first either
    std::u32string_view noConsonantAfter;
    bool atMostTwoConsonantsInARow;
  } cases[] = {
      {Language::English, 99, U"qhxj", U"", U"q", true},
      {Language::Russian, 5, U"йц", U"ъь", U"", false},
  };
  for (const Rules& c : cases) {
    const Alphabet letters = AlphabetOf(c.lang);
    const auto consonant = [&](char32_t l) { return In(letters.consonants, l); };
    std::uint32_t state = c.settingsSeed;
    RandSeed = 1;
    for (int setting = 0; setting < 200; ++setting) {
      const WeightTables t = RandomTables(state);
      for (int i = 0; i < 50; ++i) {
        const std::u32string name = Name(c.lang, t);
        ASSERT_GE(name.size(), 2u);
        const std::u32string s = LowerFirst(name);
        for (std::size_t k = 0; k < s.size(); ++k) {
          ASSERT_TRUE(In(letters.vowels, s[k]) || consonant(s[k])) << ToUtf8(name);
          const bool prevCons = k >= 1 && consonant(s[k - 1]);
          EXPECT_FALSE(prevCons && In(c.neverAfterConsonant, s[k])) << ToUtf8(name);
          EXPECT_TRUE(!In(c.onlyAfterConsonant, s[k]) || prevCons) << ToUtf8(name);
          EXPECT_FALSE(k >= 1 && In(c.noConsonantAfter, s[k - 1]) && consonant(s[k]))
              << ToUtf8(name);
          EXPECT_FALSE(c.atMostTwoConsonantsInARow && k >= 2 && consonant(s[k - 2]) && prevCons &&
                       consonant(s[k]))
              << "three consonants: " << ToUtf8(name);
        }
      }
    }
  }
}

TEST(generators, AllZeroWeightsGiveEmptyNameWithoutDrawing) {
  const auto t = WeightTables::Filled(0);
  RandSeed = 4242;
  EXPECT_EQ(U8(MakeEngName(t.eweiVowels, t.eweiConsonants)), "");
  EXPECT_EQ(U8(MakeRusName(t.rweiVowels, t.rweiConsonants)), "");
  EXPECT_EQ(RandSeed, 4242u);
}

// Settings with a single weighted letter (or two) have fully predictable names.
TEST(generators, OneOrTwoWeightedLetters) {
  RandSeed = 3;
  auto only = [](Language lang, std::initializer_list<char32_t> letters) {
    WeightTables t = WeightTables::Filled(0);
    for (const char32_t c : letters) SetLetter(t, lang, c, 10);
    return t;
  };
  std::vector<std::size_t> lengths;
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(ToUtf8(Eng(only(Language::English, {U'b'}))), "Bb");
    EXPECT_EQ(ToUtf8(Rus(only(Language::Russian, {U'б'}))), "Бб");
    const std::u32string a = Eng(only(Language::English, {U'a'}));
    EXPECT_EQ(a, std::u32string(U"A").append(a.size() - 1, U'a'));
    lengths.push_back(a.size());
    const std::u32string ra = Rus(only(Language::Russian, {U'а'}));
    EXPECT_EQ(ra, std::u32string(U"А").append(ra.size() - 1, U'а'));
    EXPECT_TRUE(ra.size() >= 2 && ra.size() <= 6) << ToUtf8(ra);
    const std::u32string yo = Rus(only(Language::Russian, {U'ё'}));
    EXPECT_EQ(yo[0], U'Ё');
    const std::u32string bs = Rus(only(Language::Russian, {U'б', U'ь'}));
    EXPECT_TRUE(bs.starts_with(U"Бь") || bs.starts_with(U"Бб")) << ToUtf8(bs);
  }
  EXPECT_EQ(*std::min_element(lengths.begin(), lengths.end()), 2u);
  EXPECT_EQ(*std::max_element(lengths.begin(), lengths.end()), 6u);
}

// Weights from which no name of two letters can be drawn are refused rather than looping.
TEST(generators, ImpossibleWeightsAreRefused) {
  for (const golden::Setting& c : golden::kImpossibleSettings) {
    const WeightTables t = c.Tables();
    RandSeed = 77;
    const GeneratedName name = c.language == Language::English
                                   ? MakeEngName(t.eweiVowels, t.eweiConsonants)
                                   : MakeRusName(t.rweiVowels, t.rweiConsonants);
    EXPECT_FALSE(name.has_value()) << c.what << " gave " << U8(name);
  }
}

// Rare but possible: the second letter needs a long run of equal draws.
TEST(generators, RareButPossibleWeightsStillMakeNames) {
  const WeightTables t = golden::kRarePossibleSetting.Tables();
  RandSeed = 0;
  for (int i = 0; i < 20; ++i) {
    const GeneratedName name = MakeEngName(t.eweiVowels, t.eweiConsonants);
    ASSERT_TRUE(name.has_value()) << "name " << i;
    EXPECT_EQ(name->size(), 2u);
    EXPECT_TRUE(In(U"BC", (*name)[0]) && In(U"bc", (*name)[1])) << U8(name);
  }
}

TEST(bulk, SkipDrawsEqualsDrawing) {
  for (const std::uint64_t steps : {0ull, 1ull, 2ull, 7ull, 1000ull, 123457ull}) {
    std::uint32_t seed = 99;
    for (std::uint64_t i = 0; i < steps; ++i) NextRandom(seed, 1);
    EXPECT_EQ(SkipDraws(99, steps), seed) << steps;
  }
}

namespace {
// What a stream handed out, pulled to its end.
struct Pulled {
  std::string text;  // the lines
  std::uint32_t seed;
  bool impossible = false;
};

// Every name as a line, as the command line's output takes them.
[[maybe_unused]] Pulled PullLines(const NameMaker& maker, std::uint32_t seed, std::uint64_t count,
                                  const BulkSeam& seam = {}) {
  NameStream stream(maker, seed, count, NameStream::Form::kLines, seam);
  Pulled pulled;
  std::array<char, kMostLinesAtOnce * kMaxLineBytes> room{};
  for (NameRun run = stream.Next(room);; run = stream.Next(room)) {
    pulled.text.append(room.data(), run.bytes);
    pulled.impossible = run.impossible;
    if (run.count == 0) break;
  }
  pulled.seed = stream.seed();
  return pulled;
}

// The first `wanted` names as code points, as a filter that wants that many takes them,
// the stream ended just after the last.
[[maybe_unused]] Pulled PullTaking(const NameMaker& maker, std::uint32_t seed, std::uint64_t count,
                                   std::uint64_t wanted, const BulkSeam& seam = {}) {
  NameStream stream(maker, seed, count, NameStream::Form::kCodePoints, seam);
  Pulled pulled;
  for (NameRun run = stream.Next(); wanted != 0; run = stream.Next()) {
    pulled.impossible = run.impossible;
    if (run.count == 0) break;
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(run.count, wanted));
    char line[kMaxLineBytes];
    for (std::size_t k = 0; k < n; ++k)
      pulled.text.append(line, PutLine(maker.language(), run.names[k], run.lengths[k], line));
    wanted -= n;
    if (wanted == 0) stream.EndAfter(n);
  }
  pulled.seed = stream.seed();
  return pulled;
}

// The lines of the next `count` names of one call after another from RandSeed.
[[maybe_unused]] std::string LinesOneAfterAnother(Language lang, const WeightTables& t,
                                                  std::uint64_t count) {
  NameMaker sequential(lang, t);
  std::string lines;
  for (std::uint64_t i = 0; i < count; ++i) lines += ToUtf8(*MakeName(sequential)) + "\n";
  return lines;
}
}  // namespace

// The second thread, which a plain build leaves out.
#if !defined(SORVANE_PLAIN)
std::jthread NoThread(std::function<void(std::stop_token)>) {
  throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}

// The bulk path must give exactly the names, and the final state, of one call after
// another, whatever the weights, however the rounds fall, whether or not a second thread
// helps, and whether the names come as lines or as code points; a caller that stops early
// leaves the stream just after its last name.
TEST(bulk, MakeNamesEqualsOneCallAfterAnother) {
  struct Case {
    const char* what;
    BulkSeam options;
    bool secondThreadHelps;
  };
  const Case cases[] = {
      {"two CPUs", {.round = 512, .secondThreadFirst = true, .cpus = 2}, true},
      {"one CPU", {.round = 512, .secondThreadFirst = true, .cpus = 1}, false},
      {"no thread can start",
       {.round = 512, .secondThreadFirst = true, .cpus = 2, .startThread = NoThread},
       false},
  };
  std::uint32_t state = 11;
  for (const bool screened : {false, true}) {
    for (const Case& c : cases) {
      for (int setting = 0; setting < 12; ++setting) {
        const WeightTables t = setting == 0 ? WeightTables::Filled(10) : RandomTables(state);
        for (const Language lang : {Language::English, Language::Russian}) {
          const NameMaker maker(lang, t);
          const std::uint64_t count = 5000 + static_cast<std::uint64_t>(setting) * 37;
          // Every third run the screen stops part-way into a round of the second thread.
          const std::uint64_t wanted = setting % 3 == 2 && screened ? count - 700 : count;
          const std::uint32_t seed = NextRandom(state, 0xFFFFFFFFu);
          std::uint64_t fromSecondThread = 0;
          BulkSeam options = c.options;
          options.fromSecondThread = &fromSecondThread;
          const Pulled pulled = screened ? PullTaking(maker, seed, count, wanted, options)
                                         : PullLines(maker, seed, count, options);
          ASSERT_FALSE(pulled.impossible);
          if (c.secondThreadHelps)
            EXPECT_GT(fromSecondThread, count / 4) << "the second thread's names were never used";
          else
            EXPECT_EQ(fromSecondThread, 0u) << c.what;
          RandSeed = seed;
          const std::string want = LinesOneAfterAnother(lang, t, wanted);
          const char* how = screened ? ", screened" : ", straight";
          EXPECT_TRUE(pulled.text == want) << c.what << ", setting " << setting << how;
          EXPECT_EQ(pulled.seed, RandSeed) << c.what << ", setting " << setting << how;
        }
      }
    }
  }
}

#endif  // !SORVANE_PLAIN

// Names made straight into lines of UTF-8 are the names of one call after another, with the
// same state after them: also where a name cannot be made (the draws are counted there only
// once a name comes near the budget), where every weight is 0, and in pieces of any size.
TEST(bulk, LinesAreTheNamesOneAfterAnother) {
  std::vector<std::pair<std::string, WeightTables>> settings = {
      {"all 10", WeightTables::Filled(10)},
      {"all 0", WeightTables::Filled(0)},
      {std::string(golden::kRarePossibleSetting.what), golden::kRarePossibleSetting.Tables()},
      // Tens of thousands of attempts for many a name: they are counted again from the start.
      {"slow", golden::Setting{"", Language::Russian, U"аоъь", {1, 1, 100, 100}}.Tables()}};
  for (const golden::Setting& c : golden::kImpossibleSettings)
    settings.emplace_back(c.what, c.Tables());
  std::uint32_t state = 21;
  for (int i = 0; i < 8; ++i) {
    WeightTables t = RandomTables(state);
    if (i == 6) std::ranges::fill(t.eweiVowels, 0), std::ranges::fill(t.rweiVowels, 0);
    if (i == 7) std::ranges::fill(t.eweiConsonants, 0), std::ranges::fill(t.rweiConsonants, 0);
    settings.emplace_back("random " + std::to_string(i), t);
  }
  for (const auto& [what, t] : settings) {
    for (const Language lang : {Language::English, Language::Russian}) {
      const NameMaker maker(lang, t);
      const bool slow = what == "slow" || what == golden::kRarePossibleSetting.what;
      const std::size_t n = slow ? 100 : 4000;
      const std::uint32_t start = NextRandom(state, 0xFFFFFFFFu);
      std::uint32_t seed = start;
      std::string want;
      bool impossible = false;
      for (std::size_t i = 0; i < n && !impossible; ++i) {
        std::array<char32_t, kMaxNameLength> name{};
        const NameMaker::Result made = maker.MakeFrom(seed, name);
        impossible = made.outcome == NameMaker::Outcome::Impossible;
        if (!impossible) want += ToUtf8(std::u32string_view(name.data(), made.length)) + "\n";
      }
      std::uint32_t linesSeed = start;
      std::string lines;
      bool stopped = false;
      for (std::size_t done = 0, piece = 1; done < n && !stopped; piece = piece % 64 + 7) {
        const std::size_t k = std::min(piece, n - done);
        std::vector<char> room(k * kMaxLineBytes);  // exactly: ASan sees a line past it
        const NameMaker::Lines made = maker.MakeLines(linesSeed, k, room);
        lines.append(room.data(), made.bytes);
        stopped = made.impossible;
        if (!stopped) {
          ASSERT_EQ(made.names, k) << what;
        }
        done += made.names;
      }
      const char* language = lang == Language::English ? ", English" : ", Russian";
      EXPECT_TRUE(lines == want) << what << language;
      EXPECT_EQ(stopped, impossible) << what << language;
      EXPECT_EQ(linesSeed, seed) << what << language;
    }
  }
}

#if !defined(SORVANE_PLAIN)
namespace {
std::atomic<int> lateThreads{0};

// A second thread on a busy machine: it gets to run only once the next round has begun,
// and then makes its whole share, too late for any round to use.
std::jthread LateThread(std::function<void(std::stop_token)> work) {
  const int mine = lateThreads.fetch_add(1);
  return std::jthread([work = std::move(work), mine] {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (lateThreads.load() <= mine + 1 && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    work(std::stop_token{});
  });
}
}  // namespace

// The buffers of a round's second thread serve again two rounds later: names it made that
// late must not be taken for the new round's.
TEST(bulk, ALateSecondThreadLendsNoOldNames) {
  lateThreads = 0;
  const NameMaker maker(Language::English, WeightTables::Filled(10));
  const Pulled pulled =
      PullLines(maker, 5, 4096, {.round = 512, .cpus = 2, .startThread = LateThread});
  RandSeed = 5;
  EXPECT_TRUE(pulled.text ==
              LinesOneAfterAnother(Language::English, WeightTables::Filled(10), 4096));
}

// A caller that gives up on a stream (its output failed) while the second thread runs: the
// thread is stopped with the stream rather than left running or torn down unjoined.
TEST(bulk, AStreamGivenUpStopsTheSecondThread) {
  const NameMaker maker(Language::English, WeightTables::Filled(10));
  // Names of about 8 bytes: within the first name, and in the first and second rounds.
  for (const std::uint64_t giveUpAt : {10ull, 8000ull, 24000ull, 40000ull}) {
    for (const NameStream::Form form : {NameStream::Form::kLines, NameStream::Form::kCodePoints}) {
      NameStream stream(maker, 5, 1'000'000, form, {.round = 4096, .cpus = 2});
      std::array<char, kMostLinesAtOnce * kMaxLineBytes> room{};
      std::uint64_t bytes = 0;
      while (bytes < giveUpAt) {
        const NameRun run = stream.Next(room);
        ASSERT_NE(run.count, 0u);
        bytes += form == NameStream::Form::kLines ? run.bytes : 8 * run.count;
      }
    }
  }
}

TEST(bulk, ImpossibleWeightsStopTheBulkPath) {
  WeightTables t = WeightTables::Filled(0);
  t.rweiVowels[10] = 10;  // only ъ
  const NameMaker maker(Language::Russian, t);
  for (const bool screened : {false, true}) {
    const Pulled pulled = screened ? PullTaking(maker, 3, 5000, 5000, {.round = 512, .cpus = 2})
                                   : PullLines(maker, 3, 5000, {.round = 512, .cpus = 2});
    EXPECT_TRUE(pulled.impossible);
    EXPECT_TRUE(pulled.text.empty());
  }
}
#endif  // !SORVANE_PLAIN
