// The exclusion filter against the plainest reading of its rule: a name is refused exactly
// when its upper case contains the upper case of a line of the list (spaces, tabs and CR
// around the line trimmed, blank lines ignored). Each name is judged alone, and again as a
// run's name is, in an array that holds the letters of earlier names past its end. The
// input is the list, a NUL byte, then names: each byte a letter of the language chosen by
// the first byte, a byte of 0xF0 or more ending a name.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "filters/filters.hpp"
#include "names/alphabet.hpp"
#include "names/text_reader.hpp"
#include "tests/judge_one.hpp"

namespace {

bool RefusedByHand(std::u32string_view text, const std::u32string& upperName) {
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find(U'\n', start), text.size());
    std::u32string_view line = text.substr(start, end - start);
    start = end + 1;
    while (!line.empty() &&
           (line.front() == U' ' || line.front() == U'\t' || line.front() == U'\r'))
      line.remove_prefix(1);
    while (!line.empty() && (line.back() == U' ' || line.back() == U'\t' || line.back() == U'\r'))
      line.remove_suffix(1);
    if (!line.empty() && upperName.find(sorvane::UpperRusEng(line)) != std::u32string::npos)
      return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto language = data[0] % 2 == 0 ? sorvane::Language::Russian : sorvane::Language::English;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t nul = rest.find('\0');
  std::u32string text;
  sorvane::FilterOptions options;
  try {
    text = sorvane::DecodeText(rest.substr(0, nul));
  } catch (const sorvane::FaultError&) {
    // Broken UTF-16: the list is refused whole.
    try {
      options.excluded.AddList(rest.substr(0, nul));
    } catch (const sorvane::FaultError&) {
      if (!options.excluded.Empty()) std::abort();
      return 0;
    }
    std::abort();
  }
  options.excluded.AddList(rest.substr(0, nul));
  sorvane::NameFilter filter(options);
  sorvane::FilterJudge judge(filter, language);
  std::array<std::array<char32_t, sorvane::kMaxNameLength>, 1> batch{};
  std::array<std::uint8_t, 1> length{};

  const sorvane::Alphabet alphabet = sorvane::AlphabetOf(language);
  const std::u32string letters =
      std::u32string(alphabet.vowels) + std::u32string(alphabet.consonants);
  std::u32string name;
  const auto check = [&] {
    if (name.empty()) return;
    name[0] = sorvane::UpperRusEng(name[0]);
    const bool refused = RefusedByHand(text, sorvane::UpperRusEng(name));
    if (sorvane::testing_filters::Passes(filter, language, name) == refused) std::abort();
    std::copy(name.begin(), name.end(), batch[0].begin());
    length[0] = static_cast<std::uint8_t>(name.size());
    std::array<bool, 1> passes{};
    judge.Judge(batch, length, UINT64_MAX, passes);
    if (passes[0] == refused) std::abort();
    name.clear();
  };
  if (nul != std::string_view::npos) {
    for (const char byte : rest.substr(nul + 1)) {
      const auto b = static_cast<std::uint8_t>(byte);
      if (b >= 0xF0 || name.size() == sorvane::kMaxNameLength) check();
      if (b < 0xF0) name += letters[b % letters.size()];
    }
  }
  check();
  return 0;
}
