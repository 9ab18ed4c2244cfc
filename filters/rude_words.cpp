/*
 * Views the compiled-in list without copying it, and parses it into one set of exclusion lines
 * shared by callers.
 */
#include "filters/rude_words.hpp"

namespace sorvane {

// In the source generated from filters/rude-words.txt.
extern const char kRudeWordList[];
extern const std::size_t kRudeWordListSize;

std::string_view RudeWordList() {
  return {kRudeWordList, kRudeWordListSize};
}

const ExclusionLines& RudeWordLines() {
  // Concurrent first calls wait for a single parse; if it throws, the next call parses again.
  static const ExclusionLines lines = [] {
    ExclusionLines read;
    read.AddList(RudeWordList());
    return read;
  }();
  return lines;
}

}  // namespace sorvane
