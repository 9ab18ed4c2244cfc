#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli.hpp"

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

CliRun Cli(std::vector<const char*> args) {
  args.insert(args.begin(), "sorvane-cli");
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const int status = sorvane::RunCli(static_cast<int>(args.size()), args.data(), out, err);
  return {status, ReadAll(out), ReadAll(err)};
}

}  // namespace

TEST(output, SeedTwoPrintsTheFirstBatch) {
  const CliRun r = Cli({"--seed", "2"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "Рюпчул\nДзичу\nЫйнъжг\nЩз\nЮгмокщав\nAfvafvacf\nEzsewum\nTnoovr\nOvifooq\nTloofpaj\n");
  EXPECT_EQ(r.err, "");
}

TEST(output, BatchesContinueOneStream) {
  const CliRun two = Cli({"--seed", "0", "--batches", "2"});
  EXPECT_EQ(two.status, 0);
  EXPECT_TRUE(two.out.starts_with("Чи\nКави\nЮемуч\nЧен\nТюв\nSa\nCweafeq\nCaoscarpi\nRmu\nOmdox\n"));
  EXPECT_EQ(std::count(two.out.begin(), two.out.end(), '\n'), 20);
  EXPECT_EQ(Cli({"--seed", "0", "--batches", "0"}).out, "");
}

TEST(output, OneLanguage) {
  EXPECT_EQ(Cli({"--seed", "0", "--lang", "en"}).out, "Wef\nCahtu\nFivmytydoot\nUrawb\nDcyh\n");
  EXPECT_EQ(Cli({"--seed", "0", "--lang", "ru", "--count", "3"}).out, "Чи\nКави\nЮемуч\n");
  EXPECT_EQ(Cli({"--seed", "0", "--lang", "ru", "--count", "0"}).out, "");
  EXPECT_EQ(Cli({"--seed=4294967295", "--lang", "en", "--count", "1"}).status, 0);
}

TEST(output, WithoutSeedTheSeedIsReported) {
  const CliRun r = Cli({"--lang", "en", "--count", "1"});
  EXPECT_EQ(r.status, 0);
  unsigned seed = 0;
  ASSERT_EQ(std::sscanf(r.err.c_str(), "seed: %u\n", &seed), 1) << r.err;
  const std::string seedText = std::to_string(seed);
  EXPECT_EQ(Cli({"--seed", seedText.c_str(), "--lang", "en", "--count", "1"}).out, r.out);
}

TEST(usage, BadUsageExitsTwoWithOneLine) {
  const std::vector<std::vector<const char*>> cases = {
      {"--frobnicate"},
      {"--lang", "en", "--count", "abc"},
      {"--lang", "fr"},
      {"--seed", "4294967296"},
      {"--seed", "-1"},
      {"--seed"},
      {"--count", "3"},                   // --count belongs to --lang
      {"--lang", "en", "--batches", "2"},  // one language or batches, not both
      {"stray"},
  };
  for (const auto& args : cases) {
    const CliRun r = Cli(args);
    EXPECT_EQ(r.status, 2) << args[0];
    EXPECT_EQ(r.out, "") << args[0];
    EXPECT_TRUE(r.err.starts_with("sorvane-cli: ")) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

TEST(usage, HelpAndVersion) {
  const CliRun help = Cli({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--seed"), std::string::npos);
  const CliRun version = Cli({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "sorvane-cli 1.2.0.7\n");
}
