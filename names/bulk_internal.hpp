#pragma once

// What the two halves of the bulk path share: the calling thread alone (bulk.cpp), and with
// a second thread (bulk_threads.cpp, left out of a build without threads).

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "names/bulk.hpp"

namespace sorvane {

struct BulkSeam;

// The two ways names reach a sink, each as the bulk path asks for them: a run of names from
// a stream state, one name whose draws it counts, and a run of the second thread's names;
// Flush hands over whatever one-name calls have kept back. A Worker has Record(i) (endSeed,
// and lineEnd where it made lines), Text(), Names() and Lengths().
//
// Where wantsMore is false, the bulk path ends with `seed` just after the last name taken,
// whether or not a name that cannot be made came after it.
struct MadeRun {
  std::size_t taken;
  bool wantsMore;
  bool impossible;  // stopped at a name that cannot be made
};
struct MadeOne {
  std::uint64_t draws;
  bool wantsMore;
  bool impossible;
};

// Every name, made straight into the sink as its line.
class LineForm {
 public:
  static constexpr bool kCodePoints = false;  // what the second thread makes
  LineForm(const NameMaker& maker, NameSink& out)
      : maker_(maker), out_(out), bytesPerLetter_(Utf8BytesPerLetter(maker.language())) {}

  // Up to `want` names, at most kMostLinesAtOnce; `seed` is left after the last one made.
  MadeRun MakeRun(std::uint32_t& seed, std::size_t want) {
    const NameMaker::Lines made = maker_.MakeLines(seed, want, out_.Room(want * kMaxLineBytes));
    out_.Filled(made.bytes);
    return {made.names, true, made.impossible};
  }

  MadeOne MakeOne(std::uint32_t& seed) {
    const NameMaker::Result made =
        maker_.MakeLine(seed, out_.Room(kMaxLineBytes).first<kMaxLineBytes>());
    if (made.outcome == NameMaker::Outcome::Impossible) return {made.draws, true, true};
    out_.Filled(bytesPerLetter_ * made.length + 1);
    return {made.draws, true, false};
  }

  bool Flush(std::uint32_t&) { return true; }

  // Some of the worker's names [from, to), all made, leaving `seed` after the last one
  // taken. Its lines lie one after another, so a run of them is one copy.
  template <class Worker>
  NameScreen::Taken FromWorker(std::uint32_t& seed, const Worker& worker, std::uint64_t from,
                               std::uint64_t to) {
    to = std::min<std::uint64_t>(to, from + kMostLinesAtOnce);
    const std::size_t begin = from == 0 ? 0 : worker.Record(from - 1).lineEnd;
    const std::size_t bytes = worker.Record(to - 1).lineEnd - begin;
    std::memcpy(out_.Room(bytes).data(), worker.Text() + begin, bytes);
    out_.Filled(bytes);
    seed = worker.Record(to - 1).endSeed;
    return {static_cast<std::size_t>(to - from), true};
  }

 private:
  const NameMaker& maker_;
  NameSink& out_;
  std::size_t bytesPerLetter_;
};

// Names made as code points for a screen, which writes the lines of those it takes.
class ScreenForm {
 public:
  static constexpr bool kCodePoints = true;
  ScreenForm(const NameMaker& maker, NameScreen& screen, NameSink& out)
      : maker_(maker), screen_(screen), out_(out) {}

  // Each name is made with the stream state after it, so that `seed` can still be left just
  // after the last name the screen took.
  MadeRun MakeRun(std::uint32_t& seed, std::size_t want) {
    if (!Flush(seed)) return {0, false, false};
    std::uint32_t next = seed;
    const NameMaker::Several made = maker_.MakeSeveral(next, std::span(names_).first(want),
                                                       lengths_, endSeeds_);
    const std::size_t good = made.names - (made.impossible ? 1 : 0);
    const NameScreen::Taken taken =
        screen_.Screen(std::span(names_).first(good), std::span(lengths_).first(good), out_);
    if (taken.taken != 0) seed = endSeeds_[taken.taken - 1];
    if (taken.wantsMore && made.impossible) seed = endSeeds_[made.names - 1];
    return {taken.taken, taken.wantsMore, made.impossible};
  }

  // Names made one at a time are screened a run at a time too, as a screen's call costs
  // more than a name: each is kept until the run is full or Flush is called.
  MadeOne MakeOne(std::uint32_t& seed) {
    const NameMaker::Result made = maker_.MakeFrom(seed, names_[kept_]);
    if (made.outcome == NameMaker::Outcome::Impossible) {
      const std::uint32_t after = seed;
      const bool wantsMore = Flush(seed);
      if (wantsMore) seed = after;
      return {made.draws, wantsMore, true};
    }
    lengths_[kept_] = static_cast<std::uint8_t>(made.length);
    endSeeds_[kept_] = seed;
    if (++kept_ < kMostLinesAtOnce) return {made.draws, true, false};
    return {made.draws, Flush(seed), false};
  }

  // Screens the names MakeOne kept; false when the screen wants no more, with `seed` left
  // just after the last name it took.
  bool Flush(std::uint32_t& seed) {
    if (kept_ == 0) return true;
    const NameScreen::Taken taken =
        screen_.Screen(std::span(names_).first(kept_), std::span(lengths_).first(kept_), out_);
    kept_ = 0;
    if (taken.wantsMore) return true;
    seed = endSeeds_[taken.taken - 1];
    return false;
  }

  template <class Worker>
  NameScreen::Taken FromWorker(std::uint32_t& seed, const Worker& worker, std::uint64_t from,
                               std::uint64_t to) {
    if (!Flush(seed)) return {0, false};
    to = std::min<std::uint64_t>(to, from + kMostLinesAtOnce);
    const auto n = static_cast<std::size_t>(to - from);
    const NameScreen::Taken taken = screen_.Screen(worker.Names().subspan(from, n),
                                                   worker.Lengths().subspan(from, n), out_);
    if (taken.taken != 0) seed = worker.Record(from + taken.taken - 1).endSeed;
    return taken;
  }

 private:
  const NameMaker& maker_;
  NameScreen& screen_;
  NameSink& out_;
  std::array<std::array<char32_t, kMaxNameLength>, kMostLinesAtOnce> names_{};
  std::array<std::uint8_t, kMostLinesAtOnce> lengths_{};
  std::array<std::uint32_t, kMostLinesAtOnce> endSeeds_{};
  std::size_t kept_ = 0;  // names made by MakeOne, not yet screened
};

// MakeNames on the calling thread alone.
template <class Form>
bool MakeSequentially(Form& form, std::uint32_t& seed, std::uint64_t count) {
  for (std::uint64_t done = 0; done < count;) {
    const auto want =
        static_cast<std::size_t>(std::min<std::uint64_t>(kMostLinesAtOnce, count - done));
    const MadeRun run = form.MakeRun(seed, want);
    if (!run.wantsMore) return true;
    if (run.impossible) return false;
    done += run.taken;
  }
  return true;
}

// MakeNames with a second thread where it pays.
bool MakeWithSecondThread(const NameMaker& maker, std::uint32_t& seed, std::uint64_t count,
                          LineForm& form, const BulkSeam& seam);
bool MakeWithSecondThread(const NameMaker& maker, std::uint32_t& seed, std::uint64_t count,
                          ScreenForm& form, const BulkSeam& seam);

}  // namespace sorvane
