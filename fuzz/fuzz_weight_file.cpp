// The .svs reader: any bytes either parse into 59 values or throw one of the reader's messages,
// and whatever parses survives a write and a second read unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "weights/weights.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  sorvane::WeightTables tables;
  try {
    tables = sorvane::ParseWeightFile(bytes);
  } catch (const sorvane::FaultError& e) {
    if (e.fault() != sorvane::Fault::kNotWeights && e.fault() != sorvane::Fault::kNotAWeightFile)
      std::abort();
    return 0;
  }
  if (sorvane::ParseWeightFile(sorvane::FormatWeightFile(tables)) != tables) std::abort();
  const sorvane::WeightTables clamped = sorvane::ClampedWeights(tables);
  for (const std::span<const std::int32_t> table : clamped.all())
    for (const std::int32_t w : table)
      if (w < sorvane::kMinWeight || w > sorvane::kMaxWeight) std::abort();
  return 0;
}
