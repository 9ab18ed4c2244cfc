#include "stream.hpp"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "convert.hpp"
#include "docs.hpp"
#include "errors.hpp"
#include "iterator.hpp"
#include "style.hpp"

namespace sorvane_python {

namespace {

constexpr std::uint32_t kMaxSeed = UINT32_MAX;
// Runs shorter than this keep the GIL: giving it up costs more than they do.
constexpr std::size_t kKeepGilNames = 256;
// A filter may refuse almost every name, so a filtered run starts with a round of one name
// and lengthens its rounds only while they stay far below what Ctrl+C may wait for (0.1 s);
// a round of one name is one call of the library, which gives up after
// SORVANE_MAX_REFUSED_IN_ROW tries. A batch's names of one language make one round.
const std::size_t kBatchNames = Limits().batch_names;
constexpr auto kQuickRound = std::chrono::milliseconds(2);
constexpr auto kLongRound = std::chrono::milliseconds(20);
constexpr auto kGilRound = std::chrono::microseconds(50);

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

// Room for this many names is taken at once, and past them the list doubles: 8 MiB of
// pointers, a third of a second of names, so that a call stopped early costs about the
// names it made, not the count it was asked for.
constexpr std::size_t kListPiece = std::size_t{1} << 20;

// A call's list, grown as its names come.
class NameList {
 public:
  explicit NameList(std::size_t total)
      : total_(total),
        room_(static_cast<Py_ssize_t>(std::min(total, kListPiece))),
        list_(py::reinterpret_steal<py::list>(PyList_New(room_))) {
    if (!list_) throw py::error_already_set();
  }

  // Room for the next `names`, which a round never makes more than the count asked.
  void Reserve(std::size_t names) {
    const auto wanted = static_cast<Py_ssize_t>(names);
    if (wanted <= room_ - size_) return;
    const auto more = std::max(std::min(room_, static_cast<Py_ssize_t>(total_) - room_),
                               wanted - (room_ - size_));
    // Slots that stay empty until filled, as PyList_New's do.
    const auto slots = py::reinterpret_steal<py::list>(PyList_New(more));
    if (!slots || PyList_SetSlice(list_.ptr(), room_, room_, slots.ptr()) != 0)
      throw py::error_already_set();
    room_ += more;
  }

  // Takes `name`'s reference, into room reserved; NULL is the error making it raised.
  void Add(PyObject* name) {
    if (name == nullptr) throw py::error_already_set();
    PyList_SET_ITEM(list_.ptr(), size_++, name);
  }

  py::list Take() {
    if (size_ < room_ && PyList_SetSlice(list_.ptr(), size_, room_, nullptr) != 0)
      throw py::error_already_set();
    room_ = size_;
    return std::move(list_);
  }

 private:
  std::size_t total_;
  Py_ssize_t size_ = 0, room_;
  py::list list_;
};

// A seed from the system's random source, so that streams made at the same moment, in one
// process or in several, differ.
std::uint32_t RandomSeed() {
  std::uint32_t seed = 0;
  if (const int status = sorvane_random_seed(&seed); status != SORVANE_OK) RaiseStatus(status);
  return seed;
}

FilterArgs Filters(py::handle unique, py::handle min_length, py::handle max_length,
                   py::handle exclude, py::handle starts_with, py::handle ends_with,
                   py::handle gender, py::handle clean) {
  return {unique, min_length, max_length, exclude, starts_with, ends_with, gender, clean};
}

}  // namespace

std::uint32_t Stream::Seed() {
  const CallLock::Held held(lock_);
  return state_;
}

py::list Stream::Make(const LanguageRun* runs, std::size_t run_count, const FilterPtr& filter) {
  Pace pace;
  return Run(runs, run_count, filter.get(), nullptr, pace, nullptr);
}

py::list Stream::MakeKept(const LanguageRun& run, const FilterPtr& filter, LineBuffer& buffer,
                          Pace& pace, KeptEnd& end) {
  return Run(&run, 1, filter.get(), &buffer, pace, &end);
}

py::list Stream::Run(const LanguageRun* runs, std::size_t run_count, sorvane_filter* filter,
                     LineBuffer* kept, Pace& pace, KeptEnd* end) {
  std::size_t total = 0;
  for (std::size_t i = 0; i < run_count; ++i) total += runs[i].count;
  NameList list(total);

  const CallLock::Held held(lock_);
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
  if (pace.round == 0)
    pace.round = filter == nullptr ? kRoundNames : total <= 2 * kBatchNames ? kBatchNames : 1;
  std::size_t& round = pace.round;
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
      if (want < kKeepGilNames && !pace.slow) {
        status = run();
      } else {
        py::gil_scoped_release unlocked;
        status = run();
      }
      if (filter != nullptr) {
        if (end != nullptr) end->filtered = true;
        const auto took = Clock::now() - started;
        if (took < kQuickRound) round = std::min(round * 4, kRoundNames);
        if (took > kLongRound) round = std::max<std::size_t>(round / 2, 1);
        pace.slow = took > kGilRound;
      }
      const bool gave_up = end != nullptr && status == SORVANE_ERR_FILTERED;
      if (status != SORVANE_OK && !gave_up) RaiseStatus(status);
      list.Reserve(names);
      for (const char *p = buffer, *stop = buffer + bytes; p < stop;) {
        const char* line_end =
            static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(stop - p)));
        list.Add(NameObject(p, static_cast<std::size_t>(line_end - p)));
        p = line_end + 1;
      }
      made += names;
      if (gave_up) {
        end->gave_up = status;
        end->message = FailedCallMessage();
        state_ = state;
        return list.Take();
      }
      // Ctrl+C stops a long run between rounds: a call leaves the stream where it was, a
      // caller that goes on keeps the names the filter has passed.
      if (made < runs[i].count && PyErr_CheckSignals() != 0) {
        if (end == nullptr) throw py::error_already_set();
        end->interrupted = true;
        state_ = state;
        PyObject *type, *value, *traceback;
        PyErr_Fetch(&type, &value, &traceback);
        py::list names_made = list.Take();
        PyErr_Restore(type, value, traceback);
        return names_made;
      }
    }
  }
  state_ = state;
  return list.Take();
}

Stream& StreamSelf(py::handle self) {
  return Self<Stream>(self, "Stream");
}

void AddStream(py::module_& m) {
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
      "names(self, lang, count, weights=None, *, style=None, unique=False, min_length=0, "
      "max_length=None, "
      "exclude=None, starts_with=None, ends_with=None, gender=None, clean=False)",
      "The next `count` names of `lang` ('ru' or 'en') as a list of str, from\n"
      "`weights` (None: every letter 10) or in `style` (a sorvane.Style) where it\n"
      "holds `lang`, passed through the filters.",
      [](py::handle self, py::handle lang, py::handle count, py::handle weights, py::handle style,
         py::handle unique, py::handle min_length, py::handle max_length, py::handle exclude,
         py::handle starts_with, py::handle ends_with, py::handle gender, py::handle clean) {
        Stream& s = StreamSelf(self);
        const sorvane_lang language = LanguageOf(lang);
        const auto n = static_cast<std::size_t>(WholeNumber(count, 0, PY_SSIZE_T_MAX, "count"));
        const LanguageRun run{GeneratorFor(WeightsOr(weights), style, language), n};
        const FilterPtr filter = MakeFilter(Filters(unique, min_length, max_length, exclude,
                                                    starts_with, ends_with, gender, clean));
        return s.Make(&run, 1, filter);
      },
      py::arg("lang"), py::arg("count"), py::arg("weights") = py::none(), py::kw_only(),
      py::arg("style") = py::none(), py::arg("unique") = false, py::arg("min_length") = 0,
      py::arg("max_length") = py::none(), py::arg("exclude") = py::none(),
      py::arg("starts_with") = py::none(), py::arg("ends_with") = py::none(),
      py::arg("gender") = py::none(), py::arg("clean") = false);
  DefMethod(
      stream_class, "Stream",
      "iter_names(self, lang, *, weights=None, style=None, unique=False, min_length=0, "
      "max_length=None, "
      "exclude=None, starts_with=None, ends_with=None, gender=None, clean=False)",
      kIterNamesDoc,
      [](py::handle self, py::handle lang, py::handle weights, py::handle style, py::handle unique,
         py::handle min_length, py::handle max_length, py::handle exclude, py::handle starts_with,
         py::handle ends_with, py::handle gender, py::handle clean) {
        StreamSelf(self);
        const sorvane_lang language = LanguageOf(lang);
        GeneratorPtr generator = GeneratorFor(WeightsOr(weights), style, language);
        FilterPtr filter = MakeFilter(Filters(unique, min_length, max_length, exclude, starts_with,
                                              ends_with, gender, clean));
        return NewNameIterator(py::reinterpret_borrow<py::object>(self), std::move(generator),
                               std::move(filter));
      },
      py::arg("lang"), py::kw_only(), py::arg("weights") = py::none(),
      py::arg("style") = py::none(), py::arg("unique") = false, py::arg("min_length") = 0,
      py::arg("max_length") = py::none(), py::arg("exclude") = py::none(),
      py::arg("starts_with") = py::none(), py::arg("ends_with") = py::none(),
      py::arg("gender") = py::none(), py::arg("clean") = false);
  DefMethod(
      stream_class, "Stream",
      "batch(self, weights=None, *, style=None, unique=False, min_length=0, max_length=None, "
      "exclude=None, "
      "starts_with=None, ends_with=None, gender=None, clean=False)",
      "The next batch, as the window's button makes it: 5 Russian names, then 5\n"
      "English ones, as a list of 10 str, each language in `style` where it holds\n"
      "it. The filters are shared by the batch.",
      [](py::handle self, py::handle weights, py::handle style, py::handle unique,
         py::handle min_length, py::handle max_length, py::handle exclude, py::handle starts_with,
         py::handle ends_with, py::handle gender, py::handle clean) {
        Stream& s = StreamSelf(self);
        const Weights& w = WeightsOr(weights);
        const LanguageRun runs[2] = {{GeneratorFor(w, style, SORVANE_RU), kBatchNames},
                                     {GeneratorFor(w, style, SORVANE_EN), kBatchNames}};
        const FilterPtr filter = MakeFilter(Filters(unique, min_length, max_length, exclude,
                                                    starts_with, ends_with, gender, clean));
        return s.Make(runs, 2, filter);
      },
      py::arg("weights") = py::none(), py::kw_only(), py::arg("style") = py::none(),
      py::arg("unique") = false, py::arg("min_length") = 0, py::arg("max_length") = py::none(),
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
}

}  // namespace sorvane_python
