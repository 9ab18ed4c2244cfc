#pragma once

// The filters of the command line and the library: which generated names are handed out.
// A name that fails is thrown away and the next is made from the same stream, so the
// stream is used exactly as without filters. MakeFilteredNames puts the filter between the
// generator and the output, which gets the lines of the names that pass.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "filters/affixes.hpp"
#include "filters/exclusions.hpp"
#include "names/alphabet.hpp"
#include "names/bulk.hpp"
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

class NameFilter {
 public:
  // `expectedNames`: how many names of each language the run asks for, so that --unique
  // sets room aside at once.
  NameFilter(const FilterOptions& options, std::uint64_t expectedNames);
  ~NameFilter();
  NameFilter(const NameFilter&) = delete;
  NameFilter& operator=(const NameFilter&) = delete;

 private:
  friend class FilteringScreen;
  struct Impl;
  struct PerLanguage;
  std::unique_ptr<Impl> impl_;
};

// Filters that no name can pass must end a run, not hang it: after this many names of one
// field refused in a row, the run stops.
inline constexpr std::uint64_t kMaxRefusedInRow = 1'000'000;

// How a run of filtered names ended.
enum class FilteredRun { kDone, kNoName, kExhausted };

// The next `count` names of `maker` from `seed` that pass `filter`, written to `out` as
// lines in order, with `seed` left just after the last name written: each call of MakeNames
// ends just after the last name the filter took, so the next goes on from there.
FilteredRun MakeFilteredNames(const NameMaker& maker, std::uint32_t& seed, std::uint64_t count,
                              NameFilter& filter, NameSink& out);

}  // namespace sorvane
