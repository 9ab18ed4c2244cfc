#include <array>

#include "style/style.hpp"

namespace sorvane {

// given.style, compiled in (style/CMakeLists.txt).
extern const char kGivenStyle[];
extern const std::size_t kGivenStyleSize;

namespace {

constexpr std::array<std::string_view, 1> kNames = {"given"};

}  // namespace

std::span<const std::string_view> BuiltinStyleNames() {
  return kNames;
}

std::optional<Style> BuiltinStyle(std::string_view name) {
  if (name != kNames[0]) return std::nullopt;
  // Read once, at the first use, and shared by every caller and thread from then on.
  static const Style kGiven = ParseStyleFile(std::string_view(kGivenStyle, kGivenStyleSize));
  return kGiven;
}

}  // namespace sorvane
