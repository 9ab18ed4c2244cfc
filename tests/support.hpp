#pragma once

// Small helpers the core tests share.

#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "names/alphabet.hpp"
#include "weights/weights.hpp"

namespace sorvane::support {

inline std::string Repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Values as the lines of a weight file: each in decimal, ended by CR LF.
inline std::string Lines(std::span<const std::int32_t> values) {
  std::string out;
  for (const std::int32_t v : values) out += std::to_string(v) + "\r\n";
  return out;
}
inline std::string Lines(std::initializer_list<std::int32_t> values) {
  return Lines(std::span<const std::int32_t>(values.begin(), values.size()));
}
// All four tables, in file order.
inline std::string Lines(const WeightTables& tables) {
  std::string out;
  for (const std::span<const std::int32_t> table : tables.all()) out += Lines(table);
  return out;
}

// The text split at LF, which ends every line.
inline std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> out;
  for (std::size_t end; (end = text.find('\n')) != std::string_view::npos;
       text.remove_prefix(end + 1))
    out.emplace_back(text.substr(0, end));
  return out;
}

// The message of the FaultError `f` throws, or "<nothing thrown>".
inline std::string ThrownMessage(const std::function<void()>& f) {
  try {
    f();
  } catch (const FaultError& e) {
    return e.what();
  }
  return "<nothing thrown>";
}

}  // namespace sorvane::support
