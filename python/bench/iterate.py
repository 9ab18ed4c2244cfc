"""Memory and speed of iterating many names: Stream(1).iter_names(lang) taken at C speed
(a deque of no length), with the process's peak resident memory before and after.

Usage: PYTHONPATH=build/release/python/site /usr/bin/python3 python/bench/iterate.py [N] [lang]
"""

import collections
import itertools
import resource
import sys
import time

import sorvane

count = int(float(sys.argv[1])) if len(sys.argv) > 1 else 10**8
lang = sys.argv[2] if len(sys.argv) > 2 else "en"


def peak_mib() -> float:
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024


sorvane.Stream(1).names(lang, 10)
at_start = peak_mib()
start = time.perf_counter()
collections.deque(itertools.islice(sorvane.Stream(1).iter_names(lang), count), maxlen=0)
took = time.perf_counter() - start
print(f"{count} {lang} names from iter_names: {took:.1f} s, {count / took / 1e6:.2f} million names/s")
print(f"peak resident memory: {at_start:.1f} MiB before, {peak_mib():.1f} MiB after")
