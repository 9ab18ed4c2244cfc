// The sample counter over any decoded text: every weight lies in 0..100, a table with a
// letter in the text has a 100, counting the upper-cased text gives the same weights, and
// counting the raw bytes piece by piece gives the weights of the whole decoded text, also
// when piece boundaries fall inside characters; bytes with a NUL are refused, changing nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "names/utf8.hpp"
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
  if (bytes.find('\0') != std::string_view::npos) {
    sorvane::WeightTables tables;
    try {
      sorvane::WeightsFromSampleBytes(bytes, sorvane::Language::Russian, tables, 7);
    } catch (const sorvane::FaultError& e) {
      if (e.fault() != sorvane::Fault::kNotText || tables != sorvane::WeightTables{}) std::abort();
      return 0;
    }
    std::abort();
  }
  const std::u32string text = sorvane::DecodeSampleText(bytes);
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
    sorvane::WeightTables pieces;
    sorvane::WeightsFromSampleBytes(bytes.substr(1), sorvane::Language::Russian, pieces,
                                    data[0] % 16u + 1u);
    sorvane::WeightTables whole;
    sorvane::WeightsFromSamples(sorvane::DecodeSampleText(bytes.substr(1)),
                                sorvane::Language::Russian, whole);
    if (pieces != whole) std::abort();
  }
  return 0;
}
