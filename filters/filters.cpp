#include "filters/filters.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "filters/excluded_words.hpp"
#include "filters/letter_numbers.hpp"
#include "filters/rude_words.hpp"
#include "filters/seen_names.hpp"

namespace sorvane {

namespace {

// The exclusion lines of one language, the rude words' after the lists' with --clean.
std::string ExcludedLines(const FilterOptions& options, Language language) {
  std::string lines(options.excluded.Lines(language));
  if (options.clean) lines += RudeWordLines().Lines(language);
  return lines;
}

}  // namespace

// One language's filters. Passes is the whole rule for a name, and the one place a rule is
// added: the judge's quick paths below only tell, by length, the names no rule but the
// length and the exclusion lines can refuse.
struct NameFilter::PerLanguage {
  bool unique;
  std::size_t minLength, maxLength;
  LetterNumbers numbers;
  ExcludedWords excluded;
  std::optional<SeenNames> seen;  // with --unique only
  Affixes affixes;
  bool affixed;  // affixes.Any(), looked up once rather than for each name

  PerLanguage(Language language, const FilterOptions& options, std::uint64_t expectedNames)
      : unique(options.unique),
        minLength(options.minLength),
        maxLength(options.maxLength),
        numbers(language),
        excluded(numbers, ExcludedLines(options, language)),
        affixes(language, options.startsWith, options.endsWith, options.gender),
        affixed(affixes.Any()) {
    if (unique) seen.emplace(expectedNames);
  }

  // Whether a rule beyond length and exclusion lines judges each name.
  bool JudgesEveryName() const { return unique || affixed; }

  bool Passes(std::span<const char32_t> name) {
    const std::size_t size = name.size();
    if (size == 0) return true;
    if (size < minLength || size > maxLength) return false;
    if (affixed && !affixes.Passes(name)) return false;
    if (size >= excluded.shortest() && excluded.MayHold(name.data(), size) &&
        excluded.FoundIn(name))
      return false;
    return !unique || seen->Insert(Pack(numbers, name), size);
  }
};

NameFilter::NameFilter(const FilterOptions& options, std::uint64_t expectedNames) {
  for (const Language language : {Language::Russian, Language::English})
    languages_[static_cast<std::size_t>(language)] =
        std::make_unique<PerLanguage>(language, options, expectedNames);
}

NameFilter::~NameFilter() = default;

FilterJudge::FilterJudge(NameFilter& filter, Language language)
    : own_(*filter.languages_[static_cast<std::size_t>(language)]) {
  const bool excluding = own_.excluded.shortest() <= kMaxNameLength;
  const std::size_t firstPieceBelow = own_.excluded.Look().below;
  for (std::size_t length = 0; length <= kMaxNameLength; ++length) {
    const bool allowed = length >= own_.minLength && length <= own_.maxLength;
    checks_[length] = length == 0                ? Check::kAll  // an empty name always passes
                      : !allowed                 ? Check::kRefused
                      : own_.JudgesEveryName()   ? Check::kAll
                      : !excluding               ? Check::kPasses
                      : length < firstPieceBelow ? Check::kFirstPiece
                                                 : Check::kExcluded;
  }
}

// `look` is own_.excluded.Look(), copied once by the caller's loop.
template <class Look>
[[gnu::always_inline]] inline bool FilterJudge::Passes(
    std::span<const char32_t, kMaxNameLength> name, std::size_t length, const Look& look) const {
  const Check check = checks_[length];
  // Told by the length alone: a value, not a jump, where lengths decide at random.
  if (check <= Check::kRefused) return check == Check::kPasses;
  if (check == Check::kFirstPiece) [[likely]] {
    if (!look.MayHold(name, length)) return true;
  } else if (check == Check::kExcluded) {
    if (!own_.excluded.MayHold(name.data(), length)) return true;
  }
  return PassesChecked(name, length);
}

bool FilterJudge::PassesChecked(std::span<const char32_t, kMaxNameLength> name,
                                std::size_t length) const {
  const std::span<const char32_t> letters = name.first(length);
  // A name of a length that only the exclusion lines can refuse may hold one.
  return checks_[length] != Check::kAll ? !own_.excluded.FoundIn(letters) : own_.Passes(letters);
}

FilterJudge::Judged FilterJudge::Judge(std::span<const std::array<char32_t, kMaxNameLength>> names,
                                       std::span<const std::uint8_t> lengths,
                                       std::uint64_t mostPasses, std::span<bool> passes) {
  std::uint64_t left = mostPasses, refusedInRow = refusedInRow_;
  const auto look = own_.excluded.Look();
  Judged judged{names.size(), 0, false};
  for (std::size_t k = 0; k < names.size(); ++k) {
    const bool pass = Passes(names[k], lengths[k], look);
    passes[k] = pass;
    left -= pass;
    refusedInRow = pass ? 0 : refusedInRow + 1;
    if (left == 0 || refusedInRow == kMaxRefusedInRow) [[unlikely]] {
      judged = {k + 1, 0, refusedInRow == kMaxRefusedInRow};
      break;
    }
  }
  judged.passed = static_cast<std::size_t>(mostPasses - left);
  refusedInRow_ = refusedInRow;
  return judged;
}

}  // namespace sorvane
