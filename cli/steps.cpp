#include "cli/steps.hpp"

#include <array>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "cli/run_error.hpp"
#include "cli/stop.hpp"
#include "names/generators.hpp"
#include "platform/files.hpp"

namespace sorvane::cli {
namespace {

// A file name as the messages show it: control characters escaped, so that the message
// stays one line, and in quotes where it is empty, has blanks or had anything escaped, which
// would otherwise hide where it starts and ends.
std::string Quoted(const std::string& path) {
  const std::string shown = Printable(path);
  if (!shown.empty() && shown == path && path.find(' ') == std::string::npos) return path;
  std::string quoted = "'";
  for (const char c : shown) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// "<file>: <message>"; the message has the system's own words where the program's is one of
// several it shares (a folder and a read-only disk are both "File access denied").
std::string FileMessage(const std::string& path, const FaultError& error) {
  return Quoted(path) + ": " + error.what();
}

// The one of `streams` open on the file `path` names, so that /dev/stdout, /proc/self/fd/1
// and the file's own name are all found.
std::FILE* StreamBehind(const std::string& path, std::initializer_list<std::FILE*> streams) {
  const std::filesystem::path file = PathFromUtf8(path);
  for (std::FILE* stream : streams)
    if (IsSameFile(stream, file)) return stream;
  return nullptr;
}

// Saves the bytes of a weight or style file.
void Save(const std::string& path, const std::string& bytes, std::FILE* out, std::FILE* err) {
  std::FILE* stream = StreamBehind(path, {out, err});
  // A closed descriptor's name (--save /dev/stdout >&-) is no folder to make a file in.
  if (const std::optional<int> fd = ClosedDescriptorNamed(path))
    throw RunError(Quoted(path) + ": " + DescriptorName(*fd) + " is closed");
  if (stream == nullptr) {
    SaveGuard guard;
    return SaveTextFile(PathFromUtf8(path), bytes, &guard);
  }
  // Replacing the file behind an open stream would send all that follows to a file no
  // longer there (`--save /dev/stdout >out.txt` would lose the names), so the file goes
  // through the stream, in order with the rest.
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size() ||
      std::fflush(stream) != 0)
    throw RunError(Quoted(path) + ": " + SystemErrorText(errno));
}

void ApplyWeightStep(const WeightStep& step, WeightTables& tables, Style& style, std::FILE* out,
                     std::FILE* err) {
  switch (step.kind) {
    case WeightStep::Kind::Load:
      tables = ClampedWeights(LoadWeightFile(PathFromUtf8(step.argument)));
      break;
    case WeightStep::Kind::Save:
      Save(step.argument, FormatWeightFile(tables), out, err);
      break;
    case WeightStep::Kind::Preset: {
      const Preset& preset = GetPreset(*PresetNamed(step.argument));  // the option checks
      WeightsFromSamples(preset.russian, Language::Russian, tables);
      WeightsFromSamples(preset.english, Language::English, tables);
      break;
    }
    case WeightStep::Kind::Samples:
      WeightsFromSampleFile(PathFromUtf8(step.argument), step.language, tables);
      break;
    case WeightStep::Kind::Scale:
      ScaleWeights(step.language, ReadFactor(step.argument), tables);
      break;
    case WeightStep::Kind::LearnStyle:
      style.languages[static_cast<std::size_t>(step.language)] =
          std::make_shared<const StyleCounts>(
              LearnStyleFromFile(PathFromUtf8(step.argument), step.language));
      break;
    case WeightStep::Kind::UseStyle:
      // A built-in's name before a file's: "./given" names the file.
      if (std::optional<Style> builtin = BuiltinStyle(step.argument))
        style = std::move(*builtin);
      else
        style = LoadStyleFile(PathFromUtf8(step.argument));
      break;
    case WeightStep::Kind::SaveStyle:
      if (style.Empty())
        throw RunError(Quoted(step.argument) +
                       ": no style to save (--learn-ru, --learn-en or --style before it)");
      Save(step.argument, FormatStyleFile(style), out, err);
      break;
  }
}

// The option that asked for a step, as typed.
std::string OptionOf(const WeightStep& step) {
  const std::string code = step.language == Language::Russian ? "ru" : "en";
  switch (step.kind) {
    case WeightStep::Kind::Load:
      return "--load";
    case WeightStep::Kind::Save:
      return "--save";
    case WeightStep::Kind::Preset:
      return "--preset";
    case WeightStep::Kind::Samples:
      return "--samples-" + code;
    case WeightStep::Kind::Scale:
      return "--scale-" + code;
    case WeightStep::Kind::LearnStyle:
      return "--learn-" + code;
    case WeightStep::Kind::UseStyle:
      return "--style";
    case WeightStep::Kind::SaveStyle:
      return "--save-style";
  }
  return {};
}

void ApplyStep(const WeightStep& step, WeightTables& tables, Style& style, std::FILE* out,
               std::FILE* err) {
  try {
    ApplyWeightStep(step, tables, style, out, err);
  } catch (const FaultError& e) {
    using Kind = WeightStep::Kind;
    const bool namesAFile = step.kind == Kind::Load || step.kind == Kind::Save ||
                            step.kind == Kind::Samples || step.kind == Kind::LearnStyle ||
                            step.kind == Kind::UseStyle || step.kind == Kind::SaveStyle;
    // A factor's message quotes the text as typed, which may hold control characters.
    throw RunError(namesAFile ? FileMessage(step.argument, e)
                              : OptionOf(step) + ": " + Printable(e.what()));
  }
}

// Every exclusion file, for a message about the lists as a whole.
std::string ExclusionFiles(const Options& options) {
  std::string files;
  for (const std::string& file : options.excludeFiles)
    files += (files.empty() ? "" : ", ") + Quoted(file);
  return files;
}

bool MakesNoName(Language language, const WeightTables& tables) {
  const NameMaker maker(language, tables);
  std::uint32_t seed = 0;
  std::array<char32_t, kMaxNameLength> name{};
  return maker.MakeFrom(seed, name).outcome == NameMaker::Outcome::Impossible;
}

}  // namespace

std::optional<NameFilter> ReadExclusionFiles(Options& options) {
  for (const std::string& file : options.excludeFiles) {
    try {
      ReadTextFilePieces(PathFromUtf8(file),
                         [&](std::string_view piece) { options.filters.excluded.Read(piece); });
      options.filters.excluded.EndList();
    } catch (const FaultError& e) {
      throw RunError(FileMessage(file, e));
    } catch (const std::bad_alloc&) {
      throw RunError(Quoted(file) + ": " + MessageOf(Fault::kMemory) + " (--exclude)");
    }
  }
  if (!options.filters.Any()) return std::nullopt;
  const std::uint64_t expected = options.language ? options.count : options.batches * kBatchNames;
  try {
    return std::optional<NameFilter>(std::in_place, options.filters, expected);
  } catch (const std::bad_alloc&) {
    // The lists are blamed only when they alone do not fit: the room --unique sets aside
    // for the names it must remember may be what ran out.
    if (options.filters.unique && !options.filters.excluded.Empty()) {
      options.filters.unique = false;
      try {
        const NameFilter listsAlone(options.filters, expected);
      } catch (const std::bad_alloc&) {
        throw RunError(ExclusionFiles(options) + ": " + MessageOf(Fault::kMemory) + " (--exclude)");
      }
      options.filters.unique = true;
    }
    if (options.filters.unique)
      throw RunError(std::string("--unique: ") + MessageOf(Fault::kMemory));
    if (options.filters.excluded.Empty()) throw;
    throw RunError(ExclusionFiles(options) + ": " + MessageOf(Fault::kMemory) + " (--exclude)");
  }
}

WeightTables ApplyWeightSteps(Options& options, std::FILE* out, std::FILE* err, Style& style) {
  WeightTables tables = WeightTables::Filled(kInitialWeight);
  for (const WeightStep& step : options.steps) {
    // Scaling weights that already make no name does not make it so: the step that gave
    // them stays the one to blame.
    if (step.kind == WeightStep::Kind::Scale && MakesNoName(step.language, tables)) {
      ApplyStep(step, tables, style, out, err);
      continue;
    }
    ApplyStep(step, tables, style, out, err);
    // Names that cannot be made are told by what made the style, as by what gave weights.
    if (step.kind == WeightStep::Kind::LearnStyle)
      options.weightSource[static_cast<std::size_t>(step.language)] = Quoted(step.argument);
    if (step.kind == WeightStep::Kind::UseStyle)
      for (const Language language : {Language::Russian, Language::English})
        if (style.Of(language) != nullptr)
          options.weightSource[static_cast<std::size_t>(language)] =
              BuiltinStyle(step.argument) ? "--style " + step.argument : Quoted(step.argument);
    if (step.kind == WeightStep::Kind::LearnStyle || step.kind == WeightStep::Kind::UseStyle ||
        step.kind == WeightStep::Kind::SaveStyle)
      continue;
    const std::string source =
        step.kind == WeightStep::Kind::Load || step.kind == WeightStep::Kind::Samples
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

}  // namespace sorvane::cli
