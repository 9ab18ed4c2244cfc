#pragma once

// How tests and fuzzers hand the filters names of their own, as MakeFilteredNames hands
// them the generator's. Programs call MakeFilteredNames.

#include <cstdint>
#include <memory>

#include "filters/filters.hpp"
#include "names/bulk.hpp"

namespace sorvane {

// What MakeFilteredNames puts between the generator and the output: judges one language's
// names and writes the lines of those that pass, up to the number wanted, and wants no more
// after kMaxRefusedInRow names refused in a row.
class FilterScreen : public NameScreen {
 public:
  // `wanted` > 0; accepted() counts again from 0.
  virtual void Want(std::uint64_t wanted) = 0;
  virtual std::uint64_t accepted() const = 0;
  virtual bool Exhausted() const = 0;
};

std::unique_ptr<FilterScreen> ScreenFor(NameFilter& filter, Language language);

}  // namespace sorvane
