// sorvane.Weights: the 59 weights as a mapping of letters, and the generators made of them.
#pragma once

// clang-format off
#include <pybind11/pybind11.h>
// clang-format on

#include <cstdint>
#include <cstring>
#include <memory>

#include "sorvane/sorvane.h"

namespace sorvane_python {

namespace py = pybind11;

struct Generator {
  explicit Generator(sorvane_generator* made) : g(made) {}
  ~Generator() { sorvane_generator_free(g); }
  Generator(const Generator&) = delete;
  Generator& operator=(const Generator&) = delete;
  sorvane_generator* g;
};
using GeneratorPtr = std::shared_ptr<const Generator>;

struct Weights {
  sorvane_weights values{};
  // Made at the first names and dropped at any change: making a generator costs far more
  // than a batch of names. Touched only with the GIL held; a run holds its own reference,
  // so a change from another thread never pulls a generator from under it.
  mutable GeneratorPtr generators[2];

  explicit Weights(std::int32_t value) { sorvane_weights_fill(&values, value); }

  std::int32_t Get(std::size_t i) const {
    std::int32_t value;
    std::memcpy(&value, reinterpret_cast<const char*>(&values) + i * sizeof value, sizeof value);
    return value;
  }
  void Set(std::size_t i, std::int32_t value) {
    std::memcpy(reinterpret_cast<char*>(&values) + i * sizeof value, &value, sizeof value);
    Changed();
  }
  void Changed() {
    generators[0].reset();
    generators[1].reset();
  }
  GeneratorPtr GeneratorFor(sorvane_lang lang) const;

  bool operator==(const Weights& other) const {
    return std::memcmp(&values, &other.values, sizeof values) == 0;
  }
};

// The Weights a call is given, or the starting weights, shared by every call that names none.
const Weights& WeightsOr(py::handle weights);

// sorvane.Weights and sorvane.LETTERS.
void AddWeights(py::module_& m);

}  // namespace sorvane_python
