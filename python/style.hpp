// sorvane.Style: how a list of names sounds, learned or loaded, for the generators that
// follow it.
#pragma once

// clang-format off
#include <pybind11/pybind11.h>
// clang-format on

#include <memory>

#include "sorvane/sorvane.h"
#include "weights.hpp"

namespace sorvane_python {

namespace py = pybind11;

struct StyleDeleter {
  void operator()(sorvane_style* s) const { sorvane_style_free(s); }
};

// Never changed once made, so that copies share it and any thread may make generators
// from it: learning a language makes a new Style.
struct Style {
  std::shared_ptr<const sorvane_style> style;
  // The last generator made of each language, with the weights it was made from: a run
  // of names reuses it as long as the weights stay, as a Weights keeps its own. Touched
  // only with the GIL held.
  mutable sorvane_weights made_from[2]{};
  mutable GeneratorPtr generators[2];
};

// The generator of `lang` for a call given `weights` and `style` (None: the weights'
// own names).
GeneratorPtr GeneratorFor(const Weights& weights, py::handle style, sorvane_lang lang);

// sorvane.Style.
void AddStyle(py::module_& m);

}  // namespace sorvane_python
