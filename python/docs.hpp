// What help(), inspect.signature and a mistaken call show: each method bound with its
// signature and docstring, and the classes' and module's longer texts.
#pragma once

// clang-format off
#include <pybind11/pybind11.h>
// clang-format on

#include <cstring>
#include <string>
#include <utility>

namespace sorvane_python {

namespace py = pybind11;

extern const char* const kWeightsDoc;
extern const char* const kStreamDoc;
extern const char* const kIterNamesDoc;
extern const char* const kStyleDoc;

// Each docstring opens with its parameters as CPython writes them for a built-in
// ("name(params)\n--\n\n"), which gives inspect.signature and help() the signature; the
// types are in the stubs.
std::string Doc(const char* signature, const char* body);

// A function of the same parameters as `signature`, made once, whose TypeError for
// arguments that fit no parameter list is Python's own ("names() missing 1 required
// positional argument: 'count'").
py::object ArgumentStub(const std::string& qualname, const char* signature);
[[noreturn]] void RaiseLikePython(const py::object& stub, const py::args& args,
                                  const py::kwargs& kwargs);

// Binds `function` as the method (or, with `is_static`, the static method) its signature
// names, and after it the fallback that words a mismatch of arguments as Python does.
template <bool is_static, class Class, class... Extra>
void Define(Class& cls, const char* cls_name, const char* signature, const char* body,
            auto&& function, const Extra&... extra) {
  const std::string name(signature, std::strchr(signature, '('));
  const py::object stub = ArgumentStub(std::string(cls_name) + "." + name, signature);
  const auto fallback = [stub](const py::args& args, const py::kwargs& kwargs) {
    RaiseLikePython(stub, args, kwargs);
  };
  if constexpr (is_static) {
    cls.def_static(name.c_str(), std::forward<decltype(function)>(function), extra...,
                   Doc(signature, body).c_str());
    cls.def_static(name.c_str(), fallback);
  } else {
    cls.def(name.c_str(), std::forward<decltype(function)>(function), extra...,
            Doc(signature, body).c_str());
    cls.def(name.c_str(), fallback);
  }
}

template <class Class, class... Extra>
void DefMethod(Class& cls, const char* cls_name, const char* signature, const char* body,
               auto&& function, const Extra&... extra) {
  Define<false>(cls, cls_name, signature, body, std::forward<decltype(function)>(function),
                extra...);
}

template <class Class, class... Extra>
void DefStatic(Class& cls, const char* cls_name, const char* signature, const char* body,
               auto&& function, const Extra&... extra) {
  Define<true>(cls, cls_name, signature, body, std::forward<decltype(function)>(function),
               extra...);
}

}  // namespace sorvane_python
