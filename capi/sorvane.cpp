// The C API over the core: every C++ failure becomes a status here, and nothing of C++
// (a type, an exception, an allocation) crosses to the caller.

#include "sorvane/sorvane.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "filters/filter_table.hpp"
#include "filters/filters.hpp"
#include "filters/name_lines.hpp"
#include "names/alphabet.hpp"
#include "names/generators.hpp"
#include "names/utf8.hpp"
#include "platform/system.hpp"
#include "sorvane/version.hpp"
#include "style/style.hpp"
#include "style/style_lines.hpp"
#include "weights/weights.hpp"

// The C struct is the four tables in file order, so it converts by copying.
static_assert(sizeof(sorvane_weights) == sizeof(sorvane::WeightTables));
// Four arrays of int32 with no padding between them, so the struct is exactly SORVANE_WEIGHT_COUNT
// weights in a row. The asserts below tie the header's constants to the core's: changing one side
// alone stops the build instead of shifting limits under a C caller.
static_assert(sizeof(sorvane_weights) == SORVANE_WEIGHT_COUNT * sizeof(std::int32_t));
static_assert(sorvane::kWeightCount == SORVANE_WEIGHT_COUNT);
static_assert(sorvane::kMaxNameLength == SORVANE_MAX_NAME_LETTERS);
static_assert(sorvane::kMaxLineBytes == SORVANE_MAX_LINE_BYTES);
static_assert(sorvane::kMaxRefusedInRow == SORVANE_MAX_REFUSED_IN_ROW);
static_assert(sorvane::kMinWeight == SORVANE_WEIGHT_MIN &&
              sorvane::kMaxWeight == SORVANE_WEIGHT_MAX &&
              sorvane::kInitialWeight == SORVANE_WEIGHT_INITIAL);
static_assert(sorvane::kBatchNames == SORVANE_BATCH_NAMES);
static_assert(sorvane::kVersionNumber == SORVANE_VERSION_NUMBER,
              "the header's version is the project's (CMakeLists.txt)");
static_assert(sizeof(sorvane_filter_kind) == sizeof(int));

// What a caller holds as an opaque handle. Functions that make names take it const and keep the
// random state in the caller's own variable, so a name depends on that variable and not on earlier
// calls with the same generator.
struct sorvane_generator {
  sorvane::NameMaker maker;
  // Counted in bytes for the worst case: the longest name in UTF-8 plus one byte for the line end.
  // The line functions make no name unless this much room is left.
  std::size_t maxLineBytes;      // the longest line of this language
  sorvane::WeightTables tables;  // for telling a filter that no name can pass
  // Names in a learned style instead of from the weights, where the language has one.
  std::unique_ptr<const sorvane::StyleMaker> styled;
};

struct sorvane_style {
  sorvane::Style style;
};

// An engaged `filter` doubles as the mark that judging has begun: every setter tests it and
// refuses. Until then a change touches just `options`.
struct sorvane_filter {
  sorvane::FilterOptions options;
  // Made at the first names, from the options as they are then; it remembers the names let
  // through, so the options are fixed from there on.
  std::optional<sorvane::NameFilter> filter;
};

namespace sorvane {
namespace {

// A working copy of the caller's weights, with no range check. Functions that change weights work
// on such a copy and call Store as their last step, so a failure on the way leaves the caller's
// struct as it was.
WeightTables TablesOf(const sorvane_weights& w) {
  WeightTables t;
  std::copy(std::begin(w.ru_vowels), std::end(w.ru_vowels), t.rweiVowels.begin());
  std::copy(std::begin(w.ru_consonants), std::end(w.ru_consonants), t.rweiConsonants.begin());
  std::copy(std::begin(w.en_vowels), std::end(w.en_vowels), t.eweiVowels.begin());
  std::copy(std::begin(w.en_consonants), std::end(w.en_consonants), t.eweiConsonants.begin());
  return t;
}

void Store(const WeightTables& t, sorvane_weights& w) {
  std::copy(t.rweiVowels.begin(), t.rweiVowels.end(), w.ru_vowels);
  std::copy(t.rweiConsonants.begin(), t.rweiConsonants.end(), w.ru_consonants);
  std::copy(t.eweiVowels.begin(), t.eweiVowels.end(), w.en_vowels);
  std::copy(t.eweiConsonants.begin(), t.eweiConsonants.end(), w.en_consonants);
}

// A C caller can pass any integer as the enum, so this has to come before LanguageOf, which takes
// everything but SORVANE_RU for English.
bool IsLanguage(sorvane_lang lang) {
  return lang == SORVANE_RU || lang == SORVANE_EN;
}

Language LanguageOf(sorvane_lang lang) {
  return lang == SORVANE_RU ? Language::Russian : Language::English;
}

// The message of the latest failed call of this thread. Kept as text where it was composed,
// else (memory ran out composing it) as the table's message for its fault.
struct Detail {
  // Valid as a pair, and just when `composed` is true; otherwise the readers use the static texts
  // below.
  std::string english, russian;
  const char* staticEnglish = "OK";
  const char* staticRussian = "OK";
  bool composed = false;
};
// One per thread, so a failure in one thread does not replace the message another is about to
// read. Success does not reset it: the text stays that of the last failure.
thread_local Detail tDetail;

// The system's error number of this thread's last failed load or save, kept apart from
// errno, which a caller on another C runtime never sees.
thread_local int tSystemError = 0;

// Keeps `e`'s words as the thread's detail and gives its status. A file's fault leaves the
// system's error number in errno for the caller; the one the program finds without a
// system call, an empty name, is the one the system would report as EINVAL.
int Failed(const FaultError& e) noexcept {
  // A fault without a system number, other than the empty name, changes neither errno nor
  // tSystemError, so sorvane_system_error then still tells of an earlier file failure.
  if (e.systemError() != 0)
    errno = tSystemError = e.systemError();
  else if (e.fault() == Fault::kBadFilename)
    errno = tSystemError = EINVAL;
  Detail& detail = tDetail;
  // The static texts are set before the strings are copied: if a copy runs out of memory, the
  // fallback for this very fault is already in place.
  detail.staticEnglish = MessageOf(e.fault());
  detail.staticRussian = RussianMessageOf(e.fault());
  try {
    detail.english = e.what();
    detail.russian = e.russian();
    detail.composed = true;
  } catch (...) {
    // The English text may already be the new one while the Russian is still the old, so neither
    // may be shown.
    detail.composed = false;
  }
  return StatusOf(e.fault());
}

// A fault found here, with what was refused in front of its message.
int Failed(Fault fault, const std::string& context = {}) noexcept {
  // Building the FaultError can itself run out of memory. The handler then allocates nothing: it
  // resets the detail, which also clears `composed`, and points at the table's messages.
  try {
    return Failed(FaultError(fault, context));
  } catch (...) {
    tDetail = {};
    tDetail.staticEnglish = MessageOf(fault);
    tDetail.staticRussian = RussianMessageOf(fault);
    return StatusOf(fault);
  }
}

// For faults whose whole text is written at the call, in both languages, instead of a context put
// in front of the table's message. If building it fails the texts may already have been moved
// from, so the fallback reports the bare fault.
int Failed(Fault fault, std::string english, std::string russian) noexcept {
  try {
    return Failed(
        FaultError(fault, FaultError::WholeReason{std::move(english), std::move(russian)}));
  } catch (...) {
    return Failed(fault);
  }
}

// The caller broke the API: a pointer it had to give is NULL.
int NullPointer() noexcept {
  return Failed(Fault::kMisuse, "Misuse of the library: a NULL pointer",
                "Неверный вызов библиотеки: нулевой указатель");
}

// A filter remembers the names it let through, so its rules are fixed once it has judged.
int FilterInUse() noexcept {
  return Failed(
      Fault::kMisuse,
      "Misuse of the library: a filter changed after it has judged names (make a new one)",
      "Неверный вызов библиотеки: фильтр изменён после того, как отбирал имена (нужен "
      "новый)");
}

// The number is shown as given: a language of 7 puts "language 7" in front of the message.
int NoSuchLanguage(sorvane_lang lang) noexcept {
  return Failed(Fault::kUnknownLanguage,
                "language " + std::to_string(static_cast<long long>(lang)));
}

// Runs `f`, turning whatever it throws into a status.
template <class F>
int Guarded(F&& f) noexcept {
  // FaultError comes first because it carries its own status and text. A length_error means a
  // container was asked to grow past its limit, which is reported like exhausted memory. Whatever
  // else arrives, such as the invalid_argument of MakeLines below, becomes kBadArgument. An
  // exception that got past here would end the process, as the function is noexcept.
  try {
    return f();
  } catch (const FaultError& e) {
    return Failed(e);
  } catch (const std::bad_alloc&) {
    return Failed(Fault::kMemory);
  } catch (const std::length_error&) {
    return Failed(Fault::kMemory);
  } catch (...) {
    return Failed(Fault::kBadArgument);
  }
}

// Up to `count` lines as NameMaker::MakeLines makes them, in the generator's style where it
// has one.
NameMaker::Lines MakeLines(const sorvane_generator& g, std::uint32_t& seed, std::size_t count,
                           std::span<char> out) {
  if (!g.styled) return g.maker.MakeLines(seed, count, out);
  // Each line is given its longest possible size. With lines of up to 13 bytes, say, 100 bytes of
  // room allow 100 / 13 = 7 lines, and asking for 8 throws.
  if (count > out.size() / g.maxLineBytes)
    throw std::invalid_argument("no room for that many lines");
  StyleLines lines(*g.styled, seed, count, nullptr);
  const NameLines::Filled filled = lines.Fill(out);
  // The seed moves on only after Fill has returned. Names made before the style gave up are still
  // counted in the result, with `impossible` set beside them.
  seed = lines.seed();
  return {filled.names, filled.bytes, lines.end() == NameLines::End::kNoName};
}

// Where a call of lines ends before it makes any: the status, with nothing written.
std::optional<int> EndBeforeNames(const sorvane_generator* g, const uint32_t* state,
                                  std::size_t count, const char* buf, std::size_t cap,
                                  std::size_t* bytes, std::size_t* names, bool haveFilter) {
  // Cleared before any check, so every early end reports zero bytes and zero names.
  if (bytes != nullptr) *bytes = 0;
  if (names != nullptr) *names = 0;
  // A NULL buffer is accepted together with a capacity of 0; such a call then ends at one of the
  // next two tests.
  if (g == nullptr || state == nullptr || (buf == nullptr && cap != 0) || !haveFilter)
    return NullPointer();
  // Tested before the capacity, so asking for no names succeeds even with no buffer. The returned
  // optional then holds SORVANE_OK: callers must ask whether it holds a value, not whether the
  // status is a failure.
  if (count == 0) return SORVANE_OK;
  if (cap < g->maxLineBytes)
    return Failed(Fault::kBufferTooSmall,
                  std::to_string(cap) + " bytes, " + std::to_string(g->maxLineBytes) + " needed");
  // Empty means that the arguments will do and the caller goes on to make names.
  return std::nullopt;
}

// Sets a filter's rule by its table row: the one way every setter of the C API goes.
int SetByRow(sorvane_filter* f, std::string_view option, std::string_view value) {
  // `option` has to be a name the table knows, because the row found for it is dereferenced
  // without a test. The callers pass fixed names or, in sorvane_filter_set, the option of a row
  // already found.
  if (f == nullptr) return NullPointer();
  if (f->filter) return FilterInUse();
  return Guarded([&] {
    SetFilter(f->options, *FilterNamed(option), value);
    return SORVANE_OK;
  });
}

// NULL gives the same empty answer as an unknown name, which spares sorvane_preset_samples a test
// of its own.
std::optional<PresetId> PresetOf(const char* name) {
  if (name == nullptr) return std::nullopt;
  return PresetNamed(std::string_view(name));
}

// Both length limits, the library's one rule for them checked before either is kept.
int SetLengthLimits(sorvane_filter* f, std::size_t minLetters, std::size_t maxLetters) {
  if (f == nullptr) return NullPointer();
  if (f->filter) return FilterInUse();
  return Guarded([&] {
    // Throws before either field is written, so a refused pair leaves both old limits in force.
    CheckLengthLimits(minLetters, maxLetters);
    f->options.minLength = minLetters;
    f->options.maxLength = maxLetters;
    return SORVANE_OK;
  });
}

// What sorvane_filter_check tells, thrown: the options' own rules, then the weights'.
void CheckFilter(const FilterOptions& options, const sorvane_generator* g) {
  // These rules need no generator, so they are checked even when `g` is NULL. Whether the weights
  // can yield a passing name is asked last.
  CheckFilterOptions(options);
  // What a style can make is not told by the weights: a filter it cannot pass ends the run
  // as one that too few names pass.
  if (g == nullptr || g->styled) return;
  const Language language = g->maker.language();
  CheckNamesCanPass(options, language, g->tables.vowels(language), g->tables.consonants(language));
}

}  // namespace
}  // namespace sorvane

using sorvane::Failed;
using sorvane::Guarded;
using sorvane::NullPointer;

extern "C" {

const char* sorvane_version(void) {
  return sorvane::kVersionText;
}

int sorvane_version_number(void) {
  return SORVANE_VERSION_NUMBER;
}

// Explains a status by itself, without reading or changing the thread's message. A number that
// belongs to no fault gets a text too, never NULL.
const char* sorvane_strerror(int status) {
  if (status == SORVANE_OK) return "OK";
  const std::optional<sorvane::Fault> fault = sorvane::FaultOfStatus(status);
  return fault ? sorvane::MessageOf(*fault) : "Unknown status";
}

const char* sorvane_strerror_ru(int status) {
  if (status == SORVANE_OK) return "OK";
  const std::optional<sorvane::Fault> fault = sorvane::FaultOfStatus(status);
  return fault ? sorvane::RussianMessageOf(*fault) : "Неизвестный код";
}

// The pointer leads into this thread's detail, so the next failed call on the thread may change or
// free the text behind it. Before the first failure it reads "OK". As success does not clear it,
// the status must decide whether there is an error to show.
const char* sorvane_errmsg(void) {
  const sorvane::Detail& detail = sorvane::tDetail;
  return detail.composed ? detail.english.c_str() : detail.staticEnglish;
}

const char* sorvane_errmsg_ru(void) {
  const sorvane::Detail& detail = sorvane::tDetail;
  return detail.composed ? detail.russian.c_str() : detail.staticRussian;
}

// `size` is the caller's own sizeof of the struct. A different value means it was compiled with
// another layout, and writing ours could run past its end, so the call is refused with nothing
// written.
int sorvane_get_limits(sorvane_limits* limits, size_t size) {
  if (limits == nullptr) return NullPointer();
  if (size != sizeof(sorvane_limits))
    return Failed(sorvane::Fault::kMisuse,
                  "Misuse of the library: sorvane_limits of " + std::to_string(size) +
                      " bytes, not " + std::to_string(sizeof(sorvane_limits)),
                  "Неверный вызов библиотеки: sorvane_limits в " + std::to_string(size) +
                      " байт, а не " + std::to_string(sizeof(sorvane_limits)));
  *limits = {SORVANE_BATCH_NAMES,
             SORVANE_WEIGHT_COUNT,
             SORVANE_WEIGHT_MIN,
             SORVANE_WEIGHT_MAX,
             SORVANE_WEIGHT_INITIAL,
             SORVANE_MIN_NAME_LETTERS,
             SORVANE_MAX_NAME_LETTERS,
             SORVANE_MAX_LINE_BYTES,
             SORVANE_MAX_REFUSED_IN_ROW,
             SORVANE_EXCLUSION_FILE_MAX,
             static_cast<uint32_t>(sorvane::Presets().size()),
             static_cast<uint32_t>(sorvane::FilterRows().size())};
  return SORVANE_OK;
}

// 0 until a call on this thread fails with a system error or an empty file name; later successes
// leave the number standing.
int sorvane_system_error(void) {
  return sorvane::tSystemError;
}

size_t sorvane_batch_names(void) {
  return sorvane::kBatchNames;
}

// NULL past the last preset, so a caller can count up from 0 until it comes.
const char* sorvane_preset_name(size_t index) {
  const auto presets = sorvane::Presets();
  // Each name is a literal of the table, so the view is a C string.
  return index < presets.size() ? presets[index].name.data() : nullptr;
}

int sorvane_random_seed(uint32_t* seed) {
  if (seed == nullptr) return NullPointer();
  return Guarded([&] {
    *seed = sorvane::SystemRandomSeed();
    return SORVANE_OK;
  });
}

// Uses the same order as the arrays of sorvane_weights, so one index names both a weight and its
// letter. sorvane_generator_new_styled relies on that for its message.
const char* sorvane_letter(size_t index) {
  // The alphabets' letters in file order, each as UTF-8 with its NUL (at most two bytes a
  // letter), so that a pointer into the table is a C string.
  using Letter = std::array<char, 3>;
  // Built during compilation, so there is nothing to initialise at run time and the pointers
  // handed out stay valid while the library is loaded.
  static constexpr std::array<Letter, SORVANE_WEIGHT_COUNT> kLetters = [] {
    std::array<Letter, SORVANE_WEIGHT_COUNT> letters{};
    std::size_t i = 0;
    for (const std::u32string_view table : {sorvane::RusVowelLetters, sorvane::RusConsonantLetters,
                                            sorvane::EngVowelLetters, sorvane::EngConsonantLetters})
      for (const char32_t c : table) {
        // A letter more than SORVANE_WEIGHT_COUNT would write past the array, which a constant
        // expression may not do, so it would fail to compile. The zeroes the array starts with
        // supply each NUL.
        Letter& letter = letters[i++];
        if (c < 0x80) {
          letter[0] = static_cast<char>(c);
        } else {
          // The two-byte form of UTF-8, enough up to U+07FF. For U+0430, 0x430 >> 6 is 0x10,
          // giving 0xD0, and 0x430 & 0x3F is 0x30, giving 0xB0: the bytes D0 B0.
          letter[0] = static_cast<char>(0xC0 | (c >> 6));
          letter[1] = static_cast<char>(0x80 | (c & 0x3F));
        }
      }
    return letters;
  }();
  return index < kLetters.size() ? kLetters[index].data() : nullptr;
}

// Has no status to return, so NULL is simply ignored. The value is not checked here; one out of
// range is refused when a generator is made from these weights.
void sorvane_weights_fill(sorvane_weights* w, int32_t value) {
  if (w == nullptr) return;
  std::fill(std::begin(w->ru_vowels), std::end(w->ru_vowels), value);
  std::fill(std::begin(w->ru_consonants), std::end(w->ru_consonants), value);
  std::fill(std::begin(w->en_vowels), std::end(w->en_vowels), value);
  std::fill(std::begin(w->en_consonants), std::end(w->en_consonants), value);
}

int sorvane_weights_preset(sorvane_weights* w, const char* name) {
  if (w == nullptr || name == nullptr) return NullPointer();
  const std::optional<sorvane::PresetId> id = sorvane::PresetOf(name);
  if (!id) return Failed(sorvane::Fault::kUnknownPreset, sorvane::ShownValue(name));
  return Guarded([&] {
    sorvane::WeightTables t = sorvane::TablesOf(*w);
    const sorvane::Preset& preset = sorvane::GetPreset(*id);
    sorvane::WeightsFromSamples(preset.russian, sorvane::Language::Russian, t);
    sorvane::WeightsFromSamples(preset.english, sorvane::Language::English, t);
    // Stored once both languages are done, so a failure in the second does not leave the caller
    // with a half-applied preset.
    sorvane::Store(t, *w);
    return SORVANE_OK;
  });
}

// NULL for a NULL or unknown name or an unknown language. These cases leave sorvane_errmsg as it
// was, since no status is reported.
const char* sorvane_preset_samples(const char* name, sorvane_lang lang) {
  const std::optional<sorvane::PresetId> id = sorvane::PresetOf(name);
  if (!id || !sorvane::IsLanguage(lang)) return nullptr;
  try {
    // Encoded at the first call, once for every thread, and kept while the library is
    // loaded, so callers may hold the pointers without freeing them.
    static const auto kTexts = [] {
      std::vector<std::array<std::string, 2>> texts;
      for (const sorvane::Preset& preset : sorvane::Presets())
        texts.push_back({sorvane::ToUtf8(preset.russian), sorvane::ToUtf8(preset.english)});
      return texts;
    }();
    // The identifier serves as the index, so the values of PresetId must follow the order of
    // Presets(), in which the texts were collected.
    return kTexts[static_cast<std::size_t>(*id)][lang == SORVANE_RU ? 0 : 1].c_str();
  } catch (...) {
    return nullptr;  // out of memory at the first call; a later call tries again
  }
}

int sorvane_weights_from_samples(sorvane_weights* w, sorvane_lang lang, const char* text,
                                 size_t size) {
  // NULL with a size of 0 is allowed and stands for an empty list; it is replaced by "" below so
  // that the view never holds a null pointer.
  if (w == nullptr || (text == nullptr && size != 0)) return NullPointer();
  if (!sorvane::IsLanguage(lang)) return sorvane::NoSuchLanguage(lang);
  return Guarded([&] {
    sorvane::WeightTables t = sorvane::TablesOf(*w);
    sorvane::WeightsFromSampleBytes(std::string_view(text == nullptr ? "" : text, size),
                                    sorvane::LanguageOf(lang), t);
    sorvane::Store(t, *w);
    return SORVANE_OK;
  });
}

// The factor comes as text and is read by ReadFactor inside the guard, so one it rejects becomes a
// status and the weights keep their values.
int sorvane_weights_scale(sorvane_weights* w, sorvane_lang lang, const char* factor) {
  if (w == nullptr || factor == nullptr) return NullPointer();
  if (!sorvane::IsLanguage(lang)) return sorvane::NoSuchLanguage(lang);
  return Guarded([&] {
    sorvane::WeightTables t = sorvane::TablesOf(*w);
    sorvane::ScaleWeights(sorvane::LanguageOf(lang), sorvane::ReadFactor(factor), t);
    sorvane::Store(t, *w);
    return SORVANE_OK;
  });
}

int sorvane_weights_parse(sorvane_weights* w, const char* data, size_t size) {
  if (w == nullptr || (data == nullptr && size != 0)) return NullPointer();
  // The result replaces the whole of `w`, whose old weights play no part. If parsing throws, Store
  // is never reached and they remain.
  return Guarded([&] {
    sorvane::Store(sorvane::ClampedWeights(sorvane::ParseWeightFile(
                       std::string_view(data == nullptr ? "" : data, size))),
                   *w);
    return SORVANE_OK;
  });
}

// Returns the length of the full text without its NUL, whether or not it was copied, so a first
// call with a NULL buffer tells the size to allocate. 0 means a NULL `w` or a failure, and sets no
// message.
size_t sorvane_weights_format(const sorvane_weights* w, char* buf, size_t cap) {
  if (w == nullptr) return 0;
  std::string text;
  try {
    text = sorvane::FormatWeightFile(sorvane::TablesOf(*w));
  } catch (...) {
    return 0;
  }
  // All or nothing: a text of 100 bytes needs a capacity of 101. A result not less than `cap`
  // therefore tells the caller that the buffer was left untouched.
  if (buf != nullptr && text.size() < cap) std::memcpy(buf, text.c_str(), text.size() + 1);
  return text.size();
}

int sorvane_weights_load(sorvane_weights* w, const char* path) {
  if (w == nullptr || path == nullptr) return NullPointer();
  return Guarded([&] {
    sorvane::Store(sorvane::ClampedWeights(sorvane::LoadWeightFile(sorvane::PathFromUtf8(path))),
                   *w);
    return SORVANE_OK;
  });
}

int sorvane_weights_save(const sorvane_weights* w, const char* path) {
  if (w == nullptr || path == nullptr) return NullPointer();
  return Guarded([&] {
    sorvane::SaveWeightFile(sorvane::PathFromUtf8(path), sorvane::TablesOf(*w));
    return SORVANE_OK;
  });
}

// The plain generator is the styled one without a style; range checks and the clearing of `out`
// are done there.
int sorvane_generator_new(const sorvane_weights* w, sorvane_lang lang, sorvane_generator** out) {
  return sorvane_generator_new_styled(w, nullptr, lang, out);
}

int sorvane_generator_new_styled(const sorvane_weights* w, const sorvane_style* s,
                                 sorvane_lang lang, sorvane_generator** out) {
  // Before the other checks, so that after any failure the caller holds NULL, which
  // sorvane_generator_free accepts.
  if (out != nullptr) *out = nullptr;
  if (w == nullptr || out == nullptr) return NullPointer();
  if (!sorvane::IsLanguage(lang)) return sorvane::NoSuchLanguage(lang);
  const sorvane::WeightTables t = sorvane::TablesOf(*w);
  const sorvane::Language language = sorvane::LanguageOf(lang);
  // Place of this language's first letter in the order of sorvane_letter: the Russian vowels and
  // consonants come before the English ones.
  const std::size_t first = language == sorvane::Language::Russian
                                ? 0
                                : sorvane::kRusVowelCount + sorvane::kRusConsonantCount;
  std::size_t index = first;
  // Vowels before consonants, as in sorvane_letter, which keeps `index` on the letter whose weight
  // is read. The other language's weights are not looked at, so they may be out of range. The
  // check is made even when a style will supply the names.
  for (const auto table : {t.vowels(language), t.consonants(language)})
    for (const std::int32_t weight : table) {
      if (weight < sorvane::kMinWeight || weight > sorvane::kMaxWeight)
        return Failed(sorvane::Fault::kWeightRange,
                      std::string(sorvane_letter(index)) + " " + std::to_string(weight));
      ++index;
    }
  return Guarded([&] {
    // A style that has learned nothing for this language is no error: `counts` is NULL, `styled`
    // stays empty and names come from the weights. Should building a member throw, the
    // new-expression frees the memory and `*out` is still NULL.
    const sorvane::StyleCounts* counts = s == nullptr ? nullptr : s->style.Of(language);
    *out = new sorvane_generator{
        sorvane::NameMaker(language, t),
        sorvane::Utf8BytesPerLetter(language) * sorvane::kMaxNameLength + 1, t,
        counts == nullptr ? nullptr : std::make_unique<const sorvane::StyleMaker>(*counts)};
    return SORVANE_OK;
  });
}

void sorvane_generator_free(sorvane_generator* g) {
  delete g;
}

int sorvane_generate(const sorvane_generator* g, uint32_t* state, char* name, size_t cap,
                     size_t* length) {
  // What a failed call leaves, as the header says: an empty string and a length of 0.
  if (length != nullptr) *length = 0;
  if (name != nullptr && cap != 0) name[0] = '\0';
  if (g == nullptr || state == nullptr || (name == nullptr && cap != 0)) return NullPointer();
  return Guarded([&]() -> int {
    // Made as a line straight into the caller's buffer where any line fits there, else
    // beside it and copied; the line end becomes the NUL.
    std::array<char, sorvane::kMaxLineBytes> spare;
    // With room for the longest line, the name is made in place. A smaller buffer may still do for
    // the actual name, which is known only after making it in `spare`.
    const std::span<char> line =
        cap >= g->maxLineBytes ? std::span<char>(name, cap) : std::span<char>(spare);
    // A copy, written back only on success. After kBufferTooSmall the caller can repeat the call
    // with a larger buffer and get the very same name.
    std::uint32_t seed = *state;
    const sorvane::NameMaker::Lines made = sorvane::MakeLines(*g, seed, 1, line);
    // An impossible result may hold no bytes at all, and subtracting 1 from an unsigned 0 would
    // wrap to a huge length.
    const std::size_t bytes = made.impossible ? 0 : made.bytes - 1;  // without its line end
    // Five one-byte letters make a line of 6 bytes, so `bytes` is 5 and a capacity of 6 is just
    // enough for the name and its NUL. With a capacity of 0 this test always ends the call, so the
    // code below never sees a NULL name.
    if (made.impossible || bytes + 1 > cap) {
      if (cap != 0) name[0] = '\0';
      return Failed(made.impossible ? sorvane::Fault::kNoName : sorvane::Fault::kBufferTooSmall);
    }
    // When the line was made in place, source and destination are the same memory, which memcpy
    // does not allow.
    if (line.data() != name) std::memcpy(name, line.data(), bytes);
    name[bytes] = '\0';
    if (length != nullptr) *length = bytes;
    *state = seed;
    return SORVANE_OK;
  });
}

int sorvane_generate_lines(const sorvane_generator* g, uint32_t* state, size_t count, char* buf,
                           size_t cap, size_t* bytes, size_t* names) {
  if (const std::optional<int> end =
          sorvane::EndBeforeNames(g, state, count, buf, cap, bytes, names, true))
    return *end;
  // Kept outside the guarded part, so that lines finished before a failure are still reported and
  // the caller's state moves past them.
  std::size_t used = 0, made = 0;
  std::uint32_t seed = *state;
  const int status = Guarded([&]() -> int {
    // Running out of room is not a failure: the call returns SORVANE_OK with fewer names than
    // asked for, and the caller learns this from `names`.
    while (made < count && cap - used >= g->maxLineBytes) {
      // Plans for the longest lines, while real ones are mostly shorter, hence the loop. With
      // lines of up to 13 bytes, 100 bytes of room and 50 names wanted, the first pass asks for 7;
      // if they take 49 bytes, 51 are left and the next asks for 3.
      const std::size_t want = std::min(count - made, (cap - used) / g->maxLineBytes);
      const std::uint32_t before = seed;
      const sorvane::NameMaker::Lines lines =
          sorvane::MakeLines(*g, seed, want, std::span(buf + used, cap - used));
      used += lines.bytes;
      made += lines.names;
      if (lines.impossible) {
        // Back to just after the last name made: the same names again, no further.
        seed = before;
        // The failed attempt has used up draws, so the pass is repeated from its start for exactly
        // the names that succeeded, into a buffer that is thrown away. The extra byte keeps that
        // buffer from being empty when there were none.
        std::vector<char> again(lines.names * g->maxLineBytes + 1);
        (void)sorvane::MakeLines(*g, seed, lines.names, again);
        return Failed(sorvane::Fault::kNoName);
      }
    }
    return SORVANE_OK;
  });
  *state = seed;
  if (bytes != nullptr) *bytes = used;
  if (names != nullptr) *names = made;
  return status;
}

int sorvane_filter_new(sorvane_filter** out) {
  if (out == nullptr) return NullPointer();
  *out = nullptr;
  return Guarded([&] {
    *out = new sorvane_filter{};
    return SORVANE_OK;
  });
}

void sorvane_filter_free(sorvane_filter* f) {
  delete f;
}

// Any non-zero value counts as true and is passed to the table row as "1".
int sorvane_filter_set_unique(sorvane_filter* f, int unique) {
  return sorvane::SetByRow(f, "unique", unique != 0 ? "1" : "0");
}

// Here a maximum of 0 stands for no upper limit and becomes the longest possible name.
// sorvane_filter_set_length_limits passes 0 on as it is, for CheckLengthLimits to judge.
int sorvane_filter_set_length(sorvane_filter* f, size_t min_letters, size_t max_letters) {
  return sorvane::SetLengthLimits(f, min_letters,
                                  max_letters == 0 ? sorvane::kMaxNameLength : max_letters);
}

int sorvane_filter_set_length_limits(sorvane_filter* f, size_t min_letters, size_t max_letters) {
  return sorvane::SetLengthLimits(f, min_letters, max_letters);
}

int sorvane_filter_add_exclusions(sorvane_filter* f, const char* text, size_t size) {
  if (text == nullptr && size != 0) return NullPointer();
  return sorvane::SetByRow(f, "exclude", std::string_view(text == nullptr ? "" : text, size));
}

int sorvane_filter_add_beginning(sorvane_filter* f, const char* text) {
  if (text == nullptr) return NullPointer();
  return sorvane::SetByRow(f, "starts-with", text);
}

int sorvane_filter_add_ending(sorvane_filter* f, const char* text) {
  if (text == nullptr) return NullPointer();
  return sorvane::SetByRow(f, "ends-with", text);
}

int sorvane_filter_set_gender(sorvane_filter* f, sorvane_gender gender) {
  switch (gender) {
    case SORVANE_GENDER_ANY:
      return sorvane::SetByRow(f, "gender", "");
    case SORVANE_FEMALE:
      return sorvane::SetByRow(f, "gender", "female");
    case SORVANE_MALE:
      return sorvane::SetByRow(f, "gender", "male");
    default:
      // The cases above leave the NULL test to SetByRow; this one does not go through it, so it
      // must test first to report NULL in the same way.
      if (f == nullptr) return NullPointer();
      return Failed(sorvane::Fault::kBadFilterValue,
                    "gender " + std::to_string(static_cast<long long>(gender)));
  }
}

int sorvane_filter_set_clean(sorvane_filter* f, int clean) {
  return sorvane::SetByRow(f, "clean", clean != 0 ? "1" : "0");
}

size_t sorvane_filter_count(void) {
  return sorvane::FilterRows().size();
}

int sorvane_filter_info(size_t index, sorvane_filter_row* out, size_t size) {
  if (out == nullptr) return NullPointer();
  const auto rows = sorvane::FilterRows();
  // The size test guards against a caller built with another layout, as in sorvane_get_limits.
  // Nothing is written on a refusal, and if both are wrong the message tells of the index. The
  // row's kind is cast by number below, so both enums must number their kinds alike.
  if (index >= rows.size() || size != sizeof(sorvane_filter_row))
    return Failed(sorvane::Fault::kMisuse,
                  index >= rows.size()
                      ? "Misuse of the library: filter " + std::to_string(index) + " of " +
                            std::to_string(rows.size())
                      : "Misuse of the library: sorvane_filter_row of " + std::to_string(size) +
                            " bytes, not " + std::to_string(sizeof(sorvane_filter_row)),
                  index >= rows.size()
                      ? "Неверный вызов библиотеки: фильтр " + std::to_string(index) + " из " +
                            std::to_string(rows.size())
                      : "Неверный вызов библиотеки: sorvane_filter_row в " + std::to_string(size) +
                            " байт, а не " + std::to_string(sizeof(sorvane_filter_row)));
  // Every text of a row is a literal of the table, so each view is a C string.
  const sorvane::FilterRow& row = rows[index];
  *out = {row.option.data(),
          row.python.data(),
          row.javascript.data(),
          row.address.data(),
          static_cast<sorvane_filter_kind>(row.kind),
          row.min,
          row.max,
          row.unset,
          row.choices.data(),
          row.repeatable ? 1 : 0,
          row.judgesEveryName ? 1 : 0,
          row.help.data()};
  return SORVANE_OK;
}

int sorvane_filter_set(sorvane_filter* f, const char* name, const char* value) {
  if (f == nullptr || name == nullptr || value == nullptr) return NullPointer();
  // An unknown name has to be stopped here, because SetByRow dereferences its own lookup. Handing
  // on the row's option makes that second lookup certain to succeed.
  const sorvane::FilterRow* row = sorvane::FilterNamed(name);
  if (row == nullptr) return Failed(sorvane::Fault::kUnknownFilter, sorvane::ShownValue(name));
  return sorvane::SetByRow(f, row->option, value);
}

// A NULL filter is answered with 0, the same as one without rules, and not reported as misuse.
int sorvane_filter_any(const sorvane_filter* f) {
  return f != nullptr && f->options.Any() ? 1 : 0;
}

// With a NULL generator just the options' own rules are tested. Checking does not start the
// filter, so its rules can still be changed afterwards.
int sorvane_filter_check(const sorvane_filter* f, const sorvane_generator* g) {
  if (f == nullptr) return NullPointer();
  return Guarded([&] {
    sorvane::CheckFilter(f->options, g);
    return SORVANE_OK;
  });
}

int sorvane_generate_lines_filtered(const sorvane_generator* g, sorvane_filter* f, uint32_t* state,
                                    size_t count, char* buf, size_t cap, size_t* bytes,
                                    size_t* names) {
  if (const std::optional<int> end =
          sorvane::EndBeforeNames(g, state, count, buf, cap, bytes, names, f != nullptr))
    return *end;
  std::size_t used = 0, made = 0;
  std::uint32_t seed = *state;
  const int status = Guarded([&]() -> int {
    // Repeated at each call, as the generator may be a different one each time. It stands before
    // the filter is made, so a refused first call leaves the options open to correction.
    sorvane::CheckFilter(f->options, g);
    // Made once and kept in the handle: names let through by earlier calls are remembered in later
    // ones. From here on the setters answer with FilterInUse.
    if (!f->filter) f->filter.emplace(f->options);
    while (made < count && cap - used >= g->maxLineBytes) {
      const std::size_t want = std::min(count - made, (cap - used) / g->maxLineBytes);
      // Generic because StyleLines and NameLines are separate types with the same calls. It
      // records bytes, names and seed before the end is examined, so a pass that stops early still
      // counts.
      const auto fill = [&](auto& lines) {
        const sorvane::NameLines::Filled filled = lines.Fill(std::span(buf + used, cap - used));
        used += filled.bytes;
        made += filled.names;
        seed = lines.seed();
        return lines.end();
      };
      sorvane::NameLines::End end;
      if (g->styled) {
        // A fresh object for each pass, continuing from `seed`; what must outlast the pass, the
        // names already seen, lives in the filter it points to.
        sorvane::StyleLines lines(*g->styled, seed, want, &*f->filter);
        end = fill(lines);
      } else {
        sorvane::NameLines lines(g->maker, seed, want, &*f->filter);
        end = fill(lines);
      }
      if (end == sorvane::NameLines::End::kNoName) {
        // If the whole call made nothing, the caller's state goes back to where it began. After at
        // least one name it takes the seed that the lines reported.
        if (made == 0) seed = *state;
        return Failed(sorvane::Fault::kNoName);
      }
      // Too few names pass the filter. Lines already let through stay in the buffer and are
      // counted, as the totals below are written for failures too.
      if (end == sorvane::NameLines::End::kExhausted) return Failed(sorvane::Fault::kFiltered);
    }
    return SORVANE_OK;
  });
  *state = seed;
  if (bytes != nullptr) *bytes = used;
  if (names != nullptr) *names = made;
  return status;
}

int sorvane_style_new(sorvane_style** out) {
  if (out == nullptr) return NullPointer();
  *out = nullptr;
  return Guarded([&] {
    *out = new sorvane_style{};
    return SORVANE_OK;
  });
}

void sorvane_style_free(sorvane_style* s) {
  delete s;
}

int sorvane_style_learn(sorvane_style* s, sorvane_lang lang, const char* text, size_t size) {
  if (s == nullptr || (text == nullptr && size != 0)) return NullPointer();
  if (!sorvane::IsLanguage(lang)) return sorvane::NoSuchLanguage(lang);
  return Guarded([&] {
    const sorvane::Language language = sorvane::LanguageOf(lang);
    // Replaces what was known for the language instead of adding to it. The new counts are
    // complete before the pointer is changed, so a failed lesson keeps the old ones, and since
    // counts are const and shared, another holder of the old set sees no change.
    s->style.languages[static_cast<std::size_t>(language)] =
        std::make_shared<const sorvane::StyleCounts>(sorvane::LearnStyleFromBytes(
            std::string_view(text == nullptr ? "" : text, size), language));
    return SORVANE_OK;
  });
}

int sorvane_style_learn_file(sorvane_style* s, sorvane_lang lang, const char* path) {
  if (s == nullptr || path == nullptr) return NullPointer();
  if (!sorvane::IsLanguage(lang)) return sorvane::NoSuchLanguage(lang);
  return Guarded([&] {
    const sorvane::Language language = sorvane::LanguageOf(lang);
    s->style.languages[static_cast<std::size_t>(language)] =
        std::make_shared<const sorvane::StyleCounts>(
            sorvane::LearnStyleFromFile(sorvane::PathFromUtf8(path), language));
    return SORVANE_OK;
  });
}

// The answer, 1 or 0, and the status of a wrong argument come back through the same return value.
int sorvane_style_has(const sorvane_style* s, sorvane_lang lang) {
  if (s == nullptr) return NullPointer();
  if (!sorvane::IsLanguage(lang)) return sorvane::NoSuchLanguage(lang);
  return s->style.Of(sorvane::LanguageOf(lang)) != nullptr ? 1 : 0;
}

const char* sorvane_style_builtin_name(size_t index) {
  const auto names = sorvane::BuiltinStyleNames();
  // Each name is a literal of the table, so the view is a C string.
  return index < names.size() ? names[index].data() : nullptr;
}

int sorvane_style_builtin(sorvane_style** out, const char* name) {
  if (out == nullptr) return NullPointer();
  *out = nullptr;
  if (name == nullptr) return NullPointer();
  return Guarded([&]() -> int {
    std::optional<sorvane::Style> style = sorvane::BuiltinStyle(name);
    // An unknown name comes back as an empty optional and not as an exception, so it is turned
    // into a status here; `*out` is already NULL.
    if (!style) return Failed(sorvane::Fault::kUnknownStyle);
    *out = new sorvane_style{std::move(*style)};
    return SORVANE_OK;
  });
}

int sorvane_style_parse(sorvane_style** out, const char* data, size_t size) {
  if (out == nullptr) return NullPointer();
  *out = nullptr;
  if (data == nullptr && size != 0) return NullPointer();
  return Guarded([&] {
    // Parsed before anything is allocated for the caller, so a bad file ends in the guard with
    // `*out` still NULL.
    sorvane::Style style =
        sorvane::ParseStyleFile(std::string_view(data == nullptr ? "" : data, size));
    *out = new sorvane_style{std::move(style)};
    return SORVANE_OK;
  });
}

int sorvane_style_load(sorvane_style** out, const char* path) {
  if (out == nullptr) return NullPointer();
  *out = nullptr;
  if (path == nullptr) return NullPointer();
  return Guarded([&] {
    sorvane::Style style = sorvane::LoadStyleFile(sorvane::PathFromUtf8(path));
    *out = new sorvane_style{std::move(style)};
    return SORVANE_OK;
  });
}

// Follows the same contract as sorvane_weights_format: the full length is returned, and the buffer
// is written only when text and NUL both fit.
size_t sorvane_style_format(const sorvane_style* s, char* buf, size_t cap) {
  if (s == nullptr) return 0;
  std::string text;
  try {
    text = sorvane::FormatStyleFile(s->style);
  } catch (...) {
    return 0;
  }
  if (buf != nullptr && text.size() < cap) std::memcpy(buf, text.c_str(), text.size() + 1);
  return text.size();
}

int sorvane_style_save(const sorvane_style* s, const char* path) {
  if (s == nullptr || path == nullptr) return NullPointer();
  return Guarded([&] {
    sorvane::SaveStyleFile(sorvane::PathFromUtf8(path), s->style);
    return SORVANE_OK;
  });
}

}  // extern "C"
