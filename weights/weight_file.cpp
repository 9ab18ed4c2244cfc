#include <algorithm>
#include <cstdint>
#include <string>

#include "weights/weights.hpp"

namespace sorvane {
namespace {

// The reader takes at most this many characters as one number word; the rest of a longer
// word is skipped with its line.
constexpr std::size_t kMaxWordLength = 32;
constexpr std::size_t kMaxHexDigits = 8;
// Ctrl-Z marks the end of a text file, wherever it stands.
constexpr char kEndOfFile = '\x1A';

[[noreturn]] void ThrowInvalidNumber() {
  throw WeightError("Invalid numeric input");
}

bool IsBlankOrControl(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "-" or "+", then decimal digits that fit a signed 32-bit integer, or 1 to 8 hexadecimal
// digits after "$", "x", "X", "0x" or "0X" taken as a 32-bit pattern ("-" negates it).
std::int32_t ParseWord(std::string_view word) {
  std::size_t i = 0;
  const bool negative = !word.empty() && word[0] == '-';
  if (!word.empty() && (word[0] == '-' || word[0] == '+')) ++i;
  std::size_t hexStart = 0;
  if (i < word.size() && (word[i] == '$' || word[i] == 'x' || word[i] == 'X'))
    hexStart = i + 1;
  else if (i + 1 < word.size() && word[i] == '0' && (word[i + 1] == 'x' || word[i + 1] == 'X'))
    hexStart = i + 2;

  if (hexStart != 0) {
    const std::size_t digits = word.size() - hexStart;
    if (digits == 0 || digits > kMaxHexDigits) ThrowInvalidNumber();
    std::uint32_t pattern = 0;
    for (std::size_t k = hexStart; k < word.size(); ++k) {
      const int d = HexDigit(word[k]);
      if (d < 0) ThrowInvalidNumber();
      pattern = pattern << 4 | static_cast<std::uint32_t>(d);
    }
    return static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
  }

  if (i == word.size()) ThrowInvalidNumber();
  const std::int64_t limit = negative ? std::int64_t{INT32_MAX} + 1 : INT32_MAX;
  std::int64_t value = 0;
  for (std::size_t k = i; k < word.size(); ++k) {
    if (word[k] < '0' || word[k] > '9') ThrowInvalidNumber();
    value = value * 10 + (word[k] - '0');
    if (value > limit) ThrowInvalidNumber();
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

// Reads the values one per line, as a text file is read value by value.
class WeightReader {
 public:
  explicit WeightReader(std::string_view bytes) : data_(bytes.substr(0, bytes.find(kEndOfFile))) {}

  // One number, then the rest of its line up to and including LF (a CR alone ends no line).
  // At the end of the file the value is 0.
  std::int32_t ReadLine() {
    while (pos_ < data_.size() && IsBlankOrControl(data_[pos_])) ++pos_;
    if (pos_ == data_.size()) return 0;
    const std::size_t start = pos_;
    while (pos_ < data_.size() && pos_ - start < kMaxWordLength && !IsBlankOrControl(data_[pos_]))
      ++pos_;
    const std::int32_t value = ParseWord(data_.substr(start, pos_ - start));
    const std::size_t lf = data_.find('\n', pos_);
    pos_ = lf == std::string_view::npos ? data_.size() : lf + 1;
    return value;
  }

  void ReadInto(std::span<std::int32_t> table) {
    for (std::int32_t& w : table) w = ReadLine();
  }

 private:
  std::string_view data_;
  std::size_t pos_ = 0;
};

void AppendLines(std::string& out, std::span<const std::int32_t> table) {
  for (const std::int32_t w : table) {
    out += std::to_string(w);
    out += "\r\n";
  }
}

void Clamp(std::span<std::int32_t> table) {
  for (std::int32_t& w : table) w = std::clamp(w, kMinWeight, kMaxWeight);
}

}  // namespace

std::string FormatWeightFile(const WeightTables& tables) {
  std::string out;
  for (const std::span<const std::int32_t> table : tables.all()) AppendLines(out, table);
  return out;
}

WeightTables ParseWeightFile(std::string_view bytes) {
  WeightReader reader(bytes);
  WeightTables tables;
  for (const std::span<std::int32_t> table : tables.all()) reader.ReadInto(table);
  return tables;
}

WeightTables ClampedWeights(WeightTables tables) {
  for (const std::span<std::int32_t> table : tables.all()) Clamp(table);
  return tables;
}

std::string WithSvsExtension(std::string path) {
  const std::size_t nameStart = path.rfind('/') + 1;  // npos + 1 == 0
  const std::size_t dot = path.rfind('.');
  std::string extension =
      dot != std::string::npos && dot >= nameStart ? path.substr(dot) : std::string();
  std::transform(extension.begin(), extension.end(), extension.begin(), [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  if (extension != ".SVS") path += ".svs";
  return path;
}

}  // namespace sorvane
