#include "cli/cli.hpp"

#include <CLI/CLI.hpp>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "filters/filters.hpp"
#include "names/alphabet.hpp"
#include "names/bulk.hpp"
#include "names/generators.hpp"
#include "names/random.hpp"
#include "names/utf8.hpp"
#include "sorvane/version.hpp"
#include "weights/weights.hpp"

namespace sorvane {
namespace {

constexpr const char* kProgram = "sorvane-cli";
constexpr int kExitOk = 0;
constexpr int kExitBadInput = 1;
constexpr int kExitUsage = 2;

// Whatever ends a run with exit status 1, bad input (a file, a number, weights that make no
// name) or a failed write; its text is the message that follows the program's name.
struct RunError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One weight option, as one press of the matching button.
struct WeightStep {
  enum class Kind { Load, Save, Preset, Samples, Scale };
  Kind kind;
  Language language = Language::Russian;  // for Samples and Scale
  std::string argument;                   // file, preset name or factor text
};

struct Options {
  std::optional<std::uint32_t> seed;
  std::uint64_t batches = 1;
  std::optional<Language> language;
  std::uint64_t count = 5;
  std::vector<WeightStep> steps;  // in command-line order
  FilterOptions filters;
  std::vector<std::string> excludeFiles;
  std::string filterOptions;  // the filters as given, for the message that gives up on them
};

// The toolbar presets by their option names, in toolbar order.
const std::vector<std::pair<std::string, PresetId>> kPresetNames = {
    {"equal", PresetId::Equal}, {"names", PresetId::Names}, {"hiss", PresetId::Hiss},
    {"lala", PresetId::Lala},   {"zero", PresetId::Zero},
};

PresetId PresetNamed(const std::string& name) {
  const auto found = std::find_if(kPresetNames.begin(), kPresetNames.end(),
                                  [&](const auto& entry) { return entry.first == name; });
  return found->second;  // the option's check lets only these names through
}

// "<file>: <message>", with the system's own reason where the program's message is one of
// several it shares (a folder and a read-only disk are both "File access denied").
std::string FileMessage(const std::string& path, const WeightError& error) {
  std::string message = path + ": " + error.what();
  const int code = error.systemError();
  if (code != 0 && code != ENOENT && code != EACCES && code != ENOSPC)
    message += std::string(" (") + std::strerror(code) + ")";
  return message;
}

// The one of `streams` whose file `path` names, by device and inode, so that /dev/stdout,
// /proc/self/fd/1 and the file's own name are all found.
std::FILE* StreamBehind(const std::string& path, std::initializer_list<std::FILE*> streams) {
  struct stat target {};
  if (::stat(path.c_str(), &target) != 0) return nullptr;
  for (std::FILE* stream : streams) {
    struct stat st {};
    if (::fstat(::fileno(stream), &st) == 0 && st.st_dev == target.st_dev &&
        st.st_ino == target.st_ino)
      return stream;
  }
  return nullptr;
}

void Save(const std::string& path, const WeightTables& tables, std::FILE* out, std::FILE* err) {
  std::FILE* stream = StreamBehind(path, {out, err});
  if (stream == nullptr) return SaveWeightFile(path, tables);
  // Replacing the file behind an open stream would send all that follows to a file no
  // longer there (`--save /dev/stdout >out.txt` would lose the names), so the weights go
  // through the stream, in order with the rest.
  const std::string bytes = FormatWeightFile(tables);
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size() ||
      std::fflush(stream) != 0)
    throw RunError(path + ": " + std::strerror(errno));
}

void ApplyWeightStep(const WeightStep& step, WeightTables& tables, std::FILE* out,
                     std::FILE* err) {
  switch (step.kind) {
    case WeightStep::Kind::Load:
      tables = ClampedWeights(LoadWeightFile(step.argument));
      break;
    case WeightStep::Kind::Save:
      Save(step.argument, tables, out, err);
      break;
    case WeightStep::Kind::Preset: {
      const Preset& preset = GetPreset(PresetNamed(step.argument));
      WeightsFromSamples(preset.russian, Language::Russian, tables);
      WeightsFromSamples(preset.english, Language::English, tables);
      break;
    }
    case WeightStep::Kind::Samples:
      WeightsFromSampleFile(step.argument, step.language, tables);
      break;
    case WeightStep::Kind::Scale:
      ScaleWeights(step.language, ReadFactor(step.argument), tables);
      break;
  }
}

void ApplyStep(const WeightStep& step, WeightTables& tables, std::FILE* out, std::FILE* err) {
  try {
    ApplyWeightStep(step, tables, out, err);
  } catch (const WeightError& e) {
    const bool namesAFile = step.kind == WeightStep::Kind::Load ||
                            step.kind == WeightStep::Kind::Save ||
                            step.kind == WeightStep::Kind::Samples;
    throw RunError(namesAFile ? FileMessage(step.argument, e) : e.what());
  }
}

// Names are written through a large buffer: at tens of millions of names per second, a
// stdio call per name would cost more than making the name.
class NameWriter final : public NameSink {
 public:
  explicit NameWriter(std::FILE* out) : out_(out) {}

  std::span<char> Room(std::size_t bytes) override {
    if (buffer_.size() - used_ < bytes) Flush();
    if (buffer_.size() < bytes) throw std::length_error("more room asked than the buffer has");
    return std::span(buffer_).subspan(used_);
  }
  void Filled(std::size_t bytes) override { used_ += bytes; }

  void Flush() {
    if (used_ != 0 && std::fwrite(buffer_.data(), 1, used_, out_) != used_)
      throw RunError(std::string("cannot write the names: ") + std::strerror(errno));
    used_ = 0;
  }

  // Names still in the buffer are dropped, so a failed run prints as little as possible.
  void Discard() { used_ = 0; }

 private:
  std::FILE* out_;
  std::array<char, 1 << 16> buffer_{};
  std::size_t used_ = 0;
};

void PutNames(const NameMaker& maker, std::uint32_t& seed, Language language,
              std::uint64_t count, NameWriter& writer) {
  if (!MakeNames(maker, seed, count, writer)) throw RunError(NoNameMessage(language));
}

void PutFilteredNames(const NameMaker& maker, std::uint32_t& seed, Language language,
                      std::uint64_t count, NameWriter& writer, NameFilter& filter,
                      const std::string& filterOptions) {
  switch (MakeFilteredNames(maker, seed, count, filter, writer)) {
    case FilteredRun::kDone:
      return;
    case FilteredRun::kNoName:
      throw RunError(NoNameMessage(language));
    case FilteredRun::kExhausted:
      writer.Flush();  // the names that passed are kept
      throw RunError(std::to_string(kMaxRefusedInRow) + " " +
                     (language == Language::Russian ? "Russian" : "English") +
                     " names in a row failed the filters (" + filterOptions + ")");
  }
}

void Generate(const Options& options, const WeightTables& tables, std::FILE* out) {
  std::uint32_t seed = *options.seed;  // RunCli has filled it in from the tick count
  NameWriter writer(out);
  std::optional<NameFilter> filter;
  if (options.filters.Any())
    filter.emplace(options.filters, options.language ? options.count : options.batches * 5);
  const auto put = [&](const NameMaker& maker, Language language, std::uint64_t count) {
    if (filter)
      PutFilteredNames(maker, seed, language, count, writer, *filter, options.filterOptions);
    else
      PutNames(maker, seed, language, count, writer);
  };
  try {
    if (options.language) {
      NameMaker maker(*options.language, tables);
      put(maker, *options.language, options.count);
    } else {
      NameMaker rus(Language::Russian, tables);
      NameMaker eng(Language::English, tables);
      for (std::uint64_t b = 0; b < options.batches; ++b) {
        put(rus, Language::Russian, 5);
        put(eng, Language::English, 5);
      }
    }
  } catch (...) {
    writer.Discard();
    throw;
  }
  writer.Flush();
  if (std::fflush(out) != 0)
    throw RunError(std::string("cannot write the names: ") + std::strerror(errno));
}

// Digits only, at most `max`: the number parser would read "" as 0 and wrap "-1" round.
CLI::Validator WholeNumber(std::uint64_t max) {
  return CLI::Validator(
      [max](const std::string& text) -> std::string {
        std::uint64_t value = 0;
        const char* end = text.data() + text.size();
        const auto [stop, error] = std::from_chars(text.data(), end, value);
        if (stop != end || error != std::errc() || value > max)
          return "'" + text + "' is not a whole number from 0 to " + std::to_string(max);
        return {};
      },
      "");
}

// Help and version text fail as loudly as names do when the output cannot take them.
int PrintText(const std::string& text, const char* what, std::FILE* out, std::FILE* err) {
  if (std::fputs(text.c_str(), out) < 0 || std::fflush(out) != 0) {
    std::fprintf(err, "%s: cannot write the %s: %s\n", kProgram, what, std::strerror(errno));
    return kExitBadInput;
  }
  return kExitOk;
}

int Run(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
  CLI::App app{"Sorvane invents pronounceable random names from letter weights.\n"
               "A batch is 5 Russian names, then 5 English names, one per line.",
               kProgram};
  app.set_version_flag("--version", std::string(kProgram) + " " + kVersionText);
  app.footer(
      "Weight options act in the order given, starting from weight 10 for every letter.\n"
      "Filters throw failing names away and take the next from the same stream.\n\n"
      "Twenty different English names of 5 to 8 letters, none containing a word of a list:\n"
      "  sorvane-cli --lang en --count 20 --unique --min-length 5 --max-length 8 "
      "--exclude my-words.txt");

  Options options;
  std::uint32_t seed = 0;
  std::string lang;
  // Digits only, up to `max`, shown as N in the help.
  const auto addNumber = [&app](const char* name, auto& value, const char* help,
                                std::uint64_t max) {
    return app.add_option(name, value, help)->type_name("N")->check(WholeNumber(max));
  };
  auto* seedOption = addNumber("--seed", seed,
                               "Seed the random source (0..4294967295); default: "
                               "milliseconds since boot, printed to stderr",
                               UINT32_MAX);
  auto* batchesOption =
      addNumber("--batches", options.batches, "Number of batches (default 1)", UINT64_MAX);
  auto* langOption = app.add_option("--lang", lang, "Only one language: ru or en")
                         ->check(CLI::IsMember({"ru", "en"}));
  auto* countOption = addNumber("--count", options.count,
                                "With --lang: this many names (default 5)", UINT64_MAX);
  countOption->needs(langOption);
  batchesOption->excludes(langOption);

  // Weight options may repeat and act in the order given, so each keeps all its values and
  // the steps are rebuilt from the parse order.
  std::map<const CLI::Option*, WeightStep> stepOptions;
  const auto addStep = [&](const char* name, const char* help, WeightStep::Kind kind,
                           Language language = Language::Russian) {
    auto* option = app.add_option(name)->description(help)->expected(1)->take_all();
    stepOptions.emplace(option, WeightStep{kind, language, {}});
    return option;
  };
  using Kind = WeightStep::Kind;
  addStep("--load", "Load weights from a .svs file", Kind::Load)->type_name("FILE");
  addStep("--save", "Save the current weights to FILE, exactly that path", Kind::Save)
      ->type_name("FILE");
  addStep("--preset", "One of the toolbar presets, in toolbar order", Kind::Preset)
      ->type_name("NAME")
      ->check(CLI::IsMember(kPresetNames));
  addStep("--samples-ru", "Russian weights from a file of sample names (UTF-8 or Windows-1251)",
          Kind::Samples, Language::Russian)
      ->type_name("FILE");
  addStep("--samples-en", "English weights from a file of sample names (UTF-8 or Windows-1251)",
          Kind::Samples, Language::English)
      ->type_name("FILE");
  addStep("--scale-ru", "Scale the Russian weights by F (\".\" as decimal point)",
          Kind::Scale, Language::Russian)
      ->type_name("F");
  addStep("--scale-en", "Scale the English weights by F (\".\" as decimal point)",
          Kind::Scale, Language::English)
      ->type_name("F");

  FilterOptions& filters = options.filters;
  auto* uniqueOption = app.add_flag("--unique", filters.unique,
                                    "Filter: never print the same name twice in one run");
  auto* minOption = addNumber("--min-length", filters.minLength,
                              "Filter: only names of at least N letters", UINT64_MAX);
  auto* maxOption = addNumber("--max-length", filters.maxLength,
                              "Filter: only names of at most N letters", UINT64_MAX);
  auto* excludeOption =
      app.add_option("--exclude", options.excludeFiles,
                     "Filter: never print a name that contains a line of FILE, in any case "
                     "(UTF-8 or Windows-1251; blank lines ignored); may be repeated")
          ->type_name("FILE")
          ->expected(1)
          ->take_all();

  try {
    app.parse(argc, argv);
    if (*minOption && *maxOption && filters.minLength > filters.maxLength)
      throw CLI::ValidationError("--min-length", "larger than --max-length");
  } catch (const CLI::CallForHelp&) {
    return PrintText(app.help(), "help", out, err);
  } catch (const CLI::CallForVersion& e) {
    return PrintText(std::string(e.what()) + "\n", "version", out, err);
  } catch (const CLI::ParseError& e) {
    std::fprintf(err, "%s: %s (see --help)\n", kProgram, e.what());
    return kExitUsage;
  }

  std::map<const CLI::Option*, std::size_t> used;
  for (const CLI::Option* option : app.parse_order()) {
    const auto found = stepOptions.find(option);
    if (found == stepOptions.end()) continue;
    WeightStep step = found->second;
    step.argument = option->results().at(used[option]++);
    options.steps.push_back(std::move(step));
  }

  // The filters as given, for the message of a run that gives up on them.
  const auto describe = [&](const CLI::Option* option, const std::string& value) {
    if (!*option) return;
    if (!options.filterOptions.empty()) options.filterOptions += ' ';
    options.filterOptions += option->get_name() + (value.empty() ? "" : " " + value);
  };
  describe(uniqueOption, "");
  describe(minOption, std::to_string(filters.minLength));
  describe(maxOption, std::to_string(filters.maxLength));
  for (const std::string& file : options.excludeFiles) describe(excludeOption, file);

  if (*seedOption) options.seed = seed;
  if (*langOption) options.language = lang == "ru" ? Language::Russian : Language::English;
  if (!options.seed) {
    // Reported so that any run can be repeated with --seed.
    options.seed = TickCount();
    std::fprintf(err, "seed: %u\n", static_cast<unsigned>(*options.seed));
  }

  try {
    // Exclusion files are read first, so that one that cannot be read stops the run before
    // anything is written.
    for (const std::string& file : options.excludeFiles) {
      try {
        filters.excludedTexts.push_back(ReadTextFile(file));
      } catch (const WeightError& e) {
        throw RunError(FileMessage(file, e));
      }
    }
    // The weights start as the window's do, and every step runs before any name is made,
    // so a failed step stops the run before anything else is written.
    WeightTables tables = WeightTables::Filled(kInitialWeight);
    for (const WeightStep& step : options.steps) ApplyStep(step, tables, out, err);
    Generate(options, tables, out);
  } catch (const RunError& e) {
    std::fprintf(err, "%s: %s\n", kProgram, e.what());
    return kExitBadInput;
  }
  return kExitOk;
}

}  // namespace

int RunCli(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
  try {
    return Run(argc, argv, out, err);
  } catch (const std::bad_alloc&) {
    std::fprintf(err, "%s: out of memory\n", kProgram);
    return kExitBadInput;
  }
}

}  // namespace sorvane
