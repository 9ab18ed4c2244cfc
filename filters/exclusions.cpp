#include "filters/exclusions.hpp"

#include <algorithm>
#include <cstdint>
#include <new>

#include "filters/letter_numbers.hpp"
#include "names/text_reader.hpp"
#include "names/utf8.hpp"

namespace sorvane {
namespace {

constexpr std::size_t kRussian = static_cast<std::size_t>(Language::Russian);
constexpr std::size_t kEnglish = static_cast<std::size_t>(Language::English);

// Every character below kNumberedRange that is a letter of either language: its letter
// number, plus kEnglishTag for an English one; 0 for anything else.
constexpr std::uint8_t kEnglishTag = 0x80;
using LetterTags = std::array<std::uint8_t, kNumberedRange>;

constexpr std::size_t kMostKeptBytes = std::size_t{1} << 31;

LetterTags MakeLetterTags() {
  LetterTags tags{};
  const LetterNumbers russian(Language::Russian), english(Language::English);
  for (char32_t c = 0; c < kNumberedRange; ++c) {
    if (const std::uint8_t n = russian(c)) tags[c] = n;
    if (const std::uint8_t n = english(c)) tags[c] = n | kEnglishTag;
  }
  return tags;
}

std::array<char32_t, 256> MakeWindows1251() {
  std::array<char32_t, 256> table{};
  for (std::size_t b = 0; b < table.size(); ++b)
    table[b] = Windows1251(static_cast<std::uint8_t>(b));
  return table;
}

// One reading of a list, line by line: the letters of the line so far while it may still be
// part of a name.
class LineScan {
 public:
  // A character of the line; LF is End.
  void Put(char32_t c, const LetterTags& tags) {
    if (dead_) return;
    if (c == U' ' || c == U'\t' || c == U'\r') {
      blankAfter_ = size_ != 0;
      return;
    }
    const std::uint8_t tag = c < kNumberedRange ? tags[c] : 0;
    const int language = (tag & kEnglishTag) != 0 ? 1 : 0;
    if (tag == 0 || blankAfter_ || size_ == kMaxNameLength ||
        (size_ != 0 && language != english_)) {
      dead_ = true;
      return;
    }
    english_ = language;
    letters_[size_++] = static_cast<char>(tag & ~kEnglishTag);
  }

  // Ends the line: a line that may be part of a name goes to `keep(language, letters)`.
  template <class Keep>
  void End(const Keep& keep) {
    if (!dead_ && size_ != 0)
      keep(english_ != 0 ? kEnglish : kRussian, std::string_view(letters_.data(), size_));
    *this = LineScan();
  }

 private:
  std::array<char, kMaxNameLength> letters_{};
  std::size_t size_ = 0;
  int english_ = 0;
  bool blankAfter_ = false;  // a blank after a letter: only blanks may follow
  bool dead_ = false;        // no name holds the line
};

}  // namespace

struct ExclusionLines::Reading {
  const LetterTags* tags = &Tags();
  const std::array<char32_t, 256>* windows1251 = &Windows1251();
  std::array<std::string, 2> lines;  // by language

  // The list being read, in both readings. Its Russian lines of the UTF-8 reading go
  // straight after the lines before (from russianMark on), those of the Windows-1251
  // reading wait in legacyRussian until the list turns out not to be UTF-8. An English line
  // is the same in both readings (its bytes are all below 0x80), so it is kept at once. A
  // UTF-16 list has one reading only, and it takes the Windows-1251 reading's place.
  TextReader reader;
  LineScan utf8Scan, legacyScan;
  bool utf8 = true;  // the list may still be UTF-8
  Utf8Decoder utf8Decoder;
  std::size_t russianMark = 0, englishMark = 0;  // where the list's lines start
  std::string legacyRussian;

  static const LetterTags& Tags() {
    static const LetterTags tags = MakeLetterTags();
    return tags;
  }
  static const std::array<char32_t, 256>& Windows1251() {
    static const std::array<char32_t, 256> table = MakeWindows1251();
    return table;
  }

  static void Append(std::string& to, std::string_view line) {
    // The lines of a language are told apart by 32-bit places.
    if (to.size() + line.size() >= kMostKeptBytes) throw std::bad_alloc();
    to.append(line);
    to.push_back('\0');
  }

  void KeepUtf8Line(std::size_t language, std::string_view line) {
    if (language == kRussian) Append(lines[kRussian], line);
  }
  void KeepLegacyLine(std::size_t language, std::string_view line) {
    Append(language == kEnglish || !utf8 ? lines[language] : legacyRussian, line);
  }

  void NotUtf8() {
    utf8 = false;
    lines[kRussian].resize(russianMark);
    lines[kRussian] += legacyRussian;
    std::string().swap(legacyRussian);
  }

  // A character of the Windows-1251 reading, or of the one reading of a UTF-16 list.
  void PutLegacy(char32_t c) {
    if (c == U'\n')
      legacyScan.End([this](std::size_t l, std::string_view s) { KeepLegacyLine(l, s); });
    else
      legacyScan.Put(c, *tags);
  }

  // What the text reader hands on.
  void Bytes(std::string_view bytes) {
    for (const char c : bytes) PutLegacy((*windows1251)[static_cast<std::uint8_t>(c)]);
    if (utf8 && !utf8Decoder.Decode(bytes, [this](char32_t c) {
          if (c == U'\n')
            utf8Scan.End([this](std::size_t l, std::string_view s) { KeepUtf8Line(l, s); });
          else
            utf8Scan.Put(c, *tags);
        }))
      NotUtf8();
  }
  void Characters(std::u32string_view text) {
    if (utf8) NotUtf8();
    for (const char32_t c : text) PutLegacy(c);
  }

  // Starts the next list after the lines kept so far; `keep`: false drops the lines of the
  // list being read, which could not be read to its end.
  void NextList(bool keep) {
    if (!keep) {
      lines[kRussian].resize(russianMark);
      lines[kEnglish].resize(englishMark);
    }
    std::array<std::string, 2> kept = std::move(lines);
    *this = Reading();
    lines = std::move(kept);
    russianMark = lines[kRussian].size();
    englishMark = lines[kEnglish].size();
  }
};

ExclusionLines::ExclusionLines() : reading_(std::make_unique<Reading>()) {}
ExclusionLines::~ExclusionLines() = default;
ExclusionLines::ExclusionLines(ExclusionLines&&) noexcept = default;
ExclusionLines& ExclusionLines::operator=(ExclusionLines&&) noexcept = default;

void ExclusionLines::Read(std::string_view piece) {
  Reading& r = *reading_;
  try {
    r.reader.Read(piece, r);
  } catch (...) {
    r.NextList(false);
    throw;
  }
}

void ExclusionLines::EndList() {
  Reading& r = *reading_;
  try {
    r.reader.End(r);
    if (r.utf8 && !r.utf8Decoder.Complete()) r.NotUtf8();
    r.legacyScan.End([&r](std::size_t l, std::string_view s) { r.KeepLegacyLine(l, s); });
    if (r.utf8) r.utf8Scan.End([&r](std::size_t l, std::string_view s) { r.KeepUtf8Line(l, s); });
  } catch (...) {
    r.NextList(false);
    throw;
  }
  r.NextList(true);
}

bool ExclusionLines::Empty() const {
  return reading_->lines[kRussian].empty() && reading_->lines[kEnglish].empty();
}

std::string_view ExclusionLines::Lines(Language language) const {
  return reading_->lines[static_cast<std::size_t>(language)];
}

}  // namespace sorvane
