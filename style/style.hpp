#pragma once

// Names in the style of a sample list: what a list shows about how its names sound (which
// letter follows which, how many syllables, where names end), learned as counts, kept in a
// style file, and turned into names inside the same syllable frame as the letter-weight
// generators, with integer draws from the same random stream.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "names/alphabet.hpp"
#include "names/generators.hpp"
#include "platform/files.hpp"

namespace sorvane {

// A styled name has up to this many syllables of at most three letters, so it always fits
// a NameBuffer.
inline constexpr std::size_t kStyleMaxSyllables = kMaxNameLength / 3;

// Where in a name a letter is drawn: its first two letters, between them and the last
// syllable, the last syllable up to its trailing consonant, or that consonant, the name's
// last letter. Openings and endings are what a list shows most plainly, so each has its own
// counts.
enum class StylePlace : std::uint8_t { kOpening, kInner, kClosing, kFinal };
inline constexpr std::size_t kStylePlaces = 4;

// The three steps of a syllable, in the order they are taken.
enum class StyleStep : std::uint8_t { kLead, kVowel, kTrail };
inline constexpr std::size_t kStyleSteps = 3;

// What one language's sample list showed, as counts. Letters are numbered vowels first,
// then consonants, in alphabet order; the number after the last letter stands for the start
// of a name, as the letter before the first.
struct StyleCounts {
  Language language = Language::English;
  // Names of 1..kStyleMaxSyllables syllables.
  std::array<std::uint64_t, kStyleMaxSyllables> syllables{};
  // [place][previous][letter]: how often the letter was placed after the previous one.
  std::vector<std::uint64_t> pairs;
  // [place][step][previous]: how often the step was tried after the previous letter, and
  // how often it placed a letter.
  std::vector<std::uint64_t> tried, taken;
  // A hash of every name of the list (StyleNameHash), sorted, each once: a name drawn that
  // is one of them is drawn again.
  std::vector<std::uint32_t> names;

  explicit StyleCounts(Language lang);
  std::size_t Letters() const;  // the language's letters
  std::size_t Start() const { return Letters(); }
  std::uint64_t& Pair(StylePlace place, std::size_t previous, std::size_t letter);
  std::uint64_t Pair(StylePlace place, std::size_t previous, std::size_t letter) const;
  std::size_t StepAt(StylePlace place, StyleStep step, std::size_t previous) const;

  bool operator==(const StyleCounts&) const = default;
};

// A style holds a learned style for either language or both; a language without one keeps
// its letter weights.
struct Style {
  std::array<std::shared_ptr<const StyleCounts>, 2> languages;

  const StyleCounts* Of(Language language) const {
    return languages[static_cast<std::size_t>(language)].get();
  }
  bool Empty() const { return !languages[0] && !languages[1]; }
};

// The hash a list's names are kept by: FNV-1a over the lower-case letters' code points.
std::uint32_t StyleNameHash(std::span<const char32_t> lowerCaseName);

// The style of the names in `text` (as a sample file's text decodes: UTF-8 or
// Windows-1251). A name is a run of the language's letters in any case; runs holding a
// letter of another alphabet, or shorter than 2 or longer than kMaxNameLength letters, are
// not names. Throws FaultError(Fault::kNoStyleNames) when the text holds no name to learn from.
StyleCounts LearnStyle(std::u32string_view text, Language language);
StyleCounts LearnStyleFromBytes(std::string_view bytes, Language language);
// From a sample file, read as the sample options read it; throws the file's FaultError.
StyleCounts LearnStyleFromFile(const std::filesystem::path& path, Language language);

// The style file: a versioned text file, documented in the manual page sorvane-cli(1).
std::string FormatStyleFile(const Style& style);
// Throws FaultError(Fault::kNotAStyleFile) for bytes that are no style file,
// kStyleVersion for a style file of a later version and kDamagedStyle, with the line and
// what is wrong, for one that is damaged. Nothing is returned unless the whole file is sound.
Style ParseStyleFile(std::string_view bytes);
// A style file is never larger than this; a longer input is refused before it is all read.
inline constexpr std::size_t kMaxStyleFileBytes = 32u << 20;
Style LoadStyleFile(const std::filesystem::path& path);
// Written atomically, as weight files are.
void SaveStyleFile(const std::filesystem::path& path, const Style& style,
                   TemporaryWatch* watch = nullptr);

// The built-in styles, by name ("given": English and Russian given names); none for any
// other name.
std::span<const std::string_view> BuiltinStyleNames();
std::optional<Style> BuiltinStyle(std::string_view name);

// Makes names of one language in a learned style, from the caller's stream state, as
// NameMaker makes them from letter weights: read-only once made, safe from several threads.
class StyleMaker {
 public:
  // `redrawListNames` false keeps a name of the list, as a measure of what drawing again costs.
  explicit StyleMaker(const StyleCounts& counts, bool redrawListNames = true);
  ~StyleMaker();
  StyleMaker(const StyleMaker&) = delete;
  StyleMaker& operator=(const StyleMaker&) = delete;

  // The next name, its first letter upper-cased. Impossible only when the draw budget runs
  // out, which the counts of any list with a name in it leave far out of reach.
  NameMaker::Result MakeFrom(std::uint32_t& seed, NameBuffer out) const;

  Language language() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sorvane
