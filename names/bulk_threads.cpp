// The second thread of the bulk path: see MakeNames.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <stop_token>
#include <system_error>
#include <thread>
#include <vector>

#include "names/bulk.hpp"
#include "names/bulk_internal.hpp"
#include "names/bulk_seam.hpp"
#include "platform/system.hpp"

namespace sorvane {

namespace {

// What the helper thread knows of each of its names.
struct NameRecord {
  std::uint64_t start;  // the stream position where the name begins
  std::uint32_t endSeed;
  std::uint32_t lineEnd;  // made as lines: where the name's line ends in Text()
  bool impossible;
};

class AheadWorker {
 public:
  // `codePoints`: each name is made as code points, else as its line of UTF-8.
  AheadWorker(const NameMaker& maker, std::uint64_t capacity, bool codePoints,
              ThreadStarter starter)
      : maker_(maker),
        starter_(starter),
        records_(capacity),
        names_(codePoints ? capacity : 0),
        lengths_(codePoints ? capacity : 0),
        text_(codePoints ? 0 : capacity * kMaxLineBytes) {}

  // Starts making names from `seed`, `position` draws into the round; false when no
  // thread could be started.
  bool Start(std::uint32_t seed, std::uint64_t position) {
    // The thread of an earlier round may still be finishing: its last count of names must
    // not land after the reset below, or this round would take its old names for new ones.
    if (thread_.joinable()) thread_.join();
    published_.store(0, std::memory_order_relaxed);
    stopped_.store(false, std::memory_order_relaxed);
    limit_.store(records_.size(), std::memory_order_relaxed);
    std::function<void(std::stop_token)> work = [this, seed, position](std::stop_token stop) {
      Produce(stop, seed, position);
      stopped_.store(true, std::memory_order_release);
    };
    try {
      thread_ = starter_ != nullptr ? starter_(std::move(work)) : std::jthread(std::move(work));
    } catch (const std::system_error&) {
      return false;
    }
    return true;
  }

  // Tells the worker that it need not make more than `count` names.
  void Limit(std::uint64_t count) { limit_.store(count, std::memory_order_release); }

  // Asks the worker to stop, without waiting for it.
  void RequestStop() { thread_.request_stop(); }

  void WaitUntilStopped() const {
    while (!stopped_.load(std::memory_order_acquire)) std::this_thread::yield();
  }

  std::uint64_t Published() const { return published_.load(std::memory_order_acquire); }
  const NameRecord& Record(std::uint64_t i) const { return records_[i]; }
  std::span<const std::array<char32_t, kMaxNameLength>> Names() const { return names_; }
  std::span<const std::uint8_t> Lengths() const { return lengths_; }
  const char* Text() const { return text_.data(); }

 private:
  // Progress is published, and the limit read, once per batch of names: touched for every
  // name, the shared counters bounce between the two cores and cost more than they save.
  static constexpr std::uint64_t kBatch = 256;

  void Produce(const std::stop_token& stop, std::uint32_t seed, std::uint64_t position) {
    std::uint64_t limit = limit_.load(std::memory_order_acquire);
    const std::size_t bytesPerLetter = Utf8BytesPerLetter(maker_.language());
    std::size_t lineEnd = 0;
    for (std::uint64_t i = 0; i < records_.size(); ++i) {
      if (i % kBatch == 0) {
        published_.store(i, std::memory_order_release);
        limit = stop.stop_requested() ? 0 : limit_.load(std::memory_order_acquire);
      }
      if (i >= limit) {
        published_.store(i, std::memory_order_release);
        return;
      }
      const NameMaker::Result made =
          text_.empty()
              ? maker_.MakeFrom(seed, names_[i])
              : maker_.MakeLine(seed, std::span(text_).subspan(lineEnd).first<kMaxLineBytes>());
      const bool impossible = made.outcome == NameMaker::Outcome::Impossible;
      if (text_.empty())
        lengths_[i] = static_cast<std::uint8_t>(made.length);
      else if (!impossible)
        lineEnd += bytesPerLetter * made.length + 1;
      records_[i] = {position, seed, static_cast<std::uint32_t>(lineEnd), impossible};
      position += made.draws;
      if (impossible) {
        published_.store(i + 1, std::memory_order_release);
        return;
      }
    }
    published_.store(records_.size(), std::memory_order_release);
  }

  const NameMaker& maker_;
  ThreadStarter starter_;
  std::vector<NameRecord> records_;
  std::vector<std::array<char32_t, kMaxNameLength>> names_;
  std::vector<std::uint8_t> lengths_;
  std::vector<char> text_;
  alignas(64) std::atomic<std::uint64_t> published_{0};
  alignas(64) std::atomic<std::uint64_t> limit_{0};
  alignas(64) std::atomic<bool> stopped_{false};
  // Last, so that it is stopped and joined before the buffers it writes go away, also
  // when the sink throws while it runs.
  std::jthread thread_;
};

// Draws per name, measured on a copy of the stream.
double MeasureDrawsPerName(const NameMaker& maker, std::uint32_t seed) {
  constexpr int kPilotNames = 2048;
  std::array<char32_t, kMaxNameLength> name{};
  std::uint64_t total = 0;
  for (int i = 0; i < kPilotNames; ++i) {
    const NameMaker::Result made = maker.MakeFrom(seed, name);
    if (made.outcome != NameMaker::Outcome::Made) return 0;
    total += made.draws;
  }
  return static_cast<double>(total) / kPilotNames;
}

// MakeNames with a second thread; see there.
template <class Form>
bool WithSecondThread(const NameMaker& maker, std::uint32_t& seed, std::uint64_t count,
                      Form& form, const BulkSeam& options, double drawsPerName,
                      std::uint64_t& fromSecondThread) {
  const std::uint64_t round = options.round;
  // A worker needs half a round of names, and a margin for a stream that runs slower than
  // the pilot measured. Two take turns, so that a round never waits for the worker of the
  // last one to stop: on a busy machine that thread may not run again for a while.
  std::array<std::optional<AheadWorker>, 2> workers;
  try {
    for (auto& w : workers)
      w.emplace(maker, round / 2 + round / 8, Form::kCodePoints, options.startThread);
  } catch (const std::bad_alloc&) {
    return MakeSequentially(form, seed, count);
  }
  for (std::uint64_t done = 0, rounds = 0; done < count; ++rounds) {
    const std::uint64_t want = std::min(round, count - done);
    if (want < round) return MakeSequentially(form, seed, want);
    AheadWorker* const worker = &*workers[rounds % 2];
    const auto ahead = static_cast<std::uint64_t>(static_cast<double>(want / 2) * drawsPerName);
    if (!worker->Start(SkipDraws(seed, ahead), ahead))
      return MakeSequentially(form, seed, count - done);
    if (options.secondThreadFirst) worker->WaitUntilStopped();

    // Make names here until one begins where one of the worker's names begins.
    std::uint64_t made = 0, position = 0, w = 0, published = 0;
    bool joined = false;
    while (made < want) {
      // Asked again only once this thread has passed every name it knows of.
      if (w >= published) published = worker->Published();
      while (w < published && worker->Record(w).start < position) ++w;
      if (w < published && worker->Record(w).start == position) {
        joined = true;
        break;
      }
      const MadeOne one = form.MakeOne(seed);
      if (!one.wantsMore) return true;
      if (one.impossible) return false;
      position += one.draws;
      ++made;
    }
    if (!joined) {
      worker->RequestStop();
      done += made;
      continue;
    }
    worker->Limit(w + (want - made));
    // From the shared name on, the worker's names are this stream's names. This thread
    // never waits for them: where the worker has not got to yet (a busy machine, or a
    // round longer than its room), it makes the same name itself and skips the worker's.
    while (made < want) {
      if (w >= published) published = worker->Published();
      if (w < published) {
        // The worker stops after a name that cannot be made, so only its last can be one.
        std::uint64_t to = std::min(published, w + (want - made));
        if (worker->Record(to - 1).impossible) --to;
        if (w == to) return false;
        const NameScreen::Taken taken = form.FromWorker(seed, *worker, w, to);
        fromSecondThread += taken.taken;
        made += taken.taken;
        w += taken.taken;
        if (!taken.wantsMore) return true;
      } else {
        const MadeOne one = form.MakeOne(seed);
        if (!one.wantsMore) return true;
        if (one.impossible) return false;
        ++made;
        ++w;
      }
    }
    worker->RequestStop();
    done += want;
  }
  return true;
}

template <class Form>
bool MakeWith(const NameMaker& maker, std::uint32_t& seed, std::uint64_t count, Form& form,
              const BulkSeam& options) {
  std::uint64_t fromWorker = 0;
  std::uint64_t& fromSecondThread =
      options.fromSecondThread != nullptr ? *options.fromSecondThread : fromWorker;
  fromSecondThread = 0;
  if (count < 2 * options.round || (options.cpus != 0 ? options.cpus : UsableCpus()) < 2)
    return MakeSequentially(form, seed, count);
  // Empty names take no draws, and impossible ones are refused by the first call anyway.
  const double drawsPerName = MeasureDrawsPerName(maker, seed);
  if (drawsPerName == 0) return MakeSequentially(form, seed, count);
  const bool made =
      WithSecondThread(maker, seed, count, form, options, drawsPerName, fromSecondThread);
  form.Flush(seed);
  return made;
}

}  // namespace

bool MakeWithSecondThread(const NameMaker& maker, std::uint32_t& seed, std::uint64_t count,
                          LineForm& form, const BulkSeam& seam) {
  return MakeWith(maker, seed, count, form, seam);
}

bool MakeWithSecondThread(const NameMaker& maker, std::uint32_t& seed, std::uint64_t count,
                          ScreenForm& form, const BulkSeam& seam) {
  return MakeWith(maker, seed, count, form, seam);
}

bool MakeNamesWithSecondThread(const NameMaker& maker, std::uint32_t& seed, std::uint64_t count,
                               NameSink& out, const BulkSeam& seam) {
  LineForm form(maker, out);
  return MakeWith(maker, seed, count, form, seam);
}

bool MakeNamesWithSecondThread(const NameMaker& maker, std::uint32_t& seed, std::uint64_t count,
                               NameScreen& screen, NameSink& out, const BulkSeam& seam) {
  ScreenForm form(maker, screen, out);
  return MakeWith(maker, seed, count, form, seam);
}

}  // namespace sorvane
