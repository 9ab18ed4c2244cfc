"""Errors: the exception classes, the program's messages, and files' errno and filename."""

import errno
import inspect
import itertools
import operator
import os
import pathlib
import pickle
import signal
import threading
import time
from concurrent.futures import ProcessPoolExecutor
from typing import Any, Callable

import pytest

import sorvane
from support import cli_error, run_child

W = sorvane.Weights


def _set(key: Any, value: Any) -> None:
    W()[key] = value


def no_english_name() -> sorvane.Weights:
    """English weights that can make no name of two letters: only an x, no vowel."""
    w = W(0)
    w["ё"] = w["р"] = 10
    w["x"] = 10
    return w


class Letters:
    """An integer that is no int, as numpy's are: taken by operator.index."""

    def __init__(self, n: int) -> None:
        self.n = n

    def __index__(self) -> int:
        return self.n


IN = sorvane.InputError
NUL = "holds a NUL character, which no text holds"
SURROGATE = "holds a lone surrogate, which UTF-8 cannot hold"
BAD_INPUT: list[tuple[Callable[[], object], type[Exception], str]] = [
    (lambda: W.preset("nope"), IN, "preset 'nope': No such preset: equal, names, hiss, lala or zero"),
    (lambda: W.preset("names\0x"), IN, "preset 'names\\x00x': No such preset: equal, names, hiss, lala or zero"),
    (lambda: W.preset_samples("Names", "en"), IN, "preset 'Names': No such preset: equal, names, hiss, lala or zero"),
    (lambda: W.preset_samples("names\0", "en"), IN, "preset 'names\\x00': No such preset: equal, names, hiss, lala or zero"),
    (lambda: W.preset_samples("names", "de"), IN, "lang 'de': No such language: ru or en"),
    (lambda: W(101), IN, "A weight lies outside 0..100: 101"),
    (lambda: W([1] * 58), IN, "Weights() takes 59 weights, not 58"),
    (lambda: W(itertools.repeat(1)), IN, "Weights() takes 59 weights, not more"),
    (lambda: W([1] * 58 + [-1]), IN, "A weight lies outside 0..100: -1"),
    (lambda: W("10"), TypeError, "Weights() takes a weight or 59 of them; use Weights.parse "
                                 "for text"),
    (lambda: _set("а", -1), IN, "A weight lies outside 0..100: -1"),
    (lambda: _set("z", 2**70), IN, f"A weight lies outside 0..100: {2**70}"),
    (lambda: _set("a", 1.5), TypeError, "a weight must be an int, not float"),
    (lambda: _set("a", True), TypeError, "a weight must be an int, not bool"),
    (lambda: _set("a", "5"), TypeError, "a weight must be an int, not str"),
    (lambda: W()[0], KeyError,
     "0 is not a letter of the weights; sorvane.LETTERS[i] is the letter of position i"),
    (lambda: W()["ъъ"], KeyError, "'ъъ' is not a letter of the weights"),
    (lambda: W()[1.0], KeyError, "1.0 is not a letter of the weights"),
    (lambda: W({"а": 1}), IN, "Weights() takes the 59 letters, not 1"),
    (lambda: W({"а": 1, "А": 2}), IN, "Weights() takes each letter once, not 'А' again"),
    (lambda: W().scaled("en", "1\x005"), IN, f"factor '1\\x005' {NUL}"),
    (lambda: W().scaled("en", True), TypeError, "factor must be a number or str, not bool"),
    (lambda: W().from_samples("en", "\ud800"), IN, f"text '\\ud800' {SURROGATE}"),
    (lambda: sorvane.Stream(1).batch(exclude="\udc80"), IN, f"exclude '\\udc80' {SURROGATE}"),
    (lambda: W.preset("\ud800"), IN, "preset '\\ud800': No such preset: equal, names, hiss, lala or zero"),
    (lambda: W.preset(None), TypeError, "a preset's name must be a str, not NoneType"),
    (lambda: W().scaled("de", 1), IN, "lang 'de': No such language: ru or en"),
    (lambda: W().scaled("ru", "x"), IN, "'x' is not a valid floating point value"),
    (lambda: W().scaled("ru", float("inf")), IN, "'inf' is not a valid floating point value"),
    (lambda: W().scaled("ru", None), TypeError, "factor must be a number or str, not NoneType"),
    (lambda: W().from_samples("RU", "а"), IN, "lang 'RU': No such language: ru or en"),
    (lambda: W().from_samples("ru", "а\0б"), IN, f"text 'а\\x00б' {NUL}"),
    (lambda: W.parse(b"10\r\nabc\r\n"), IN, "Invalid numeric input"),
    (lambda: W.parse(5), TypeError, "weight text must be str or bytes, not int"),
    (lambda: sorvane.Stream(-1), IN, "-1 is not a whole number from 0 to 4294967295 (seed)"),
    (lambda: sorvane.Stream(2**32), IN,
     "4294967296 is not a whole number from 0 to 4294967295 (seed)"),
    (lambda: sorvane.Stream(1.0), TypeError, "seed must be an int, not float"),
    (lambda: sorvane.Stream(True), TypeError, "seed must be an int, not bool"),
    (lambda: sorvane.Stream(1).names("en", "5"), TypeError, "count must be an int, not str"),
    # Argument mistakes in Python's own words.
    (lambda: sorvane.Stream(1).names("en"), TypeError,
     "Stream.names() missing 1 required positional argument: 'count'"),
    (lambda: sorvane.Stream(1).names("en", 1, W(), True), TypeError,
     "Stream.names() takes from 3 to 4 positional arguments but 5 were given"),
    (lambda: sorvane.Stream(1).batch(uniq=True), TypeError,
     "Stream.batch() got an unexpected keyword argument 'uniq'"),
    (lambda: sorvane.Stream(1).iter_names("en", W()), TypeError,
     "Stream.iter_names() takes 2 positional arguments but 3 were given"),
    (lambda: sorvane.Stream(seed=1, state=2), TypeError,
     "Stream() got an unexpected keyword argument 'state'"),
    (lambda: W(1, 2), TypeError, "Weights() takes from 0 to 1 positional arguments but 2 were given"),
    (lambda: W.load(), TypeError, "Weights.load() missing 1 required positional argument: 'path'"),
    (lambda: sorvane.Stream.names(W(), "en", 1), TypeError, "expected a sorvane.Stream, not Weights"),
    (lambda: sorvane.Stream(1).names("xx", 1), IN, "lang 'xx': No such language: ru or en"),
    (lambda: sorvane.Stream(1).names(0, 1), IN, "lang 0: No such language: ru or en"),
    (lambda: sorvane.Stream(1).names("en", -1), IN,
     f"-1 is not a whole number from 0 to {2**63 - 1} (count)"),
    (lambda: sorvane.Stream(1).names("en", 1, 5), TypeError,
     "weights must be a sorvane.Weights or None, not int"),
    # Length limits: the library's rule and message, whatever int type carries them.
    (lambda: sorvane.Stream(1).batch(min_length=-1), IN,
     "min_length -1: A length limit lies outside 0..24 letters (2..24 for the longest)"),
    (lambda: sorvane.Stream(1).iter_names("en", max_length=2**70), IN,
     f"max_length {2**70}: A length limit lies outside 0..24 letters (2..24 for the longest)"),
    (lambda: sorvane.Stream(1).batch(min_length=Letters(25)), IN,
     "min_length: A shortest length of 25 lies outside 0..24 letters"),
    (lambda: sorvane.Stream(1).batch(min_length=1.0), TypeError, "min_length must be an int, not float"),
    (lambda: sorvane.Stream(1).batch(max_length="5"), TypeError, "max_length must be an int, not str"),
    (lambda: sorvane.Stream(1).batch(exclude=["a\0"]), IN, f"exclude 'a\\x00' {NUL}"),
    (lambda: sorvane.Stream(1).batch(exclude=[5]), TypeError,
     "an exclusion must be str or bytes, not int"),
    # Every text argument refuses what no text holds, naming the argument: a NUL, which a C
    # string would end at, and a lone surrogate, which UTF-8 cannot hold.
    (lambda: sorvane.Stream(1).batch(exclude="dog\0cat"), IN, f"exclude 'dog\\x00cat' {NUL}"),
    (lambda: sorvane.Stream(1).batch(exclude=b"dog\0cat"), IN, f"exclude b'dog\\x00cat' {NUL}"),
    (lambda: sorvane.Stream(1).batch(starts_with="K\0zzz"), IN, f"starts_with 'K\\x00zzz' {NUL}"),
    (lambda: sorvane.Stream(1).batch(ends_with=["a", "\ud800"]), IN,
     f"ends_with '\\ud800' {SURROGATE}"),
    (lambda: W().scaled("en", "1\udc805"), IN, f"factor '1\\udc805' {SURROGATE}"),
    (lambda: W.parse("10\ud800"), IN, f"data '10\\ud800' {SURROGATE}"),
    (lambda: sorvane.Stream(1).batch(exclude="a" * 50 + "\0"), IN,
     f"exclude '{'a' * 40}'... {NUL}"),
    # Types are TypeErrors.
    (lambda: sorvane.Stream(1).batch(starts_with=["a", 5]), TypeError,
     "an item of starts_with must be a str, not int"),
    (lambda: sorvane.Stream(1).batch(ends_with=b"a"), TypeError,
     "ends_with must be a str, an iterable of str or None, not bytes"),
    (lambda: sorvane.Stream(1).batch(gender=1), TypeError,
     "gender must be 'female', 'male' or None, not int"),
]


@pytest.mark.parametrize("call,kind,message", BAD_INPUT)
def test_bad_input_raises_with_the_programs_message(call: Callable[[], object],
                                                    kind: type[Exception], message: str) -> None:
    with pytest.raises(kind) as raised:
        call()
    assert raised.value.args[0] == message
    if kind is IN:
        assert isinstance(raised.value, (sorvane.Error, ValueError))
        assert not isinstance(raised.value, OSError)


@pytest.mark.parametrize("limits", [
    {"min_length": 25},
    {"max_length": 0},
    {"min_length": 24, "max_length": 25},
    {"min_length": 6, "max_length": Letters(5)},
])
def test_length_limits_are_refused_as_the_command_line_refuses_them(limits: dict) -> None:
    with pytest.raises(sorvane.InputError) as raised:
        sorvane.Stream(1).names("en", 1, **limits)
    message = str(raised.value)
    options: list[object] = []
    for name, value in limits.items():
        option = "--" + name.replace("_", "-")
        options += [option, operator.index(value)]
        message = message.replace(name, option)
    # Bad usage, for the command line, which names its options where the module names its
    # arguments and points to its help.
    said = cli_error(*options, "--lang", "en", status=2)
    assert message == said.removesuffix(" (see --help)")


def test_messages_of_bad_files_and_factors_are_the_command_lines(tmp_path: pathlib.Path) -> None:
    bad = tmp_path / "bad.svs"
    bad.write_bytes(b"10\r\nabc\r\n")
    # The command line may say more around the same message: the option, or the file's name
    # quoted.
    with pytest.raises(sorvane.InputError) as raised:
        W.load(bad)
    assert str(raised.value) == f"{bad}: Invalid numeric input"
    assert "Invalid numeric input" in cli_error("--load", bad)
    with pytest.raises(sorvane.InputError) as raised:
        W().scaled("ru", "1,5")
    assert str(raised.value) in cli_error("--scale-ru", "1,5")


def file_cases(tmp: pathlib.Path) -> list[tuple[Callable[[], object], object, int, str, str]]:
    """(call, the filename it reports, errno, message, sorvane-cli's option for the same) for
    each way a file fails; no option where the command line cannot be given that name."""
    (tmp / "loop-a").symlink_to(tmp / "loop-b")
    (tmp / "loop-b").symlink_to(tmp / "loop-a")
    absent, loop, missing = tmp / "absent.svs", tmp / "loop-a", tmp / "no-such-folder" / "w.svs"
    cases = [
        (lambda: W.load(absent), str(absent), errno.ENOENT, "File not found", "--load"),
        (lambda: W.load(str(tmp)), str(tmp), errno.EISDIR,
         f"File access denied ({os.strerror(errno.EISDIR)})", "--load"),
        (lambda: W.load(loop), str(loop), errno.ELOOP,
         f"I/O error {errno.ELOOP} ({os.strerror(errno.ELOOP)})", "--load"),
        (lambda: W().save(missing), str(missing), errno.ENOENT, "File not found", "--save"),
        (lambda: W().save(os.fsencode(missing)), os.fsencode(missing), errno.ENOENT,
         "File not found", ""),
        (lambda: W.load(""), "", errno.EINVAL, "Invalid filename", "--load"),
        (lambda: W().save("a\0b.svs"), "a\0b.svs", errno.EINVAL, "Invalid filename", ""),
        (lambda: W().save(tmp / "ab.svs" / "w.svs"), str(tmp / "ab.svs" / "w.svs"),
         errno.ENOTDIR, f"File not found ({os.strerror(errno.ENOTDIR)})", "--save"),
    ]
    (tmp / "ab.svs").write_bytes(b"")
    if os.geteuid() != 0:  # root reads and writes whatever the mode says
        locked = tmp / "locked.svs"
        locked.write_bytes(b"")
        locked.chmod(0)
        cases.append((lambda: W.load(locked), str(locked), errno.EACCES, "File access denied",
                      "--load"))
    return cases


# The built-in OSError subclass Python raises for each errno, as `except` clauses name them.
BUILTIN_CLASS = {errno.ENOENT: FileNotFoundError, errno.EISDIR: IsADirectoryError,
                 errno.ENOTDIR: NotADirectoryError, errno.EACCES: PermissionError}


def test_file_errors_carry_errno_filename_and_the_programs_message(
        tmp_path: pathlib.Path) -> None:
    for call, filename, number, message, option in file_cases(tmp_path):
        with pytest.raises(sorvane.FileError) as raised:
            call()
        e = raised.value
        assert isinstance(e, sorvane.Error) and isinstance(e, OSError)
        assert not isinstance(e, ValueError)
        assert (e.errno, e.strerror, e.filename) == (number, message, filename)
        assert isinstance(e, BUILTIN_CLASS.get(number, sorvane.FileError))
        assert type(e).__module__ == "sorvane" and type(e).__name__ == \
            BUILTIN_CLASS.get(number, sorvane.FileError).__name__
        if option:
            # The command line says the same, with the file's name (an empty one quoted) and
            # at times the system's reason around it.
            said = cli_error(option, filename)
            assert message in said and str(filename) in said


def test_a_failed_call_leaves_the_stream_where_it_was() -> None:
    s = sorvane.Stream(1)
    s.names("en", 3)
    seed = s.seed
    no_name = "No name can be made from the current weights"
    with pytest.raises(sorvane.InputError, match=no_name):
        s.batch(no_english_name())  # the Russian half is made before the English fails
    with pytest.raises(sorvane.InputError, match="1000000 names in a row failed the filters"):
        s.names("en", 3, min_length=24)
    assert s.seed == seed
    assert s.names("en", 4) == sorvane.Stream(1).names("en", 7)[3:]


def test_a_signal_during_a_load_is_retried_and_only_ctrl_c_surfaces(
        tmp_path: pathlib.Path) -> None:
    # Opening a named pipe waits for its writer, and a signal cuts the wait short (EINTR):
    # the load goes on after a handler that returns, and stops with what one raises.
    fifo = tmp_path / "weights.svs"
    os.mkfifo(fifo)
    main = threading.get_ident()
    handled: list[int] = []
    before = signal.signal(signal.SIGUSR1, lambda signum, frame: handled.append(signum))

    def signal_then_write() -> None:
        time.sleep(0.1)
        signal.pthread_kill(main, signal.SIGUSR1)
        time.sleep(0.1)
        fifo.write_bytes(W.preset("hiss").format().encode())

    writer = threading.Thread(target=signal_then_write)
    writer.start()
    try:
        assert W.load(fifo) == W.preset("hiss")
    finally:
        writer.join()
        signal.signal(signal.SIGUSR1, before)
    assert handled == [signal.SIGUSR1]

    interrupter = threading.Timer(0.1, signal.pthread_kill, (main, signal.SIGINT))
    interrupter.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            W.load(fifo)
    finally:
        interrupter.join()


def test_every_function_has_a_signature() -> None:
    for owner in (sorvane.Weights, sorvane.Stream, sorvane.Weights(), sorvane.Stream(1)):
        for name in dir(owner):
            member = getattr(owner, name)
            if callable(member) and (not name.startswith("_") or name in {
                    "__init__", "__getitem__", "__setitem__", "__contains__", "__copy__",
                    "__deepcopy__", "__reduce__"}):
                inspect.signature(member)
    assert str(inspect.signature(sorvane.Stream)) == "(seed=None)"
    assert str(inspect.signature(sorvane.Stream(1).names)) == \
        "(lang, count, weights=None, *, style=None, unique=False, min_length=0, max_length=None, exclude=None, " \
        "starts_with=None, ends_with=None, gender=None, clean=False)"
    assert list(inspect.signature(sorvane.Weights.scaled).parameters) == ["self", "lang", "factor"]


def load(path: pathlib.Path) -> sorvane.Weights:
    """Weights.load, by a name a worker process can find."""
    return W.load(path)


def test_errors_pickle_and_cross_into_another_process(tmp_path: pathlib.Path) -> None:
    absent = tmp_path / "absent.svs"
    with ProcessPoolExecutor(1) as pool:
        with pytest.raises(sorvane.FileNotFoundError) as raised:
            pool.submit(load, absent).result()
    e = raised.value
    assert isinstance(e, FileNotFoundError) and isinstance(e, sorvane.FileError)
    assert (e.errno, e.strerror, e.filename) == (errno.ENOENT, "File not found", str(absent))
    for call in [lambda: W.load(tmp_path), lambda: W.preset("nope"), lambda: W.load(absent)]:
        with pytest.raises(sorvane.Error) as raised:
            call()
        for protocol in range(pickle.HIGHEST_PROTOCOL + 1):
            again = pickle.loads(pickle.dumps(raised.value, protocol))
            assert type(again) is type(raised.value) and again.args == raised.value.args
            assert str(again) == str(raised.value)


def test_calls_work_where_no_thread_can_start() -> None:
    # The library falls back to one thread when it cannot start its helper; so must every call.
    said = run_child("""
        import resource, sorvane
        calls = [lambda: sorvane.Stream(2).names("en", 50, min_length=16),
                 lambda: sorvane.Stream(2).names("en", 5000)]
        wanted = [call() for call in calls]
        status = open("/proc/self/status").read()
        size = int(status.split("VmSize:")[1].split()[0]) * 1024
        # Room for the names, none for a thread's stack of 8 MiB.
        resource.setrlimit(resource.RLIMIT_AS, (size + 3 * 2**19,) * 2)
        try:
            threading.Thread(target=lambda: None).start()
            print("a thread started")
        except RuntimeError:
            pass
        print([call() for call in calls] == wanted)
    """)
    assert said.split() == ["True"]


@pytest.mark.parametrize("count", [2**40, 10**8])
def test_a_huge_count_costs_the_names_made_not_the_count(count: int) -> None:
    # The filter gives up after 1000000 tries, with its own error, however many were asked.
    with pytest.raises(sorvane.InputError, match="1000000 names in a row failed the filters"):
        sorvane.Stream(1).names("en", count, min_length=24)
    # Stopped at once, in no more memory than the names made by then.
    said = run_child(f"""
        import sorvane
        press_ctrl_c_after(0.2, [])
        try:
            sorvane.Stream(1).names("en", {count})
        except KeyboardInterrupt:
            # The peak of this process alone (getrusage's counts what ran before its exec).
            status = open("/proc/self/status").read()
            print(int(status.split("VmHWM:")[1].split()[0]) // 1024)
    """)
    assert int(said) < 400
