#pragma once

// The filters of the command line and the library: which generated names are handed out.
// A name that fails is thrown away and the next is made from the same stream, so the
// stream is used exactly as without filters. The filter judges a run of names (which pass);
// the caller that pulled the run applies the judgement (NameLines does for lines).

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "faults/faults.hpp"
#include "filters/affixes.hpp"
#include "filters/exclusions.hpp"
#include "names/alphabet.hpp"
#include "names/generators.hpp"

namespace sorvane {

struct FilterOptions {
  bool unique = false;
  std::uint64_t minLength = 0;
  std::uint64_t maxLength = kMaxNameLength;
  // The lines of the exclusion lists: a name containing any of them is refused.
  ExclusionLines excluded;
  // Beginnings and endings (from AffixFromText), each applied to its language's names: a
  // name passes when it starts with any of them, and ends with any of them.
  std::vector<std::u32string> startsWith, endsWith;
  // Only names of this gender, by the last letters of GenderEndings.
  Gender gender = Gender::kAny;
  // No name holding a root of the built-in list of rude words.
  bool clean = false;

  // Whether any filter is asked for.
  bool Any() const;
};

// The filters of one run of names, both languages; it remembers the names let through (for
// --unique), so its memory grows with them.
class NameFilter {
 public:
  // `expectedNames`: how many names of each language the run asks for, so that --unique
  // sets some room aside at once.
  explicit NameFilter(const FilterOptions& options, std::uint64_t expectedNames = 0);
  ~NameFilter();
  NameFilter(const NameFilter&) = delete;
  NameFilter& operator=(const NameFilter&) = delete;

 private:
  friend class FilterJudge;
  struct PerLanguage;
  std::array<std::unique_ptr<PerLanguage>, 2> languages_;
};

// Filters that no name can pass must end a run, not hang it: after this many names of one
// field refused in a row, the run stops.
inline constexpr std::uint64_t kMaxRefusedInRow = 1'000'000;

// The filter's judgement of one language's names, run after run: which pass. A name that
// passes is remembered for --unique, so judging it again refuses it. An empty name, of
// all-zero weights, is no name and always passes.
class FilterJudge {
 public:
  FilterJudge(NameFilter& filter, Language language);

  struct Judged {
    std::size_t judged;  // the first names of the run, each with its passes[k]
    std::size_t passed;
    bool exhausted;  // the last judged was the kMaxRefusedInRow-th refused in a row
  };
  // Judges the names in order, stopping after the one that makes `mostPasses` (> 0) pass or
  // that is the kMaxRefusedInRow-th refused in a row; passes.size() >= names.size().
  Judged Judge(std::span<const std::array<char32_t, kMaxNameLength>> names,
               std::span<const std::uint8_t> lengths, std::uint64_t mostPasses,
               std::span<bool> passes);

 private:
  // What a name of a given length needs: the names of most lengths are told at once.
  enum class Check : std::uint8_t {
    kPasses,      // passes as it is: there are no exclusion lines
    kRefused,     // refused for its length alone
    kFirstPiece,  // passes unless it holds an exclusion line, told by its first piece
    kExcluded,    // passes unless it holds an exclusion line
    kAll,         // judged by PerLanguage::Passes, the whole rule
  };

  template <class Look>
  bool Passes(std::span<const char32_t, kMaxNameLength> name, std::size_t length,
              const Look& look) const;
  // The rarer way, out of line, so that the common one saves no registers.
  [[gnu::noinline]] bool PassesChecked(std::span<const char32_t, kMaxNameLength> name,
                                       std::size_t length) const;

  NameFilter::PerLanguage& own_;  // the filter's state for the language
  std::array<Check, kMaxNameLength + 1> checks_;
  std::uint64_t refusedInRow_ = 0;
};

}  // namespace sorvane
