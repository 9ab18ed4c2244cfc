/*
 * Makes styled names one at a time, puts each through the optional filter and writes the accepted
 * ones as lines, keeping the seed, remaining count and end reason between Fill calls so that they
 * continue one stream.
 */
#include "style/style_lines.hpp"

#include <array>

#include "names/utf8.hpp"

namespace sorvane {

// A zero count starts at kDone, because Fill's --left_ would wrap round from 0.
StyleLines::StyleLines(const StyleMaker& maker, std::uint32_t seed, std::uint64_t count,
                       NameFilter* filter)
    : maker_(maker),
      seed_(seed),
      left_(count),
      end_(count == 0 ? NameLines::End::kDone : NameLines::End::kMore),
      lineRoom_(Utf8BytesPerLetter(maker.language()) * kMaxNameLength + 1) {
  if (filter != nullptr) judge_.emplace(*filter, maker.language());
}

NameLines::Filled StyleLines::Fill(std::span<char> room) {
  NameLines::Filled filled{0, 0};
  // Letters past a name's end are written too (a line is written in whole blocks), so room
  // is asked for the longest line.
  std::array<std::array<char32_t, kMaxNameLength>, 1> name{};
  std::array<std::uint8_t, 1> length{};
  std::array<bool, 1> passes{};
  // Given less than lineRoom_ bytes, a call writes nothing and leaves kMore, so a caller looping
  // on it must offer at least that.
  while (end_ == NameLines::End::kMore && room.size() - filled.bytes >= lineRoom_) {
    const NameMaker::Result made = maker_.MakeFrom(seed_, name[0]);
    if (made.outcome == NameMaker::Outcome::Impossible) {
      end_ = NameLines::End::kNoName;
      break;
    }
    length[0] = static_cast<std::uint8_t>(made.length);
    if (judge_) {
      const FilterJudge::Judged judged = judge_->Judge(name, length, 1, passes);
      if (judged.exhausted) {
        end_ = NameLines::End::kExhausted;
        break;
      }
      // A refused name uses up neither room nor left_.
      if (judged.passed == 0) continue;
    }
    filled.bytes += PutLine(maker_.language(), name[0], made.length, room.data() + filled.bytes);
    ++filled.names;
    if (--left_ == 0) end_ = NameLines::End::kDone;
  }
  return filled;
}

}  // namespace sorvane
