// The filters' keyword arguments of names(), iter_names() and batch() as one library filter.
#pragma once

// clang-format off
#include <pybind11/pybind11.h>
// clang-format on

#include <memory>

#include "sorvane/sorvane.h"

namespace sorvane_python {

namespace py = pybind11;

// Shared by an iterator's rounds, which keep one filter for the whole iteration.
using FilterPtr = std::shared_ptr<sorvane_filter>;

struct FilterArgs {
  py::handle unique, min_length, max_length, exclude, starts_with, ends_with, gender, clean;
};

// The filter of one call, or none when nothing is asked; made with the GIL held, since the
// texts are Python objects.
FilterPtr MakeFilter(const FilterArgs& args);

}  // namespace sorvane_python
