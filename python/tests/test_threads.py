"""Streams used from several threads: their own streams side by side, or one shared."""

import _thread
import signal
import threading
import time
from typing import Callable, Iterator

import pytest

import sorvane
from support import run_child


def run_together(*work: Callable[[], None]) -> None:
    """Runs each callable on a thread of its own, all let go at once."""
    start = threading.Barrier(len(work))

    def body(job: Callable[[], None]) -> None:
        start.wait()
        job()

    threads = [threading.Thread(target=body, args=(job,)) for job in work]
    for t in threads:
        t.start()
    for t in threads:
        t.join()


def test_threads_with_their_own_streams_give_what_each_gives_alone() -> None:
    w = sorvane.Weights.preset("names")
    jobs = {(seed, lang): [] for seed in (1, 2) for lang in ("ru", "en")}

    def work(seed: int, lang: str) -> Callable[[], None]:
        # Long runs, so that the library works without the GIL while the others run.
        return lambda: jobs[seed, lang].extend(
            name for _ in range(4) for name in sorvane.Stream(seed).names(lang, 50000, w))

    run_together(*(work(seed, lang) for seed, lang in jobs))
    for (seed, lang), names in jobs.items():
        assert names == sorvane.Stream(seed).names(lang, 50000, w) * 4


def test_a_shared_stream_gives_every_name_exactly_once() -> None:
    # Runs of 9000 names cross the module's rounds, in which another thread could break in
    # were the stream not held for the whole call.
    calls, size, shared = 12, 9000, sorvane.Stream(5)
    runs: list[tuple[str, ...]] = []

    def work() -> None:
        for _ in range(calls):
            runs.append(tuple(shared.names("en", size)))

    run_together(work, work)
    # Each call is one unbroken run of the stream, so the runs are the pieces of one long
    # run, in some order, and the stream ends where that run does.
    alone = sorvane.Stream(5)
    pieces = [tuple(alone.names("en", size)) for _ in range(2 * calls)]
    assert sorted(runs) == sorted(pieces)
    assert shared.seed == alone.seed


# Runs that take far longer than the wait before Ctrl+C at any speed of machine, among
# them runs whose names pass the filter rarely (one in tens of thousands).
LONG_RUNS: list[Callable[[sorvane.Stream], object]] = [
    lambda s: s.names("en", 3_000_000),
    lambda s: s.names("en", 10_000, min_length=18),
    lambda s: s.names("ru", 10_000, unique=True, min_length=17, exclude=["а"]),
    lambda s: sum(1 for _ in s.iter_names("en", min_length=18)),
]


@pytest.mark.parametrize("run", LONG_RUNS)
def test_ctrl_c_stops_a_long_run_at_once_and_leaves_the_stream(
        run: Callable[[sorvane.Stream], object]) -> None:
    s = sorvane.Stream(8)
    running = threading.Event()
    pressed: list[float] = []

    def press_ctrl_c() -> None:
        running.wait()
        time.sleep(0.05)
        pressed.append(time.monotonic())
        _thread.interrupt_main()

    presser = threading.Thread(target=press_ctrl_c)
    presser.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            running.set()
            run(s)
    finally:
        presser.join()
    # Not a measure of speed: these runs would take minutes had the stop waited for them.
    assert time.monotonic() - pressed[0] < 2
    # A run cut short leaves the stream where it was; the iterator moves it a round at a
    # time, as its rounds end.
    assert s.seed == 8 or run is LONG_RUNS[-1]


@pytest.mark.parametrize("what,busy", [
    ("Stream", lambda s, it: s.names("en", 3_000_000)),
    ("iterator", lambda s, it: next(it)),
])
def test_a_signal_handler_calling_the_busy_stream_is_refused_not_hung(
        what: str, busy: Callable[[sorvane.Stream, Iterator[str]], object]) -> None:
    s = sorvane.Stream(9)
    it = s.iter_names("en", min_length=16)

    def handler(signum: int, frame: object) -> None:
        next(it) if what == "iterator" else s.names("en", 1)

    before = signal.signal(signal.SIGALRM, handler)
    try:
        signal.setitimer(signal.ITIMER_REAL, 0.02)
        with pytest.raises(RuntimeError, match=f"the {what} is in the middle of a call in this thread"):
            busy(s, it)
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0)
        signal.signal(signal.SIGALRM, before)
    assert s.seed == 9 or what == "iterator"


# What the main thread may call while another thread holds the stream or the iterator, each
# of which must wait as Python's own blocking calls do: until Ctrl+C.
WAITS = ["s.seed", "repr(s)", "s.names('en', 1)", "copy.copy(s)", "pickle.dumps(s)", "next(it)"]


@pytest.mark.parametrize("wait", WAITS)
def test_a_thread_waiting_for_a_busy_stream_or_iterator_answers_ctrl_c(wait: str) -> None:
    # The other thread's run takes minutes: names of 18 letters pass one try in thousands.
    work = "next(it)" if "it" in wait else "s.names('en', 10**4, min_length=18)"
    said = run_child(f"""
        import copy, pickle, sys, sorvane
        s = sorvane.Stream(8)
        it = s.iter_names("en", min_length=18)
        threading.Thread(target=lambda: {work}, daemon=True).start()
        time.sleep(0.3)  # the other thread holds it by now
        pressed = []
        press_ctrl_c_after(0.2, pressed)
        try:
            {wait}
            print("not stopped")
        except KeyboardInterrupt:
            print(time.monotonic() - pressed[0])
        sys.stdout.flush()
        os._exit(0)  # the other thread is still making names
    """, timeout=30)
    # Not a measure of speed (python/bench/waits.py measures it): a wait that ignored Ctrl+C
    # would last minutes.
    assert float(said) < 2


@pytest.mark.parametrize("filters", [{}, {"unique": True, "min_length": 5}])
def test_an_iterator_shared_by_threads_hands_out_every_name_once(filters: dict) -> None:
    said = run_child(f"""
        import sorvane
        it = sorvane.Stream(5).iter_names("en", **{filters!r})
        got = [[], []]
        start = threading.Barrier(2)

        def take(mine):
            start.wait()
            for _ in range(100_000):
                mine.append(next(it))

        threads = [threading.Thread(target=take, args=(mine,)) for mine in got]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        alone = sorvane.Stream(5).names("en", 200_000, **{filters!r})
        print(sorted(got[0] + got[1]) == sorted(alone), min(map(len, got)))
    """)
    same, fewest = said.split()
    assert same == "True" and int(fewest) == 100_000


def test_an_iterator_interrupted_mid_round_goes_on_with_every_name() -> None:
    said = run_child("""
        import itertools, sorvane
        it = sorvane.Stream(8).iter_names("en", min_length=18)
        press_ctrl_c_after(0.3, [])  # its first round of 64 such names takes seconds
        try:
            next(it)
            print("not stopped")
        except KeyboardInterrupt:
            pass
        got = list(itertools.islice(it, 8))
        print(got == sorvane.Stream(8).names("en", 8, min_length=18))
    """)
    assert said.split() == ["True"]
