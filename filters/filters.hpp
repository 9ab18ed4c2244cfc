#pragma once

// The filters of the command line and the library: which generated names are handed out.
// A name that fails is thrown away and the next is made from the same stream, so the
// stream is used exactly as without filters. FilteringSink judges the names and hands on
// those that pass, as lines straight into its output where that takes lines.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "names/alphabet.hpp"
#include "names/bulk.hpp"
#include "names/generators.hpp"

namespace sorvane {

struct FilterOptions {
  bool unique = false;
  std::uint64_t minLength = 0;
  std::uint64_t maxLength = kMaxNameLength;
  // The texts of the exclusion files: a name containing any of their lines is refused.
  std::vector<std::u32string> excludedTexts;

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

  // Whether the name (the first `length` letters of `name`, letters of `language`) may be
  // printed. A name that passes is remembered for --unique, so asking twice refuses it.
  // An empty name, of all-zero weights, is no name and always passes.
  bool Passes(Language language, std::span<const char32_t> name);

 private:
  friend class FilteringSink;
  struct Impl;
  struct PerLanguage;
  std::unique_ptr<Impl> impl_;
};

// Filters that no name can pass must end a run, not hang it: after this many names of one
// field refused in a row, FilteringSink stops.
inline constexpr std::uint64_t kMaxRefusedInRow = 1'000'000;

// Hands on to `out` the names of one language that pass the filter, up to the number
// wanted, and counts the names refused in a row. `out` takes every name, as a writer does.
class FilteringSink : public NameSink {
 public:
  FilteringSink(NameFilter& filter, Language language, NameSink& out);

  // `wanted` > 0.
  void Want(std::uint64_t wanted) {
    wanted_ = wanted;
    left_ = wanted;
  }
  std::uint64_t accepted() const { return wanted_ - left_; }
  bool Exhausted() const { return refusedInRow_ == kMaxRefusedInRow; }

  bool Put(std::span<const char32_t, kMaxNameLength> name, std::size_t length) override;
  // The names that pass go on together, each run of them between refused names at once.
  Taken PutSeveral(std::span<const std::array<char32_t, kMaxNameLength>> names,
                   std::span<const NameMaker::Result> results) override;

 private:
  // What a name of a given length needs: the names of most lengths are told at once.
  enum class Check : std::uint8_t {
    kPasses,      // passes as it is: there are no exclusion lines
    kRefused,     // refused for its length alone
    kFirstPiece,  // passes unless it holds an exclusion line, told by its first piece
    kExcluded,    // passes unless it holds an exclusion line
    kAll,         // checked by the filter in full
  };

  template <class Look>
  bool Passes(std::span<const char32_t, kMaxNameLength> name, std::size_t length,
              const Look& look) const;
  // The rarer way, out of line, so that the common one saves no registers.
  [[gnu::noinline]] bool PassesChecked(std::span<const char32_t, kMaxNameLength> name,
                                       std::size_t length) const;

  // PutSeveral for an `out` that takes lines: every name is written, and the end of the
  // output moves past only those that pass, so that a refused name costs no jump.
  Taken PutLines(std::span<const std::array<char32_t, kMaxNameLength>> names,
                 std::span<const NameMaker::Result> results, LineOutput& lines);

  NameFilter::PerLanguage& own_;  // the filter's state for the language
  Language language_;
  NameSink& out_;
  std::array<Check, kMaxNameLength + 1> checks_;
  std::uint64_t wanted_ = 0, left_ = 0, refusedInRow_ = 0;
};

// How a run of filtered names ended.
enum class FilteredRun { kDone, kNoName, kExhausted };

// The next `count` names of `maker` from `seed` that pass `filter`, handed to `out` in
// order, with `seed` left just after the last name handed over: each call of MakeNames
// ends just after the last name the sink took, so the next goes on from there.
FilteredRun MakeFilteredNames(const NameMaker& maker, std::uint32_t& seed, std::uint64_t count,
                              NameFilter& filter, NameSink& out);

}  // namespace sorvane
