// The C API over the core: every C++ failure becomes a status here, and nothing of C++
// (a type, an exception, an allocation) crosses to the caller.

#include "sorvane/sorvane.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "filters/filters.hpp"
#include "filters/name_lines.hpp"
#include "names/alphabet.hpp"
#include "names/generators.hpp"
#include "names/utf8.hpp"
#include "platform/system.hpp"
#include "sorvane/version.hpp"
#include "weights/weights.hpp"

// The C struct is the four tables in file order, so it converts by copying.
static_assert(sizeof(sorvane_weights) == sizeof(sorvane::WeightTables));
static_assert(sizeof(sorvane_weights) == SORVANE_WEIGHT_COUNT * sizeof(std::int32_t));
static_assert(sorvane::kWeightCount == SORVANE_WEIGHT_COUNT);
static_assert(sorvane::kMaxNameLength == SORVANE_MAX_NAME_LETTERS);
static_assert(sorvane::kMaxLineBytes == SORVANE_MAX_LINE_BYTES);
static_assert(sorvane::kMaxRefusedInRow == SORVANE_MAX_REFUSED_IN_ROW);
static_assert(sorvane::kMinWeight == SORVANE_WEIGHT_MIN &&
              sorvane::kMaxWeight == SORVANE_WEIGHT_MAX);

struct sorvane_generator {
  sorvane::NameMaker maker;
  std::size_t maxLineBytes;      // the longest line of this language
  sorvane::WeightTables tables;  // for telling a filter that no name can pass
};

struct sorvane_filter {
  sorvane::FilterOptions options;
  // Made at the first names, from the options as they are then; it remembers the names let
  // through, so the options are fixed from there on.
  std::optional<sorvane::NameFilter> filter;
};

namespace sorvane {
namespace {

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

bool IsLanguage(sorvane_lang lang) {
  return lang == SORVANE_RU || lang == SORVANE_EN;
}

// A status with no fault of its own where the rule broken is the caller's (a NULL pointer).
constexpr int kBadArgument = SORVANE_ERR_ARGUMENT;
const int kNoSuchLanguage = StatusOf(Fault::kUnknownLanguage);
const int kNoSuchPreset = StatusOf(Fault::kUnknownPreset);

Language LanguageOf(sorvane_lang lang) {
  return lang == SORVANE_RU ? Language::Russian : Language::English;
}

// The status of a failure the core reports, by its fault. A file's leaves the system's error
// number in errno for the caller; the one the program finds without a system call, an empty
// name, is the one the system would report as EINVAL.
// Kept apart from errno, which a caller on another C runtime never sees.
thread_local int tSystemError = 0;

int StatusOfError(const FaultError& e) {
  if (e.systemError() != 0)
    errno = e.systemError();
  else if (e.fault() == Fault::kBadFilename)
    errno = EINVAL;
  else
    return StatusOf(e.fault());
  tSystemError = errno;
  return StatusOf(e.fault());
}

// Runs `f`, turning whatever it throws into a status.
template <class F>
int Guarded(F&& f) noexcept {
  try {
    return f();
  } catch (const FaultError& e) {
    return StatusOfError(e);
  } catch (const std::bad_alloc&) {
    return SORVANE_ERR_MEMORY;
  } catch (const std::length_error&) {
    return SORVANE_ERR_MEMORY;
  } catch (...) {
    return SORVANE_ERR_ARGUMENT;
  }
}

// Where a call of lines ends before it makes any: the status, with nothing written.
std::optional<int> EndBeforeNames(const sorvane_generator* g, const uint32_t* state,
                                  std::size_t count, const char* buf, std::size_t cap,
                                  std::size_t* bytes, std::size_t* names, bool haveFilter) {
  if (bytes != nullptr) *bytes = 0;
  if (names != nullptr) *names = 0;
  if (g == nullptr || state == nullptr || (buf == nullptr && cap != 0) || !haveFilter)
    return SORVANE_ERR_ARGUMENT;
  if (count == 0) return SORVANE_OK;
  if (cap < g->maxLineBytes) return SORVANE_ERR_BUFFER;
  return std::nullopt;
}

// A beginning or ending into the filter's options: `affixes` is the field it goes to.
int AddAffix(sorvane_filter* f, const char* text,
             std::vector<std::u32string> FilterOptions::*affixes) {
  if (f == nullptr || f->filter || text == nullptr) return SORVANE_ERR_ARGUMENT;
  return Guarded([&] {
    try {
      (f->options.*affixes).push_back(AffixFromText(text));
    } catch (const std::invalid_argument&) {
      return SORVANE_ERR_ARGUMENT;
    }
    return SORVANE_OK;
  });
}

std::optional<PresetId> PresetOf(const char* name) {
  if (name == nullptr) return std::nullopt;
  return PresetNamed(std::string_view(name));
}

// Both length limits, the library's one rule for them checked before either is kept.
int SetLengthLimits(sorvane_filter* f, std::size_t minLetters, std::size_t maxLetters) {
  if (f == nullptr || f->filter) return kBadArgument;
  return Guarded([&] {
    CheckLengthLimits(minLetters, maxLetters);
    f->options.minLength = minLetters;
    f->options.maxLength = maxLetters;
    return SORVANE_OK;
  });
}

}  // namespace
}  // namespace sorvane

using sorvane::Guarded;

extern "C" {

const char* sorvane_version(void) {
  return sorvane::kVersionText;
}

const char* sorvane_strerror(int status) {
  if (status == SORVANE_OK) return "OK";
  const std::optional<sorvane::Fault> fault = sorvane::FaultOfStatus(status);
  return fault ? sorvane::MessageOf(*fault) : "Unknown status";
}

int sorvane_system_error(void) {
  return sorvane::tSystemError;
}

size_t sorvane_batch_names(void) {
  return sorvane::kBatchNames;
}

const char* sorvane_preset_name(size_t index) {
  const auto presets = sorvane::Presets();
  // Each name is a literal of the table, so the view is a C string.
  return index < presets.size() ? presets[index].name.data() : nullptr;
}

int sorvane_random_seed(uint32_t* seed) {
  if (seed == nullptr) return SORVANE_ERR_ARGUMENT;
  return Guarded([&] {
    *seed = sorvane::SystemRandomSeed();
    return SORVANE_OK;
  });
}

const char* sorvane_letter(size_t index) {
  // Each letter with its NUL, so that a pointer into the table is a C string.
  static constexpr std::array<const char*, SORVANE_WEIGHT_COUNT> kLetters = {
      "а", "е", "ё", "и", "о", "у", "ы", "э", "ю", "я", "ъ", "ь", "б", "в", "г",
      "д", "ж", "з", "й", "к", "л", "м", "н", "п", "р", "с", "т", "ф", "х", "ц",
      "ч", "ш", "щ", "a", "e", "i", "o", "u", "y", "b", "c", "d", "f", "g", "h",
      "j", "k", "l", "m", "n", "p", "q", "r", "s", "t", "v", "w", "x", "z"};
  return index < kLetters.size() ? kLetters[index] : nullptr;
}

void sorvane_weights_fill(sorvane_weights* w, int32_t value) {
  if (w == nullptr) return;
  std::fill(std::begin(w->ru_vowels), std::end(w->ru_vowels), value);
  std::fill(std::begin(w->ru_consonants), std::end(w->ru_consonants), value);
  std::fill(std::begin(w->en_vowels), std::end(w->en_vowels), value);
  std::fill(std::begin(w->en_consonants), std::end(w->en_consonants), value);
}

int sorvane_weights_preset(sorvane_weights* w, const char* name) {
  if (w == nullptr || name == nullptr) return SORVANE_ERR_ARGUMENT;
  const std::optional<sorvane::PresetId> id = sorvane::PresetOf(name);
  if (!id) return sorvane::kNoSuchPreset;
  return Guarded([&] {
    sorvane::WeightTables t = sorvane::TablesOf(*w);
    const sorvane::Preset& preset = sorvane::GetPreset(*id);
    sorvane::WeightsFromSamples(preset.russian, sorvane::Language::Russian, t);
    sorvane::WeightsFromSamples(preset.english, sorvane::Language::English, t);
    sorvane::Store(t, *w);
    return SORVANE_OK;
  });
}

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
    return kTexts[static_cast<std::size_t>(*id)][lang == SORVANE_RU ? 0 : 1].c_str();
  } catch (...) {
    return nullptr;  // out of memory at the first call; a later call tries again
  }
}

int sorvane_weights_from_samples(sorvane_weights* w, sorvane_lang lang, const char* text,
                                 size_t size) {
  if (w == nullptr || (text == nullptr && size != 0)) return SORVANE_ERR_ARGUMENT;
  if (!sorvane::IsLanguage(lang)) return sorvane::kNoSuchLanguage;
  return Guarded([&] {
    sorvane::WeightTables t = sorvane::TablesOf(*w);
    sorvane::WeightsFromSampleBytes(std::string_view(text == nullptr ? "" : text, size),
                                    sorvane::LanguageOf(lang), t);
    sorvane::Store(t, *w);
    return SORVANE_OK;
  });
}

int sorvane_weights_scale(sorvane_weights* w, sorvane_lang lang, const char* factor) {
  if (w == nullptr || factor == nullptr) return SORVANE_ERR_ARGUMENT;
  if (!sorvane::IsLanguage(lang)) return sorvane::kNoSuchLanguage;
  return Guarded([&] {
    sorvane::WeightTables t = sorvane::TablesOf(*w);
    sorvane::ScaleWeights(sorvane::LanguageOf(lang), sorvane::ReadFactor(factor), t);
    sorvane::Store(t, *w);
    return SORVANE_OK;
  });
}

int sorvane_weights_parse(sorvane_weights* w, const char* data, size_t size) {
  if (w == nullptr || (data == nullptr && size != 0)) return SORVANE_ERR_ARGUMENT;
  return Guarded([&] {
    sorvane::Store(sorvane::ClampedWeights(sorvane::ParseWeightFile(
                       std::string_view(data == nullptr ? "" : data, size))),
                   *w);
    return SORVANE_OK;
  });
}

size_t sorvane_weights_format(const sorvane_weights* w, char* buf, size_t cap) {
  if (w == nullptr) return 0;
  std::string text;
  try {
    text = sorvane::FormatWeightFile(sorvane::TablesOf(*w));
  } catch (...) {
    return 0;
  }
  if (buf != nullptr && text.size() < cap) std::memcpy(buf, text.c_str(), text.size() + 1);
  return text.size();
}

int sorvane_weights_load(sorvane_weights* w, const char* path) {
  if (w == nullptr || path == nullptr) return SORVANE_ERR_ARGUMENT;
  return Guarded([&] {
    sorvane::Store(sorvane::ClampedWeights(sorvane::LoadWeightFile(sorvane::PathFromUtf8(path))),
                   *w);
    return SORVANE_OK;
  });
}

int sorvane_weights_save(const sorvane_weights* w, const char* path) {
  if (w == nullptr || path == nullptr) return SORVANE_ERR_ARGUMENT;
  return Guarded([&] {
    sorvane::SaveWeightFile(sorvane::PathFromUtf8(path), sorvane::TablesOf(*w));
    return SORVANE_OK;
  });
}

int sorvane_generator_new(const sorvane_weights* w, sorvane_lang lang, sorvane_generator** out) {
  if (out != nullptr) *out = nullptr;
  if (w == nullptr || out == nullptr) return SORVANE_ERR_ARGUMENT;
  if (!sorvane::IsLanguage(lang)) return sorvane::kNoSuchLanguage;
  const sorvane::WeightTables t = sorvane::TablesOf(*w);
  const sorvane::Language language = sorvane::LanguageOf(lang);
  for (const auto table : {t.vowels(language), t.consonants(language)})
    for (const std::int32_t weight : table)
      if (weight < sorvane::kMinWeight || weight > sorvane::kMaxWeight)
        return SORVANE_ERR_WEIGHT_RANGE;
  return Guarded([&] {
    *out = new sorvane_generator{
        sorvane::NameMaker(language, t),
        sorvane::Utf8BytesPerLetter(language) * sorvane::kMaxNameLength + 1, t};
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
  if (g == nullptr || state == nullptr || (name == nullptr && cap != 0))
    return SORVANE_ERR_ARGUMENT;
  return Guarded([&] {
    // Made as a line straight into the caller's buffer where any line fits there, else
    // beside it and copied; the line end becomes the NUL.
    std::array<char, sorvane::kMaxLineBytes> spare;
    const std::span<char> line =
        cap >= g->maxLineBytes ? std::span<char>(name, cap) : std::span<char>(spare);
    std::uint32_t seed = *state;
    const sorvane::NameMaker::Lines made = g->maker.MakeLines(seed, 1, line);
    const std::size_t bytes = made.impossible ? 0 : made.bytes - 1;  // without its line end
    if (made.impossible || bytes + 1 > cap) {
      if (cap != 0) name[0] = '\0';
      return made.impossible ? SORVANE_ERR_NO_NAME : SORVANE_ERR_BUFFER;
    }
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
  std::size_t used = 0, made = 0;
  std::uint32_t seed = *state;
  const int status = Guarded([&] {
    while (made < count && cap - used >= g->maxLineBytes) {
      const std::size_t want = std::min(count - made, (cap - used) / g->maxLineBytes);
      const std::uint32_t before = seed;
      const sorvane::NameMaker::Lines lines =
          g->maker.MakeLines(seed, want, std::span(buf + used, cap - used));
      used += lines.bytes;
      made += lines.names;
      if (lines.impossible) {
        // Back to just after the last name made: the same names again, no further.
        seed = before;
        std::vector<char> again(lines.names * g->maxLineBytes + 1);
        (void)g->maker.MakeLines(seed, lines.names, again);
        return SORVANE_ERR_NO_NAME;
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
  if (out == nullptr) return SORVANE_ERR_ARGUMENT;
  *out = nullptr;
  return Guarded([&] {
    *out = new sorvane_filter{};
    return SORVANE_OK;
  });
}

void sorvane_filter_free(sorvane_filter* f) {
  delete f;
}

int sorvane_filter_set_unique(sorvane_filter* f, int unique) {
  if (f == nullptr || f->filter) return SORVANE_ERR_ARGUMENT;
  f->options.unique = unique != 0;
  return SORVANE_OK;
}

int sorvane_filter_set_length(sorvane_filter* f, size_t min_letters, size_t max_letters) {
  return sorvane::SetLengthLimits(f, min_letters,
                                  max_letters == 0 ? sorvane::kMaxNameLength : max_letters);
}

int sorvane_filter_set_length_limits(sorvane_filter* f, size_t min_letters, size_t max_letters) {
  return sorvane::SetLengthLimits(f, min_letters, max_letters);
}

int sorvane_filter_add_exclusions(sorvane_filter* f, const char* text, size_t size) {
  if (f == nullptr || f->filter || (text == nullptr && size != 0)) return SORVANE_ERR_ARGUMENT;
  const std::string_view bytes(text == nullptr ? "" : text, size);
  if (bytes.find('\0') != std::string_view::npos) return SORVANE_ERR_NOT_TEXT;
  return Guarded([&] {
    f->options.excluded.AddList(bytes);
    return SORVANE_OK;
  });
}

int sorvane_filter_add_beginning(sorvane_filter* f, const char* text) {
  return sorvane::AddAffix(f, text, &sorvane::FilterOptions::startsWith);
}

int sorvane_filter_add_ending(sorvane_filter* f, const char* text) {
  return sorvane::AddAffix(f, text, &sorvane::FilterOptions::endsWith);
}

int sorvane_filter_set_gender(sorvane_filter* f, sorvane_gender gender) {
  if (f == nullptr || f->filter) return SORVANE_ERR_ARGUMENT;
  switch (gender) {
    case SORVANE_GENDER_ANY:
      f->options.gender = sorvane::Gender::kAny;
      return SORVANE_OK;
    case SORVANE_FEMALE:
      f->options.gender = sorvane::Gender::kFemale;
      return SORVANE_OK;
    case SORVANE_MALE:
      f->options.gender = sorvane::Gender::kMale;
      return SORVANE_OK;
    default:
      return SORVANE_ERR_ARGUMENT;
  }
}

int sorvane_filter_set_clean(sorvane_filter* f, int clean) {
  if (f == nullptr || f->filter) return SORVANE_ERR_ARGUMENT;
  f->options.clean = clean != 0;
  return SORVANE_OK;
}

int sorvane_generate_lines_filtered(const sorvane_generator* g, sorvane_filter* f, uint32_t* state,
                                    size_t count, char* buf, size_t cap, size_t* bytes,
                                    size_t* names) {
  if (const std::optional<int> end =
          sorvane::EndBeforeNames(g, state, count, buf, cap, bytes, names, f != nullptr))
    return *end;
  std::size_t used = 0, made = 0;
  std::uint32_t seed = *state;
  const int status = Guarded([&] {
    const sorvane::FilterOptions& o = f->options;
    const sorvane::Language language = g->maker.language();
    if (!sorvane::NoNamePasses(language, g->tables.vowels(language), g->tables.consonants(language),
                               o.maxLength, o.startsWith, o.endsWith, o.gender)
             .empty())
      return SORVANE_ERR_UNPASSABLE;
    if (!f->filter) f->filter.emplace(f->options);
    while (made < count && cap - used >= g->maxLineBytes) {
      const std::size_t want = std::min(count - made, (cap - used) / g->maxLineBytes);
      sorvane::NameLines lines(g->maker, seed, want, &*f->filter);
      const sorvane::NameLines::Filled filled = lines.Fill(std::span(buf + used, cap - used));
      used += filled.bytes;
      made += filled.names;
      seed = lines.seed();
      if (lines.end() == sorvane::NameLines::End::kNoName) {
        if (made == 0) seed = *state;
        return SORVANE_ERR_NO_NAME;
      }
      if (lines.end() == sorvane::NameLines::End::kExhausted) return SORVANE_ERR_FILTERED;
    }
    return SORVANE_OK;
  });
  *state = seed;
  if (bytes != nullptr) *bytes = used;
  if (names != nullptr) *names = made;
  return status;
}

}  // extern "C"
