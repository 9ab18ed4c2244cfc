#include "cli/cli.hpp"

#include <new>
#include <optional>

#include "cli/options.hpp"
#include "cli/run.hpp"
#include "cli/run_error.hpp"
#include "cli/steps.hpp"
#include "platform/system.hpp"

namespace sorvane::cli {
namespace {

int Run(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
  Options options;
  if (const std::optional<int> status = ParseOptions(argc, argv, options, out, err)) return *status;
  if (!options.seed) {
    // Reported so that any run can be repeated with --seed.
    options.seed = SystemRandomSeed();
    std::fprintf(err, "seed: %u\n", static_cast<unsigned>(*options.seed));
    std::fflush(err);  // seen before a long run, where standard error is buffered (Windows)
  }
  try {
    std::optional<NameFilter> filter = ReadExclusionFiles(options);
    Style style;
    const WeightTables tables = ApplyWeightSteps(options, out, err, style);
    Generate(options, tables, style, filter ? &*filter : nullptr, out);
  } catch (const RunError& e) {
    std::fprintf(err, "%s: %s\n", kProgram, e.what());
    return kExitBadInput;
  }
  return kExitOk;
}

}  // namespace
}  // namespace sorvane::cli

namespace sorvane {

int RunCli(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
  try {
    return cli::Run(argc, argv, out, err);
  } catch (const std::bad_alloc&) {
    std::fprintf(err, "%s: %s\n", cli::kProgram, MessageOf(Fault::kMemory));
    return cli::kExitBadInput;
  }
}

}  // namespace sorvane
