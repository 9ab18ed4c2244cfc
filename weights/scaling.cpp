#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

#include "weights/weights.hpp"

namespace sorvane {
namespace {

[[noreturn]] void ThrowNotAFactor(std::string_view text) {
  ThrowBadFactor(std::string(text));
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::size_t SkipDigits(std::string_view s, std::size_t i) {
  while (i < s.size() && IsDigit(s[i])) ++i;
  return i;
}

// from_chars for a double, which the plain build's C++ library may lack: there the C
// library reads the same text in the "C" locale, whatever the program's locale, correctly
// rounded too.
std::from_chars_result ReadDouble(const char* first, const char* last, double& value) {
#if defined(SORVANE_PLAIN)
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
  const std::string text(first, last);
  char* end = nullptr;
  errno = 0;
  value = strtod_l(text.c_str(), &end, cLocale);
  if (errno == ERANGE) return {first, std::errc::result_out_of_range};
  if (end != text.c_str() + text.size()) return {first, std::errc::invalid_argument};
  return {last, std::errc()};
#else
  return std::from_chars(first, last, value, std::chars_format::general);
#endif
}

}  // namespace

// The syntax is checked here and only the number itself goes to from_chars, which never
// consults the locale (strtod would read "0,5" under a Russian locale and refuse "0.5").
double ReadFactor(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t mantissaStart = i;
  const std::size_t intEnd = SkipDigits(text, i);
  std::size_t fracStart = intEnd, fracEnd = intEnd;
  if (intEnd < text.size() && text[intEnd] == '.')
    fracEnd = SkipDigits(text, fracStart = intEnd + 1);
  // A lone "." counts as a number (it reads 0); a sign alone or nothing does not.
  if (fracEnd == mantissaStart) ThrowNotAFactor(text);
  std::size_t end = fracEnd;
  long long exponent = 0;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    std::size_t e = end + 1;
    const bool negativeExponent = e < text.size() && text[e] == '-';
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    const std::size_t expEnd = SkipDigits(text, e);
    if (expEnd == e) ThrowNotAFactor(text);
    for (std::size_t k = e; k < expEnd; ++k)
      exponent = std::min(exponent * 10 + (text[k] - '0'), 1'000'000'000LL);
    if (negativeExponent) exponent = -exponent;
    end = expEnd;
  }
  std::size_t tail = end;
  while (tail < text.size() && text[tail] == ' ') ++tail;
  if (tail != text.size()) ThrowNotAFactor(text);

  const std::string_view intDigits = text.substr(mantissaStart, intEnd - mantissaStart);
  const std::string_view fracDigits = text.substr(fracStart, fracEnd - fracStart);
  if (intDigits.empty() && fracDigits.empty()) return negative ? -0.0 : 0.0;

  // from_chars takes "-" but not "+", and reads "5." and ".5" like strtod.
  const char* first = text.data() + (negative ? mantissaStart - 1 : mantissaStart);
  const char* last = text.data() + end;
  double value = 0;
  const auto [ptr, ec] = ReadDouble(first, last, value);
  if (ec == std::errc::result_out_of_range) {
    // Too small for a double reads as zero; too large is refused.
    const std::size_t lead = intDigits.find_first_not_of('0');
    const long long magnitude =
        lead != std::string_view::npos
            ? static_cast<long long>(intDigits.size() - lead) - 1 + exponent
            : -static_cast<long long>(fracDigits.find_first_not_of('0')) - 1 + exponent;
    if (magnitude >= 0) ThrowNotAFactor(text);
    return negative ? -0.0 : 0.0;
  }
  if (ec != std::errc() || ptr != last) ThrowNotAFactor(text);
  return value;
}

namespace {

// An unsigned number of 128 bits, as two halves: the product below needs 85 bits, and the
// plain build of the core has no wider integer type.
struct Wide {
  std::uint64_t high = 0, low = 0;

  static Wide Product(std::uint64_t a, std::uint64_t b) {  // a < 2^32
    const std::uint64_t lowPart = a * (b & 0xFFFFFFFFu);
    const std::uint64_t highPart = a * (b >> 32);  // to be shifted up by 32
    Wide r{highPart >> 32, highPart << 32};
    r.low += lowPart;
    r.high += r.low < lowPart;
    return r;
  }
  Wide Shr(int n) const {  // 0 < n < 128
    if (n >= 64) return {0, high >> (n - 64)};
    return {high >> n, (low >> n) | (high << (64 - n))};
  }
  Wide LowBits(int n) const {  // the n low bits, 0 < n < 128
    if (n >= 64) return {high & ((std::uint64_t{1} << (n - 64)) - 1), low};
    return {0, low & ((std::uint64_t{1} << n) - 1)};
  }
  static Wide Bit(int n) {  // 2^n, 0 <= n < 128
    return n >= 64 ? Wide{std::uint64_t{1} << (n - 64), 0} : Wide{0, std::uint64_t{1} << n};
  }
  auto operator<=>(const Wide&) const = default;
};

}  // namespace

// factor = m * 2^e with an integer m of at most 53 bits, so weight * factor is the integer
// weight * m shifted by e: held exactly in 128 bits and rounded once.
std::int32_t ScaleWeight(std::int32_t weight, double factor) {
  if (weight == 0 || factor == 0 || std::isnan(factor)) return kMinWeight;
  if ((weight < 0) != (factor < 0)) return kMinWeight;  // a negative product clamps to 0
  if (std::isinf(factor)) return kMaxWeight;

  int exp2 = 0;
  const double fraction = std::frexp(std::fabs(factor), &exp2);  // in [0.5, 1)
  constexpr int kMantissaBits = 53;
  const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, kMantissaBits));  // >= 2^52
  const int shift = exp2 - kMantissaBits;  // |factor| = m * 2^shift
  const std::uint64_t w =
      weight < 0 ? 0u - static_cast<std::uint32_t>(weight) : static_cast<std::uint32_t>(weight);
  const Wide product = Wide::Product(w, m);  // below 2^85

  if (shift >= 0) return kMaxWeight;  // |factor| >= 2^52
  const int right = -shift;
  if (right > 86) return kMinWeight;  // below 2^85 / 2^87 = 1/4, rounds to 0
  const Wide q = product.Shr(right);
  const Wide rest = product.LowBits(right);
  const Wide half = Wide::Bit(right - 1);
  const bool up = rest > half || (rest == half && (q.low & 1) != 0);
  if (q.high != 0 || q.low >= static_cast<std::uint64_t>(kMaxWeight)) return kMaxWeight;
  return static_cast<std::int32_t>(q.low + up);
}

void ScaleWeights(std::span<std::int32_t> table, double factor) {
  for (std::int32_t& w : table) w = ScaleWeight(w, factor);
}

void ScaleWeights(Language language, double factor, WeightTables& tables) {
  ScaleWeights(tables.vowels(language), factor);
  ScaleWeights(tables.consonants(language), factor);
}

}  // namespace sorvane
