"""How soon Ctrl+C is answered: by a thread waiting for a stream or an iterator another thread
is busy with, and by a thread in the middle of a long filtered call. Each case runs in a child
of its own, SIGINT is sent to it, and the time to its KeyboardInterrupt is taken.

Usage: PYTHONPATH=build/release/python/site /usr/bin/python3 python/bench/waits.py [runs]
"""

import statistics
import subprocess
import sys

runs = int(sys.argv[1]) if len(sys.argv) > 1 else 5

CHILD = """
import copy, os, pickle, signal, sys, threading, time, sorvane
signal.signal(signal.SIGINT, signal.default_int_handler)
s = sorvane.Stream(8)
it = s.iter_names("en", min_length=18)
work, wait = sys.argv[1], sys.argv[2]
if work:
    threading.Thread(target=lambda: eval(work), daemon=True).start()
    time.sleep(0.3)
pressed = []

def press():
    pressed.append(time.monotonic())
    os.kill(os.getpid(), signal.SIGINT)

threading.Timer(0.2, press).start()
try:
    eval(wait)
    print("nan")
except KeyboardInterrupt:
    print(time.monotonic() - pressed[0])
sys.stdout.flush()
os._exit(0)
"""

LONG = "s.names('en', 10**4, min_length=18)"
CASES = [(LONG, wait) for wait in ("s.seed", "repr(s)", "s.names('en', 1)", "copy.copy(s)",
                                   "pickle.dumps(s)")]
CASES += [("next(it)", "next(it)"), ("", LONG), ("", "next(it)")]

for work, wait in CASES:
    took = [float(subprocess.run([sys.executable, "-c", CHILD, work, wait], capture_output=True,
                                 text=True, check=True, timeout=60).stdout) for _ in range(runs)]
    who = f"waiting for {work}" if work else "running"
    print(f"{wait:20} {who:45} median {statistics.median(took) * 1000:6.1f} ms,"
          f" most {max(took) * 1000:6.1f} ms")
