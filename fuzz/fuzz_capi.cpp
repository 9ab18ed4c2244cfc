// The C API's two readers of outside bytes, as a program calls them: a weight file and sample
// text. Either gives weights in 0..100 that a generator takes and names can be made from (or
// a refusal), or a status of its own with the weights untouched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "sorvane/sorvane.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool InRange(const sorvane_weights& w) {
  int32_t values[SORVANE_WEIGHT_COUNT];
  static_assert(sizeof values == sizeof w);
  std::memcpy(values, &w, sizeof w);
  for (const int32_t v : values)
    if (v < SORVANE_WEIGHT_MIN || v > SORVANE_WEIGHT_MAX) return false;
  return true;
}

// A few names of both languages: each is whole UTF-8 of its length, or the weights make none.
void MakeNames(const sorvane_weights& w, uint32_t seed) {
  for (const sorvane_lang lang : {SORVANE_RU, SORVANE_EN}) {
    sorvane_generator* g = nullptr;
    Require(sorvane_generator_new(&w, lang, &g) == SORVANE_OK);
    char name[SORVANE_NAME_BUFFER_SIZE];
    for (int i = 0; i < 3; ++i) {
      std::size_t length = 0;
      const int status = sorvane_generate(g, &seed, name, sizeof name, &length);
      if (status == SORVANE_ERR_NO_NAME) break;
      Require(status == SORVANE_OK && std::strlen(name) == length);
      Require(length <= (lang == SORVANE_RU ? 2 : 1) * SORVANE_MAX_NAME_LETTERS);
    }
    sorvane_generator_free(g);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const std::size_t length = size - 1;
  sorvane_weights w;
  sorvane_weights_fill(&w, SORVANE_WEIGHT_INITIAL);
  const sorvane_weights before = w;
  if (data[0] % 3 == 0) {
    const int status = sorvane_weights_parse(&w, bytes, length);
    if (status != SORVANE_OK) {
      Require(status == SORVANE_ERR_NOT_WEIGHTS || status == SORVANE_ERR_WEIGHTS_SIZE);
      Require(std::memcmp(&w, &before, sizeof w) == 0);
      return 0;
    }
    char text[SORVANE_WEIGHTS_FORMAT_MAX];
    const std::size_t n = sorvane_weights_format(&w, text, sizeof text);
    Require(n < sizeof text);
    sorvane_weights again;
    Require(sorvane_weights_parse(&again, text, n) == SORVANE_OK);
    Require(std::memcmp(&w, &again, sizeof w) == 0);
  } else {
    const sorvane_lang lang = data[0] % 3 == 1 ? SORVANE_RU : SORVANE_EN;
    const int status = sorvane_weights_from_samples(&w, lang, bytes, length);
    if (status != SORVANE_OK) {
      // Text is refused for a NUL byte, or as broken UTF-16 after a UTF-16 byte order mark.
      const bool utf16 = length >= 2 && ((data[1] == 0xFF && data[2] == 0xFE) ||
                                         (data[1] == 0xFE && data[2] == 0xFF));
      Require(status == SORVANE_ERR_NOT_TEXT &&
              (utf16 || std::memchr(bytes, 0, length) != nullptr));
      Require(std::memcmp(&w, &before, sizeof w) == 0);
      return 0;
    }
  }
  Require(InRange(w));
  MakeNames(w, data[0]);
  return 0;
}
