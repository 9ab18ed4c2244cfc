/*
 * Presents the 59 letter weights to Python as a mapping and caches the generators made from them.
 * AddWeights has to run first: it fills the letter tables that LetterIndex, __iter__ and __repr__
 * read unchecked. Constructor input becomes a Weights through WeightsFrom, with KeyOf and
 * WeightValue checking letters and numbers; weights from presets, text and files are written by
 * the library straight into a new object. Item assignment changes a Weights in place and drops its
 * generators, while from_samples and scaled leave it alone and return a ChangedCopy.
 */
#include "weights.hpp"

#include <errno.h>

#include <string>

#include "convert.hpp"
#include "docs.hpp"
#include "errors.hpp"

namespace sorvane_python {

namespace {

// Module-lifetime references, never released (see errors.cpp).
PyObject* g_letter_index = nullptr;  // dict: each letter, in both cases -> its index
PyObject* g_letters = nullptr;       // tuple of the 59 letters
PyObject* g_views[3] = {};           // collections.abc KeysView, ValuesView, ItemsView

// Get, Set and the equality tests treat the struct as a flat run of 32-bit numbers: weight 3 lies
// at byte 12. Padding would shift those offsets and bring stray bytes into memcmp, so a change of
// layout stops the build here.
static_assert(sizeof(sorvane_weights) == SORVANE_WEIGHT_COUNT * sizeof(std::int32_t));

Weights& WeightsSelf(py::handle self) {
  return Self<Weights>(self, "Weights");
}

// The starting weights, shared by every call that names none.
const Weights& DefaultWeights() {
  // Never deleted, so neither it nor the generators it caches are destroyed at exit.
  static const Weights* const weights = new Weights(Limits().weight_initial);
  return *weights;
}

// A weight is refused as it is set, not only when names are made from it, with the status
// the library's generator would refuse it with.
std::int32_t WeightValue(py::handle value) {
  const py::int_ number = IndexOf(value, "a weight");
  int overflow = 0;
  // Beyond the range of long long this returns -1 and sets `overflow` without an exception. A
  // plain -1 may also be the real value, so the next line asks Python whether an error is pending.
  const long long n = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
  if (n == -1 && PyErr_Occurred()) throw py::error_already_set();
  // The range check comes before the narrowing cast, which could otherwise turn a large number
  // into a permitted weight: 4294967306 would become 10. RaiseWeight gets the Python int because
  // `n` no longer holds the value after an overflow.
  if (overflow != 0 || n < Limits().weight_min || n > Limits().weight_max) RaiseWeight(number);
  return static_cast<std::int32_t>(n);
}

// The index of a letter (either case) in weight-file order, or -1 for anything else.
Py_ssize_t LetterIndex(py::handle key) {
  // Other types stop here, before the dictionary would hash them: a list is unhashable, yet `[] in
  // weights` is False rather than an error.
  if (!PyUnicode_Check(key.ptr())) return -1;
  PyObject* index = PyDict_GetItemWithError(g_letter_index, key.ptr());
  if (index == nullptr) {
    if (PyErr_Occurred()) throw py::error_already_set();
    return -1;
  }
  return PyLong_AsSsize_t(index);
}

std::size_t KeyOf(py::handle key) {
  const Py_ssize_t index = LetterIndex(key);
  if (index < 0) RaiseNotLetter(key);
  return static_cast<std::size_t>(index);
}

// Tries the forms in an order that matters: a single number, text, another Weights, a mapping,
// then an iterable in weight-file order. A Weights has keys too, and both text and mappings can be
// iterated, so the later cases would take them wrongly. The result is complete or an exception is
// thrown.
Weights WeightsFrom(py::handle value) {
  // One weight for all: an int, or any other integer that is no collection (a numpy
  // array of 59 has __index__ too).
  if (PyIndex_Check(value.ptr()) && !PyBool_Check(value.ptr()) && !py::hasattr(value, "__iter__"))
    return Weights(WeightValue(value));
  // Both are iterable: without this, bytes of length 59 could be read as 59 weights.
  if (PyUnicode_Check(value.ptr()) || PyBytes_Check(value.ptr()))
    RaiseWeightsShape(WeightsShape::kText);
  Weights weights(0);  // every weight is written below
  if (py::isinstance<Weights>(value)) {
    weights.values = WeightsSelf(value).values;
    return weights;
  }
  // bool is a subclass of int and passes PyIndex_Check, so the first case leaves True and False
  // out and they are refused here.
  if (PyBool_Check(value.ptr()) || !py::hasattr(value, "__iter__"))
    RaiseWeightsShape(WeightsShape::kNotWeights, value);
  if (py::hasattr(value, "keys")) {
    // A mapping names every letter once, in any order.
    bool seen[SORVANE_WEIGHT_COUNT] = {};
    std::size_t count = 0;
    for (const py::handle key : py::iter(value.attr("keys")())) {
      const std::size_t index = KeyOf(key);
      // Upper and lower case share an index, so a dict with both forms of one letter ends here
      // even though its keys differ.
      if (seen[index]) RaiseWeightsShape(WeightsShape::kLetterTwice, key);
      seen[index] = true;
      ++count;
      weights.Set(index, WeightValue(value[key]));
    }
    // With repeats and non-letters already refused, a count of 59 proves that every weight was
    // written; 58 keys mean one letter is missing.
    if (count != SORVANE_WEIGHT_COUNT) RaiseWeightsShape(WeightsShape::kLetterCount, {}, count);
    return weights;
  }
  std::size_t count = 0;
  for (const py::handle item : py::iter(value)) {
    // An endless iterator is refused at its 60th value, not read for ever.
    if (count == SORVANE_WEIGHT_COUNT) RaiseWeightsShape(WeightsShape::kTooMany);
    weights.Set(count++, WeightValue(item));
  }
  if (count != SORVANE_WEIGHT_COUNT) RaiseWeightsShape(WeightsShape::kCount, {}, count);
  return weights;
}

// A copy of `w` changed by a library call, which the original never sees.
template <class Change>
Weights ChangedCopy(const Weights& w, Change change) {
  // The copy brings along the original's generators, which match the old numbers. The library
  // writes to `values` directly and not through Set, so they have to be dropped by hand; otherwise
  // the copy would go on making names from the old weights.
  Weights out = w;
  out.Changed();
  if (const int status = change(&out.values); status != SORVANE_OK) RaiseStatus(status);
  return out;
}

py::list WeightList(const Weights& w) {
  py::list list(SORVANE_WEIGHT_COUNT);
  for (std::size_t i = 0; i < SORVANE_WEIGHT_COUNT; ++i) list[i] = py::int_(w.Get(i));
  return list;
}

std::string Format(const Weights& w) {
  char text[SORVANE_WEIGHTS_FORMAT_MAX];
  const std::size_t size = sorvane_weights_format(&w.values, text, sizeof text);
  return std::string(text, size);
}

}  // namespace

// Makes the generator at the first request and keeps it. A filled slot needs no comparison with
// the weights, as Set empties both slots through Changed; code that writes `values` of a Weights
// already in use has to call Changed itself. A failing status throws with the slot still empty, so
// the next call tries again.
GeneratorPtr Weights::GeneratorFor(sorvane_lang lang) const {
  GeneratorPtr& slot = generators[lang];
  if (!slot) {
    sorvane_generator* made = nullptr;
    const int status = sorvane_generator_new(&values, lang, &made);
    if (status != SORVANE_OK) RaiseStatus(status);
    std::unique_ptr<sorvane_generator, void (*)(sorvane_generator*)> owner(made,
                                                                           sorvane_generator_free);
    slot = std::make_shared<const Generator>(owner.release());
  }
  return slot;
}

// Returns a reference and not a copy, so that generators cached in the object last from call to
// call. It holds only while the caller keeps `weights` alive.
const Weights& WeightsOr(py::handle weights) {
  if (weights.is_none()) return DefaultWeights();
  if (!py::isinstance<Weights>(weights)) RaiseType("weights", "a sorvane.Weights or None", weights);
  return WeightsSelf(weights);
}

void AddWeights(py::module_& m) {
  const py::module_ abc = py::module_::import("collections.abc");
  const char* const views[3] = {"KeysView", "ValuesView", "ItemsView"};
  for (int i = 0; i < 3; ++i) g_views[i] = py::object(abc.attr(views[i])).release().ptr();
  py::tuple letters(SORVANE_WEIGHT_COUNT);
  py::dict letter_index;
  for (std::size_t i = 0; i < SORVANE_WEIGHT_COUNT; ++i) {
    const py::str letter(sorvane_letter(i));
    letters[i] = letter;
    letter_index[letter] = i;
    letter_index[letter.attr("upper")()] = i;
  }
  m.attr("LETTERS") = letters;
  // `letters` gives up its own reference at the end of this function, so the global takes another
  // one; the dictionary is needed nowhere else and simply passes its reference on.
  g_letters = letters.inc_ref().ptr();
  g_letter_index = letter_index.release().ptr();

  py::class_<Weights> weights_class(m, "Weights", Doc("Weights(value=10)", kWeightsDoc).c_str());
  // The default comes from Limits(), but the 10 in the help texts is written out, so the two have
  // to be changed together.
  weights_class.def(py::init([](py::handle value) { return WeightsFrom(value); }),
                    py::arg("value") = Limits().weight_initial,
                    "__init__(self, value=10)\n--\n\nSee help(sorvane.Weights).");
  weights_class.def(py::init([](const py::args& args, const py::kwargs& kwargs) -> Weights* {
    RaiseLikePython(ArgumentStub("Weights", "(value=10)"), args, kwargs);
  }));
  DefStatic(
      weights_class, "Weights", "preset(name)",
      "The weights a toolbar preset sets: 'equal', 'names', 'hiss', 'lala' or 'zero'.",
      [](py::handle name) {
        Weights w(0);  // every weight is written below
        // The library writes `values` without Changed(), here as in parse and load: `w` is new and
        // has no generators to drop.
        const int status = sorvane_weights_preset(&w.values, PresetName(name));
        if (status != SORVANE_OK) RaiseStatus(status);
        return w;
      },
      py::arg("name"));
  DefStatic(
      weights_class, "Weights", "preset_samples(name, lang)",
      "The sample names the preset `name` puts into the `lang` ('ru' or 'en') list\n"
      "of the settings window, lines separated by CR LF ('' for 'zero').\n"
      "Weights().from_samples of both languages' texts gives Weights.preset(name).",
      [](py::handle name, py::handle lang) {
        const char* preset = PresetName(name);
        // Of a preset and a language the library knows, NULL says memory ran out.
        const char* text = sorvane_preset_samples(preset, LanguageOf(lang));
        if (text == nullptr) RaiseStatus(SORVANE_ERR_MEMORY);
        return py::str(text);
      },
      py::arg("name"), py::arg("lang"));
  DefStatic(
      weights_class, "Weights", "parse(data)",
      "The weights of .svs text (str, or the file's bytes), clamped to 0..100 as the\n"
      "sliders store them.",
      [](py::handle data) {
        // A NUL is the library's to judge in a weight file, as in one loaded.
        const std::string bytes = TextOf(data, "data", "weight text", true);
        Weights w(0);  // every weight is written below
        const int status = sorvane_weights_parse(&w.values, bytes.data(), bytes.size());
        if (status != SORVANE_OK) RaiseStatus(status);
        return w;
      },
      py::arg("data"));
  DefStatic(
      weights_class, "Weights", "load(path)",
      "The weights of a .svs file (str, bytes or os.PathLike), clamped to 0..100.\n\n"
      "A file that cannot be read raises sorvane.FileError (FileNotFoundError,\n"
      "PermissionError, ... as well); one that is no weight file raises\n"
      "sorvane.InputError.",
      [](py::handle path) {
        const PathArg file = PathOf(path);
        Weights w(0);  // every weight is written below
        FileCall(file, [&](const char* p) { return sorvane_weights_load(&w.values, p); });
        return w;
      },
      py::arg("path"));
  DefMethod(
      weights_class, "Weights", "save(self, path)",
      "Writes the .svs file (str, bytes or os.PathLike) at once: a failed save, which\n"
      "raises sorvane.FileError, leaves the old file as it was.",
      [](py::handle self, py::handle path) {
        const Weights& w = WeightsSelf(self);
        const PathArg file = PathOf(path);
        FileCall(file, [&](const char* p) { return sorvane_weights_save(&w.values, p); });
      },
      py::arg("path"));
  DefMethod(weights_class, "Weights", "format(self)",
            "The .svs text: 59 lines ending in CR LF. Also str(w).",
            [](py::handle self) { return Format(WeightsSelf(self)); });
  DefMethod(
      weights_class, "Weights", "from_samples(self, lang, text)",
      "New weights whose `lang` ('ru' or 'en') letters are counted from sample\n"
      "names, one per line, as the settings window's Get button does; the other\n"
      "language's weights stay. `text` is str, or bytes in UTF-8 or Windows-1251.",
      [](py::handle self, py::handle lang, py::handle text) {
        const Weights& w = WeightsSelf(self);
        const sorvane_lang language = LanguageOf(lang);
        const std::string bytes = TextOf(text, "text", "sample text");
        return ChangedCopy(w, [&](sorvane_weights* out) {
          return sorvane_weights_from_samples(out, language, bytes.data(), bytes.size());
        });
      },
      py::arg("lang"), py::arg("text"));
  DefMethod(
      weights_class, "Weights", "scaled(self, lang, factor)",
      "New weights with the `lang` ('ru' or 'en') letters multiplied by `factor`\n"
      "(a number, or text as the factor field takes it, with '.' as the decimal\n"
      "point), rounded and clamped to 0..100.",
      [](py::handle self, py::handle lang, py::handle factor) {
        const Weights& w = WeightsSelf(self);
        const sorvane_lang language = LanguageOf(lang);
        // The library reads the factor as text, so each accepted type is turned into text first.
        // Integers are tested before floats because they have __float__ too: 3 is passed as '3',
        // and a very large one is not squeezed through a double.
        std::string text;
        if (PyUnicode_Check(factor.ptr())) {
          // As any text argument: a NUL would end the text early, the rest of it unread.
          text = TextOf(factor, "factor", "factor");
        } else if (PyBool_Check(factor.ptr())) {
          RaiseType("factor", "a number or str", factor);
        } else if (PyIndex_Check(factor.ptr())) {
          text = py::str(IndexOf(factor, "factor"));
        } else if (PyFloat_Check(factor.ptr()) || py::hasattr(factor, "__float__")) {
          // repr gives the shortest text that reads back as the same number, with '.' whatever the
          // locale: 0.1 is passed as '0.1'.
          text = py::repr(py::float_(py::reinterpret_borrow<py::object>(factor)));
        } else {
          RaiseType("factor", "a number or str", factor);
        }
        return ChangedCopy(w, [&](sorvane_weights* out) {
          return sorvane_weights_scale(out, language, text.c_str());
        });
      },
      py::arg("lang"), py::arg("factor"));
  DefMethod(weights_class, "Weights", "keys(self)", "The 59 letters in weight-file order.",
            [](py::handle self) {
              // Called for its check of `self` alone. The view keeps a reference to `self` and
              // reads through its mapping methods, so it stays live when weights are set later.
              WeightsSelf(self);
              return py::handle(g_views[0])(self);
            });
  DefMethod(weights_class, "Weights", "values(self)", "The 59 weights in weight-file order.",
            [](py::handle self) {
              WeightsSelf(self);
              return py::handle(g_views[1])(self);
            });
  DefMethod(weights_class, "Weights", "items(self)", "(letter, weight) pairs in weight-file order.",
            [](py::handle self) {
              WeightsSelf(self);
              return py::handle(g_views[2])(self);
            });
  DefMethod(
      weights_class, "Weights", "get(self, key, default=None)",
      "The weight of the letter `key` (either case), or `default` for anything else.",
      [](py::handle self, py::handle key, py::handle fallback) -> py::object {
        const Weights& w = WeightsSelf(self);
        const Py_ssize_t index = LetterIndex(key);
        if (index < 0) return py::reinterpret_borrow<py::object>(fallback);
        return py::int_(w.Get(static_cast<std::size_t>(index)));
      },
      py::arg("key"), py::arg("default") = py::none());
  DefMethod(weights_class, "Weights", "__len__(self, /)", "59.", [](py::handle self) {
    WeightsSelf(self);
    return SORVANE_WEIGHT_COUNT;
  });
  DefMethod(weights_class, "Weights", "__getitem__(self, key, /)", "The weight of a letter.",
            [](py::handle self, py::handle key) { return WeightsSelf(self).Get(KeyOf(key)); });
  DefMethod(weights_class, "Weights", "__setitem__(self, key, value, /)", "Sets a letter's weight.",
            [](py::handle self, py::handle key, py::handle value) {
              Weights& w = WeightsSelf(self);
              const std::size_t index = KeyOf(key);
              // Letter and value are both checked before Set runs, so a refused assignment leaves
              // the weights and their generators as they were.
              w.Set(index, WeightValue(value));
            });
  DefMethod(weights_class, "Weights", "__contains__(self, key, /)",
            "Whether `key` is a letter of the weights, in either case.",
            [](py::handle self, py::handle key) {
              WeightsSelf(self);
              return LetterIndex(key) >= 0;
            });
  DefMethod(weights_class, "Weights", "__iter__(self, /)", "The letters in weight-file order.",
            [](py::handle self) {
              WeightsSelf(self);
              // Runs over the fixed tuple of letters, so weights may be set while a loop is going
              // on.
              return py::iter(g_letters);
            });
  DefMethod(weights_class, "Weights", "__eq__(self, other, /)", "Whether all 59 weights are equal.",
            [](py::handle self, py::handle other) -> py::object {
              const Weights& w = WeightsSelf(self);
              if (!py::isinstance<Weights>(other))
                return py::reinterpret_borrow<py::object>(Py_NotImplemented);
              return py::bool_(w == WeightsSelf(other));
            });
  DefMethod(weights_class, "Weights", "__repr__(self, /)", "sorvane.Weights({'а': 10, ...}).",
            [](py::handle self) {
              const Weights& w = WeightsSelf(self);
              py::dict shown;
              for (std::size_t i = 0; i < SORVANE_WEIGHT_COUNT; ++i)
                shown[PyTuple_GET_ITEM(g_letters, i)] = w.Get(i);
              return "sorvane.Weights(" + std::string(py::repr(shown)) + ")";
            });
  DefMethod(weights_class, "Weights", "__str__(self, /)", "The .svs text, as format().",
            [](py::handle self) { return Format(WeightsSelf(self)); });
  // Every protocol pickles Weights as the call that makes them again.
  DefMethod(
      weights_class, "Weights", "__reduce__(self, /)", "For pickle and copy.", [](py::handle self) {
        // The list goes through WeightsFrom again when unpickled, so its numbers are checked like
        // any other argument. Cached generators are left out, and the type taken from `self` keeps
        // a subclass.
        return py::make_tuple(py::type::of(self), py::make_tuple(WeightList(WeightsSelf(self))));
      });
  // Pickles of earlier versions hold their state for __setstate__.
  weights_class.def(
      "__setstate__",
      [](py::detail::value_and_holder& v_h, py::handle state) {
        if (!PyTuple_Check(state.ptr()) || PyTuple_GET_SIZE(state.ptr()) != 1)
          RaiseWeightsShape(WeightsShape::kPickle);
        // As a new-style constructor this gets an instance that has no C++ object yet and has to
        // supply one, which the instance then owns. WeightsFrom finishes before the pointer is
        // stored, so a bad state throws with nothing assigned.
        v_h.value_ptr() = new Weights(WeightsFrom(PyTuple_GET_ITEM(state.ptr(), 0)));
      },
      py::detail::is_new_style_constructor(), "__setstate__(self, state, /)\n--\n\nFor pickle.");
  // Weights compare by value and can change, so a hash would go stale while the object is a
  // dictionary key; a Style, which never changes, has one.
  weights_class.attr("__hash__") = py::none();
  // Registering makes isinstance(w, Mapping) true but passes on none of Mapping's methods, which
  // is why keys, get, __contains__ and the rest are defined above.
  abc.attr("Mapping").attr("register")(weights_class);
}

}  // namespace sorvane_python
