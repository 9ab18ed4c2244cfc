/*
 * Turns the beginnings, endings and gender a caller asks for into tables that judge names by
 * letter number, and explains when a set of weights leaves no name that could pass. AffixFromText
 * accepts the outside text and upper-cases it, and LanguageOfAffix then assigns each affix to one
 * language. The Affixes constructor compiles that language's share once, so that judging a name
 * afterwards is only table looks and, for names that get past those, the comparison in Any.
 * UnpassableReason works from the same affixes but lower-cases them again, because the weights are
 * indexed by the lower-case alphabet tables.
 */
#include "filters/affixes.hpp"

#include <algorithm>

#include "names/utf8.hpp"

namespace sorvane {
namespace {

constexpr std::u32string_view kRusSigns = U"ъь";
// Consonants that the generators never put straight after a consonant.
constexpr std::u32string_view kRusNeverAfterConsonant = U"йц";
constexpr std::u32string_view kEngNeverAfterConsonant = U"qhxj";

bool Holds(std::u32string_view letters, char32_t c) {
  return letters.find(c) != std::u32string_view::npos;
}

// The letter in lower case: the affixes are kept upper-cased, the tables in lower case.
char32_t Lower(char32_t upper) {
  // Found by trying each letter's upper case, a slow search that suits the few letters of an affix
  // but not every name.
  for (const Language language : {Language::Russian, Language::English}) {
    const Alphabet alphabet = AlphabetOf(language);
    for (const std::u32string_view letters : {alphabet.vowels, alphabet.consonants})
      for (const char32_t c : letters)
        if (UpperRusEng(c) == upper) return c;
  }
  // A character of neither alphabet comes back unchanged, so the callers' lookups in the tables
  // then fail to find it.
  return upper;
}

bool IsConsonant(Language language, char32_t lower) {
  return Holds(AlphabetOf(language).consonants, lower);
}

// Whether the generators' rules let `next` follow `before` (both lower case) in a name.
bool MayFollow(Language language, char32_t before, char32_t next) {
  // The Russian signs need a consonant before them, so a sign after a vowel is refused.
  if (language == Language::Russian) {
    if (Holds(kRusSigns, next)) return IsConsonant(language, before);  // only a leading one
    return !(IsConsonant(language, before) && Holds(kRusNeverAfterConsonant, next));
  }
  // After q only a non-consonant may come, whatever the list says: "qu" may stand, "qt" may not.
  // After other consonants the list decides, so "th" is refused while "ah" may stand.
  if (before == U'q') return !IsConsonant(language, next);
  return !(IsConsonant(language, before) && Holds(kEngNeverAfterConsonant, next));
}

std::string Quoted(const std::vector<std::u32string>& affixes) {
  std::string text;
  for (const std::u32string& affix : affixes)
    text += (text.empty() ? "\"" : ", \"") + ToUtf8(affix) + "\"";
  return text;
}

}  // namespace

// Both the constructor of Affixes and UnpassableReason take the endings from here, so the filter
// and its explanation agree.
std::u32string GenderEndings(Gender gender, Language language) {
  if (gender == Gender::kAny) return {};
  if (language == Language::Russian)
    return gender == Gender::kFemale ? U"ая" : std::u32string(RusConsonantLetters);
  return gender == Gender::kFemale ? U"aei" : std::u32string(EngConsonantLetters) + U"o";
}

Gender GenderNamed(std::string_view name) {
  return name == "female" ? Gender::kFemale : name == "male" ? Gender::kMale : Gender::kAny;
}

std::u32string AffixFromText(std::string_view text) {
  // The length is counted on decoded letters, not bytes, since a Russian letter takes two bytes in
  // UTF-8.
  const std::optional<std::u32string> decoded = DecodeUtf8(text);
  // Longer than the longest name, it could only end a run after a million names refused.
  if (!decoded || decoded->empty() || decoded->size() > kMaxNameLength)
    throw FaultError(Fault::kBadAffix, ShownValue(text));
  std::u32string affix = UpperRusEng(*decoded);
  // The whole affix is tried against one alphabet at a time, so a mix of Latin and Cyrillic
  // letters fails both and is refused.
  for (const Language language : {Language::Russian, Language::English})
    if (std::all_of(affix.begin(), affix.end(), [&](char32_t c) {
          const Alphabet alphabet = AlphabetOf(language);
          return Holds(alphabet.vowels, Lower(c)) || Holds(alphabet.consonants, Lower(c));
        }))
      return affix;
  throw FaultError(Fault::kBadAffix, ShownValue(text));
}

Language LanguageOfAffix(std::u32string_view affix) {
  // The first letter is enough because AffixFromText lets no mixed affix through: S is 0x53 and so
  // English, Cyrillic А is 0x410 and so Russian.
  return !affix.empty() && affix[0] < 0x80 ? Language::English : Language::Russian;
}

Affixes::Affixes(Language language, const std::vector<std::u32string>& startsWith,
                 const std::vector<std::u32string>& endsWith, Gender gender)
    : numbers_(language), gendered_(gender != Gender::kAny) {
  const auto numbered = [&](const std::vector<std::u32string>& affixes) {
    std::vector<std::string> kept;
    for (const std::u32string& affix : affixes) {
      // If every affix belongs to the other language the list stays empty, and this language's
      // names are then not restricted by it.
      if (LanguageOfAffix(affix) != language) continue;
      std::string letters;
      for (const char32_t c : affix) letters += static_cast<char>(numbers_(c));
      kept.push_back(letters);
    }
    return kept;
  };
  starts_ = numbered(startsWith);
  ends_ = numbered(endsWith);
  // Letter number 0 stands for no letter of the language, which no name has.
  const auto mark = [](Letters& letters, const std::vector<std::string>& affixes, bool last) {
    // With nothing asked, every entry is true, so the quick look in Passes refuses no name on this
    // account.
    if (affixes.empty()) letters.fill(true);
    for (const std::string& affix : affixes)
      letters[static_cast<std::uint8_t>(last ? affix.back() : affix.front())] = true;
  };
  mark(firstLetters_, starts_, false);
  mark(lastLetters_, ends_, true);
  if (!gendered_) genderLetters_.fill(true);
  for (const char32_t c : GenderEndings(gender, language)) genderLetters_[numbers_(c)] = true;
}

bool Affixes::Any(const std::vector<std::string>& affixes, std::span<const char32_t> name,
                  std::size_t at) const {
  if (affixes.empty()) return true;
  for (const std::string& affix : affixes) {
    if (affix.size() > name.size()) continue;
    // `at` is either 0 or the name's length, and the size check above keeps the subtraction from
    // wrapping. For a name of 6 letters and an ending of 2, `from` is 4 and letters 4 and 5 are
    // compared.
    const std::size_t from = at == 0 ? 0 : at - affix.size();
    std::size_t i = 0;
    while (i < affix.size() &&
           numbers_.OfLetter(name[from + i]) == static_cast<std::uint8_t>(affix[i]))
      ++i;
    if (i == affix.size()) return true;
  }
  return false;
}

std::string NoNamePasses(Language language, std::span<const std::int32_t> vowels,
                         std::span<const std::int32_t> consonants, std::size_t maxLength,
                         const std::vector<std::u32string>& startsWith,
                         const std::vector<std::u32string>& endsWith, Gender gender) {
  return UnpassableReason(language, vowels, consonants, maxLength, startsWith, endsWith, gender)
      .text;
}

FaultError::WholeReason UnpassableReason(Language language, std::span<const std::int32_t> vowels,
                                         std::span<const std::int32_t> consonants,
                                         std::size_t maxLength,
                                         const std::vector<std::u32string>& startsWith,
                                         const std::vector<std::u32string>& endsWith,
                                         Gender gender) {
  // A negative weight counts as 0 here.
  const auto zero = [](std::int32_t w) { return w <= 0; };
  if (std::all_of(vowels.begin(), vowels.end(), zero) &&
      std::all_of(consonants.begin(), consonants.end(), zero))
    return {};
  const Alphabet alphabet = AlphabetOf(language);
  // A letter's place in the alphabet table is also the place of its weight, so the spans must be
  // as long as the tables and `lower` must be in one of them.
  const auto weighted = [&](char32_t lower) {
    const std::size_t v = alphabet.vowels.find(lower), c = alphabet.consonants.find(lower);
    return v != std::u32string_view::npos ? vowels[v] > 0 : consonants[c] > 0;
  };
  // Whether a name may hold the affix (upper case) at its start, or anywhere after it.
  const auto possible = [&](const std::u32string& affix, bool atStart) {
    if (affix.size() > maxLength) return false;
    std::u32string lower;
    for (const char32_t c : affix) lower += Lower(c);
    if (!std::all_of(lower.begin(), lower.end(), weighted)) return false;
    // Only a beginning is refused for its leading sign; an ending may have a consonant before it.
    if (atStart && language == Language::Russian && Holds(kRusSigns, lower[0])) return false;
    for (std::size_t i = 1; i < lower.size(); ++i)
      if (!MayFollow(language, lower[i - 1], lower[i])) return false;
    return true;
  };
  const bool russian = language == Language::Russian;
  const std::string name = russian ? "Russian" : "English";
  // A filter that any one of its affixes lets a name through can be passed if one can.
  const auto noneOf = [&](const std::vector<std::u32string>& all, bool atStart) {
    std::vector<std::u32string> mine;
    for (const std::u32string& affix : all)
      if (LanguageOfAffix(affix) == language) mine.push_back(affix);
    // An empty string means no complaint: either no affix concerns this language or at least one
    // is possible. Quoted never returns an empty string for a list that has entries.
    return !mine.empty() &&
                   std::none_of(mine.begin(), mine.end(),
                                [&](const std::u32string& a) { return possible(a, atStart); })
               ? Quoted(mine)
               : std::string();
  };
  const std::string adjective = russian ? "русское" : "английское";
  // Beginnings, endings and gender are judged separately and the first failure is reported, so an
  // empty result does not promise that one name can meet them all together.
  if (const std::string starts = noneOf(startsWith, true); !starts.empty())
    return {"no " + name + " name can start with " + starts + " with these weights",
            "с этими весами ни одно " + adjective + " имя не может начинаться на " + starts};
  if (const std::string ends = noneOf(endsWith, false); !ends.empty())
    return {"no " + name + " name can end with " + ends + " with these weights",
            "с этими весами ни одно " + adjective + " имя не может заканчиваться на " + ends};
  const std::u32string last = GenderEndings(gender, language);
  // The gender test is needed because none_of is true for the empty endings of kAny. With a, e and
  // i all at weight 0, for example, no female English name can be made.
  if (gender != Gender::kAny && std::none_of(last.begin(), last.end(), weighted))
    return {std::string("no ") + (gender == Gender::kFemale ? "female " : "male ") + name +
                " name can be made from these weights",
            std::string("из этих весов нельзя составить ни одного ") +
                (gender == Gender::kFemale ? "женского " : "мужского ") +
                (russian ? "русского" : "английского") + " имени"};
  return {};
}

}  // namespace sorvane
