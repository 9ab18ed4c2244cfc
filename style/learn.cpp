// Learning a style: each name of the list is laid into the syllable frame the generators
// draw in, and every step the frame takes or skips there is counted.

#include <algorithm>
#include <string>
#include <vector>

#include "faults/faults.hpp"
#include "names/text_reader.hpp"
#include "names/utf8.hpp"
#include "style/style.hpp"
#include "style/style_internal.hpp"
#include "weights/weights.hpp"

namespace sorvane {

using style::IndexOf;
using style::IsVowel;
using style::LetterCount;

StyleCounts::StyleCounts(Language lang)
    : language(lang),
      pairs(kStylePlaces * (style::LetterCount(lang) + 1) * style::LetterCount(lang)),
      tried(kStylePlaces * kStyleSteps * (style::LetterCount(lang) + 1)),
      taken(tried.size()) {}

std::size_t StyleCounts::Letters() const {
  return LetterCount(language);
}

std::uint64_t& StyleCounts::Pair(StylePlace place, std::size_t previous, std::size_t letter) {
  return pairs[(static_cast<std::size_t>(place) * (Letters() + 1) + previous) * Letters() + letter];
}

std::uint64_t StyleCounts::Pair(StylePlace place, std::size_t previous, std::size_t letter) const {
  return pairs[(static_cast<std::size_t>(place) * (Letters() + 1) + previous) * Letters() + letter];
}

std::size_t StyleCounts::StepAt(StylePlace place, StyleStep step, std::size_t previous) const {
  return (static_cast<std::size_t>(place) * kStyleSteps + static_cast<std::size_t>(step)) *
             (Letters() + 1) +
         previous;
}

std::uint32_t StyleNameHash(std::span<const char32_t> lowerCaseName) {
  std::uint64_t h = 14695981039346656037ull;
  for (const char32_t c : lowerCaseName) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

namespace {

struct Event {
  std::size_t syllable;
  StyleStep step;
  std::size_t previous;
  std::size_t length;  // letters placed before the step
  bool taken;
  std::size_t letter;
};

// Lays a name into the frame, each step taking the next letter where it can: so every step
// after a letter is taken exactly when the letters that follow allow it, and a name is made
// of as few syllables as the frame allows. Where the frame cannot hold the name (three
// consonants or vowels in a row, more syllables than a name may have), `syllables` is 0 and
// `events` ends with the last syllable the frame could hold, which still tells how the name
// opens and goes on.
void LayOut(Language language, std::span<const std::size_t> name, std::vector<Event>& events,
            std::size_t& syllables) {
  events.clear();
  const std::size_t start = LetterCount(language);
  std::size_t at = 0, previous = start;
  style::Runs runs;
  for (std::size_t s = 0; at < name.size(); ++s) {
    const std::size_t before = at, kept = events.size();
    if (s < kStyleMaxSyllables) {
      for (const StyleStep step : {StyleStep::kLead, StyleStep::kVowel, StyleStep::kTrail}) {
        const bool vowelStep = step == StyleStep::kVowel;
        if (runs.Capped(vowelStep)) continue;  // no coin: the cap decides
        const bool taken = at < name.size() && IsVowel(language, name[at]) == vowelStep &&
                           !(previous == start && style::IsSign(language, name[at]));
        events.push_back({s, step, previous, at, taken, taken ? name[at] : 0});
        if (!taken) continue;
        previous = name[at++];
        runs.Place(language, previous);
      }
    }
    if (at == before) {
      events.resize(kept);
      syllables = 0;
      return;
    }
  }
  syllables = events.empty() ? 0 : events.back().syllable + 1;
}

// `syllables` 0: a name the frame could not hold, whose last syllable is not known.
StylePlace PlaceOf(const Event& e, std::size_t syllables) {
  return style::PlaceOf(e.length, e.syllable + 1 == syllables, e.step);
}

class Learner {
 public:
  explicit Learner(Language language) : counts_(language) {}

  void Add(std::span<const std::size_t> name) {
    if (name.size() < 2 || name.size() > kMaxNameLength) return;
    std::u32string lower;
    for (const std::size_t i : name) lower += style::LetterOf(counts_.language, i);
    hashes_.push_back(StyleNameHash(lower));
    std::size_t syllables = 0;
    LayOut(counts_.language, name, events_, syllables);
    if (syllables != 0) ++counts_.syllables[syllables - 1];
    for (const Event& e : events_) {
      const StylePlace place = PlaceOf(e, syllables);
      const std::size_t at = counts_.StepAt(place, e.step, e.previous);
      ++counts_.tried[at];
      if (!e.taken) continue;
      ++counts_.taken[at];
      ++counts_.Pair(place, e.previous, e.letter);
    }
  }

  StyleCounts Finish() {
    const bool any = std::any_of(counts_.syllables.begin(), counts_.syllables.end(),
                                 [](std::uint64_t n) { return n != 0; });
    if (!any) throw FaultError(Fault::kNoStyleNames, {}, LanguageName(counts_.language));
    std::sort(hashes_.begin(), hashes_.end());
    hashes_.erase(std::unique(hashes_.begin(), hashes_.end()), hashes_.end());
    counts_.names = std::move(hashes_);
    return std::move(counts_);
  }

 private:
  StyleCounts counts_;
  std::vector<std::uint32_t> hashes_;
  std::vector<Event> events_;
};

// Characters that part names: whitespace, ASCII punctuation and digits, and the
// typographic dashes and quotes. Any other character that is no letter of the language
// spoils the word it stands in.
bool Parts(char32_t c) {
  if (c < 0x80) return !((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'));
  return c == 0xA0 || c == 0xAB || c == 0xBB || (c >= 0x2000 && c <= 0x206F) || c == 0x3000 ||
         c == 0xFEFF;
}

}  // namespace

StyleCounts LearnStyle(std::u32string_view text, Language language) {
  Learner learner(language);
  std::vector<std::size_t> name;
  bool spoilt = false;
  const auto end = [&] {
    if (!spoilt) learner.Add(name);
    name.clear();
    spoilt = false;
  };
  for (const char32_t c : text) {
    if (const std::optional<std::size_t> i = IndexOf(language, c)) {
      name.push_back(*i);
    } else if (Parts(c)) {
      end();
    } else {
      spoilt = true;
    }
  }
  end();
  return learner.Finish();
}

StyleCounts LearnStyleFromBytes(std::string_view bytes, Language language) {
  return LearnStyle(DecodeText(bytes), language);
}

StyleCounts LearnStyleFromFile(const std::filesystem::path& path, Language language) {
  std::string bytes;
  ReadTextFilePieces(path, [&](std::string_view piece) { bytes.append(piece); });
  return LearnStyleFromBytes(bytes, language);
}

}  // namespace sorvane
