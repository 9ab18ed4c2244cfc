// The filters that look at a name's ends and the built-in rude words, judged one name at a
// time; the names a run prints with them are compared with the command line's in cli_test.

#include "filters/filters.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "filters/affixes.hpp"
#include "filters/rude_words.hpp"
#include "names/alphabet.hpp"
#include "names/utf8.hpp"
#include "tests/judge_one.hpp"

namespace {

using sorvane::Gender;
using sorvane::Language;

std::vector<std::u32string> Affixes(std::initializer_list<const char*> texts) {
  std::vector<std::u32string> out;
  for (const char* text : texts) out.push_back(sorvane::AffixFromText(text));
  return out;
}

Language LanguageOf(const std::u32string& name) {
  return name[0] < 0x80 ? Language::English : Language::Russian;
}

}  // namespace

TEST(filters, BeginningsEndingsAndGenderEachApplyToTheirOwnLanguage) {
  struct Case {
    std::vector<std::u32string> starts, ends;
    Gender gender;
    std::vector<std::u32string> pass, fail;
  };
  const std::vector<Case> cases = {
      // A beginning in one alphabet leaves the other language's names alone; any one passes.
      {Affixes({"К"}), {}, Gender::kAny, {U"Кира", U"Кк", U"Mark", U"Zed"}, {U"Ира", U"Ак"}},
      {Affixes({"к", "K"}), {}, Gender::kAny, {U"Кира", U"Kate"}, {U"Ира", U"Mark"}},
      {Affixes({"Ёл", "ma", "ZE"}),
       {},
       Gender::kAny,
       {U"Ёлка", U"Mark", U"Zed"},
       {U"Елка", U"Ёж", U"Kate", U"Zoe"}},
      {{},
       Affixes({"на", "ИЯ"}),
       Gender::kAny,
       {U"Анна", U"Мария", U"Kate"},
       {U"Иван", U"Ня", U"Нан"}},
      {{}, Affixes({"ЬЯ", "son"}), Gender::kAny, {U"Дарья", U"Jackson"}, {U"Дария", U"Jack"}},
      // Both must hold, and a name shorter than an affix holds none.
      {Affixes({"Ан"}), Affixes({"на"}), Gender::kAny, {U"Анна", U"Ана"}, {U"Ан", U"Антон"}},
      // The gender table: the last letter alone, in either case.
      {{},
       {},
       Gender::kFemale,
       {U"Анна", U"Мария", U"Anna", U"Grace", U"Naomi"},
       {U"Иван", U"Игорь", U"Любовь", U"Олесе", U"John", U"Leo", U"Lucy", U"Lulu"}},
      {{},
       {},
       Gender::kMale,
       {U"Иван", U"Андрей", U"Глеб", U"John", U"Leo", U"Max"},
       {U"Анна", U"Игорь", U"Ило", U"Anna", U"Lucy", U"Grace"}},
      // Gender and an ending together.
      {{}, Affixes({"на", "e"}), Gender::kFemale, {U"Анна", U"Kate"}, {U"Иван", U"Jon", U"Мария"}},
  };
  for (const Case& c : cases) {
    sorvane::FilterOptions options;
    options.startsWith = c.starts;
    options.endsWith = c.ends;
    options.gender = c.gender;
    sorvane::NameFilter filter(options, 0);
    for (const std::u32string& name : c.pass)
      EXPECT_TRUE(sorvane::testing_filters::Passes(filter, LanguageOf(name), name))
          << sorvane::ToUtf8(name);
    for (const std::u32string& name : c.fail)
      EXPECT_FALSE(sorvane::testing_filters::Passes(filter, LanguageOf(name), name))
          << sorvane::ToUtf8(name);
    // The empty name of all-zero weights is no name: it passes.
    EXPECT_TRUE(sorvane::testing_filters::Passes(filter, Language::Russian, std::u32string()));
  }
}

TEST(filters, AnAffixIsLettersOfOneAlphabet) {
  EXPECT_EQ(sorvane::AffixFromText("ёж"), U"ЁЖ");
  EXPECT_EQ(sorvane::AffixFromText("Mc"), U"MC");
  for (const char* text : {"", "К1", "Кk", "o'", "ä", "К ", "\xFF"})
    EXPECT_THROW(sorvane::AffixFromText(text), sorvane::FaultError) << text;
}

TEST(filters, CleanRefusesRudeNamesAndKeepsOrdinaryOnes) {
  const std::vector<std::u32string> rude = {
      U"Хуй",    U"Хуёк",    U"Пизда",        U"Распиздяй", U"Ёбарь",  U"Ебало", U"Заебун",
      U"Блядь",  U"Сука",    U"Мудак",        U"Дрочила",   U"Залупа", U"Жопа",  U"Говно",
      U"Пидор",  U"Шлюха",   U"Гандон",       U"Мразь",     U"Дебил",  U"Чмо",   U"Ублюдок",
      U"Хер",    U"Fuck",    U"Motherfucker", U"Shit",      U"Cunt",   U"Dick",  U"Cock",
      U"Bitch",  U"Whore",   U"Slut",         U"Twat",      U"Wanker", U"Fag",   U"Nigger",
      U"Prick",  U"Bastard", U"Pizda",        U"Huy",       U"Blyat",  U"Suka",  U"Asshole",
      U"Retard", U"Cum",     U"Tits",         U"Porn",
  };
  const std::vector<std::u32string> ordinary = {
      U"Глеб",  U"Хуан",    U"Хулио",   U"Сергей",   U"Анна",      U"Ярослав", U"Ребекка",
      U"Ефим",  U"Сусанна", U"Людмила", U"Nigel",    U"Cassandra", U"Arsenio", U"Janus",
      U"Titus", U"Hui",     U"Scott",   U"Penelope", U"Michael",   U"Susan",
  };
  sorvane::FilterOptions options;
  options.clean = true;
  sorvane::NameFilter filter(options, 0);
  for (const std::u32string& name : rude)
    EXPECT_FALSE(sorvane::testing_filters::Passes(filter, LanguageOf(name), name))
        << sorvane::ToUtf8(name);
  for (const std::u32string& name : ordinary)
    EXPECT_TRUE(sorvane::testing_filters::Passes(filter, LanguageOf(name), name))
        << sorvane::ToUtf8(name);
  // Every root of the list is kept and goes, in either case: none is dropped as a line no
  // name could hold.
  const std::string_view list = sorvane::RudeWordList();
  std::size_t roots = 0;
  for (std::size_t at = 0; at < list.size(); at = list.find('\n', at) + 1, ++roots) {
    const std::u32string root =
        sorvane::DecodeUtf8(list.substr(at, list.find('\n', at) - at)).value();
    ASSERT_FALSE(root.empty() || root[0] == U'#') << "comments and blank lines are left out";
    const std::u32string name = sorvane::UpperRusEng(root.substr(0, 1)) + root.substr(1);
    EXPECT_FALSE(sorvane::testing_filters::Passes(filter, LanguageOf(root), name))
        << sorvane::ToUtf8(root);
  }
  EXPECT_GT(roots, 100u);
  // Without --clean the same names pass.
  sorvane::NameFilter plain(sorvane::FilterOptions{}, 0);
  EXPECT_TRUE(sorvane::testing_filters::Passes(plain, Language::Russian, U"Хуй"));
}

TEST(filters, AFilterNoNameCanPassIsToldBeforeAnyNameIsMade) {
  const sorvane::WeightTables ten = sorvane::WeightTables::Filled(10);
  sorvane::WeightTables noA = ten;
  noA.rweiVowels[0] = 0;      // а
  noA.rweiVowels[9] = 0;      // я
  noA.eweiConsonants[7] = 0;  // k
  struct Case {
    Language language;
    const sorvane::WeightTables* weights;
    std::size_t maxLength;
    std::vector<std::u32string> starts, ends;
    Gender gender;
    const char* message;  // "" when some name may pass
  };
  const std::vector<Case> cases = {
      {Language::Russian, &ten, 24, Affixes({"Ка"}), {}, Gender::kAny, ""},
      {Language::Russian,
       &noA,
       24,
       Affixes({"Ка"}),
       {},
       Gender::kAny,
       "no Russian name can start with \"КА\" with these weights"},
      // Any one beginning that can be made is enough.
      {Language::Russian, &noA, 24, Affixes({"Ка", "Ко"}), {}, Gender::kAny, ""},
      // A sign never starts a name; й and ц never follow a consonant; nor does a sign
      // follow anything else.
      {Language::Russian,
       &ten,
       24,
       Affixes({"Ъ", "Ь", "Бй", "Аъ"}),
       {},
       Gender::kAny,
       "no Russian name can start with \"Ъ\", \"Ь\", \"БЙ\", \"АЪ\" with these weights"},
      {Language::Russian, &ten, 24, {}, Affixes({"ь", "бъ"}), Gender::kAny, ""},
      {Language::Russian,
       &ten,
       24,
       {},
       Affixes({"аь"}),
       Gender::kAny,
       "no Russian name can end with \"АЬ\" with these weights"},
      // English: no consonant before q h x j, nothing but a vowel after q.
      {Language::English,
       &ten,
       24,
       Affixes({"Sh", "Qb"}),
       {},
       Gender::kAny,
       "no English name can start with \"SH\", \"QB\" with these weights"},
      {Language::English, &ten, 24, Affixes({"Sha", "Qu"}), {}, Gender::kAny, ""},
      {Language::English,
       &noA,
       24,
       Affixes({"K"}),
       {},
       Gender::kAny,
       "no English name can start with \"K\" with these weights"},
      // Longer than the longest name allowed.
      {Language::English,
       &ten,
       3,
       Affixes({"Mark"}),
       {},
       Gender::kAny,
       "no English name can start with \"MARK\" with these weights"},
      // The other language's affixes are not this one's concern.
      {Language::English, &ten, 24, Affixes({"Ъ"}), {}, Gender::kAny, ""},
      {Language::Russian,
       &noA,
       24,
       {},
       {},
       Gender::kFemale,
       "no female Russian name can be made from these weights"},
      {Language::Russian, &noA, 24, {}, {}, Gender::kMale, ""},
      // All-zero weights make empty names, which pass.
      {Language::Russian, nullptr, 24, Affixes({"Ъ"}), {}, Gender::kFemale, ""},
  };
  const sorvane::WeightTables zero = sorvane::WeightTables::Filled(0);
  for (const Case& c : cases) {
    const sorvane::WeightTables& w = c.weights ? *c.weights : zero;
    EXPECT_EQ(sorvane::NoNamePasses(c.language, w.vowels(c.language), w.consonants(c.language),
                                    c.maxLength, c.starts, c.ends, c.gender),
              c.message);
  }
}
