/*
 * Fills weight tables and upper-cases text by code point, one character to one, so a string keeps
 * its length.
 */
#include "names/alphabet.hpp"

#include <algorithm>

namespace sorvane {

WeightTables WeightTables::Filled(std::int32_t weight) {
  WeightTables t;
  // Each span is a view into t, so filling it writes t itself; weight is not clamped here.
  for (const std::span<std::int32_t> table : t.all()) std::fill(table.begin(), table.end(), weight);
  return t;
}

char32_t UpperRusEng(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - U'a' + U'A';
  if (c >= U'а' && c <= U'я') return c - U'а' + U'А';  // the contiguous 32 letters
  // ё is U+0451, past я at U+044F, so the range above misses it.
  if (c == U'ё') return U'Ё';
  return c;
}

std::u32string UpperRusEng(std::u32string_view text) {
  std::u32string out(text);
  for (char32_t& c : out) c = UpperRusEng(c);
  return out;
}

const char* LanguageName(Language language) {
  return language == Language::Russian ? "Russian" : "English";
}

}  // namespace sorvane
