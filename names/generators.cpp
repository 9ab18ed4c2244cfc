// Both generators, made fast: prepared draw tables, a syllable state with a consonant step
// and a vowel step, names straight into lines. The plain form of the same algorithm, one
// linear weighted draw after another as the rules read, is ReferenceName in
// tests/names_test.cpp; read it first, as every fast path here is held to its names and its
// stream, draw for draw.

#include "names/generators.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <stdexcept>

#include "faults/faults.hpp"
#include "names/random.hpp"
#include "names/utf8.hpp"

namespace sorvane {
namespace {

// A weight table ready for repeated draws: the sum, and for every value r in 0..sum-1
// the letter the linear scan of the weights would select, and whether that letter is one
// of `flagged`, so a draw is one look-up and its letter's rule another beside it, not one
// after it. The sum is 64 bits wide and the tables are held in place, so that a draw reads
// them straight from here, with no register kept for them and no pointer followed.
struct DrawTable {
  std::u32string_view letters;
  std::uint64_t total = 0;
  std::array<char32_t, kRusConsonantCount * kMaxWeight> letterOf{};
  // The same letters as UTF-8, first byte lowest, for names made straight into lines.
  std::array<std::uint16_t, kRusConsonantCount * kMaxWeight> utf8Of{};
  std::array<bool, kRusConsonantCount * kMaxWeight> flaggedOf{};

  DrawTable(std::u32string_view alphabet, std::span<const std::int32_t> weights,
            std::u32string_view flagged)
      : letters(alphabet) {
    if (weights.size() != alphabet.size() || alphabet.size() > kRusConsonantCount)
      throw FaultError(Fault::kBadArgument, "a weight table that does not match its alphabet");
    for (std::size_t i = 0; i < weights.size(); ++i) {
      const auto w = static_cast<std::uint32_t>(std::clamp(weights[i], kMinWeight, kMaxWeight));
      const auto from = static_cast<std::ptrdiff_t>(total);
      std::fill_n(letterOf.begin() + from, w, alphabet[i]);
      std::fill_n(utf8Of.begin() + from, w, Utf8Of(alphabet[i]));
      std::fill_n(flaggedOf.begin() + from, w,
                  flagged.find(alphabet[i]) != std::u32string_view::npos);
      total += w;
    }
  }
};

constexpr std::uint32_t Step(std::uint32_t seed) {
  return seed * kRandMultiplier + 1u;
}
// Two steps at once, so the state after a coin and after the draw that may follow it are
// computed side by side instead of one after the other.
constexpr std::uint32_t StepTwice(std::uint32_t seed) {
  return seed * (kRandMultiplier * kRandMultiplier) + (kRandMultiplier + 1u);
}
constexpr std::uint32_t Scale(std::uint32_t seed, std::uint64_t n) {
  return static_cast<std::uint32_t>((std::uint64_t{seed} * n) >> 32);
}
// A draw of 2 gives 0 exactly when the new state is below 2^31.
constexpr bool CoinGivesZero(std::uint32_t seed) {
  return (seed >> 31) == 0;
}

// Picks a or b on a coin. A coin is a branch no predictor can learn, and every way of
// asking GCC 12 for a conditional move instead of a jump was ignored, so on x86-64 it is
// written out.
template <class T>
inline T Select(bool pickB, T a, T b) {
  static_assert(sizeof(T) == 4);
#if defined(__x86_64__) && defined(__GNUC__) && !defined(SORVANE_PLAIN)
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
#if defined(__x86_64__) && defined(__GNUC__) && !defined(SORVANE_PLAIN)
  asm("testl %[c], %[c]\n\tcmovnsl %[z], %[o]"
      : [o] "+r"(ifOne)
      : [z] "r"(ifZero), [c] "r"(afterCoin)
      : "cc");
  return ifOne;
#else
  return CoinGivesZero(afterCoin) ? ifZero : ifOne;
#endif
}

// Hides how a flag was made, so that a test of `a & b` stays one jump, taken only when
// both hold, instead of a jump on each where one of them is a coin.
inline bool Joined(bool flag) {
#if defined(__GNUC__) && !defined(SORVANE_PLAIN)
  asm("" : "+r"(flag));
#endif
  return flag;
}

// Where a name's letters go: code points into a NameBuffer, or UTF-8 straight into a line
// of output, so that printing a name costs no more than ending its line. `Letter` is what
// the generator holds and compares: a code point, or the letter's bytes as one number.
struct ToCodePoints {
  using Letter = char32_t;
  using Place = char32_t*;
  static constexpr Letter Code(char32_t c) { return c; }
  static Letter Of(const DrawTable& t, std::size_t slot) { return t.letterOf[slot]; }
  static void Put(Place name, std::size_t at, Letter c) { name[at] = c; }
  // UpperRusEng for the generators' own letters: a-z and а-я lie 32 below their upper
  // case, ё 80 below Ё.
  template <bool kEnglish>
  static void Capitalise(Place name) {
    name[0] -= kEnglish || name[0] != U'ё' ? 0x20 : 0x50;
  }
};

// kBytes: the UTF-8 length shared by every letter of the language (Latin 1, Cyrillic 2).
template <std::size_t kBytes>
struct ToUtf8Bytes {
  using Letter = std::uint32_t;  // Utf8Of the letter; 32 bits, as Select wants
  using Place = char*;
  static constexpr Letter Code(char32_t c) { return Utf8Of(c); }
  static Letter Of(const DrawTable& t, std::size_t slot) { return t.utf8Of[slot]; }
  static void Put(Place name, std::size_t at, Letter c) {
    if constexpr (kBytes == 1) {
      name[at] = static_cast<char>(c);
    } else if constexpr (std::endian::native == std::endian::little) {
      const auto bytes = static_cast<std::uint16_t>(c);  // one store, not two
      std::memcpy(name + 2 * at, &bytes, 2);
    } else {
      name[2 * at] = static_cast<char>(c);
      name[2 * at + 1] = static_cast<char>(c >> 8);
    }
  }
  template <bool kEnglish>
  static void Capitalise(Place name) {
    static_assert(kEnglish == (kBytes == 1));
    if constexpr (kEnglish) {
      name[0] = static_cast<char>(name[0] - 0x20);
    } else {
      const auto lead = static_cast<std::uint8_t>(name[0]);
      const auto trail = static_cast<std::uint8_t>(name[1]);
      char32_t c = static_cast<char32_t>((lead & 0x1F) << 6 | (trail & 0x3F));
      ToCodePoints::Capitalise<false>(&c);
      name[0] = static_cast<char>(0xC0 | c >> 6);
      name[1] = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
};

constexpr std::uint32_t kMaxSyllables = 6;

constexpr std::u32string_view kEngBlockedAfterConsonant = U"qhxj";
constexpr std::u32string_view kRusBlockedAfterConsonant = U"йъьц";

// Whether a name's draws are counted. Counting is a tenth of a name's work, and names made
// several at a time need no count, so they go without.
struct DrawCount {
  static constexpr bool kCounts = true;
  std::uint64_t draws = 0;
  void Add(std::uint32_t n) { draws += n; }
};
struct NoDrawCount {
  static constexpr bool kCounts = false;
  void Add(std::uint32_t) {}
};

// One name being drawn, syllable by syllable: an optional consonant, a vowel, a consonant,
// each on a coin; at most two consonants in a row, since only a taken vowel resets the run.
// English: no consonant before q/h/x/j, nothing but a vowel after q, and e/o may double
// right after the syllable's own leading consonant. Russian: ъ and ь never open a syllable,
// й and ц never follow a consonant.
//
// Built for bulk use: every step computes both outcomes of its coin and keeps one with
// Select, and letters are written before it is known whether they stay (the length only
// grows for those that do, so the buffer needs kMaxNameLength places and no more). The
// state lives in registers: every member function is inlined into the one loop that uses it.
template <bool kEnglish, bool kBoth, class Out, class Count>
class SyllableState {
 public:
  using Letter = typename Out::Letter;

  SyllableState(const DrawTable& vowels, const DrawTable& consonants, std::uint32_t seed,
                typename Out::Place name)
      : vowels_(vowels), consonants_(consonants), seed_(seed), name_(name) {}

  // Starts an attempt at a name; returns its number of syllables.
  [[gnu::always_inline]] std::uint32_t Begin() {
    seed_ = Step(seed_);
    count_.Add(1);
    length_ = 0;
    consonantRun_ = 0;
    previous_ = Out::Code(U'_');
    previousIsConsonant_ = false;
    return Scale(seed_, kMaxSyllables) + 1;
  }

  // The consonant step; returns whether a consonant was placed.
  [[gnu::always_inline]] bool Consonant() {
    if (!(kBoth || consonants_.total > 0) || (kEnglish && previous_ == Out::Code(U'q')) ||
        consonantRun_ >= 2)
      return false;
    std::size_t slot = 0;
    const bool taken = CoinGivesZero(TossAndDraw(consonants_, slot));
    const Letter c = Out::Of(consonants_, slot);
    const bool follows = AfterConsonant();
    const bool place = taken & !(consonants_.flaggedOf[slot] & follows);
    Put(c, place);
    if constexpr (!kEnglish) previousIsConsonant_ |= place;
    consonantRun_ += place;
    return place;
  }

  // The vowel step; `leading`: the syllable opened with a consonant.
  [[gnu::always_inline]] void Vowel(bool leading) {
    if (!(kBoth || vowels_.total > 0)) return;
    std::size_t slot = 0;
    const std::uint32_t coin = TossAndDraw(vowels_, slot);
    const bool taken = CoinGivesZero(coin);
    const Letter c = Out::Of(vowels_, slot);
    consonantRun_ = OnCoin(coin, consonantRun_, 0u);  // even when a sign drawn here is discarded
    if constexpr (kEnglish) {
      Out::Put(name_, length_, c);
      length_ += taken;
      previous_ = OnCoin(coin, previous_, c);
      // Rare (e or o after a leading consonant), so a jump the predictor mostly gets
      // right; as a select, every syllable's stream would wait for the letter look-up.
      if (Joined(taken & vowels_.flaggedOf[slot] & leading)) {
        Out::Put(name_, length_, c);
        length_ += ExtraCoin();
      }
    } else {
      const bool sign = vowels_.flaggedOf[slot];
      const bool place = taken & (leading | !sign);  // a sign never opens a syllable
      Put(c, place);
      previousIsConsonant_ &= !place;
      // A placed sign is written twice on this coin and every doubled sign is collapsed
      // again, so the coin only moves the stream; the second copy is never stored. A
      // jump, although about one vowel in ten is a placed sign: as a select, every
      // syllable's stream would wait for the letter look-up, which costs more.
      if (Joined(place & sign)) ExtraCoin();
    }
  }

  std::size_t length() const { return length_; }
  std::uint32_t seed() const { return seed_; }
  const Count& count() const { return count_; }

 private:
  // A coin, then on 0 a weighted draw that repeats the previous letter only after
  // kRepeatDraws equal draws. Returns the state the coin was read from (the letter was drawn
  // when it gives 0), and the table slot drawn. The rarely taken steps (skipped ones,
  // repeats, doubling) are branches the predictor gets right; the coin itself is a
  // conditional move, so the stream never waits for a mispredicted jump.
  [[gnu::always_inline]] std::uint32_t TossAndDraw(const DrawTable& t, std::size_t& slot) {
    const std::uint32_t afterCoin = Step(seed_);
    const std::uint32_t afterDraw = StepTwice(seed_);
    const bool taken = CoinGivesZero(afterCoin);
    slot = Scale(afterDraw, t.total);
    seed_ = OnCoin(afterCoin, afterCoin, afterDraw);
    count_.Add(1u + taken);
    // Tested apart from `taken`, as one compare and jump: a repeat is rare enough that
    // also jumping for the coins that give 1 costs less than joining the two.
    if (Out::Of(t, slot) == previous_) [[unlikely]] {
      for (int attempt = 2; taken && attempt <= kRepeatDraws; ++attempt) {
        seed_ = Step(seed_);
        count_.Add(1);
        slot = Scale(seed_, t.total);
        if (Out::Of(t, slot) != previous_) break;
      }
    }
    return afterCoin;
  }

  // One more coin; true when it gave 0.
  [[gnu::always_inline]] bool ExtraCoin() {
    seed_ = Step(seed_);
    count_.Add(1);
    return CoinGivesZero(seed_);
  }

  // Writes `c` at the end of the name, which keeps it when `place`.
  [[gnu::always_inline]] void Put(Letter c, bool place) {
    Out::Put(name_, length_, c);
    length_ += place;
    previous_ = Select(place, previous_, c);
  }

  // In English only a taken vowel ends a run of consonants, so there the previous letter
  // is a consonant exactly when the run is not empty, and no flag is kept.
  bool AfterConsonant() const { return kEnglish ? consonantRun_ != 0 : previousIsConsonant_; }

  const DrawTable& vowels_;
  const DrawTable& consonants_;
  std::uint32_t seed_;
  typename Out::Place name_;
  std::size_t length_ = 0;
  std::uint32_t consonantRun_ = 0;
  Letter previous_ = Out::Code(U'_');
  bool previousIsConsonant_ = false;
  [[no_unique_address]] Count count_;
};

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
        vowels(AlphabetOf(lang).vowels, vowelWeights, lang == Language::English ? U"eo" : U"ъь"),
        consonants(
            AlphabetOf(lang).consonants, consonantWeights,
            lang == Language::English ? kEngBlockedAfterConsonant : kRusBlockedAfterConsonant) {}

  struct Made {
    Outcome outcome;
    std::size_t length;
  };
  // kBoth: both tables have letters, the usual case, compiled without the tests for an
  // empty table. Without a count, only a name that could come near the budget is counted.
  template <bool kEnglish, bool kBoth, class Out = ToCodePoints, class Count = DrawCount>
  [[gnu::always_inline]] inline Made MakeName(std::uint32_t& seedRef, typename Out::Place name,
                                              Count& count) const;
  template <bool kEnglish, bool kBoth, class Out>
  [[gnu::noinline]] Made MakeNameCounted(std::uint32_t& seedRef, typename Out::Place name) const {
    DrawCount count;
    return MakeName<kEnglish, kBoth, Out>(seedRef, name, count);
  }
  // MakeName for a caller that wants the draws.
  template <bool kEnglish, bool kBoth, class Out = ToCodePoints>
  Result MakeCounted(std::uint32_t& seed, typename Out::Place name) const {
    DrawCount count;
    const Made made = MakeName<kEnglish, kBoth, Out>(seed, name, count);
    return {made.outcome, made.length, count.draws};
  }
  template <bool kEnglish, bool kBoth>
  Lines MakeLines(std::uint32_t& seed, std::size_t count, char* out) const;
  template <bool kEnglish, bool kBoth>
  Several MakeSeveral(std::uint32_t& seed, std::span<std::array<char32_t, kMaxNameLength>> names,
                      std::span<std::uint8_t> lengths, std::span<std::uint32_t> endSeeds) const;
  // f.template operator()<kEnglish, kBoth>() for this language and these tables.
  template <class F>
  decltype(auto) Dispatch(F&& f) const {
    const bool both = vowels.total > 0 && consonants.total > 0;
    if (language == Language::English)
      return both ? f.template operator()<true, true>() : f.template operator()<true, false>();
    return both ? f.template operator()<false, true>() : f.template operator()<false, false>();
  }
};

template <bool kEnglish, bool kBoth, class Out, class Count>
inline NameMaker::Impl::Made NameMaker::Impl::MakeName(std::uint32_t& seedRef,
                                                       typename Out::Place name,
                                                       Count& count) const {
  if (vowels.total == 0 && consonants.total == 0) return {Outcome::Empty, 0};
  SyllableState<kEnglish, kBoth, Out, Count> state(vowels, consonants, seedRef, name);
  // No attempt at a name takes more than this many draws: the syllable count, then per
  // syllable three coins, each with a draw and its repeats, and one more coin for a doubled
  // vowel or a placed sign.
  constexpr std::uint64_t kMostDrawsPerAttempt = 1 + kMaxSyllables * (3 * (1 + kRepeatDraws) + 1);
  std::uint64_t attempts = 0;
  do {
    if constexpr (Count::kCounts) {
      if (state.count().draws >= kDrawBudget) {
        seedRef = state.seed();
        count = state.count();
        return {Outcome::Impossible, 0};
      }
    } else if (++attempts > kDrawBudget / kMostDrawsPerAttempt) [[unlikely]] {
      // Up to here the budget cannot have run out. From here on it might, at a place that
      // must not depend on how the name is made: so the whole name again, counted.
      return MakeNameCounted<kEnglish, kBoth, Out>(seedRef, name);
    }
    for (std::uint32_t syllables = state.Begin(); syllables > 0; --syllables) {
      state.Vowel(state.Consonant());
      state.Consonant();
    }
  } while (state.length() < 2);
  Out::template Capitalise<kEnglish>(name);
  seedRef = state.seed();
  count = state.count();
  return {Outcome::Made, state.length()};
}

NameMaker::NameMaker(Language language, std::span<const std::int32_t> vowels,
                     std::span<const std::int32_t> consonants)
    : impl_(std::make_unique<Impl>(language, vowels, consonants)) {}

NameMaker::NameMaker(Language language, const WeightTables& tables)
    : NameMaker(language, tables.vowels(language), tables.consonants(language)) {}

NameMaker::~NameMaker() = default;

Language NameMaker::language() const {
  return impl_->language;
}

NameMaker::Result NameMaker::MakeFrom(std::uint32_t& seed, NameBuffer out) const {
  return impl_->Dispatch([&]<bool kEnglish, bool kBoth>() {
    return impl_->MakeCounted<kEnglish, kBoth>(seed, out.data());
  });
}

// The loops are compiled around each kind of generator, so that a name costs no call and
// no saving and restoring of its registers.
template <bool kEnglish, bool kBoth>
NameMaker::Several NameMaker::Impl::MakeSeveral(
    std::uint32_t& seed, std::span<std::array<char32_t, kMaxNameLength>> names,
    std::span<std::uint8_t> lengths, std::span<std::uint32_t> endSeeds) const {
  NoDrawCount none;
  for (std::size_t k = 0; k < names.size(); ++k) {
    const Made made = MakeName<kEnglish, kBoth>(seed, names[k].data(), none);
    lengths[k] = static_cast<std::uint8_t>(made.length);
    endSeeds[k] = seed;
    if (made.outcome == Outcome::Impossible) return {k + 1, true};
  }
  return {names.size(), false};
}

template <bool kEnglish, bool kBoth>
NameMaker::Lines NameMaker::Impl::MakeLines(std::uint32_t& seed, std::size_t count,
                                            char* out) const {
  constexpr std::size_t kBytes =
      Utf8BytesPerLetter(kEnglish ? Language::English : Language::Russian);
  NoDrawCount none;
  char* end = out;
  for (std::size_t k = 0; k < count; ++k) {
    const Made made = MakeName<kEnglish, kBoth, ToUtf8Bytes<kBytes>>(seed, end, none);
    if (made.outcome == Outcome::Impossible) return {k, static_cast<std::size_t>(end - out), true};
    end += kBytes * made.length;
    *end++ = '\n';
  }
  return {count, static_cast<std::size_t>(end - out), false};
}

NameMaker::Lines NameMaker::MakeLines(std::uint32_t& seed, std::size_t count,
                                      std::span<char> out) const {
  return impl_->Dispatch([&]<bool kEnglish, bool kBoth>() {
    // Multiplied, not divided: a caller making one name a call would wait for a division.
    constexpr std::size_t kLongestLine =
        Utf8BytesPerLetter(kEnglish ? Language::English : Language::Russian) * kMaxNameLength + 1;
    std::size_t room = 0;
    if (__builtin_mul_overflow(count, kLongestLine, &room) || room > out.size())
      throw FaultError(Fault::kBufferTooSmall, "no room for that many lines");
    return impl_->MakeLines<kEnglish, kBoth>(seed, count, out.data());
  });
}

NameMaker::Result NameMaker::MakeLine(std::uint32_t& seed,
                                      std::span<char, kMaxLineBytes> out) const {
  return impl_->Dispatch([&]<bool kEnglish, bool kBoth>() {
    constexpr std::size_t kBytes =
        Utf8BytesPerLetter(kEnglish ? Language::English : Language::Russian);
    const Result made = impl_->MakeCounted<kEnglish, kBoth, ToUtf8Bytes<kBytes>>(seed, out.data());
    if (made.outcome != Outcome::Impossible) out[kBytes * made.length] = '\n';
    return made;
  });
}

NameMaker::Several NameMaker::MakeSeveral(std::uint32_t& seed,
                                          std::span<std::array<char32_t, kMaxNameLength>> names,
                                          std::span<std::uint8_t> lengths,
                                          std::span<std::uint32_t> endSeeds) const {
  if (lengths.size() < names.size() || endSeeds.size() < names.size())
    throw FaultError(Fault::kBufferTooSmall, "no room for that many names");
  return impl_->Dispatch([&]<bool kEnglish, bool kBoth>() {
    return impl_->MakeSeveral<kEnglish, kBoth>(seed, names, lengths, endSeeds);
  });
}

std::string NoNameMessage(Language language) {
  return FaultError(Fault::kNoName, {}, LanguageName(language)).what();
}

}  // namespace sorvane
