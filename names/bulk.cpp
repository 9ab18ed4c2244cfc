#include "names/bulk.hpp"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "names/random.hpp"

namespace sorvane {

std::uint32_t SkipDraws(std::uint32_t seed, std::uint64_t steps) {
  // One step is s -> a*s + c; its n-th power is again affine, found by repeated squaring.
  std::uint32_t a = kRandMultiplier, c = 1;      // the step raised to the current bit
  std::uint32_t totalA = 1, totalC = 0;          // the steps taken so far
  for (; steps != 0; steps >>= 1) {
    if (steps & 1) {
      totalA *= a;
      totalC = totalC * a + c;
    }
    c = c * a + c;
    a *= a;
  }
  return totalA * seed + totalC;
}

namespace {

// What the helper thread knows of each of its names.
struct NameRecord {
  std::uint64_t start;  // the stream position where the name begins
  std::uint32_t endSeed;
  std::uint8_t length;
  bool impossible;
};

class AheadWorker {
 public:
  AheadWorker(const NameMaker& maker, std::uint64_t capacity)
      : maker_(maker), records_(capacity), names_(capacity * kMaxNameLength) {}

  void Start(std::uint32_t seed, std::uint64_t position) {
    published_.store(0, std::memory_order_relaxed);
    stopped_.store(false, std::memory_order_relaxed);
    limit_.store(records_.size(), std::memory_order_relaxed);
    thread_ = std::thread([this, seed, position] { Run(seed, position); });
  }

  // Asks the worker to stop once it has `count` names, and waits for it.
  std::uint64_t Finish(std::uint64_t count) {
    limit_.store(count, std::memory_order_release);
    thread_.join();
    return published_.load(std::memory_order_acquire);
  }

  void WaitUntilStopped() const {
    while (!stopped_.load(std::memory_order_acquire)) std::this_thread::yield();
  }

  std::uint64_t Published() const { return published_.load(std::memory_order_acquire); }
  const NameRecord& Record(std::uint64_t i) const { return records_[i]; }
  const char32_t* Name(std::uint64_t i) const { return &names_[i * kMaxNameLength]; }

 private:
  void Run(std::uint32_t seed, std::uint64_t position) {
    Produce(seed, position);
    stopped_.store(true, std::memory_order_release);
  }

  // Progress is published, and the limit read, once per batch of names: touched for every
  // name, the shared counters bounce between the two cores and cost more than they save.
  static constexpr std::uint64_t kBatch = 256;

  void Produce(std::uint32_t seed, std::uint64_t position) {
    std::uint64_t limit = limit_.load(std::memory_order_acquire);
    for (std::uint64_t i = 0; i < records_.size(); ++i) {
      if (i % kBatch == 0) {
        published_.store(i, std::memory_order_release);
        limit = limit_.load(std::memory_order_acquire);
      }
      if (i >= limit) {
        published_.store(i, std::memory_order_release);
        return;
      }
      NameRecord& r = records_[i];
      r.start = position;
      std::size_t length = 0;
      std::uint64_t draws = 0;
      r.impossible =
          maker_.MakeFrom(seed, &names_[i * kMaxNameLength], length, draws) ==
          NameMaker::Outcome::Impossible;
      r.length = static_cast<std::uint8_t>(length);
      r.endSeed = seed;
      position += draws;
      if (r.impossible) {
        published_.store(i + 1, std::memory_order_release);
        return;
      }
    }
    published_.store(records_.size(), std::memory_order_release);
  }

  const NameMaker& maker_;
  std::vector<NameRecord> records_;
  std::vector<char32_t> names_;
  alignas(64) std::atomic<std::uint64_t> published_{0};
  alignas(64) std::atomic<std::uint64_t> limit_{0};
  alignas(64) std::atomic<bool> stopped_{false};
  std::thread thread_;
};

// Draws per name, measured on a copy of the stream.
double MeasureDrawsPerName(const NameMaker& maker, std::uint32_t seed) {
  constexpr int kPilotNames = 2048;
  char32_t name[kMaxNameLength];
  std::uint64_t total = 0;
  for (int i = 0; i < kPilotNames; ++i) {
    std::size_t length = 0;
    std::uint64_t draws = 0;
    if (maker.MakeFrom(seed, name, length, draws) != NameMaker::Outcome::Made) return 0;
    total += draws;
  }
  return static_cast<double>(total) / kPilotNames;
}

bool MakeSequentially(const NameMaker& maker, std::uint64_t count, NameSink& sink) {
  char32_t name[kMaxNameLength];
  for (std::uint64_t i = 0; i < count; ++i) {
    std::size_t length = 0;
    std::uint64_t draws = 0;
    if (maker.MakeFrom(RandSeed, name, length, draws) == NameMaker::Outcome::Impossible)
      return false;
    sink.Put(name, length);
  }
  return true;
}

}  // namespace

bool MakeNames(const NameMaker& maker, std::uint64_t count, NameSink& sink,
               const BulkOptions& options) {
  const std::uint64_t round = options.round;
  std::uint64_t fromWorker = 0;
  std::uint64_t* fromSecondThread =
      options.fromSecondThread != nullptr ? options.fromSecondThread : &fromWorker;
  *fromSecondThread = 0;
  if (count < 2 * round || std::thread::hardware_concurrency() < 2)
    return MakeSequentially(maker, count, sink);
  // Empty names take no draws, and impossible ones are refused by the first call anyway.
  const double drawsPerName = MeasureDrawsPerName(maker, RandSeed);
  if (drawsPerName == 0) return MakeSequentially(maker, count, sink);

  AheadWorker worker(maker, round);
  char32_t name[kMaxNameLength];
  for (std::uint64_t done = 0; done < count;) {
    const std::uint64_t want = std::min(round, count - done);
    if (want < round) {
      if (!MakeSequentially(maker, want, sink)) return false;
      break;
    }
    const auto ahead = static_cast<std::uint64_t>(static_cast<double>(want / 2) * drawsPerName);
    worker.Start(SkipDraws(RandSeed, ahead), ahead);
    if (options.secondThreadFirst) worker.WaitUntilStopped();

    // Make names here until one begins where one of the worker's names begins.
    std::uint64_t made = 0, position = 0, w = 0, published = 0;
    bool joined = false;
    while (made < want) {
      // Asked again only once this thread has passed every name it knows of.
      if (w >= published) published = worker.Published();
      while (w < published && worker.Record(w).start < position) ++w;
      if (w < published && worker.Record(w).start == position) {
        joined = true;
        break;
      }
      std::size_t length = 0;
      std::uint64_t draws = 0;
      if (maker.MakeFrom(RandSeed, name, length, draws) == NameMaker::Outcome::Impossible) {
        worker.Finish(0);
        return false;
      }
      sink.Put(name, length);
      position += draws;
      ++made;
    }
    if (!joined) {
      worker.Finish(0);
      done += made;
      continue;
    }
    // From the shared name on, the worker's names are this stream's names.
    const std::uint64_t available = worker.Finish(w + (want - made));
    for (; made < want && w < available; ++made, ++w) {
      const NameRecord& r = worker.Record(w);
      if (r.impossible) return false;
      sink.Put(worker.Name(w), r.length);
      RandSeed = r.endSeed;
      ++*fromSecondThread;
    }
    // The worker ran out of room before the round was full: finish it here.
    if (!MakeSequentially(maker, want - made, sink)) return false;
    done += want;
  }
  return true;
}

}  // namespace sorvane
