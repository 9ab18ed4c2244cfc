"""Nothing a Python program can pass crashes the interpreter.

Every public callable gets, in each of its arguments, values of the wrong type and odd
values of the right one; each case runs in a child process of its own (forked, so the
module is already loaded), which must end by an exception or a normal return, never by a
signal. Values a slot may take are listed with it; every other value must raise."""

import copyreg
import os
import pickle
from typing import Any

import pytest

import sorvane

W, S = sorvane.Weights, sorvane.Stream

BAD_VALUES: dict[str, Any] = {
    "None": None,
    "True": True,
    "huge": 2**100,
    "-huge": -(2**100),
    "nan": float("nan"),
    "surrogate": "\ud800",
    "NUL str": "a\0b",
    "NUL bytes": b"\0",
    "object": object(),
    "list of None": [None],
    "new Weights": lambda: W.__new__(W),
    "new Stream": lambda: S.__new__(S),
}

ANY = set(BAD_VALUES)

# (the call, with `v` for the value, the values it may take without raising)
SLOTS: list[tuple[str, set[str]]] = [
    ("S(v)", {"None"}),
    ("S(1).names(v, 1)", set()),
    ("S(1).names('en', v)", set()),
    ("S(1).names('en', 1, v)", {"None"}),
    ("S(1).names('en', 9, unique=v)", ANY - {"new Weights"}),
    ("S(1).names('en', 9, min_length=v)", set()),
    ("S(1).names('en', 9, max_length=v)", {"None"}),
    ("S(1).names('en', 9, exclude=v)", {"None"}),
    ("S(1).batch(v)", {"None"}),
    ("S(1).batch(exclude=[v])", set()),
    ("S(1).names('en', 9, starts_with=v)", {"None"}),
    ("S(1).batch(ends_with=[v])", set()),
    ("S(1).batch(gender=v)", {"None"}),
    ("next(S(1).iter_names(v))", set()),
    ("next(S(1).iter_names('en', weights=v))", {"None"}),
    ("next(S(1).iter_names('en', max_length=v))", {"None"}),
    ("S.names(v, 'en', 1)", set()),
    ("S.seed.fget(v)", set()),
    ("copy.copy(v) if isinstance(v, S) else S.__copy__(v)", set()),
    ("pickle.dumps(v, 0)", ANY - {"new Weights", "new Stream"}),
    ("W(v)", set()),
    ("W([v] * 59)", set()),
    ("W({letter: v for letter in sorvane.LETTERS})", set()),
    ("W.preset(v)", set()),
    ("W.preset_samples(v, 'en')", set()),
    ("W.preset_samples('names', v)", set()),
    ("W.parse(v)", {"NUL bytes"}),  # the library's to judge: a file of one NUL
    ("W.load(v)", set()),
    ("W().save(v)", set()),
    ("W().from_samples(v, 'а')", set()),
    ("W().from_samples('ru', v)", set()),
    ("W().scaled(v, 2)", set()),
    ("W().scaled('en', v)", {"huge", "-huge"}),
    ("W()[v]", set()),
    ("W()['a'] = v", set()),
    ("W().get(v)", ANY),
    ("v in W()", ANY),
    ("W() == v", ANY - {"new Weights"}),
    ("W.format(v)", set()),
    ("W.__getitem__(v, 'a')", set()),
    ("W.__setstate__(v, ([10] * 59,))", {"new Weights"}),  # as unpickling does
    ("W().__setstate__(v)", {"None", "True", "huge", "-huge", "nan", "surrogate", "NUL str",
                             "NUL bytes", "object", "list of None", "new Weights",
                             "new Stream"}),
    ("W.__new__(W).__setstate__(v)", set()),
    ("pickle.loads(pickle.dumps(Crafted(W, v)))['a']", set()),
    ("pickle.loads(pickle.dumps(Crafted(S, v))).names('en', 1)", set()),
    ("copyreg._reconstructor(W, object, v)['a']", set()),
    ("copyreg._reconstructor(S, object, v).batch()", set()),
]


class Crafted:
    """Pickles as an object made by __new__ alone, then given `state`: a damaged pickle."""

    def __init__(self, cls: type, state: object) -> None:
        self.cls, self.state = cls, state

    def __reduce__(self) -> tuple[object, ...]:
        return copyreg.__newobj__, (self.cls,), self.state


def run_in_child(code: str, value: Any) -> str:
    """What `code` ends with in a forked child: the exception's name or "returned"; the
    child's death by a signal fails the test."""
    read, write = os.pipe()
    pid = os.fork()
    if pid == 0:  # the child: report, and leave without running the parent's cleanup
        outcome = "returned"
        try:
            import copy  # noqa: F401 (the cases use it)
            v = value() if callable(value) and not isinstance(value, type) else value
            exec(code, {**globals(), "copy": copy, "v": v})
        except BaseException as e:  # noqa: BLE001 (any exception is an answer)
            outcome = type(e).__name__
        os.write(write, outcome.encode())
        os._exit(0)
    os.close(write)
    with os.fdopen(read, "rb") as pipe:
        outcome = pipe.read().decode()
    _, status = os.waitpid(pid, 0)
    assert not os.WIFSIGNALED(status), \
        f"{code} with {value!r} killed the interpreter by signal {os.WTERMSIG(status)}"
    assert os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0, f"{code}: exit status {status}"
    return outcome


@pytest.mark.parametrize("code,accepted", SLOTS)
def test_no_value_crashes_and_wrong_ones_raise(code: str, accepted: set[str],
                                               tmp_path: Any, monkeypatch: Any) -> None:
    monkeypatch.chdir(tmp_path)  # a save that does succeed writes here
    wrong = []
    for name, value in BAD_VALUES.items():
        outcome = run_in_child(code, value)
        if outcome == "returned" and name not in accepted:
            wrong.append(f"{name}: returned")
        if outcome in ("SystemError", "RuntimeError", "AssertionError"):
            wrong.append(f"{name}: {outcome}, not an error of the caller's")
    assert not wrong, f"{code}: {wrong}"


@pytest.mark.parametrize("protocol", range(pickle.HIGHEST_PROTOCOL + 1))
def test_every_pickle_protocol_works_in_a_child(protocol: int) -> None:
    for code in ["assert pickle.loads(pickle.dumps(W.preset('hiss'), %d)) == W.preset('hiss')",
                 "s = S(4); t = pickle.loads(pickle.dumps(s, %d)); "
                 "assert t.names('en', 5) == s.names('en', 5)"]:
        assert run_in_child(code % protocol, None) == "returned"
