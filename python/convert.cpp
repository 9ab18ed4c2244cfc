/*
 * Checks Python arguments and turns them into the C++ or C values the library takes. Refusals
 * leave through the Raise functions of errors.cpp as C++ exceptions, so a function here that
 * returns has a usable value. WholeNumber builds on IndexOf, and TextOf on Utf8Of. The limits and
 * the two os functions in PathOf are looked up on first use and kept.
 */
#include "convert.hpp"

#include <errno.h>

#include <cstring>

namespace sorvane_python {

py::int_ IndexOf(py::handle value, const char* what) {
  // A bool is an int to Python and would pass PyIndex_Check, so it needs a test of its own.
  if (PyBool_Check(value.ptr()) || !PyIndex_Check(value.ptr())) RaiseType(what, "an int", value);
  PyObject* number = PyNumber_Index(value.ptr());
  if (number == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::int_>(number);
}

long long WholeNumber(py::handle value, long long lo, long long hi, const char* what) {
  const py::int_ number = IndexOf(value, what);
  int overflow = 0;
  const long long n = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
  // -1 is also a valid result, so the error flag decides. A number too large for long long sets
  // overflow without an exception and is refused below like any other out of range.
  if (n == -1 && PyErr_Occurred()) throw py::error_already_set();
  if (overflow != 0 || n < lo || n > hi) RaiseNotWhole(number, lo, hi, what);
  return n;
}

std::string Utf8Of(py::handle text, const char* what) {
  Py_ssize_t size = 0;
  const char* bytes = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
  if (bytes == nullptr) {
    // Only the encoding error becomes a refusal of the text; anything else, such as running out of
    // memory, goes on unchanged.
    if (!PyErr_ExceptionMatches(PyExc_UnicodeEncodeError)) throw py::error_already_set();
    PyErr_Clear();
    RaiseText(what, text, BadText::kSurrogate);
  }
  return std::string(bytes, static_cast<std::size_t>(size));
}

std::string TextOf(py::handle text, const char* what, const char* kind, bool nul_is_libraries) {
  std::string bytes;
  if (PyUnicode_Check(text.ptr())) {
    bytes = Utf8Of(text, what);
  } else if (PyBytes_Check(text.ptr())) {
    bytes.assign(PyBytes_AS_STRING(text.ptr()),
                 static_cast<std::size_t>(PyBytes_GET_SIZE(text.ptr())));
  } else {
    RaiseType(kind, "str or bytes", text);
  }
  // A NUL would end a C string early and let the rest through unread.
  if (!nul_is_libraries && bytes.find('\0') != std::string::npos)
    RaiseText(what, text, BadText::kNul);
  return bytes;
}

sorvane_lang LanguageOf(py::handle lang) {
  if (PyUnicode_Check(lang.ptr())) {
    if (PyUnicode_CompareWithASCIIString(lang.ptr(), "ru") == 0) return SORVANE_RU;
    if (PyUnicode_CompareWithASCIIString(lang.ptr(), "en") == 0) return SORVANE_EN;
  }
  // Any other value is none of the library's languages, which its status says.
  RaiseRefused("lang", lang, SORVANE_ERR_LANGUAGE);
}

const sorvane_limits& Limits() {
  static const sorvane_limits limits = [] {
    sorvane_limits read{};
    if (const int status = sorvane_get_limits(&read, sizeof read); status != SORVANE_OK)
      RaiseStatus(status);
    return read;
  }();
  return limits;
}

const char* PresetName(py::handle name) {
  if (!PyUnicode_Check(name.ptr())) RaiseType("a preset's name", "a str", name);
  // Matched as a whole str, so that "names\0x", which as a C string would read "names", is
  // no preset.
  for (std::size_t i = 0; const char* known = sorvane_preset_name(i); ++i)
    if (PyUnicode_CompareWithASCIIString(name.ptr(), known) == 0) return known;
  RaiseRefused("preset", name, SORVANE_ERR_PRESET);
}

PathArg PathOf(py::handle path) {
  // Kept as bare pointers released from their owner, so that no destructor touches a Python object
  // after the interpreter has shut down.
  static PyObject* const fsencode =
      py::object(py::module_::import("os").attr("fsencode")).release().ptr();
  static PyObject* const fspath =
      py::object(py::module_::import("os").attr("fspath")).release().ptr();
  const py::bytes encoded =
      py::reinterpret_steal<py::bytes>(PyObject_CallOneArg(fsencode, path.ptr()));
  if (!encoded) throw py::error_already_set();
  // fspath leaves a str or bytes as given and unwraps a path object, so the exception shows the
  // caller's own spelling.
  PathArg arg{std::string(encoded),
              py::reinterpret_steal<py::object>(PyObject_CallOneArg(fspath, path.ptr()))};
  if (!arg.shown) throw py::error_already_set();
  if (arg.bytes.find('\0') != std::string::npos) RaiseFile(SORVANE_ERR_FILENAME, EINVAL, arg.shown);
  return arg;
}

}  // namespace sorvane_python
