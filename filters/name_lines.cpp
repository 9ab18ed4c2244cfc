#include "filters/name_lines.hpp"

#include <algorithm>

#include "names/utf8.hpp"

namespace sorvane {
namespace {

// Every name is written, and the end of the output moves past only those that pass, by a
// mask: where lengths decide, whether a name passes is as good as random, and a jump on it
// would be mispredicted half the time.
template <Language kLanguage>
std::size_t PutPassing(std::span<const std::array<char32_t, kMaxNameLength>> names,
                       std::span<const std::uint8_t> lengths, std::span<const bool> passes,
                       char* room) {
  std::size_t used = 0;
  for (std::size_t k = 0; k < names.size(); ++k) {
    const std::size_t bytes = PutLine(kLanguage, names[k], lengths[k], room + used);
    used += bytes & (std::size_t{0} - passes[k]);
  }
  return used;
}

}  // namespace

NameLines::NameLines(const NameMaker& maker, std::uint32_t seed, std::uint64_t count,
                     NameFilter* filter)
    : maker_(maker),
      seed_(seed),
      left_(count),
      end_(count == 0 ? End::kDone : End::kMore),
      lineRoom_(filter != nullptr ? Utf8BytesPerLetter(maker.language()) * kMaxNameLength + 1
                                  : kMaxLineBytes) {
  if (filter != nullptr) judge_.emplace(*filter, maker.language());
}

NameLines::Filled NameLines::Fill(std::span<char> room) {
  if (end_ != End::kMore) return {0, 0};
  return judge_ ? FillPassing(room) : FillAll(room);
}

NameLines::Filled NameLines::FillAll(std::span<char> room) {
  if (!stream_) stream_.emplace(maker_, seed_, left_, NameStream::Form::kLines);
  Filled filled{0, 0};
  for (;;) {
    const NameRun run = stream_->Next(room.subspan(filled.bytes));
    filled.bytes += run.bytes;
    filled.names += run.count;
    left_ -= run.count;
    if (run.impossible || left_ == 0) {
      end_ = run.impossible ? End::kNoName : End::kDone;
      seed_ = stream_->seed();
      return filled;
    }
    // A run each time a full one fits, as a run of few names costs nearly what one of many
    // does; at least one, where the room is smaller.
    if (run.count == 0 || room.size() - filled.bytes < kMostLinesAtOnce * kMaxLineBytes)
      return filled;
  }
}

NameLines::Filled NameLines::FillPassing(std::span<char> room) {
  Filled filled{0, 0};
  while (room.size() - filled.bytes >= lineRoom_) {
    if (at_ == run_.count) {
      if (run_.impossible) {
        end_ = End::kNoName;
        seed_ = stream_->seed();
        break;
      }
      if (!stream_) stream_.emplace(maker_, seed_, left_, NameStream::Form::kCodePoints);
      run_ = stream_->Next();
      at_ = 0;
      if (run_.count == 0) {
        // Every name of the stream judged and too few passed: the next from where it ended.
        if (!run_.impossible) {
          seed_ = stream_->seed();
          stream_.reset();
        }
        continue;
      }
    }
    const std::size_t n = run_.count - at_;
    const std::uint64_t roomFor = (room.size() - filled.bytes) / lineRoom_;
    const FilterJudge::Judged judged =
        judge_->Judge(run_.names.subspan(at_, n), run_.lengths.subspan(at_, n),
                      std::min(left_, roomFor), passes_);
    const auto put = maker_.language() == Language::English ? PutPassing<Language::English>
                                                            : PutPassing<Language::Russian>;
    filled.bytes += put(run_.names.subspan(at_, judged.judged), run_.lengths.subspan(at_), passes_,
                        room.data() + filled.bytes);
    filled.names += judged.passed;
    left_ -= judged.passed;
    at_ += judged.judged;
    if (judged.exhausted || left_ == 0) {
      stream_->EndAfter(at_);
      seed_ = stream_->seed();
      end_ = judged.exhausted ? End::kExhausted : End::kDone;
      break;
    }
  }
  return filled;
}

std::uint32_t NameLines::seed() const {
  if (end_ != End::kMore || !stream_) return seed_;
  return at_ < run_.count ? stream_->SeedAfter(at_) : stream_->seed();
}

}  // namespace sorvane
