// Python values into what the library takes: integers, languages, presets, text and paths,
// each refused with a message naming the argument.
#pragma once

// clang-format off
#include <pybind11/pybind11.h>
// clang-format on

#include <cerrno>
#include <string>
#include <typeinfo>

#include "errors.hpp"
#include "sorvane/sorvane.h"

namespace sorvane_python {

// An integer as Python takes one wherever it indexes (operator.index, so numpy's integers
// pass), but not a bool, which is no count, seed or weight; `what` names it in the message.
py::int_ IndexOf(py::handle value, const char* what);
// A whole number within lo..hi.
long long WholeNumber(py::handle value, long long lo, long long hi, const char* what);

// A str as UTF-8; a lone surrogate, which UTF-8 cannot hold, is refused naming `what`.
std::string Utf8Of(py::handle text, const char* what);
// Text handed to the library: a str as UTF-8, bytes as they are (UTF-8 or Windows-1251).
// `what` names the argument in a refusal of its value, `kind` in a refusal of its type;
// a NUL is refused unless the library judges it (`nul_is_libraries`).
std::string TextOf(py::handle text, const char* what, const char* kind,
                   bool nul_is_libraries = false);

// The library's limits as it was built, rather than as this module's header had them.
const sorvane_limits& Limits();

sorvane_lang LanguageOf(py::handle lang);
// The library's own name of the preset `name` is, from its list of them.
const char* PresetName(py::handle name);

// The path as the system takes it, and the path as the caller's exception shows it.
struct PathArg {
  std::string bytes;
  py::object shown;
};
PathArg PathOf(py::handle path);

// Runs a load or save without the GIL (a file may be a pipe or a slow disk) and raises what
// it fails with: file statuses as FileError, what the file holds as InputError. A call a
// signal interrupted is made again once the signal's handler has run, as Python's own
// I/O does, so only what the handler raises (KeyboardInterrupt) reaches the caller.
template <class Call>
void FileCall(const PathArg& path, Call call) {
  int status, error;
  for (;;) {
    {
      py::gil_scoped_release unlocked;
      errno = 0;
      status = call(path.bytes.c_str());
      error = errno;
    }
    if (status == SORVANE_OK) return;
    // A signal whose handler raises (Ctrl+C) is what the caller hears of, whatever the
    // call then failed with.
    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
    if (!(IsFileStatus(status) && error == EINTR)) break;
  }
  // A file name refused before any system call leaves errno as it was.
  if (error == 0) error = status == SORVANE_ERR_FILENAME ? EINVAL : EIO;
  if (IsFileStatus(status)) RaiseFile(error, path.shown, FailedCallMessage());
  RaiseInFile(path.shown, status);
}

// The C++ object of `self`. An object made by __new__ alone (or by a damaged pickle) has
// none yet, and a method called on it must say so rather than read memory never written.
template <class T>
T& Self(py::handle self, const char* name) {
  if (!py::isinstance<T>(self)) RaiseWrongSelf(name, self);
  auto* inst = reinterpret_cast<py::detail::instance*>(self.ptr());
  const auto v_h = inst->get_value_and_holder(py::detail::get_type_info(typeid(T)));
  if (!v_h || !v_h.holder_constructed()) RaiseUninitialised(name);
  return *v_h.template value_ptr<T>();
}

}  // namespace sorvane_python
