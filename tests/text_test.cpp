// Text files in each encoding they may come in, through each reader of them: the sample
// counter and the exclusion lists take the same characters the whole text decodes to,
// however the bytes are cut, and refuse what is no text with the same message, keeping
// nothing of it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "filters/exclusions.hpp"
#include "names/text_reader.hpp"
#include "names/utf8.hpp"
#include "tests/support.hpp"
#include "weights/weights.hpp"

namespace {

using sorvane::ExclusionLines;
using sorvane::Language;
using sorvane::WeightTables;
using sorvane::support::ThrownMessage;

// The text as UTF-16 code units, after the byte order mark of its byte order.
std::string Utf16(std::u32string_view text, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  const auto unit = [&](char32_t u) {
    const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
  };
  for (const char32_t c : text) {
    if (c < 0x10000) {
      unit(c);
    } else {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

const std::string kNotText = "Not a text file";
const std::string kBrokenUtf16 =
    "Not a text file (broken UTF-16; read are UTF-8, UTF-16 with a byte order mark and "
    "Windows-1251)";

struct Case {
  const char* what;
  std::string bytes;
  std::u32string text;  // what is read, when it is read
  std::string refusal;  // the message, when it is refused
};

// Russian and English lines, CR LF and LF, a line a name never holds (a character outside
// both alphabets) and one that passes either reading but differs between them.
const std::u32string kText = U"Ёлка\r\nBella\n щука жук\nкот\U0001F600\nя\n";
// Without the character Windows-1251 has not.
const std::u32string kLegacyText = U"Ёлка\r\nBella\n щука жук\nкот№\nя\n";
const std::string kLegacyBytes =
    "\xA8\xEB\xEA\xE0\r\nBella\n \xF9\xF3\xEA\xE0 \xE6\xF3\xEA\n\xEA\xEE\xF2\xB9\n\xFF\n";

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"UTF-8", sorvane::ToUtf8(kText), kText, ""},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + sorvane::ToUtf8(kText), kText, ""},
      {"UTF-16 LE", Utf16(kText, false), kText, ""},
      {"UTF-16 BE", Utf16(kText, true), kText, ""},
      {"Windows-1251", kLegacyBytes, kLegacyText, ""},
      {"Windows-1251 after a UTF-8 mark", "\xEF\xBB\xBF" + kLegacyBytes, kLegacyText, ""},
      {"UTF-8 but its last byte", sorvane::ToUtf8(U"ёж\n") + "\xD0",
       U"\u0421\u2018\u0420\u00B6\n\u0420", ""},  // С‘Р¶ and Р, as Windows-1251
      {"a start like UTF-16's mark",
       "\xFF"
       "Bella\n",
       U"яBella\n", ""},
      {"UTF-16's mark alone", "\xFE\xFF", U"", ""},
      {"empty", "", U"", ""},
      {"a NUL byte", std::string("Bella\n\0", 7), U"", kNotText},
      {"UTF-16 without its mark", Utf16(U"Bella", false).substr(2), U"", kNotText},
      {"UTF-16 of U+0000", Utf16(std::u32string(U"a\0", 2), true), U"", kNotText},
      {"UTF-16 of an odd length", Utf16(U"Bella", false) + "a", U"", kBrokenUtf16},
      {"UTF-16 with a lone second half",
       Utf16(U"a", false) + std::string("\x00\xDC", 2) + Utf16(U"b", false).substr(2), U"",
       kBrokenUtf16},
      {"UTF-16 ending in a first half", Utf16(U"ab", true) + "\xD8\x3D", U"", kBrokenUtf16},
      {"UTF-16 with a first half before no second",
       Utf16(U"a", false) + "\x3D\xD8" + Utf16(U"b", false).substr(2), U"", kBrokenUtf16},
  };
  return cases;
}

constexpr std::size_t kPieces[] = {1, 2, 3, 5, sorvane::kSamplePieceBytes};

// The lines kept from a list read in pieces of `piece`, after a list of one line before it.
std::string ExcludedAfterOneLine(const std::string& bytes, std::size_t piece, Language language,
                                 std::string* refusal) {
  ExclusionLines lines;
  lines.AddList(sorvane::ToUtf8(U"Жук\n"));
  *refusal = ThrownMessage([&] {
    for (std::size_t at = 0; at < bytes.size(); at += piece)
      lines.Read(std::string_view(bytes).substr(at, piece));
    lines.EndList();
  });
  // A refused list leaves nothing behind, and the next list reads.
  lines.AddList("Max\n");
  return std::string(lines.Lines(language));
}

TEST(text, EachEncodingReadsTheSameInEveryReader) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    const bool refused = !c.refusal.empty();
    EXPECT_EQ(ThrownMessage([&] { EXPECT_EQ(sorvane::DecodeText(c.bytes), c.text); }),
              refused ? c.refusal : "<nothing thrown>");
    for (const Language language : {Language::Russian, Language::English}) {
      WeightTables expected = WeightTables::Filled(10);
      if (!refused) sorvane::WeightsFromSamples(c.text, language, expected);
      // The same lines as the text's own UTF-8, which is read as UTF-8.
      ExclusionLines reference;
      reference.AddList(sorvane::ToUtf8(U"Жук\n"));
      if (!refused) reference.AddList(sorvane::ToUtf8(c.text));
      reference.AddList("Max\n");
      for (const std::size_t piece : kPieces) {
        SCOPED_TRACE(piece);
        WeightTables counted = WeightTables::Filled(10);
        EXPECT_EQ(ThrownMessage(
                      [&] { sorvane::WeightsFromSampleBytes(c.bytes, language, counted, piece); }),
                  refused ? c.refusal : "<nothing thrown>");
        EXPECT_EQ(counted, expected);
        std::string refusal;
        EXPECT_EQ(ExcludedAfterOneLine(c.bytes, piece, language, &refusal),
                  reference.Lines(language));
        EXPECT_EQ(refusal, refused ? c.refusal : "<nothing thrown>");
      }
    }
  }
}

// The readings differ where they should: a line only the right reading keeps is kept, so
// the comparison above is no comparison of two empty lists.
TEST(text, TheTableKeepsLinesOfBothLanguages) {
  for (const Case& c : Cases()) {
    if (!c.refusal.empty() || c.text.size() < 10) continue;
    ExclusionLines lines;
    lines.AddList(c.bytes);
    const std::string russian(lines.Lines(Language::Russian));
    EXPECT_EQ(std::count(russian.begin(), russian.end(), '\0'), 2) << c.what;  // Ёлка, я
    EXPECT_EQ(lines.Lines(Language::English).size(), 6u) << c.what;            // Bella
  }
}

}  // namespace
