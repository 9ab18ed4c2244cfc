// The extension behind `import sorvane`: Weights and Stream over the C library, and the
// library's statuses as Python exceptions. Only the public header is used, so the module
// links the same libsorvane.so.1 that every other program does.

// Python.h, through pybind11, comes before every system header, as Python asks: it sets
// the feature macros they read.
// clang-format off
#include <pybind11/pybind11.h>
#include <pybind11/operators.h>
// clang-format on

#include "sorvane/sorvane.h"

#include <errno.h>
#include <time.h>

#include <algorithm>
#include <atomic>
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

bool IsFileStatus(int status) {
  return status == SORVANE_ERR_NOT_FOUND || status == SORVANE_ERR_ACCESS ||
         status == SORVANE_ERR_DISK_FULL || status == SORVANE_ERR_FILENAME ||
         status == SORVANE_ERR_IO;
}

[[noreturn]] void RaiseFile(int status, int error, py::handle filename) {
  std::string message = sorvane_strerror(status);
  // The program's message for the failures it has no words for carries the system's number.
  if (status == SORVANE_ERR_IO) message += " " + std::to_string(error);
  const py::object exception =
      py::reinterpret_borrow<py::object>(g_file_error)(error, message, filename);
  PyErr_SetObject(g_file_error, exception.ptr());
  throw py::error_already_set();
}

std::string TypeName(py::handle value) {
  return py::str(py::type::handle_of(value).attr("__name__"));
}

bool IsInt(py::handle value) {
  return PyLong_Check(value.ptr()) && !PyBool_Check(value.ptr());
}

// A whole number within lo..hi; `what` names it in the messages.
long long WholeNumber(py::handle value, long long lo, long long hi, const char* what) {
  if (!IsInt(value))
    throw py::type_error(std::string(what) + " must be an int, not " + TypeName(value));
  int overflow = 0;
  const long long number = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
  if (overflow != 0 || number < lo || number > hi)
    RaiseInput(std::string(py::str(value)) + " is not a whole number from " + std::to_string(lo) +
               " to " + std::to_string(hi) + " (" + what + ")");
  return number;
}

sorvane_lang LanguageOf(py::handle lang) {
  if (PyUnicode_Check(lang.ptr())) {
    const std::string text = py::cast<std::string>(lang);
    if (text == "ru") return SORVANE_RU;
    if (text == "en") return SORVANE_EN;
  }
  RaiseInput(std::string(py::repr(lang)) + " is not a language: 'ru' or 'en'");
}

[[noreturn]] void RaiseNoPreset(const std::string& name) {
  RaiseInput(std::string(py::repr(py::str(name))) +
             " is not a preset: equal, names, hiss, lala or zero");
}

// The preset's name as a C string. A NUL would end it early and let "names\0..." pass for
// "names".
const char* PresetName(const std::string& name) {
  if (name.find('\0') != std::string::npos) RaiseNoPreset(name);
  return name.c_str();
}

// Text handed to the library: a str as UTF-8, bytes as they are (UTF-8 or Windows-1251).
std::string BytesOf(py::handle text, const char* what) {
  if (PyUnicode_Check(text.ptr())) return py::cast<std::string>(text);
  if (PyBytes_Check(text.ptr())) return std::string(py::cast<py::bytes>(text));
  throw py::type_error(std::string(what) + " must be str or bytes, not " + TypeName(text));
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

// The starting weights, shared by every call that names none.
const Weights& DefaultWeights() {
  static const Weights* const weights = new Weights();
  return *weights;
}

const char* const kRangeMessage = "A weight lies outside 0..100";

std::int32_t WeightValue(py::handle value) {
  if (!IsInt(value)) throw py::type_error("a weight must be an int, not " + TypeName(value));
  int overflow = 0;
  const long long number = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
  if (overflow != 0 || number < SORVANE_WEIGHT_MIN || number > SORVANE_WEIGHT_MAX)
    RaiseInput(std::string(kRangeMessage) + ": " + std::string(py::str(value)));
  return static_cast<std::int32_t>(number);
}

// A letter (either case) or an index in file order, negative from the end as in a list.
std::size_t IndexOf(py::handle key) {
  if (PyUnicode_Check(key.ptr())) {
    const std::string letter = py::cast<std::string>(key.attr("lower")());
    for (std::size_t i = 0; i < SORVANE_WEIGHT_COUNT; ++i)
      if (letter == sorvane_letter(i)) return i;
    throw py::key_error(std::string(py::repr(key)) + " is not a letter of the weights");
  }
  if (!IsInt(key))
    throw py::type_error("weights are indexed by int or letter, not " + TypeName(key));
  const Py_ssize_t index = PyNumber_AsSsize_t(key.ptr(), PyExc_IndexError);
  if (index == -1 && PyErr_Occurred()) throw py::error_already_set();
  const Py_ssize_t count = SORVANE_WEIGHT_COUNT;
  const Py_ssize_t at = index < 0 ? index + count : index;
  if (at < 0 || at >= count) throw py::index_error("weight index out of range");
  return static_cast<std::size_t>(at);
}

Weights WeightsFrom(py::handle value) {
  if (IsInt(value)) return Weights(WeightValue(value));
  if (PyUnicode_Check(value.ptr()) || PyBytes_Check(value.ptr()))
    throw py::type_error("Weights() takes a weight or 59 of them; use Weights.parse for text");
  Weights weights;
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
  PathArg arg{std::string(encoded), py::module_::import("os").attr("fspath")(path)};
  if (arg.bytes.find('\0') != std::string::npos) RaiseFile(SORVANE_ERR_FILENAME, EINVAL, arg.shown);
  return arg;
}

// Runs a load or save without the GIL (a file may be a pipe or a slow disk) and raises what
// it fails with: file statuses as FileError, what the file holds as InputError.
template <class Call>
void FileCall(const PathArg& path, Call call) {
  int status, error;
  {
    py::gil_scoped_release unlocked;
    errno = 0;
    status = call(path.bytes.c_str());
    error = errno;
  }
  if (status == SORVANE_OK) return;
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
using FilterPtr = std::unique_ptr<sorvane_filter, FilterDeleter>;

// The filters of one call, or none when nothing is asked; made with the GIL held, since
// the exclusions are Python objects.
FilterPtr MakeFilter(bool unique, py::handle min_length, py::handle max_length,
                     py::handle exclude) {
  const auto min =
      static_cast<std::size_t>(WholeNumber(min_length, 0, SORVANE_MAX_NAME_LETTERS, "min_length"));
  std::size_t max = 0;  // no limit
  if (!max_length.is_none())
    max = static_cast<std::size_t>(
        WholeNumber(max_length, 1, SORVANE_MAX_NAME_LETTERS, "max_length"));
  if (max != 0 && min > max)
    RaiseInput("min_length " + std::to_string(min) + " is larger than max_length " +
               std::to_string(max));
  if (!unique && min == 0 && max == 0 && exclude.is_none()) return nullptr;

  sorvane_filter* made = nullptr;
  if (const int status = sorvane_filter_new(&made); status != SORVANE_OK) RaiseStatus(status);
  FilterPtr filter(made);
  sorvane_filter_set_unique(filter.get(), unique ? 1 : 0);
  if (const int status = sorvane_filter_set_length(filter.get(), min, max); status != SORVANE_OK)
    RaiseStatus(status);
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

class Stream {
 public:
  explicit Stream(std::uint32_t seed) : state_(seed) {}

  std::uint32_t Seed() {
    Lock lock(*this);
    return state_;
  }

  // The names of the runs in order, each from where the last ended, as one list; on any
  // failure the stream stays where it was.
  py::list Make(const LanguageRun* runs, std::size_t run_count, sorvane_filter* filter) {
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
    std::unique_ptr<char[]> large;
    const std::size_t cap = largest * SORVANE_MAX_LINE_BYTES;
    char* buffer = small;
    if (cap > sizeof small) buffer = (large = std::unique_ptr<char[]>(new char[cap])).get();

    Py_ssize_t at = 0;
    for (std::size_t i = 0; i < run_count; ++i) {
      const sorvane_generator* g = runs[i].generator->g;
      for (std::size_t made = 0; made < runs[i].count;) {
        const std::size_t want = std::min(runs[i].count - made, kRoundNames);
        std::size_t bytes = 0, names = 0;
        const auto run = [&] {
          return filter != nullptr
                     ? sorvane_generate_lines_filtered(g, filter, &state, want, buffer, cap, &bytes,
                                                       &names)
                     : sorvane_generate_lines(g, &state, want, buffer, cap, &bytes, &names);
        };
        int status;
        if (want < kKeepGilNames) {
          status = run();
        } else {
          py::gil_scoped_release unlocked;
          status = run();
        }
        if (status != SORVANE_OK) RaiseStatus(status);
        for (const char *p = buffer, *end = buffer + bytes; p < end; ++at) {
          const char* line_end =
              static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
          PyObject* name = NameObject(p, static_cast<std::size_t>(line_end - p));
          if (name == nullptr) throw py::error_already_set();
          PyList_SET_ITEM(list.ptr(), at, name);
          p = line_end + 1;
        }
        made += names;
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

const Weights& WeightsOr(py::handle weights) {
  if (weights.is_none()) return DefaultWeights();
  if (!py::isinstance<Weights>(weights))
    throw py::type_error("weights must be a sorvane.Weights or None, not " + TypeName(weights));
  return py::cast<const Weights&>(weights);
}

// The milliseconds since boot, as sorvane-cli seeds itself, so a stream of the clock is one
// the command line could have started as well.
std::uint32_t ClockSeed() {
  timespec ts{};
  clock_gettime(CLOCK_BOOTTIME, &ts);
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                                    static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u);
}

// ---- Docstrings ------------------------------------------------------------------------

const char* const kWeightsDoc = R"(The 59 letter weights, each a whole number 0..100.

Index them by position in weight-file order (sorvane.LETTERS: the 33 Russian
letters, then the 26 English ones) or by letter, in either case:
w[0], w["ё"] = 40, w["Ё"] is w["ё"]. len(w) is 59; list(w) gives the values;
two Weights are equal when all 59 values are. Setting a value outside 0..100
raises sorvane.InputError; setting a non-int raises TypeError.

Weights() starts every letter at 10, as the window does; Weights(0) sets every
letter to 0; Weights([...]) takes 59 values in file order.)";

const char* const kStreamDoc = R"(A stream of names from a 32-bit state.

Stream(seed) starts the stream that `sorvane-cli --seed seed` starts (seed
0..4294967295); Stream() seeds from the milliseconds since boot, as sorvane-cli
does without --seed. Each call goes on from where the last one ended, so the
names of several calls equal those of one long run, and Stream(s.seed)
continues s.

A Stream may be shared by threads: a lock makes each call one unbroken run of
the stream, so no name is given twice and none is skipped. Long runs release
the GIL, so threads with streams of their own make names side by side.

Filters (keyword arguments of names() and batch()):
  unique      never the same name twice within the call
  min_length  only names of at least this many letters (0..24)
  max_length  only names of at most this many letters (1..24), or None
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
      "program's message) and filename.",
      file_bases.ptr(), nullptr);
  if (g_file_error == nullptr) throw py::error_already_set();
  g_fsencode = py::object(py::module_::import("os").attr("fsencode")).release().ptr();

  m.attr("Error") = py::handle(g_error);
  m.attr("InputError") = py::handle(g_input_error);
  m.attr("FileError") = py::handle(g_file_error);
  m.attr("__version__") = sorvane_version();
  py::tuple letters(SORVANE_WEIGHT_COUNT);
  for (std::size_t i = 0; i < SORVANE_WEIGHT_COUNT; ++i) letters[i] = py::str(sorvane_letter(i));
  m.attr("LETTERS") = letters;

  // Each docstring opens with the signature as the stubs give it; pybind11's own would
  // name the C++ types.
  py::options options;
  options.disable_function_signatures();

  py::class_<Weights>(m, "Weights", kWeightsDoc)
      .def(py::init([](py::handle value) { return WeightsFrom(value); }),
           py::arg("value") = SORVANE_WEIGHT_INITIAL,
           "__init__(value: int | Iterable[int] = 10) -> None")
      .def_static(
          "preset",
          [](const std::string& name) {
            Weights w;
            const int status = sorvane_weights_preset(&w.values, PresetName(name));
            if (status == SORVANE_ERR_ARGUMENT) RaiseNoPreset(name);
            if (status != SORVANE_OK) RaiseStatus(status);
            return w;
          },
          py::arg("name"),
          "preset(name: str) -> Weights\n\nThe weights a toolbar preset sets: 'equal', 'names', "
          "'hiss', 'lala' or 'zero'.")
      .def_static(
          "preset_samples",
          [](const std::string& name, py::handle lang) {
            const sorvane_lang language = LanguageOf(lang);
            const char* text = sorvane_preset_samples(PresetName(name), language);
            if (text == nullptr) RaiseNoPreset(name);
            return py::str(text);
          },
          py::arg("name"), py::arg("lang"),
          "preset_samples(name: str, lang: str) -> str\n\nThe sample names the preset `name` "
          "puts into the `lang` ('ru' or 'en') list\n"
          "of the settings window, lines separated by CR LF ('' for 'zero').\n"
          "Weights().from_samples of both languages' texts gives Weights.preset(name).")
      .def_static(
          "parse",
          [](py::handle data) {
            const std::string bytes = BytesOf(data, "weight text");
            Weights w;
            const int status = sorvane_weights_parse(&w.values, bytes.data(), bytes.size());
            if (status != SORVANE_OK) RaiseStatus(status);
            return w;
          },
          py::arg("data"),
          "parse(data: str | bytes) -> Weights\n\nThe weights of .svs text (str, or the file's "
          "bytes), clamped to 0..100 as the\n"
          "sliders store them.")
      .def_static(
          "load",
          [](py::handle path) {
            const PathArg file = PathOf(path);
            Weights w;
            FileCall(file, [&](const char* p) { return sorvane_weights_load(&w.values, p); });
            return w;
          },
          py::arg("path"),
          "load(path: str | os.PathLike[str] | bytes) -> Weights\n\nThe weights of a .svs file "
          "(str or os.PathLike), clamped to 0..100.\n\n"
          "A file that cannot be read raises sorvane.FileError; one that is no weight\n"
          "file raises sorvane.InputError.")
      .def(
          "save",
          [](const Weights& w, py::handle path) {
            const PathArg file = PathOf(path);
            FileCall(file, [&](const char* p) { return sorvane_weights_save(&w.values, p); });
          },
          py::arg("path"),
          "save(path: str | os.PathLike[str] | bytes) -> None\n\nWrites the .svs file (str or "
          "os.PathLike) at once: a failed save, which raises\n"
          "sorvane.FileError, leaves the old file as it was.")
      .def("format", &Format,
           "format() -> str\n\nThe .svs text: 59 lines ending in CR LF. Also str(w).")
      .def("__str__", &Format)
      .def(
          "from_samples",
          [](const Weights& w, py::handle lang, py::handle text) {
            const sorvane_lang language = LanguageOf(lang);
            const std::string bytes = BytesOf(text, "sample text");
            return ChangedCopy(w, [&](sorvane_weights* out) {
              return sorvane_weights_from_samples(out, language, bytes.data(), bytes.size());
            });
          },
          py::arg("lang"), py::arg("text"),
          "from_samples(lang: str, text: str | bytes) -> Weights\n\nNew weights whose `lang` ('ru' "
          "or 'en') letters are counted from sample\n"
          "names, one per line, as the settings window's Get button does; the other\n"
          "language's weights stay. `text` is str, or bytes in UTF-8 or Windows-1251.")
      .def(
          "scaled",
          [](const Weights& w, py::handle lang, py::handle factor) {
            const sorvane_lang language = LanguageOf(lang);
            std::string text;
            if (PyUnicode_Check(factor.ptr()))
              text = py::cast<std::string>(factor);
            else if (IsInt(factor) || PyFloat_Check(factor.ptr()))
              text = py::cast<std::string>(py::repr(factor));
            else
              throw py::type_error("factor must be a number or str, not " + TypeName(factor));
            return ChangedCopy(w, [&](sorvane_weights* out) {
              const int status = sorvane_weights_scale(out, language, text.c_str());
              if (status == SORVANE_ERR_FACTOR || status == SORVANE_ERR_ARGUMENT)
                RaiseInput("'" + text + "' is not a valid floating point value");
              return status;
            });
          },
          py::arg("lang"), py::arg("factor"),
          "scaled(lang: str, factor: float | str) -> Weights\n\nNew weights with the `lang` ('ru' "
          "or 'en') letters multiplied by `factor`\n"
          "(a number, or text as the factor field takes it, with '.' as the decimal\n"
          "point), rounded and clamped to 0..100.")
      .def("__len__", [](const Weights&) { return SORVANE_WEIGHT_COUNT; })
      .def("__getitem__", [](const Weights& w, py::handle key) { return w.Get(IndexOf(key)); })
      .def("__setitem__", [](Weights& w, py::handle key,
                             py::handle value) { w.Set(IndexOf(key), WeightValue(value)); })
      .def("__iter__", [](const Weights& w) { return py::iter(WeightList(w)); })
      .def(py::self == py::self)
      .def("__repr__",
           [](const Weights& w) {
             return "sorvane.Weights(" + std::string(py::repr(WeightList(w))) + ")";
           })
      .def(py::pickle([](const Weights& w) { return py::make_tuple(WeightList(w)); },
                      [](const py::tuple& state) { return WeightsFrom(state[0]); }));

  py::class_<Stream>(m, "Stream", kStreamDoc)
      .def(py::init([](py::handle seed) {
             return std::make_unique<Stream>(
                 seed.is_none()
                     ? ClockSeed()
                     : static_cast<std::uint32_t>(WholeNumber(seed, 0, kMaxSeed, "seed")));
           }),
           py::arg("seed") = py::none(), "__init__(seed: int | None = None) -> None")
      .def_property_readonly("seed", &Stream::Seed,
                             "The stream's state now: Stream(s.seed) goes on from here.")
      .def(
          "names",
          [](Stream& s, py::handle lang, py::handle count, py::handle weights, bool unique,
             py::handle min_length, py::handle max_length, py::handle exclude) {
            const sorvane_lang language = LanguageOf(lang);
            const auto n = static_cast<std::size_t>(WholeNumber(count, 0, PY_SSIZE_T_MAX, "count"));
            const LanguageRun run{WeightsOr(weights).GeneratorFor(language), n};
            const FilterPtr filter = MakeFilter(unique, min_length, max_length, exclude);
            return s.Make(&run, 1, filter.get());
          },
          py::arg("lang"), py::arg("count"), py::arg("weights") = py::none(), py::kw_only(),
          py::arg("unique") = false, py::arg("min_length") = 0, py::arg("max_length") = py::none(),
          py::arg("exclude") = py::none(),
          "names(lang: str, count: int, weights: Weights | None = None, *, unique: bool = False,\n"
          "      min_length: int = 0, max_length: int | None = None,\n"
          "      exclude: Iterable[str | bytes] | str | bytes | None = None) -> list[str]\n\n"
          "The next `count` names of `lang` ('ru' or 'en') as a list of str, from\n"
          "`weights` (None: every letter 10), passed through the filters.")
      .def(
          "batch",
          [](Stream& s, py::handle weights, bool unique, py::handle min_length,
             py::handle max_length, py::handle exclude) {
            const Weights& w = WeightsOr(weights);
            const LanguageRun runs[2] = {{w.GeneratorFor(SORVANE_RU), 5},
                                         {w.GeneratorFor(SORVANE_EN), 5}};
            const FilterPtr filter = MakeFilter(unique, min_length, max_length, exclude);
            return s.Make(runs, 2, filter.get());
          },
          py::arg("weights") = py::none(), py::kw_only(), py::arg("unique") = false,
          py::arg("min_length") = 0, py::arg("max_length") = py::none(),
          py::arg("exclude") = py::none(),
          "batch(weights: Weights | None = None, *, unique: bool = False, min_length: int = 0,\n"
          "      max_length: int | None = None,\n"
          "      exclude: Iterable[str | bytes] | str | bytes | None = None) -> list[str]\n\n"
          "The next batch, as the window's button makes it: 5 Russian names, then 5\n"
          "English ones, as a list of 10 str. The filters are shared by the batch.")
      .def("__repr__",
           [](Stream& s) { return "sorvane.Stream(" + std::to_string(s.Seed()) + ")"; });

  m.attr("__name__") = own_name;
}
