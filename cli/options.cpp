#include "cli/options.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <map>
#include <stdexcept>
#include <tuple>

#include "cli/run_error.hpp"
#include "filters/filter_table.hpp"
#include "sorvane/version.hpp"
#include "style/style.hpp"

namespace sorvane::cli {

namespace {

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

// One of `names`, refused in the library's words for `fault`; the help shows them as {a,b}.
CLI::Validator OneOf(const std::vector<std::string>& names, Fault fault) {
  std::string shown;
  for (const std::string& name : names) shown += (shown.empty() ? "{" : ",") + name;
  return CLI::Validator(
      [names, fault](const std::string& text) -> std::string {
        if (std::find(names.begin(), names.end(), text) != names.end()) return {};
        return FaultError(fault, ShownValue(text)).what();
      },
      shown + "}");
}

// Help and version text fail as loudly as names do when the output cannot take them.
int PrintText(const std::string& text, const char* what, std::FILE* out, std::FILE* err) {
  if (std::fputs(text.c_str(), out) < 0 || std::fflush(out) != 0) {
    const std::string reason = SystemErrorText(errno);
    std::fprintf(err, "%s: cannot write the %s to %s: %s\n", kProgram, what,
                 DescriptorName(::fileno(out)).c_str(), reason.c_str());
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
        "Weight and style options act in the order given, starting from weight 10 for every\n"
        "letter and no style.\n"
        "Filters throw failing names away and take the next from the same stream.\n\n"
        "Twenty different English names of 5 to 8 letters, none containing a word of a list:\n"
        "  sorvane-cli --lang en --count 20 --unique --min-length 5 --max-length 8 "
        "--exclude my-words.txt");
    // Words the parser does not take are told apart in Parse, in the program's words.
    app_.allow_extras();
    seed_ = AddNumber("--seed", seedValue_,
                      "Seed the random source (0..4294967295); default: "
                      "drawn from the system's random source, printed to stderr",
                      UINT32_MAX);
    auto* batches =
        AddNumber("--batches", options.batches, "Number of batches (default 1)", UINT64_MAX);
    lang_ = app_.add_option("--lang", langValue_, "Only one language: ru or en")
                ->check(OneOf({"ru", "en"}, Fault::kUnknownLanguage));
    once_.push_back(lang_);
    AddNumber("--count", options.count, "With --lang: this many names (default 5)", UINT64_MAX)
        ->needs(lang_);
    batches->excludes(lang_);
    AddWeightSteps();
    AddFilters();
    for (CLI::Option* option : once_) option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  }

  // The exit status of a run that ends with parsing (help, version, bad usage), or none.
  std::optional<int> Parse(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    // Asked for help, a user gets it, whatever else the line holds that is wrong.
    for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i)
      if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h")
        return PrintText(app_.help(), "help", out, err);
    try {
      CheckValues(argc, argv);
      app_.parse(argc, argv);
      for (const std::string& extra : app_.remaining())
        if (extra != "--")  // the end of the options, which none follows here
          throw UsageError(extra +
                           (extra.starts_with("-") ? ": no such option" : ": not an option"));
      for (const CLI::Option* option : once_)
        if (option->count() > 1) throw UsageError(option->get_name() + ": given more than once");
      SetFilters();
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
    for (const auto& [row, option] : filterOptions_) {
      if (row->kind == FilterKind::kFlag) {
        if (*option) Describe(option->get_name(), "");
        continue;
      }
      for (const std::string& value : option->results()) Describe(option->get_name(), value);
    }
    if (*seed_) options_.seed = seedValue_;
    if (*lang_) options_.language = langValue_ == "ru" ? Language::Russian : Language::English;
  }

 private:
  // What the parser would take silently: an option's value that is the next option (`--load
  // --seed 1` would load a file "--seed"), and a value given to a flag (`--clean=0`), which
  // it would read as "off".
  void CheckValues(int argc, const char* const* argv) const {
    for (int i = 1; i < argc; ++i) {
      const std::string_view arg = argv[i];
      if (arg == "--") return;
      if (const std::size_t equals = arg.find('='); arg.starts_with("--") && equals != arg.npos) {
        const CLI::Option* flag = app_.get_option_no_throw(std::string(arg.substr(0, equals)));
        if (flag != nullptr && flag->get_expected_max() == 0)
          throw UsageError(flag->get_name() + ": takes no value");
      }
      const CLI::Option* option = app_.get_option_no_throw(std::string(arg));
      if (option == nullptr || option->get_expected_max() == 0 || i + 1 >= argc) continue;
      const std::string_view next = argv[i + 1];
      if (next.starts_with("-") &&
          app_.get_option_no_throw(std::string(next.substr(0, next.find('=')))) != nullptr)
        throw UsageError(std::string(arg) + ": needs a value");
    }
  }

  // An option per row of the library's filter table, with the row's words for its help.
  void AddFilters() {
    for (const FilterRow& row : FilterRows()) {
      const std::string name = "--" + std::string(row.option);
      std::string help = "Filter: " + std::string(row.help);
      CLI::Option* option = nullptr;
      switch (row.kind) {
        case FilterKind::kFlag:
          option = app_.add_flag(name)->description(help);
          break;
        case FilterKind::kCount:
          help += " (" + std::to_string(row.min) + ".." + std::to_string(row.max) + ")";
          option = app_.add_option(name)->description(help)->type_name("N");
          break;
        case FilterKind::kText:
          help += "; may be repeated";
          option = app_.add_option(name)->description(help)->type_name("TEXT");
          break;
        case FilterKind::kList:
          help += ", lines of FILE (UTF-8 or Windows-1251; blank lines ignored); may be repeated";
          option = app_.add_option(name)->description(help)->type_name("FILE");
          break;
        case FilterKind::kChoice: {
          std::string shown(row.choices);
          option = app_.add_option(name)->description(help)->type_name(shown);
          break;
        }
      }
      if (row.kind != FilterKind::kFlag) {
        option->expected(1);
        if (row.repeatable) option->take_all();
      }
      if (!row.repeatable) once_.push_back(option);
      filterOptions_.emplace_back(&row, option);
    }
  }

  // Each filter's values set by the library's rules, a refused one named by its option;
  // then what the filters rule out together, before any name.
  void SetFilters() {
    FilterOptions& filters = options_.filters;
    const std::optional<Language> language = LanguageGiven();
    for (const auto& [row, option] : filterOptions_) {
      try {
        FilterOptions alone;  // this option's beginnings or endings alone
        if (row->kind == FilterKind::kFlag) {
          if (*option) SetFilter(filters, *row, "1");
          continue;
        }
        for (const std::string& value : option->results()) {
          // The files are read when the run starts, after every option is known good.
          if (row->kind == FilterKind::kList) {
            options_.excludeFiles.push_back(value);
            continue;
          }
          SetFilter(filters, *row, value);
          if (row->kind == FilterKind::kText) SetFilter(alone, *row, value);
        }
        if (language) CheckOneAlphabet(alone, *language);
      } catch (const FaultError& e) {
        throw UsageError(option->get_name() + ": " + e.what());
      }
    }
    try {
      CheckFilterOptions(filters);
    } catch (const FaultError& e) {
      throw UsageError(e.fault() == Fault::kLengthOrder ? "--min-length: " + std::string(e.what())
                                                        : std::string(e.what()));
    }
  }

  std::optional<Language> LanguageGiven() const {
    if (!*lang_) return std::nullopt;
    return langValue_ == "ru" ? Language::Russian : Language::English;
  }

  // One filter as given, for the message of a run that gives up on them; a value that is
  // not plain text is shown escaped and shortened, as a message shows any value.
  void Describe(const std::string& name, const std::string& value) {
    std::string& text = options_.filterOptions;
    if (!text.empty()) text += ' ';
    text += name;
    if (value.empty()) return;
    const bool plain = value.size() <= 40 && Printable(value) == value &&
                       value.find_first_of(" '") == std::string::npos;
    text += " " + (plain ? value : ShownValue(value));
  }

  // Digits only, up to `max`, shown as N in the help.
  template <class Value>
  CLI::Option* AddNumber(const char* name, Value& value, const char* help, std::uint64_t max) {
    CLI::Option* option =
        app_.add_option(name, value, help)->type_name("N")->check(WholeNumber(max));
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
    for (const Preset& preset : Presets()) presets.emplace_back(preset.name);
    AddStep("--preset", "One of the toolbar presets, in toolbar order", Kind::Preset)
        ->type_name("NAME")
        ->check(OneOf(presets, Fault::kUnknownPreset));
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
          AddStep("--scale-" + code, "Scale the " + name + " weights by F (\".\" as decimal point)",
                  kind, language)
              ->type_name("F");
      }
    for (const Language language : {Language::Russian, Language::English})
      AddStep(std::string("--learn-") + (language == Language::Russian ? "ru" : "en"),
              std::string("Make the ") + LanguageName(language) +
                  " names in the style of a file of sample names (read as --samples-" +
                  (language == Language::Russian ? "ru" : "en") + " reads it)",
              Kind::LearnStyle, language)
          ->type_name("FILE");
    std::string builtins;
    for (const std::string_view name : BuiltinStyleNames())
      builtins += (builtins.empty() ? "" : ", ") + std::string(name);
    AddStep("--style",
            "Make names in a saved style (a style file) or a built-in one (" + builtins +
                "); a language the style has nothing for keeps its weights",
            Kind::UseStyle)
        ->type_name("FILE|NAME");
    AddStep("--save-style", "Save the style learned or chosen so far to FILE", Kind::SaveStyle)
        ->type_name("FILE");
  }

  Options& options_;
  CLI::App app_{
      "Sorvane invents pronounceable random names from letter weights.\n"
      "A batch is 5 Russian names, then 5 English names, one per line.",
      kProgram};
  std::uint32_t seedValue_ = 0;
  std::string langValue_;
  std::vector<CLI::Option*> once_;  // options that take a single value
  std::map<const CLI::Option*, WeightStep> stepOptions_;
  std::vector<std::pair<const FilterRow*, CLI::Option*>> filterOptions_;
  CLI::Option *seed_ = nullptr, *lang_ = nullptr;
};

}  // namespace

std::optional<int> ParseOptions(int argc, const char* const* argv, Options& options, std::FILE* out,
                                std::FILE* err) {
  CommandLine commandLine(options);
  if (const std::optional<int> status = commandLine.Parse(argc, argv, out, err)) return status;
  commandLine.Fill();
  return std::nullopt;
}

}  // namespace sorvane::cli
