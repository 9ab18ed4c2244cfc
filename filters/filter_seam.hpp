#pragma once

// How tests and fuzzers hand the filters names of their own, as MakeFilteredNames hands
// them the generator's. Programs call MakeFilteredNames.

#include <cstdint>
#include <memory>
#include <span>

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

// Whether the name, letters of `language`, passes, as the screen judges it. A name that
// passes is remembered for --unique, so asking twice refuses it. An empty name, of all-zero
// weights, is no name and always passes.
bool Passes(NameFilter& filter, Language language, std::span<const char32_t> name);

}  // namespace sorvane
