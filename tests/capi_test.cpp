// The C API as a program that links libsorvane.so.1 sees it: the names of the command line,
// the program's weight operations and messages, and bad calls that fail without harm.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/cli.hpp"
#include "faults/faults.hpp"
#include "sorvane/sorvane.h"
#include "tests/golden.hpp"
#include "tests/temp_dir.hpp"
#include "weights/weights.hpp"

namespace {

using sorvane::testing_files::ReadBytes;
using sorvane::testing_files::TempDir;
using sorvane::testing_files::Utf8;
using sorvane::testing_files::WriteBytes;

// The C struct as the list of its 59 values, for comparing and printing.
std::vector<int32_t> Values(const sorvane_weights& w) {
  std::vector<int32_t> values(SORVANE_WEIGHT_COUNT);
  static_assert(sizeof w == SORVANE_WEIGHT_COUNT * sizeof(int32_t));
  std::memcpy(values.data(), &w, sizeof w);
  return values;
}

// A language number a C caller may pass, which no enumerator names.
sorvane_lang BadLanguage(int number = 7) {
  sorvane_lang lang;
  std::memcpy(&lang, &number, sizeof lang);
  return lang;
}

sorvane_weights Filled(int32_t value) {
  sorvane_weights w;
  sorvane_weights_fill(&w, value);
  return w;
}

// sorvane-cli's output, messages and exit status for `args`.
struct CliRun {
  int status;
  std::string out, err;
};
CliRun Cli(std::vector<std::string> args) {
  std::vector<const char*> argv = {"sorvane-cli"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const int status = sorvane::RunCli(static_cast<int>(argv.size()), argv.data(), out, err);
  const auto read = [](std::FILE* file) {
    std::rewind(file);
    std::string text;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, file)) > 0;) text.append(buf, n);
    std::fclose(file);
    return text;
  };
  const std::string text = read(out);
  return {status, text, read(err)};
}

// The filter table's row of a command-line option ("min-length").
sorvane_filter_row RowNamed(const std::string& option) {
  sorvane_filter_row info{};
  for (std::size_t i = 0; i < sorvane_filter_count(); ++i) {
    EXPECT_EQ(sorvane_filter_info(i, &info, sizeof info), SORVANE_OK);
    if (info.option == option) return info;
  }
  ADD_FAILURE() << "no row for " << option;
  return info;
}

struct Generator {
  sorvane_generator* g = nullptr;
  Generator(const sorvane_weights& w, sorvane_lang lang) {
    EXPECT_EQ(sorvane_generator_new(&w, lang, &g), SORVANE_OK);
  }
  ~Generator() { sorvane_generator_free(g); }
  Generator(const Generator&) = delete;
  Generator& operator=(const Generator&) = delete;
};

// `count` names as lines, one sorvane_generate call each.
std::string OneByOne(const sorvane_generator* g, uint32_t& state, std::size_t count) {
  std::string lines;
  std::array<char, SORVANE_NAME_BUFFER_SIZE> name{};
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t length = 0;
    EXPECT_EQ(sorvane_generate(g, &state, name.data(), name.size(), &length), SORVANE_OK);
    EXPECT_EQ(std::strlen(name.data()), length);
    lines.append(name.data(), length).push_back('\n');
  }
  return lines;
}

// `count` names through sorvane_generate_lines with a buffer of `cap` bytes, calling again
// while it stops early.
std::string InLines(const sorvane_generator* g, uint32_t& state, std::size_t count, std::size_t cap,
                    sorvane_filter* filter = nullptr) {
  std::string lines;
  std::vector<char> buf(cap);
  while (count > 0) {
    std::size_t bytes = 0, names = 0;
    const int status =
        filter ? sorvane_generate_lines_filtered(g, filter, &state, count, buf.data(), cap, &bytes,
                                                 &names)
               : sorvane_generate_lines(g, &state, count, buf.data(), cap, &bytes, &names);
    EXPECT_EQ(status, SORVANE_OK);
    if (status != SORVANE_OK || names == 0) break;
    EXPECT_EQ(std::count(buf.data(), buf.data() + bytes, '\n'), static_cast<long>(names));
    lines.append(buf.data(), bytes);
    count -= names;
  }
  return lines;
}

}  // namespace

// Five Russian names then five English ones from one state are the window's batch, one name
// a call or many: and the state after them is where the next batch starts.
TEST(capi, OneStateGivesTheCommandLinesBatches) {
  const sorvane_weights w = Filled(SORVANE_WEIGHT_INITIAL);
  Generator ru(w, SORVANE_RU), en(w, SORVANE_EN);
  uint32_t one = 2, many = 2;
  std::string byOne, byMany;
  for (int batch = 0; batch < 3; ++batch) {
    byOne += OneByOne(ru.g, one, 5);
    byOne += OneByOne(en.g, one, 5);
    byMany += InLines(ru.g, many, 5, 4096);
    byMany += InLines(en.g, many, 5, 4096);
  }
  EXPECT_TRUE(byOne.starts_with(sorvane::golden::kSeedTwoBatch));
  EXPECT_EQ(byOne, Cli({"--seed", "2", "--batches", "3"}).out);  // short enough to show
  EXPECT_EQ(byMany, byOne);
  EXPECT_EQ(many, one);
}

// Long runs, in buffers of every awkward size, are the command line's names; a buffer too
// small for the next line ends the call early, never with a cut line.
TEST(capi, LinesInAnyBufferAreTheCommandLinesNames) {
  sorvane_weights names;
  ASSERT_EQ(sorvane_weights_preset(&names, "names"), SORVANE_OK);
  struct Case {
    const char* what;
    sorvane_weights weights;
    std::vector<std::string> steps;  // the same weights as sorvane-cli options
  };
  const Case cases[] = {
      {"all 10", Filled(10), {}},
      {"names preset", names, {"--preset", "names"}},
      {"all 0", Filled(0), {"--preset", "zero"}},
  };
  for (const Case& c : cases) {
    for (const sorvane_lang lang : {SORVANE_RU, SORVANE_EN}) {
      std::vector<std::string> args = c.steps;
      args.insert(args.end(),
                  {"--seed", "77", "--lang", lang == SORVANE_RU ? "ru" : "en", "--count", "5000"});
      const std::string expected = Cli(args).out;
      Generator g(c.weights, lang);
      for (const std::size_t cap : {std::size_t{SORVANE_MAX_LINE_BYTES}, std::size_t{97},
                                    std::size_t{1000}, std::size_t{1} << 20}) {
        if (lang == SORVANE_EN || cap >= SORVANE_MAX_LINE_BYTES) {
          uint32_t state = 77;
          EXPECT_TRUE(InLines(g.g, state, 5000, cap) == expected) << c.what << ", cap " << cap;
        }
      }
    }
  }
}

// The filters give the command line's filtered names, for one language and for batches,
// where one filter serves both languages.
TEST(capi, FilteredLinesAreTheCommandLinesFilteredNames) {
  const TempDir dir;
  const std::string words = "\xEF\xBB\xBFoo\r\n\n  \tYT \r\n\xD0\x81\r\n\xD0\xB0\xD0\xBA\n";
  WriteBytes(dir / "words.txt", words);
  const std::string file = (dir / "words.txt").string();
  struct Case {
    std::vector<std::string> options;
    int unique;
    std::size_t min, max;
    bool exclude;
    std::vector<const char*> starts = {}, ends = {};
    sorvane_gender gender = SORVANE_GENDER_ANY;
    int clean = 0;
  };
  const Case cases[] = {
      {{"--unique"}, 1, 0, 0, false},
      {{"--min-length", "7"}, 0, 7, 0, false},
      {{"--min-length", "3", "--max-length", "4"}, 0, 3, 4, false},
      {{"--exclude", file}, 0, 0, 0, true},
      {{"--unique", "--max-length", "5", "--exclude", file}, 1, 0, 5, true},
      {{"--starts-with", "к", "--starts-with", "K", "--starts-with", "Ё"},
       0,
       0,
       0,
       false,
       {"к", "K", "Ё"}},
      {{"--ends-with", "A", "--ends-with", "ня"}, 0, 0, 0, false, {}, {"A", "ня"}},
      {{"--gender", "female"}, 0, 0, 0, false, {}, {}, SORVANE_FEMALE},
      // Each language has an ending of its own: with --lang, endings all of the other
      // alphabet are refused.
      {{"--gender", "male", "--ends-with", "n", "--ends-with", "н"},
       0,
       0,
       0,
       false,
       {},
       {"n", "н"},
       SORVANE_MALE},
      {{"--clean", "--unique"}, 1, 0, 0, false, {}, {}, SORVANE_GENDER_ANY, 1},
  };
  const sorvane_weights w = Filled(SORVANE_WEIGHT_INITIAL);
  Generator ru(w, SORVANE_RU), en(w, SORVANE_EN);
  for (const Case& c : cases) {
    const auto makeFilter = [&] {
      sorvane_filter* f = nullptr;
      EXPECT_EQ(sorvane_filter_new(&f), SORVANE_OK);
      EXPECT_EQ(sorvane_filter_set_unique(f, c.unique), SORVANE_OK);
      EXPECT_EQ(sorvane_filter_set_length(f, c.min, c.max), SORVANE_OK);
      if (c.exclude) {
        EXPECT_EQ(sorvane_filter_add_exclusions(f, words.data(), words.size()), SORVANE_OK);
      }
      for (const char* text : c.starts)
        EXPECT_EQ(sorvane_filter_add_beginning(f, text), SORVANE_OK);
      for (const char* text : c.ends) EXPECT_EQ(sorvane_filter_add_ending(f, text), SORVANE_OK);
      EXPECT_EQ(sorvane_filter_set_gender(f, c.gender), SORVANE_OK);
      EXPECT_EQ(sorvane_filter_set_clean(f, c.clean), SORVANE_OK);
      return f;
    };
    for (const sorvane_lang lang : {SORVANE_RU, SORVANE_EN}) {
      std::vector<std::string> args = {"--seed",  "3",   "--lang", lang == SORVANE_RU ? "ru" : "en",
                                       "--count", "3000"};
      args.insert(args.end(), c.options.begin(), c.options.end());
      sorvane_filter* f = makeFilter();
      uint32_t state = 3;
      EXPECT_TRUE(InLines(lang == SORVANE_RU ? ru.g : en.g, state, 3000, 700, f) == Cli(args).out)
          << c.options[0];
      sorvane_filter_free(f);
    }
    // The batches' filter is set through the table, by each row's JavaScript name, as a
    // binding that passes its options on by name sets it.
    const auto byName = [&] {
      sorvane_filter* f = nullptr;
      EXPECT_EQ(sorvane_filter_new(&f), SORVANE_OK);
      for (std::size_t i = 0; i < c.options.size(); ++i) {
        const sorvane_filter_row info = RowNamed(c.options[i].substr(2));
        std::string value = info.kind == SORVANE_FILTER_FLAG ? "1" : c.options[++i];
        if (info.kind == SORVANE_FILTER_LIST) value = words;
        EXPECT_EQ(sorvane_filter_set(f, info.javascript, value.c_str()), SORVANE_OK) << value;
      }
      EXPECT_EQ(sorvane_filter_any(f), 1);
      return f;
    };
    std::vector<std::string> args = {"--seed", "5", "--batches", "40"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    sorvane_filter* f = byName();
    uint32_t state = 5;
    std::string batches;
    for (int b = 0; b < 40; ++b) {
      batches += InLines(ru.g, state, 5, 4096, f);
      batches += InLines(en.g, state, 5, 4096, f);
    }
    EXPECT_TRUE(batches == Cli(args).out) << c.options[0] << ", batches";
    sorvane_filter_free(f);
  }
}

// Every weight operation gives the weights the command line saves after the same steps.
TEST(capi, WeightOperationsAreTheCommandLines) {
  const TempDir dir;
  WriteBytes(dir / "ru.txt", "\xC1\xE0\xF0\xE1\xEE\xF1\r\n\xC1\xEE\xE1\xE8\xEA\r\n");  // 1251
  WriteBytes(dir / "en.txt", "Rex\nRover\n");
  const auto saved = [&](std::vector<std::string> steps) {
    steps.insert(steps.end(), {"--save", (dir / "cli.svs").string(), "--seed", "1"});
    EXPECT_EQ(Cli(steps).status, 0);
    sorvane_weights w;
    const std::string bytes = ReadBytes(dir / "cli.svs");
    EXPECT_EQ(sorvane_weights_parse(&w, bytes.data(), bytes.size()), SORVANE_OK);
    return Values(w);
  };
  sorvane_weights w = Filled(10);
  ASSERT_EQ(sorvane_weights_preset(&w, "hiss"), SORVANE_OK);
  EXPECT_EQ(Values(w), saved({"--preset", "hiss"}));

  const std::string ru = ReadBytes(dir / "ru.txt"), en = ReadBytes(dir / "en.txt");
  ASSERT_EQ(sorvane_weights_from_samples(&w, SORVANE_RU, ru.data(), ru.size()), SORVANE_OK);
  ASSERT_EQ(sorvane_weights_from_samples(&w, SORVANE_EN, en.data(), en.size()), SORVANE_OK);
  ASSERT_EQ(sorvane_weights_scale(&w, SORVANE_EN, "0.35"), SORVANE_OK);
  ASSERT_EQ(sorvane_weights_scale(&w, SORVANE_RU, "2.5e0"), SORVANE_OK);
  EXPECT_EQ(Values(w),
            saved({"--preset", "hiss", "--samples-ru", (dir / "ru.txt").string(), "--samples-en",
                   (dir / "en.txt").string(), "--scale-en", "0.35", "--scale-ru", "2.5e0"}));

  // Saved and loaded, and formatted and parsed, nothing changes; values outside 0..100 in a
  // file arrive clamped, as the sliders store them.
  const std::string path = (dir / "lib.svs").string();
  ASSERT_EQ(sorvane_weights_save(&w, path.c_str()), SORVANE_OK);
  sorvane_weights back = Filled(0);
  ASSERT_EQ(sorvane_weights_load(&back, path.c_str()), SORVANE_OK);
  EXPECT_EQ(Values(back), Values(w));
  std::array<char, SORVANE_WEIGHTS_FORMAT_MAX> text{};
  const std::size_t size = sorvane_weights_format(&w, text.data(), text.size());
  EXPECT_EQ(size, sorvane_weights_format(&w, nullptr, 0));
  EXPECT_EQ(std::string(text.data(), size), ReadBytes(path));
  EXPECT_TRUE(std::string(text.data(), size).ends_with("\r\n"));

  const std::string wild = "-5\r\n250\r\n" + std::string(57 * 4, ' ');
  ASSERT_EQ(sorvane_weights_parse(&back, wild.data(), wild.size()), SORVANE_OK);
  EXPECT_EQ(back.ru_vowels[0], 0);
  EXPECT_EQ(back.ru_vowels[1], 100);
  EXPECT_EQ(back.en_consonants[19], 0);  // a short file loads its missing weights as 0
}

// Paths are UTF-8 on every system: a Cyrillic name is saved under those very letters (on
// Windows through the wide calls, whatever the code page) and loaded back by them.
TEST(capi, FileNamesInAnyLetters) {
  const TempDir dir;
  // "Имена ёж.svs"
  const std::string name = "\xD0\x98\xD0\xBC\xD0\xB5\xD0\xBD\xD0\xB0 \xD1\x91\xD0\xB6.svs";
  const std::string path = Utf8(dir.path()) + "/" + name;
  sorvane_weights w = Filled(10);
  ASSERT_EQ(sorvane_weights_preset(&w, "lala"), SORVANE_OK);
  ASSERT_EQ(sorvane_weights_save(&w, path.c_str()), SORVANE_OK);
  // The folder as the system lists it (FindFirstFileW on Windows).
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(Utf8(entry.path().filename()));
  EXPECT_EQ(names, std::vector<std::string>{name});
  sorvane_weights back = Filled(0);
  ASSERT_EQ(sorvane_weights_load(&back, path.c_str()), SORVANE_OK);
  EXPECT_EQ(Values(back), Values(w));
}

// A preset's texts are what its button puts into the two sample lists: "Get" on each, from
// any weights, gives the preset's weights.
TEST(capi, PresetSamplesGetThePresetsWeights) {
  for (const char* name : {"equal", "names", "hiss", "lala", "zero"}) {
    SCOPED_TRACE(name);
    sorvane_weights preset = Filled(10);
    ASSERT_EQ(sorvane_weights_preset(&preset, name), SORVANE_OK);
    for (const int32_t start : {0, 55}) {
      sorvane_weights got = Filled(start);
      for (const sorvane_lang lang : {SORVANE_RU, SORVANE_EN}) {
        const char* text = sorvane_preset_samples(name, lang);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text, sorvane_preset_samples(name, lang));  // one static text, not a copy
        const std::string_view lines(text);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\r'),
                  std::count(lines.begin(), lines.end(), '\n'));
        for (std::size_t at = lines.find('\n'); at != lines.npos; at = lines.find('\n', at + 1))
          EXPECT_TRUE(at > 0 && lines[at - 1] == '\r') << "a bare LF at byte " << at;
        ASSERT_EQ(sorvane_weights_from_samples(&got, lang, text, lines.size()), SORVANE_OK);
      }
      EXPECT_EQ(Values(got), Values(preset)) << "from weights of " << start;
    }
  }
  EXPECT_STREQ(sorvane_preset_samples("zero", SORVANE_RU), "");
  EXPECT_STREQ(sorvane_preset_samples("zero", SORVANE_EN), "");
}

// Bad calls return an error and never crash; a failed call changes neither the weights nor
// the state it was handed, and writes nothing past its buffer.
TEST(capi, BadCallsFailWithoutHarm) {
  const sorvane_weights ten = Filled(10);
  sorvane_weights w = ten;
  EXPECT_EQ(sorvane_weights_preset(&w, "loud"), SORVANE_ERR_PRESET);
  EXPECT_EQ(sorvane_weights_preset(&w, nullptr), SORVANE_ERR_MISUSE);
  EXPECT_EQ(sorvane_weights_preset(nullptr, "names"), SORVANE_ERR_MISUSE);
  for (const char* name : {"loud", "Names", "names ", "", static_cast<const char*>(nullptr)})
    EXPECT_EQ(sorvane_preset_samples(name, SORVANE_EN), nullptr) << (name ? name : "NULL");
  EXPECT_EQ(sorvane_weights_scale(&w, SORVANE_EN, "0,5"), SORVANE_ERR_FACTOR);
  // Any int may arrive as a language, negative ones too, and is refused as such.
  sorvane_generator* g = nullptr;
  for (const int number : {2, 7, -1, INT_MIN, INT_MAX}) {
    const sorvane_lang bad = BadLanguage(number);
    EXPECT_EQ(sorvane_preset_samples("names", bad), nullptr) << number;
    EXPECT_EQ(sorvane_weights_scale(&w, bad, "1"), SORVANE_ERR_LANGUAGE) << number;
    EXPECT_EQ(sorvane_weights_from_samples(&w, bad, "a", 1), SORVANE_ERR_LANGUAGE) << number;
    EXPECT_EQ(sorvane_generator_new(&ten, bad, &g), SORVANE_ERR_LANGUAGE) << number;
    EXPECT_EQ(g, nullptr);
  }
  EXPECT_EQ(sorvane_weights_from_samples(&w, SORVANE_RU, "a\0b", 3), SORVANE_ERR_NOT_TEXT);
  EXPECT_EQ(sorvane_weights_from_samples(&w, SORVANE_RU, nullptr, 4), SORVANE_ERR_MISUSE);
  EXPECT_EQ(sorvane_weights_parse(&w, "10\r\nten\r\n", 10), SORVANE_ERR_NOT_WEIGHTS);
  const std::string blanks(std::size_t{1} << 21, ' ');
  EXPECT_EQ(sorvane_weights_parse(&w, blanks.data(), blanks.size()), SORVANE_ERR_WEIGHTS_SIZE);
  EXPECT_EQ(Values(w), Values(ten));

  // The system's error number, in errno and through the library for a caller on another C
  // runtime; another thread's failures leave this thread's number alone.
  const TempDir dir;
  errno = 0;
  EXPECT_EQ(sorvane_weights_load(&w, Utf8(dir / "none.svs").c_str()), SORVANE_ERR_NOT_FOUND);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(sorvane_system_error(), ENOENT);
  std::thread([&] {
    EXPECT_EQ(sorvane_system_error(), 0);
    sorvane_weights other = ten;
    EXPECT_EQ(sorvane_weights_load(&other, ""), SORVANE_ERR_FILENAME);
    EXPECT_EQ(sorvane_system_error(), EINVAL);
  }).join();
  EXPECT_EQ(sorvane_system_error(), ENOENT);
  EXPECT_EQ(sorvane_weights_parse(&w, "x", 1), SORVANE_ERR_NOT_WEIGHTS);
  EXPECT_EQ(sorvane_system_error(), ENOENT) << "a failure with no system error changed it";
  EXPECT_EQ(sorvane_weights_load(&w, Utf8(dir.path()).c_str()), SORVANE_ERR_ACCESS);
  EXPECT_EQ(sorvane_weights_save(&w, Utf8(dir / "no" / "such.svs").c_str()), SORVANE_ERR_NOT_FOUND);
  EXPECT_EQ(sorvane_system_error(), ENOENT);
  errno = 0;
  EXPECT_EQ(sorvane_weights_load(&w, ""), SORVANE_ERR_FILENAME);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(sorvane_system_error(), EINVAL);
  EXPECT_EQ(sorvane_weights_load(&w, nullptr), SORVANE_ERR_MISUSE);
  EXPECT_EQ(Values(w), Values(ten));

  for (const int32_t bad : {101, -1}) {
    sorvane_weights range = ten;
    range.en_vowels[3] = bad;
    EXPECT_EQ(sorvane_generator_new(&range, SORVANE_EN, &g), SORVANE_ERR_WEIGHT_RANGE) << bad;
    EXPECT_EQ(g, nullptr);
    // The other language's tables do not matter to this generator.
    ASSERT_EQ(sorvane_generator_new(&range, SORVANE_RU, &g), SORVANE_OK);
    sorvane_generator_free(g);
  }
  EXPECT_EQ(sorvane_generator_new(nullptr, SORVANE_EN, &g), SORVANE_ERR_MISUSE);
  sorvane_generator_free(nullptr);
  sorvane_filter_free(nullptr);

  Generator ru(ten, SORVANE_RU);
  uint32_t state = 2;
  std::array<char, 8> small{};
  small.fill('#');
  std::size_t length = 9;
  EXPECT_EQ(sorvane_generate(ru.g, &state, small.data(), 2, &length), SORVANE_ERR_BUFFER);
  EXPECT_EQ(state, 2u);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(small[0], '\0');  // the empty string the header promises
  EXPECT_EQ(std::string(small.data() + 2, 6), "######");
  std::size_t bytes = 9, names = 9;
  EXPECT_EQ(sorvane_generate_lines(ru.g, &state, 5, small.data(), 2, &bytes, &names),
            SORVANE_ERR_BUFFER);
  EXPECT_EQ(bytes + names + state, 2u);
  EXPECT_EQ(sorvane_generate(nullptr, &state, small.data(), small.size(), nullptr),
            SORVANE_ERR_MISUSE);
  EXPECT_EQ(sorvane_generate(ru.g, nullptr, small.data(), small.size(), nullptr),
            SORVANE_ERR_MISUSE);

  // Weights that can make no name: nothing reported, the state where it was.
  sorvane_weights signs = Filled(0);
  signs.ru_vowels[10] = signs.ru_vowels[11] = 10;  // only ъ and ь
  Generator impossible(signs, SORVANE_RU);
  std::array<char, 4096> buf{};
  buf.fill('#');
  length = 9;
  EXPECT_EQ(sorvane_generate(impossible.g, &state, buf.data(), buf.size(), &length),
            SORVANE_ERR_NO_NAME);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(sorvane_generate_lines(impossible.g, &state, 3, buf.data(), buf.size(), &bytes, &names),
            SORVANE_ERR_NO_NAME);
  EXPECT_EQ(bytes + names + state, 2u);

  // Length limits no name can meet are refused at once, with the limits left as they were.
  sorvane_filter* f = nullptr;
  ASSERT_EQ(sorvane_filter_new(&f), SORVANE_OK);
  struct Limits {
    std::size_t min, max;
    int status, statusOfLimits;  // by sorvane_filter_set_length, by ..._set_length_limits
  };
  for (const Limits& l : {Limits{5, 4, SORVANE_ERR_LENGTH_ORDER, SORVANE_ERR_LENGTH_ORDER},
                          Limits{25, 30, SORVANE_ERR_LENGTH_RANGE, SORVANE_ERR_LENGTH_RANGE},
                          Limits{25, 0, SORVANE_ERR_LENGTH_RANGE, SORVANE_ERR_LENGTH_RANGE},
                          Limits{0, 25, SORVANE_ERR_LENGTH_RANGE, SORVANE_ERR_LENGTH_RANGE},
                          Limits{0, 0, SORVANE_OK, SORVANE_ERR_LENGTH_RANGE},
                          // No name but the empty one is shorter than 2 letters.
                          Limits{0, 1, SORVANE_ERR_LENGTH_RANGE, SORVANE_ERR_LENGTH_RANGE},
                          Limits{3, 0, SORVANE_OK, SORVANE_ERR_LENGTH_RANGE},
                          Limits{24, 24, SORVANE_OK, SORVANE_OK}}) {
    EXPECT_EQ(sorvane_filter_set_length(f, l.min, l.max), l.status) << l.min << ".." << l.max;
    EXPECT_EQ(sorvane_filter_set_length_limits(f, l.min, l.max), l.statusOfLimits)
        << l.min << ".." << l.max;
  }
  ASSERT_EQ(sorvane_filter_set_length(f, 0, 0), SORVANE_OK);
  EXPECT_EQ(sorvane_filter_add_exclusions(f, "a\0", 2), SORVANE_ERR_NOT_TEXT);
  // A filter no name passes ends after its budget of refusals, keeping the names before.
  const std::string everyLetter =
      "а\nб\nв\nг\nд\nе\nё\nж\nз\nи\nй\nк\nл\nм\nн\nо\nп\nр\nс\nт\nу\nф\nх\nц\nч\nш\nщ\nъ"
      "\nы\nь\nэ\nю\nя";
  ASSERT_EQ(sorvane_filter_add_exclusions(f, everyLetter.data(), everyLetter.size()), SORVANE_OK);
  ASSERT_EQ(sorvane_filter_set_unique(f, 1), SORVANE_OK);
  EXPECT_EQ(
      sorvane_generate_lines_filtered(ru.g, f, &state, 1, buf.data(), buf.size(), &bytes, &names),
      SORVANE_ERR_FILTERED);
  EXPECT_EQ(names, 0u);
  // Once it has judged names, its rules stay as they were.
  EXPECT_EQ(sorvane_filter_set_unique(f, 0), SORVANE_ERR_MISUSE);
  EXPECT_EQ(sorvane_filter_add_beginning(f, "Ка"), SORVANE_ERR_MISUSE);
  EXPECT_EQ(sorvane_filter_set_clean(f, 1), SORVANE_ERR_MISUSE);
  sorvane_filter_free(f);

  // A filter the weights rule out is told before any name, the state where it was; one
  // of the other language's letters is not this generator's concern.
  ASSERT_EQ(sorvane_filter_new(&f), SORVANE_OK);
  for (const char* bad : {"", "К1", "Кk", "-"})
    EXPECT_EQ(sorvane_filter_add_beginning(f, bad), SORVANE_ERR_ARGUMENT) << bad;
  EXPECT_EQ(sorvane_filter_add_ending(f, nullptr), SORVANE_ERR_MISUSE);
  for (const int number : {3, -1, INT_MIN}) {
    sorvane_gender gender;
    std::memcpy(&gender, &number, sizeof gender);
    EXPECT_EQ(sorvane_filter_set_gender(f, gender), SORVANE_ERR_ARGUMENT) << number;
  }
  ASSERT_EQ(sorvane_filter_add_beginning(f, "ъ"), SORVANE_OK);
  Generator en(ten, SORVANE_EN);
  EXPECT_EQ(
      sorvane_generate_lines_filtered(en.g, f, &state, 1, buf.data(), buf.size(), &bytes, &names),
      SORVANE_OK);
  const uint32_t before = state;
  EXPECT_EQ(
      sorvane_generate_lines_filtered(ru.g, f, &state, 1, buf.data(), buf.size(), &bytes, &names),
      SORVANE_ERR_UNPASSABLE);
  EXPECT_EQ(bytes + names, 0u);
  EXPECT_EQ(state, before);
  sorvane_filter_free(f);

  EXPECT_EQ(sorvane_random_seed(nullptr), SORVANE_ERR_MISUSE);
}

// Every fault has one status and one message of its own, and every status its fault back:
// what the core throws, the library returns and sorvane_strerror says are one table. A
// narrower fault (a file in use) shares the status of the wider one listed first.
TEST(capi, EveryFaultHasOneStatusAndOneMessage) {
  std::set<int> statuses;
  std::set<std::string> messages, russian;
  std::size_t row = 0;
  for (const sorvane::FaultEntry& entry : sorvane::FaultTable()) {
    EXPECT_EQ(static_cast<std::size_t>(entry.fault), row++);
    EXPECT_LT(entry.status, SORVANE_OK);
    EXPECT_TRUE(messages.insert(entry.message).second) << entry.message;
    EXPECT_TRUE(russian.insert(entry.russian).second) << entry.russian;
    if (!statuses.insert(entry.status).second) {
      // The narrower faults, each after the wider one whose status it shares.
      using sorvane::Fault;
      const std::map<Fault, int> narrower = {{Fault::kInUse, SORVANE_ERR_ACCESS},
                                             {Fault::kBadAffix, SORVANE_ERR_ARGUMENT},
                                             {Fault::kOtherAlphabet, SORVANE_ERR_ARGUMENT},
                                             {Fault::kBadFilterValue, SORVANE_ERR_ARGUMENT},
                                             {Fault::kUnknownFilter, SORVANE_ERR_ARGUMENT},
                                             {Fault::kStyleVersion, SORVANE_ERR_STYLE_FILE},
                                             {Fault::kDamagedStyle, SORVANE_ERR_STYLE_FILE}};
      EXPECT_EQ(narrower.count(entry.fault), 1u) << entry.message;
      if (narrower.count(entry.fault) == 1) {
        EXPECT_EQ(entry.status, narrower.at(entry.fault));
      }
      continue;
    }
    EXPECT_STREQ(sorvane_strerror_ru(entry.status), entry.russian);
    EXPECT_EQ(sorvane::FaultOfStatus(entry.status), entry.fault) << entry.message;
    EXPECT_STREQ(sorvane_strerror(entry.status), entry.message);
  }
  // The statuses run from -1 with no gap, so a caller's table of them has no hole either.
  EXPECT_EQ(*statuses.begin(), -static_cast<int>(statuses.size()));
  EXPECT_EQ(*statuses.begin(), SORVANE_ERR_STYLE);
  EXPECT_STREQ(sorvane_strerror(SORVANE_OK), "OK");
  for (const int unknown : {1, SORVANE_ERR_STYLE - 1, INT_MIN})
    EXPECT_STREQ(sorvane_strerror(unknown), "Unknown status") << unknown;
  EXPECT_EQ(sorvane::FaultOfStatus(SORVANE_OK), std::nullopt);
  // The C++ side throws what the C side returns.
  EXPECT_EQ(sorvane_weights_parse(nullptr, "", 0), SORVANE_ERR_MISUSE);
  try {
    sorvane::ParseWeightFile("10\r\nten\r\n");
    ADD_FAILURE() << "nothing thrown";
  } catch (const sorvane::FaultError& e) {
    EXPECT_EQ(sorvane::StatusOf(e.fault()), SORVANE_ERR_NOT_WEIGHTS);
    EXPECT_STREQ(e.what(), sorvane_strerror(SORVANE_ERR_NOT_WEIGHTS));
  }
}

// What a caller that keeps no table of its own asks the library for.
TEST(capi, ListsTheBindingsTakeFromTheLibrary) {
  EXPECT_EQ(sorvane_batch_names(), std::size_t{SORVANE_BATCH_NAMES});
  std::string presets;
  for (std::size_t i = 0; sorvane_preset_name(i) != nullptr; ++i)
    presets += std::string(sorvane_preset_name(i)) + " ";
  EXPECT_EQ(presets, "equal names hiss lala zero ");
  for (std::size_t i = 0; i < 5; ++i) {
    sorvane_weights w;
    EXPECT_EQ(sorvane_weights_preset(&w, sorvane_preset_name(i)), SORVANE_OK) << i;
  }
  // Two seeds drawn from the system's random source: 32 bits each, equal once in 2^32.
  uint32_t a = 0, b = 0;
  ASSERT_EQ(sorvane_random_seed(&a), SORVANE_OK);
  ASSERT_EQ(sorvane_random_seed(&b), SORVANE_OK);
  EXPECT_NE(a, b);
}

// Nothing in the library is shared: threads with their own states, one generator among
// them, make the names each makes alone.
TEST(capi, ThreadsWithTheirOwnStatesMakeTheNamesOfOne) {
  sorvane_weights w;
  ASSERT_EQ(sorvane_weights_preset(&w, "names"), SORVANE_OK);
  Generator en(w, SORVANE_EN);
  constexpr std::size_t kNames = 20000;
  std::array<std::string, 4> alone, together;
  for (std::size_t t = 0; t < alone.size(); ++t) {
    uint32_t state = static_cast<uint32_t>(1000 + t);
    alone[t] = t % 2 == 0 ? InLines(en.g, state, kNames, 1 << 16) : OneByOne(en.g, state, kNames);
  }
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < together.size(); ++t)
    threads.emplace_back([&, t] {
      uint32_t state = static_cast<uint32_t>(1000 + t);
      // Every thread works on its weights too, which share nothing either.
      sorvane_weights mine = Filled(1);
      EXPECT_EQ(sorvane_weights_preset(&mine, "names"), SORVANE_OK);
      Generator own(mine, SORVANE_EN);
      together[t] =
          t % 2 == 0 ? InLines(en.g, state, kNames, 1 << 16) : OneByOne(own.g, state, kNames);
    });
  for (std::thread& t : threads) t.join();
  for (std::size_t t = 0; t < alone.size(); ++t) EXPECT_TRUE(together[t] == alone[t]) << t;
}

TEST(capi, VersionAndLetters) {
  EXPECT_EQ("sorvane-cli " + std::string(sorvane_version()) + "\n", Cli({"--version"}).out);
  std::string letters;
  for (std::size_t i = 0; i < SORVANE_WEIGHT_COUNT; ++i) letters += sorvane_letter(i);
  EXPECT_EQ(letters, "аеёиоуыэюяъьбвгджзйклмнпрстфхцчшщaeiouybcdfghjklmnpqrstvwxz");
  EXPECT_EQ(sorvane_letter(SORVANE_WEIGHT_COUNT), nullptr);
}

namespace {

// A failed call leaves its whole message, in both languages, for its own thread to read:
// what was refused and the rule it broke, where the status alone says only which rule.
TEST(capi, AFailedCallLeavesItsWholeMessageForItsThread) {
  std::thread([] { EXPECT_STREQ(sorvane_errmsg(), "OK"); }).join();
  sorvane_filter* f = nullptr;
  ASSERT_EQ(sorvane_filter_new(&f), SORVANE_OK);
  sorvane_weights w = Filled(SORVANE_WEIGHT_INITIAL);
  sorvane_limits limits;
  const std::string longText(100, 'k');
  struct Case {
    std::function<int()> call;
    int status;
    const char *english, *russian;
  };
  const Case cases[] = {
      {[&] { return sorvane_filter_set_length_limits(f, 25, 24); }, SORVANE_ERR_LENGTH_RANGE,
       "A shortest length of 25 lies outside 0..24 letters", "Наименьшая длина 25 вне 0..24 букв"},
      {[&] { return sorvane_filter_set(f, "maxLength", "1"); }, SORVANE_ERR_LENGTH_RANGE,
       "A longest length of 1 lies outside 2..24 letters", "Наибольшая длина 1 вне 2..24 букв"},
      {[&] { return sorvane_filter_set(f, "min_length", "-1"); }, SORVANE_ERR_ARGUMENT,
       "'-1' is not a whole number of letters, 0..24", "'-1' — не целое число букв, 0..24"},
      {[&] { return sorvane_filter_set_length_limits(f, 9, 5); }, SORVANE_ERR_LENGTH_ORDER,
       "The shortest length, 9 letters, is larger than the longest, 5",
       "Наименьшая длина, 9 букв, больше наибольшей, 5"},
      {[&] { return sorvane_filter_add_beginning(f, "К1\n"); }, SORVANE_ERR_ARGUMENT,
       "'К1\\n': A beginning or ending must be 1..24 letters of the Russian or the English "
       "alphabet alone",
       "'К1\\n': Начало или окончание должно быть 1..24 буквами только русского или только "
       "английского алфавита"},
      // A value pasted by mistake is shown shortened, not whole.
      {[&] { return sorvane_filter_add_ending(f, longText.c_str()); }, SORVANE_ERR_ARGUMENT,
       "'kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk...': A beginning or ending must be 1..24 "
       "letters of the Russian or the English alphabet alone",
       nullptr},
      {[&] { return sorvane_filter_set(f, "gender", "loud"); }, SORVANE_ERR_ARGUMENT,
       "'loud' is not female or male", "'loud' — не female и не male"},
      {[&] { return sorvane_filter_set(f, "clean", "yes"); }, SORVANE_ERR_ARGUMENT,
       "'yes' is not 0 or 1", "'yes' — не 0 и не 1"},
      {[&] { return sorvane_filter_set(f, "colour", "1"); }, SORVANE_ERR_ARGUMENT,
       "'colour': No such filter", "'colour': Нет такого фильтра"},
      {[&] { return sorvane_weights_preset(&w, "loud"); }, SORVANE_ERR_PRESET,
       "'loud': No such preset: equal, names, hiss, lala or zero",
       "'loud': Нет такой заготовки: equal, names, hiss, lala или zero"},
      {[&] { return sorvane_weights_scale(&w, SORVANE_EN, "x1"); }, SORVANE_ERR_FACTOR,
       "'x1' is not a valid floating point value", "'x1': Недопустимое число с плавающей точкой"},
      {[&] {
         w.en_vowels[2] = 101;
         sorvane_generator* g = nullptr;
         return sorvane_generator_new(&w, SORVANE_EN, &g);
       },
       SORVANE_ERR_WEIGHT_RANGE, "i 101: A weight lies outside 0..100",
       "i 101: Вес вне диапазона 0..100"},
      // The caller's slips are misuse, apart from any value a user could give.
      {[&] { return sorvane_filter_set(f, nullptr, "1"); }, SORVANE_ERR_MISUSE,
       "Misuse of the library: a NULL pointer", "Неверный вызов библиотеки: нулевой указатель"},
      {[&] { return sorvane_get_limits(&limits, sizeof limits - 4); }, SORVANE_ERR_MISUSE, nullptr,
       nullptr},
      {[&] {
         sorvane_filter_row info;
         return sorvane_filter_info(sorvane_filter_count(), &info, sizeof info);
       },
       SORVANE_ERR_MISUSE, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.call(), c.status) << c.english;
    const std::string english = sorvane_errmsg(), russian = sorvane_errmsg_ru();
    if (c.english != nullptr) {
      EXPECT_EQ(english, c.english);
    }
    if (c.russian != nullptr) {
      EXPECT_EQ(russian, c.russian);
    }
    // Every message starts with, or holds, the status's own words in each language.
    if (c.status != SORVANE_ERR_LENGTH_RANGE && c.status != SORVANE_ERR_LENGTH_ORDER &&
        c.status != SORVANE_ERR_ARGUMENT && c.status != SORVANE_ERR_FACTOR) {
      EXPECT_NE(english.find(sorvane_strerror(c.status)), std::string::npos) << english;
    }
    EXPECT_FALSE(russian.empty());
    // A call that succeeds leaves it, and another thread never sees it.
    ASSERT_EQ(sorvane_filter_set_unique(f, 0), SORVANE_OK);
    EXPECT_EQ(english, sorvane_errmsg());
    std::thread([] { EXPECT_STREQ(sorvane_errmsg(), "OK"); }).join();
  }
  // The refused values left the filter as it was.
  EXPECT_EQ(sorvane_filter_any(f), 0);
  sorvane_filter_free(f);
}

// What the filters rule out whatever the weights, and what the weights rule out, told
// before any name by the library's one check.
TEST(capi, TheLibraryTellsWhetherAnyNameCanPass) {
  sorvane_weights w = Filled(SORVANE_WEIGHT_INITIAL);
  w.en_consonants[9] = 0;  // m
  Generator en(w, SORVANE_EN);
  struct Case {
    std::vector<std::pair<const char*, const char*>> settings;
    int status;  // with no generator, and with the English one
    int statusWithWeights;
    const char* english;
  };
  const Case cases[] = {
      {{}, SORVANE_OK, SORVANE_OK, nullptr},
      {{{"min_length", "9"}, {"max_length", "5"}},
       SORVANE_ERR_LENGTH_ORDER,
       SORVANE_ERR_LENGTH_ORDER,
       "The shortest length, 9 letters, is larger than the longest, 5"},
      {{{"max_length", "3"}, {"starts_with", "Abcd"}, {"starts_with", "Ебвгд"}},
       SORVANE_ERR_UNPASSABLE,
       SORVANE_ERR_UNPASSABLE,
       "No Russian name of at most 3 letters can start with 'ЕБВГД'"},
      // Any one of a language's beginnings that fits will do.
      {{{"max_length", "3"}, {"starts_with", "Abcd"}, {"starts_with", "Ab"}},
       SORVANE_OK,
       SORVANE_OK,
       nullptr},
      {{{"ends_with", "m"}},
       SORVANE_OK,
       SORVANE_ERR_UNPASSABLE,
       "no English name can end with \"M\" with these weights"},
  };
  for (const Case& c : cases) {
    sorvane_filter* f = nullptr;
    ASSERT_EQ(sorvane_filter_new(&f), SORVANE_OK);
    for (const auto& [name, value] : c.settings)
      ASSERT_EQ(sorvane_filter_set(f, name, value), SORVANE_OK) << name << " " << value;
    EXPECT_EQ(sorvane_filter_any(f), c.settings.empty() ? 0 : 1);
    EXPECT_EQ(sorvane_filter_check(f, nullptr), c.status);
    EXPECT_EQ(sorvane_filter_check(f, en.g), c.statusWithWeights);
    if (c.english != nullptr) {
      EXPECT_STREQ(sorvane_errmsg(), c.english);
    }
    // Making names tells the same, before any name.
    std::array<char, 4096> buf{};
    uint32_t state = 1;
    size_t names = 9;
    EXPECT_EQ(sorvane_generate_lines_filtered(en.g, f, &state, 3, buf.data(), buf.size(), nullptr,
                                              &names),
              c.statusWithWeights);
    if (c.statusWithWeights != SORVANE_OK) {
      EXPECT_EQ(names + state, 1u);
    }
    sorvane_filter_free(f);
  }
  EXPECT_EQ(sorvane_filter_any(nullptr), 0);
  EXPECT_EQ(sorvane_filter_check(nullptr, en.g), SORVANE_ERR_MISUSE);
}

// Every row of the table is reachable by each of its names and says what its value is.
TEST(capi, TheFilterTableNamesEveryFilterOnce) {
  std::map<std::string, std::size_t> owner;
  for (std::size_t i = 0; i < sorvane_filter_count(); ++i) {
    sorvane_filter_row info{};
    ASSERT_EQ(sorvane_filter_info(i, &info, sizeof info), SORVANE_OK);
    EXPECT_GT(std::strlen(info.help), 10u) << info.option;
    EXPECT_EQ(info.kind == SORVANE_FILTER_CHOICE, info.choices[0] != '\0') << info.option;
    EXPECT_LE(info.min, info.max) << info.option;
    for (const char* name : {info.option, info.python, info.javascript, info.address}) {
      // A name two rows share would set the wrong one.
      EXPECT_EQ(owner.emplace(name, i).first->second, i) << name << " names two filters";
      sorvane_filter* f = nullptr;
      ASSERT_EQ(sorvane_filter_new(&f), SORVANE_OK);
      const std::string value =
          info.kind == SORVANE_FILTER_FLAG    ? "1"
          : info.kind == SORVANE_FILTER_COUNT ? std::to_string(info.max - 1)
          : info.kind == SORVANE_FILTER_CHOICE
              ? std::string(info.choices).substr(0, std::strcspn(info.choices, "|"))
              : "ка";
      EXPECT_EQ(sorvane_filter_set(f, name, value.c_str()), SORVANE_OK) << name;
      EXPECT_EQ(sorvane_filter_any(f), 1) << name;
      sorvane_filter_free(f);
    }
  }
  sorvane_filter_row info;
  EXPECT_EQ(sorvane_filter_info(0, &info, sizeof info + 1), SORVANE_ERR_MISUSE);
  EXPECT_EQ(sorvane_filter_info(0, nullptr, sizeof info), SORVANE_ERR_MISUSE);
}

TEST(capi, LimitsAreTheHeadersAndTheVersionIsOneNumber) {
  sorvane_limits l{};
  ASSERT_EQ(sorvane_get_limits(&l, sizeof l), SORVANE_OK);
  const std::vector<uint32_t> got = {l.batch_names,        l.weight_count,   l.min_name_letters,
                                     l.max_name_letters,   l.max_line_bytes, l.max_refused_in_row,
                                     l.exclusion_file_max, l.preset_count,   l.filter_count};
  const std::vector<uint32_t> want = {SORVANE_BATCH_NAMES,
                                      SORVANE_WEIGHT_COUNT,
                                      SORVANE_MIN_NAME_LETTERS,
                                      SORVANE_MAX_NAME_LETTERS,
                                      SORVANE_MAX_LINE_BYTES,
                                      SORVANE_MAX_REFUSED_IN_ROW,
                                      SORVANE_EXCLUSION_FILE_MAX,
                                      SORVANE_PRESET_COUNT,
                                      static_cast<uint32_t>(sorvane_filter_count())};
  EXPECT_EQ(got, want);
  EXPECT_EQ(std::vector<int32_t>({l.weight_min, l.weight_max, l.weight_initial}),
            std::vector<int32_t>({SORVANE_WEIGHT_MIN, SORVANE_WEIGHT_MAX, SORVANE_WEIGHT_INITIAL}));
  EXPECT_EQ(sorvane_preset_name(SORVANE_PRESET_COUNT), nullptr);
  EXPECT_NE(sorvane_preset_name(SORVANE_PRESET_COUNT - 1), nullptr);
  EXPECT_STREQ(sorvane_version(), SORVANE_VERSION);
  EXPECT_EQ(sorvane_version_number(), SORVANE_VERSION_NUMBER);
  // The number is the text's four parts, so that it orders releases as they came.
  unsigned parts[4] = {};
  ASSERT_EQ(std::sscanf(SORVANE_VERSION, "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]),
            4);
  EXPECT_EQ(parts[0] * 1000000 + parts[1] * 10000 + parts[2] * 100 + parts[3],
            unsigned{SORVANE_VERSION_NUMBER});
}

}  // namespace

namespace {

// Every filter refuses a bad value in the library's words: the C API's message is the command
// line's, which only names its option in front.
TEST(capi, TheCommandLineRefusesEachFilterValueInTheLibrarysWords) {
  const std::string pasted(100, 'k');
  struct Case {
    const char* option;
    std::string value;
    int status;
  };
  const Case cases[] = {
      {"min-length", "25", SORVANE_ERR_LENGTH_RANGE},
      {"min-length", "abc", SORVANE_ERR_ARGUMENT},
      {"min-length", "-1", SORVANE_ERR_ARGUMENT},
      {"min-length", "99999999999999999999999999", SORVANE_ERR_LENGTH_RANGE},
      {"max-length", "1", SORVANE_ERR_LENGTH_RANGE},
      {"max-length", "0", SORVANE_ERR_LENGTH_RANGE},
      {"max-length", "+5", SORVANE_ERR_ARGUMENT},
      {"starts-with", "Ka1", SORVANE_ERR_ARGUMENT},
      {"starts-with", "", SORVANE_ERR_ARGUMENT},
      {"starts-with", pasted, SORVANE_ERR_ARGUMENT},
      {"ends-with", "К\nb\x1b[2J", SORVANE_ERR_ARGUMENT},
      {"ends-with", "Кk", SORVANE_ERR_ARGUMENT},
      {"gender", "other", SORVANE_ERR_ARGUMENT},
      {"gender", "Female", SORVANE_ERR_ARGUMENT},
  };
  for (const Case& c : cases) {
    sorvane_filter* f = nullptr;
    ASSERT_EQ(sorvane_filter_new(&f), SORVANE_OK);
    EXPECT_EQ(sorvane_filter_set(f, c.option, c.value.c_str()), c.status) << c.option;
    const std::string message = sorvane_errmsg();
    sorvane_filter_free(f);
    const CliRun r = Cli({"--" + std::string(c.option), c.value});
    EXPECT_EQ(r.status, 2) << c.option << " " << c.value;
    EXPECT_EQ(r.err,
              "sorvane-cli: --" + std::string(c.option) + ": " + message + " (see --help)\n");
    EXPECT_EQ(r.out, "");
  }
  // What two filters rule out together, before any name, as sorvane_filter_check tells it.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--min-length", "9", "--max-length", "5"},
        {"--max-length", "3", "--ends-with", "Ивана"}}) {
    sorvane_filter* f = nullptr;
    ASSERT_EQ(sorvane_filter_new(&f), SORVANE_OK);
    for (std::size_t i = 0; i < args.size(); i += 2)
      ASSERT_EQ(sorvane_filter_set(f, args[i].c_str() + 2, args[i + 1].c_str()), SORVANE_OK);
    EXPECT_NE(sorvane_filter_check(f, nullptr), SORVANE_OK);
    const std::string message = sorvane_errmsg();
    sorvane_filter_free(f);
    const CliRun r = Cli(args);
    EXPECT_EQ(r.status, 2) << args[0];
    EXPECT_TRUE(r.err.ends_with(": " + message + " (see --help)\n") ||
                r.err == "sorvane-cli: " + message + " (see --help)\n")
        << r.err;
  }
}

}  // namespace
// A style learned, saved, loaded or built in makes through every generating call the names
// sorvane-cli makes with the same style and seed, filtered or not; a language the style has
// nothing for keeps the weights' names.
TEST(capi, StyledNamesAreTheCommandLines) {
  const TempDir dir;
  const std::string english = "Bella\nCharlie\nLuna\nLucy\nMax\nBailey\nCooper\nDaisy\n";
  WriteBytes(dir / "en.txt", english);
  const std::string list = (dir / "en.txt").string(), saved = (dir / "mine.style").string();
  const sorvane_weights w = Filled(SORVANE_WEIGHT_INITIAL);

  sorvane_style* learned = nullptr;
  ASSERT_EQ(sorvane_style_new(&learned), SORVANE_OK);
  EXPECT_EQ(sorvane_style_has(learned, SORVANE_EN), 0);
  ASSERT_EQ(sorvane_style_learn(learned, SORVANE_EN, english.data(), english.size()), SORVANE_OK);
  EXPECT_EQ(sorvane_style_has(learned, SORVANE_EN), 1);
  EXPECT_EQ(sorvane_style_has(learned, SORVANE_RU), 0);
  ASSERT_EQ(sorvane_style_save(learned, saved.c_str()), SORVANE_OK);
  sorvane_style* loaded = nullptr;
  ASSERT_EQ(sorvane_style_load(&loaded, saved.c_str()), SORVANE_OK);
  // The bytes saved are the bytes formatted, and they load back to the same names below.
  std::vector<char> text(sorvane_style_format(loaded, nullptr, 0) + 1);
  ASSERT_EQ(sorvane_style_format(loaded, text.data(), text.size()), text.size() - 1);
  EXPECT_EQ(std::string(text.data()), ReadBytes(dir / "mine.style"));
  sorvane_style* given = nullptr;
  ASSERT_EQ(sorvane_style_builtin(&given, "given"), SORVANE_OK);

  struct Case {
    const char* what;
    const sorvane_style* style;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {"learned", learned, {"--learn-en", list}},
      {"loaded", loaded, {"--style", saved}},
      {"given", given, {"--style", "given"}},
  };
  for (const Case& c : cases) {
    sorvane_generator *ru = nullptr, *en = nullptr;
    ASSERT_EQ(sorvane_generator_new_styled(&w, c.style, SORVANE_RU, &ru), SORVANE_OK);
    ASSERT_EQ(sorvane_generator_new_styled(&w, c.style, SORVANE_EN, &en), SORVANE_OK);
    std::vector<std::string> args = {"--seed", "9", "--batches", "12"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    uint32_t one = 9, many = 9;
    std::string byOne, byMany;
    for (int b = 0; b < 12; ++b) {
      byOne += OneByOne(ru, one, 5);
      byOne += OneByOne(en, one, 5);
      byMany += InLines(ru, many, 5, 700);
      byMany += InLines(en, many, 5, 97);
    }
    const std::string expected = Cli(args).out;
    EXPECT_TRUE(byOne == expected) << c.what;
    EXPECT_TRUE(byMany == expected) << c.what;

    args.insert(args.end(), {"--unique", "--starts-with", "ma", "--starts-with", "а"});
    sorvane_filter* f = nullptr;
    ASSERT_EQ(sorvane_filter_new(&f), SORVANE_OK);
    ASSERT_EQ(sorvane_filter_set_unique(f, 1), SORVANE_OK);
    ASSERT_EQ(sorvane_filter_add_beginning(f, "ma"), SORVANE_OK);
    ASSERT_EQ(sorvane_filter_add_beginning(f, "а"), SORVANE_OK);
    uint32_t state = 9;
    std::string filtered;
    for (int b = 0; b < 12; ++b) {
      filtered += InLines(ru, state, 5, 4096, f);
      filtered += InLines(en, state, 5, 4096, f);
    }
    EXPECT_TRUE(filtered == Cli(args).out) << c.what;
    sorvane_filter_free(f);
    sorvane_generator_free(ru);
    sorvane_generator_free(en);
  }
  // The learned style has no Russian: its Russian names are the weights'.
  Generator plain(w, SORVANE_RU);
  sorvane_generator* ru = nullptr;
  ASSERT_EQ(sorvane_generator_new_styled(&w, learned, SORVANE_RU, &ru), SORVANE_OK);
  uint32_t a = 4, b = 4;
  EXPECT_TRUE(OneByOne(ru, a, 50) == OneByOne(plain.g, b, 50));
  sorvane_generator_free(ru);
  for (sorvane_style* s : {learned, loaded, given}) sorvane_style_free(s);
}

TEST(capi, BadStyleCallsFailWithoutHarm) {
  const TempDir dir;
  sorvane_style* s = nullptr;
  ASSERT_EQ(sorvane_style_new(&s), SORVANE_OK);
  ASSERT_EQ(sorvane_style_learn(s, SORVANE_EN, "Ada Abe", 7), SORVANE_OK);
  std::vector<char> before(sorvane_style_format(s, nullptr, 0) + 1);
  sorvane_style_format(s, before.data(), before.size());
  // A failed learning leaves the style as it was.
  EXPECT_EQ(sorvane_style_learn(s, SORVANE_EN, "42 !", 4), SORVANE_ERR_NO_SAMPLES);
  EXPECT_EQ(sorvane_style_learn(s, SORVANE_EN, "Ada\0", 4), SORVANE_ERR_NOT_TEXT);
  EXPECT_EQ(sorvane_style_learn(s, BadLanguage(), "Ada", 3), SORVANE_ERR_LANGUAGE);
  EXPECT_EQ(sorvane_style_learn(s, SORVANE_EN, nullptr, 3), SORVANE_ERR_MISUSE);
  EXPECT_EQ(sorvane_style_learn_file(s, SORVANE_EN, Utf8(dir / "none.txt").c_str()),
            SORVANE_ERR_NOT_FOUND);
  std::vector<char> after(before.size());
  sorvane_style_format(s, after.data(), after.size());
  EXPECT_EQ(after, before);

  sorvane_style* out = s;
  EXPECT_EQ(sorvane_style_parse(&out, "10\r\n", 4), SORVANE_ERR_STYLE_FILE);
  EXPECT_EQ(out, nullptr);
  out = s;
  EXPECT_EQ(sorvane_style_load(&out, Utf8(dir / "none.style").c_str()), SORVANE_ERR_NOT_FOUND);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(sorvane_style_builtin(&out, "Given"), SORVANE_ERR_STYLE);
  EXPECT_EQ(out, nullptr);
  EXPECT_STREQ(sorvane_style_builtin_name(0), "given");
  EXPECT_EQ(sorvane_style_builtin_name(1), nullptr);
  EXPECT_EQ(sorvane_style_save(s, Utf8(dir / "no" / "such.style").c_str()), SORVANE_ERR_NOT_FOUND);
  EXPECT_EQ(sorvane_style_has(nullptr, SORVANE_EN), SORVANE_ERR_MISUSE);
  EXPECT_EQ(sorvane_style_format(nullptr, nullptr, 0), 0u);
  sorvane_generator* g = nullptr;
  EXPECT_EQ(sorvane_generator_new_styled(nullptr, s, SORVANE_EN, &g), SORVANE_ERR_MISUSE);
  EXPECT_EQ(g, nullptr);
  sorvane_style_free(s);
  sorvane_style_free(nullptr);
}
