/*
 * Holds the filters as one constant table of rows and turns values given as text into
 * FilterOptions by it. A caller finds a row with FilterNamed or walks FilterRows, then passes it
 * to SetFilter, which checks the value by the row's kind before the row's own apply function
 * stores it. Those checks see one value at a time, so CheckFilterOptions compares the settings
 * with each other once all are in, and CheckOneAlphabet adds the rule for a run of one language. A
 * refused value or combination throws a FaultError with its message in English and in Russian.
 */
#include "filters/filter_table.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "names/generators.hpp"
#include "names/utf8.hpp"

namespace sorvane {
namespace {

// The shortest name that is not empty: the generators draw again below it.
constexpr std::uint32_t kShortestName = 2;

// The rows, in the order the command line's help lists them.
constexpr std::array<FilterRow, 8> kRows = {{
    {"unique", "unique", "unique", "unique", FilterKind::kFlag, 0, 1, 0, "", false, true,
     "never the same name twice in one run", "", "",
     [](FilterOptions& o, std::string_view, std::uint64_t on) { o.unique = on != 0; },
     [](const FilterOptions& o) { return o.unique; }},
    {"min-length", "min_length", "minLength", "min", FilterKind::kCount, 0, kMaxNameLength, 0, "",
     false, false, "only names of at least N letters", "A shortest length", "Наименьшая длина",
     [](FilterOptions& o, std::string_view, std::uint64_t n) { o.minLength = n; },
     [](const FilterOptions& o) { return o.minLength > 0; }},
    {"max-length", "max_length", "maxLength", "max", FilterKind::kCount, kShortestName,
     kMaxNameLength, kMaxNameLength, "", false, false, "only names of at most N letters",
     "A longest length", "Наибольшая длина",
     [](FilterOptions& o, std::string_view, std::uint64_t n) { o.maxLength = n; },
     [](const FilterOptions& o) { return o.maxLength < kMaxNameLength; }},
    {"exclude", "exclude", "exclude", "exclude", FilterKind::kList, 0, 0, 0, "", true, false,
     "never a name that contains a line of the list, in any case", "", "",
     [](FilterOptions& o, std::string_view lines, std::uint64_t) { o.excluded.AddList(lines); },
     [](const FilterOptions& o) { return !o.excluded.Empty(); }},
    {"starts-with", "starts_with", "startsWith", "start", FilterKind::kText, 1, kMaxNameLength, 0,
     "", true, true, "only names that start with the letters given, any one of them", "", "",
     [](FilterOptions& o, std::string_view text, std::uint64_t) {
       // The text is converted before the list grows, so a conversion that throws leaves the
       // earlier beginnings as they were.
       o.startsWith.push_back(AffixFromText(text));
     },
     [](const FilterOptions& o) { return !o.startsWith.empty(); }},
    {"ends-with", "ends_with", "endsWith", "end", FilterKind::kText, 1, kMaxNameLength, 0, "", true,
     true, "only names that end with the letters given, any one of them", "", "",
     [](FilterOptions& o, std::string_view text, std::uint64_t) {
       o.endsWith.push_back(AffixFromText(text));
     },
     [](const FilterOptions& o) { return !o.endsWith.empty(); }},
    {"gender", "gender", "gender", "gender", FilterKind::kChoice, 0, 0, 0, "female|male", false,
     true, "only female or male names, by their last letter", "", "",
     [](FilterOptions& o, std::string_view text, std::uint64_t) { o.gender = GenderNamed(text); },
     [](const FilterOptions& o) { return o.gender != Gender::kAny; }},
    {"clean", "clean", "clean", "clean", FilterKind::kFlag, 0, 1, 0, "", false, false,
     "no name holding a common rude word of either language", "", "",
     [](FilterOptions& o, std::string_view, std::uint64_t on) { o.clean = on != 0; },
     [](const FilterOptions& o) { return o.clean; }},
}};

// The option must be one of kRows' own: the search result is dereferenced without a test for the
// end, so pass only names written in the table, not a user's text.
const FilterRow& Row(std::string_view option) {
  return *std::find_if(kRows.begin(), kRows.end(),
                       [&](const FilterRow& row) { return row.option == option; });
}

// "female or male", "female, male or other": the choices as a message lists them.
std::string Listed(std::string_view choices, const char* orWord) {
  std::string listed(choices);
  // The last bar has to go first. Once it has become the word, the loop below can turn all
  // remaining bars into commas: "a|b|c" becomes "a|b or c", then "a, b or c". A single choice has
  // no bar and stays as it is.
  const std::size_t last = listed.rfind('|');
  if (last != std::string::npos) listed.replace(last, 1, std::string(" ") + orWord + " ");
  for (std::size_t bar; (bar = listed.find('|')) != std::string::npos;)
    listed.replace(bar, 1, ", ");
  return listed;
}

// Returns the number only if it lies in the row's range, both ends included. Text that is not a
// number and a number out of range are separate faults.
std::uint64_t CountOf(const FilterRow& row, std::string_view value) {
  std::uint64_t number = 0;
  const char* end = value.data() + value.size();
  // Parsing stops at the first character that is no digit without reporting an error, so "12x"
  // would give 12; the digit test below is what refuses it.
  const std::errc error = std::from_chars(value.data(), end, number).ec;
  const std::string shown = ShownValue(value),
                    range = std::to_string(row.min) + ".." + std::to_string(row.max);
  // The test for empty text is needed because all_of is true of no characters at all.
  const bool digits = !value.empty() && std::all_of(value.begin(), value.end(),
                                                    [](char c) { return c >= '0' && c <= '9'; });
  if (!digits)
    throw FaultError(Fault::kBadFilterValue, {shown + " is not a whole number of letters, " + range,
                                              shown + " — не целое число букв, " + range});
  // Digits alone need no quotes, only shortening.
  const std::string shownNumber = value.size() <= 20 ? std::string(value) : shown;
  // A number too large for 64 bits leaves `number` at 0, which a row with a minimum of 0 would
  // accept, so the parse error must be tested as well as the range.
  if (error != std::errc() || number < row.min || number > row.max)
    throw FaultError(
        Fault::kLengthRange,
        {std::string(row.subject) + " of " + shownNumber + " lies outside " + range + " letters",
         std::string(row.russianSubject) + " " + shownNumber + " вне " + range + " букв"});
  return number;
}

// The Russian forms are neuter, to agree with "имя" in the message that uses them.
std::string LanguageAdjective(Language language, bool russian) {
  if (russian) return language == Language::Russian ? "русское" : "английское";
  return language == Language::Russian ? "Russian" : "English";
}

}  // namespace

std::span<const FilterRow> FilterRows() {
  return kRows;
}

// Names match whole and in the same case: "min" finds the min-length row by its address name,
// "Min" finds none. The pointer leads into the constant table, so it stays valid and is not the
// caller's to free.
const FilterRow* FilterNamed(std::string_view name) {
  for (const FilterRow& row : kRows)
    if (!name.empty() &&
        (name == row.option || name == row.python || name == row.javascript || name == row.address))
      return &row;
  return nullptr;
}

// Judged by effect, not by what was called: a longest length set to kMaxNameLength, or an
// exclusion list of which no line was kept, does not count as a filter.
bool FilterOptions::Any() const {
  return std::any_of(kRows.begin(), kRows.end(),
                     [&](const FilterRow& row) { return row.isSet(*this); });
}

void SetFilter(FilterOptions& options, const FilterRow& row, std::string_view value) {
  switch (row.kind) {
    case FilterKind::kFlag:
      if (value != "0" && value != "1")
        throw FaultError(Fault::kBadFilterValue, {ShownValue(value) + " is not 0 or 1",
                                                  ShownValue(value) + " — не 0 и не 1"});
      return row.apply(options, value, value == "1" ? 1 : 0);
    case FilterKind::kCount:
      return row.apply(options, value, CountOf(row, value));
    case FilterKind::kChoice: {
      // An empty value is accepted without a search and reaches apply as empty text.
      bool known = value.empty();
      // Compares whole choices, so "fem" is refused. For "male" in "female|male": the first bar is
      // at 6 and "female" differs; from 7 no bar is found, so the end, 11, stands in for it and
      // "male" matches. With no match, the next start would be 12, past the end, and the loop
      // stops.
      for (std::size_t at = 0; !known && at <= row.choices.size();) {
        const std::size_t bar = std::min(row.choices.find('|', at), row.choices.size());
        known = row.choices.substr(at, bar - at) == value;
        at = bar + 1;
      }
      if (!known)
        throw FaultError(Fault::kBadFilterValue,
                         {ShownValue(value) + " is not " + Listed(row.choices, "or"),
                          ShownValue(value) + " — не " + Listed(row.choices, "и не")});
      return row.apply(options, value, 0);
    }
    // Nothing is checked here for these kinds: apply converts the text or reads the list, and
    // whatever it throws passes to the caller. A repeated call adds to the earlier values.
    case FilterKind::kText:
    case FilterKind::kList:
      return row.apply(options, value, 0);
  }
}

void CheckLengthLimits(std::uint64_t minLength, std::uint64_t maxLength) {
  // Each number goes back through text so that CountOf applies the same range and wording as for a
  // typed value; only its throwing matters here.
  for (const auto& [row, letters] :
       {std::pair(&Row("min-length"), minLength), std::pair(&Row("max-length"), maxLength)})
    (void)CountOf(*row, std::to_string(letters));
  // Equal limits are allowed and ask for names of exactly that length.
  if (minLength > maxLength) {
    const std::string shortest = std::to_string(minLength), longest = std::to_string(maxLength);
    throw FaultError(
        Fault::kLengthOrder,
        {"The shortest length, " + shortest + " letters, is larger than the longest, " + longest,
         "Наименьшая длина, " + shortest + " букв, больше наибольшей, " + longest});
  }
}

void CheckFilterOptions(const FilterOptions& options) {
  // Comes first, so the longest length used below is already known to be in range.
  CheckLengthLimits(options.minLength, options.maxLength);
  for (const Language language : {Language::Russian, Language::English})
    for (const auto& [affixes, start] :
         {std::pair(&options.startsWith, true), std::pair(&options.endsWith, false)}) {
      // Each language is judged apart, because a beginning in one alphabet cannot help names in
      // the other. The pointers lead into the options, which do not change here.
      std::vector<const std::u32string*> mine;
      for (const std::u32string& affix : *affixes)
        if (LanguageOfAffix(affix) == language) mine.push_back(&affix);
      // Any one of them lets a name through, so only all too long rule every name out.
      if (mine.empty() || std::any_of(mine.begin(), mine.end(), [&](const std::u32string* a) {
            // An affix as long as the limit still fits, as the whole name. With a longest length
            // of 4, "Alexa" alone is refused, but "Alexa" together with "Al" passes.
            return a->size() <= options.maxLength;
          }))
        continue;
      const std::string most = std::to_string(options.maxLength),
                        shown = ShownValue(ToUtf8(*mine.front()));
      throw FaultError(
          Fault::kUnpassable,
          {"No " + LanguageAdjective(language, false) + " name of at most " + most +
               " letters can " + (start ? "start" : "end") + " with " + shown,
           "Ни одно " + LanguageAdjective(language, true) + " имя не длиннее " + most +
               " букв не может " + (start ? "начинаться" : "заканчиваться") + " на " + shown});
    }
}

// Beginnings and endings are checked apart: a beginning in the right alphabet does not excuse
// endings that are all in the other.
void CheckOneAlphabet(const FilterOptions& options, Language language) {
  for (const std::vector<std::u32string>* affixes : {&options.startsWith, &options.endsWith}) {
    // Beginnings of both alphabets are how one command serves both languages; only a list
    // with none of the names' own would be ignored whole.
    if (affixes->empty() || std::any_of(affixes->begin(), affixes->end(), [&](const auto& a) {
          return LanguageOfAffix(a) == language;
        }))
      continue;
    const std::string shown = ShownValue(ToUtf8(affixes->front()));
    // At this point no affix of the list is in `language`, and there are only two alphabets, so
    // the one to name in the message follows from `language` alone.
    const bool russianNames = language == Language::Russian;
    throw FaultError(
        Fault::kOtherAlphabet,
        {shown + " is in the " + (russianNames ? "English" : "Russian") + " alphabet, but only " +
             (russianNames ? "Russian" : "English") + " names are asked for",
         shown + " написано " + (russianNames ? "английскими" : "русскими") +
             " буквами, а запрошены только " + (russianNames ? "русские" : "английские") +
             " имена"});
  }
}

}  // namespace sorvane
