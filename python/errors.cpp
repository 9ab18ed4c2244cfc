/*
 * Turns library statuses and refused values into Python exceptions. AddErrors creates the classes
 * and fills the four globals below, so it must run before the functions that read them. Refused
 * values mostly end in RaiseInput, while file failures end in the RaiseFile that takes a message,
 * which picks the class by errno. The Raise functions either set Python's error and throw
 * error_already_set or throw a C++ exception that pybind11 translates, so control does not come
 * back to the caller; convert.cpp relies on that.
 */
#include "errors.hpp"

#include <errno.h>

#include <new>
#include <stdexcept>
#include <string>

#include "sorvane/sorvane.h"

namespace sorvane_python {

namespace {

// Module-lifetime references, never released: the interpreter may tear objects down in any
// order at exit, and a static py::object would be destroyed after it.
PyObject* g_error = nullptr;
PyObject* g_input_error = nullptr;
PyObject* g_file_error = nullptr;
PyObject* g_file_classes = nullptr;  // dict: Python's OSError subclass -> its FileError

// Longer values are shown cut, so that a 4 MiB exclusion text gives a message of a line.
constexpr Py_ssize_t kShownMax = 40;

std::string TypeName(py::handle value) {
  return py::str(py::type::handle_of(value).attr("__name__"));
}

// The value is cut before its repr is taken, so quotes and escapes stay whole: a str of 50 times
// "x" shows 40 of them in quotes, then "...". Values that are neither str nor bytes are shown at
// full length.
std::string Shown(py::handle value) {
  if ((PyUnicode_Check(value.ptr()) || PyBytes_Check(value.ptr())) &&
      PyObject_Length(value.ptr()) > kShownMax) {
    const py::object head = value[py::slice(0, kShownMax, 1)];
    return std::string(py::repr(head)) + "...";
  }
  return py::repr(value);
}

[[noreturn]] void RaiseInput(const std::string& message) {
  PyErr_SetString(g_input_error, message.c_str());
  throw py::error_already_set();
}

// The FileError that is also `builtin`, one of Python's OSError subclasses, reachable as
// sorvane.<its name> so that it pickles (into a ProcessPoolExecutor's parent, say).
void AddFileClass(py::module_& m, py::handle builtin) {
  // Several errno values can share a class, as EACCES and EPERM share PermissionError. A second
  // class of the same name would replace the one already on the module.
  if (PyDict_Contains(g_file_classes, builtin.ptr()) != 0) return;
  const std::string name = py::str(builtin.attr("__name__"));
  py::dict body;
  body["__module__"] = "sorvane";
  body["__doc__"] = "A sorvane.FileError that is also the built-in " + name + ".";
  // Calls type(name, bases, body), as a class statement would. With both bases, an except clause
  // for FileError or for the built-in class catches it.
  const py::object made =
      py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyType_Type))(
          name, py::make_tuple(py::handle(g_file_error), builtin), body);
  if (PyDict_SetItem(g_file_classes, builtin.ptr(), made.ptr()) != 0) throw py::error_already_set();
  m.attr(name.c_str()) = made;
}

}  // namespace

void AddErrors(py::module_& m) {
  g_error = PyErr_NewExceptionWithDoc(
      "sorvane.Error", "Base of every error the sorvane module raises.", PyExc_Exception, nullptr);
  if (g_error == nullptr) throw py::error_already_set();
  const py::tuple input_bases = py::make_tuple(py::handle(g_error), py::handle(PyExc_ValueError));
  g_input_error = PyErr_NewExceptionWithDoc(
      "sorvane.InputError",
      "Bad weights, factors, languages, presets, seeds, filters or text: a ValueError.\n\n"
      "Also raised when the weights can make no name, or when the filters let no name\n"
      "through in 1000000 tries. The message is the program's own.",
      input_bases.ptr(), nullptr);
  if (g_input_error == nullptr) throw py::error_already_set();
  const py::tuple file_bases = py::make_tuple(py::handle(g_error), py::handle(PyExc_OSError));
  g_file_error = PyErr_NewExceptionWithDoc(
      "sorvane.FileError",
      "A file that cannot be read or written: an OSError with errno, strerror (the\n"
      "program's message) and filename. It is also the built-in subclass Python raises\n"
      "for the same errno (FileNotFoundError, PermissionError, IsADirectoryError, ...),\n"
      "as sorvane.FileNotFoundError and so on, which pickle as any exception does.",
      file_bases.ptr(), nullptr);
  if (g_file_error == nullptr) throw py::error_already_set();
  m.attr("Error") = py::handle(g_error);
  m.attr("InputError") = py::handle(g_input_error);
  m.attr("FileError") = py::handle(g_file_error);

  // Every class Python gives an errno, made now: a process that unpickles one may never
  // have raised it.
  g_file_classes = py::dict().release().ptr();
  const py::object os_error = py::reinterpret_borrow<py::object>(PyExc_OSError);
  for (const py::handle number : py::module_::import("errno").attr("errorcode")) {
    // OSError called with a number and a text returns the subclass Python maps that number to, so
    // ENOENT gives a FileNotFoundError. Numbers with no subclass give OSError itself and are left
    // to plain FileError.
    const py::handle builtin = py::type::of(os_error(number, ""));
    if (builtin.ptr() != PyExc_OSError) AddFileClass(m, builtin);
  }
}

bool IsFileStatus(int status) {
  return status == SORVANE_ERR_NOT_FOUND || status == SORVANE_ERR_ACCESS ||
         status == SORVANE_ERR_DISK_FULL || status == SORVANE_ERR_FILENAME ||
         status == SORVANE_ERR_IO;
}

std::string FailedCallMessage() {
  return sorvane_errmsg();
}

void RaiseStatus(int status) {
  RaiseStatus(status, FailedCallMessage());
}

void RaiseStatus(int status, const std::string& message) {
  // pybind11 turns std::bad_alloc into Python's MemoryError, so a lack of memory is not reported
  // as a bad value.
  if (status == SORVANE_ERR_MEMORY) throw std::bad_alloc();
  // A call the module made wrongly is a bug of the module, not of the caller's values, and
  // is raised as CPython's own C code raises a bad internal call: a SystemError to report.
  if (status == SORVANE_ERR_MISUSE) {
    PyErr_SetString(PyExc_SystemError, message.c_str());
    throw py::error_already_set();
  }
  RaiseInput(message);
}

// Uses the general text of the status rather than the last call's message, since the callers in
// convert.cpp refuse the value themselves and no library call has failed. For the language 'fr'
// the message starts "lang 'fr': ".
void RaiseRefused(const char* what, py::handle value, int status) {
  if (status == SORVANE_ERR_MEMORY) throw std::bad_alloc();
  RaiseInput(std::string(what) + " " + Shown(value) + ": " + sorvane_strerror(status));
}

void RaiseFile(int status, int error, py::handle filename) {
  RaiseFile(error, filename, sorvane_strerror(status));
}

void RaiseFile(int error, py::handle filename, const std::string& message) {
  // This exception is made only to learn which subclass Python gives the errno. ENOENT leads to
  // FileNotFoundError and from there to the FileError class made from it.
  const py::object builtin =
      py::type::of(py::reinterpret_borrow<py::object>(PyExc_OSError)(error, ""));
  py::handle cls = PyDict_GetItemWithError(g_file_classes, builtin.ptr());
  // A null result means either a missing key or a failed lookup, and only the error flag tells
  // them apart. A missing key falls back to plain FileError.
  if (!cls) {
    if (PyErr_Occurred()) throw py::error_already_set();
    cls = g_file_error;
  }
  const py::object exception = cls(error, message, filename);
  PyErr_SetObject(cls.ptr(), exception.ptr());
  throw py::error_already_set();
}

void RaiseInFile(py::handle filename, int status) {
  // Tested before the message is built, so that no strings are put together once memory has run
  // out.
  if (status == SORVANE_ERR_MEMORY) throw std::bad_alloc();
  RaiseStatus(status, std::string(py::str(filename)) + ": " + FailedCallMessage());
}

void RaiseLengths(int status, py::handle min, py::handle max, bool min_refused, bool as_given) {
  if (status != SORVANE_ERR_LENGTH_ORDER && status != SORVANE_ERR_LENGTH_RANGE) RaiseStatus(status);
  // A fault of order is blamed on min_length; a fault of range on the bound that min_refused
  // marks. With min_refused set, as_given false and a min of 5000000000, the message starts
  // "min_length 5000000000: ".
  const bool min_named = status == SORVANE_ERR_LENGTH_ORDER || min_refused;
  const std::string name = min_named ? "min_length" : "max_length";
  if (as_given) RaiseStatus(status, name + ": " + FailedCallMessage());
  // The library was handed another number than the caller's, so its message, which
  // quotes the number, would mislead: the caller's, with the library's rule.
  RaiseInput(name + " " + std::string(py::str(min_named ? min : max)) + ": " +
             sorvane_strerror(status));
}

void RaiseAffix(const char* what) {
  RaiseInput(std::string(what) + ": " + FailedCallMessage());
}

void RaiseType(const std::string& what, const char* expected, py::handle value) {
  throw py::type_error(what + " must be " + expected + ", not " + TypeName(value));
}

// The number comes as a Python int because it may not fit a long long. For -1 with the bounds 0
// and 100 and the name "count" the message is "-1 is not a whole number from 0 to 100 (count)".
void RaiseNotWhole(py::handle number, long long lo, long long hi, const char* what) {
  RaiseInput(std::string(py::str(number)) + " is not a whole number from " + std::to_string(lo) +
             " to " + std::to_string(hi) + " (" + what + ")");
}

void RaiseWeight(py::handle number) {
  RaiseInput(std::string(sorvane_strerror(SORVANE_ERR_WEIGHT_RANGE)) + ": " +
             std::string(py::str(number)));
}

void RaiseNotLetter(py::handle key) {
  std::string message = std::string(py::repr(key)) + " is not a letter of the weights";
  // A key usable as an index was probably meant as a position, so the message adds how to find its
  // letter; a bool gets no such hint.
  if (PyIndex_Check(key.ptr()) && !PyBool_Check(key.ptr()))
    message += "; sorvane.LETTERS[i] is the letter of position i";
  throw py::key_error(message);
}

void RaiseGender(py::handle gender) {
  if (!PyUnicode_Check(gender.ptr())) RaiseType("gender", "'female', 'male' or None", gender);
  RaiseInput("gender " + Shown(gender) + " is not 'female' or 'male'");
}

void RaiseText(const char* what, py::handle value, BadText fault) {
  // A str with a lone surrogate has no repr problem, but may be too long to show whole.
  RaiseInput(std::string(what) + " " + Shown(value) +
             (fault == BadText::kNul ? " holds a NUL character, which no text holds"
                                     : " holds a lone surrogate, which UTF-8 cannot hold"));
}

// `detail` is read only for kNotWeights and kLetterTwice, `count` only for kLetterCount and
// kCount. Arguments of the wrong kind give a TypeError, while a wrong number of weights or a
// repeated letter gives an InputError. Each case throws, so none runs on into the next.
void RaiseWeightsShape(WeightsShape shape, py::handle detail, std::size_t count) {
  switch (shape) {
    case WeightsShape::kText:
      throw py::type_error("Weights() takes a weight or 59 of them; use Weights.parse for text");
    case WeightsShape::kNotWeights:
      throw py::type_error("Weights() takes an int, 59 ints or a mapping of the 59 letters, not " +
                           TypeName(detail));
    case WeightsShape::kLetterTwice:
      RaiseInput("Weights() takes each letter once, not " + std::string(py::repr(detail)) +
                 " again");
    case WeightsShape::kLetterCount:
      RaiseInput("Weights() takes the 59 letters, not " + std::to_string(count));
    case WeightsShape::kTooMany:
      RaiseInput("Weights() takes 59 weights, not more");
    case WeightsShape::kCount:
      RaiseInput("Weights() takes 59 weights, not " + std::to_string(count));
    case WeightsShape::kPickle:
      throw py::type_error("a pickled sorvane.Weights holds one list of 59 weights");
  }
  throw py::type_error("bad Weights");
}

void RaiseWrongSelf(const char* cls, py::handle self) {
  throw py::type_error(std::string("expected a sorvane.") + cls + ", not " + TypeName(self));
}

void RaiseUninitialised(const char* cls) {
  throw py::type_error(std::string("this sorvane.") + cls +
                       " was never initialised: make it by calling sorvane." + cls + "()");
}

void RaiseWrongClassCall(py::handle qualname) {
  throw py::type_error(std::string(py::str(qualname)) +
                       "() was called on an object of the wrong class");
}

// CallLock::Acquire comes here when the lock's owner is the calling thread itself; pybind11 makes
// it a Python RuntimeError.
void RaiseBusyInThisThread(const char* what) {
  throw std::runtime_error(std::string("the ") + what +
                           " is in the middle of a call in this thread");
}

// To be called inside a catch block, since outside one there is no current exception to translate.
// It sets Python's error flag and returns instead of throwing.
void SetPythonError() {
  py::detail::translate_exception(std::current_exception());
}

}  // namespace sorvane_python
