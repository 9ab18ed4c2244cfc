#include "names/generators.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <stdexcept>

#include "names/random.hpp"

namespace sorvane {
namespace {

// A weight table ready for repeated draws: the sum, and for every value r of Random(sum)
// the letter the linear scan of the weights would select, and whether that letter is one
// of `flagged`, so a draw is one look-up and its letter's rule another beside it, not one
// after it. The sum is 64 bits wide and the tables are held in place, so that a draw reads
// them straight from here, with no register kept for them and no pointer followed.
struct DrawTable {
  std::u32string_view letters;
  std::uint64_t total = 0;
  std::array<char32_t, kRusConsonantCount * kMaxWeight> letterOf{};
  std::array<bool, kRusConsonantCount * kMaxWeight> flaggedOf{};

  DrawTable(std::u32string_view alphabet, std::span<const std::int32_t> weights,
            std::u32string_view flagged)
      : letters(alphabet) {
    if (weights.size() != alphabet.size() || alphabet.size() > kRusConsonantCount)
      throw std::invalid_argument("a weight table does not match its alphabet");
    for (std::size_t i = 0; i < weights.size(); ++i) {
      const auto w = static_cast<std::uint32_t>(std::clamp(weights[i], kMinWeight, kMaxWeight));
      const auto from = static_cast<std::ptrdiff_t>(total);
      std::fill_n(letterOf.begin() + from, w, alphabet[i]);
      std::fill_n(flaggedOf.begin() + from, w,
                  flagged.find(alphabet[i]) != std::u32string_view::npos);
      total += w;
    }
  }
};

constexpr std::uint32_t Step(std::uint32_t seed) { return seed * kRandMultiplier + 1u; }
// Two steps at once, so the state after a coin and after the draw that may follow it are
// computed side by side instead of one after the other.
constexpr std::uint32_t StepTwice(std::uint32_t seed) {
  return seed * (kRandMultiplier * kRandMultiplier) + (kRandMultiplier + 1u);
}
constexpr std::uint32_t Scale(std::uint32_t seed, std::uint64_t n) {
  return static_cast<std::uint32_t>((std::uint64_t{seed} * n) >> 32);
}
// Random(2) gives 0 exactly when the new state is below 2^31.
constexpr bool CoinGivesZero(std::uint32_t seed) { return (seed >> 31) == 0; }

// Picks a or b on a coin. A coin is a branch no predictor can learn, and every way of
// asking GCC 12 for a conditional move instead of a jump was ignored, so on x86-64 it is
// written out.
template <class T>
inline T Select(bool pickB, T a, T b) {
  static_assert(sizeof(T) == 4);
#if defined(__x86_64__) && defined(__GNUC__)
  asm("testb %[c], %[c]\n\tcmovnel %[b], %[a]" : [a] "+r"(a) : [b] "r"(b), [c] "q"(pickB) : "cc");
  return a;
#else
  return pickB ? b : a;
#endif
}

// `ifOne` when the coin of the state `afterCoin` gave 1, `ifZero` when it gave 0. The coin
// is the state's top bit, so the sign flag of the state itself decides, with no bool made
// first: on the stream state, this select is on the path every later draw waits for.
template <class T>
inline T OnCoin(std::uint32_t afterCoin, T ifOne, T ifZero) {
  static_assert(sizeof(T) == 4);
#if defined(__x86_64__) && defined(__GNUC__)
  asm("testl %[c], %[c]\n\tcmovnsl %[z], %[o]" : [o] "+r"(ifOne) : [z] "r"(ifZero), [c] "r"(afterCoin) : "cc");
  return ifOne;
#else
  return CoinGivesZero(afterCoin) ? ifZero : ifOne;
#endif
}

// Hides how a flag was made, so that a test of `a & b` stays one jump, taken only when
// both hold, instead of a jump on each where one of them is a coin.
inline bool Joined(bool flag) {
#if defined(__GNUC__)
  asm("" : "+r"(flag));
#endif
  return flag;
}

constexpr std::u32string_view kEngBlockedAfterConsonant = U"qhxj";
constexpr std::u32string_view kRusBlockedAfterConsonant = U"йъьц";

}  // namespace

struct NameMaker::Impl {
  Language language;
  // Consonants flagged: may not directly follow another consonant. Vowels flagged: English
  // e and o may double; Russian ъ and ь may not open a syllable.
  DrawTable vowels;
  DrawTable consonants;

  Impl(Language lang, std::span<const std::int32_t> vowelWeights,
       std::span<const std::int32_t> consonantWeights)
      : language(lang),
        vowels(AlphabetOf(lang).vowels, vowelWeights,
               lang == Language::English ? U"eo" : U"ъь"),
        consonants(AlphabetOf(lang).consonants, consonantWeights,
                   lang == Language::English ? kEngBlockedAfterConsonant
                                             : kRusBlockedAfterConsonant) {}

  // kBoth: both tables have letters, the usual case, compiled without the tests for an
  // empty table.
  template <bool kEnglish, bool kBoth>
  [[gnu::always_inline]] inline Result MakeName(std::uint32_t& seedRef, char32_t* name) const;
  template <bool kEnglish, bool kBoth>
  std::size_t MakeSeveral(std::uint32_t& seed, std::span<std::array<char32_t, kMaxNameLength>> names,
                          std::span<Result> results, std::span<std::uint32_t> endSeeds) const;
  template <bool kEnglish>
  Result MakeName(std::uint32_t& seedRef, char32_t* name) const {
    return vowels.total > 0 && consonants.total > 0 ? MakeName<kEnglish, true>(seedRef, name)
                                                    : MakeName<kEnglish, false>(seedRef, name);
  }
};

// Syllable by syllable: optional consonant, vowel, consonant, each on a coin toss; at
// most two consonants in a row, since only a taken vowel step resets the run.
// English: no consonant before q/h/x/j, nothing but a vowel after q, and e/o may double
// right after the syllable's own leading consonant.
// Russian: ъ and ь never open a syllable, й and ц never follow a consonant.
//
// Built for bulk use: every step computes both outcomes of its coin and keeps one with
// Select, and letters are written before it is known whether they stay (`len` only grows
// for those that do, so the buffer needs kMaxNameLength places and no more).
template <bool kEnglish, bool kBoth>
inline NameMaker::Result NameMaker::Impl::MakeName(std::uint32_t& seedRef, char32_t* name) const {
  if (vowels.total == 0 && consonants.total == 0) return {Outcome::Empty, 0, 0};
  const bool haveVowels = kBoth || vowels.total > 0;
  const bool haveConsonants = kBoth || consonants.total > 0;
  std::uint32_t seed = seedRef;
  std::uint64_t draws = 0;
  std::size_t len = 0;

  // A coin, then on 0 a weighted draw that repeats `prev` only after kRepeatDraws equal
  // draws. Returns the state the coin was read from (the letter was drawn when it gives 0),
  // and the table slot drawn. The rarely taken steps (skipped ones, repeats, doubling) are
  // branches the predictor gets right; the coin itself is a conditional move, so the
  // stream never waits for a mispredicted jump.
  const auto tossAndDraw = [&](const DrawTable& t, char32_t prev, std::size_t& slot) {
    const std::uint32_t afterCoin = Step(seed);
    const std::uint32_t afterDraw = StepTwice(seed);
    const bool taken = CoinGivesZero(afterCoin);
    slot = Scale(afterDraw, t.total);
    seed = OnCoin(afterCoin, afterCoin, afterDraw);
    draws += 1u + taken;
    // Tested apart from `taken`, as one compare and jump: a repeat is rare enough that
    // also jumping for the coins that give 1 costs less than joining the two.
    if (t.letterOf[slot] == prev) [[unlikely]] {
      for (int attempt = 2; taken && attempt <= kRepeatDraws; ++attempt) {
        seed = Step(seed);
        ++draws;
        slot = Scale(seed, t.total);
        if (t.letterOf[slot] != prev) break;
      }
    }
    return afterCoin;
  };
  // One more coin; true when it gave 0.
  const auto extraCoin = [&] {
    seed = Step(seed);
    ++draws;
    return CoinGivesZero(seed);
  };

  do {
    if (draws >= kDrawBudget) {
      seedRef = seed;
      return {Outcome::Impossible, 0, draws};
    }
    seed = Step(seed);
    ++draws;
    auto syllables = Scale(seed, 6) + 1;
    len = 0;
    std::uint32_t consRun = 0;
    char32_t prev = U'_';
    // In English only a taken vowel ends a run of consonants, so there the previous letter
    // is a consonant exactly when the run is not empty, and the flag is not kept.
    bool prevIsConsonant = false;
    const auto afterConsonant = [&] { return kEnglish ? consRun != 0 : prevIsConsonant; };

    // Returns whether a consonant was placed.
    const auto consonantStep = [&] {
      if (!haveConsonants || (kEnglish && prev == U'q') || consRun >= 2) return false;
      std::size_t slot = 0;
      const bool taken = CoinGivesZero(tossAndDraw(consonants, prev, slot));
      const char32_t c = consonants.letterOf[slot];
      const bool follows = afterConsonant();
      const bool place = taken & !(consonants.flaggedOf[slot] & follows);
      name[len] = c;
      len += place;
      prev = Select(place, prev, c);
      if constexpr (!kEnglish) prevIsConsonant |= place;
      consRun += place;
      return place;
    };

    for (; syllables > 0; --syllables) {
      const bool leading = consonantStep();
      if (haveVowels) {
        std::size_t slot = 0;
        const std::uint32_t coin = tossAndDraw(vowels, prev, slot);
        const bool taken = CoinGivesZero(coin);
        const char32_t c = vowels.letterOf[slot];
        consRun = OnCoin(coin, consRun, 0u);  // even when a sign drawn here is discarded
        if constexpr (kEnglish) {
          name[len] = c;
          len += taken;
          prev = OnCoin(coin, prev, c);
          // Rare (e or o after a leading consonant), so a jump the predictor mostly gets
          // right; as a select, every syllable's stream would wait for the letter look-up.
          if (Joined(taken & vowels.flaggedOf[slot] & leading)) {
            name[len] = c;
            len += extraCoin();
          }
        } else {
          const bool sign = vowels.flaggedOf[slot];
          const bool place = taken & (leading | !sign);  // a sign never opens a syllable
          name[len] = c;
          len += place;
          prev = Select(place, prev, c);
          prevIsConsonant &= !place;
          // A placed sign is written twice on this coin and every doubled sign is collapsed
          // again, so the coin only moves the stream; the second copy is never stored. A
          // jump, although about one vowel in ten is a placed sign: as a select, every
          // syllable's stream would wait for the letter look-up, which costs more.
          if (Joined(place & sign)) {
            seed = Step(seed);
            ++draws;
          }
        }
      }
      consonantStep();
    }
  } while (len < 2);
  // UpperRusEng for the generators' own letters: a-z and а-я lie 32 below their upper
  // case, ё 80 below Ё.
  name[0] -= kEnglish || name[0] != U'ё' ? 0x20 : 0x50;
  seedRef = seed;
  return {Outcome::Made, len, draws};
}

NameMaker::NameMaker(Language language, std::span<const std::int32_t> vowels,
                     std::span<const std::int32_t> consonants)
    : impl_(std::make_unique<Impl>(language, vowels, consonants)) {}

NameMaker::NameMaker(Language language, const WeightTables& tables)
    : NameMaker(language, tables.vowels(language), tables.consonants(language)) {}

NameMaker::~NameMaker() = default;

Language NameMaker::language() const { return impl_->language; }

NameMaker::Result NameMaker::Make(NameBuffer out) { return MakeFrom(RandSeed, out); }

NameMaker::Result NameMaker::MakeFrom(std::uint32_t& seed, NameBuffer out) const {
  return impl_->language == Language::English ? impl_->MakeName<true>(seed, out.data())
                                              : impl_->MakeName<false>(seed, out.data());
}

// The loop is compiled around each kind of generator, so that a name costs no call and no
// saving and restoring of its registers.
template <bool kEnglish, bool kBoth>
std::size_t NameMaker::Impl::MakeSeveral(std::uint32_t& seed,
                                         std::span<std::array<char32_t, kMaxNameLength>> names,
                                         std::span<Result> results,
                                         std::span<std::uint32_t> endSeeds) const {
  for (std::size_t k = 0; k < names.size(); ++k) {
    results[k] = MakeName<kEnglish, kBoth>(seed, names[k].data());
    endSeeds[k] = seed;
    if (results[k].outcome == NameMaker::Outcome::Impossible) return k + 1;
  }
  return names.size();
}

std::size_t NameMaker::MakeSeveral(std::uint32_t& seed,
                                   std::span<std::array<char32_t, kMaxNameLength>> names,
                                   std::span<Result> results,
                                   std::span<std::uint32_t> endSeeds) const {
  const bool both = impl_->vowels.total > 0 && impl_->consonants.total > 0;
  if (impl_->language == Language::English)
    return both ? impl_->MakeSeveral<true, true>(seed, names, results, endSeeds)
                : impl_->MakeSeveral<true, false>(seed, names, results, endSeeds);
  return both ? impl_->MakeSeveral<false, true>(seed, names, results, endSeeds)
              : impl_->MakeSeveral<false, false>(seed, names, results, endSeeds);
}

GeneratedName NameMaker::Make() {
  std::array<char32_t, kMaxNameLength> buf{};
  const Result made = Make(buf);
  if (made.outcome == Outcome::Impossible) return std::nullopt;
  return std::u32string(buf.data(), made.length);
}

GeneratedName MakeEngName(std::span<const std::int32_t, kEngVowelCount> vowels,
                          std::span<const std::int32_t, kEngConsonantCount> consonants) {
  return NameMaker(Language::English, vowels, consonants).Make();
}

GeneratedName MakeRusName(std::span<const std::int32_t, kRusVowelCount> vowels,
                          std::span<const std::int32_t, kRusConsonantCount> consonants) {
  return NameMaker(Language::Russian, vowels, consonants).Make();
}

std::string NoNameMessage(Language language) {
  return language == Language::Russian
             ? "Из текущих русских весов нельзя составить имя/"
               "No name can be made from the current Russian weights"
             : "Из текущих английских весов нельзя составить имя/"
               "No name can be made from the current English weights";
}

}  // namespace sorvane
