#include <algorithm>
#include <array>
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

static_assert(kWeightCount == 59 && kMaxWeightFileBytes == 1 << 20, "the message names both");

[[noreturn]] void ThrowInvalidNumber() {
  throw FaultError(Fault::kNotWeights);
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

// Reads the values one per line, as a text file is read value by value, from bytes that
// arrive in pieces: a number word may be cut between two pieces, so the parser keeps its
// place (skipping blanks, inside a word, or skipping the rest of a line) from one to the next.
class WeightFileParser {
 public:
  // Takes the bytes of `piece` up to the end of the last value; true once all values are read
  // or the file has ended (Ctrl-Z), so nothing more is needed and Finish follows. Throws at a word
  // that is no number, and when more than kMaxWeightFileBytes pass before the last value.
  bool Feed(std::string_view piece) {
    for (const char c : piece) {
      ++bytesSeen_;
      if (c == kEndOfFile) {
        if (state_ == State::Word) EndWord();
        state_ = State::Done;
        return true;
      }
      if (state_ == State::Word) {
        if (!IsBlankOrControl(c) && wordLength_ < kMaxWordLength) {
          word_[wordLength_++] = c;
          continue;
        }
        // The character that ended the word belongs to the word's line.
        if (EndWord()) return true;
      }
      if (state_ == State::RestOfLine) {
        if (c == '\n') state_ = State::Blank;
      } else if (!IsBlankOrControl(c)) {
        word_[0] = c;
        wordLength_ = 1;
        state_ = State::Word;
      }
      if (bytesSeen_ > kMaxWeightFileBytes) throw FaultError(Fault::kNotAWeightFile);
    }
    return false;
  }

  // At the end of the input, whether the values are complete or not: a word that runs to
  // the end is a value, and every value not read is 0.
  WeightTables Finish() {
    if (state_ == State::Word) EndWord();
    WeightTables tables;
    std::size_t i = 0;
    for (const std::span<std::int32_t> table : tables.all())
      for (std::int32_t& w : table) w = values_[i++];
    return tables;
  }

 private:
  enum class State { Blank, Word, RestOfLine, Done };

  // True when that was the last value.
  bool EndWord() {
    values_[count_++] = ParseWord(std::string_view(word_.data(), wordLength_));
    state_ = count_ == kWeightCount ? State::Done : State::RestOfLine;
    return state_ == State::Done;
  }

  std::array<std::int32_t, kWeightCount> values_{};
  std::size_t count_ = 0;
  State state_ = State::Blank;
  std::array<char, kMaxWordLength> word_{};
  std::size_t wordLength_ = 0;
  std::size_t bytesSeen_ = 0;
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

WeightTables ReadWeightFile(const PieceSource& next) {
  WeightFileParser parser;
  for (std::string_view piece = next(); !piece.empty(); piece = next())
    if (parser.Feed(piece)) break;
  return parser.Finish();
}

WeightTables ParseWeightFile(std::string_view bytes) {
  WeightFileParser parser;
  parser.Feed(bytes);
  return parser.Finish();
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
