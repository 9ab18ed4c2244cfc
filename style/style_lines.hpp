#pragma once

// The lines of a styled stream's names, every one or those a filter lets through: what
// NameLines is for the letter-weight generators, with the same ends and the same rooms.

#include <cstdint>
#include <optional>
#include <span>

#include "filters/filters.hpp"
#include "filters/name_lines.hpp"
#include "style/style.hpp"

namespace sorvane {

class StyleLines {
 public:
  // The next `count` names of `maker` from `seed` that pass `filter` (every name where it
  // is null). The maker and the filter must outlive this.
  StyleLines(const StyleMaker& maker, std::uint32_t seed, std::uint64_t count, NameFilter* filter);

  // Lines one after another into `room`, while it has room for the language's longest line
  // (bytes past the lines may be written too).
  NameLines::Filled Fill(std::span<char> room);
  NameLines::End end() const { return end_; }
  // Just after the last name written, or refused where the filter gave up, or after the
  // name that could not be made.
  std::uint32_t seed() const { return seed_; }

 private:
  const StyleMaker& maker_;
  std::optional<FilterJudge> judge_;
  std::uint32_t seed_;
  std::uint64_t left_;
  NameLines::End end_;
  std::size_t lineRoom_;
};

}  // namespace sorvane
