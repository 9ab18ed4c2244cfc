// The sample counter over any decoded text: every weight lies in 0..100, a table with a
// letter in the text has a 100, counting the upper-cased text gives the same weights, and
// counting the raw bytes piece by piece gives the weights of the whole decoded text, also
// when piece boundaries fall inside characters; bytes with a NUL are refused, changing nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "names/text_reader.hpp"
#include "weights/weights.hpp"

namespace {

void CheckTable(std::span<const std::int32_t> table) {
  for (const std::int32_t w : table)
    if (w < 0 || w > 100) std::abort();
  const bool any = std::any_of(table.begin(), table.end(), [](std::int32_t w) { return w > 0; });
  if (any && *std::max_element(table.begin(), table.end()) != 100) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // What the whole text decodes to, or nothing when it is refused, as the counter must
  // refuse it too, leaving the tables as they were.
  const auto decoded = [](std::string_view from) -> std::optional<std::u32string> {
    try {
      return sorvane::DecodeText(from);
    } catch (const sorvane::FaultError& e) {
      if (e.fault() != sorvane::Fault::kNotText) std::abort();
      return std::nullopt;
    }
  };
  const std::optional<std::u32string> whole = decoded(bytes);
  if (!whole) {
    sorvane::WeightTables tables;
    try {
      sorvane::WeightsFromSampleBytes(bytes, sorvane::Language::Russian, tables, 7);
    } catch (const sorvane::FaultError& e) {
      if (e.fault() != sorvane::Fault::kNotText || tables != sorvane::WeightTables{}) std::abort();
      return 0;
    }
    std::abort();
  }
  const std::u32string& text = *whole;
  for (const auto language : {sorvane::Language::Russian, sorvane::Language::English}) {
    sorvane::WeightTables tables, upper;
    sorvane::WeightsFromSamples(text, language, tables);
    sorvane::WeightsFromSamples(sorvane::UpperRusEng(text), language, upper);
    if (tables != upper) std::abort();
    sorvane::WeightTables fromBytes;
    sorvane::WeightsFromSampleBytes(bytes, language, fromBytes);
    if (fromBytes != tables) std::abort();
    for (const std::span<const std::int32_t> table : tables.all()) CheckTable(table);
  }
  if (size > 0) {
    // Small pieces put their boundaries inside characters; the first byte chooses the size.
    const std::optional<std::u32string> rest = decoded(bytes.substr(1));
    sorvane::WeightTables pieces;
    try {
      sorvane::WeightsFromSampleBytes(bytes.substr(1), sorvane::Language::Russian, pieces,
                                      data[0] % 16u + 1u);
    } catch (const sorvane::FaultError&) {
      if (rest) std::abort();
      return 0;
    }
    if (!rest) std::abort();
    sorvane::WeightTables counted;
    sorvane::WeightsFromSamples(*rest, sorvane::Language::Russian, counted);
    if (pieces != counted) std::abort();
  }
  return 0;
}
