// The second thread of a NameStream (names/bulk.hpp), which makes half a round ahead of the
// caller where the process may use two CPUs; its names join the caller's run from the first
// name the two share, so the bytes are those of one thread.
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
    std::function<void(std::stop_token)> work = [this, seed,
                                                 position](const std::stop_token& stop) {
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

}  // namespace

// A stream's rounds shared with the second thread, one run at a time.
struct SecondThread::State {
  const NameMaker& maker;
  BulkSeam options;
  double drawsPerName;
  // A worker needs half a round of names, and a margin for a stream that runs slower than
  // the pilot measured. Two take turns, so that a round never waits for the worker of the
  // last one to stop: on a busy machine that thread may not run again for a while.
  std::array<std::optional<AheadWorker>, 2> workers;
  std::uint64_t fromWorker = 0;  // where the seam does not ask for the count

  enum class Phase { kBetweenRounds, kAlone, kJoined };
  Phase phase = Phase::kBetweenRounds;
  std::uint64_t rounds = 0;
  AheadWorker* worker = nullptr;  // this round's
  // In this round: names made, the calling thread's stream position, the worker's next
  // name and how many it had published when last asked.
  std::uint64_t want = 0, made = 0, position = 0, w = 0, published = 0;
  std::uint64_t lastRunFrom = 0;  // the worker's first name in the last run
  bool lastRunTheWorkers = false;

  State(const NameMaker& m, const BulkSeam& seam, double draws)
      : maker(m), options(seam), drawsPerName(draws) {}

  std::uint64_t& FromSecondThread() {
    return options.fromSecondThread != nullptr ? *options.fromSecondThread : fromWorker;
  }

  void EndRound() {
    worker->RequestStop();
    phase = Phase::kBetweenRounds;
    ++rounds;
  }

  // Names made here one at a time, as the run's, until the worker has the next (`joined`),
  // the run is full or the round done.
  NameRun MakeHere(OwnNames& own, std::uint32_t& seed, std::size_t most, std::span<char> room) {
    std::size_t k = 0, bytes = 0;
    while (made < want && k < most) {
      // Asked again only once this thread has passed every name it knows of.
      if (w >= published) published = worker->Published();
      if (phase == Phase::kAlone) {
        while (w < published && worker->Record(w).start < position) ++w;
        if (w < published && worker->Record(w).start == position) {
          // From the shared name on, the worker's names are this stream's names.
          phase = Phase::kJoined;
          worker->Limit(w + (want - made));
          break;
        }
      } else if (w < published) {
        break;  // the worker has the next name
      }
      const OwnNames::One one = own.MakeOne(seed, k, room, bytes);
      if (one.impossible) return own.Run(k, bytes, true);
      position += one.draws;
      ++made;
      ++k;
      // Joined, this thread never waits for the worker: where it has not got to yet (a busy
      // machine, or a round longer than its room), the same name is made here and the
      // worker's skipped.
      if (phase == Phase::kJoined) ++w;
    }
    return own.Run(k, bytes, false);
  }

  // The worker's names [w, to), as lines copied into `room` (they lie one after another,
  // so a run of them is one copy) or as its code points where they are.
  NameRun TakeFromWorker(std::uint32_t& seed, std::uint64_t to, std::span<char> room) {
    const auto n = static_cast<std::size_t>(to - w);
    NameRun run;
    run.count = n;
    if (!worker->Names().empty()) {
      run.names = worker->Names().subspan(w, n);
      run.lengths = worker->Lengths().subspan(w, n);
    } else {
      const std::size_t begin = w == 0 ? 0 : worker->Record(w - 1).lineEnd;
      run.bytes = worker->Record(to - 1).lineEnd - begin;
      std::memcpy(room.data(), worker->Text() + begin, run.bytes);
    }
    seed = worker->Record(to - 1).endSeed;
    lastRunFrom = w;
    lastRunTheWorkers = true;
    FromSecondThread() += n;
    made += n;
    w = to;
    return run;
  }
};

std::unique_ptr<SecondThread> SecondThread::Where(const NameMaker& maker, std::uint32_t seed,
                                                  std::uint64_t count, bool codePoints,
                                                  const BulkSeam& seam) {
  if (seam.fromSecondThread != nullptr) *seam.fromSecondThread = 0;
  if (count < 2 * seam.round || (seam.cpus != 0 ? seam.cpus : UsableCpus()) < 2) return nullptr;
  // Empty names take no draws, and impossible ones are refused by the first call anyway.
  const double drawsPerName = MeasureDrawsPerName(maker, seed);
  if (drawsPerName == 0) return nullptr;
  auto state = std::make_unique<State>(maker, seam, drawsPerName);
  try {
    for (auto& w : state->workers)
      w.emplace(maker, seam.round / 2 + seam.round / 8, codePoints, seam.startThread);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return std::unique_ptr<SecondThread>(new SecondThread(std::move(state)));
}

SecondThread::SecondThread(std::unique_ptr<State> state) : state_(std::move(state)) {}

SecondThread::~SecondThread() = default;

bool SecondThread::Next(OwnNames& own, std::uint32_t& seed, std::uint64_t left, std::size_t most,
                        std::span<char> room, NameRun& run) {
  State& s = *state_;
  s.lastRunTheWorkers = false;
  for (;;) {
    if (s.phase == State::Phase::kBetweenRounds) {
      // A last part round is not worth a thread.
      if (left < s.options.round) return false;
      s.want = s.options.round;
      s.worker = &*s.workers[s.rounds % 2];
      // The second thread starts where half the round is expected to end.
      const std::uint64_t half = s.want / 2;
      const auto ahead = static_cast<std::uint64_t>(static_cast<double>(half) * s.drawsPerName);
      if (!s.worker->Start(SkipDraws(seed, ahead), ahead)) return false;
      if (s.options.secondThreadFirst) s.worker->WaitUntilStopped();
      s.made = s.position = s.w = s.published = 0;
      s.phase = State::Phase::kAlone;
    }
    if (s.made == s.want) {
      s.EndRound();
      continue;
    }
    if (s.phase == State::Phase::kJoined) {
      if (s.w >= s.published) s.published = s.worker->Published();
      if (s.w < s.published) {
        // The worker stops after a name that cannot be made, so only its last can be one.
        std::uint64_t to = std::min({s.published, s.w + (s.want - s.made), s.w + most});
        if (s.worker->Record(to - 1).impossible) --to;
        if (s.w == to) {
          seed = s.worker->Record(s.w).endSeed;
          run = NameRun{};
          run.impossible = true;
          return true;
        }
        run = s.TakeFromWorker(seed, to, room);
        return true;
      }
    }
    run = s.MakeHere(own, seed, most, room);
    if (run.count != 0 || run.impossible) return true;
  }
}

bool SecondThread::LastRunWasItsNames() const {
  return state_->lastRunTheWorkers;
}

std::uint32_t SecondThread::SeedAfter(std::size_t k) const {
  return state_->worker->Record(state_->lastRunFrom + k - 1).endSeed;
}

}  // namespace sorvane
