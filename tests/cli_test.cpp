#include "cli/cli.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "filters/filter_table.hpp"
#include "filters/filters.hpp"
#include "filters/rude_words.hpp"
#include "names/alphabet.hpp"
#include "names/bulk.hpp"
#include "names/generators.hpp"
#include "names/utf8.hpp"
#include "sorvane/version.hpp"
#include "style/style.hpp"
#include "tests/golden.hpp"
#include "tests/judge_one.hpp"
#include "tests/names_support.hpp"
#include "tests/support.hpp"
#include "tests/temp_dir.hpp"

namespace {

struct CliRun {
  int status;
  std::string out, err;
};

std::string ReadAll(std::FILE* f) {
  std::rewind(f);
  std::string s;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
  std::fclose(f);
  return s;
}

// `outPath`, when given, is opened as the output instead of a file the test reads back.
CliRun Cli(std::vector<const char*> args, const char* outPath = nullptr) {
  args.insert(args.begin(), "sorvane-cli");
  std::FILE* out = outPath ? std::fopen(outPath, "w") : std::tmpfile();
  std::FILE* err = std::tmpfile();
  const int status = sorvane::RunCli(static_cast<int>(args.size()), args.data(), out, err);
  return {status, ReadAll(out), ReadAll(err)};
}

}  // namespace

TEST(output, SeedTwoPrintsTheFirstBatch) {
  const CliRun r = Cli({"--seed", "2"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, sorvane::golden::kSeedTwoBatch);
  EXPECT_EQ(r.err, "");
}

TEST(output, BatchesContinueOneStream) {
  const CliRun two = Cli({"--seed", "0", "--batches", "2"});
  EXPECT_EQ(two.status, 0);
  EXPECT_TRUE(
      two.out.starts_with("Чи\nКави\nЮемуч\nЧен\nТюв\nSa\nCweafeq\nCaoscarpi\nRmu\nOmdox\n"));
  EXPECT_EQ(std::count(two.out.begin(), two.out.end(), '\n'), 20);
  EXPECT_EQ(Cli({"--seed", "0", "--batches", "0"}).out, "");
}

TEST(output, OneLanguage) {
  EXPECT_EQ(Cli({"--seed", "0", "--lang", "en"}).out, "Wef\nCahtu\nFivmytydoot\nUrawb\nDcyh\n");
  EXPECT_EQ(Cli({"--seed", "0", "--lang", "ru", "--count", "3"}).out, "Чи\nКави\nЮемуч\n");
  EXPECT_EQ(Cli({"--seed", "0", "--lang", "ru", "--count", "0"}).out, "");
  EXPECT_EQ(Cli({"--seed=4294967295", "--lang", "en", "--count", "1"}).status, 0);
}

// A full disk, with few names and with enough for the second thread to be running.
TEST(output, AWriteErrorEndsTheRunWithAMessage) {
  for (const char* count : {"5", "300000"}) {
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
#ifdef _WIN32
    // No /proc there to name a descriptor's file by.
    const std::string where = "descriptor " + std::to_string(_fileno(full));
#else
    const std::string where = "/dev/full";
#endif
    std::FILE* err = std::tmpfile();
    const char* args[] = {"sorvane-cli", "--seed", "1", "--lang", "en", "--count", count};
    EXPECT_EQ(sorvane::RunCli(7, args, full, err), 1) << count;
    std::fclose(full);
    EXPECT_EQ(ReadAll(err), "sorvane-cli: cannot write the names to " + where + ": Disk full\n")
        << count;
  }
}

TEST(output, WithoutSeedTheSeedIsReported) {
  const CliRun r = Cli({"--lang", "en", "--count", "1"});
  EXPECT_EQ(r.status, 0);
  unsigned seed = 0;
  ASSERT_EQ(std::sscanf(r.err.c_str(), "seed: %u\n", &seed), 1) << r.err;
  const std::string seedText = std::to_string(seed);
  EXPECT_EQ(Cli({"--seed", seedText.c_str(), "--lang", "en", "--count", "1"}).out, r.out);
}

// Names are printed either made straight into lines or, when filters take them first,
// converted eight letters at a time, the last eight only for the few names longer than 16:
// either way every name comes out whole, up to the first long one of a stream.
TEST(output, EveryNameIsPrintedWhole) {
  using namespace sorvane;
  for (const Language lang : {Language::Russian, Language::English}) {
    const NameMaker maker(lang, WeightTables::Filled(kInitialWeight));
    std::uint32_t seed = 1;
    std::string want;
    std::size_t count = 0;
    for (std::size_t length = 0; length <= 16; ++count) {
      std::array<char32_t, kMaxNameLength> name{};
      length = maker.MakeFrom(seed, name).length;
      want += ToUtf8(std::u32string_view(name.data(), length)) + "\n";
    }
    const std::string n = std::to_string(count);
    const char* language = lang == Language::Russian ? "ru" : "en";
    for (const bool filtered : {false, true}) {
      std::vector<const char*> args = {"--seed", "1", "--lang", language, "--count", n.c_str()};
      if (filtered) args.insert(args.end(), {"--min-length", "1", "--max-length", "24"});
      const CliRun run = Cli(args);
      EXPECT_EQ(run.status, 0);
      EXPECT_TRUE(run.out == want)
          << "the first " << n << " names differ" << (filtered ? " (filtered)" : "");
    }
  }
}

TEST(usage, HelpAndVersion) {
  const CliRun help = Cli({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--seed"), std::string::npos);
  // Every filter of the library's table is an option.
  for (const sorvane::FilterRow& row : sorvane::FilterRows())
    EXPECT_NE(help.out.find("--" + std::string(row.option)), std::string::npos) << row.option;
  // Asked for, help wins over any other mistake on the line.
  for (const std::vector<const char*>& args : {std::vector<const char*>{"--seed", "abc", "--help"},
                                               {"--frobnicate", "--help"},
                                               {"--clean=0", "-h"},
                                               {"--help", "--max-length", "1"}}) {
    const CliRun r = Cli(args);
    EXPECT_EQ(r.status, 0) << args[0];
    EXPECT_TRUE(r.out == help.out) << args[0];
    EXPECT_EQ(r.err, "") << args[0];
  }
  const CliRun version = Cli({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("sorvane-cli ") + sorvane::kVersionText + "\n");
}

// ---------------------------------------------------------------- weight options

namespace {

using namespace sorvane::support;
using namespace sorvane::testing_files;

// Runs with a fixed seed and one English name, so only the weight steps can fail.
CliRun Steps(std::vector<const char*> args) {
  args.insert(args.begin(), {"--seed", "1", "--lang", "en", "--count", "1"});
  return Cli(std::move(args));
}

}  // namespace

TEST(weights, PresetNamesSavesTheSliderValues) {
  const TempDir dir;
  const std::string file = (dir / "x.svs").string();
  const CliRun r = Cli({"--seed", "2", "--preset", "names", "--save", file.c_str()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 10);
  EXPECT_EQ(ReadBytes(file), Lines(sorvane::golden::kNamesPresetWeights));
}

TEST(weights, StepsActInTheOrderGiven) {
  const TempDir dir;
  const std::string first = (dir / "first").string(), second = (dir / "second").string(),
                    third = (dir / "third").string(), fourth = (dir / "fourth").string();
  const CliRun r = Steps(
      {"--save", first.c_str(),                // the start: 10 everywhere
       "--scale-ru", "0.5", "--scale-en=1.5",  // 5 and 15
       "--save", second.c_str(), "--preset", "zero", "--load", first.c_str(),   // the load wins
       "--save", third.c_str(), "--load", second.c_str(), "--preset", "equal",  // the preset wins
       "--save", fourth.c_str()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadBytes(first), Repeat("10\r\n", 59));
  EXPECT_EQ(ReadBytes(second), Repeat("5\r\n", 33) + Repeat("15\r\n", 26));
  EXPECT_EQ(ReadBytes(third), Repeat("10\r\n", 59));
  EXPECT_EQ(ReadBytes(fourth), Repeat("100\r\n", 59));
  // The exact path, no extension added.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"first", "fourth", "second", "third"}));
}

TEST(weights, LoadClampsAndScaleRounds) {
  const TempDir dir;
  const std::string in = (dir / "in.svs").string(), out = (dir / "out.svs").string();
  WriteBytes(in, "150\r\n-5\r\n$19\r\n25 extra\r\n");  // the rest of the file is missing: 0
  const CliRun r = Steps({"--load", in.c_str(), "--scale-ru", "0.5", "--save", out.c_str()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadBytes(out), Lines({50, 0, 12, 12}) + Repeat("0\r\n", 55));
}

TEST(weights, SampleFilesInUtf8AndWindows1251) {
  const TempDir dir;
  const std::string utf8 = (dir / "utf8.txt").string(), cp1251 = (dir / "cp1251.txt").string(),
                    english = (dir / "en.txt").string(), a = (dir / "a.svs").string(),
                    b = (dir / "b.svs").string();
  // "Барбос", "Бобик", "Рекс", "Шарик" in both encodings.
  WriteBytes(utf8,
             "\xD0\x91\xD0\xB0\xD1\x80\xD0\xB1\xD0\xBE\xD1\x81\r\n"
             "\xD0\x91\xD0\xBE\xD0\xB1\xD0\xB8\xD0\xBA\r\n"
             "\xD0\xA0\xD0\xB5\xD0\xBA\xD1\x81\r\n"
             "\xD0\xA8\xD0\xB0\xD1\x80\xD0\xB8\xD0\xBA");
  WriteBytes(cp1251,
             "\xC1\xE0\xF0\xE1\xEE\xF1\r\n\xC1\xEE\xE1\xE8\xEA\r\n\xD0\xE5\xEA\xF1\r\n"
             "\xD8\xE0\xF0\xE8\xEA");
  WriteBytes(english, "Bella\n");
  for (const std::string* russian : {&utf8, &cp1251}) {
    const std::string& target = russian == &utf8 ? a : b;
    const CliRun r = Steps({"--samples-ru", russian->c_str(), "--samples-en", english.c_str(),
                            "--save", target.c_str()});
    EXPECT_EQ(r.status, 0) << r.err;
  }
  const std::string expected =
      Lines({100, 50, 0, 100, 100, 0, 0, 0, 0, 0, 0, 0}) +
      Lines({100, 0, 0, 0, 0, 0, 0, 75, 0, 0, 0, 0, 75, 50, 0, 0, 0, 0, 0, 25, 0}) +
      Lines({100, 100, 0, 0, 0, 0}) +
      Lines({50, 0, 0, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(ReadBytes(a), expected);
  EXPECT_EQ(ReadBytes(b), expected);
}

TEST(weights, AFailedStepStopsTheRun) {
  const TempDir dir;
  const std::string missing = (dir / "missing.svs").string(), out = (dir / "out.svs").string();
  const CliRun r = Steps({"--preset", "names", "--load", missing.c_str(), "--save", out.c_str()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "sorvane-cli: " + missing + ": File not found\n");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{});
}

TEST(weights, ABadFactorStopsTheRun) {
  const TempDir dir;
  const std::string out = (dir / "out.svs").string();
  WriteBytes(out, "old");
  for (const char* factor : {"0,5", "abc", "", "inf", "1e999"}) {
    const CliRun r = Steps({"--scale-en", factor, "--save", out.c_str()});
    EXPECT_EQ(r.status, 1) << factor;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string("sorvane-cli: --scale-en: '") + factor +
                         "' is not a valid floating point value\n");
  }
  EXPECT_EQ(ReadBytes(out), "old");
}

// ---------------------------------------------------------------- faults

namespace {

struct FaultCase {
  std::vector<std::string> args;  // "$D" stands for the test's folder
  int status;
  // The one line on stderr after "sorvane-cli: "; for bad usage, its start.
  std::string message;
  const char* outPath = nullptr;  // the output, when not a file the test reads back
};

std::string InFolder(std::string text, const std::string& folder) {
  for (std::size_t at; (at = text.find("$D")) != std::string::npos;) text.replace(at, 2, folder);
  return text;
}

}  // namespace

TEST(faults, EachEndsWithItsStatusAndOneLine) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX only: its cases use symbolic links and /dev files";
#endif
  const TempDir dir;
  WriteBytes(dir / "binary", std::string("\x7F"
                                         "ELF\x02\x01\x01\0\0\0\x03\0>\0",
                                         14));
  WriteBytes(dir / "text.txt", "Bella\n");
  WriteBytes(dir / "signs.txt", "\xD1\x8A\xD1\x8A qq\n");  // ъ and q open no syllable alone
  fs::create_symlink("l1", dir / "l1");                    // a link to itself
  const std::vector<FaultCase> cases = {
      // Bad usage: exit 2 and a one-line hint.
      {{"--frobnicate"}, 2, "--frobnicate: no such option"},
      {{"stray"}, 2, "stray: not an option"},
      {{"--seed=1", "--seed=2"}, 2, "--seed: given more than once"},
      {{"--lang=en", "--lang", "ru"}, 2, "--lang: given more than once"},
      {{"--unique=maybe"}, 2, "--unique: takes no value"},
      {{"--lang", "fr"}, 2, "--lang: 'fr': No such language: ru or en"},
      {{"--seed"}, 2, "--seed: needs a value"},
      {{"--count", "3"}, 2, "--count: only with --lang"},  // --count belongs to --lang
      {{"--lang", "en", "--batches", "2"}, 2, "--batches: not with --lang"},
      {{"--preset", "loud"},
       2,
       "--preset: 'loud': No such preset: equal, names, hiss, lala or zero"},
      {{"--seed", "4294967296"},
       2,
       "--seed: '4294967296' is not a whole number from 0 to 4294967295"},
      {{"--seed", "-1"}, 2, "--seed: '-1' is not a whole number"},
      {{"--seed", ""}, 2, "--seed: '' is not a whole number"},
      {{"--batches", "-1"}, 2, "--batches: '-1' is not a whole number"},
      {{"--batches", "18446744073709551616"}, 2, "--batches: '18446744073709551616' is not"},
      {{"--batches", ""}, 2, "--batches: '' is not a whole number"},
      {{"--lang", "ru", "--count", "1000000000000000000000000000000"}, 2, "--count: '1000"},
      {{"--count=-1", "--lang=en"}, 2, "--count: '-1' is not a whole number"},
      {{"--lang", "ru", "--count", ""}, 2, "--count: '' is not a whole number"},
      {{"--lang", "en", "--count", "abc"}, 2, "--count: 'abc' is not a whole number"},
      {{"--lang", "en", "--count", "+5"}, 2, "--count: '+5' is not a whole number"},
      {{"--min-length", "5", "--max-length", "3"},
       2,
       "--min-length: The shortest length, 5 letters, is larger than the longest, 3"},
      {{"--min-length", "-1"}, 2, "--min-length: '-1' is not a whole number of letters, 0..24"},
      {{"--max-length", ""}, 2, "--max-length: '' is not a whole number of letters, 2..24"},
      {{"--exclude"}, 2, "--exclude: needs a value"},
      {{"--load", "--seed", "1"}, 2, "--load: needs a value"},  // never a file named --seed
      {{"--load", "--seed"}, 2, "--load: needs a value"},
      {{"--exclude", "--unique", "--seed", "1"}, 2, "--exclude: needs a value"},
      {{"--scale-en", "--lang=en"}, 2, "--scale-en: needs a value"},
      {{"--unique=0"}, 2, "--unique: takes no value"},  // never read as "off"
      {{"--unique=false"}, 2, "--unique: takes no value"},
      {{"--unique=-1"}, 2, "--unique: takes no value"},
      {{"--unique="}, 2, "--unique: takes no value"},
      {{"--clean=0"}, 2, "--clean: takes no value"},  // alike for every flag
      {{"--clean=false"}, 2, "--clean: takes no value"},
      {{"--max-length", "0"}, 2, "--max-length: A longest length of 0 lies outside 2..24 letters"},
      // No name but the empty one is shorter than 2 letters.
      {{"--max-length", "1"}, 2, "--max-length: A longest length of 1 lies outside 2..24 letters"},
      {{"--min-length", "25"},
       2,
       "--min-length: A shortest length of 25 lies outside 0..24 letters"},
      // Bad input: exit 1, the file and the reason.
      {{"--load", "$D/missing"}, 1, "$D/missing: File not found"},
      {{"--samples-ru", "$D/missing"}, 1, "$D/missing: File not found"},
      {{"--load", "$D/text.txt/x"}, 1, "$D/text.txt/x: File not found (Not a directory)"},
      {{"--load", "$D/l1"}, 1, "$D/l1: I/O error 40 (Too many levels of symbolic links)"},
      {{"--load", "$D"}, 1, "$D: File access denied (Is a directory)"},
      {{"--samples-en", "$D"}, 1, "$D: File access denied (Is a directory)"},
      {{"--load", "$D/binary"}, 1, "$D/binary: Invalid numeric input"},
      {{"--load", "$D/text.txt"}, 1, "$D/text.txt: Invalid numeric input"},
      {{"--load", "/dev/zero"}, 1, "/dev/zero: Not a weight file: no 59 values in its first 1 MiB"},
      {{"--samples-en", "$D/binary"}, 1, "$D/binary: Not a text file"},
      {{"--samples-ru", "/dev/zero"}, 1, "/dev/zero: Not a text file"},
      {{"--save", "$D"}, 1, "$D: File access denied (Is a directory)"},
      {{"--save", "$D/no/x.svs"}, 1, "$D/no/x.svs: File not found"},
      {{"--save", ""}, 1, "'': Invalid filename"},
      {{"--load", "$D/no such.svs"}, 1, "'$D/no such.svs': File not found"},
      {{"--load", "$D/two\nlines\x1b"}, 1, "'$D/two\\nlines\\x1B': File not found"},
      {{"--save", "/proc/version"},
       1,
       "/proc/version: No temporary file can be made in /proc: File access denied"},
      {{"--scale-en", "x"}, 1, "--scale-en: 'x' is not a valid floating point value"},
      {{"--scale-ru", "1\n2\x1b\t"},
       1,
       "--scale-ru: '1\\n2\\x1B\\t' is not a valid floating point value"},
      {{"--samples-ru", "$D/text.txt", "--samples-en", "$D/text.txt", "--samples-ru",
        "$D/signs.txt"},
       1,
       "$D/signs.txt: No name can be made from the current weights (Russian)"},
      {{"--samples-en", "$D/signs.txt", "--scale-en", "0.5", "--lang", "en"},
       1,
       "$D/signs.txt: No name can be made from the current weights (English)"},
      {{"--exclude", "$D/missing", "--save", "$D/saved"}, 1, "$D/missing: File not found"},
      {{"--exclude", "$D/text.txt", "--exclude", "$D/binary"}, 1, "$D/binary: Not a text file"},
      // Output that cannot be written: exit 1.
      {{"--lang", "en"}, 1, "cannot write the names to /dev/full: Disk full", "/dev/full"},
      {{"--help"}, 1, "cannot write the help to /dev/full: Disk full", "/dev/full"},
      {{"--version"}, 1, "cannot write the version to /dev/full: Disk full", "/dev/full"},
  };
  const std::string folder = dir.path().string();
  for (const FaultCase& c : cases) {
    std::vector<std::string> args = {"--seed", "1"};
    if (c.status == 2) args.clear();  // bad usage is found before the seed
    for (const std::string& arg : c.args) args.push_back(InFolder(arg, folder));
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    const CliRun r = Cli(argv, c.outPath);
    const std::string expected = "sorvane-cli: " + InFolder(c.message, folder);
    EXPECT_EQ(r.status, c.status) << c.args[0];
    if (!c.outPath) {
      EXPECT_EQ(r.out, "") << c.args[0];
    }
    if (c.status == 2) {
      EXPECT_TRUE(r.err.starts_with(expected)) << r.err;
      EXPECT_TRUE(r.err.ends_with(" (see --help)\n")) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    } else {
      EXPECT_EQ(r.err, expected + "\n");
    }
  }
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"binary", "l1", "signs.txt", "text.txt"}));
}

TEST(weights, SaveOntoAnOutputStreamWritesThroughIt) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX only: it names the stream as /dev/fd/N";
#endif
  // As `--save /dev/stdout >out.txt` and `--save log.txt 2>>log.txt`: replacing the file
  // would send what follows to a file no longer there.
  const TempDir dir;
  const std::string out = (dir / "out.txt").string(), log = (dir / "log.txt").string();
  WriteBytes(log, "old\n");
  std::FILE* outStream = std::fopen(out.c_str(), "w");
  std::FILE* errStream = std::fopen(log.c_str(), "a");
  ASSERT_TRUE(outStream && errStream);
  const std::string stdoutLink = "/dev/fd/" + std::to_string(::fileno(outStream));
  const char* args[] = {
      "sorvane-cli", "--seed", "1",       "--save", stdoutLink.c_str(), "--save", log.c_str(),
      "--lang",      "en",     "--count", "3"};
  EXPECT_EQ(sorvane::RunCli(std::size(args), args, outStream, errStream), 0);
  std::fclose(outStream);
  std::fclose(errStream);
  EXPECT_EQ(ReadBytes(out), Repeat("10\r\n", 59) + "Kace\nUamviw\nWan\n");
  EXPECT_EQ(ReadBytes(log), "old\n" + Repeat("10\r\n", 59));
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"log.txt", "out.txt"}));
}

TEST(weights, EmptyFilesGiveZeroWeights) {
  // An empty weight file loads every weight as 0, an empty sample list makes its language
  // all 0: both print empty names, as the window shows empty fields.
  const TempDir dir;
  const std::string empty = (dir / "empty").string();
  WriteBytes(empty, "");
  const CliRun loaded = Cli({"--seed", "1", "--load", empty.c_str()});
  EXPECT_EQ(loaded.status, 0) << loaded.err;
  EXPECT_EQ(loaded.out, std::string(10, '\n'));
  const CliRun sampled = Cli({"--seed", "1", "--lang", "ru", "--samples-ru", empty.c_str()});
  EXPECT_EQ(sampled.status, 0) << sampled.err;
  EXPECT_EQ(sampled.out, std::string(5, '\n'));
}

TEST(weights, PermissionsAreRespected) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX only: POSIX permission bits; Windows' read-only file is in platform_test";
#endif
  AsUnprivileged([] {
    const TempDir dir;
    const std::string secret = (dir / "secret.svs").string(), target = (dir / "t.svs").string();
    WriteBytes(secret, "1\r\n");
    fs::permissions(secret, fs::perms::none);
    CliRun r = Steps({"--load", secret.c_str()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "sorvane-cli: " + secret + ": File access denied\n");
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    r = Steps({"--save", target.c_str()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "sorvane-cli: " + target + ": No temporary file can be made in " +
                         dir.path().string() + ": File access denied\n");
    // A file that may be written, in a folder that may not: no temporary file can be made.
    const std::string open = (dir / "open.svs").string();
    fs::permissions(dir.path(), fs::perms::owner_all);
    WriteBytes(open, "old");
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    r = Steps({"--save", open.c_str()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "sorvane-cli: " + open + ": No temporary file can be made in " +
                         dir.path().string() + ": File access denied\n");
    EXPECT_EQ(ReadBytes(open), "old");
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"open.svs", "secret.svs"}));
  });
}

TEST(weights, WeightsThatMakeNoNameNameTheirLanguage) {
  const TempDir dir;
  const std::string signs = (dir / "signs.txt").string();
  WriteBytes(signs, "\xD1\x8A\xD1\x8A\n");  // "ъъ": a sign never opens a syllable
  const CliRun r = Cli({"--seed", "1", "--preset", "zero", "--samples-ru", signs.c_str()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "sorvane-cli: " + signs + ": " +
                       sorvane::NoNameMessage(sorvane::Language::Russian) + "\n");
  // The English names alone can still be made: they are all empty.
  EXPECT_EQ(
      Cli({"--seed", "1", "--preset", "zero", "--samples-ru", signs.c_str(), "--lang", "en"}).out,
      std::string(5, '\n'));
}

// ---------------------------------------------------------------- filters

namespace {

std::u32string Upper(const std::string& utf8) {
  return sorvane::UpperRusEng(sorvane::DecodeUtf8(utf8).value());
}

// A filter applied by hand: length in letters, the upper-cased lines it must not contain,
// and the beginnings, endings and last letters (upper case) of which a name needs one each
// (none asked when empty).
struct HandFilter {
  bool unique;
  std::size_t minLength, maxLength;
  std::vector<std::u32string> excluded;
  std::vector<std::u32string> starts = {}, ends = {};
  std::u32string lastLetters = {};

  // `seen`: the names passed so far.
  bool Passes(const std::string& name, std::set<std::string>& seen) const {
    const std::u32string upper = Upper(name);
    if (upper.empty()) return true;
    if (upper.size() < minLength || upper.size() > maxLength) return false;
    for (const std::u32string& line : excluded)
      if (upper.find(line) != std::u32string::npos) return false;
    const auto any = [&upper](const std::vector<std::u32string>& affixes, bool atEnd) {
      return affixes.empty() ||
             std::any_of(affixes.begin(), affixes.end(), [&](const std::u32string& a) {
               return atEnd ? upper.ends_with(a) : upper.starts_with(a);
             });
    };
    if (!any(starts, false) || !any(ends, true)) return false;
    if (!lastLetters.empty() && lastLetters.find(upper.back()) == std::u32string::npos)
      return false;
    return !unique || seen.insert(name).second;
  }
};

// The roots of the built-in list of rude words, upper-cased, as --clean refuses them.
std::vector<std::u32string> RudeRoots() {
  std::vector<std::u32string> roots;
  for (const std::string& root : SplitLines(sorvane::RudeWordList())) roots.push_back(Upper(root));
  return roots;
}

struct FilterCase {
  const char* language;
  std::vector<std::string> args;  // "$D" stands for the test's folder
  HandFilter filter;
};

}  // namespace

TEST(filters, PrintTheUnfilteredStreamLessTheNamesThatFail) {
  const TempDir dir;
  // Blank lines, surrounding blanks and CR are no part of a line; case does not matter.
  WriteBytes(dir / "en.txt", "\xEF\xBB\xBFoo\r\n\n  \tYT \r\nnot a name\n");
  WriteBytes(dir / "more.txt", "w\n");
  WriteBytes(dir / "ru-utf8.txt", "\xD0\x81\r\n\xD0\xB0\xD0\xBA\n");  // "Ё", "ак"
  WriteBytes(dir / "ru-1251.txt", "\xA8\r\n\xE0\xEA\n");              // the same
  const std::vector<FilterCase> cases = {
      // language, filter options, the same by hand: unique, length from, to, excluded
      {"en", {"--unique"}, {true, 0, 99, {}}},
      {"ru", {"--unique"}, {true, 0, 99, {}}},
      {"en", {"--min-length", "7"}, {false, 7, 99, {}}},
      {"ru", {"--max-length", "3"}, {false, 0, 3, {}}},
      {"en", {"--min-length", "4", "--max-length=4"}, {false, 4, 4, {}}},
      {"en",
       {"--exclude", "$D/en.txt", "--exclude", "$D/more.txt"},
       {false, 0, 99, {U"OO", U"YT", U"W"}}},
      {"ru", {"--exclude", "$D/ru-utf8.txt"}, {false, 0, 99, {U"Ё", U"АК"}}},
      {"ru", {"--exclude", "$D/ru-1251.txt"}, {false, 0, 99, {U"Ё", U"АК"}}},
      {"en", {"--unique", "--max-length", "4", "--exclude", "$D/more.txt"}, {true, 0, 4, {U"W"}}},
      // A beginning or ending of the other alphabet leaves a language's names alone.
      {"ru", {"--starts-with", "к", "--starts-with", "K"}, {false, 0, 99, {}, {U"К"}}},
      {"en", {"--starts-with", "к", "--starts-with", "K"}, {false, 0, 99, {}, {U"K"}}},
      {"ru", {"--starts-with", "ка", "--starts-with", "Ё"}, {false, 0, 99, {}, {U"КА", U"Ё"}}},
      {"ru", {"--ends-with", "а", "--ends-with", "ЁЖ"}, {false, 0, 99, {}, {}, {U"А", U"ЁЖ"}}},
      {"en",
       {"--ends-with", "y", "--starts-with", "b", "--ends-with", "EA", "--starts-with", "c",
        "--ends-with", "o", "--ends-with", "I", "--starts-with", "S"},
       {false, 0, 99, {}, {U"B", U"C", U"S"}, {U"Y", U"EA", U"O", U"I"}}},
      // The gender table as the manual page gives it.
      {"ru", {"--gender", "female"}, {false, 0, 99, {}, {}, {}, U"АЯ"}},
      {"ru", {"--gender", "male"}, {false, 0, 99, {}, {}, {}, U"БВГДЖЗЙКЛМНПРСТФХЦЧШЩ"}},
      {"en", {"--gender", "female"}, {false, 0, 99, {}, {}, {}, U"AEI"}},
      {"en", {"--gender", "male"}, {false, 0, 99, {}, {}, {}, U"BCDFGHJKLMNPQRSTVWXZO"}},
      {"ru",
       {"--gender", "male", "--ends-with", "а", "--ends-with", "Н"},
       {false, 0, 99, {}, {}, {U"А", U"Н"}, U"БВГДЖЗЙКЛМНПРСТФХЦЧШЩ"}},
      {"ru", {"--clean"}, {false, 0, 99, RudeRoots()}},
      {"en", {"--clean", "--unique", "--min-length", "3"}, {true, 3, 99, RudeRoots()}},
  };
  const std::string folder = dir.path().string();
  for (const FilterCase& c : cases) {
    const std::vector<std::string> plain =
        SplitLines(Cli({"--seed", "3", "--lang", c.language, "--count", "20000"}).out);
    std::vector<std::string> expected;
    std::set<std::string> seen;
    for (const std::string& name : plain)
      if (expected.size() < 200 && c.filter.Passes(name, seen)) expected.push_back(name);
    ASSERT_EQ(expected.size(), 200u) << c.args[0];
    std::vector<std::string> args = {"--seed", "3", "--lang", c.language, "--count", "200"};
    for (const std::string& arg : c.args) args.push_back(InFolder(arg, folder));
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    const CliRun r = Cli(argv);
    EXPECT_EQ(r.status, 0) << r.err;
    std::string given;
    for (const std::string& arg : c.args) given += " " + arg;
    EXPECT_EQ(SplitLines(r.out), expected) << c.language << given;
  }
  // Enough names for the second thread to make its share, with a filter refusing some.
  const std::vector<std::string> plain =
      SplitLines(Cli({"--seed", "5", "--lang", "en", "--count", "200000"}).out);
  std::vector<std::string> expected;
  for (const std::string& name : plain)
    if (expected.size() < 150000 && name.size() >= 3) expected.push_back(name);
  ASSERT_EQ(expected.size(), 150000u);
  EXPECT_TRUE(
      SplitLines(
          Cli({"--seed", "5", "--lang", "en", "--count", "150000", "--min-length", "3"}).out) ==
      expected);
}

TEST(filters, EachFieldOfABatchGetsTheNextPassingName) {
  // By hand: names made one at a time from the one stream, each field taking the next
  // name of its language that passes.
  const TempDir dir;
  WriteBytes(dir / "words.txt", "E\n\xD0\xB5\n");  // "e", "е"
  const HandFilter filter{true, 3, 99, {U"E", U"Е"}};
  std::set<std::string> seen;
  const sorvane::WeightTables tables = sorvane::WeightTables::Filled(10);
  sorvane::NameMaker rus(sorvane::Language::Russian, tables),
      eng(sorvane::Language::English, tables);
  sorvane::support::RandSeed = 11;
  std::string expected;
  for (int field = 0; field < 40; ++field) {
    sorvane::NameMaker& maker = field % 10 < 5 ? rus : eng;
    for (;;) {
      const std::string name = sorvane::ToUtf8(sorvane::support::MakeName(maker).value());
      if (filter.Passes(name, seen)) {
        expected += name + "\n";
        break;
      }
    }
  }
  const std::string words = (dir / "words.txt").string();
  const CliRun r = Cli({"--seed", "11", "--batches", "4", "--unique", "--min-length", "3",
                        "--exclude", words.c_str()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, expected);
  // Without filters, the batch is what it always was.
  EXPECT_EQ(Cli({"--seed", "2", "--max-length", "24"}).out, Cli({"--seed", "2"}).out);
}

TEST(filters, EmptyNamesPassAndFiltersThatNoNamePassesStop) {
  // All-zero weights make empty names, which are no names: they pass every filter.
  const CliRun empty = Cli({"--seed", "1", "--preset", "zero", "--unique", "--min-length", "3"});
  EXPECT_EQ(empty.status, 0) << empty.err;
  EXPECT_EQ(empty.out, std::string(10, '\n'));
  // Asking for more unique short names than there are prints those there are, then stops.
  const CliRun r =
      Cli({"--seed", "1", "--lang", "en", "--count", "100000", "--unique", "--max-length", "2"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "sorvane-cli: 1000000 names in a row failed the filters "
            "(English: --unique --max-length 2)\n");
  const std::vector<std::string> names = SplitLines(r.out);
  EXPECT_GT(names.size(), 20u);
  EXPECT_LT(names.size(), 27u * 27u);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  for (const std::string& name : names) EXPECT_EQ(name.size(), 2u) << name;
}

TEST(filters, AFilterNoNameCanPassIsRefusedBeforeAnyName) {
  const TempDir dir;
  WriteBytes(dir / "bo.txt", "\xD0\x91\xD0\xBE\n");  // "Бо": weights for б and о alone
  const std::string bo = (dir / "bo.txt").string();
  struct Case {
    std::vector<const char*> args;
    int status;
    const char* err;
  };
  const std::vector<Case> cases = {
      {{"--starts-with", "ъ"},
       1,
       "sorvane-cli: no Russian name can start with \"Ъ\" with these weights\n"},
      {{"--lang", "en", "--preset", "zero", "--samples-en", "/dev/null", "--ends-with", "K"},
       0,
       ""},
      {{"--samples-ru", bo.c_str(), "--gender", "female"},
       1,
       "sorvane-cli: no female Russian name can be made from these weights\n"},
      {{"--lang", "en", "--max-length", "3", "--starts-with", "Mark", "--starts-with", "Ma"},
       0,
       ""},
      // Too long for the longest length, whatever the weights: bad usage.
      {{"--lang", "en", "--max-length", "3", "--starts-with", "Mark"},
       2,
       "sorvane-cli: No English name of at most 3 letters can start with 'MARK' (see --help)\n"},
      {{"--starts-with", "Ka1"},
       2,
       "sorvane-cli: --starts-with: 'Ka1': A beginning or ending must be 1..24 letters of the "
       "Russian or the English alphabet alone (see --help)\n"},
      {{"--ends-with", ""},
       2,
       "sorvane-cli: --ends-with: '': A beginning or ending must be 1..24 letters of the Russian "
       "or the English alphabet alone (see --help)\n"},
      // A Latin K looks like a Cyrillic К, and would be ignored for Russian names.
      {{"--lang", "ru", "--starts-with", "K"},
       2,
       "sorvane-cli: --starts-with: 'K' is in the English alphabet, but only Russian names are "
       "asked for (see --help)\n"},
      // A value is escaped and shortened as a file name is: one line, not a page.
      {{"--ends-with", "Ka\nb\x1b[2J"},
       2,
       "sorvane-cli: --ends-with: 'Ka\\nb\\x1B[2J': A beginning or ending must be 1..24 letters "
       "of the Russian or the English alphabet alone (see --help)\n"},
      {{"--gender", "other"},
       2,
       "sorvane-cli: --gender: 'other' is not female or male (see --help)\n"},
      {{"--gender", "male", "--gender", "female"},
       2,
       "sorvane-cli: --gender: given more than once (see --help)\n"},
  };
  for (const Case& c : cases) {
    std::vector<const char*> args = {"--seed", "4"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun r = Cli(args);
    EXPECT_EQ(r.status, c.status) << c.args[1];
    EXPECT_EQ(r.err, c.err) << c.args[1];
    if (c.status != 0) {
      EXPECT_EQ(r.out, "") << c.args[1];
    }
  }
  // What can only be known by trying gives up after a million names in a row, naming the
  // filters as given.
  const CliRun r = Cli({"--seed", "4", "--lang", "ru", "--starts-with", "Ёё", "--ends-with", "ёё",
                        "--max-length", "2", "--gender", "male", "--clean"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "sorvane-cli: 1000000 names in a row failed the filters (Russian: --max-length 2 "
            "--starts-with Ёё --ends-with ёё --gender male --clean)\n");
}

using sorvane::testing_filters::Passes;

TEST(filters, ExclusionFindsALineAtEveryPlaceInEitherCase) {
  // Names made of a filler letter around a line, at every place and with every tail, and
  // the same with the line's last letter changed; the line in the list is in either case,
  // the name's first letter upper case (so the line's ё can be a name's Ё). The lines of 6
  // and more letters are looked for by four-letter pieces a few places apart.
  struct ExclusionCase {
    sorvane::Language language;
    std::u32string list;
    char32_t filler;
  };
  const std::vector<ExclusionCase> cases = {
      {sorvane::Language::Russian, U"ёлочка\nЖЁЛУДЬ\nрассвет\n", U'у'},
      {sorvane::Language::Russian, U"ёжик\n", U'у'},
      {sorvane::Language::Russian, U"ёж\nЪ\n", U'у'},
      {sorvane::Language::English, U"Quartz\nzephyrs\n", U'o'},
      {sorvane::Language::English, U"jinx\nvow\n", U'e'},
  };
  for (const ExclusionCase& c : cases) {
    sorvane::FilterOptions options;
    options.excluded.AddList(sorvane::ToUtf8(c.list));
    sorvane::NameFilter filter(options);
    std::vector<std::u32string> lines;  // upper case
    for (std::size_t start = 0; start < c.list.size();) {
      const std::size_t end = c.list.find(U'\n', start);
      lines.push_back(sorvane::UpperRusEng(c.list.substr(start, end - start)));
      start = end + 1;
    }
    std::vector<std::u32string> names;
    for (const std::u32string& upperLine : lines)
      for (const bool changed : {false, true})
        for (std::size_t place = 0; place + upperLine.size() <= sorvane::kMaxNameLength; ++place)
          for (std::size_t tail = 0; place + upperLine.size() + tail <= sorvane::kMaxNameLength;
               ++tail) {
            std::u32string line = upperLine;
            for (char32_t& letter : line) letter = letter == U'Ё' ? U'ё' : letter + 0x20;
            if (changed) line.back() = c.filler;
            std::u32string name =
                std::u32string(place, c.filler) + line + std::u32string(tail, c.filler);
            name[0] = sorvane::UpperRusEng(name[0]);
            names.push_back(name);
          }
    // By hand, name by name, and judged as runs of the filtered path are, one name at a
    // time and 64 at once, each in an array whose letters past the name are those of a line.
    std::vector<bool> expected;
    for (const std::u32string& name : names) {
      const std::u32string upper = sorvane::UpperRusEng(name);
      const bool holds = std::any_of(lines.begin(), lines.end(), [&](const std::u32string& line) {
        return upper.find(line) != std::u32string::npos;
      });
      expected.push_back(!holds);
      EXPECT_EQ(Passes(filter, c.language, name), !holds) << sorvane::ToUtf8(name);
    }
    std::vector<std::array<char32_t, sorvane::kMaxNameLength>> arrays(names.size());
    std::vector<std::uint8_t> lengths(names.size());
    for (std::size_t k = 0; k < names.size(); ++k) {
      for (std::size_t i = 0; i < sorvane::kMaxNameLength; ++i)
        arrays[k][i] = i < names[k].size() ? names[k][i] : lines[0][i % lines[0].size()];
      lengths[k] = static_cast<std::uint8_t>(names[k].size());
    }
    for (const std::size_t runSize : {std::size_t{1}, sorvane::kMostLinesAtOnce}) {
      sorvane::FilterJudge judge(filter, c.language);
      std::vector<bool> passed;
      for (std::size_t from = 0; from < names.size(); from += runSize) {
        const std::size_t n = std::min(runSize, names.size() - from);
        std::array<bool, sorvane::kMostLinesAtOnce> passes{};
        const sorvane::FilterJudge::Judged judged =
            judge.Judge(std::span(arrays).subspan(from, n), std::span(lengths).subspan(from, n),
                        names.size() + 1, passes);
        ASSERT_EQ(judged.judged, n);
        EXPECT_EQ(judged.passed,
                  static_cast<std::size_t>(std::count(passes.begin(), passes.begin() + n, true)));
        passed.insert(passed.end(), passes.begin(), passes.begin() + n);
      }
      EXPECT_TRUE(passed == expected) << sorvane::ToUtf8(c.list) << ", runs of " << runSize;
    }
  }
}

// A run ends after a million names refused in a row, not after a million refused in all.
TEST(filters, OnlyRefusalsInARowEndARun) {
  using namespace sorvane;
  FilterOptions options;
  options.minLength = 2;
  NameFilter filter(options);
  // Batches of 64: one name that passes ("Abc"), then 63 of one letter that do not.
  constexpr std::size_t kBatch = 64;
  std::vector<std::array<char32_t, kMaxNameLength>> names(kBatch);
  std::vector<std::uint8_t> lengths(kBatch, 1);
  for (auto& name : names) name.fill(U'a'), name[0] = U'A', name[1] = U'b', name[2] = U'c';
  lengths[0] = 3;
  const std::vector<std::array<char32_t, kMaxNameLength>> refused(kBatch, names[1]);
  const std::vector<std::uint8_t> refusedLengths(kBatch, 1);
  const std::uint64_t batches = kMaxRefusedInRow / (kBatch - 1) + 2;
  FilterJudge judge(filter, Language::English);
  std::array<bool, kBatch> passes{};
  for (std::uint64_t b = 0; b < batches; ++b) {
    const FilterJudge::Judged judged = judge.Judge(names, lengths, UINT64_MAX, passes);
    ASSERT_TRUE(judged.judged == kBatch && judged.passed == 1 && !judged.exhausted)
        << "batch " << b;
    ASSERT_TRUE(passes[0] && std::count(passes.begin(), passes.end(), true) == 1) << "batch " << b;
  }
  // 63 refused already: the run ends on the millionth in a row, part-way into a batch.
  const std::uint64_t toGo = kMaxRefusedInRow - (kBatch - 1);
  for (std::uint64_t b = 0; b < toGo / kBatch; ++b)
    ASSERT_FALSE(judge.Judge(refused, refusedLengths, UINT64_MAX, passes).exhausted);
  const FilterJudge::Judged last = judge.Judge(refused, refusedLengths, UINT64_MAX, passes);
  EXPECT_TRUE(last.exhausted);
  EXPECT_EQ(last.judged, toGo % kBatch);
  EXPECT_EQ(last.passed, 0u);
}

TEST(filters, UniqueRemembersEveryNameAsItsTableGrows) {
  // The table starts small and doubles many times; every name is new once.
  sorvane::FilterOptions options;
  options.unique = true;
  sorvane::NameFilter filter(options);
  const auto name = [](int i) {
    std::u32string letters = U"B";
    for (; i > 0; i /= 26) letters += U'a' + static_cast<char32_t>(i % 26);
    return letters;
  };
  constexpr int kNames = 200000;
  int passed = 0;
  for (int i = 0; i < kNames; ++i) passed += Passes(filter, sorvane::Language::English, name(i));
  EXPECT_EQ(passed, kNames);
  int again = 0;
  for (int i = 0; i < kNames; i += 7) again += Passes(filter, sorvane::Language::English, name(i));
  EXPECT_EQ(again, 0);
  // The same letters in the other language's table are another name.
  EXPECT_TRUE(Passes(filter, sorvane::Language::Russian, U"Ба"));
  EXPECT_FALSE(Passes(filter, sorvane::Language::Russian, U"Ба"));
}

TEST(filters, UniqueTellsNamesApartByEveryLetter) {
  // A name of up to 12 letters is kept by those, a longer one whole: the same first 12
  // letters with more after them, or with other letters after them, are other names.
  sorvane::FilterOptions options;
  options.unique = true;
  sorvane::NameFilter filter(options);
  const std::u32string twelve = U"Bcdfghjklmnp";
  for (const std::u32string& name : {twelve, twelve + U"a", twelve + U"e", twelve + U"aaaaaaaaaaa",
                                     twelve + U"aaaaaaaaaaaa", twelve + U"aaaaaaaaaaae"}) {
    EXPECT_TRUE(Passes(filter, sorvane::Language::English, name)) << sorvane::ToUtf8(name);
    EXPECT_FALSE(Passes(filter, sorvane::Language::English, name)) << sorvane::ToUtf8(name);
  }
}

// ---------------------------------------------------------------- styles

// Style options act in the order given with the weight options; a style file saved holds
// what was learned, and loading it gives the same names; a language the style has nothing
// for keeps its weights.
TEST(styles, LearnSaveAndLoadInTheOrderGiven) {
  const TempDir dir;
  const std::string en = (dir / "en.txt").string(), ru = (dir / "ru.txt").string(),
                    saved = (dir / "both.style").string();
  WriteBytes(en, "Bella\r\nCharlie\r\nLuna\r\nLucy\r\nMax\r\nBailey\r\nCooper\r\nDaisy\r\n");
  WriteBytes(ru, "\xC0\xED\xED\xE0 \xC4\xE0\xF0\xFC\xFF \xCC\xE0\xF0\xF4\xE0");  // Windows-1251
  const CliRun learned = Cli({"--seed", "4", "--batches", "20", "--learn-en", en.c_str(),
                              "--learn-ru", ru.c_str(), "--save-style", saved.c_str()});
  ASSERT_EQ(learned.status, 0) << learned.err;
  const CliRun loaded = Cli({"--seed", "4", "--batches", "20", "--style", saved.c_str()});
  EXPECT_TRUE(loaded.out == learned.out);
  const CliRun plain = Cli({"--seed", "4", "--batches", "20"});
  EXPECT_FALSE(loaded.out == plain.out);

  // A later --style replaces what was learned before it; a later --learn one language of it.
  EXPECT_EQ(Cli({"--seed", "4", "--learn-en", en.c_str(), "--style", "given"}).out,
            Cli({"--seed", "4", "--style", "given"}).out);
  const CliRun mixed = Cli({"--seed", "4", "--batches", "20", "--style", "given", "--learn-en",
                            en.c_str(), "--save-style", saved.c_str()});
  ASSERT_EQ(mixed.status, 0) << mixed.err;
  const sorvane::Style both = sorvane::LoadStyleFile(saved);
  EXPECT_EQ(*both.Of(sorvane::Language::Russian),
            *sorvane::BuiltinStyle("given")->Of(sorvane::Language::Russian));
  EXPECT_EQ(*both.Of(sorvane::Language::English),
            sorvane::LearnStyleFromFile(en, sorvane::Language::English));

  // English only: the first batch's Russian names are the weights' own.
  const std::string enOnly = (dir / "en.style").string();
  ASSERT_EQ(Cli({"--learn-en", en.c_str(), "--save-style", enOnly.c_str(), "--lang", "en",
                 "--count", "0"})
                .status,
            0);
  const auto styledLines =
      SplitLines(Cli({"--seed", "8", "--batches", "6", "--style", enOnly.c_str()}).out);
  const auto plainLines = SplitLines(Cli({"--seed", "8", "--batches", "6"}).out);
  ASSERT_EQ(styledLines.size(), 60u);
  EXPECT_EQ(std::vector(styledLines.begin(), styledLines.begin() + 5),
            std::vector(plainLines.begin(), plainLines.begin() + 5));
}

// Every fault of a style option stops the run before any name, with the file and what is
// wrong, and a save that fails leaves what was there.
TEST(styles, FaultsStopTheRunBeforeAnyName) {
  const TempDir dir;
  const std::string bad = (dir / "bad.style").string(), weights = (dir / "w.svs").string(),
                    empty = (dir / "empty.txt").string(), kept = (dir / "kept.style").string();
  WriteBytes(bad, "sorvane-style 1\nlanguage en\nsyllables 1 0\nend\n");
  WriteBytes(empty, "42\n");
  WriteBytes(kept, "old");
  ASSERT_EQ(Cli({"--save", weights.c_str(), "--lang", "en", "--count", "0"}).status, 0);
  struct Case {
    std::vector<const char*> args;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"--style", bad.c_str()}, bad + ": Damaged style file (line 3: 2 counts where 8 belong)"},
      {{"--style", weights.c_str()}, weights + ": Not a style file"},
      {{"--style", "Given"}, "Given: File not found"},
      {{"--learn-en", empty.c_str()},
       empty + ": No names of the language to learn a style from (English)"},
      {{"--save-style", kept.c_str()},
       kept + ": no style to save (--learn-ru, --learn-en or --style before it)"},
  };
  // A sound file whose counts let no name of two letters be made: the draw budget ends it.
  const std::string mute = (dir / "mute.style").string();
  WriteBytes(mute,
             "sorvane-style 1\nlanguage en\nsyllables 1 0 0 0 0 0 0 0\n"
             "steps opening ^ 4 0 4 0 4 0\nend\n");
  const CliRun muted = Cli({"--style", mute.c_str(), "--lang", "en", "--seed", "1"});
  EXPECT_EQ(muted.status, 1);
  EXPECT_EQ(muted.err,
            "sorvane-cli: " + mute + ": No name can be made from the current weights (English)\n");
  for (const Case& c : cases) {
    std::vector<const char*> args = c.args;
    args.insert(args.end(), {"--seed", "1", "--batches", "2"});
    const CliRun r = Cli(args);
    EXPECT_EQ(r.status, 1) << c.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "sorvane-cli: " + c.err + "\n");
  }
  EXPECT_EQ(ReadBytes(kept), "old");
}

TEST(styles, FiltersApplyToStyledNames) {
  const CliRun all = Cli({"--seed", "6", "--lang", "en", "--count", "3000", "--style", "given"});
  const CliRun ma = Cli({"--seed", "6", "--lang", "en", "--count", "50", "--style", "given",
                         "--starts-with", "Ma", "--max-length", "6"});
  ASSERT_EQ(ma.status, 0) << ma.err;
  // The filtered names are the unfiltered ones less those that fail, in order.
  std::vector<std::string> expected;
  for (const std::string& name : SplitLines(all.out))
    if (name.starts_with("Ma") && name.size() <= 6 && expected.size() < 50)
      expected.push_back(name);
  EXPECT_EQ(SplitLines(ma.out), expected);
}
