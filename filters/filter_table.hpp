#pragma once

// Every filter, declared once: its names in each front-end, the value it takes and its
// range, how it is set and whether it is set. The command line's options, the C library's
// table and by-name setter, and through them the bindings and the page, all read these
// rows, so a filter is added here and in its judgement, nowhere else.

#include <cstdint>
#include <span>
#include <string_view>

#include "faults/faults.hpp"
#include "filters/filters.hpp"
#include "names/alphabet.hpp"

namespace sorvane {

// The same numbers as the C API's sorvane_filter_kind.
enum class FilterKind : std::uint8_t { kFlag, kCount, kText, kList, kChoice };

struct FilterRow {
  std::string_view option;      // the command line's, without "--"
  std::string_view python;      // Python's keyword argument
  std::string_view javascript;  // JavaScript's option
  std::string_view address;     // the page's address parameter
  FilterKind kind;
  std::uint32_t min, max;    // kCount: the values allowed; kText: its letters
  std::uint32_t unset;       // kCount: the value that sets no limit
  std::string_view choices;  // kChoice: "female|male"
  bool repeatable;           // each value adds one more
  bool judgesEveryName;      // looks at every name, not only at its length
  std::string_view help;     // one line for --help and the bindings' documents
  // kCount: what the number is, in a message: "A shortest length", "Наименьшая длина".
  std::string_view subject, russianSubject;
  // Applies a value already read as the kind says (the number, the text, the choice).
  void (*apply)(FilterOptions& options, std::string_view text, std::uint64_t number);
  bool (*isSet)(const FilterOptions& options);
};

std::span<const FilterRow> FilterRows();

// The row any of whose names is `name`; none for a name no row has.
const FilterRow* FilterNamed(std::string_view name);

// Sets a row's filter from `value` as text, as sorvane_filter_set documents it. Throws
// FaultError naming the value and the row's rule where it is refused.
void SetFilter(FilterOptions& options, const FilterRow& row, std::string_view value);

// The rule for both length limits set at once: each in its row's range, and the shortest
// no larger than the longest.
void CheckLengthLimits(std::uint64_t minLength, std::uint64_t maxLength);

// What the options rule out whatever the weights: a shortest length larger than the
// longest, beginnings or endings all longer than the longest length. Throws FaultError.
void CheckFilterOptions(const FilterOptions& options);

// Beginnings (or endings) all of the other alphabet than `language`'s, which a run of that
// language alone would silently ignore. Throws FaultError (kOtherAlphabet).
void CheckOneAlphabet(const FilterOptions& options, Language language);

}  // namespace sorvane
