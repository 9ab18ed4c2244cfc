#include "cli/cli.hpp"

#include <CLI/CLI.hpp>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <csignal>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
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
  // Where each language's weights last came from (a file, or an option and its value), for
  // the message of weights that make no name. The starting weights always make names.
  std::array<std::string, 2> weightSource{"the starting weights", "the starting weights"};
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

// A file name as the messages show it: in quotes where it is empty or has blanks, which
// would otherwise hide where it starts and ends.
std::string Quoted(const std::string& path) {
  if (!path.empty() && path.find_first_of(" \t\n") == std::string::npos) return path;
  std::string quoted = "'";
  for (const char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// "<file>: <message>", with the system's own reason where the program's message is one of
// several it shares (a folder and a read-only disk are both "File access denied").
std::string FileMessage(const std::string& path, const WeightError& error) {
  std::string message = Quoted(path) + ": " + error.what();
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
    throw RunError(Quoted(path) + ": " + std::strerror(errno));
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

// The option that asked for a step, as typed.
std::string OptionOf(const WeightStep& step) {
  const std::string code = step.language == Language::Russian ? "ru" : "en";
  switch (step.kind) {
    case WeightStep::Kind::Load: return "--load";
    case WeightStep::Kind::Save: return "--save";
    case WeightStep::Kind::Preset: return "--preset";
    case WeightStep::Kind::Samples: return "--samples-" + code;
    case WeightStep::Kind::Scale: return "--scale-" + code;
  }
  return {};
}

void ApplyStep(const WeightStep& step, WeightTables& tables, std::FILE* out, std::FILE* err) {
  try {
    ApplyWeightStep(step, tables, out, err);
  } catch (const WeightError& e) {
    const bool namesAFile = step.kind == WeightStep::Kind::Load ||
                            step.kind == WeightStep::Kind::Save ||
                            step.kind == WeightStep::Kind::Samples;
    throw RunError(namesAFile ? FileMessage(step.argument, e) : OptionOf(step) + ": " + e.what());
  }
}

// The weight steps in the order given: each option keeps all its values, taken in turn.
void BuildSteps(const std::vector<CLI::Option*>& parseOrder,
                const std::map<const CLI::Option*, WeightStep>& stepOptions, Options& options) {
  std::map<const CLI::Option*, std::size_t> used;
  for (const CLI::Option* option : parseOrder) {
    const auto found = stepOptions.find(option);
    if (found == stepOptions.end()) continue;
    WeightStep step = found->second;
    step.argument = option->results().at(used[option]++);
    options.steps.push_back(std::move(step));
  }
}

// The signal that asked a run writing names to stop, 0 while none has.
volatile std::sig_atomic_t gStopSignal = 0;
pthread_t gWritingThread;

// Ends the process by `signal` as if it had never been caught, so that the shell sees the
// status it expects (130 for SIGINT, 143 for SIGTERM).
[[noreturn]] void EndBySignal(int signal) {
  struct sigaction deflt {};
  deflt.sa_handler = SIG_DFL;
  ::sigaction(signal, &deflt, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);
}

// The first stop signal is only noted: the writer ends the output on a whole line and then
// ends the process by it. A second one ends it at once. The signal may reach a thread that
// makes names, whose system calls do not matter; the writing thread's may wait on a full
// pipe, so it is the one interrupted.
extern "C" void OnStopSignal(int signal) {
  if (!::pthread_equal(::pthread_self(), gWritingThread)) {
    ::pthread_kill(gWritingThread, signal);
    return;
  }
  if (gStopSignal != 0) EndBySignal(signal);
  gStopSignal = signal;
}

constexpr std::array<int, 3> kStopSignals = {SIGINT, SIGTERM, SIGHUP};

// While names are written: stop signals go to OnStopSignal, without restarting the system
// call they interrupt.
class StopSignals {
 public:
  StopSignals() {
    gStopSignal = 0;
    gWritingThread = ::pthread_self();
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
      ::sigaction(kStopSignals[i], nullptr, &old_[i]);
      // An ignored signal stays ignored, as `nohup` wants.
      if (old_[i].sa_handler != SIG_IGN) ::sigaction(kStopSignals[i], &action, nullptr);
    }
  }
  ~StopSignals() {
    for (std::size_t i = 0; i < kStopSignals.size(); ++i)
      ::sigaction(kStopSignals[i], &old_[i], nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  std::array<struct sigaction, kStopSignals.size()> old_{};
};

// Names are written through a large buffer: at tens of millions of names per second, a
// stdio call per name would cost more than making the name. The buffer holds whole lines
// only, and goes out with write(2) where the output has a descriptor, so that a stop signal
// finds the output on a line end, or one line from it.
class NameWriter final : public NameSink {
 public:
  explicit NameWriter(std::FILE* out) : out_(out), fd_(::fileno(out)) {
    // Whatever stdio holds (weights saved through the same stream) goes first.
    if (std::fflush(out_) != 0) WriteFailed();
  }

  std::span<char> Room(std::size_t bytes) override {
    if (kBufferBytes - used_ < bytes) Flush();
    if (kBufferBytes < bytes) throw std::length_error("more room asked than the buffer has");
    return {buffer_.get() + used_, kBufferBytes - used_};
  }
  void Filled(std::size_t bytes) override { used_ += bytes; }

  void Flush() {
    if (fd_ < 0) {
      if (used_ != 0 && std::fwrite(buffer_.get(), 1, used_, out_) != used_) WriteFailed();
    } else {
      WriteLines();
    }
    used_ = 0;
    if (gStopSignal != 0) EndBySignal(gStopSignal);
  }

  // The end of the run: all is written, or the reason why not is thrown.
  void Finish() {
    Flush();
    if (std::fflush(out_) != 0) WriteFailed();
  }

  // Names still in the buffer are dropped, so a failed run prints as little as possible.
  void Discard() { used_ = 0; }

 private:
  static constexpr std::size_t kBufferBytes = 1 << 16;

  // A write that fails after a stop signal (a terminal hung up) ends by the signal.
  [[noreturn]] static void WriteFailed() {
    if (gStopSignal != 0) EndBySignal(gStopSignal);
    throw RunError(std::string("cannot write the names: ") + std::strerror(errno));
  }

  // The buffer through write(2). A stop signal that cuts a write short leaves the output
  // inside a line, which is then written to its end.
  void WriteLines() {
    for (std::size_t done = 0; done < used_;) {
      const ssize_t n = ::write(fd_, buffer_.get() + done, used_ - done);
      if (n < 0 && errno != EINTR) WriteFailed();
      if (n > 0) done += static_cast<std::size_t>(n);
      if (gStopSignal != 0 && done < used_) {
        const std::string_view rest(buffer_.get() + done, used_ - done);
        if (done != 0 && buffer_[done - 1] != '\n') WriteWhole(rest.substr(0, rest.find('\n') + 1));
        EndBySignal(gStopSignal);
      }
    }
  }

  void WriteWhole(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno != EINTR) return;  // the run ends anyway
      if (n > 0) bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  std::FILE* out_;
  int fd_;
  // On the heap: a thread's stack may be as small as 64 KiB.
  std::unique_ptr<char[]> buffer_ = std::make_unique<char[]>(kBufferBytes);
  std::size_t used_ = 0;
};

const char* LanguageName(Language language) {
  return language == Language::Russian ? "Russian" : "English";
}

// Weights that make no name came from the step that last set the language's weights.
std::string NoNameError(const Options& options, Language language) {
  return options.weightSource[static_cast<std::size_t>(language)] + ": no " +
         LanguageName(language) + " name can be made from the weights it gives";
}

void PutNames(const NameMaker& maker, std::uint32_t& seed, Language language,
              std::uint64_t count, NameWriter& writer, const Options& options) {
  if (!MakeNames(maker, seed, count, writer)) throw RunError(NoNameError(options, language));
}

void PutFilteredNames(const NameMaker& maker, std::uint32_t& seed, Language language,
                      std::uint64_t count, NameWriter& writer, NameFilter& filter,
                      const Options& options) {
  switch (MakeFilteredNames(maker, seed, count, filter, writer)) {
    case FilteredRun::kDone:
      return;
    case FilteredRun::kNoName:
      throw RunError(NoNameError(options, language));
    case FilteredRun::kExhausted:
      writer.Flush();  // the names that passed are kept
      throw RunError(std::to_string(kMaxRefusedInRow) + " " + LanguageName(language) +
                     " names in a row failed the filters (" + options.filterOptions + ")");
  }
}

void Generate(const Options& options, const WeightTables& tables, NameFilter* filter,
              std::FILE* out) {
  std::uint32_t seed = *options.seed;  // RunCli has filled it in from the tick count
  const StopSignals stopSignals;
  NameWriter writer(out);
  const auto put = [&](const NameMaker& maker, Language language, std::uint64_t count) {
    if (filter)
      PutFilteredNames(maker, seed, language, count, writer, *filter, options);
    else
      PutNames(maker, seed, language, count, writer, options);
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
  writer.Finish();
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

// One of `names`, told in the program's words; the help shows them as {a,b}.
CLI::Validator OneOf(std::vector<std::string> names) {
  std::string list, shown;
  for (const std::string& name : names) shown += (shown.empty() ? "{" : ",") + name;
  for (std::size_t i = 0; i < names.size(); ++i)
    list += (i == 0 ? "" : i + 1 == names.size() ? (names.size() == 2 ? " or " : ", or ") : ", ") +
            names[i];
  return CLI::Validator(
      [names, list](const std::string& text) -> std::string {
        if (std::find(names.begin(), names.end(), text) != names.end()) return {};
        return "'" + text + "' is not " + (names.size() == 2 ? "" : "one of ") + list;
      },
      shown + "}");
}

// Help and version text fail as loudly as names do when the output cannot take them.
int PrintText(const std::string& text, const char* what, std::FILE* out, std::FILE* err) {
  if (std::fputs(text.c_str(), out) < 0 || std::fflush(out) != 0) {
    std::fprintf(err, "%s: cannot write the %s: %s\n", kProgram, what, std::strerror(errno));
    return kExitBadInput;
  }
  return kExitOk;
}

// Bad usage: what the parser found, in the program's words.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

int UsageFailed(const std::string& message, std::FILE* err) {
  std::fprintf(err, "%s: %s (see --help)\n", kProgram, message.c_str());
  return kExitUsage;
}

// The command line's options, each bound to the run's Options or to a value of its own
// until parsing is done.
class CommandLine {
 public:
  explicit CommandLine(Options& options) : options_(options) {
    app_.set_version_flag("--version", std::string(kProgram) + " " + kVersionText);
    app_.footer(
        "Weight options act in the order given, starting from weight 10 for every letter.\n"
        "Filters throw failing names away and take the next from the same stream.\n\n"
        "Twenty different English names of 5 to 8 letters, none containing a word of a list:\n"
        "  sorvane-cli --lang en --count 20 --unique --min-length 5 --max-length 8 "
        "--exclude my-words.txt");
    // Words the parser does not take are told apart in Parse, in the program's words.
    app_.allow_extras();
    seed_ = AddNumber("--seed", seedValue_,
                      "Seed the random source (0..4294967295); default: "
                      "milliseconds since boot, printed to stderr",
                      UINT32_MAX);
    auto* batches =
        AddNumber("--batches", options.batches, "Number of batches (default 1)", UINT64_MAX);
    lang_ = app_.add_option("--lang", langValue_, "Only one language: ru or en")
                ->check(OneOf({"ru", "en"}));
    once_.push_back(lang_);
    AddNumber("--count", options.count, "With --lang: this many names (default 5)", UINT64_MAX)
        ->needs(lang_);
    batches->excludes(lang_);
    AddWeightSteps();
    FilterOptions& filters = options.filters;
    unique_ = app_.add_flag("--unique", filters.unique,
                            "Filter: never print the same name twice in one run");
    min_ = AddNumber("--min-length", filters.minLength, "Filter: only names of at least N letters",
                     UINT64_MAX);
    max_ = AddNumber("--max-length", filters.maxLength, "Filter: only names of at most N letters",
                     UINT64_MAX);
    exclude_ = app_.add_option("--exclude", options.excludeFiles,
                               "Filter: never print a name that contains a line of FILE, in any "
                               "case (UTF-8 or Windows-1251; blank lines ignored); may be repeated")
                   ->type_name("FILE")
                   ->expected(1)
                   ->take_all();
    for (CLI::Option* option : once_)
      option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  }

  // The exit status of a run that ends with parsing (help, version, bad usage), or none.
  std::optional<int> Parse(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    try {
      app_.parse(argc, argv);
      for (const std::string& extra : app_.remaining())
        if (extra != "--")  // the end of the options, which none follows here
          throw UsageError(extra + (extra.starts_with("-") ? ": no such option" : ": not an option"));
      for (const CLI::Option* option : once_)
        if (option->count() > 1) throw UsageError(option->get_name() + ": given more than once");
      const FilterOptions& filters = options_.filters;
      if (*min_ && *max_ && filters.minLength > filters.maxLength)
        throw UsageError("--min-length: larger than --max-length");
    } catch (const CLI::CallForHelp&) {
      return PrintText(app_.help(), "help", out, err);
    } catch (const CLI::CallForVersion& e) {
      return PrintText(std::string(e.what()) + "\n", "version", out, err);
    } catch (const CLI::RequiresError&) {
      return UsageFailed("--count: only with --lang", err);  // the one option that needs another
    } catch (const CLI::ExcludesError&) {
      return UsageFailed("--batches: not with --lang", err);  // the one pair that excludes
    } catch (const CLI::ArgumentMismatch& e) {
      // Only an option's value can be missing: the others are counted above.
      const std::string what = e.what();
      return UsageFailed(what.substr(0, what.find(':')) + ": needs a value", err);
    } catch (const CLI::ConversionError&) {
      return UsageFailed("--unique: takes no value", err);  // the one flag that can be given one
    } catch (const CLI::ParseError& e) {
      return UsageFailed(e.what(), err);  // the validators' own messages, after the option
    } catch (const UsageError& e) {
      return UsageFailed(e.what(), err);
    }
    return std::nullopt;
  }

  // What the parsed options leave to be worked out: the steps, the filters as given, the seed
  // and the language.
  void Fill() {
    BuildSteps(app_.parse_order(), stepOptions_, options_);
    // The filters as given, for the message of a run that gives up on them.
    const auto describe = [this](const CLI::Option* option, const std::string& value) {
      if (!*option) return;
      if (!options_.filterOptions.empty()) options_.filterOptions += ' ';
      options_.filterOptions += option->get_name() + (value.empty() ? "" : " " + value);
    };
    describe(unique_, "");
    describe(min_, std::to_string(options_.filters.minLength));
    describe(max_, std::to_string(options_.filters.maxLength));
    for (const std::string& file : options_.excludeFiles) describe(exclude_, file);
    if (*seed_) options_.seed = seedValue_;
    if (*lang_) options_.language = langValue_ == "ru" ? Language::Russian : Language::English;
  }

 private:
  // Digits only, up to `max`, shown as N in the help.
  template <class Value>
  CLI::Option* AddNumber(const char* name, Value& value, const char* help, std::uint64_t max) {
    CLI::Option* option = app_.add_option(name, value, help)->type_name("N")->check(WholeNumber(max));
    once_.push_back(option);
    return option;
  }

  // Weight options may repeat and act in the order given, so each keeps all its values and
  // the steps are rebuilt from the parse order.
  CLI::Option* AddStep(const std::string& name, const std::string& help, WeightStep::Kind kind,
                       Language language = Language::Russian) {
    CLI::Option* option = app_.add_option(name)->description(help)->expected(1)->take_all();
    stepOptions_.emplace(option, WeightStep{kind, language, {}});
    return option;
  }

  void AddWeightSteps() {
    using Kind = WeightStep::Kind;
    AddStep("--load", "Load weights from a .svs file", Kind::Load)->type_name("FILE");
    AddStep("--save", "Save the current weights to FILE, exactly that path", Kind::Save)
        ->type_name("FILE");
    std::vector<std::string> presets;
    for (const auto& entry : kPresetNames) presets.push_back(entry.first);
    AddStep("--preset", "One of the toolbar presets, in toolbar order", Kind::Preset)
        ->type_name("NAME")
        ->check(OneOf(presets));
    for (const Kind kind : {Kind::Samples, Kind::Scale})
      for (const Language language : {Language::Russian, Language::English}) {
        const std::string code = language == Language::Russian ? "ru" : "en";
        const std::string name = LanguageName(language);
        if (kind == Kind::Samples)
          AddStep("--samples-" + code,
                  name + " weights from a file of sample names (UTF-8 or Windows-1251)", kind,
                  language)
              ->type_name("FILE");
        else
          AddStep("--scale-" + code,
                  "Scale the " + name + " weights by F (\".\" as decimal point)", kind, language)
              ->type_name("F");
      }
  }

  Options& options_;
  CLI::App app_{"Sorvane invents pronounceable random names from letter weights.\n"
                "A batch is 5 Russian names, then 5 English names, one per line.",
                kProgram};
  std::uint32_t seedValue_ = 0;
  std::string langValue_;
  std::vector<CLI::Option*> once_;  // options that take a single value
  std::map<const CLI::Option*, WeightStep> stepOptions_;
  CLI::Option *seed_ = nullptr, *lang_ = nullptr, *unique_ = nullptr, *min_ = nullptr,
              *max_ = nullptr, *exclude_ = nullptr;
};

// The options as given, and the steps they ask for, or the exit status of a run that ends
// with parsing.
std::optional<int> ParseOptions(int argc, const char* const* argv, Options& options,
                                std::FILE* out, std::FILE* err) {
  CommandLine commandLine(options);
  if (const std::optional<int> status = commandLine.Parse(argc, argv, out, err)) return status;
  commandLine.Fill();
  return std::nullopt;
}

// Exclusion files are read first, so that one that cannot be read stops the run before
// anything is written. Each is read in pieces, keeping only the lines a name could hold.
std::optional<NameFilter> ReadExclusionFiles(Options& options) {
  for (const std::string& file : options.excludeFiles) {
    try {
      ReadTextFilePieces(file, [&](std::string_view piece) { options.filters.excluded.Read(piece); });
      options.filters.excluded.EndList();
    } catch (const WeightError& e) {
      throw RunError(FileMessage(file, e));
    } catch (const std::bad_alloc&) {
      throw RunError(Quoted(file) + ": too large for --exclude");
    }
  }
  if (!options.filters.Any()) return std::nullopt;
  try {
    return std::optional<NameFilter>(
        std::in_place, options.filters, options.language ? options.count : options.batches * 5);
  } catch (const std::bad_alloc&) {
    if (options.filters.excluded.Empty()) throw;
    std::string files;
    for (const std::string& file : options.excludeFiles)
      files += (files.empty() ? "" : ", ") + Quoted(file);
    throw RunError(files + ": too large for --exclude");
  }
}

// The weights start as the window's do, and every step runs before any name is made, so a
// failed step stops the run before anything else is written.
WeightTables ApplyWeightSteps(Options& options, std::FILE* out, std::FILE* err) {
  WeightTables tables = WeightTables::Filled(kInitialWeight);
  for (const WeightStep& step : options.steps) {
    ApplyStep(step, tables, out, err);
    const std::string source = step.kind == WeightStep::Kind::Load ||
                                       step.kind == WeightStep::Kind::Samples
                                   ? Quoted(step.argument)
                                   : OptionOf(step) + " " + step.argument;
    if (step.kind == WeightStep::Kind::Save) continue;
    if (step.kind == WeightStep::Kind::Samples || step.kind == WeightStep::Kind::Scale)
      options.weightSource[static_cast<std::size_t>(step.language)] = source;
    else
      options.weightSource.fill(source);
  }
  return tables;
}

int Run(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
  Options options;
  if (const std::optional<int> status = ParseOptions(argc, argv, options, out, err))
    return *status;
  if (!options.seed) {
    // Reported so that any run can be repeated with --seed.
    options.seed = TickCount();
    std::fprintf(err, "seed: %u\n", static_cast<unsigned>(*options.seed));
  }
  try {
    std::optional<NameFilter> filter = ReadExclusionFiles(options);
    const WeightTables tables = ApplyWeightSteps(options, out, err);
    Generate(options, tables, filter ? &*filter : nullptr, out);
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
