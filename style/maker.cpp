// Styled names: the syllable frame of the letter-weight generators (a syllable count, then
// per syllable a leading consonant, a vowel and a trailing consonant, each on a coin), with
// every coin and every letter drawn from what the list showed at that place and after that
// letter. All of it is integers, made once here from the counts, so the same counts give the
// same names on every machine.

#include <algorithm>
#include <array>
#include <vector>

#include "faults/faults.hpp"
#include "names/random.hpp"
#include "style/style.hpp"
#include "style/style_internal.hpp"

namespace sorvane {
namespace {

using style::IsVowel;
// Wide enough for a count of any list times a unit; GCC and Clang on every target have it.
__extension__ typedef unsigned __int128 Wide;

// Probabilities of letters are kept in units of 2^-24, of coins in units of 2^-16.
constexpr std::uint64_t kLetterUnit = 1u << 24;
constexpr std::uint64_t kCoinUnit = 1u << 16;
// Pseudo-counts are in sixteenths.
constexpr std::uint64_t kSixteenths = 16;

// How many names' worth of the wider view each narrower count is blended with: a pair seen
// at one place after one letter leans on the same pair anywhere (kPlacePrior), and a letter
// after one letter leans on the letter's share of the list (kLetterPrior), which keeps pairs
// the list never shows possible but rare.
constexpr std::uint64_t kPlacePrior = kSixteenths / 2;
constexpr std::uint64_t kLetterPrior = kSixteenths / 2;
constexpr std::uint64_t kCoinPlacePrior = kSixteenths / 2;
constexpr std::uint64_t kCoinLetterPrior = kSixteenths / 4;

// A name of the list is drawn again at most this many times, so a style whose every name
// is one of the list still makes names.
constexpr int kMostRedraws = 64;

// (count + prior × share) / (n + prior), with `share` in `unit`s and prior in sixteenths.
std::uint64_t Blend(std::uint64_t count, std::uint64_t n, std::uint64_t share, std::uint64_t prior,
                    std::uint64_t unit) {
  const Wide num = Wide{count} * unit * kSixteenths + Wide{prior} * share;
  const Wide den = Wide{n} * kSixteenths + prior;
  return den == 0 ? 0 : static_cast<std::uint64_t>(num / den);
}

// One weighted draw: the running sums of the weights, each letter's after its own, and
// where to start looking for a draw by the top bits of the stream state it came from, so
// that a draw looks at a letter or two instead of a whole table.
constexpr int kGuideBits = 5;
struct DrawRow {
  std::uint32_t total = 0;
  std::array<std::uint32_t, kRusConsonantCount> upTo{};
  std::array<std::uint8_t, kRusConsonantCount> letter{};
  std::array<std::uint8_t, 1u << kGuideBits> guide{};
  std::uint8_t size = 0;

  void Add(std::size_t index, std::uint64_t weight) {
    if (weight == 0) return;
    total += static_cast<std::uint32_t>(weight);
    upTo[size] = total;
    letter[size++] = static_cast<std::uint8_t>(index);
  }
  // Once every letter is added: a state whose top bits are b draws at least
  // floor(b * total / 2^kGuideBits), which no letter before guide[b] reaches.
  void Guide() {
    for (std::size_t b = 0, k = 0; b < guide.size(); ++b) {
      const std::uint64_t least = (std::uint64_t{total} * b) >> kGuideBits;
      while (k + 1 < size && upTo[k] <= least) ++k;
      guide[b] = static_cast<std::uint8_t>(k);
    }
  }
  // The letter of the stream state `seed`, just stepped.
  std::size_t Pick(std::uint32_t seed) const {
    const auto r = static_cast<std::uint32_t>((std::uint64_t{seed} * total) >> 32);
    std::size_t k = guide[seed >> (32 - kGuideBits)];
    while (upTo[k] <= r) ++k;
    return letter[k];
  }
};

}  // namespace

struct StyleMaker::Impl {
  Language language;
  std::size_t letters;
  std::vector<char32_t> alphabet;
  std::vector<bool> vowel;
  std::vector<std::uint64_t> syllablesUpTo;
  std::uint64_t syllablesTotal = 0;
  // [place][previous][0 consonants, 1 vowels]
  std::vector<DrawRow> rows;
  // [place][step][previous], in kCoinUnit: the chance that the step places a letter.
  std::vector<std::uint32_t> coins;
  int mostRedraws = kMostRedraws;

  explicit Impl(const StyleCounts& c);

  const DrawRow& Row(StylePlace place, std::size_t previous, bool vowelStep) const {
    return rows[(static_cast<std::size_t>(place) * (letters + 1) + previous) * 2 + vowelStep];
  }
  std::uint32_t Coin(StylePlace place, StyleStep step, std::size_t previous) const {
    return coins[(static_cast<std::size_t>(place) * kStyleSteps + static_cast<std::size_t>(step)) *
                     (letters + 1) +
                 previous];
  }

  // One attempt at a name: its letters' numbers into `name`, its length returned.
  std::size_t Attempt(std::uint32_t& seed, std::uint64_t& draws,
                      std::array<std::uint8_t, kMaxNameLength>& name) const;
  // The list's hashes in an open-addressed table at least twice their number, by their own
  // low bits, 0 marking a free place (a hash of 0 is kept aside): one look or two a name.
  std::vector<std::uint32_t> listTable;
  bool listHasZero = false;

  void KeepListNames(std::span<const std::uint32_t> hashes) {
    std::size_t size = 2;
    while (size < 2 * hashes.size()) size *= 2;
    listTable.assign(size, 0);
    for (const std::uint32_t h : hashes) {
      if (h == 0) {
        listHasZero = true;
        continue;
      }
      std::size_t at = h & (size - 1);
      while (listTable[at] != 0) at = (at + 1) & (size - 1);
      listTable[at] = h;
    }
  }
  bool InList(std::span<const char32_t> lower) const {
    const std::uint32_t h = StyleNameHash(lower);
    if (h == 0) return listHasZero;
    const std::size_t mask = listTable.size() - 1;
    for (std::size_t at = h & mask;; at = (at + 1) & mask) {
      if (listTable[at] == h) return true;
      if (listTable[at] == 0) return false;
    }
  }
};

StyleMaker::Impl::Impl(const StyleCounts& c) : language(c.language), letters(c.Letters()) {
  for (std::size_t i = 0; i < letters; ++i) {
    alphabet.push_back(style::LetterOf(language, i));
    vowel.push_back(IsVowel(language, i));
  }
  // Syllable counts, scaled down so that their sum fits the draw.
  std::uint64_t sum = 0;
  for (const std::uint64_t n : c.syllables) sum += n;
  int shift = 0;
  while ((sum >> shift) >= kLetterUnit) ++shift;
  for (const std::uint64_t n : c.syllables) {
    syllablesTotal += n == 0 ? 0 : std::max<std::uint64_t>(n >> shift, 1);
    syllablesUpTo.push_back(syllablesTotal);
  }

  // Each letter's share of its table (vowels or consonants) over the whole list.
  const std::size_t start = letters;
  std::vector<std::uint64_t> seen(letters, 0);
  std::array<std::uint64_t, 2> seenOfKind{};
  for (std::size_t place = 0; place < kStylePlaces; ++place)
    for (std::size_t p = 0; p <= letters; ++p)
      for (std::size_t x = 0; x < letters; ++x) seen[x] += c.Pair(StylePlace(place), p, x);
  for (std::size_t x = 0; x < letters; ++x) seenOfKind[vowel[x]] += seen[x];

  rows.resize(kStylePlaces * (letters + 1) * 2);
  for (std::size_t p = 0; p <= letters; ++p) {
    // After p anywhere, and after p at each place.
    std::vector<std::uint64_t> anywhere(letters, 0);
    std::array<std::uint64_t, 2> anywhereOfKind{};
    for (std::size_t place = 0; place < kStylePlaces; ++place)
      for (std::size_t x = 0; x < letters; ++x) anywhere[x] += c.Pair(StylePlace(place), p, x);
    for (std::size_t x = 0; x < letters; ++x) anywhereOfKind[vowel[x]] += anywhere[x];
    std::vector<std::uint64_t> afterP(letters, 0);
    for (std::size_t x = 0; x < letters; ++x) {
      const bool unheard = anywhere[x] == 0 && (p == start ? style::IsSign(language, x)
                                                           : style::Unheard(language, p, x));
      const std::uint64_t share = Blend(seen[x], seenOfKind[vowel[x]], 0, 0, kLetterUnit);
      afterP[x] =
          unheard ? 0
                  : Blend(anywhere[x], anywhereOfKind[vowel[x]], share, kLetterPrior, kLetterUnit);
    }
    for (std::size_t place = 0; place < kStylePlaces; ++place) {
      std::array<std::uint64_t, 2> hereOfKind{};
      for (std::size_t x = 0; x < letters; ++x)
        hereOfKind[vowel[x]] += c.Pair(StylePlace(place), p, x);
      for (std::size_t x = 0; x < letters; ++x) {
        const std::uint64_t w = afterP[x] == 0
                                    ? 0
                                    : Blend(c.Pair(StylePlace(place), p, x), hereOfKind[vowel[x]],
                                            afterP[x], kPlacePrior, kLetterUnit);
        rows[(place * (letters + 1) + p) * 2 + vowel[x]].Add(x, w);
      }
    }
  }

  for (DrawRow& row : rows) row.Guide();

  // Coins: a step after p at a place leans on the same step after p anywhere, which leans
  // on the step's rate over the whole list.
  coins.resize(c.tried.size());
  for (std::size_t step = 0; step < kStyleSteps; ++step) {
    std::uint64_t stepTried = 0, stepTaken = 0;
    for (std::size_t place = 0; place < kStylePlaces; ++place)
      for (std::size_t p = 0; p <= letters; ++p) {
        const std::size_t at = c.StepAt(StylePlace(place), StyleStep(step), p);
        stepTried += c.tried[at];
        stepTaken += c.taken[at];
      }
    const std::uint64_t rate = Blend(stepTaken, stepTried, 0, 0, kCoinUnit);
    for (std::size_t p = 0; p <= letters; ++p) {
      std::uint64_t pTried = 0, pTaken = 0;
      for (std::size_t place = 0; place < kStylePlaces; ++place) {
        const std::size_t at = c.StepAt(StylePlace(place), StyleStep(step), p);
        pTried += c.tried[at];
        pTaken += c.taken[at];
      }
      const std::uint64_t afterP = Blend(pTaken, pTried, rate, kCoinLetterPrior, kCoinUnit);
      for (std::size_t place = 0; place < kStylePlaces; ++place) {
        const std::size_t at = c.StepAt(StylePlace(place), StyleStep(step), p);
        const bool nothingToDraw =
            Row(StylePlace(place), p, StyleStep(step) == StyleStep::kVowel).total == 0;
        coins[at] = nothingToDraw
                        ? 0
                        : static_cast<std::uint32_t>(
                              Blend(c.taken[at], c.tried[at], afterP, kCoinPlacePrior, kCoinUnit));
      }
    }
  }
  KeepListNames(c.names);
}

std::size_t StyleMaker::Impl::Attempt(std::uint32_t& seed, std::uint64_t& draws,
                                      std::array<std::uint8_t, kMaxNameLength>& name) const {
  const std::size_t syllables =
      static_cast<std::size_t>(
          std::upper_bound(syllablesUpTo.begin(), syllablesUpTo.end(),
                           NextRandom(seed, static_cast<std::uint32_t>(syllablesTotal))) -
          syllablesUpTo.begin()) +
      1;
  ++draws;
  std::size_t length = 0, previous = letters;
  style::Runs runs;
  for (std::size_t s = 0; s < syllables; ++s) {
    for (const StyleStep step : {StyleStep::kLead, StyleStep::kVowel, StyleStep::kTrail}) {
      const bool vowelStep = step == StyleStep::kVowel;
      if (runs.Capped(vowelStep)) continue;
      const StylePlace place = style::PlaceOf(length, s + 1 == syllables, step);
      ++draws;
      if (NextRandom(seed, kCoinUnit) >= Coin(place, step, previous)) continue;
      const DrawRow& row = Row(place, previous, vowelStep);
      ++draws;
      seed = seed * kRandMultiplier + 1u;
      previous = row.Pick(seed);
      name[length++] = static_cast<std::uint8_t>(previous);
      runs.Place(language, previous);
    }
  }
  return length;
}

StyleMaker::StyleMaker(const StyleCounts& counts, bool redrawListNames)
    : impl_(std::make_unique<Impl>(counts)) {
  impl_->mostRedraws = redrawListNames ? kMostRedraws : 0;
  if (impl_->syllablesTotal == 0)
    throw FaultError(Fault::kNoStyleNames, {}, LanguageName(counts.language));
}

StyleMaker::~StyleMaker() = default;

Language StyleMaker::language() const {
  return impl_->language;
}

NameMaker::Result StyleMaker::MakeFrom(std::uint32_t& seed, NameBuffer out) const {
  std::array<std::uint8_t, kMaxNameLength> name{};
  std::uint64_t draws = 0;
  std::uint32_t s = seed;
  int redraws = 0;
  while (draws < kDrawBudget) {
    const std::size_t length = impl_->Attempt(s, draws, name);
    if (length < 2) continue;
    for (std::size_t i = 0; i < length; ++i) out[i] = impl_->alphabet[name[i]];
    if (redraws < impl_->mostRedraws && impl_->InList(out.first(length))) {
      ++redraws;
      continue;
    }
    out[0] = UpperRusEng(out[0]);
    seed = s;
    return {NameMaker::Outcome::Made, length, draws};
  }
  seed = s;
  return {NameMaker::Outcome::Impossible, 0, draws};
}

}  // namespace sorvane
