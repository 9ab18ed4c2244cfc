#include "cli/steps.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>
#include <string_view>

#include "cli/run_error.hpp"

namespace sorvane::cli {
namespace {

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

void ApplyWeightStep(const WeightStep& step, WeightTables& tables, std::FILE* out, std::FILE* err) {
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

}  // namespace

std::optional<NameFilter> ReadExclusionFiles(Options& options) {
  for (const std::string& file : options.excludeFiles) {
    try {
      ReadTextFilePieces(file,
                         [&](std::string_view piece) { options.filters.excluded.Read(piece); });
      options.filters.excluded.EndList();
    } catch (const WeightError& e) {
      throw RunError(FileMessage(file, e));
    } catch (const std::bad_alloc&) {
      throw RunError(Quoted(file) + ": too large for --exclude");
    }
  }
  if (!options.filters.Any()) return std::nullopt;
  try {
    return std::optional<NameFilter>(std::in_place, options.filters,
                                     options.language ? options.count : options.batches * 5);
  } catch (const std::bad_alloc&) {
    if (options.filters.excluded.Empty()) throw;
    std::string files;
    for (const std::string& file : options.excludeFiles)
      files += (files.empty() ? "" : ", ") + Quoted(file);
    throw RunError(files + ": too large for --exclude");
  }
}

WeightTables ApplyWeightSteps(Options& options, std::FILE* out, std::FILE* err) {
  WeightTables tables = WeightTables::Filled(kInitialWeight);
  for (const WeightStep& step : options.steps) {
    ApplyStep(step, tables, out, err);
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
