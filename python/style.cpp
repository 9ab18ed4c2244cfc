/*
 * Binds library styles to Python and makes the generators that follow one. However a style is
 * made, its raw pointer ends in Owning, which puts it under shared ownership; apart from the
 * learning step inside Learned, it is only read after that. Learning onto an existing style,
 * comparing, hashing and pickling all work on the text Format writes, so that text is the style's
 * identity. GeneratorFor picks between the generator cached in the weights and the one cached in
 * the style.
 */
#include "style.hpp"

#include <cstring>
#include <new>
#include <string>

#include "convert.hpp"
#include "docs.hpp"
#include "errors.hpp"

namespace sorvane_python {

namespace {

// Indexed by sorvane_lang in __repr__, so the order has to follow the values of SORVANE_RU and
// SORVANE_EN.
const char* const kLanguageNames[2] = {"ru", "en"};

Style& StyleSelf(py::handle self) {
  return Self<Style>(self, "Style");
}

// Takes ownership of what a library call made.
Style Owning(sorvane_style* made) {
  Style out;
  // The last copy of the Style frees the pointer. If the shared count cannot be allocated,
  // shared_ptr calls the deleter on `made` before it throws.
  out.style = std::shared_ptr<const sorvane_style>(made, StyleDeleter{});
  return out;
}

// Asks the library twice: a null buffer measures the text, a second call writes it. The size
// leaves out the terminating NUL, so a text of 40 bytes takes a buffer of 41 and is cut back to
// 40.
std::string Format(const Style& s) {
  const std::size_t size = sorvane_style_format(s.style.get(), nullptr, 0);
  // A style always has a header line, so nothing to write means memory ran out.
  if (size == 0) throw std::bad_alloc();
  std::string text(size + 1, '\0');
  if (sorvane_style_format(s.style.get(), text.data(), text.size()) != size) throw std::bad_alloc();
  text.resize(size);
  return text;
}

Style Parsed(const std::string& bytes) {
  sorvane_style* made = nullptr;
  const int status = sorvane_style_parse(&made, bytes.data(), bytes.size());
  if (status != SORVANE_OK) RaiseStatus(status);
  return Owning(made);
}

// `base` (or no style) with `lang` learned from `text`; `base` itself stays as it was.
Style Learned(const Style* base, py::handle lang, py::handle text) {
  // Both arguments are converted before a style is made, and while the GIL is held: the
  // conversions touch Python objects, which the unlocked block below may not.
  const sorvane_lang language = LanguageOf(lang);
  // A NUL is the library's to judge in sample text, as in a sample file.
  const std::string bytes = TextOf(text, "text", "sample text", true);
  Style out;
  if (base != nullptr) {
    // A copy by way of the text: copying the Style would only share the pointer, and learning
    // would then change `base` and its copies too.
    out = Parsed(Format(*base));
  } else {
    sorvane_style* made = nullptr;
    if (const int status = sorvane_style_new(&made); status != SORVANE_OK) RaiseStatus(status);
    out = Owning(made);
  }
  // Declared outside the block because RaiseStatus throws a Python exception, which needs the GIL
  // taken back first.
  int status;
  {
    // A long list takes a while to learn; the style is this call's alone until it returns.
    py::gil_scoped_release unlocked;
    status = sorvane_style_learn(const_cast<sorvane_style*>(out.style.get()), language,
                                 bytes.data(), bytes.size());
  }
  if (status != SORVANE_OK) RaiseStatus(status);
  return out;
}

bool Has(const Style& s, sorvane_lang lang) {
  const int has = sorvane_style_has(s.style.get(), lang);
  if (has < 0) RaiseStatus(has);
  return has != 0;
}

}  // namespace

// With no style, or a style without `lang`, the weights' own generator serves; otherwise the
// style's, remade when the weights differ. The caller gets its own reference, so a later call that
// replaces the slot does not free a generator in use.
GeneratorPtr GeneratorFor(const Weights& weights, py::handle style, sorvane_lang lang) {
  if (style.is_none()) return weights.GeneratorFor(lang);
  if (!py::isinstance<Style>(style)) RaiseType("style", "a sorvane.Style or None", style);
  const Style& s = StyleSelf(style);
  // Without the language the style makes the weights' names, whose generator they keep.
  if (!Has(s, lang)) return weights.GeneratorFor(lang);
  GeneratorPtr& slot = s.generators[lang];
  // The slot has to be tested first: made_from starts as all zeros, so weights of all zeros would
  // match before any generator was made. The comparison covers both languages, so after an English
  // weight goes from 10 to 20 the Russian generator is remade as well.
  if (slot && std::memcmp(&s.made_from[lang], &weights.values, sizeof weights.values) == 0)
    return slot;
  sorvane_generator* made = nullptr;
  const int status = sorvane_generator_new_styled(&weights.values, s.style.get(), lang, &made);
  if (status != SORVANE_OK) RaiseStatus(status);
  std::unique_ptr<sorvane_generator, void (*)(sorvane_generator*)> owner(made,
                                                                         sorvane_generator_free);
  slot = std::make_shared<const Generator>(owner.release());
  // Written after the slot, so that a failure above leaves the old generator with the weights it
  // was made from.
  s.made_from[lang] = weights.values;
  return slot;
}

void AddStyle(py::module_& m) {
  py::class_<Style> style_class(m, "Style", Doc("Style()", kStyleDoc).c_str());
  style_class.def(py::init([] {
                    sorvane_style* made = nullptr;
                    if (const int status = sorvane_style_new(&made); status != SORVANE_OK)
                      RaiseStatus(status);
                    return Owning(made);
                  }),
                  "__init__(self)\n--\n\nSee help(sorvane.Style).");
  // pybind11 tries constructors in the order they are defined, so this one sees just the calls
  // that pass arguments, and it only raises.
  style_class.def(py::init([](const py::args& args, const py::kwargs& kwargs) -> Style* {
    RaiseLikePython(ArgumentStub("Style", "()"), args, kwargs);
  }));
  DefStatic(
      style_class, "Style", "learn(lang, text)",
      "A style of `lang` ('ru' or 'en') learned from sample names, as\n"
      "`sorvane-cli --learn-ru FILE` learns it: `text` is str, or bytes in UTF-8 or\n"
      "Windows-1251. A name is a run of the language's letters, 2..24 of them, in any\n"
      "case; a text holding none raises sorvane.InputError.",
      [](py::handle lang, py::handle text) { return Learned(nullptr, lang, text); },
      py::arg("lang"), py::arg("text"));
  DefMethod(
      style_class, "Style", "learned(self, lang, text)",
      "A new style holding this one's other language and `lang` learned from `text`,\n"
      "as Style.learn learns it; this style stays as it was.",
      [](py::handle self, py::handle lang, py::handle text) {
        return Learned(&StyleSelf(self), lang, text);
      },
      py::arg("lang"), py::arg("text"));
  DefStatic(
      style_class, "Style", "builtin(name)",
      "A built-in style, as `sorvane-cli --style name` takes it: 'given', English and\n"
      "Russian given names (Style.builtin_names() lists them).",
      [](py::handle name) {
        if (!PyUnicode_Check(name.ptr())) RaiseType("a style's name", "a str", name);
        const std::string utf8 = TextOf(name, "name", "a style's name");
        sorvane_style* made = nullptr;
        if (const int status = sorvane_style_builtin(&made, utf8.c_str()); status != SORVANE_OK)
          RaiseStatus(status);
        return Owning(made);
      },
      py::arg("name"));
  DefStatic(style_class, "Style", "builtin_names()", "The names of the built-in styles.", [] {
    py::list names;
    // The library marks the end with a null pointer, so the count is not known until the loop is
    // over.
    for (std::size_t i = 0; const char* name = sorvane_style_builtin_name(i); ++i)
      names.append(py::str(name));
    return py::tuple(names);
  });
  DefStatic(
      style_class, "Style", "parse(data)",
      "The style of a style file's text (str, or the file's bytes). A damaged file,\n"
      "or one of a later version, raises sorvane.InputError saying where.",
      [](py::handle data) { return Parsed(TextOf(data, "data", "style text", true)); },
      py::arg("data"));
  DefStatic(
      style_class, "Style", "load(path)",
      "The style of a style file (str, bytes or os.PathLike). A file that cannot be\n"
      "read raises sorvane.FileError; one that is no style file, sorvane.InputError.",
      [](py::handle path) {
        const PathArg file = PathOf(path);
        sorvane_style* made = nullptr;
        FileCall(file, [&](const char* p) { return sorvane_style_load(&made, p); });
        return Owning(made);
      },
      py::arg("path"));
  DefMethod(
      style_class, "Style", "save(self, path)",
      "Writes the style file (str, bytes or os.PathLike) at once: a failed save, which\n"
      "raises sorvane.FileError, leaves the old file as it was.",
      [](py::handle self, py::handle path) {
        const Style& s = StyleSelf(self);
        const PathArg file = PathOf(path);
        FileCall(file, [&](const char* p) { return sorvane_style_save(s.style.get(), p); });
      },
      py::arg("path"));
  DefMethod(style_class, "Style", "format(self)", "The style file's text, as save() writes it.",
            [](py::handle self) { return Format(StyleSelf(self)); });
  DefMethod(
      style_class, "Style", "has(self, lang)",
      "Whether the style holds `lang` ('ru' or 'en'); names of a language it does not\n"
      "hold come from the weights alone.",
      [](py::handle self, py::handle lang) { return Has(StyleSelf(self), LanguageOf(lang)); },
      py::arg("lang"));
  DefMethod(style_class, "Style", "__eq__(self, other, /)",
            "Whether both hold the same style file.",
            [](py::handle self, py::handle other) -> py::object {
              const Style& s = StyleSelf(self);
              // NotImplemented lets Python ask the other operand and then fall back on identity,
              // so comparing a style with a number gives False rather than an error.
              if (!py::isinstance<Style>(other))
                return py::reinterpret_borrow<py::object>(Py_NotImplemented);
              return py::bool_(Format(s) == Format(StyleSelf(other)));
            });
  // Agrees with __eq__, since equal texts hash alike, and stays fixed because a style never
  // changes. Python salts the hash of bytes per process by default, so the number is not one to
  // store.
  DefMethod(style_class, "Style", "__hash__(self, /)", "The hash of its style file's text.",
            [](py::handle self) { return py::hash(py::bytes(Format(StyleSelf(self)))); });
  DefMethod(style_class, "Style", "__repr__(self, /)", "<sorvane.Style: its languages>.",
            [](py::handle self) {
              const Style& s = StyleSelf(self);
              std::string held;
              for (const sorvane_lang lang : {SORVANE_RU, SORVANE_EN}) {
                if (!Has(s, lang)) continue;
                if (!held.empty()) held += ", ";
                held += kLanguageNames[lang];
              }
              return "<sorvane.Style: " + (held.empty() ? std::string("no language") : held) + ">";
            });
  // A pickle holds the style file, which makes the same names in any process.
  style_class.def(py::pickle([](const Style& s) -> py::object { return py::bytes(Format(s)); },
                             [](const py::object& state) {
                               if (!PyBytes_Check(state.ptr()))
                                 RaiseType("a pickled sorvane.Style's state", "bytes", state);
                               return Parsed(std::string(py::reinterpret_borrow<py::bytes>(state)));
                             }));
  // As protocol 2 pickles it, for every protocol: the older ones would make the object
  // through object.__new__, which a pybind11 class cannot survive.
  DefMethod(style_class, "Style", "__reduce__(self, /)", "For pickle and copy.",
            [](py::handle self) {
              // Looked up once and kept: release() gives up the reference, so no destructor runs
              // on it at exit, when the interpreter may be gone.
              static PyObject* const new_object =
                  py::object(py::module_::import("copyreg").attr("__newobj__")).release().ptr();
              // Unpickling calls copyreg.__newobj__ with the type, which makes an empty instance
              // through the class's own __new__, then hands the bytes to the __setstate__ that
              // py::pickle defined above. Taking the type from `self` keeps a subclass.
              return py::make_tuple(py::handle(new_object), py::make_tuple(py::type::of(self)),
                                    py::bytes(Format(StyleSelf(self))));
            });
}

}  // namespace sorvane_python
