#include "names/generators.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "names/random.hpp"

namespace sorvane {
namespace {

// A weight table ready for repeated draws: the sum, and for every value r of Random(sum)
// the index the linear scan of the weights would select, so a draw is one look-up.
struct DrawTable {
  std::u32string_view letters;
  std::uint32_t total = 0;
  std::vector<std::uint8_t> indexOf;

  DrawTable(std::u32string_view alphabet, std::span<const std::int32_t> weights)
      : letters(alphabet) {
    for (std::size_t i = 0; i < weights.size(); ++i) {
      const auto w = static_cast<std::uint32_t>(std::clamp(weights[i], kMinWeight, kMaxWeight));
      indexOf.insert(indexOf.end(), w, static_cast<std::uint8_t>(i));
      total += w;
    }
  }
};

// The shared stream, held in a local while one name is made and counted against the budget.
struct Stream {
  std::uint32_t seed;
  std::uint64_t draws = 0;

  std::uint32_t operator()(std::uint32_t n) {
    ++draws;
    return NextRandom(seed, n);
  }
  bool Coin() { return (*this)(2) == 0; }

  // The index of the drawn letter; a repeat of `previous` only after kRepeatDraws equal draws.
  std::size_t Draw(const DrawTable& t, char32_t previous) {
    for (int attempt = 1;; ++attempt) {
      const std::size_t i = t.indexOf[(*this)(t.total)];
      if (t.letters[i] != previous || attempt >= kRepeatDraws) return i;
    }
  }
};

constexpr std::u32string_view kEngBlockedAfterConsonant = U"qhxj";
constexpr std::u32string_view kRusBlockedAfterConsonant = U"йъьц";

bool IsRusSign(char32_t c) { return c == U'ъ' || c == U'ь'; }

}  // namespace

struct NameMaker::Impl {
  Language language;
  DrawTable vowels;
  DrawTable consonants;
  // Per consonant index: may not directly follow another consonant.
  std::array<bool, 32> blockedAfterConsonant{};

  Impl(Language lang, const WeightTables& t)
      : language(lang),
        vowels(lang == Language::English ? DrawTable(EngVowelLetters, t.eweiVowels)
                                         : DrawTable(RusVowelLetters, t.rweiVowels)),
        consonants(lang == Language::English ? DrawTable(EngConsonantLetters, t.eweiConsonants)
                                             : DrawTable(RusConsonantLetters, t.rweiConsonants)) {
    const auto blocked =
        lang == Language::English ? kEngBlockedAfterConsonant : kRusBlockedAfterConsonant;
    for (std::size_t i = 0; i < consonants.letters.size(); ++i)
      blockedAfterConsonant[i] = blocked.find(consonants.letters[i]) != std::u32string_view::npos;
  }

  Outcome MakeEng(Stream& s, char32_t* name, std::size_t& len) const;
  Outcome MakeRus(Stream& s, char32_t* name, std::size_t& len) const;
};

// Syllable by syllable: optional consonant, vowel, consonant, each on a coin toss.
// No consonant before q/h/x/j, nothing but a vowel after q, at most two consonants in a
// row, and e/o may double right after the syllable's own leading consonant.
NameMaker::Outcome NameMaker::Impl::MakeEng(Stream& s, char32_t* name, std::size_t& len) const {
  if (vowels.total == 0 && consonants.total == 0) {
    len = 0;
    return Outcome::Empty;
  }
  const bool haveVowels = vowels.total > 0;
  const bool haveConsonants = consonants.total > 0;
  do {
    if (s.draws >= kDrawBudget) return Outcome::Impossible;
    auto syllables = s(6) + 1;
    len = 0;
    int consRun = 0;
    char32_t prev = U'_';
    bool prevIsConsonant = false;

    const auto consonantStep = [&] {
      if (!haveConsonants || prev == U'q' || consRun >= 2 || !s.Coin()) return;
      const std::size_t i = s.Draw(consonants, prev);
      if (blockedAfterConsonant[i] && prevIsConsonant) return;
      prev = consonants.letters[i];
      prevIsConsonant = true;
      name[len++] = prev;
      ++consRun;
    };

    for (; syllables > 0; --syllables) {
      const std::size_t sylStart = len;
      consonantStep();
      if (haveVowels && s.Coin()) {
        consRun = 0;
        prev = vowels.letters[s.Draw(vowels, prev)];
        prevIsConsonant = false;
        name[len++] = prev;
        if ((prev == U'e' || prev == U'o') && len - sylStart >= 2 && s.Coin()) name[len++] = prev;
      }
      consonantStep();
    }
  } while (len < 2);
  name[0] = UpperRusEng(name[0]);
  return Outcome::Made;
}

// The same frame with the Russian rules: ъ and ь never open a syllable, й and ц never
// follow a consonant, no q rule and no vowel doubling.
NameMaker::Outcome NameMaker::Impl::MakeRus(Stream& s, char32_t* name, std::size_t& len) const {
  if (vowels.total == 0 && consonants.total == 0) {
    len = 0;
    return Outcome::Empty;
  }
  const bool haveVowels = vowels.total > 0;
  const bool haveConsonants = consonants.total > 0;
  do {
    if (s.draws >= kDrawBudget) return Outcome::Impossible;
    auto syllables = s(6) + 1;
    len = 0;
    int consRun = 0;
    char32_t prev = U'_';
    bool prevIsConsonant = false;

    const auto consonantStep = [&] {
      if (!haveConsonants || consRun >= 2 || !s.Coin()) return;
      const std::size_t i = s.Draw(consonants, prev);
      if (blockedAfterConsonant[i] && prevIsConsonant) return;
      prev = consonants.letters[i];
      prevIsConsonant = true;
      name[len++] = prev;
      ++consRun;
    };

    for (; syllables > 0; --syllables) {
      const std::size_t sylStart = len;
      consonantStep();
      if (haveVowels && s.Coin()) {
        consRun = 0;  // even when the sign drawn next is discarded
        const char32_t c = vowels.letters[s.Draw(vowels, prev)];
        if (!(IsRusSign(c) && len == sylStart)) {
          prev = c;
          prevIsConsonant = false;
          name[len++] = c;
          // A sign is written twice on this coin and every doubled sign is collapsed
          // again, so the coin only moves the stream; the second copy is never stored.
          if (IsRusSign(c)) s.Coin();
        }
      }
      consonantStep();
    }
  } while (len < 2);
  name[0] = UpperRusEng(name[0]);
  return Outcome::Made;
}

NameMaker::NameMaker(Language language, const WeightTables& tables)
    : impl_(std::make_unique<Impl>(language, tables)) {}

NameMaker::~NameMaker() = default;

NameMaker::Outcome NameMaker::Make(char32_t* out, std::size_t& length) {
  Stream s{RandSeed};
  const Outcome o = impl_->language == Language::English ? impl_->MakeEng(s, out, length)
                                                         : impl_->MakeRus(s, out, length);
  RandSeed = s.seed;
  return o;
}

GeneratedName NameMaker::Make() {
  std::array<char32_t, kMaxNameLength> buf{};
  std::size_t len = 0;
  if (Make(buf.data(), len) == Outcome::Impossible) return std::nullopt;
  return std::u32string(buf.data(), len);
}

GeneratedName MakeEngName(std::span<const std::int32_t, kEngVowelCount> vowels,
                          std::span<const std::int32_t, kEngConsonantCount> consonants) {
  WeightTables t;
  std::copy(vowels.begin(), vowels.end(), t.eweiVowels.begin());
  std::copy(consonants.begin(), consonants.end(), t.eweiConsonants.begin());
  return NameMaker(Language::English, t).Make();
}

GeneratedName MakeRusName(std::span<const std::int32_t, kRusVowelCount> vowels,
                          std::span<const std::int32_t, kRusConsonantCount> consonants) {
  WeightTables t;
  std::copy(vowels.begin(), vowels.end(), t.rweiVowels.begin());
  std::copy(consonants.begin(), consonants.end(), t.rweiConsonants.begin());
  return NameMaker(Language::Russian, t).Make();
}

std::string NoNameMessage(Language language) {
  return language == Language::Russian
             ? "Из текущих русских весов нельзя составить имя/"
               "No name can be made from the current Russian weights"
             : "Из текущих английских весов нельзя составить имя/"
               "No name can be made from the current English weights";
}

}  // namespace sorvane
