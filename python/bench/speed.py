"""Speed of the Python module beside sorvane-cli, interleaved, as medians of several runs.

  names    Stream(1).names("en", N) in this process, pinned to CPU 0, against the whole
           process `taskset -c 0 sorvane-cli --seed 1 --lang en --count N >/dev/null`
  floor    the same N names made into a list of str by CPython itself (str.split of the
           command line's output): what the strs cost, whatever makes them
  iter     the first N names of Stream(1).iter_names("en"), taken at C speed (a deque of
           no length), beside names
  before   with SORVANE_BEFORE_SITE set to another build's site folder (the build before a
           change), Stream.names("en", N), the first N names of iter_names("en") and N/10
           batches of each build in child processes pinned to CPU 0, the two taking turns
  batch    s.batch() in a loop, batches per second, and s.batch(unique=True)
  threads  two threads with streams of their own making N names each, against one doing so;
           then the same with names of 10 letters or more (N/20 each), where making the names,
           done without the GIL, outweighs making their strs

Usage: [SORVANE_BEFORE_SITE=build/python-before/python/site] \
       PYTHONPATH=build/release/python/site /usr/bin/python3 python/bench/speed.py \
           [path/to/sorvane-cli] [N] [runs]
"""

import collections
import itertools
import os
import statistics
import subprocess
import sys
import threading
import time

import sorvane

cli = sys.argv[1] if len(sys.argv) > 1 else "build/release/cli/sorvane-cli"
count = int(sys.argv[2]) if len(sys.argv) > 2 else 10**6
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 7
batches = 200_000


def timed(work) -> float:
    start = time.perf_counter()
    work()
    return time.perf_counter() - start


def cli_run() -> None:
    subprocess.run(["taskset", "-c", "0", cli, "--seed", "1", "--lang", "en", "--count",
                    str(count)], stdout=subprocess.DEVNULL, check=True)


def names_run() -> None:
    names = sorvane.Stream(1).names("en", count)
    assert len(names) == count


lines = subprocess.run([cli, "--seed", "1", "--lang", "en", "--count", str(count)],
                       capture_output=True, check=True).stdout.decode()


def floor_run() -> None:
    names = lines.split("\n")
    assert len(names) == count + 1


def iter_run() -> None:
    collections.deque(itertools.islice(sorvane.Stream(1).iter_names("en"), count), maxlen=0)


# One timing of names(), iter_names() or batch() in a child process of the build whose site
# folder is given: its CPU time, which other work on a busy machine disturbs less than the
# wall clock.
CHILD = """
import collections, itertools, sys, time, sorvane
count, what = int(sys.argv[1]), sys.argv[2]
work = {
    "names": lambda: sorvane.Stream(1).names("en", count),
    "iter": lambda: collections.deque(
        itertools.islice(sorvane.Stream(1).iter_names("en"), count), maxlen=0),
    "batch": lambda: [s.batch() for s in [sorvane.Stream(1)] for _ in range(count // 10)],
}[what]
work()
start = time.process_time()
work()
print(time.process_time() - start)
"""
COMPARED = ("names", "iter", "batch")


def child_run(site: str, what: str) -> float:
    out = subprocess.run(["taskset", "-c", "0", sys.executable, "-c", CHILD, str(count), what],
                         capture_output=True, text=True, check=True,
                         env=dict(os.environ, PYTHONPATH=site)).stdout
    return float(out)


def batch_run() -> None:
    s = sorvane.Stream(1)
    for _ in range(batches):
        s.batch()


def unique_batch_run() -> None:
    s = sorvane.Stream(1)
    for _ in range(batches):
        s.batch(unique=True)


def threads_run(threads: int, **filters: int) -> None:
    def work(seed: int) -> None:
        sorvane.Stream(seed).names("en", count // 20 if filters else count, **filters)
    started = [threading.Thread(target=work, args=(seed,)) for seed in range(threads)]
    for t in started:
        t.start()
    for t in started:
        t.join()


every_cpu = os.sched_getaffinity(0)
before = os.environ.get("SORVANE_BEFORE_SITE")
this_site = os.path.dirname(os.path.dirname(sorvane.__file__))
times: dict[str, list[float]] = {k: [] for k in ("cli", "names", "floor", "iter", "batch", "unique",
                                                 "one", "two", "one-long", "two-long")}
for what in COMPARED:
    times[f"this-{what}"], times[f"before-{what}"] = [], []
for _ in range(runs):
    # The process on one core as sorvane-cli is, then free again for the threads.
    times["cli"].append(timed(cli_run))
    os.sched_setaffinity(0, {0})
    times["names"].append(timed(names_run))
    times["floor"].append(timed(floor_run))
    times["iter"].append(timed(iter_run))
    times["batch"].append(timed(batch_run))
    times["unique"].append(timed(unique_batch_run))
    os.sched_setaffinity(0, every_cpu)
    times["one"].append(timed(lambda: threads_run(1)))
    times["two"].append(timed(lambda: threads_run(2)))
    times["one-long"].append(timed(lambda: threads_run(1, min_length=10)))
    times["two-long"].append(timed(lambda: threads_run(2, min_length=10)))
    if before:
        for what in COMPARED:
            times[f"this-{what}"].append(child_run(this_site, what))
            times[f"before-{what}"].append(child_run(before, what))

m = {k: statistics.median(v) for k, v in times.items() if v}
print(f"sorvane-cli, one CPU:        {count / m['cli'] / 1e6:6.2f} million names/s")
print(f"Stream.names, one CPU:       {count / m['names'] / 1e6:6.2f} million names/s"
      f"  ({m['cli'] / m['names']:.2f} x sorvane-cli)")
print(f"str.split, one CPU:          {count / m['floor'] / 1e6:6.2f} million names/s"
      f"  ({m['cli'] / m['floor']:.2f} x sorvane-cli)")
print(f"iter_names, one CPU:         {count / m['iter'] / 1e6:6.2f} million names/s"
      f"  ({m['names'] / m['iter']:.2f} x Stream.names)")
if before:
    for what in COMPARED:
        print(f"{what + ', this build:':29}{count / m['this-' + what] / 1e6:6.2f} million names/s CPU"
              f"  ({m['before-' + what] / m['this-' + what]:.3f} x the build before,"
              f" {count / m['before-' + what] / 1e6:.2f} million names/s CPU)")
print(f"Stream.batch, one CPU:       {batches / m['batch']:9.0f} batches/s")
print(f"  with unique=True:          {batches / m['unique']:9.0f} batches/s")
print(f"two threads, {len(every_cpu)} CPUs:          {2 * count / m['two'] / 1e6:6.2f} million names/s"
      f"  ({2 * m['one'] / m['two']:.2f} x one thread)")
print(f"two threads, long names:     {2 * m['one-long'] / m['two-long']:6.2f} x one thread")
print(f"(medians of {runs} interleaved runs of {count} names)")
