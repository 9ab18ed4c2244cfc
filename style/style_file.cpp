// The style file: text, one line per row of counts, so that a reader can see what a list
// taught and a damaged file is found by its own sums.
//
//   sorvane-style 1
//   language en
//   syllables N1 .. N8            names of 1..8 syllables
//   pairs PLACE PREV N..          the letters placed after PREV (a letter, or ^ for the start)
//                                 at PLACE (opening, inner, closing or final)
//   steps PLACE PREV T L T L T L  each step tried and taken (lead, vowel, trail)
//   names H H ..                  hashes of the list's names, ascending, in hex
//   end
//
// Lines starting with # and blank lines are skipped; rows of nothing but zeros are left out.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "faults/faults.hpp"
#include "names/utf8.hpp"
#include "platform/files.hpp"
#include "style/style.hpp"
#include "style/style_internal.hpp"
#include "weights/weights.hpp"

namespace sorvane {
namespace {

constexpr std::string_view kMagic = "sorvane-style";
constexpr int kVersion = 1;
// A full line is 77 characters: "names" and eight times a space and eight digits. The reader takes
// any number of hashes a line.
constexpr std::size_t kHashesPerLine = 8;

std::string LanguageCode(Language language) {
  return language == Language::Russian ? "ru" : "en";
}

// The number after the last letter has no character of its own, so it is written as ^; PreviousOf
// finds it again by comparing with this same text.
std::string LetterText(Language language, std::size_t index) {
  if (index == style::LetterCount(language)) return "^";
  return ToUtf8(std::u32string(1, style::LetterOf(language, index)));
}

void PutNumbers(std::string& out, std::span<const std::uint64_t> numbers) {
  for (const std::uint64_t n : numbers) out.append(" ").append(std::to_string(n));
  out += '\n';
}

// Writes one section in the form ReadLanguage takes back, from the language line to "end". The
// syllables line is written even if all its counts are zero, because the reader demands one.
void FormatLanguage(std::string& out, const StyleCounts& c) {
  out += "language " + LanguageCode(c.language) + "\n";
  out += "syllables";
  PutNumbers(out, c.syllables);
  const std::size_t n = c.Letters();
  for (std::size_t place = 0; place < kStylePlaces; ++place)
    for (std::size_t p = 0; p <= n; ++p) {
      std::vector<std::uint64_t> row;
      for (std::size_t x = 0; x < n; ++x) row.push_back(c.Pair(StylePlace(place), p, x));
      if (std::all_of(row.begin(), row.end(), [](std::uint64_t v) { return v == 0; })) continue;
      out += std::string("pairs ") + style::PlaceName(StylePlace(place)) + " " +
             LetterText(c.language, p);
      PutNumbers(out, row);
    }
  for (std::size_t place = 0; place < kStylePlaces; ++place)
    for (std::size_t p = 0; p <= n; ++p) {
      // Tried comes before taken for each step, in the order of StyleStep; ReadLanguage takes them
      // apart by the same positions, so the two must change together.
      std::vector<std::uint64_t> row;
      for (std::size_t step = 0; step < kStyleSteps; ++step) {
        const std::size_t at = c.StepAt(StylePlace(place), StyleStep(step), p);
        row.push_back(c.tried[at]);
        row.push_back(c.taken[at]);
      }
      if (std::all_of(row.begin(), row.end(), [](std::uint64_t v) { return v == 0; })) continue;
      out += std::string("steps ") + style::PlaceName(StylePlace(place)) + " " +
             LetterText(c.language, p);
      PutNumbers(out, row);
    }
  // The hashes go out in the order they are held. They must already be ascending with none
  // repeated, or the reader will refuse the file.
  for (std::size_t i = 0; i < c.names.size(); i += kHashesPerLine) {
    out += "names";
    for (std::size_t k = i; k < std::min(i + kHashesPerLine, c.names.size()); ++k) {
      // Room for the space, eight digits and the closing zero, ten characters in all.
      char hex[10];
      // The padding matters, since the reader wants exactly eight digits: 0x1f is written as
      // 0000001f.
      std::snprintf(hex, sizeof hex, " %08x", c.names[k]);
      out += hex;
    }
    out += '\n';
  }
  out += "end\n";
}

// Reads the file a line at a time and tells where it is damaged.
class StyleReader {
 public:
  explicit StyleReader(std::string_view bytes) : rest_(bytes) {}

  // Takes the first line, then one section after another until the text runs out. ReadLanguage
  // consumes its section through "end", so the next line seen here must open another language.
  Style Read() {
    std::vector<std::string_view> words;
    // NextLine is asked first because words is empty when it returns false. Comments and blank
    // lines may stand before the first line.
    if (!NextLine(words) || words[0] != kMagic) throw FaultError(Fault::kNotAStyleFile);
    if (words.size() != 2) Damaged("the first line is not \"sorvane-style 1\"");
    const std::uint64_t version = Number(words[1]);
    // Checked before any section is read, so a file of another version is reported as such and not
    // as damaged by rows this reader does not know.
    if (version != kVersion)
      throw FaultError(Fault::kStyleVersion, {}, "version " + std::string(words[1]));
    Style style;
    while (NextLine(words)) {
      if (words[0] != "language" || words.size() != 2)
        Damaged("\"language ru\" or \"language en\" expected");
      // Needs no starting value: the last branch below calls Damaged, which does not return.
      Language language;
      if (words[1] == "ru")
        language = Language::Russian;
      else if (words[1] == "en")
        language = Language::English;
      else
        Damaged("no such language: " + std::string(words[1]));
      auto& slot = style.languages[static_cast<std::size_t>(language)];
      if (slot) Damaged("a second section for one language");
      // ReadLanguage reuses words for its own lines, so the language has to be worked out from
      // them before this call.
      slot = std::make_shared<const StyleCounts>(ReadLanguage(language, words));
    }
    if (style.Empty()) Damaged("no language in the file");
    return style;
  }

 private:
  StyleCounts ReadLanguage(Language language, std::vector<std::string_view>& words) {
    StyleCounts c(language);
    const std::size_t n = c.Letters();
    // One flag for each place and previous letter, the start included, hence n + 1. The counts
    // themselves cannot show a repeat, since a row of zeros may be written out by hand.
    std::vector<bool> seenPairs(kStylePlaces * (n + 1)), seenSteps(kStylePlaces * (n + 1));
    bool syllables = false;
    for (;;) {
      if (!NextLine(words)) Damaged("the file ends inside a language");
      const std::string_view what = words[0];
      if (what == "end") {
        if (words.size() != 1) Damaged("words after \"end\"");
        break;
      }
      if (what == "syllables") {
        if (syllables) Damaged("a second syllables line");
        syllables = true;
        ReadNumbers(words, 1, c.syllables);
      } else if (what == "pairs" || what == "steps") {
        if (words.size() < 3) Damaged("a row without its place and letter");
        const std::size_t place = PlaceOf(words[1]);
        const std::size_t p = PreviousOf(language, words[2]);
        auto& seen = what == "pairs" ? seenPairs : seenSteps;
        if (seen[place * (n + 1) + p]) Damaged("a second row for one place and letter");
        seen[place * (n + 1) + p] = true;
        if (what == "pairs") {
          // The table is flat, and the row of a place and previous letter begins after all the
          // rows before it. With 26 letters, place 1 and previous 2 give row 1 * 27 + 2 = 29,
          // which starts at count 754.
          ReadNumbers(words, 3, std::span(c.pairs).subspan((place * (n + 1) + p) * n, n));
        } else {
          std::array<std::uint64_t, 2 * kStyleSteps> row{};
          ReadNumbers(words, 3, row);
          for (std::size_t step = 0; step < kStyleSteps; ++step) {
            const std::size_t at = c.StepAt(StylePlace(place), StyleStep(step), p);
            c.tried[at] = row[2 * step];
            c.taken[at] = row[2 * step + 1];
            if (c.taken[at] > c.tried[at]) Damaged("a step taken more often than tried");
          }
        }
      } else if (what == "names") {
        for (std::size_t i = 1; i < words.size(); ++i) {
          std::uint32_t h = 0;
          // Base 16 here takes digits of either case but no 0x in front. The length test below
          // makes short forms such as 1f an error, and eight digits always fit 32 bits.
          const auto [end, error] =
              std::from_chars(words[i].data(), words[i].data() + words[i].size(), h, 16);
          if (error != std::errc() || end != words[i].data() + words[i].size() ||
              words[i].size() != 8)
            Damaged("'" + Printable(std::string(words[i])) + "' is no name hash");
          // Equal hashes are refused as well as falling ones, also across two names lines, since
          // the comparison is with the last hash kept. The test for an empty list lets the first
          // hash be 0.
          if (!c.names.empty() && h <= c.names.back()) Damaged("name hashes out of order");
          c.names.push_back(h);
        }
      } else {
        Damaged("no such row: " + Printable(std::string(what)));
      }
    }
    if (!syllables) Damaged("no syllables line");
    if (std::all_of(c.syllables.begin(), c.syllables.end(), [](std::uint64_t v) { return v == 0; }))
      Damaged("no name of any number of syllables");
    // Rows may come in any order and some may be left out, so the sums can only be compared once
    // "end" is reached.
    CheckSums(c);
    return c;
  }

  // Every letter placed was a step taken, so the pairs and the steps must agree.
  void CheckSums(const StyleCounts& c) {
    const std::size_t n = c.Letters();
    for (std::size_t place = 0; place < kStylePlaces; ++place)
      for (std::size_t p = 0; p <= n; ++p) {
        std::uint64_t vowels = 0, consonants = 0;
        for (std::size_t x = 0; x < n; ++x)
          (style::IsVowel(c.language, x) ? vowels : consonants) += c.Pair(StylePlace(place), p, x);
        const auto taken = [&](StyleStep step) {
          return c.taken[c.StepAt(StylePlace(place), step, p)];
        };
        // Pairs do not tell a leading consonant from a trailing one, so the two steps are added: 3
        // leads and 2 trails taken need consonant pairs that sum to 5. The fault names the place
        // and letter instead of a line, because the two rows stand on different lines.
        if (vowels != taken(StyleStep::kVowel) ||
            consonants != taken(StyleStep::kLead) + taken(StyleStep::kTrail))
          throw FaultError(Fault::kDamagedStyle, {},
                           "the pairs and steps after " + LetterText(c.language, p) + " at " +
                               style::PlaceName(StylePlace(place)) + " do not agree");
      }
  }

  std::size_t PlaceOf(std::string_view word) {
    for (std::size_t place = 0; place < kStylePlaces; ++place)
      if (word == style::PlaceName(StylePlace(place))) return place;
    Damaged("no such place: " + Printable(std::string(word)));
  }

  // Returns n for ^, the number that stands for the start of a name. The word must match the
  // letter's UTF-8 text byte for byte.
  std::size_t PreviousOf(Language language, std::string_view word) {
    const std::size_t n = style::LetterCount(language);
    for (std::size_t p = 0; p <= n; ++p)
      if (word == LetterText(language, p)) return p;
    Damaged("no letter of the language: " + Printable(std::string(word)));
  }

  // Fills the whole of `into` from the words at `from` on, and wants exactly as many as fit.
  // `from` must not exceed the number of words, or the subtraction wraps; callers check that a row
  // has at least three words before passing 3.
  void ReadNumbers(const std::vector<std::string_view>& words, std::size_t from,
                   std::span<std::uint64_t> into) {
    if (words.size() - from != into.size())
      Damaged(std::to_string(words.size() - from) + " counts where " + std::to_string(into.size()) +
              " belong");
    for (std::size_t i = 0; i < into.size(); ++i) into[i] = Number(words[from + i]);
  }

  // A count; counts are kept below 2^48 so that no sum of them can overflow.
  std::uint64_t Number(std::string_view word) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The end test refuses a word with something after its digits, such as 12x; a sign or a number
    // too big for 64 bits already fails in from_chars.
    if (error != std::errc() || end != word.data() + word.size() || value >= (1ull << 48))
      Damaged("'" + Printable(std::string(word)) + "' is no count");
    return value;
  }

  // The next line that is not blank or a comment, split at spaces; false at the end.
  bool NextLine(std::vector<std::string_view>& words) {
    while (!rest_.empty()) {
      const std::size_t eol = rest_.find('\n');
      std::string_view line = rest_.substr(0, eol);
      // A last line without a line break leaves nothing over, which ends the loop on the next
      // call.
      rest_ = eol == std::string_view::npos ? std::string_view() : rest_.substr(eol + 1);
      // Skipped lines are counted too, so the number in a fault matches what an editor shows.
      ++line_;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      words.clear();
      for (std::size_t i = 0; i < line.size();) {
        // With no further space, find gives npos and the line's length is used instead. Two spaces
        // in a row make j equal to i, so no empty word is kept. Tabs do not separate words.
        const std::size_t j = std::min(line.find(' ', i), line.size());
        if (j > i) words.push_back(line.substr(i, j - i));
        i = j + 1;
      }
      if (!words.empty() && !words[0].starts_with("#")) return true;
    }
    return false;
  }

  // Names the line read last, so a fault found after the rows, such as a missing syllables line,
  // points at "end". Functions that return a value rely on this not returning when they finish
  // with it.
  [[noreturn]] void Damaged(const std::string& what) {
    throw FaultError(Fault::kDamagedStyle, {}, "line " + std::to_string(line_) + ": " + what);
  }

  // What is still unread. This and the words cut from it are views, so the caller's bytes must
  // outlive the reader.
  std::string_view rest_;
  std::size_t line_ = 0;
};

}  // namespace

std::string FormatStyleFile(const Style& style) {
  std::string out = std::string(kMagic) + " " + std::to_string(kVersion) + "\n";
  out += "# A Sorvane name style: what sample lists showed, as counts. See sorvane-cli(1).\n";
  // A language without counts gets no section. A style with neither still gives text, but
  // ParseStyleFile refuses it for holding no language.
  for (const Language language : {Language::Russian, Language::English})
    if (const StyleCounts* c = style.Of(language)) FormatLanguage(out, *c);
  return out;
}

Style ParseStyleFile(std::string_view bytes) {
  if (bytes.size() > kMaxStyleFileBytes) throw FaultError(Fault::kDamagedStyle, {}, "too large");
  // Text has no zero bytes, so such input is called no style file at all, even if its first line
  // is right.
  if (bytes.find('\0') != std::string_view::npos) throw FaultError(Fault::kNotAStyleFile);
  return StyleReader(bytes).Read();
}

Style LoadStyleFile(const std::filesystem::path& path) {
  std::string bytes;
  ReadTextFilePieces(path, [&](std::string_view piece) {
    // Tested before the piece is added, so the text held never grows past the limit. The pieces
    // are joined before parsing because a line may run from one into the next.
    if (bytes.size() + piece.size() > kMaxStyleFileBytes)
      throw FaultError(Fault::kDamagedStyle, {}, "larger than any style file");
    bytes.append(piece);
  });
  return ParseStyleFile(bytes);
}

void SaveStyleFile(const std::filesystem::path& path, const Style& style, TemporaryWatch* watch) {
  // The whole text is made before SaveTextFile is called, so a failure while formatting leaves the
  // file at `path` untouched.
  SaveTextFile(path, FormatStyleFile(style), watch);
}

}  // namespace sorvane
