// The extension behind `import sorvane`: Weights and Stream over the C library, and the
// library's statuses as Python exceptions. Only the public header is used, so the module
// links the same libsorvane.so.1 that every other program does.

// Python.h, through pybind11, comes before every system header, as Python asks: it sets
// the feature macros they read.
// clang-format off
#include <pybind11/pybind11.h>
#include <pybind11/eval.h>
// clang-format on

#include "sorvane/sorvane.h"

#include <errno.h>
#include <sys/random.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace py = pybind11;

namespace {

// Module-lifetime references, never released: the interpreter may tear objects down in any
// order at exit, and a static py::object would be destroyed after it.
PyObject* g_error = nullptr;
PyObject* g_input_error = nullptr;
PyObject* g_file_error = nullptr;
PyObject* g_fsencode = nullptr;
PyObject* g_fspath = nullptr;
PyObject* g_file_classes = nullptr;  // dict: the built-in OSError subclass -> its FileError
PyObject* g_letter_index = nullptr;  // dict: each letter, in both cases -> its index
PyObject* g_letters = nullptr;       // tuple of the 59 letters
PyObject* g_chain = nullptr;         // itertools.chain.from_iterable
PyObject* g_views[3] = {};           // collections.abc KeysView, ValuesView, ItemsView

constexpr std::uint32_t kMaxSeed = UINT32_MAX;

[[noreturn]] void RaiseInput(const std::string& message) {
  PyErr_SetString(g_input_error, message.c_str());
  throw py::error_already_set();
}

// Every status but the file ones, which carry a file name and go through RaiseFile.
[[noreturn]] void RaiseStatus(int status) {
  if (status == SORVANE_ERR_MEMORY) throw std::bad_alloc();
  RaiseInput(sorvane_strerror(status));
}

// A status the library gave for one argument, named before the message as the command line
// names its option: "lang 7: No such language: ru or en".
[[noreturn]] void RaiseRefused(const std::string& subject, int status) {
  if (status == SORVANE_ERR_MEMORY) throw std::bad_alloc();
  RaiseInput(subject + ": " + sorvane_strerror(status));
}

bool IsFileStatus(int status) {
  return status == SORVANE_ERR_NOT_FOUND || status == SORVANE_ERR_ACCESS ||
         status == SORVANE_ERR_DISK_FULL || status == SORVANE_ERR_FILENAME ||
         status == SORVANE_ERR_IO;
}

// The FileError that is also the built-in OSError subclass Python itself raises for
// `error` (FileNotFoundError for ENOENT, ...), so that `except FileNotFoundError:` holds.
py::handle FileErrorClass(int error) {
  const py::object builtin =
      py::type::of(py::reinterpret_borrow<py::object>(PyExc_OSError)(error, ""));
  if (builtin.ptr() == PyExc_OSError) return g_file_error;
  if (PyObject* made = PyDict_GetItemWithError(g_file_classes, builtin.ptr())) return made;
  if (PyErr_Occurred()) throw py::error_already_set();
  py::dict body;
  body["__module__"] = "sorvane";
  body["__doc__"] = "A sorvane.FileError that is also the built-in " +
                    std::string(py::str(builtin.attr("__name__"))) + ".";
  const py::object made =
      py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyType_Type))(
          builtin.attr("__name__"), py::make_tuple(py::handle(g_file_error), builtin), body);
  if (PyDict_SetItem(g_file_classes, builtin.ptr(), made.ptr()) != 0) throw py::error_already_set();
  return made;
}

[[noreturn]] void RaiseFile(int status, int error, py::handle filename) {
  std::string message = sorvane_strerror(status);
  // The program's message for the failures it has no words for carries the system's number.
  if (status == SORVANE_ERR_IO) message += " " + std::to_string(error);
  const py::handle cls = FileErrorClass(error);
  const py::object exception = cls(error, message, filename);
  PyErr_SetObject(cls.ptr(), exception.ptr());
  throw py::error_already_set();
}

std::string Text(py::handle value) {
  return py::str(value);
}

std::string TypeName(py::handle value) {
  return py::str(py::type::handle_of(value).attr("__name__"));
}

// An integer as Python takes one wherever it indexes (operator.index, so numpy's integers
// pass), but not a bool, which is no count, seed or weight; `what` names it in the message.
py::int_ IndexOf(py::handle value, const char* what) {
  if (PyBool_Check(value.ptr()) || !PyIndex_Check(value.ptr()))
    throw py::type_error(std::string(what) + " must be an int, not " + TypeName(value));
  PyObject* number = PyNumber_Index(value.ptr());
  if (number == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::int_>(number);
}

// A whole number within lo..hi; `what` names it in the messages.
long long WholeNumber(py::handle value, long long lo, long long hi, const char* what) {
  const py::int_ number = IndexOf(value, what);
  int overflow = 0;
  const long long n = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
  if (n == -1 && PyErr_Occurred()) throw py::error_already_set();
  if (overflow != 0 || n < lo || n > hi)
    RaiseInput(Text(number) + " is not a whole number from " + std::to_string(lo) + " to " +
               std::to_string(hi) + " (" + what + ")");
  return n;
}

// A str as UTF-8; a lone surrogate, which UTF-8 cannot hold, raises UnicodeEncodeError.
std::string Utf8Of(py::handle text) {
  Py_ssize_t size = 0;
  const char* bytes = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
  if (bytes == nullptr) throw py::error_already_set();
  return std::string(bytes, static_cast<std::size_t>(size));
}

// The library's two languages by the names sorvane-cli --lang gives them; any other value
// is none of them, which the library's status says.
sorvane_lang LanguageOf(py::handle lang) {
  if (PyUnicode_Check(lang.ptr())) {
    if (PyUnicode_CompareWithASCIIString(lang.ptr(), "ru") == 0) return SORVANE_RU;
    if (PyUnicode_CompareWithASCIIString(lang.ptr(), "en") == 0) return SORVANE_EN;
  }
  RaiseRefused("lang " + std::string(py::repr(lang)), SORVANE_ERR_LANGUAGE);
}

// The library's own name of the preset `name` is, from its list of them. Matched as a whole
// str, so that "names\0x", which as a C string would read "names", is no preset.
const char* PresetName(py::handle name) {
  if (!PyUnicode_Check(name.ptr()))
    throw py::type_error("a preset's name must be a str, not " + TypeName(name));
  for (std::size_t i = 0; const char* known = sorvane_preset_name(i); ++i)
    if (PyUnicode_CompareWithASCIIString(name.ptr(), known) == 0) return known;
  RaiseRefused("preset " + std::string(py::repr(name)), SORVANE_ERR_PRESET);
}

// Text handed to the library: a str as UTF-8, bytes as they are (UTF-8 or Windows-1251).
std::string BytesOf(py::handle text, const char* what) {
  if (PyUnicode_Check(text.ptr())) return Utf8Of(text);
  if (PyBytes_Check(text.ptr())) return std::string(py::cast<py::bytes>(text));
  throw py::type_error(std::string(what) + " must be str or bytes, not " + TypeName(text));
}

// The C++ object of `self`. An object made by __new__ alone (or by a damaged pickle) has
// none yet, and a method called on it must say so rather than read memory never written.
template <class T>
T& Self(py::handle self, const char* name) {
  if (!py::isinstance<T>(self))
    throw py::type_error(std::string("expected a sorvane.") + name + ", not " + TypeName(self));
  auto* inst = reinterpret_cast<py::detail::instance*>(self.ptr());
  const auto v_h = inst->get_value_and_holder(py::detail::get_type_info(typeid(T)));
  if (!v_h || !v_h.holder_constructed())
    throw py::type_error(std::string("this sorvane.") + name +
                         " was never initialised: make it by calling sorvane." + name + "()");
  return *v_h.template value_ptr<T>();
}

// ---- Weights ---------------------------------------------------------------------------

struct Generator {
  explicit Generator(sorvane_generator* made) : g(made) {}
  ~Generator() { sorvane_generator_free(g); }
  Generator(const Generator&) = delete;
  Generator& operator=(const Generator&) = delete;
  sorvane_generator* g;
};
using GeneratorPtr = std::shared_ptr<const Generator>;

static_assert(sizeof(sorvane_weights) == SORVANE_WEIGHT_COUNT * sizeof(std::int32_t));

struct Weights {
  sorvane_weights values{};
  // Made at the first names and dropped at any change: making a generator costs far more
  // than a batch of names. Touched only with the GIL held; a run holds its own reference,
  // so a change from another thread never pulls a generator from under it.
  mutable GeneratorPtr generators[2];

  explicit Weights(std::int32_t value = SORVANE_WEIGHT_INITIAL) {
    sorvane_weights_fill(&values, value);
  }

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

  GeneratorPtr GeneratorFor(sorvane_lang lang) const {
    GeneratorPtr& slot = generators[lang];
    if (!slot) {
      sorvane_generator* made = nullptr;
      const int status = sorvane_generator_new(&values, lang, &made);
      if (status != SORVANE_OK) RaiseStatus(status);
      std::unique_ptr<sorvane_generator, void (*)(sorvane_generator*)> owner(
          made, sorvane_generator_free);
      slot = std::make_shared<const Generator>(owner.release());
    }
    return slot;
  }

  bool operator==(const Weights& other) const {
    return std::memcmp(&values, &other.values, sizeof values) == 0;
  }
};

Weights& WeightsSelf(py::handle self) {
  return Self<Weights>(self, "Weights");
}

// The starting weights, shared by every call that names none.
const Weights& DefaultWeights() {
  static const Weights* const weights = new Weights();
  return *weights;
}

// A weight is refused as it is set, not only when names are made from it, with the status
// the library's generator would refuse it with.
std::int32_t WeightValue(py::handle value) {
  const py::int_ number = IndexOf(value, "a weight");
  int overflow = 0;
  const long long n = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
  if (n == -1 && PyErr_Occurred()) throw py::error_already_set();
  if (overflow != 0 || n < SORVANE_WEIGHT_MIN || n > SORVANE_WEIGHT_MAX)
    RaiseInput(std::string(sorvane_strerror(SORVANE_ERR_WEIGHT_RANGE)) + ": " + Text(number));
  return static_cast<std::int32_t>(n);
}

// The index of a letter (either case) in weight-file order, or -1 for anything else.
Py_ssize_t LetterIndex(py::handle key) {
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
  if (index < 0) {
    std::string message = std::string(py::repr(key)) + " is not a letter of the weights";
    if (PyIndex_Check(key.ptr()) && !PyBool_Check(key.ptr()))
      message += "; sorvane.LETTERS[i] is the letter of position i";
    throw py::key_error(message);
  }
  return static_cast<std::size_t>(index);
}

Weights WeightsFrom(py::handle value) {
  // One weight for all: an int, or any other integer that is no collection (a numpy
  // array of 59 has __index__ too).
  if (PyIndex_Check(value.ptr()) && !PyBool_Check(value.ptr()) && !py::hasattr(value, "__iter__"))
    return Weights(WeightValue(value));
  if (PyUnicode_Check(value.ptr()) || PyBytes_Check(value.ptr()))
    throw py::type_error("Weights() takes a weight or 59 of them; use Weights.parse for text");
  Weights weights;
  if (py::isinstance<Weights>(value)) {
    weights.values = WeightsSelf(value).values;
    return weights;
  }
  if (PyBool_Check(value.ptr()) || !py::hasattr(value, "__iter__"))
    throw py::type_error("Weights() takes an int, 59 ints or a mapping of the 59 letters, not " +
                         TypeName(value));
  if (py::hasattr(value, "keys")) {
    // A mapping names every letter once, in any order.
    bool seen[SORVANE_WEIGHT_COUNT] = {};
    std::size_t count = 0;
    for (const py::handle key : py::iter(value.attr("keys")())) {
      const std::size_t index = KeyOf(key);
      if (seen[index])
        RaiseInput("Weights() takes each letter once, not " + std::string(py::repr(key)) +
                   " again");
      seen[index] = true;
      ++count;
      weights.Set(index, WeightValue(value[key]));
    }
    if (count != SORVANE_WEIGHT_COUNT)
      RaiseInput("Weights() takes the 59 letters, not " + std::to_string(count));
    return weights;
  }
  std::size_t count = 0;
  for (const py::handle item : py::iter(value)) {
    // An endless iterator is refused at its 60th value, not read for ever.
    if (count == SORVANE_WEIGHT_COUNT) RaiseInput("Weights() takes 59 weights, not more");
    weights.Set(count++, WeightValue(item));
  }
  if (count != SORVANE_WEIGHT_COUNT)
    RaiseInput("Weights() takes 59 weights, not " + std::to_string(count));
  return weights;
}

// A copy of `w` changed by a library call, which the original never sees.
template <class Change>
Weights ChangedCopy(const Weights& w, Change change) {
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

// The path as the system takes it, and the path as the caller's exception shows it.
struct PathArg {
  std::string bytes;
  py::object shown;
};

PathArg PathOf(py::handle path) {
  const py::bytes encoded =
      py::reinterpret_steal<py::bytes>(PyObject_CallOneArg(g_fsencode, path.ptr()));
  if (!encoded) throw py::error_already_set();
  PathArg arg{std::string(encoded),
              py::reinterpret_steal<py::object>(PyObject_CallOneArg(g_fspath, path.ptr()))};
  if (!arg.shown) throw py::error_already_set();
  if (arg.bytes.find('\0') != std::string::npos) RaiseFile(SORVANE_ERR_FILENAME, EINVAL, arg.shown);
  return arg;
}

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
  if (IsFileStatus(status)) RaiseFile(status, error, path.shown);
  if (status == SORVANE_ERR_MEMORY) throw std::bad_alloc();
  RaiseInput(std::string(py::str(path.shown)) + ": " + sorvane_strerror(status));
}

// ---- Names -----------------------------------------------------------------------------

// A name line as a str. The names are ASCII or Cyrillic (two UTF-8 bytes a letter, all in
// U+0400..U+04FF), each built straight into its str: a general decoder costs more than
// making the name did.
PyObject* NameObject(const char* p, std::size_t n) {
  bool ascii = true;
  for (std::size_t i = 0; i < n; ++i) ascii &= static_cast<unsigned char>(p[i]) < 0x80;
  if (ascii) {
    PyObject* s = PyUnicode_New(static_cast<Py_ssize_t>(n), 127);
    if (s != nullptr && n != 0) std::memcpy(PyUnicode_1BYTE_DATA(s), p, n);
    return s;
  }
  bool cyrillic = n % 2 == 0;
  for (std::size_t i = 0; cyrillic && i < n; i += 2) {
    const auto lead = static_cast<unsigned char>(p[i]);
    const auto next = static_cast<unsigned char>(p[i + 1]);
    cyrillic = lead >= 0xD0 && lead <= 0xD3 && (next & 0xC0) == 0x80;
  }
  if (!cyrillic) return PyUnicode_DecodeUTF8(p, static_cast<Py_ssize_t>(n), "strict");
  PyObject* s = PyUnicode_New(static_cast<Py_ssize_t>(n / 2), 0x4FF);
  if (s == nullptr) return nullptr;
  Py_UCS2* out = PyUnicode_2BYTE_DATA(s);
  for (std::size_t i = 0; i < n; i += 2)
    out[i / 2] = static_cast<Py_UCS2>(((static_cast<unsigned char>(p[i]) & 0x1F) << 6) |
                                      (static_cast<unsigned char>(p[i + 1]) & 0x3F));
  return s;
}

struct FilterDeleter {
  void operator()(sorvane_filter* f) const { sorvane_filter_free(f); }
};
// Shared, since a round Ctrl+C stops waiting for ends on its helper thread with it.
using FilterPtr = std::shared_ptr<sorvane_filter>;

// The filters of one call, or none when nothing is asked; made with the GIL held, since
// the exclusions are Python objects.
// The filters of a name's ends, its gender and its words, as keyword arguments.
struct EndFilters {
  py::handle startsWith, endsWith, gender, clean;
  bool Any() const {
    return !startsWith.is_none() || !endsWith.is_none() || !gender.is_none() ||
           PyObject_IsTrue(clean.ptr()) != 0;
  }
};

// Beginnings or endings into the filter: a str is one, any other iterable holds several.
void AddAffixes(sorvane_filter* filter, py::handle affixes, const char* what,
                int (*add)(sorvane_filter*, const char*)) {
  const auto one = [&](py::handle text) {
    if (!PyUnicode_Check(text.ptr())) RaiseInput(std::string(what) + " must be str");
    const std::string utf8 = text.cast<std::string>();
    if (add(filter, utf8.c_str()) != SORVANE_OK)
      RaiseInput(std::string(what) + " " + py::repr(text).cast<std::string>() +
                 " is not letters of the Russian or the English alphabet alone");
  };
  if (affixes.is_none()) return;
  if (PyUnicode_Check(affixes.ptr())) {
    one(affixes);
  } else {
    for (const py::handle text : py::iter(affixes)) one(text);
  }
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

// The library's rules and words for each length limit, then for both together, as sorvane-cli
// takes them: the value as text, so that a negative or huge int is told as it was given.
void SetLengths(sorvane_filter* filter, const Lengths& lengths) {
  const auto set = [&](const char* name, py::handle value) {
    if (sorvane_filter_set(filter, name, Text(value).c_str()) != SORVANE_OK)
      RaiseInput(std::string(name) + ": " + sorvane_errmsg());
  };
  set("min_length", lengths.min);
  if (!lengths.max.is_none()) set("max_length", lengths.max);
  if (sorvane_filter_check(filter, nullptr) != SORVANE_OK)
    RaiseInput(std::string("min_length: ") + sorvane_errmsg());
}

FilterPtr MakeFilter(py::handle unique_arg, py::handle min_length, py::handle max_length,
                     py::handle exclude, const EndFilters& ends) {
  const int unique = PyObject_IsTrue(unique_arg.ptr());
  if (unique < 0) throw py::error_already_set();
  const Lengths lengths = LengthsOf(min_length, max_length);
  sorvane_gender gender = SORVANE_GENDER_ANY;
  if (!ends.gender.is_none()) {
    const std::string name =
        PyUnicode_Check(ends.gender.ptr()) ? ends.gender.cast<std::string>() : std::string();
    if (name != "female" && name != "male")
      RaiseInput("gender " + py::repr(ends.gender).cast<std::string>() +
                 " is not 'female' or 'male'");
    gender = name == "female" ? SORVANE_FEMALE : SORVANE_MALE;
  }
  const int clean = PyObject_IsTrue(ends.clean.ptr());
  if (clean < 0) throw py::error_already_set();
  if (unique == 0 && !lengths.Any() && exclude.is_none() && !ends.Any()) return nullptr;

  sorvane_filter* made = nullptr;
  if (const int status = sorvane_filter_new(&made); status != SORVANE_OK) RaiseStatus(status);
  FilterPtr filter(made, FilterDeleter{});
  sorvane_filter_set_unique(filter.get(), unique);
  SetLengths(filter.get(), lengths);
  const auto add = [&](py::handle text) {
    const std::string bytes = BytesOf(text, "an exclusion");
    const int status = sorvane_filter_add_exclusions(filter.get(), bytes.data(), bytes.size());
    if (status != SORVANE_OK) RaiseStatus(status);
  };
  // A str is the text of an exclusion file; iterating it would exclude every letter in it.
  if (PyUnicode_Check(exclude.ptr()) || PyBytes_Check(exclude.ptr())) {
    add(exclude);
  } else if (!exclude.is_none()) {
    for (const py::handle line : py::iter(exclude)) add(line);
  }
  AddAffixes(filter.get(), ends.startsWith, "starts_with", sorvane_filter_add_beginning);
  AddAffixes(filter.get(), ends.endsWith, "ends_with", sorvane_filter_add_ending);
  sorvane_filter_set_gender(filter.get(), gender);
  sorvane_filter_set_clean(filter.get(), clean);
  return filter;
}

// One language's share of a call: its generator and how many names it adds to the list.
struct LanguageRun {
  GeneratorPtr generator;
  std::size_t count;
};

// Names per round of the library: small enough that the lines of a round stay in the
// cache, large enough that giving up and taking back the GIL costs nothing beside them.
constexpr std::size_t kRoundNames = 1 << 13;
// Runs shorter than this keep the GIL: giving it up costs more than they do.
constexpr std::size_t kKeepGilNames = 256;
// A filter may refuse almost every name, so a filtered run starts with a round of one name
// and lengthens its rounds only while they stay far below what Ctrl+C may wait for (0.1 s).
// A batch's names of one language make one round.
const std::size_t kBatchNames = sorvane_batch_names();
constexpr auto kQuickRound = std::chrono::milliseconds(2);
constexpr auto kLongRound = std::chrono::milliseconds(20);
constexpr auto kGilRound = std::chrono::microseconds(50);
// A round after one this long runs on a helper thread, so that Ctrl+C, checked this often
// while it runs, need not wait for it: however rare the names that pass, one name may take
// up to SORVANE_MAX_REFUSED_IN_ROW tries.
constexpr auto kHelperRound = std::chrono::milliseconds(5);
constexpr auto kSignalCheck = std::chrono::milliseconds(10);

// One round of a filtered run on a helper thread: what it needs and what it gives, shared
// with the caller, who may stop waiting (Ctrl+C) and leave the helper to finish alone.
struct HelperRound {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  GeneratorPtr generator;
  FilterPtr filter;
  std::shared_ptr<char[]> buffer;
  std::size_t cap = 0, want = 0, bytes = 0, names = 0;
  std::uint32_t state = 0;
  int status = SORVANE_OK;
};

// Runs the round on a thread of its own and waits for it without the GIL, running the
// signal handlers every kSignalCheck; what a handler raises ends the wait at once.
void RunOnHelper(const std::shared_ptr<HelperRound>& round) {
  std::thread([round] {
    const int status = sorvane_generate_lines_filtered(
        round->generator->g, round->filter.get(), &round->state, round->want, round->buffer.get(),
        round->cap, &round->bytes, &round->names);
    {
      const std::lock_guard<std::mutex> lock(round->mutex);
      round->status = status;
      round->done = true;
    }
    round->finished.notify_all();
  }).detach();
  for (;;) {
    bool done;
    {
      py::gil_scoped_release unlocked;
      std::unique_lock<std::mutex> lock(round->mutex);
      done = round->finished.wait_for(lock, kSignalCheck, [&] { return round->done; });
    }
    if (done) return;
    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
  }
}

// How a filtered run paces its rounds, learnt from the rounds before and kept by a caller
// that makes many runs (an iterator), so that its later runs start as the last one ended.
struct Pace {
  std::size_t round = 0;  // names in the next round; 0 until the first run sets it
  bool slow = false;      // the last round took long enough to give up the GIL for
  bool helper = false;    // the last round took long enough to run on a helper thread
};

// The lines of a round, kept by a caller that makes many runs (an iterator).
struct LineBuffer {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
  char* Reserve(std::size_t bytes) {
    if (bytes > size) {
      data.reset(new char[bytes]);
      size = bytes;
    }
    return data.get();
  }
};

class Stream {
 public:
  explicit Stream(std::uint32_t seed) : state_(seed) {}

  std::uint32_t Seed() {
    Lock lock(*this);
    return state_;
  }

  // The names of the runs in order, each from where the last ended, as one list; on any
  // failure the stream stays where it was. With `gave_up`, a filter that gives up ends the
  // list at the names that passed, the stream goes on past the names it refused, and
  // *gave_up holds the status.
  py::list Make(const LanguageRun* runs, std::size_t run_count, const FilterPtr& filter_ptr,
                LineBuffer* kept = nullptr, int* gave_up = nullptr, Pace* kept_pace = nullptr) {
    sorvane_filter* const filter = filter_ptr.get();
    std::size_t total = 0;
    for (std::size_t i = 0; i < run_count; ++i) total += runs[i].count;
    py::list list = py::reinterpret_steal<py::list>(PyList_New(static_cast<Py_ssize_t>(total)));
    if (!list) throw py::error_already_set();

    Lock lock(*this);
    std::uint32_t state = state_;
    std::size_t largest = 0;
    for (std::size_t i = 0; i < run_count; ++i)
      largest = std::max(largest, std::min(runs[i].count, kRoundNames));
    char small[10 * SORVANE_MAX_LINE_BYTES];
    LineBuffer own;
    const std::size_t cap = largest * SORVANE_MAX_LINE_BYTES;
    char* buffer = small;
    if (cap > sizeof small) buffer = (kept != nullptr ? *kept : own).Reserve(cap);

    using Clock = std::chrono::steady_clock;
    Pace own_pace;
    Pace& pace = kept_pace != nullptr ? *kept_pace : own_pace;
    if (pace.round == 0)
      pace.round = filter == nullptr ? kRoundNames : total <= 2 * kBatchNames ? kBatchNames : 1;
    std::size_t& round = pace.round;
    bool& slow = pace.slow;
    std::shared_ptr<HelperRound> helper;  // the last round run on a helper thread
    Py_ssize_t at = 0;
    for (std::size_t i = 0; i < run_count; ++i) {
      const sorvane_generator* g = runs[i].generator->g;
      for (std::size_t made = 0; made < runs[i].count;) {
        const std::size_t want = std::min(runs[i].count - made, round);
        std::size_t bytes = 0, names = 0;
        const auto run = [&] {
          return filter != nullptr
                     ? sorvane_generate_lines_filtered(g, filter, &state, want, buffer, cap, &bytes,
                                                       &names)
                     : sorvane_generate_lines(g, &state, want, buffer, cap, &bytes, &names);
        };
        int status;
        Clock::time_point started;
        if (filter != nullptr) started = Clock::now();
        const char* lines = buffer;
        if (pace.helper) {
          // The last round has ended (Ctrl+C, which leaves one running, ends the call), so
          // its lines may be written over.
          auto next = std::make_shared<HelperRound>();
          next->generator = runs[i].generator;
          next->filter = filter_ptr;
          next->buffer = helper ? helper->buffer : std::shared_ptr<char[]>(new char[cap]);
          next->cap = cap;
          next->want = want;
          next->state = state;
          helper = std::move(next);
          RunOnHelper(helper);
          status = helper->status;
          state = helper->state;
          bytes = helper->bytes;
          names = helper->names;
          lines = helper->buffer.get();
        } else if (want < kKeepGilNames && !slow) {
          status = run();
        } else {
          py::gil_scoped_release unlocked;
          status = run();
        }
        if (filter != nullptr) {
          const auto took = Clock::now() - started;
          if (took < kQuickRound) round = std::min(round * 4, kRoundNames);
          if (took > kLongRound) round = std::max<std::size_t>(round / 2, 1);
          slow = took > kGilRound;
          pace.helper = pace.helper || took > kHelperRound;
        }
        const bool stop = gave_up != nullptr && status == SORVANE_ERR_FILTERED;
        if (status != SORVANE_OK && !stop) RaiseStatus(status);
        for (const char *p = lines, *end = lines + bytes; p < end; ++at) {
          const char* line_end =
              static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
          PyObject* name = NameObject(p, static_cast<std::size_t>(line_end - p));
          if (name == nullptr) throw py::error_already_set();
          PyList_SET_ITEM(list.ptr(), at, name);
          p = line_end + 1;
        }
        made += names;
        if (stop) {
          *gave_up = status;
          if (PyList_SetSlice(list.ptr(), at, static_cast<Py_ssize_t>(total), nullptr) != 0)
            throw py::error_already_set();
          state_ = state;
          return list;
        }
        // Ctrl+C stops a long run between rounds, the stream left where it was.
        if (made < runs[i].count && PyErr_CheckSignals() != 0) throw py::error_already_set();
      }
    }
    state_ = state;
    return list;
  }

 private:
  // Never waits for the stream while holding the GIL: the thread holding the stream may
  // be waiting for the GIL to build its strs.
  class Lock {
   public:
    explicit Lock(Stream& s) : s_(s) {
      if (!s_.mutex_.try_lock()) {
        // A signal handler, run between rounds, may call the stream its own thread holds:
        // waiting would never end.
        if (s_.owner_.load() == std::this_thread::get_id())
          throw std::runtime_error("the Stream is in the middle of a call in this thread");
        py::gil_scoped_release unlocked;
        s_.mutex_.lock();
      }
      s_.owner_.store(std::this_thread::get_id());
    }
    ~Lock() {
      s_.owner_.store(std::thread::id());
      s_.mutex_.unlock();
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    Stream& s_;
  };

  std::mutex mutex_;
  std::atomic<std::thread::id> owner_{};
  std::uint32_t state_;
};

Stream& StreamSelf(py::handle self) {
  return Self<Stream>(self, "Stream");
}

const Weights& WeightsOr(py::handle weights) {
  if (weights.is_none()) return DefaultWeights();
  if (!py::isinstance<Weights>(weights))
    throw py::type_error("weights must be a sorvane.Weights or None, not " + TypeName(weights));
  return WeightsSelf(weights);
}

// A seed from the system's random source, so that streams made at the same moment, in one
// process or in several, differ.
std::uint32_t RandomSeed() {
  std::uint32_t seed = 0;
  if (getrandom(&seed, sizeof seed, 0) == static_cast<ssize_t>(sizeof seed)) return seed;
  const py::bytes bytes = py::module_::import("os").attr("urandom")(sizeof seed);
  std::memcpy(&seed, std::string(bytes).data(), sizeof seed);
  return seed;
}

// The names of an iterator, a list a call: a call makes a round of the stream's next
// names, the filter kept from round to round, so the names are those of one long call.
class NameChunks {
 public:
  NameChunks(py::object stream, GeneratorPtr generator, FilterPtr filter)
      : stream_(std::move(stream)), generator_(std::move(generator)), filter_(std::move(filter)) {}

  py::list Next() {
    if (done_) throw py::stop_iteration();
    // Another thread (or a signal handler) may ask while a round runs without the GIL; the
    // filter and the buffer serve one round at a time.
    if (busy_) throw py::value_error("the iterator is already making names");
    if (gave_up_ != SORVANE_OK) {
      done_ = true;
      RaiseStatus(gave_up_);
    }
    busy_ = true;
    struct Idle {
      bool& busy;
      ~Idle() { busy = false; }
    } idle{busy_};
    const LanguageRun run{generator_, size_};
    py::list names;
    try {
      names = StreamSelf(stream_).Make(&run, 1, filter_, &buffer_, &gave_up_, &pace_);
    } catch (...) {
      // A round cut short has changed the filter, which no later round could undo.
      done_ = true;
      throw;
    }
    if (names.empty()) {
      done_ = true;
      RaiseStatus(gave_up_);
    }
    size_ = std::min(size_ * 4, kRoundNames);
    return names;
  }

 private:
  py::object stream_;
  GeneratorPtr generator_;
  FilterPtr filter_;
  LineBuffer buffer_;
  Pace pace_;
  // The first rounds are short, so that taking a few names costs a few names.
  std::size_t size_ = 64;
  int gave_up_ = SORVANE_OK;
  bool busy_ = false;
  bool done_ = false;
};

// ---- Signatures and docstrings ---------------------------------------------------------

// Each docstring opens with its parameters as CPython writes them for a built-in
// ("name(params)\n--\n\n"), which gives inspect.signature and help() the signature; the
// types are in the stubs.
std::string Doc(const char* signature, const char* body) {
  return std::string(signature) + "\n--\n\n" + body;
}

// A call whose arguments fit no parameter list raises the TypeError Python raises for a
// function of the same parameters ("names() missing 1 required positional argument:
// 'count'"): a function of them is made once and called with the same arguments.
py::object ArgumentStub(const std::string& qualname, const char* signature) {
  py::dict scope;
  const std::string params = std::strchr(signature, '(');
  const std::string source = "def stub" + params + ": pass\n";
  py::exec(source.c_str(), scope);
  py::object stub = scope["stub"];
  const std::string name = qualname.substr(qualname.rfind('.') + 1);
  stub.attr("__name__") = name;
  stub.attr("__qualname__") = qualname;
  return stub;
}

[[noreturn]] void RaiseLikePython(const py::object& stub, const py::args& args,
                                  const py::kwargs& kwargs) {
  stub(*args, **kwargs);
  // Bound as Python binds them, yet refused: `self` is of another class.
  throw py::type_error(std::string(py::str(stub.attr("__qualname__"))) +
                       "() was called on an object of the wrong class");
}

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

const char* const kWeightsDoc =
    R"(The 59 letter weights, each a whole number 0..100: a mapping of letters.

The keys are the letters in weight-file order (sorvane.LETTERS: the 33
Russian letters, then the 26 English ones); a letter of either case reaches
its weight: w["ё"] = 40, w["Ё"] is w["ё"], "Ё" in w. Iterating gives the
letters, as a dict does; values() gives the weights in file order and
items() the pairs. len(w) is 59; two Weights are equal when all 59 values
are. Setting a value outside 0..100 raises sorvane.InputError; setting a
non-int raises TypeError; a key that is no letter raises KeyError.

Weights() starts every letter at 10, as the window does; Weights(0) sets every
letter to 0; Weights([...]) takes 59 values in file order, and
Weights({"а": 10, ...}) a mapping of all 59 letters, such as other Weights.)";

const char* const kStreamDoc = R"(A stream of names from a 32-bit state.

Stream(seed) starts the stream that `sorvane-cli --seed seed` starts (seed
0..4294967295); Stream() takes its seed from the system's random source, so
that streams made at the same moment differ. Each call goes on from where the
last one ended, so the names of several calls equal those of one long run, and
Stream(s.seed) continues s, as do copy.copy(s), copy.deepcopy(s) and a
pickled s.

A Stream may be shared by threads: a lock makes each call one unbroken run of
the stream, so no name is given twice and none is skipped. Long runs release
the GIL, so threads with streams of their own make names side by side.

Filters (keyword arguments of names(), iter_names() and batch()):
  unique      never the same name twice within the call (or the iteration)
  min_length  only names of at least this many letters (0..24)
  max_length  only names of at most this many letters (2..24), or None
  exclude     never a name containing, in any case, one of these lines: an
              iterable of str (or bytes) lines, or one str or bytes text of
              lines as an exclusion file holds them
A name that fails is thrown away and the next comes from the same stream, as
sorvane-cli's --unique, --min-length, --max-length and --exclude do.)";

}  // namespace

PYBIND11_MODULE(_sorvane, m) {
  // The classes say they come from `sorvane`, where users find them, not from this module.
  const py::object own_name = m.attr("__name__");
  m.attr("__name__") = "sorvane";

  g_error = PyErr_NewExceptionWithDoc(
      "sorvane.Error", "Base of every error the sorvane module raises.", PyExc_Exception, nullptr);
  if (g_error == nullptr) throw py::error_already_set();
  const py::tuple input_bases = py::make_tuple(py::handle(g_error), py::handle(PyExc_ValueError));
  g_input_error = PyErr_NewExceptionWithDoc(
      "sorvane.InputError",
      "Bad weights, factors, languages, presets, seeds, filters or text: a ValueError.\n\n"
      "Also raised when the weights can make no name, or when the filters let no name\n"
      "through in 1000000 tries. The message is the program's own.",
      input_bases.ptr(), nullptr);
  if (g_input_error == nullptr) throw py::error_already_set();
  const py::tuple file_bases = py::make_tuple(py::handle(g_error), py::handle(PyExc_OSError));
  g_file_error = PyErr_NewExceptionWithDoc(
      "sorvane.FileError",
      "A file that cannot be read or written: an OSError with errno, strerror (the\n"
      "program's message) and filename. It is also the built-in subclass Python raises\n"
      "for the same errno: FileNotFoundError, PermissionError, IsADirectoryError, ...",
      file_bases.ptr(), nullptr);
  if (g_file_error == nullptr) throw py::error_already_set();
  const py::module_ os = py::module_::import("os");
  g_fsencode = py::object(os.attr("fsencode")).release().ptr();
  g_fspath = py::object(os.attr("fspath")).release().ptr();
  g_file_classes = py::dict().release().ptr();
  g_chain = py::object(py::module_::import("itertools").attr("chain").attr("from_iterable"))
                .release()
                .ptr();
  const py::module_ abc = py::module_::import("collections.abc");
  const char* const views[3] = {"KeysView", "ValuesView", "ItemsView"};
  for (int i = 0; i < 3; ++i) g_views[i] = py::object(abc.attr(views[i])).release().ptr();

  m.attr("Error") = py::handle(g_error);
  m.attr("InputError") = py::handle(g_input_error);
  m.attr("FileError") = py::handle(g_file_error);
  m.attr("__version__") = sorvane_version();
  py::tuple letters(SORVANE_WEIGHT_COUNT);
  py::dict letter_index;
  for (std::size_t i = 0; i < SORVANE_WEIGHT_COUNT; ++i) {
    const py::str letter(sorvane_letter(i));
    letters[i] = letter;
    letter_index[letter] = i;
    letter_index[letter.attr("upper")()] = i;
  }
  m.attr("LETTERS") = letters;
  g_letters = letters.inc_ref().ptr();
  g_letter_index = letter_index.release().ptr();

  py::options options;
  options.disable_function_signatures();

  py::class_<Weights> weights_class(m, "Weights", Doc("Weights(value=10)", kWeightsDoc).c_str());
  weights_class.def(py::init([](py::handle value) { return WeightsFrom(value); }),
                    py::arg("value") = SORVANE_WEIGHT_INITIAL,
                    "__init__(self, value=10)\n--\n\nSee help(sorvane.Weights).");
  weights_class.def(py::init([](const py::args& args, const py::kwargs& kwargs) -> Weights* {
    RaiseLikePython(ArgumentStub("Weights", "(value=10)"), args, kwargs);
  }));
  DefStatic(
      weights_class, "Weights", "preset(name)",
      "The weights a toolbar preset sets: 'equal', 'names', 'hiss', 'lala' or 'zero'.",
      [](py::handle name) {
        Weights w;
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
        if (text == nullptr) throw std::bad_alloc();
        return py::str(text);
      },
      py::arg("name"), py::arg("lang"));
  DefStatic(
      weights_class, "Weights", "parse(data)",
      "The weights of .svs text (str, or the file's bytes), clamped to 0..100 as the\n"
      "sliders store them.",
      [](py::handle data) {
        const std::string bytes = BytesOf(data, "weight text");
        Weights w;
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
        Weights w;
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
        const std::string bytes = BytesOf(text, "sample text");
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
        std::string text;
        if (PyUnicode_Check(factor.ptr())) {
          text = Utf8Of(factor);
        } else if (PyBool_Check(factor.ptr())) {
          throw py::type_error("factor must be a number or str, not bool");
        } else if (PyIndex_Check(factor.ptr())) {
          text = Text(IndexOf(factor, "factor"));
        } else if (PyFloat_Check(factor.ptr()) || py::hasattr(factor, "__float__")) {
          text = py::repr(py::float_(py::reinterpret_borrow<py::object>(factor)));
        } else {
          throw py::type_error("factor must be a number or str, not " + TypeName(factor));
        }
        return ChangedCopy(w, [&](sorvane_weights* out) {
          // A NUL would end the text early and let the rest of it through unread.
          const int status = text.find('\0') != std::string::npos
                                 ? SORVANE_ERR_FACTOR
                                 : sorvane_weights_scale(out, language, text.c_str());
          if (status == SORVANE_ERR_FACTOR) {
            // The library's message with the text before it, as the factor field shows it.
            std::string reason = sorvane_strerror(status);
            reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
            RaiseInput(std::string(py::repr(py::str(text))) + " is " + reason);
          }
          return status;
        });
      },
      py::arg("lang"), py::arg("factor"));
  DefMethod(weights_class, "Weights", "keys(self)", "The 59 letters in weight-file order.",
            [](py::handle self) {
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
        return py::make_tuple(py::type::of(self), py::make_tuple(WeightList(WeightsSelf(self))));
      });
  // Pickles of earlier versions hold their state for __setstate__.
  weights_class.def(
      "__setstate__",
      [](py::detail::value_and_holder& v_h, py::handle state) {
        if (!PyTuple_Check(state.ptr()) || PyTuple_GET_SIZE(state.ptr()) != 1)
          throw py::type_error("a pickled sorvane.Weights holds one list of 59 weights");
        v_h.value_ptr() = new Weights(WeightsFrom(PyTuple_GET_ITEM(state.ptr(), 0)));
      },
      py::detail::is_new_style_constructor(), "__setstate__(self, state, /)\n--\n\nFor pickle.");
  weights_class.attr("__hash__") = py::none();
  abc.attr("Mapping").attr("register")(weights_class);

  py::class_<Stream> stream_class(m, "Stream", Doc("Stream(seed=None)", kStreamDoc).c_str());
  stream_class.def(
      py::init([](py::handle seed) {
        return std::make_unique<Stream>(
            seed.is_none() ? RandomSeed()
                           : static_cast<std::uint32_t>(WholeNumber(seed, 0, kMaxSeed, "seed")));
      }),
      py::arg("seed") = py::none(), "__init__(self, seed=None)\n--\n\nSee help(sorvane.Stream).");
  stream_class.def(py::init([](const py::args& args, const py::kwargs& kwargs) -> Stream* {
    RaiseLikePython(ArgumentStub("Stream", "(seed=None)"), args, kwargs);
  }));
  stream_class.def_property_readonly(
      "seed", [](py::handle self) { return StreamSelf(self).Seed(); },
      "The stream's state now: Stream(s.seed) goes on from here.");
  DefMethod(
      stream_class, "Stream",
      "names(self, lang, count, weights=None, *, unique=False, min_length=0, max_length=None, "
      "exclude=None, starts_with=None, ends_with=None, gender=None, clean=False)",
      "The next `count` names of `lang` ('ru' or 'en') as a list of str, from\n"
      "`weights` (None: every letter 10), passed through the filters.",
      [](py::handle self, py::handle lang, py::handle count, py::handle weights, py::handle unique,
         py::handle min_length, py::handle max_length, py::handle exclude, py::handle starts_with,
         py::handle ends_with, py::handle gender, py::handle clean) {
        Stream& s = StreamSelf(self);
        const sorvane_lang language = LanguageOf(lang);
        const auto n = static_cast<std::size_t>(WholeNumber(count, 0, PY_SSIZE_T_MAX, "count"));
        const LanguageRun run{WeightsOr(weights).GeneratorFor(language), n};
        const FilterPtr filter = MakeFilter(unique, min_length, max_length, exclude,
                                            {starts_with, ends_with, gender, clean});
        return s.Make(&run, 1, filter);
      },
      py::arg("lang"), py::arg("count"), py::arg("weights") = py::none(), py::kw_only(),
      py::arg("unique") = false, py::arg("min_length") = 0, py::arg("max_length") = py::none(),
      py::arg("exclude") = py::none(), py::arg("starts_with") = py::none(),
      py::arg("ends_with") = py::none(), py::arg("gender") = py::none(), py::arg("clean") = false);
  DefMethod(
      stream_class, "Stream",
      "iter_names(self, lang, *, weights=None, unique=False, min_length=0, max_length=None, "
      "exclude=None, starts_with=None, ends_with=None, gender=None, clean=False)",
      "An endless iterator of the stream's names of `lang` ('ru' or 'en'), made as\n"
      "they are asked for, a round at a time, so memory stays flat however many are\n"
      "taken. The filters hold over the whole iteration (unique: never a name twice),\n"
      "so the first n names are those of names(lang, n, ...). The stream moves on a\n"
      "round at a time, past names the iterator made but has not yet given; the\n"
      "weights are those of the moment the iterator is made.",
      [](py::handle self, py::handle lang, py::handle weights, py::handle unique,
         py::handle min_length, py::handle max_length, py::handle exclude, py::handle starts_with,
         py::handle ends_with, py::handle gender, py::handle clean) {
        StreamSelf(self);
        const sorvane_lang language = LanguageOf(lang);
        GeneratorPtr generator = WeightsOr(weights).GeneratorFor(language);
        FilterPtr filter = MakeFilter(unique, min_length, max_length, exclude,
                                      {starts_with, ends_with, gender, clean});
        const py::object chunks = py::cast(NameChunks(py::reinterpret_borrow<py::object>(self),
                                                      std::move(generator), std::move(filter)));
        return py::handle(g_chain)(chunks);
      },
      py::arg("lang"), py::kw_only(), py::arg("weights") = py::none(), py::arg("unique") = false,
      py::arg("min_length") = 0, py::arg("max_length") = py::none(),
      py::arg("exclude") = py::none(), py::arg("starts_with") = py::none(),
      py::arg("ends_with") = py::none(), py::arg("gender") = py::none(), py::arg("clean") = false);
  DefMethod(
      stream_class, "Stream",
      "batch(self, weights=None, *, unique=False, min_length=0, max_length=None, exclude=None, "
      "starts_with=None, ends_with=None, gender=None, clean=False)",
      "The next batch, as the window's button makes it: 5 Russian names, then 5\n"
      "English ones, as a list of 10 str. The filters are shared by the batch.",
      [](py::handle self, py::handle weights, py::handle unique, py::handle min_length,
         py::handle max_length, py::handle exclude, py::handle starts_with, py::handle ends_with,
         py::handle gender, py::handle clean) {
        Stream& s = StreamSelf(self);
        const Weights& w = WeightsOr(weights);
        const LanguageRun runs[2] = {{w.GeneratorFor(SORVANE_RU), kBatchNames},
                                     {w.GeneratorFor(SORVANE_EN), kBatchNames}};
        const FilterPtr filter = MakeFilter(unique, min_length, max_length, exclude,
                                            {starts_with, ends_with, gender, clean});
        return s.Make(runs, 2, filter);
      },
      py::arg("weights") = py::none(), py::kw_only(), py::arg("unique") = false,
      py::arg("min_length") = 0, py::arg("max_length") = py::none(),
      py::arg("exclude") = py::none(), py::arg("starts_with") = py::none(),
      py::arg("ends_with") = py::none(), py::arg("gender") = py::none(), py::arg("clean") = false);
  DefMethod(stream_class, "Stream", "__repr__(self, /)", "sorvane.Stream(seed).",
            [](py::handle self) {
              return "sorvane.Stream(" + std::to_string(StreamSelf(self).Seed()) + ")";
            });
  // A copy, deep or not, and a pickle go on from where the stream is now, as
  // random.Random's do.
  DefMethod(stream_class, "Stream", "__copy__(self, /)", "A stream going on from here.",
            [](py::handle self) { return std::make_unique<Stream>(StreamSelf(self).Seed()); });
  DefMethod(stream_class, "Stream", "__deepcopy__(self, memo, /)", "A stream going on from here.",
            [](py::handle self, py::handle) {
              return std::make_unique<Stream>(StreamSelf(self).Seed());
            });
  DefMethod(stream_class, "Stream", "__reduce__(self, /)", "For pickle and copy.",
            [](py::handle self) {
              return py::make_tuple(py::type::of(self), py::make_tuple(StreamSelf(self).Seed()));
            });

  py::class_<NameChunks>(m, "_NameChunks")
      .def("__iter__", [](py::handle self) { return self; })
      .def("__next__",
           [](py::handle self) { return Self<NameChunks>(self, "_NameChunks").Next(); });

  m.attr("__name__") = own_name;
}
