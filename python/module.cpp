// The extension behind `import sorvane`: Weights and Stream over the C library, and the
// library's statuses as Python exceptions. Only the public header is used, so the module
// links the same libsorvane.so.1 that every other program does.

// Python.h, through pybind11, comes before every system header, as Python asks: it sets
// the feature macros they read.
// clang-format off
#include <pybind11/pybind11.h>
// clang-format on

#include "errors.hpp"
#include "iterator.hpp"
#include "sorvane/sorvane.h"
#include "stream.hpp"
#include "style.hpp"
#include "weights.hpp"

namespace py = pybind11;

PYBIND11_MODULE(_sorvane, m) {
  // The classes say they come from `sorvane`, where users find them, not from this module.
  const py::object own_name = m.attr("__name__");
  m.attr("__name__") = "sorvane";

  sorvane_python::AddErrors(m);
  m.attr("__version__") = sorvane_version();
  {
    // The signatures are the docstrings' own first lines.
    py::options options;
    options.disable_function_signatures();
    sorvane_python::AddWeights(m);
    sorvane_python::AddStyle(m);
    sorvane_python::AddStream(m);
  }
  sorvane_python::AddNameIterator(m);

  m.attr("__name__") = own_name;
}
