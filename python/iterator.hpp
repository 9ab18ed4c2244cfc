// The iterator of Stream.iter_names: names handed out one at a time at the speed of a
// list's, made a round at a time.
#pragma once

// clang-format off
#include <pybind11/pybind11.h>
// clang-format on

#include "filters.hpp"
#include "weights.hpp"

namespace sorvane_python {

namespace py = pybind11;

py::object NewNameIterator(py::object stream, GeneratorPtr generator, FilterPtr filter);

// The iterator's type, which Python code never makes itself.
void AddNameIterator(py::module_& m);

}  // namespace sorvane_python
