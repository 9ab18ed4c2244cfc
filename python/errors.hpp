// Every exception the module raises and every message it words. The library's statuses
// become Python's errors here and nowhere else, so that taking up a fuller message from
// the library changes this file alone.
#pragma once

// clang-format off
#include <pybind11/pybind11.h>
// clang-format on

#include <cstddef>
#include <string>

namespace sorvane_python {

namespace py = pybind11;

// sorvane.Error, InputError, FileError and the FileErrors that are also Python's own
// OSError subclasses, made before anything can raise them.
void AddErrors(py::module_& m);

// ---- The library's statuses ------------------------------------------------------------

bool IsFileStatus(int status);
// The whole message of the library call that failed last on this thread.
std::string FailedCallMessage();
// The failure of the library call just made, in the library's words: MemoryError for
// memory, SystemError for a call the module made wrongly, else InputError.
[[noreturn]] void RaiseStatus(int status);
// The same for a failure kept from earlier, with the message taken then.
[[noreturn]] void RaiseStatus(int status, const std::string& message);
// A status the library gave for one argument, named before the message as the command line
// names its option: "lang 'de': No such language: ru or en".
[[noreturn]] void RaiseRefused(const char* what, py::handle value, int status);
// A file the system refused: the FileError that is also Python's class for `error`.
[[noreturn]] void RaiseFile(int status, int error, py::handle filename);
// The same with the failed call's message (the system's reason where the library has no
// words for it), which names no file: the exception shows `filename` beside it.
[[noreturn]] void RaiseFile(int error, py::handle filename, const std::string& message);
// A file that was read but holds what the library refuses.
[[noreturn]] void RaiseInFile(py::handle filename, int status);
// Length limits, named as the command line names its options. `as_given`: the library was
// handed the caller's numbers, not a stand-in for one no size_t holds.
[[noreturn]] void RaiseLengths(int status, py::handle min, py::handle max, bool min_refused,
                               bool as_given);
// A beginning or ending the library refused, which its message quotes.
[[noreturn]] void RaiseAffix(const char* what);

// ---- Arguments the module itself refuses ------------------------------------------------

// TypeError "`what` must be `expected`, not <type of value>".
[[noreturn]] void RaiseType(const std::string& what, const char* expected, py::handle value);
[[noreturn]] void RaiseNotWhole(py::handle number, long long lo, long long hi, const char* what);
[[noreturn]] void RaiseWeight(py::handle number);
[[noreturn]] void RaiseNotLetter(py::handle key);
[[noreturn]] void RaiseGender(py::handle gender);
// A str or bytes argument holding what no text holds: a NUL, or a lone surrogate.
enum class BadText { kNul, kSurrogate };
[[noreturn]] void RaiseText(const char* what, py::handle value, BadText fault);

// The ways Weights(...) and a pickled Weights may be given the wrong shape.
enum class WeightsShape {
  kText,
  kNotWeights,
  kLetterTwice,
  kLetterCount,
  kTooMany,
  kCount,
  kPickle
};
[[noreturn]] void RaiseWeightsShape(WeightsShape shape, py::handle detail = py::handle(),
                                    std::size_t count = 0);

// A method called on an object of another class, or on one made by __new__ alone.
[[noreturn]] void RaiseWrongSelf(const char* cls, py::handle self);
[[noreturn]] void RaiseUninitialised(const char* cls);
[[noreturn]] void RaiseWrongClassCall(py::handle qualname);
// A Stream or an iterator called again from inside its own call (a signal handler), which
// waiting would never end.
[[noreturn]] void RaiseBusyInThisThread(const char* what);

// Whatever a C++ exception means, set as the Python error, for code called from a slot of
// Python's own rather than through pybind11.
void SetPythonError();

}  // namespace sorvane_python
