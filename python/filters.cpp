#include "filters.hpp"

#include <string>

#include "convert.hpp"
#include "errors.hpp"

namespace sorvane_python {

namespace {

struct FilterDeleter {
  void operator()(sorvane_filter* f) const { sorvane_filter_free(f); }
};

// Beginnings or endings into the filter: a str is one, any other iterable holds several.
void AddAffixes(sorvane_filter* filter, py::handle affixes, const char* what,
                int (*add)(sorvane_filter*, const char*)) {
  const auto one = [&](py::handle text) {
    if (!PyUnicode_Check(text.ptr())) RaiseType(std::string("an item of ") + what, "a str", text);
    const std::string utf8 = TextOf(text, what, what);
    if (const int status = add(filter, utf8.c_str()); status != SORVANE_OK) {
      if (status == SORVANE_ERR_ARGUMENT) RaiseAffix(what);
      RaiseStatus(status);
    }
  };
  if (affixes.is_none()) return;
  if (PyUnicode_Check(affixes.ptr())) {
    one(affixes);
    return;
  }
  if (PyBytes_Check(affixes.ptr()) || !py::hasattr(affixes, "__iter__"))
    RaiseType(what, "a str, an iterable of str or None", affixes);
  for (const py::handle text : py::iter(affixes)) one(text);
}

// A length limit as the library takes it. An int no size_t holds (a negative one too) lies
// past every limit, and goes to the library as the largest size_t, which it refuses as such.
std::size_t LettersOf(const py::int_& limit) {
  const std::size_t letters = PyLong_AsSize_t(limit.ptr());
  if (letters == static_cast<std::size_t>(-1) && PyErr_Occurred()) {
    if (!PyErr_ExceptionMatches(PyExc_OverflowError)) throw py::error_already_set();
    PyErr_Clear();
  }
  return letters;
}

// The length limits of a call, as the Python side takes them: ints, max_length None for no
// upper limit.
struct Lengths {
  py::int_ min;
  py::object max;  // a py::int_, or None
  bool Any() const { return !max.is_none() || LettersOf(min) != 0; }
};

Lengths LengthsOf(py::handle min_length, py::handle max_length) {
  Lengths lengths{IndexOf(min_length, "min_length"), py::none()};
  if (!max_length.is_none()) lengths.max = IndexOf(max_length, "max_length");
  return lengths;
}

void SetLengths(sorvane_filter* filter, const Lengths& lengths) {
  const std::size_t min = LettersOf(lengths.min);
  const std::size_t max =
      lengths.max.is_none() ? Limits().max_name_letters : LettersOf(py::int_(lengths.max));
  const int status = sorvane_filter_set_length_limits(filter, min, max);
  if (status == SORVANE_OK) return;
  // Which limit: the shortest alone, with no upper limit, is refused only when it is the one.
  const bool min_refused =
      status == SORVANE_ERR_LENGTH_RANGE &&
      sorvane_filter_set_length_limits(filter, min, Limits().max_name_letters) != SORVANE_OK;
  const auto as_given = [](py::handle given, std::size_t letters) {
    return std::string(py::str(given)) == std::to_string(letters);
  };
  RaiseLengths(status, lengths.min, lengths.max, min_refused,
               as_given(lengths.min, min) && (lengths.max.is_none() || as_given(lengths.max, max)));
}

sorvane_gender GenderOf(py::handle gender) {
  if (gender.is_none()) return SORVANE_GENDER_ANY;
  if (PyUnicode_Check(gender.ptr())) {
    if (PyUnicode_CompareWithASCIIString(gender.ptr(), "female") == 0) return SORVANE_FEMALE;
    if (PyUnicode_CompareWithASCIIString(gender.ptr(), "male") == 0) return SORVANE_MALE;
  }
  RaiseGender(gender);
}

bool Truth(py::handle value) {
  const int truth = PyObject_IsTrue(value.ptr());
  if (truth < 0) throw py::error_already_set();
  return truth != 0;
}

}  // namespace

FilterPtr MakeFilter(const FilterArgs& args) {
  const bool unique = Truth(args.unique);
  const Lengths lengths = LengthsOf(args.min_length, args.max_length);
  const sorvane_gender gender = GenderOf(args.gender);
  const bool clean = Truth(args.clean);
  if (!unique && !lengths.Any() && args.exclude.is_none() && args.starts_with.is_none() &&
      args.ends_with.is_none() && gender == SORVANE_GENDER_ANY && !clean)
    return nullptr;

  sorvane_filter* made = nullptr;
  if (const int status = sorvane_filter_new(&made); status != SORVANE_OK) RaiseStatus(status);
  FilterPtr filter(made, FilterDeleter{});
  sorvane_filter_set_unique(filter.get(), unique ? 1 : 0);
  SetLengths(filter.get(), lengths);
  const auto add = [&](py::handle text) {
    const std::string bytes = TextOf(text, "exclude", "an exclusion");
    const int status = sorvane_filter_add_exclusions(filter.get(), bytes.data(), bytes.size());
    if (status != SORVANE_OK) RaiseStatus(status);
  };
  // A str is the text of an exclusion file; iterating it would exclude every letter in it.
  if (PyUnicode_Check(args.exclude.ptr()) || PyBytes_Check(args.exclude.ptr())) {
    add(args.exclude);
  } else if (!args.exclude.is_none()) {
    for (const py::handle line : py::iter(args.exclude)) add(line);
  }
  AddAffixes(filter.get(), args.starts_with, "starts_with", sorvane_filter_add_beginning);
  AddAffixes(filter.get(), args.ends_with, "ends_with", sorvane_filter_add_ending);
  sorvane_filter_set_gender(filter.get(), gender);
  sorvane_filter_set_clean(filter.get(), clean ? 1 : 0);
  return filter;
}

}  // namespace sorvane_python
