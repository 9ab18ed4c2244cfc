#pragma once

// The command-line filters: which generated names are printed. A filter only judges names;
// the caller keeps making names from the same stream until one passes, so the stream is
// used exactly as without filters.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "names/alphabet.hpp"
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
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sorvane
