#include "cli/cli.hpp"

#include <CLI/CLI.hpp>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "names/alphabet.hpp"
#include "names/generators.hpp"
#include "names/random.hpp"
#include "sorvane/version.hpp"

namespace sorvane {
namespace {

constexpr const char* kProgram = "sorvane-cli";
constexpr int kExitOk = 0;
constexpr int kExitBadInput = 1;
constexpr int kExitUsage = 2;

// A failure of the user's input (file, number, weights); its text is the program's message.
struct InputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Options {
  std::optional<std::uint32_t> seed;
  std::uint64_t batches = 1;
  std::optional<Language> language;
  std::uint64_t count = 5;
};

// Names are written through a large buffer: at tens of millions of names per second, a
// stdio call per name would cost more than making the name.
class NameWriter {
 public:
  explicit NameWriter(std::FILE* out) : out_(out) {}

  void Put(const char32_t* name, std::size_t length) {
    if (buffer_.size() - used_ < kMaxNameLength * 4 + 1) Flush();
    char* p = buffer_.data() + used_;
    for (std::size_t i = 0; i < length; ++i) {
      const char32_t c = name[i];
      if (c < 0x80) {
        *p++ = static_cast<char>(c);
      } else {  // every letter of both alphabets lies below U+0800
        *p++ = static_cast<char>(0xC0 | (c >> 6));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    *p++ = '\n';
    used_ = static_cast<std::size_t>(p - buffer_.data());
  }

  void Flush() {
    if (used_ != 0 && std::fwrite(buffer_.data(), 1, used_, out_) != used_)
      throw InputError(std::string("cannot write the names: ") + std::strerror(errno));
    used_ = 0;
  }

  // Names still in the buffer are dropped, so a failed run prints as little as possible.
  void Discard() { used_ = 0; }

 private:
  std::FILE* out_;
  std::array<char, 1 << 16> buffer_{};
  std::size_t used_ = 0;
};

void PutNames(NameMaker& maker, Language language, std::uint64_t count, NameWriter& writer) {
  std::array<char32_t, kMaxNameLength> name{};
  for (std::uint64_t i = 0; i < count; ++i) {
    std::size_t length = 0;
    if (maker.Make(name.data(), length) == NameMaker::Outcome::Impossible)
      throw InputError(NoNameMessage(language));
    writer.Put(name.data(), length);
  }
}

void Generate(const Options& options, const WeightTables& tables, std::FILE* out) {
  RandSeed = options.seed ? *options.seed : TickCount();
  NameWriter writer(out);
  try {
    if (options.language) {
      NameMaker maker(*options.language, tables);
      PutNames(maker, *options.language, options.count, writer);
    } else {
      NameMaker rus(Language::Russian, tables);
      NameMaker eng(Language::English, tables);
      for (std::uint64_t b = 0; b < options.batches; ++b) {
        PutNames(rus, Language::Russian, 5, writer);
        PutNames(eng, Language::English, 5, writer);
      }
    }
  } catch (...) {
    writer.Discard();
    throw;
  }
  writer.Flush();
  if (std::fflush(out) != 0)
    throw InputError(std::string("cannot write the names: ") + std::strerror(errno));
}

}  // namespace

int RunCli(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
  CLI::App app{"Sorvane invents pronounceable random names from letter weights.\n"
               "A batch is 5 Russian names, then 5 English names, one per line.",
               kProgram};
  app.set_version_flag("--version", std::string(kProgram) + " " + kVersionText);

  Options options;
  std::uint32_t seed = 0;
  std::string lang;
  auto* seedOption =
      app.add_option("--seed", seed, "Seed the random source (0..4294967295); default: "
                                     "milliseconds since boot, printed to stderr");
  auto* batchesOption =
      app.add_option("--batches", options.batches, "Number of batches (default 1)");
  auto* langOption = app.add_option("--lang", lang, "Only one language: ru or en")
                         ->check(CLI::IsMember({"ru", "en"}));
  auto* countOption = app.add_option("--count", options.count,
                                     "With --lang: this many names (default 5)");
  countOption->needs(langOption);
  batchesOption->excludes(langOption);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(app.help().c_str(), out);
    return kExitOk;
  } catch (const CLI::CallForVersion& e) {
    std::fprintf(out, "%s\n", e.what());
    return kExitOk;
  } catch (const CLI::ParseError& e) {
    std::fprintf(err, "%s: %s (see --help)\n", kProgram, e.what());
    return kExitUsage;
  }

  if (*seedOption) options.seed = seed;
  if (*langOption) options.language = lang == "ru" ? Language::Russian : Language::English;
  if (!options.seed) {
    // Reported so that any run can be repeated with --seed.
    options.seed = TickCount();
    std::fprintf(err, "seed: %u\n", static_cast<unsigned>(*options.seed));
  }

  try {
    const WeightTables tables = WeightTables::Filled(kInitialWeight);
    Generate(options, tables, out);
  } catch (const InputError& e) {
    std::fprintf(err, "%s: %s\n", kProgram, e.what());
    return kExitBadInput;
  }
  return kExitOk;
}

}  // namespace sorvane
